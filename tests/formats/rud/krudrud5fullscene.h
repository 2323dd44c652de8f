/*
 * Writes one small scene through KRud fields in two layouts. LegacyFullScene nests materials,
 * texture and bone link inside the mesh's model block and gives parents by "Children" lists;
 * ObjectFullScene writes materials, texture, video and deformers as objects of their own and gives
 * parents in a "Connections" section. Both return a Writer that writes nothing until it is called.
 * They share the cube arrays, surface grids and light, camera and bone fields, so a change to one
 * of those helpers changes both layouts. Blocks refer to each other by name strings, and array
 * sizes must agree: 8 corners, 6 quads, 24 polygon corners.
 */
#ifndef TESTS_FORMATS_RUD_KRUDRUD5FULLSCENE_H
#define TESTS_FORMATS_RUD_KRUDRUD5FULLSCENE_H

// A whole RUD 5 scene in both encodings, for the reader tests and the fuzz
// seeds: a cube mesh with normals, polygon groups, vertex colours, two
// materials, UVs and a texture whose clip is embedded (in binary files) or
// named (in ASCII ones), a NURBS, a patch, a camera, a light and a limb
// node that the mesh's skin cluster links to.
//
// Legacy hierarchy: Sun { Planet { Moon, Ring } }, Eye (looking at Planet)
// and Bone under the root.

#include <string>
#include <vector>

#include "tests/formats/rud/krudrud5testscene.h"
#include "tests/formats/rud/krudrud6geometryscene.h"

