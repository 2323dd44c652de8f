/*
 * Finds the texture a material shows in a channel, from two sources. ReadScene walks the nodes and
 * gathers into mChannels the textures that geometry layers pair with materials; Get prefers those
 * and falls back on a texture connected to the material's own channel property. ReadScene
 * therefore has to run before Get for layer textures to count. Warn reports a problem once per
 * texture, material and channel until Clear empties both records.
 */
#include "rudfilesdk/io/krudmaterialtexturechannels.h"

#include <vector>

#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

namespace {

constexpr int kFirstChannel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

// Must hold before channel - kFirstChannel is used as an index: the first channel gives 0, the
// last kTextureChannelCount - 1.
bool IsChannel(int channel)
{
    return channel >= kFirstChannel && channel < kFirstChannel + KRudLayerElement::kTextureChannelCount;
}

}  // namespace

void KRudMaterialTextureChannels::ReadScene(KRudScene& scene)
{
    KRudNode* root = scene.GetRootNode();
    if (!root)
        return;
    KRudVisitNodes(*root, [this](KRudNode& node) {
        KRudGeometry* geometry = node.GetGeometry();
        const KRudLayer* first = geometry ? geometry->GetLayer(0) : nullptr;
        if (!first || node.GetMaterialCount() == 0)
            return;
        std::vector<KRudSurfaceMaterial*> nodeMaterials;
        for (int m = 0; m < node.GetMaterialCount(); ++m)
            nodeMaterials.push_back(node.GetMaterial(m));
        // Materials come from layer 0 alone, while the loop below takes textures from all layers.
        KRudElementItems<KRudSurfaceMaterial*> materials;
        materials.Read(first->GetMaterials(), &nodeMaterials);
        if (!materials.IsMapped())
            return;
        const KRudMesh* mesh = KRudCast<KRudMesh>(geometry);
        // A geometry of no polygons shows its textures all over.
        const int polygons = mesh ? mesh->GetPolygonCount() : 1;
        for (int l = 0; l < geometry->GetLayerCount(); ++l) {
            const KRudLayer* layer = geometry->GetLayer(l);
            for (int c = 0; layer && c < KRudLayerElement::kTextureChannelCount; ++c) {
                KRudElementItems<KRudTexture*> textures;
                textures.Read(layer->GetTextures(kFirstChannel + c));
                if (!textures.IsMapped())
                    continue;
                for (int p = 0; p < polygons; ++p) {
                    // The polygon's first corner stands for the whole polygon. A corner outside
                    // the vertex array is not read, and the point is then 0.
                    const int corner = mesh ? mesh->GetPolygonVertexIndex(p) : 0;
                    const int point = mesh && corner >= 0 && corner < mesh->GetPolygonVertexCount()
                                          ? mesh->GetPolygonVertices()[corner]
                                          : 0;
                    const int m = materials.ItemOf(p, corner, point);
                    const int t = textures.ItemOf(p, corner, point);
                    if (m < 0 || t < 0 || !materials.mItems[m] || !textures.mItems[t])
                        continue;
                    Channels& channels = mChannels[materials.mItems[m]];
                    // The first texture found stays: if polygon 0 pairs a material with texture A
                    // and polygon 3 pairs it with B in the same channel, A is kept. Likewise a
                    // lower layer wins over a higher one of the same geometry.
                    if (!channels[c])
                        channels[c] = textures.mItems[t];
                }
            }
        }
    });
}

KRudTexture* KRudMaterialTextureChannels::Get(const KRudSurfaceMaterial& material, int channel) const
{
    if (!IsChannel(channel))
        return nullptr;
    const auto found = mChannels.find(&material);
    // A material can be recorded for one channel and have null in another, so a null entry goes on
    // to the property as well.
    if (found != mChannels.end() && found->second[channel - kFirstChannel])
        return found->second[channel - kFirstChannel];
    const KRudProperty property =
        material.FindProperty(KRudLayerElement::sTextureChannelNames[channel - kFirstChannel], true);
    return property.IsValid() ? KRudCast<KRudTexture>(property.GetSrcObjectOfClass(KRudTexture::ClassId, 0))
                              : nullptr;
}

void KRudMaterialTextureChannels::Warn(KRudWarnings& warnings, const KRudTexture& texture,
                                       const KRudSurfaceMaterial& material, int channel, const char* what)
{
    // The text in what is not part of the key, so a second, different message for the same three
    // is dropped too.
    if (!mWarned.emplace(&texture, &material, channel).second)
        return;
    warnings += KRudTextureChannelWarning(texture, &material, channel, what);
    warnings += '\n';
}

void KRudMaterialTextureChannels::Clear()
{
    // Both records are keyed by the addresses of scene objects, so they must not be used once
    // those objects are gone.
    mChannels.clear();
    mWarned.clear();
}

KString KRudTextureChannelWarning(const KRudTexture& texture, const KRudSurfaceMaterial* material, int channel,
                                  const char* what)
{
    KString text("Texture \"");
    text += texture.GetNameWithNameSpacePrefix();
    if (material) {
        text += "\" of material \"";
        text += material->GetNameWithNameSpacePrefix();
    }
    // This quote closes the material's name, or the texture's when material is null. A channel out
    // of range gives an empty name instead of an index outside the table.
    text += "\" in channel \"";
    text += IsChannel(channel) ? KRudLayerElement::sTextureChannelNames[channel - kFirstChannel] : "";
    text += "\" ";
    text += what;
    return text;
}

double KRudBumpFactor(const KRudSurfaceMaterial& material)
{
    double factor = 1.0;
    const KRudProperty property = material.FindProperty(KRudSurfaceMaterial::sBumpFactor);
    // A missing property and a value that cannot be read as a number both give 1.0.
    return property.IsValid() && property.Get(&factor, eRUD_NUMBER) ? factor : 1.0;
}

}  // namespace rudsdk_20102
