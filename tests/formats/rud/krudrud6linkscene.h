#ifndef TESTS_FORMATS_RUD_KRUDRUD6LINKSCENE_H
#define TESTS_FORMATS_RUD_KRUDRUD6LINKSCENE_H

// RUD 6 content of the skin links older files keep in geometry blocks,
// layered textures and point caches, written with the field-file writer.
// Used by the reader tests and for the fuzz seeds.

#include <initializer_list>
#include <vector>

#include "tests/formats/rud/krudrud6fullscene.h"
#include "tests/formats/rud/krudrud6geometryscene.h"

namespace rudsdk_20102 {
namespace rud6test {

// A translation matrix, row by row.
inline std::vector<double> Translation(double x, double y, double z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// A "Link" field naming node, with the indices (a weight of 0.5 each) and,
// when associate is given, an associate model with a translation.
inline void Link(KRud& rud, const char* node, const std::vector<int>& indexes,
                 const char* associate = nullptr)
{
    rud.FieldWriteBegin("Link");
    rud.FieldWriteString(node);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedString("Mode", "Additive");
    Ints(rud, "Indexes", indexes);
    Doubles(rud, "Weights", std::vector<double>(indexes.size(), 0.5));
    Doubles(rud, "Transform", Translation(1, 0, 0));
    Doubles(rud, "TransformLink", Translation(0, 2, 0));
    if (associate) {
        rud.FieldWriteBegin("AssociateModel");
        rud.FieldWriteString(associate);
        rud.FieldWriteBlockBegin();
        Doubles(rud, "Transform", Translation(0, 0, 3));
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// A quad mesh "Geometry::Body" whose links writes, read before the models
// "Model::Bone" and "Model::Hip" it names; more geometry objects, when
// given, follow the mesh.
inline Writer LinkedMesh(const Writer& links, const Writer& moreGeometry = {})
{
    return [links, moreGeometry](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) {
            ObjectType(r, "Geometry", 1);
            ObjectType(r, "Model", 2);
        });
        Block(rud, "Objects", [&](KRud& r) {
            Object(r, "Geometry", "Geometry::Body", "Mesh", [&](KRud& g) {
                Doubles(g, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
                Ints(g, "PolygonVertexIndex", {0, 1, 2, -4});
                links(g);
            });
            if (moreGeometry)
                moreGeometry(r);
            for (const char* name : {"Model::Bone", "Model::Hip"})
                Object(r, "Model", name, "Null", [](KRud& m) { m.FieldWriteNamedInt("Version", 232); });
        });
    };
}

// Two textures layered with the blend modes given, and a cache naming
// relative as its file beside the scene and absolute as its absolute name.
inline Writer LayersAndCache(std::initializer_list<int> blendModes, const char* relative,
                             const char* absolute)
{
    const std::vector<int> modes(blendModes);
    return [=](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) {
            ObjectType(r, "Texture", 2);
            ObjectType(r, "LayeredTexture", 1);
            ObjectType(r, "Cache", 1);
            ObjectType(r, "Deformer", 1);
            ObjectType(r, "GenericNode", 1);
        });
        Block(rud, "Objects", [&](KRud& r) {
            for (const char* name : {"Texture::Rock", "Texture::Moss"})
                Object(r, "Texture", name, "", [](KRud&) {});
            Object(r, "LayeredTexture", "LayeredTexture::Ground", "", [&](KRud& l) {
                l.FieldWriteNamedInt("LayeredTexture", 100);
                Block(l, "Properties60", [](KRud&) {});
                Ints(l, "BlendModes", modes);
            });
            Object(r, "Cache", "Cache::Wave", "", [&](KRud& c) {
                c.FieldWriteNamedInt("Version", 100);
                Block(c, "Properties60", [&](KRud& p) {
                    BeginProperty(p, "CacheFileName", "KString", "");
                    p.FieldWriteString(relative);
                    p.FieldWriteEnd();
                    BeginProperty(p, "CacheAbsoluteFileName", "KString", "");
                    p.FieldWriteString(absolute);
                    p.FieldWriteEnd();
                });
            });
            Object(r, "Deformer", "Deformer::Wave", "VertexCacheDeformer", [](KRud& d) {
                d.FieldWriteNamedInt("Version", 100);
                Block(d, "Properties60", [](KRud& p) {
                    BeginProperty(p, "ChannelName", "KString", "");
                    p.FieldWriteString("points");
                    p.FieldWriteEnd();
                });
            });
            Object(r, "GenericNode", "GenericNode::Tide", "", [](KRud& n) {
                n.FieldWriteNamedInt("Version", 100);
            });
        });
        Block(rud, "Connections", [](KRud& r) {
            Connect(r, {"OO", "Texture::Rock", "LayeredTexture::Ground"});
            Connect(r, {"OO", "Texture::Moss", "LayeredTexture::Ground"});
            Connect(r, {"OO", "Cache::Wave", "Deformer::Wave"});
        });
    };
}

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD6LINKSCENE_H
