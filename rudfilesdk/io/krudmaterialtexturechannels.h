#ifndef RUDFILESDK_IO_KRUDMATERIALTEXTURECHANNELS_H
#define RUDFILESDK_IO_KRUDMATERIALTEXTURECHANNELS_H

// KRudMaterialTextureChannels: the texture each material of a scene shows
// in each channel, as a writer whose format keeps textures in its
// materials (OBJ, 3DS) finds them.
//
// A scene shows textures through its materials' channels ("DiffuseColor",
// "SpecularColor", "NormalMap" ...). The writers' scene preparation
// (KRudTextureLayerConverter::MoveTexturesToLayers) moves them into the
// layers of the geometries, where a polygon's texture in a channel is the
// one its material shows there. ReadScene takes them back per material:
// the first texture a channel's layer elements give a polygon of the
// material, nodes in scene order. A texture that stayed on the material (a
// node the preparation did not convert) is found on the material's
// channel property.
//
// A format that cannot hold a channel names what it leaves out, or writes
// in another form, in one warning line per texture, material and channel:
//
//     Texture "Grain" of material "Oak" in channel "NormalMap" is left
//     out: OBJ files hold no texture there
//
// Channels are texture channel element types, 13 (DiffuseColor) to 28
// (DisplacementColor), KRudLayerElement::eCHANNEL_...

#include <array>
#include <set>
#include <tuple>
#include <unordered_map>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelement.h"

namespace rudsdk_20102 {

class KRudScene;
class KRudSurfaceMaterial;
class KRudTexture;
class KRudWarnings;

class KRudMaterialTextureChannels {
public:
    // Reads the layers of every geometry of the scene's nodes.
    void ReadScene(KRudScene& scene);
    // The texture material shows in channel; null for none.
    KRudTexture* Get(const KRudSurfaceMaterial& material, int channel) const;
    // Adds to warnings the line on the texture material shows in channel,
    // ending in what became of it ("is left out: ..."); once per texture,
    // material and channel however often it is asked.
    void Warn(KRudWarnings& warnings, const KRudTexture& texture, const KRudSurfaceMaterial& material,
              int channel, const char* what);
    void Clear();

private:
    using Channels = std::array<KRudTexture*, KRudLayerElement::kTextureChannelCount>;
    std::unordered_map<const KRudSurfaceMaterial*, Channels> mChannels;
    std::set<std::tuple<const KRudTexture*, const KRudSurfaceMaterial*, int>> mWarned;
};

// The warning line (without its line end) on the texture material shows in
// channel: "Texture "T" of material "M" in channel "C" " and what; for a
// texture shown without a material (null), "Texture "T" in channel "C" ".
KString KRudTextureChannelWarning(const KRudTexture& texture, const KRudSurfaceMaterial* material, int channel,
                                  const char* what);

// The factor the material's bump map is shown with (its "BumpFactor"); 1,
// which leaves the map as it is, for a material without one.
double KRudBumpFactor(const KRudSurfaceMaterial& material);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDMATERIALTEXTURECHANNELS_H
