#ifndef TESTS_FORMATS_RUD_KRUDRUD6GEOMETRYSCENE_H
#define TESTS_FORMATS_RUD_KRUDRUD6GEOMETRYSCENE_H

// Geometry content of RUD 6 scenes written with the field-file writer:
// value fields, layer element and "Layer" blocks, NURBS and a scene of a
// mesh, a camera and a NURBS. Used by the reader tests and for the fuzz
// seeds.

#include <utility>
#include <vector>

#include "tests/formats/rud/krudrud6testscene.h"

namespace rudsdk_20102 {
namespace rud6test {

inline void Ints(KRud& rud, const char* name, const std::vector<int>& values)
{
    rud.FieldWriteBegin(name);
    for (int value : values)
        rud.FieldWriteInt(value);
    rud.FieldWriteEnd();
}

inline void Doubles(KRud& rud, const char* name, const std::vector<double>& values)
{
    rud.FieldWriteBegin(name);
    for (double value : values)
        rud.FieldWriteDouble(value);
    rud.FieldWriteEnd();
}

// An element block: "name: 0 { Version 101, Name, mapping, reference, ... }".
inline void Element(KRud& rud, const char* name, const char* mapping, const char* reference,
             const Writer& data)
{
    rud.FieldWriteBegin(name);
    rud.FieldWriteInt(0);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 101);
    rud.FieldWriteNamedString("Name", "map1");
    rud.FieldWriteNamedString("MappingInformationType", mapping);
    rud.FieldWriteNamedString("ReferenceInformationType", reference);
    data(rud);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// "Layer: index { LayerElement { Type, TypedIndex } ... }".
inline void Layer(KRud& rud, int index, const std::vector<std::pair<const char*, int>>& entries)
{
    rud.FieldWriteBegin("Layer");
    rud.FieldWriteInt(index);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    for (const auto& entry : entries) {
        Block(rud, "LayerElement", [&](KRud& r) {
            r.FieldWriteNamedString("Type", entry.first);
            r.FieldWriteNamedInt("TypedIndex", entry.second);
        });
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// A scene whose "Objects" hold what objects writes.
inline Writer Scene(const Writer& objects)
{
    return [objects](KRud& rud) {
        Block(rud, "Document", [](KRud& r) { r.FieldWriteNamedString("Name", "Test"); });
        Block(rud, "Definitions", [](KRud& r) {
            rud6test::ObjectType(r, "NodeAttribute", 1);
            rud6test::ObjectType(r, "Geometry", 1);
            rud6test::ObjectType(r, "Model", 1);
        });
        Block(rud, "Objects", objects);
    };
}

// A NURBS of dims x dims points of order 2 in both directions, open, with
// pointValues point values and enough knots.
inline Writer Nurb(int dims, int pointValues, const char* uForm = "Open")
{
    return [=](KRud& n) {
        Ints(n, "NurbOrder", {2, 2});
        n.FieldWriteBegin("Form");
        n.FieldWriteString(uForm);
        n.FieldWriteString("Open");
        n.FieldWriteEnd();
        Ints(n, "Dimensions", {dims, dims});
        Doubles(n, "Points", std::vector<double>(pointValues, 1.0));
        // Enough knots for both forms of 2 points of order 2.
        Doubles(n, "KnotVectorU", {0, 0, 1, 1, 2, 2});
        Doubles(n, "KnotVectorV", {0, 0, 1, 1, 2, 2});
    };
}

// A quad of two triangles with per-corner normals, index-to-direct UVs and
// one material for all, on a mesh model; a camera and a 2 x 2 NURBS.
inline void WriteMeshAndCamera(KRud& rud)
{
    Object(rud, "Model", "Model::Sheet", "Nurb", [](KRud& m) {
        Nurb(2, 16)(m);
        m.FieldWriteNamedString("NodeAttributeName", "Geometry::Sheet");
    });
    Object(rud, "Model", "Model::Quad", "Mesh", [](KRud& m) {
        m.FieldWriteNamedInt("Version", 232);
        Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
        Ints(m, "PolygonVertexIndex", {0, 1, -3, 2, 3, -1});
        Element(m, "LayerElementNormal", "ByPolygonVertex", "Direct", [](KRud& e) {
            std::vector<double> normals;
            for (int i = 0; i < 6; ++i)
                normals.insert(normals.end(), {0.0, 0.0, 1.0});
            Doubles(e, "Normals", normals);
        });
        Element(m, "LayerElementUV", "ByPolygonVertex", "IndexToDirect", [](KRud& e) {
            Doubles(e, "UV", {0, 0, 1, 0, 1, 1, 0, 1});
            Ints(e, "UVIndex", {0, 1, 2, 2, 3, 0});
        });
        Element(m, "LayerElementMaterial", "AllSame", "IndexToDirect",
                [](KRud& e) { Ints(e, "Materials", {0}); });
        Layer(m, 0, {{"LayerElementNormal", 0}, {"LayerElementMaterial", 0}, {"LayerElementUV", 0}});
        m.FieldWriteNamedString("NodeAttributeName", "Geometry::Quad");
    });
    Object(rud, "Model", "Model::Eye", "Camera", [](KRud& m) {
        m.FieldWriteNamedInt("Version", 232);
        const double position[3] = {1.0, 2.0, 3.0};
        m.FieldWriteNamed3Doubles("Position", position);
        m.FieldWriteNamedDouble("CameraOrthoZoom", 2.5);
    });
}

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD6GEOMETRYSCENE_H