namespace rudsdk_20102 {
namespace rud5test {

using rud6test::Doubles;
using rud6test::Ints;

// The cube: eight corners, six quads, their groups and per-corner UVs.
inline std::vector<double> CubePoints()
{
    // Corners 0 to 3 lie at z = 0 and 4 to 7 at z = 1, each four in the same order round the
    // square, so corner i + 4 is straight above corner i. The normals rely on this split.
    return {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
}
inline std::vector<int> CubePolygons()
{
    // The last index of each polygon is stored as its bitwise complement, which is negative even
    // for corner 0 and so marks the end: ~1 is -2, and a reader gets 1 back by complementing
    // again. The first quad is thus 0, 3, 2, 1. Dropping a ~ would merge two quads and break the
    // arrays that count six polygons.
    return {0, 3, 2, ~1, 4, 5, 6, ~7, 0, 1, 5, ~4, 1, 2, 6, ~5, 2, 3, 7, ~6, 3, 0, 4, ~7};
}
inline std::vector<double> CubeNormals()
{
    // One normal for each control point, not for each polygon corner: the lower four point to -Z
    // and the upper four to +Z, 24 numbers in all. Both layouts declare or imply that count, so it
    // has to follow CubePoints.
    std::vector<double> normals;
    for (int i = 0; i < 8; ++i)
        normals.insert(normals.end(), {0.0, 0.0, i < 4 ? -1.0 : 1.0});
    return normals;
}
inline std::vector<double> CornerUVs()
{
    // Every quad gets the whole unit square, in corner order (0,0), (1,0), (1,1), (0,1). That
    // makes 6 x 4 = 24 pairs with no sharing between polygons, the number that Sequence(24)
    // indexes.
    std::vector<double> uvs;
    for (int polygon = 0; polygon < 6; ++polygon)
        uvs.insert(uvs.end(), {0.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0});
    return uvs;
}
inline std::vector<int> Sequence(int count)
{
    // Counts 0 to count - 1; a count of zero or less gives an empty list. As a UV index list it
    // maps each polygon corner to the pair at its own position: corner 1 of polygon 2 is entry 2 *
    // 4 + 1 = 9, whose UV is (1, 0).
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(i);
    return values;
}
inline std::vector<double> VertexColors()
{
    // Four components a corner, and only the first one varies: corner 0 has 0.0, corner 4 has 0.5
    // and corner 7 has 0.875. A colour that lands on the wrong corner therefore differs from the
    // expected one.
    std::vector<double> colors;
    for (int i = 0; i < 8; ++i)
        colors.insert(colors.end(), {i / 8.0, 0.5, 1.0, 1.0});
    return colors;
}

// A model block of the legacy encoding, version 194.
inline void Model(KRud& rud, const char* name, const Writer& content)
{
    // The version goes in before the caller's fields. The content is captured by reference, which
    // is valid only as long as the lambda runs before this function returns.
    Named(rud, "Model", name, [&content](KRud& m) {
        m.FieldWriteNamedInt("Version", 194);
        content(m);
    });
}

inline void Strings(KRud& rud, const char* name, std::initializer_list<const char*> values)
{
    // Forwards to the RUD 6 helper, so that string lists can be written here under a name that
    // fits beside Doubles and Ints.
    rud6test::Texts(rud, name, values);
}

// The texture "Rock" of the clip "Rock Clip".
inline void WriteRockTexture(KRud& rud, const char* field = "Texture")
{
    // The "Media" value has to match the clip's name in WriteMediaSection, "Video::Rock Clip",
    // letter for letter, as the name is the only tie between the two blocks.
    Named(rud, field, "Texture::Rock", [](KRud& t) {
        t.FieldWriteNamedString("Type", "TextureVideoClip");
        t.FieldWriteNamedInt("Version", 202);
        t.FieldWriteNamedString("TextureName", "Texture::Rock");
        t.FieldWriteNamedString("Media", "Video::Rock Clip");
        Doubles(t, "Translation", {0.25, 0.5});
        Doubles(t, "Scaling", {2.0, 3.0});
        // These numbers differ from those of "Translation" above, so a reader that takes one field
        // for the other gives a visibly different result.
        Doubles(t, "ModelUVTranslation", {0.1, 0.2});
        Doubles(t, "Rotation", {0.0, 0.0, 45.0});
        t.FieldWriteNamedDouble("TextureAlpha", 1.0);
        t.FieldWriteNamedString("Texture_Alpha_Source", "Alpha_Black");
        Ints(t, "Cropping", {1, 2, 3, 4});
        t.FieldWriteNamedString("Texture_Mapping_Type", "UV");
        t.FieldWriteNamedString("TextureUse", "LightMap");
        t.FieldWriteNamedInt("WrapU", 1);
    });
}

// A legacy material block.
inline void WriteLegacyMaterial(KRud& rud, const char* name, double red)
{
    // The red part of the diffuse colour is the only value that differs between materials, apart
    // from the name; it tells the first material (1.0) from the second (0.5).
    Named(rud, "Material", name, [red](KRud& m) {
        m.FieldWriteNamedInt("Version", 100);
        m.FieldWriteNamedString("ShadingModel", "Phong");
        Doubles(m, "Diffuse", {red, 0.5, 0.25});
        m.FieldWriteNamedDouble("Alpha", 0.75);
        m.FieldWriteNamedDouble("Shininess", 25.6);
    });
}

// The "Media" section with the clip of the rock texture: its content
// embedded when contentFile is given, else its name only.
inline void WriteMediaSection(KRud& rud, const char* contentFile)
{
    // Three levels deep: the section, a "Video" block that groups the clips, and inside it the
    // named "Video" block of the clip itself.
    Block(rud, "Media", [contentFile](KRud& m) {
        Block(m, "Video", [contentFile](KRud& v) {
            Named(v, "Video", "Video::Rock Clip", [contentFile](KRud& c) {
                c.FieldWriteNamedString("Type", "Clip");
                c.FieldWriteNamedInt("Version", 101);
                c.FieldWriteNamedInt("OriginalFormat", 1);
                c.FieldWriteNamedString("OriginalFilename", "rock.png");
                c.FieldWriteNamedString("Filename", "rock.png");
                c.FieldWriteNamedString("RelativeFilename", "rock.png");
                // A null contentFile leaves the whole "Content" field out rather than writing an
                // empty one, and the file names above are then all that describes the clip.
                if (contentFile) {
                    c.FieldWriteBegin("Content");
                    c.FieldWriteEmbeddedFile(contentFile);
                    c.FieldWriteEnd();
                }
            });
        });
    });
}

// The grid fields of a 4 x 4 open NURBS of order 4 (without "Type").
inline void WriteNurbGrid(KRud& rud)
{
    rud.FieldWriteNamedInt("NurbVersion", 100);
    Ints(rud, "SurfaceDisplay", {4, 2, 2});
    Ints(rud, "NurbOrder", {4, 4});
    Ints(rud, "Dimensions", {4, 4});
    Ints(rud, "Step", {2, 2});
    Strings(rud, "Form", {"Open", "Open"});
    std::vector<double> points;
    // Row by row with four values a point, the last being the weight: i = 6 gives (6 % 4, 6 / 4,
    // 0, 1) = (2, 1, 0, 1). The division is between integers, so it drops the remainder before the
    // conversion to double.
    for (int i = 0; i < 16; ++i)
        points.insert(points.end(), {double(i % 4), double(i / 4), 0.0, 1.0});
    Doubles(rud, "Points", points);
    Ints(rud, "MultiplicityU", {1, 1, 1, 1});
    Ints(rud, "MultiplicityV", {1, 1, 1, 1});
    // Each direction needs as many knots as points plus order, 4 + 4 = 8. With the end knots
    // repeated four times, the order, the surface is a single span that starts and ends on its
    // outer points.
    Doubles(rud, "KnotVectorU", {0, 0, 0, 0, 1, 1, 1, 1});
    Doubles(rud, "KnotVectorV", {0, 0, 0, 0, 1, 1, 1, 1});
}

// The fields of a 4 x 4 Bezier patch (without "Type").
inline void WritePatchGrid(KRud& rud)
{
    rud.FieldWriteNamedInt("PatchVersion", 100);
    Ints(rud, "SurfaceDisplay", {4, 2, 2});
    Strings(rud, "PatchType", {"Bezier", "Bezier"});
    Ints(rud, "Dimensions", {4, 4});
    Ints(rud, "Step", {2, 2});
    // The two directions have different flags, so swapping them on reading would show.
    Ints(rud, "Closed", {0, 1});
    // Three values a point and no weight, unlike the NURBS grid, and the rows advance along Z
    // instead of Y: i = 6 gives (2, 0, 1).
    std::vector<double> points;
    for (int i = 0; i < 16; ++i)
        points.insert(points.end(), {double(i % 4), 0.0, double(i / 4)});
    Doubles(rud, "Points", points);
}

// The fields every encoding keeps in a light's and a camera's model block.
inline void WriteLightFields(KRud& rud)
{
    // Writes its own "Type", so callers must not add one. Having the signature of a Writer, the
    // function can be passed as a block's content directly, as the object layout does.
    rud.FieldWriteNamedString("Type", "Light");
    rud.FieldWriteNamedInt("LightTypeVersion", 202);
    rud.FieldWriteNamedInt("LightType", 1);
    Doubles(rud, "Color", {1.0, 0.9, 0.8});
    rud.FieldWriteNamedDouble("Intensity", 75.0);
}
inline void WriteCameraFields(KRud& rud)
{
    rud.FieldWriteNamedString("Type", "Camera");
    // The camera's own version. Both callers have already written a "Version" for the model into
    // the same block, so this one comes second.
    rud.FieldWriteNamedInt("Version", 220);
    Doubles(rud, "Position", {0.0, 10.0, 50.0});
}

// The bone: a limb node of size 2.
inline void WriteBoneFields(KRud& rud)
{
    rud.FieldWriteNamedString("Type", "LimbNode");
    // The size sits in a nested "Properties" block with a version of its own, not beside "Type".
    Block(rud, "Properties", [](KRud& p) {
        p.FieldWriteNamedInt("Version", 100);
        p.FieldWriteNamedDouble("Size", 2.0);
    });
}

// The legacy encoding. contentFile: the clip's embedded file (binary files).
inline Writer LegacyFullScene(const char* contentFile)
{
    // The lambda keeps the pointer, not a copy of the path, so the string behind contentFile must
    // live until the returned Writer has run for the last time. Null is allowed and gives a clip
    // without content.
    return [contentFile](KRud& rud) {
        Model(rud, "Model::Sun", [](KRud& m) {
            WriteLightFields(m);
            // Parents name their children, and a child's block may come later in the file, as
            // here. "Model::Eye" and "Model::Bone" appear in no such list, which puts them under
            // the root.
            Strings(m, "Children", {"Model::Planet"});
        });
        Model(rud, "Model::Planet", [](KRud& m) {
            // The order of the material blocks matters: "Materials" below refers to them by
            // position, so 0 is Clay and 1 is Rust.
            WriteLegacyMaterial(m, "Material::Clay", 1.0);
            WriteLegacyMaterial(m, "Material::Rust", 0.5);
            WriteRockTexture(m);
            // Indexes and weights pair up by position: corner 0 gets 1.0 and corner 1 gets 0.5,
            // and the other six corners are not listed. The bone it names is written further down.
            Named(m, "Link", "Model::Bone", [](KRud& l) {
                l.FieldWriteNamedString("Mode", "Total1");
                Ints(l, "Indexes", {0, 1});
                Doubles(l, "Weights", {1.0, 0.5});
            });
            // One index and one triple of coordinates: the shape lists corner 6 alone, the cube's
            // corner at (1, 1, 1). The two lists must grow together, three numbers for each index.
            Named(m, "Shape", "Shape::Bulge", [](KRud& s) {
                Ints(s, "Indexes", {6});
                Doubles(s, "Vertices", {0.0, 0.0, 0.5});
            });
            m.FieldWriteNamedInt("GeometryVersion", 124);
            Doubles(m, "Vertices", CubePoints());
            Doubles(m, "Normals", CubeNormals());
            m.FieldWriteNamedString("MaterialAssignation", "ByPolygon");
            // One entry for each of the six polygons, alternating between the two materials:
            // polygon 3 takes entry 1, Rust.
            Ints(m, "Materials", {0, 1, 0, 1, 0, 1});
            m.FieldWriteNamedString("TextureMode", "ByModel");
            Ints(m, "PolygonVertexIndex", CubePolygons());
            Ints(m, "PolygonGroup", {0, 0, 1, 1, 2, 2});
            Block(m, "GeometryUVInfo", [](KRud& u) {
                u.FieldWriteNamedInt("Version", 240);
                u.FieldWriteNamedString("MappingInformationType", "ByPolygon");
                Doubles(u, "TextureUV", CornerUVs());
                // One index for each polygon corner, in the order of "PolygonVertexIndex", so its
                // length must stay 24 while the cube has six quads.
                Ints(u, "TextureUVVerticeIndex", Sequence(24));
            });
            Block(m, "VertexColorInfo", [](KRud& c) {
                c.FieldWriteNamedInt("Version", 100);
                c.FieldWriteNamedString("MappingInformationType", "ByVertice");
                Doubles(c, "Colors", VertexColors());
            });
            Strings(m, "Children", {"Model::Moon", "Model::Ring"});
        });
        Model(rud, "Model::Moon", [](KRud& m) {
            m.FieldWriteNamedString("Type", "Nurb");
            WriteNurbGrid(m);
        });
        Model(rud, "Model::Ring", [](KRud& m) {
            m.FieldWriteNamedString("Type", "Patch");
            WritePatchGrid(m);
        });
        Model(rud, "Model::Eye", [](KRud& m) {
            m.FieldWriteNamedString("LookAtModel", "Model::Planet");
            WriteCameraFields(m);
            m.FieldWriteNamedDouble("FocalLength", 50.0);
            m.FieldWriteNamedString("FormatName", "PAL");
            // The clip is named here without the "Video::" prefix that the texture's "Media" field
            // carries.
            m.FieldWriteNamedString("Media", "Rock Clip");
        });
        Model(rud, "Model::Bone", WriteBoneFields);
        WriteMediaSection(rud, contentFile);
    };
}

// The object encoding. contentFile: the video's embedded file (binary
// files).
inline Writer ObjectFullScene(const char* contentFile)
{
    // As in the legacy layout, only the pointer is captured, so the path must outlive the Writer.
    return [contentFile](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) {
            // These are the five types that the "Objects" section below writes; an object of a new
            // type needs an entry here to keep the two in step.
            for (const char* type : {"Model", "Material", "Texture", "Video", "Deformer"})
                rud6test::Texts(r, "ObjectType", {type});
        });
        Block(rud, "Objects", [contentFile](KRud& r) {
            Object(r, "Model", "Model::Sun", "Light", WriteLightFields);
            Object(r, "Model", "Model::Planet", "Mesh", [](KRud& m) {
                m.FieldWriteNamedInt("Version", 232);
                m.FieldWriteNamedInt("GeometryVersion", 124);
                Doubles(m, "Vertices", CubePoints());
                Ints(m, "PolygonVertexIndex", CubePolygons());
                using rud6test::Element;
                Element(m, "LayerElementNormal", "ByVertice", "Direct",
                        [](KRud& e) { Doubles(e, "Normals", CubeNormals()); });
                Element(m, "LayerElementPolygonGroup", "ByPolygon", "Direct",
                        [](KRud& e) { Ints(e, "PolygonGroup", {0, 0, 1, 1, 2, 2}); });
                Element(m, "LayerElementColor", "ByVertice", "Direct",
                        [](KRud& e) { Doubles(e, "Colors", VertexColors()); });
                Element(m, "LayerElementMaterial", "ByPolygon", "IndexToDirect",
                        [](KRud& e) { Ints(e, "Materials", {0, 1, 0, 1, 0, 1}); });
                // "AllSame" takes a single index for the whole mesh, so the list has one entry
                // however many polygons there are.
                Element(m, "LayerElementTexture", "AllSame", "IndexToDirect", [](KRud& e) {
                    e.FieldWriteNamedString("BlendMode", "Translucent");
                    Ints(e, "TextureId", {0});
                });
                Element(m, "LayerElementUV", "ByPolygonVertex", "IndexToDirect", [](KRud& e) {
                    Doubles(e, "UV", CornerUVs());
                    Ints(e, "UVIndex", Sequence(24));
                });
                // The layer picks each element by type and index. All six elements written above
                // are listed with index 0, their first and only one; an element added to the mesh
                // needs an entry here to belong to the layer.
                rud6test::Layer(m, 0,
                                {{"LayerElementNormal", 0}, {"LayerElementPolygonGroup", 0},
                                 {"LayerElementColor", 0}, {"LayerElementMaterial", 0},
                                 {"LayerElementTexture", 0}, {"LayerElementUV", 0}});
                Named(m, "Shape", "Shape::Bulge", [](KRud& s) {
                    Ints(s, "Indexes", {6});
                    Doubles(s, "Vertices", {0.0, 0.0, 0.5});
                });
            });
            Object(r, "Model", "Model::Moon", "Nurb", [](KRud& m) {
                m.FieldWriteNamedString("Type", "Nurb");
                WriteNurbGrid(m);
            });
            Object(r, "Model", "Model::Ring", "Patch", [](KRud& m) {
                m.FieldWriteNamedString("Type", "Patch");
                WritePatchGrid(m);
            });
            Object(r, "Model", "Model::Eye", "Camera", [](KRud& m) {
                m.FieldWriteNamedInt("Version", 232);
                WriteCameraFields(m);
                Block(m, "Properties", [](KRud& p) {
                    p.FieldWriteNamedInt("Version", 100);
                    p.FieldWriteNamedDouble("NearPlane", 2.5);
                });
            });
            Object(r, "Model", "Model::Bone", "LimbNode", WriteBoneFields);
            // The pair gives the name and the red of the diffuse colour, with the same values as
            // in the legacy layout. The nested lambdas hold the pair by reference, so they must
            // run within the loop step that made them.
            for (const auto& material : {std::make_pair("Material::Clay", 1.0),
                                         std::make_pair("Material::Rust", 0.5)}) {
                Object(r, "Material", material.first, "", [&material](KRud& m) {
                    m.FieldWriteNamedInt("Version", 102);
                    m.FieldWriteNamedString("ShadingModel", "Phong");
                    m.FieldWriteNamedInt("MultiLayer", 0);
                    Block(m, "Properties", [&material](KRud& p) {
                        p.FieldWriteNamedInt("Version", 100);
                        p.FieldWriteNamedString("ShadingModel", "phong");
                        Doubles(p, "DiffuseColor", {material.second, 0.5, 0.25});
                    });
                });
            }
            Object(r, "Texture", "Texture::Rock", "", [](KRud& t) {
                t.FieldWriteNamedString("TextureName", "Texture::Rock");
                t.FieldWriteNamedString("Media", "Video::Rock Clip");
                t.FieldWriteNamedString("FileName", "rock.png");
                t.FieldWriteNamedString("RelativeFilename", "rock.png");
                Doubles(t, "ModelUVTranslation", {0.1, 0.2});
                t.FieldWriteNamedString("Texture_Alpha_Source", "Alpha_Black");
                Ints(t, "Cropping", {1, 2, 3, 4});
            });
            // Same fields as the clip in WriteMediaSection, but without "Type": the kind, "Clip",
            // is passed to Object instead. The name must match the texture's "Media" value.
            Object(r, "Video", "Video::Rock Clip", "Clip", [contentFile](KRud& v) {
                v.FieldWriteNamedInt("Version", 101);
                v.FieldWriteNamedInt("OriginalFormat", 1);
                v.FieldWriteNamedString("OriginalFilename", "rock.png");
                v.FieldWriteNamedString("Filename", "rock.png");
                v.FieldWriteNamedString("RelativeFilename", "rock.png");
                if (contentFile) {
                    v.FieldWriteBegin("Content");
                    v.FieldWriteEmbeddedFile(contentFile);
                    v.FieldWriteEnd();
                }
            });
            Object(r, "Deformer", "Deformer::Skin", "Skin",
                   [](KRud& d) { d.FieldWriteNamedDouble("Link_DeformAcuracy", 25.0); });
            // Carries the same indexes and weights as the legacy "Link" block, though here the
            // block itself does not name the bone.
            Object(r, "Deformer", "SubDeformer::Cluster", "Cluster", [](KRud& d) {
                d.FieldWriteNamedString("Mode", "Total1");
                Ints(d, "Indexes", {0, 1});
                Doubles(d, "Weights", {1.0, 0.5});
            });
        });
        // The hierarchy of the legacy scene.
        Block(rud, "Connections", [](KRud& r) {
            // Each pair is child first, parent second. "Model::Scene" is the root and has no
            // object of its own above; Sun, Eye and Bone hang from it, while Moon and Ring hang
            // from Planet.
            for (const auto& link : {std::make_pair("Model::Sun", "Model::Scene"),
                                     std::make_pair("Model::Planet", "Model::Sun"),
                                     std::make_pair("Model::Moon", "Model::Planet"),
                                     std::make_pair("Model::Ring", "Model::Planet"),
                                     std::make_pair("Model::Eye", "Model::Scene"),
                                     std::make_pair("Model::Bone", "Model::Scene")})
                rud6test::Texts(r, "Connect", {"OO", link.first, link.second});
        });
    };
}

}  // namespace rud5test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD5FULLSCENE_H
