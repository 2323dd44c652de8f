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

bool KRudNode::RemoveAllMaterials()
{
    KRudProperty root(GetRootProperty());
    bool removed = true;
    for (int i = GetMaterialCount() - 1; i >= 0; --i)
        removed = root.DisconnectSrcObject(GetMaterial(i)) && removed;
    return removed;
}

}  // namespace rudsdk_20102
