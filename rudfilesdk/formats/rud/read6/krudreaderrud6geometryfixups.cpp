// What geometry needs once the connections of an RUD 6 file are read: the
// objects a trimmed surface or a subdivision surface is made of reach it
// only through connections, so their lists are built afterwards.

#include <unordered_set>

#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

void KRudReaderRud6::RebuildTrimNurbsSurfaces(KRudScene& scene)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTrimNurbsSurface>(&scene); ++i) {
        if (KRudTrimNurbsSurface* surface = KRudObject::GetSrcObject<KRudTrimNurbsSurface>(&scene, i))
            surface->RebuildRegions();
    }
}

void KRudReaderRud6::ConnectSubdivMeshes(KRudScene& scene)
{
    // Meshes named by the surface's block: a name that is no mesh of the
    // file leaves the level empty.
    const auto mesh = [this](const KString& name) {
        return name.IsEmpty() ? nullptr : KRudCast<KRudMesh>(FindObject(name.Buffer()));
    };
    std::unordered_set<const KRudSubdiv*> named;
    for (const KSubdivLevelMeshes& levels : mSubdivLevelMeshes) {
        if (levels.mBase.IsEmpty() && levels.mFinest.IsEmpty())
            continue;
        named.insert(levels.mSubdiv);
        levels.mSubdiv->SetBaseMesh(mesh(levels.mBase));
        if (levels.mSubdiv->GetLevelCount() > 1)
            levels.mSubdiv->SetFinestMesh(mesh(levels.mFinest));
    }
    mSubdivLevelMeshes.clear();
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudSubdiv>(&scene); ++i) {
        KRudSubdiv* subdiv = KRudObject::GetSrcObject<KRudSubdiv>(&scene, i);
        const KRudNode* node = subdiv && named.count(subdiv) == 0 ? subdiv->GetNode() : nullptr;
        if (!node)
            continue;
        // Without names the node holds the surface first, then its level
        // meshes from the base to the finest; an attribute there that is
        // no mesh leaves the level empty.
        subdiv->SetBaseMesh(KRudCast<KRudMesh>(node->GetNodeAttributeByIndex(1)));
        const int count = node->GetNodeAttributeCount();
        if (count > 2)
            subdiv->SetFinestMesh(KRudCast<KRudMesh>(node->GetNodeAttributeByIndex(count - 1)));
    }
}

}  // namespace rudsdk_20102
