#ifndef RUDFILESDK_IO_KRUDTEXTURELAYERCONVERTER_H
#define RUDFILESDK_IO_KRUDTEXTURELAYERCONVERTER_H

// A scene can say which texture a polygon shows in two ways: in the
// geometry's layers (a texture layer element per channel beside the
// material element) or in the materials (textures connected to channel
// properties such as "DiffuseColor"). Files hold the first form; after a
// read the scene holds the second. The reader pass turns every polygon's
// (material, textures) combination into one material clone per distinct
// combination, with several layers' textures of a channel joined into a
// layered texture; equal combinations share a clone across polygons and
// nodes. A clone keeps what its material's properties are connected to
// (textures on channels the layers leave alone among them). After the
// pass, a node the layers left alone (a surface, say) that shared a
// replaced material shows the clone that first replaced it, so that one
// material stays one; a replaced material leaves the scene once nothing
// holds it. Build one converter on the stack for one pass.
//
// Channel i (0..15) is layer element type 13 + i and the material property
// kTextureChannelProperties[i].

#include <memory>

namespace rudsdk_20102 {

class KRudGeometry;
class KRudNode;
class KRudScene;
class KRudSdkManager;
class KRudSurfaceMaterial;
class KRudTexture;

constexpr int kTextureChannelCount = 16;
extern const char* const kTextureChannelProperties[kTextureChannelCount];

class KRudTextureLayerConverter {
public:
    // defaultMaterial (may be null) is what material index -1 stands for;
    // without one the reader pass makes "DefaultMaterial" at first need.
    KRudTextureLayerConverter(KRudSdkManager* manager, KRudSurfaceMaterial* defaultMaterial = nullptr);
    KRudTextureLayerConverter(const KRudTextureLayerConverter&) = delete;
    KRudTextureLayerConverter& operator=(const KRudTextureLayerConverter&) = delete;
    // Destroys the tables, and the materials the converter made that
    // nothing holds: its "DefaultMaterial", which only clones stand for in
    // a scene, and the materials it gave nodes that clones then replaced.
    ~KRudTextureLayerConverter();

    // Reader pass over every node of the scene with a geometry; true when
    // every node converted. A failing node keeps what was changed before
    // the failure; the others are still converted.
    bool ConnectTexturesToMaterials(KRudScene* scene);
    bool ConnectNodeTextures(KRudNode* node);

    // Writer pass: every texture connected to a material channel of a
    // node's geometry goes into a texture layer element of that channel
    // (layers are added as needed), then every material loses its channel
    // textures, but the materials of a node whose textures stayed out of
    // its layers (it did not convert, or its geometry has no layer or has
    // texture elements already). True when every node converted.
    bool MoveTexturesToLayers(KRudScene* scene);
    bool MoveNodeTexturesToLayers(KRudNode* node);

    // The checks both passes make before changing a geometry: only layer 0
    // holds a material element, and must; material and texture elements are
    // IndexToDirect, mapped ByPolygon (meshes only) or AllSame, and every
    // index is -1 or leads to a material of the node or a texture of the
    // element. Short by-polygon texture index arrays are padded with -1.
    static bool ValidateLayers(KRudNode* node, KRudGeometry* geometry);

    // Connects texture to the material's channel property (found by name,
    // case-sensitive); a texture of no scene joins the material's scene.
    static void ConnectTextureToChannel(KRudSurfaceMaterial* material, int channel, KRudTexture* texture);

private:
    struct Tables;
    // ConnectNodeTextures on the node's attributes, listed in the tables.
    bool ConnectAttributeTextures(KRudNode* node);
    // ValidateLayers for the geometry of a node with materialCount materials.
    static bool ValidateLayers(KRudGeometry* geometry, int materialCount);
    // Gives the node a material of its own when it has none (materialCount)
    // or the geometry has no material element; true when the node was
    // asked to take it.
    bool SupplyMaterial(KRudNode* node, KRudGeometry* geometry, int materialCount);
    bool ConnectGeometryTextures(KRudNode* node, KRudGeometry* geometry);
    static void CleanUpLayers(KRudNode* node, KRudGeometry* geometry);
    KRudSurfaceMaterial* GetDefaultMaterial();

    KRudSurfaceMaterial* mDefaultMaterial;
    std::unique_ptr<Tables> mTables;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDTEXTURELAYERCONVERTER_H
