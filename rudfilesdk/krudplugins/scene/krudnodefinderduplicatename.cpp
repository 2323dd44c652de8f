#include "rudfilesdk/krudplugins/scene/krudnodefinderduplicatename.h"

#include <cstring>

#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"

namespace rudsdk_20102 {

namespace {

bool SameName(const KRudObject& a, const KRudObject& b)
{
    return std::strcmp(a.GetName(), b.GetName()) == 0;
}

template <class T>
void AppendOnce(KArrayTemplate<T*>& array, T* object)
{
    if (array.Find(object) < 0)
        array.Add(object);
}

// Whether the scene holds an object of class T named like object.
template <class T>
bool SceneHasNamesake(const KRudScene* scene, const T& object)
{
    const int count = KRudObject::GetSrcObjectCount<T>(scene);
    for (int index = 0; index < count; ++index) {
        const T* member = KRudObject::GetSrcObject<T>(scene, index);
        if (member && SameName(*member, object))
            return true;
    }
    return false;
}

// The one check of a material, texture or video. Unchecked, the object
// joins those seen. Checked, it clashes with a namesake in the scene or,
// unless a clash was found already (result), with the first other object
// of its name among those seen; then it joins those seen once.
template <class T>
void CheckObjectName(T* object, bool check, const KRudScene* scene, KArrayTemplate<T*>& seen,
                     KArrayTemplate<T*>& duplicates, bool& result)
{
    if (!check) {
        seen.Add(object);
        return;
    }
    if (scene && SceneHasNamesake(scene, *object)) {
        duplicates.Add(object);
        result = true;
    } else if (!result) {
        for (int index = 0; index < seen.GetCount(); ++index) {
            // Meeting the same object again (a material on two layers, a
            // texture shared by two nodes) is no clash.
            if (seen[index] != object && SameName(*seen[index], *object)) {
                duplicates.Add(object);
                result = true;
                break;
            }
        }
    }
    AppendOnce(seen, object);
}

// Calls visit with each texture of the element's direct array; nothing
// for a missing element or one in Index mode, which refers to no textures.
template <class Visit>
void ForEachTexture(KRudLayerElementTexture* element, Visit visit)
{
    if (!element || element->GetReferenceMode() == KRudLayerElement::eINDEX)
        return;
    KRudLayerElementArrayTemplate<KRudTexture*>& textures = element->GetDirectArray();
    for (int index = 0; index < textures.GetCount(); ++index)
        if (KRudTexture* texture = textures.GetAt(index))
            visit(texture);
}

}  // namespace

KRudNodeFinderDuplicateName::KRudNodeFinderDuplicateName(KRudScene* scene) : mScene(scene) {}

void KRudNodeFinderDuplicateName::SetCheckFlag(int index, bool value)
{
    switch (index) {
    case eNODE_NAMES: mCheckNodeNames = value; break;
    case eMATERIAL_NAMES: mCheckMaterialNames = value; break;
    case eTEXTURE_NAMES: mCheckTextureNames = value; break;
    case eVIDEO_NAMES: mCheckVideoNames = value; break;
    default: break;
    }
}

void KRudNodeFinderDuplicateName::Reset()
{
    mNodes.Clear();
    mDuplicateNodes.Clear();
    mMaterials.Clear();
    mDuplicateMaterials.Clear();
    mTextures.Clear();
    mDuplicateTextures.Clear();
    mVideos.Clear();
    mDuplicateVideos.Clear();
    mResults.Clear();
}

bool KRudNodeFinderDuplicateName::IsMatch(KRudNode* node)
{
    const bool nodeClash = CheckNodeName(node);
    bool materialClash = false;
    bool textureClash = false;
    bool videoClash = false;
    if (KRudGeometry* geometry = KRudCast<KRudGeometry>(node->GetNodeAttribute())) {
        materialClash = CheckMaterialNames(*geometry, *node);
        const int layerCount = geometry->GetLayerCount();
        const int firstChannel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
        const int endChannel = firstChannel + KRudLayerElement::kTextureChannelCount;
        // Textures and videos are remembered apart, so one pass serves both.
        for (int layer = 0; layer < layerCount; ++layer) {
            for (int channel = firstChannel; channel < endChannel; ++channel) {
                KRudLayerElementTexture* element = geometry->GetLayer(layer)->GetTextures(channel);
                textureClash = CheckTextureNames(element) || textureClash;
                videoClash = CheckVideoNames(element) || videoClash;
            }
        }
    }
    return nodeClash || materialClash || textureClash || videoClash;
}

bool KRudNodeFinderDuplicateName::CheckNodeName(KRudNode* node)
{
    if (!mCheckNodeNames) {
        AppendOnce(mNodes, node);
        return false;
    }
    bool result = false;
    KRudNode* sceneRoot = mScene ? mScene->GetRootNode() : nullptr;
    if (sceneRoot && sceneRoot->FindChild(node->GetName(), true, false)) {
        mDuplicateNodes.Add(node);
        result = true;
    } else {
        // The node itself counts among those seen: a second Apply over the
        // same nodes finds each of them.
        for (int index = 0; index < mNodes.GetCount(); ++index) {
            if (SameName(*mNodes[index], *node)) {
                mDuplicateNodes.Add(node);
                result = true;
                break;
            }
        }
    }
    AppendOnce(mNodes, node);
    return result;
}

bool KRudNodeFinderDuplicateName::CheckMaterialNames(KRudLayerContainer& container, KRudNode& node)
{
    bool result = false;
    const int materialCount = KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(&node);
    for (int layer = 0; layer < container.GetLayerCount(); ++layer) {
        const KRudLayerElementMaterial* element = container.GetLayer(layer)->GetMaterials();
        if (!element || element->GetReferenceMode() == KRudLayerElement::eINDEX)
            continue;
        for (int index = 0; index < materialCount; ++index) {
            KRudSurfaceMaterial* material = KRudObject::GetSrcObject<KRudSurfaceMaterial>(&node, index);
            if (material)
                CheckObjectName(material, mCheckMaterialNames, mScene, mMaterials, mDuplicateMaterials, result);
        }
    }
    return result;
}

bool KRudNodeFinderDuplicateName::CheckTextureNames(KRudLayerElementTexture* element)
{
    bool result = false;
    ForEachTexture(element, [&](KRudTexture* texture) {
        CheckObjectName(texture, mCheckTextureNames, mScene, mTextures, mDuplicateTextures, result);
    });
    return result;
}

bool KRudNodeFinderDuplicateName::CheckVideoNames(KRudLayerElementTexture* element)
{
    bool result = false;
    ForEachTexture(element, [&](KRudTexture* texture) {
        if (KRudVideo* video = KRudObject::GetSrcObject<KRudVideo>(texture, 0))
            CheckObjectName(video, mCheckVideoNames, mScene, mVideos, mDuplicateVideos, result);
    });
    return result;
}

}  // namespace rudsdk_20102
