// What runs once every model of an RUD 5 file is read: the names of the
// legacy encoding resolved to nodes, camera background textures, and equal
// textures and materials made one.

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/base/ktexthash.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"

namespace rudsdk_20102 {

namespace {

// Appends the bytes of value to key.
template <typename T>
void AppendBytes(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// What equal textures share: their file and media names.
std::string TextureKey(const KRudTexture& texture)
{
    std::string key = texture.GetFileName();
    key += '\0';
    key += texture.GetMediaName().Buffer();
    return key;
}

// What equal materials share: their class and their main colours and
// factors (a zero of either sign counts as one).
std::string MaterialKey(const KRudSurfaceMaterial& material)
{
    static const char* const kColors[] = {"DiffuseColor", "AmbientColor", "EmissiveColor",
                                          "SpecularColor"};
    static const char* const kNumbers[] = {"TransparencyFactor", "ShininessExponent"};
    // Room for every part at once: the key is made for each material.
    std::string key;
    key.reserve(64 + sizeof(kColors) / sizeof(*kColors) * (1 + 3 * sizeof(double)) +
                sizeof(kNumbers) / sizeof(*kNumbers) * (1 + sizeof(double)));
    key += material.GetRuntimeClassId().GetName();
    for (const char* name : kColors) {
        rudDouble3 value{};
        const bool held = material.FindProperty(name).Get(&value, eRUD_VECTOR);
        key += held ? '+' : '-';
        for (int i = 0; held && i < 3; ++i)
            AppendBytes(key, value[i] + 0.0);
    }
    for (const char* name : kNumbers) {
        double value = 0.0;
        const bool held = material.FindProperty(name).Get(&value, eRUD_NUMBER);
        key += held ? '+' : '-';
        if (held)
            AppendBytes(key, value + 0.0);
    }
    return key;
}

// The equal objects among objects (scene members of class T, in member
// order), found by Equal: of each group the first stays and the later ones
// are listed against it. Only objects of the same key are compared.
template <typename T, typename Key, typename Equal>
std::unordered_map<T*, T*> FindDuplicates(const std::vector<T*>& objects, Key key, Equal equal)
{
    std::unordered_map<T*, T*> duplicates;
    if (objects.size() < 2)
        return duplicates;
    std::unordered_map<std::string, std::vector<T*>, KTextHasher> groups;
    groups.reserve(objects.size());
    std::vector<std::vector<T*>*> order;
    for (T* object : objects) {
        std::vector<T*>& group = groups[key(*object)];
        if (group.empty())
            order.push_back(&group);
        group.push_back(object);
    }
    for (std::vector<T*>* group : order) {
        for (size_t a = 0; a < group->size(); ++a) {
            T* kept = (*group)[a];
            if (duplicates.count(kept))
                continue;
            for (size_t b = group->size() - 1; b > a; --b) {
                T* other = (*group)[b];
                if (!duplicates.count(other) && equal(*kept, *other))
                    duplicates.emplace(other, kept);
            }
        }
    }
    return duplicates;
}

// Every direct entry of the scene's geometry layers' elements that get
// finds, pointing at a duplicate, points at its kept twin, and so does
// every name of a duplicate in names; then the duplicates leave the scene
// and go.
template <typename T, typename GetElement>
void ReplaceDuplicates(KRudScene& scene, KRudObjectTable& names,
                       const std::unordered_map<T*, T*>& duplicates, GetElement getElement)
{
    if (duplicates.empty())
        return;
    for (int g = 0; g < KRudObject::GetSrcObjectCount<KRudGeometry>(&scene); ++g) {
        KRudGeometry* geometry = KRudObject::GetSrcObject<KRudGeometry>(&scene, g);
        for (int l = 0; l < geometry->GetLayerCount(); ++l) {
            auto* element = getElement(*geometry->GetLayer(l));
            if (!element)
                continue;
            auto& direct = element->GetDirectArray();
            for (int i = 0; i < direct.GetCount(); ++i) {
                const auto found = duplicates.find(direct.GetAt(i));
                if (found != duplicates.end())
                    direct.SetAt(i, found->second);
            }
        }
    }
    names.Redirect({duplicates.begin(), duplicates.end()});
    for (const auto& duplicate : duplicates) {
        scene.RemoveMember(duplicate.first);
        duplicate.first->Destroy();
    }
}

}  // namespace

void KRudReaderRud::ResolveLegacyLinks(KRudNode& root)
{
    BuildLegacyHierarchy(root);
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    if (settings && !settings->GetBoolProp(kRudImportLink, true))
        return;
    const auto find = [this](const KString& name) {
        KRudNode* node = mNodeTable.Find(name.Buffer());
        if (!node)
            mUnfoundModelNames.push_back(name);
        return node;
    };
    for (const auto& target : mLookAtTargets)
        target.second->SetTarget(find(target.first));
    for (const auto& target : mUpVectorTargets)
        target.second->SetTargetUp(find(target.first));
}

void KRudReaderRud::ConnectCameraBackgroundTextures(KRudScene& scene)
{
    if (mCameraBackgrounds.empty())
        return;
    const int count = KRudObject::GetSrcObjectCount<KRudTexture>(&scene);
    for (const auto& background : mCameraBackgrounds) {
        KRudProperty property = background.second->FindProperty("Background Texture");
        for (int i = 0; property.IsValid() && i < count; ++i) {
            KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(&scene, i);
            if (std::strcmp(texture->GetName(), background.first.Buffer()) == 0 &&
                !property.IsConnectedSrcObject(texture))
                property.ConnectSrcObject(texture);
        }
    }
}

void KRudReaderRud::MergeDuplicateTexturesAndMaterials(KRudScene& scene)
{
    // One walk of the members finds both, where a class query would make
    // and keep a view of each class on the scene: merging textures adds and
    // removes no material.
    std::vector<KRudTexture*> textures;
    std::vector<KRudSurfaceMaterial*> materials;
    KRudForEachSourceObject(scene.GetRootProperty(), [&](KRudObject* member) {
        if (auto* texture = KRudCast<KRudTexture>(member))
            textures.push_back(texture);
        else if (auto* material = KRudCast<KRudSurfaceMaterial>(member))
            materials.push_back(material);
    });
    const auto textureDuplicates = FindDuplicates(
        textures, TextureKey, [](const KRudTexture& a, const KRudTexture& b) { return a.IsEqual(b); });
    ReplaceDuplicates(scene, mObjectTable, textureDuplicates, [](KRudLayer& layer) {
        return layer.GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
    });
    const auto materialDuplicates = FindDuplicates(
        materials, MaterialKey,
        [](const KRudSurfaceMaterial& a, const KRudSurfaceMaterial& b) { return a.IsEqual(b); });
    ReplaceDuplicates(scene, mObjectTable, materialDuplicates,
                      [](KRudLayer& layer) { return layer.GetMaterials(); });
}

}  // namespace rudsdk_20102
