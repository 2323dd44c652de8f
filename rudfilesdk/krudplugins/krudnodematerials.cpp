// KRudNode: the materials, the node's KRudSurfaceMaterial sources.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudconnectedobjects.h"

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

// Last to first: the materials before the one disconnected keep their
// indices, so the list read once serves the whole loop.
bool KRudNode::RemoveAllMaterials()
{
    std::vector<KRudSurfaceMaterial*> materials;
    KRudSrcObjectsOfClass(GetRootProperty(), KRudSurfaceMaterial::ClassId, materials);
    KRudProperty root(GetRootProperty());
    bool removed = true;
    for (auto material = materials.rbegin(); material != materials.rend(); ++material)
        removed = root.DisconnectSrcObject(*material) && removed;
    return removed;
}

}  // namespace rudsdk_20102
