// KRudNode: the materials, the node's KRudSurfaceMaterial sources.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudsurfacematerial.h"

namespace rudsdk_20102 {

int KRudNode::AddMaterial(KRudSurfaceMaterial* material)
{
    KRudProperty root(GetRootProperty());
    if (!material || root.IsConnectedSrcObject(material) || !root.ConnectSrcObject(material))
        return -1;
    return GetMaterialCount() - 1;
}

int KRudNode::GetMaterialCount() const
{
    return KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(this);
}

KRudSurfaceMaterial* KRudNode::GetMaterial(int index) const
{
    return KRudObject::GetSrcObject<KRudSurfaceMaterial>(this, index);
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
