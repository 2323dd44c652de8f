// Test helper: DXF files written pair by pair for the DXF reader's tests;
// the fuzz target's seeds are made with it too.
#ifndef TESTS_FORMATS_DXF_KRUDDXFTESTFILES_H
#define TESTS_FORMATS_DXF_KRUDDXFTESTFILES_H

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace rudsdk_20102 {

class DxfBuilder {
public:
    using Point = std::array<double, 3>;

    DxfBuilder& Pair(int code, const std::string& value)
    {
        mText += std::to_string(code) + "\n" + value + "\n";
        return *this;
    }
    // Numbers as the C locale writes them, whatever the process's is.
    DxfBuilder& Pair(int code, double value)
    {
        char number[32];
        return Pair(code, std::string(number, std::to_chars(number, number + sizeof number, value).ptr));
    }
    DxfBuilder& Pair(int code, int value) { return Pair(code, std::to_string(value)); }

    DxfBuilder& Section(const char* name) { return Pair(0, "SECTION").Pair(2, name); }
    DxfBuilder& EndSection() { return Pair(0, "ENDSEC"); }
    DxfBuilder& End() { return Pair(0, "EOF"); }

    // A LAYER table with (name, colour) entries.
    DxfBuilder& Layers(const std::vector<std::pair<std::string, int>>& layers)
    {
        Section("TABLES").Pair(0, "TABLE").Pair(2, "LTYPE").Pair(0, "LTYPE").Pair(2, "CONTINUOUS");
        Pair(0, "ENDTAB").Pair(0, "TABLE").Pair(2, "LAYER").Pair(70, int(layers.size()));
        for (const auto& layer : layers)
            Pair(0, "LAYER").Pair(2, layer.first).Pair(70, 0).Pair(62, layer.second);
        return Pair(0, "ENDTAB").EndSection();
    }

    // A 3DFACE; colour 0 writes none.
    DxfBuilder& Face(const std::string& layer, const std::array<Point, 4>& corners, int color = 0)
    {
        Pair(0, "3DFACE").Pair(8, layer);
        if (color)
            Pair(62, color);
        for (int c = 0; c < 4; ++c)
            for (int axis = 0; axis < 3; ++axis)
                Pair(10 * (axis + 1) + c, corners[c][axis]);
        return *this;
    }

    // A polyface mesh: its vertices, then faces of 1-based vertex numbers
    // (a fourth 0 for a triangle).
    DxfBuilder& Polyface(const std::string& layer, const std::vector<Point>& vertices,
                         const std::vector<std::array<int, 4>>& faces)
    {
        Pair(0, "POLYLINE").Pair(8, layer).Pair(66, 1).Pair(70, 64);
        for (const Point& vertex : vertices) {
            Pair(0, "VERTEX").Pair(8, layer);
            Pair(10, vertex[0]).Pair(20, vertex[1]).Pair(30, vertex[2]).Pair(70, 192);
        }
        for (const auto& face : faces) {
            Pair(0, "VERTEX").Pair(8, layer).Pair(10, 0.0).Pair(20, 0.0).Pair(30, 0.0);
            Pair(70, 128);
            for (int c = 0; c < 4; ++c)
                if (face[c])
                    Pair(71 + c, face[c]);
        }
        return Pair(0, "SEQEND");
    }

    DxfBuilder& Insert(const std::string& block, const Point& at, const Point& scale = {1, 1, 1},
                       double rotation = 0.0)
    {
        Pair(0, "INSERT").Pair(8, "0").Pair(2, block);
        Pair(10, at[0]).Pair(20, at[1]).Pair(30, at[2]);
        if (scale != Point{1, 1, 1})
            Pair(41, scale[0]).Pair(42, scale[1]).Pair(43, scale[2]);
        if (rotation != 0.0)
            Pair(50, rotation);
        return *this;
    }
    DxfBuilder& Block(const std::string& name, const Point& base = {0, 0, 0})
    {
        return Pair(0, "BLOCK").Pair(8, "0").Pair(2, name).Pair(70, 0)
            .Pair(10, base[0]).Pair(20, base[1]).Pair(30, base[2]).Pair(3, name);
    }
    DxfBuilder& EndBlock() { return Pair(0, "ENDBLK"); }

    const std::string& Text() const { return mText; }

private:
    std::string mText;
};

namespace dxftestfiles {

using Point = DxfBuilder::Point;

// The unit square's corners in the file's XY plane.
constexpr std::array<Point, 4> kSquare = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};

// Two quads on "A" sharing an edge, the second of colour 12; one on "B",
// which is off; one on "Wall A" taking its layer's colour.
inline std::string LayeredFaces()
{
    DxfBuilder dxf;
    dxf.Pair(999, "layers").Section("HEADER").Pair(9, "$ACADVER").Pair(1, "AC1009").EndSection();
    dxf.Layers({{"A", 11}, {"B", -12}, {"Wall A", 5}});
    dxf.Section("ENTITIES");
    dxf.Face("A", kSquare);
    dxf.Face("A", {{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}}, 12);
    dxf.Face("B", kSquare);
    dxf.Face("Wall A", kSquare, 256);
    return dxf.EndSection().End().Text();
}

// A block of one face, inserted before the BLOCKS section that defines it,
// and one that inserts itself through another.
inline std::string BlocksAfterEntities()
{
    DxfBuilder dxf;
    dxf.Section("ENTITIES")
        .Insert("tile", {5, 0, 0}, {2, 1, 1}, 90)
        .Insert("loop", {0, 0, 0})
        .Face("0", kSquare)
        .EndSection();
    dxf.Section("BLOCKS").Block("tile", {1, 0, 0}).Face("0", kSquare, 3).EndBlock();
    dxf.Block("loop").Insert("knot", {1, 0, 0}).Face("0", kSquare).EndBlock();
    dxf.Block("knot").Insert("loop", {0, 1, 0}).EndBlock();
    return dxf.EndSection().End().Text();
}

// A polyface mesh of a quad, a triangle, a face naming vertex 9 of 4, a
// face of two vertices and a quad record repeating its third vertex.
inline std::string PolyfaceMesh()
{
    DxfBuilder dxf;
    dxf.Section("ENTITIES")
        .Polyface("0", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                  {{1, 2, 3, 4}, {1, -2, 3, 0}, {1, 2, 9, 0}, {1, 1, 2, 0}, {2, 3, 4, 4}})
        .EndSection();
    return dxf.End().Text();
}

}  // namespace dxftestfiles
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_DXF_KRUDDXFTESTFILES_H
