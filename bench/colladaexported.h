// Benchmark helper: Collada documents laid out as modelling tools export
// them (numbers of 7 significant digits, sources with their params, a
// matrix a node), the numbers and sources they are written with, and the
// exported part, a static mesh as most files from the field hold.
#ifndef BENCH_COLLADAEXPORTED_H
#define BENCH_COLLADAEXPORTED_H

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/rudbenchscenes.h"

namespace rudbench {

// The text as the whole of the file at path; whether it was written.
inline bool WriteText(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// Appends a number in 7 significant digits, as the exporters write them.
inline void AppendExported(std::string& text, double value)
{
    char buffer[32];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    text.append(buffer, result.ptr);
    text += ' ';
}

// The opening of a document as the exporters write it, up to its asset.
inline const char* const kExportedHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
    "  <asset>\n    <contributor>\n      <author>User</author>\n    </contributor>\n"
    "    <unit name=\"meter\" meter=\"1\"/>\n    <up_axis>Z_UP</up_axis>\n  </asset>\n";

// The unit normal of the triangle of points a, b and c (three values each),
// appended as the exporters write numbers.
inline void AppendFaceNormal(std::string& text, const double* a, const double* b, const double* c)
{
    const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double f[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double value : n)
        AppendExported(text, value / length);
}

// A source of count points or normals with its X, Y, Z params.
inline void AddExportedSource(std::string& text, const std::string& id, const std::string& numbers, int count)
{
    text += "        <source id=\"" + id + "\">\n          <float_array id=\"" + id + "-array\" count=\"" +
            std::to_string(count * 3) + "\">" + numbers + "</float_array>\n"
            "          <technique_common>\n            <accessor source=\"#" + id + "-array\" count=\"" +
            std::to_string(count) + "\" stride=\"3\">\n"
            "              <param name=\"X\" type=\"float\"/>\n              <param name=\"Y\" type=\"float\"/>\n"
            "              <param name=\"Z\" type=\"float\"/>\n            </accessor>\n"
            "          </technique_common>\n        </source>\n";
}

// The exported part: a grid of side x side points, a curved sheet a few
// tenths of a metre across, in triangles that share the normal of their
// quad. Some exporters also write a controller library, empty for a static
// mesh.
inline bool WriteColladaExportedPartFile(const std::string& path, int side, bool emptyControllers = false)
{
    std::string positions, normals, vcount, corners;
    std::vector<double> points;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double u = 0.00293 * (x - side / 2) + 0.000173 * std::sin(1.7 * y + 0.31 * x);
            const double v = 0.00271 * (y - side / 2) + 0.000191 * std::cos(1.3 * x + 0.23 * y);
            for (double value : {u, v, 0.0213 * std::sin(31.0 * u) * std::cos(23.0 * v) - 0.00417}) {
                points.push_back(value);
                AppendExported(positions, value);
            }
        }
    int triangles = 0;
    int quads = 0;
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x, ++quads) {
            const int p = y * side + x;
            AppendFaceNormal(normals, &points[size_t(p) * 3], &points[size_t(p + 1) * 3],
                             &points[size_t(p + side) * 3]);
            const int pair[2][3] = {{p, p + 1, p + side + 1}, {p, p + side + 1, p + side}};
            for (const auto& triangle : pair) {
                vcount += "3 ";
                for (int corner : triangle)
                    corners += std::to_string(corner) + ' ' + std::to_string(quads) + ' ';
                ++triangles;
            }
        }
    std::string text =
        std::string(kExportedHead) +
        "  <library_geometries>\n    <geometry id=\"Part-mesh\" name=\"Part\">\n      <mesh>\n";
    AddExportedSource(text, "Part-mesh-positions", positions, side * side);
    AddExportedSource(text, "Part-mesh-normals", normals, quads);
    text += "        <vertices id=\"Part-mesh-vertices\">\n          <input semantic=\"POSITION\" "
            "source=\"#Part-mesh-positions\"/>\n        </vertices>\n"
            "        <polylist count=\"" + std::to_string(triangles) + "\">\n"
            "          <input semantic=\"VERTEX\" source=\"#Part-mesh-vertices\" offset=\"0\"/>\n"
            "          <input semantic=\"NORMAL\" source=\"#Part-mesh-normals\" offset=\"1\"/>\n"
            "          <vcount>" + vcount + "</vcount>\n          <p>" + corners +
            "</p>\n        </polylist>\n      </mesh>\n    </geometry>\n  </library_geometries>\n" +
            (emptyControllers ? "  <library_controllers/>\n" : "") +
            "  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n"
            "      <node id=\"Part\" name=\"Part\" type=\"NODE\">\n"
            "        <matrix sid=\"transform\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>\n"
            "        <instance_geometry url=\"#Part-mesh\" name=\"Part\"/>\n      </node>\n"
            "    </visual_scene>\n  </library_visual_scenes>\n"
            "  <scene>\n    <instance_visual_scene url=\"#Scene\"/>\n  </scene>\n</COLLADA>\n";
    return WriteText(path, text);
}

// Whether the exported part of side x side points was read whole: every
// triangle with a normal at each corner.
inline bool CheckExportedPart(KRudSdkManager* manager, const std::string& path, int side)
{
    KRudScene* scene = Import(manager, path);
    KRudNode* node = scene->FindNodeByName("Part");
    KRudMesh* mesh = node ? node->GetMesh() : nullptr;
    const int triangles = 2 * (side - 1) * (side - 1);
    const bool read = mesh && mesh->GetPolygonCount() == triangles && mesh->GetLayer(0) &&
                      mesh->GetLayer(0)->GetNormals() &&
                      mesh->GetLayer(0)->GetNormals()->GetDirectArray().GetCount() == 3 * triangles;
    if (!read)
        std::fprintf(stderr, "the exported part was not read whole\n");
    scene->Destroy();
    return read;
}

}  // namespace rudbench

#endif  // BENCH_COLLADAEXPORTED_H
