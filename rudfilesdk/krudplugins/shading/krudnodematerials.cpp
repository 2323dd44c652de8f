// KRudNode: the materials, the node's KRudSurfaceMaterial sources.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"

namespace rudsdk_20102 {

int KRudNode::AddMaterial(KRudSurfaceMaterial* material)
{
    KRudProperty root(GetRootProperty());
    if (!material || root.IsConnectedSrcObject(material) || !root.ConnectSrcObject(material))
        return -1;
    return GetMaterialCount() - 1;
}

// A node's few sources are walked: a class query would make and keep a
// view of its materials on every node asked.
int KRudNode::GetMaterialCount() const
{
    return KRudSrcObjectCountOfClass(GetRootProperty(), KRudSurfaceMaterial::ClassId);
}

KRudSurfaceMaterial* KRudNode::GetMaterial(int index) const
{
    return KRudCast<KRudSurfaceMaterial>(
        KRudSrcObjectOfClass(GetRootProperty(), KRudSurfaceMaterial::ClassId, index));
}

int KRudNode::GetMaterialIndex(const char* name) const
{
    const KString wanted(name);
    const int count = name ? GetMaterialCount() : 0;
    for (int i = 0; i < count; ++i) {
        const KRudSurfaceMaterial* material = GetMaterial(i);
        if (material && wanted.IsEqualCString(material->GetName()))
            return i;
    }
    return -1;
}

// Last to first, on the plain list of sources: a disconnection leaves the
// sources before it where they were, so one walk serves, where a look-up
// per index walks the list from its start each time. The list is found
// afresh at each step, as a disconnection may move it.
bool KRudNode::RemoveAllMaterials()
{
    KRudProperty root(GetRootProperty());
    bool removed = true;
    const KRudConnectionPoint* point = KRudConnectionPointOf(GetRootProperty());
    for (int i = point ? point->GetSrcCount() - 1 : -1; i >= 0; --i) {
        point = KRudConnectionPointOf(GetRootProperty());
        KRudObject* object = point && i < point->GetSrcCount() ? KRudObjectAtRoot(point->GetSrc(i)) : nullptr;
        if (object && object->IsRuntime(KRudSurfaceMaterial::ClassId))
            removed = root.DisconnectSrcObject(KRudCast<KRudSurfaceMaterial>(object)) && removed;
    }
    return removed;
}

}  // namespace rudsdk_20102
