// Collada scene imports through KRudImporter against a floor measured in the
// same run: the same bytes parsed into a libxml2 tree, and every number of
// its texts and attributes read with std::from_chars. Each file is also
// read by assimp in the same rounds (bench/assimppeer.h), printed as
// import / assimp.
//
// The files:
// - 10,000 nodes in chains of five, each with a translate, a rotate and a
//   scale. Making the nodes dominates such an import (the reader makes
//   them in its visual scene, then moves them into the imported scene), so
//   the import is also timed beside an RUD 6 import of the same tree (the
//   nodes file of the RUD 6 benchmark, nested and rotated and scaled
//   alike). Goals: within 1.0 x assimp, close to the RUD 6 import, and the
//   peak memory a node adds within 1.5 x assimp's (each import alone in a
//   fresh process, bench/freshpeak.h).
// - The same tree where each node instances a geometry of its own, a
//   triangle with a normal at each corner, beside the RUD 6 import of the
//   same tree of triangle meshes. Goals: as the nodes alone.
// - Those triangles shaded: 1,000 images, 1,000 Phong effects with a
//   diffuse texture of an image through a sampler and its surface, and
//   1,000 materials of them, which the 10,000 nodes bind in turn. Goal:
//   within 2 x the floor.
// - Grids of 10,082, 100,352 and 999,698 triangles, with a normal and two
//   UV sets a point, each in two layouts: the SDK writer's (every input its
//   own index in the corner tuples, a <p> a triangle in <polygons>) and one
//   index shared by every input in a single <p> of <triangles>. Goal:
//   within 1.0 x assimp in both layouts at every size. The largest grid in
//   the writer's layout is also held against its mesh's own bytes: at most
//   3 x them at the peak of the import through the SDK's allocation hooks;
//   the parsed document, whose blocks come from libxml2's allocation
//   functions, is shown beside.
// - A character: 100 joints, a mesh of 50,000 vertices skinned with 4
//   influences each, and 300 animation channels (the joints' translations)
//   of 1,000 keys. Floor: the tree and numbers of the document as above,
//   plus the same keys set by KFCurve::KeySet in free curves. Goal: within
//   2 x the floor, the clusters made in one pass over the influences, and
//   at most 2 x the clusters' and curves' own bytes held at the peak (the
//   mesh's bytes are shown beside).
// - A document laid out as a common modelling tool exports it, as most
//   files from the field are: 8 meshes of flat-shaded triangles (VERTEX at
//   offset 0, NORMAL at offset 1, a normal a triangle named by each of its
//   corners), numbers of 7 significant digits, a matrix a node, 2.9 MB.
//   Timed against assimp alone, a read of each alternating over many
//   rounds: the median of the rounds' ratios is printed, with their range.
//   Goal: at most 1.0 x assimp.
// - A rigged, animated character laid out as the same tools export it: 31
//   joints, each animated by 140 sampled matrices (numbers of up to 7
//   significant digits such as "0.9999989", the smallest in exponent form
//   such as "-5.96883e-4") with their interpolations, and a body of 5,184
//   points with normals and a UV a corner, skinned to the joints by two or
//   three influences a point; 2.2 MB. Timed against assimp as the exporter's
//   document is. Goal: at most 0.9 x assimp.
// - A machine part laid out as the same tools export a static mesh: a
//   <polylist> of 39,762 triangles (<vcount> of threes, VERTEX at offset 0
//   and NORMAL at offset 1), 20,164 points and 19,881 normals whose
//   numbers have 7 significant digits and leading zeros ("-0.00848478",
//   "0.07257992", "-0.004412114"), every count given; 2.7 MB. Timed against
//   assimp and against the floor as the exporter's document is, both
//   medians of the rounds' ratios printed. Goal: at most 1.0 x assimp.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/assimppeer.h"
#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/colladaexported.h"
#include "bench/colladafloor.h"
#include "bench/freshpeak.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

// Nodes a chain.
constexpr int kDepth = 5;

const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
    "<asset><unit meter=\"0.01\"/><up_axis>Y_UP</up_axis></asset>\n";
const char* const kTail =
    "</visual_scene></library_visual_scenes>\n"
    "<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";

// A source of count items of stride numbers, the numbers already as text.
void AddSource(std::string& text, const std::string& id, const std::string& numbers, int count,
               int stride)
{
    text += "<source id=\"" + id + "\"><float_array id=\"" + id + "-array\" count=\"" +
            std::to_string(count * stride) + "\">" + numbers +
            "</float_array><technique_common><accessor source=\"#" + id + "-array\" count=\"" +
            std::to_string(count) + "\" stride=\"" + std::to_string(stride) +
            "\"/></technique_common></source>\n";
}

// Images, effects and materials of the shaded tree.
constexpr int kShadings = 1000;

// The images, effects and materials, each effect's diffuse colour the
// texture of an image.
void AddShadings(std::string& text)
{
    text += "<library_images>\n";
    for (int i = 0; i < kShadings; ++i)
        text += "<image id=\"Image" + std::to_string(i) + "\"><init_from>file:///maps/wood%20" +
                std::to_string(i) + ".png</init_from></image>\n";
    text += "</library_images>\n<library_materials>\n";
    for (int i = 0; i < kShadings; ++i)
        text += "<material id=\"Material" + std::to_string(i) + "\"><instance_effect url=\"#Effect" +
                std::to_string(i) + "\"/></material>\n";
    text += "</library_materials>\n<library_effects>\n";
    for (int i = 0; i < kShadings; ++i) {
        const std::string n = std::to_string(i);
        text += "<effect id=\"Effect" + n + "\"><profile_COMMON>"
                "<newparam sid=\"Surface" + n + "\"><surface type=\"2D\"><init_from>Image" + n +
                "</init_from></surface></newparam>"
                "<newparam sid=\"Sampler" + n + "\"><sampler2D><source>Surface" + n +
                "</source></sampler2D></newparam>"
                "<technique sid=\"common\"><phong><ambient><color>0.1 0.1 0.1 1</color></ambient>"
                "<diffuse><texture texture=\"Sampler" + n + "\" texcoord=\"uv\"/></diffuse>"
                "<specular><color>0.5 0.5 0.5 1</color></specular>"
                "<shininess><float>20</float></shininess></phong></technique>"
                "</profile_COMMON></effect>\n";
    }
    text += "</library_effects>\n";
}

// What the nodes of the tree instance.
enum class Instances { eNONE, eTRIANGLES, eSHADED_TRIANGLES };

// The nodes of WriteNodesFile as a Collada document; with triangles each
// node instances a geometry of its own, a triangle with its normals, and
// shaded ones bind a material to it.
bool WriteColladaNodesFile(const std::string& path, Instances instances)
{
    const bool triangles = instances != Instances::eNONE;
    const bool shaded = instances == Instances::eSHADED_TRIANGLES;
    std::string text = kHead;
    if (shaded)
        AddShadings(text);
    if (triangles) {
        text += "<library_geometries>\n";
        for (int i = 0; i < kNodes; ++i) {
            const std::string id = "Geometry" + std::to_string(i);
            text += "<geometry id=\"" + id + "\"><mesh>";
            AddSource(text, id + "-positions", "0 0 0 1 0 0 0 1 0", 3, 3);
            AddSource(text, id + "-normals", "0 0 1", 1, 3);
            text += "<vertices id=\"" + id + "-vertices\"><input semantic=\"POSITION\" source=\"#" +
                    id + "-positions\"/></vertices><triangles count=\"1\"" +
                    (shaded ? " material=\"m\">" : ">") +
                    "<input semantic=\"VERTEX\" source=\"#" + id + "-vertices\" offset=\"0\"/>"
                    "<input semantic=\"NORMAL\" source=\"#" + id + "-normals\" offset=\"1\"/>"
                    "<p>0 0 1 0 2 0</p></triangles></mesh></geometry>\n";
        }
        text += "</library_geometries>\n";
    }
    text += "<library_visual_scenes><visual_scene id=\"scene\">\n";
    for (int i = 0; i < kNodes; ++i) {
        const std::string name = "Node" + std::to_string(i);
        text += "<node id=\"" + name + "\" name=\"" + name + "\"><translate sid=\"translate\">" +
                std::to_string(i) + " 1 2</translate><rotate sid=\"rotateZ\">0 0 1 30</rotate>" +
                "<scale sid=\"scale\">1 1 1</scale>";
        if (triangles)
            text += "<instance_geometry url=\"#Geometry" + std::to_string(i) + "\">" +
                    (shaded ? "<bind_material><technique_common><instance_material symbol=\"m\" "
                              "target=\"#Material" +
                                  std::to_string(i % kShadings) +
                                  "\"/></technique_common></bind_material>"
                            : "") +
                    "</instance_geometry>";
        text += "\n";
        if (i % kDepth == kDepth - 1 || i == kNodes - 1)
            for (int close = i % kDepth; close >= 0; --close)
                text += "</node>";
    }
    return WriteText(path, text + kTail);
}

// Appends a number as the shortest text that reads back as it.
void AppendNumber(std::string& text, double value)
{
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
    text += ' ';
}

// How a grid file indexes its inputs: as the SDK's writer lays them out
// (each input its own offset in the corner tuples, a <p> a polygon), or one
// index shared by every input in a single <p>.
enum class Layout { eWRITER, eSHARED };

// A grid of side x side points with a normal each and two UV sets, in
// triangles, each corner with its point's index into every source.
bool WriteColladaGridFile(const std::string& path, int side, Layout layout)
{
    const int points = side * side;
    std::string positions, normals, uv0, uv1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            for (double value : {double(x), double(y), 0.0})
                AppendNumber(positions, value);
            normals += "0 0 1 ";
            AppendNumber(uv0, double(x) / side);
            AppendNumber(uv0, double(y) / side);
            AppendNumber(uv1, double(y) / side);
            AppendNumber(uv1, double(x) / side);
        }
    const bool shared = layout == Layout::eSHARED;
    const int inputs = shared ? 1 : 4;
    std::string corners;
    int triangles = 0;
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const int p = y * side + x;
            const int pair[2][3] = {{p, p + 1, p + side + 1}, {p, p + side + 1, p + side}};
            for (const auto& triangle : pair) {
                if (!shared)
                    corners += "<p>";
                for (int corner : triangle) {
                    const std::string index = std::to_string(corner) + ' ';
                    for (int input = 0; input < inputs; ++input)
                        corners += index;
                }
                if (!shared)
                    corners += "</p>\n";
            }
            triangles += 2;
        }
    const char* const group = shared ? "triangles" : "polygons";
    auto input = [&](const char* semantic, const char* source, int offset, const char* set) {
        return std::string("<input semantic=\"") + semantic + "\" source=\"#" + source + "\" offset=\"" +
               std::to_string(shared ? 0 : offset) + "\"" + set + "/>";
    };
    std::string text = kHead;
    text += "<library_geometries><geometry id=\"grid\"><mesh>\n";
    AddSource(text, "grid-positions", positions, points, 3);
    AddSource(text, "grid-normals", normals, points, 3);
    AddSource(text, "grid-uv0", uv0, points, 2);
    AddSource(text, "grid-uv1", uv1, points, 2);
    text += "<vertices id=\"grid-vertices\"><input semantic=\"POSITION\" "
            "source=\"#grid-positions\"/></vertices>\n<" + std::string(group) + " count=\"" +
            std::to_string(triangles) + "\">" + input("VERTEX", "grid-vertices", 0, "") +
            input("NORMAL", "grid-normals", 1, "") + input("TEXCOORD", "grid-uv0", 2, " set=\"0\"") +
            input("TEXCOORD", "grid-uv1", 3, " set=\"1\"") + "\n" + (shared ? "<p>" : "") + corners +
            (shared ? "</p>" : "") + "</" + group + "></mesh></geometry></library_geometries>\n"
            "<library_visual_scenes><visual_scene id=\"scene\">\n"
            "<node id=\"Grid\" name=\"Grid\"><instance_geometry url=\"#grid\"/></node>\n";
    return WriteText(path, text + kTail);
}

// The meshes of the exporter's document, and the points along each side
// of a mesh's grid (2 x 49 x 49 triangles a mesh).
constexpr int kExportedMeshes = 8;
constexpr int kExportedSide = 50;

// The exporter's document: each mesh a rippled grid of flat triangles,
// with its effect, material and node.
bool WriteColladaExportedFile(const std::string& path)
{
    std::string effects, materials, geometries, nodes;
    for (int m = 0; m < kExportedMeshes; ++m) {
        const std::string name = "Part" + std::to_string(m);
        const std::string mesh = name + "-mesh";
        effects += "    <effect id=\"" + name + "-effect\">\n      <profile_COMMON>\n        <technique sid=\"common\">"
                   "\n          <phong>\n            <diffuse>\n              <color sid=\"diffuse\">0.64 0.64 0.64 1"
                   "</color>\n            </diffuse>\n          </phong>\n        </technique>\n"
                   "      </profile_COMMON>\n    </effect>\n";
        materials += "    <material id=\"" + name + "-material\" name=\"" + name + "\">\n"
                     "      <instance_effect url=\"#" + name + "-effect\"/>\n    </material>\n";
        // Points of the grid, then a normal a triangle.
        std::vector<double> points;
        std::string positions, normals, corners;
        for (int y = 0; y < kExportedSide; ++y)
            for (int x = 0; x < kExportedSide; ++x) {
                const double u = 0.0371 * x + 0.113 * m, v = 0.0293 * y - 0.071 * m;
                for (double value : {u - 0.9731, v + 0.2817, 0.0427 * std::sin(7.3 * u) * std::cos(5.1 * v)}) {
                    points.push_back(value);
                    AppendExported(positions, value);
                }
            }
        int triangles = 0;
        for (int y = 0; y + 1 < kExportedSide; ++y)
            for (int x = 0; x + 1 < kExportedSide; ++x) {
                const int p = y * kExportedSide + x;
                const int pair[2][3] = {{p, p + 1, p + kExportedSide + 1}, {p, p + kExportedSide + 1, p + kExportedSide}};
                for (const auto& triangle : pair) {
                    AppendFaceNormal(normals, &points[size_t(triangle[0]) * 3], &points[size_t(triangle[1]) * 3],
                                     &points[size_t(triangle[2]) * 3]);
                    for (int corner : triangle)
                        corners += std::to_string(corner) + ' ' + std::to_string(triangles) + ' ';
                    ++triangles;
                }
            }
        geometries += "    <geometry id=\"" + mesh + "\" name=\"" + name + "\">\n      <mesh>\n";
        AddExportedSource(geometries, mesh + "-positions", positions, kExportedSide * kExportedSide);
        AddExportedSource(geometries, mesh + "-normals", normals, triangles);
        geometries += "        <vertices id=\"" + mesh + "-vertices\">\n          <input semantic=\"POSITION\" "
                      "source=\"#" + mesh + "-positions\"/>\n        </vertices>\n"
                      "        <triangles material=\"" + name + "-material\" count=\"" + std::to_string(triangles) +
                      "\">\n          <input semantic=\"VERTEX\" source=\"#" + mesh + "-vertices\" offset=\"0\"/>\n"
                      "          <input semantic=\"NORMAL\" source=\"#" + mesh + "-normals\" offset=\"1\"/>\n"
                      "          <p>" + corners + "</p>\n        </triangles>\n      </mesh>\n    </geometry>\n";
        nodes += "      <node id=\"" + name + "\" name=\"" + name + "\" type=\"NODE\">\n"
                 "        <matrix sid=\"transform\">1 0 0 0 0 1 0 0 0 0 1 " + std::to_string(m) + " 0 0 0 1</matrix>\n"
                 "        <instance_geometry url=\"#" + mesh + "\" name=\"" + name + "\">\n"
                 "          <bind_material>\n            <technique_common>\n"
                 "              <instance_material symbol=\"" + name + "-material\" target=\"#" + name +
                 "-material\"/>\n            </technique_common>\n          </bind_material>\n"
                 "        </instance_geometry>\n      </node>\n";
    }
    const std::string text =
        std::string(kExportedHead) + "  <library_effects>\n" + effects + "  </library_effects>\n"
        "  <library_materials>\n" + materials + "  </library_materials>\n"
        "  <library_geometries>\n" + geometries + "  </library_geometries>\n"
        "  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n" + nodes +
        "    </visual_scene>\n  </library_visual_scenes>\n"
        "  <scene>\n    <instance_visual_scene url=\"#Scene\"/>\n  </scene>\n</COLLADA>\n";
    return WriteText(path, text);
}

// The points along each side of the exported part: 2.7 MB.
constexpr int kPartSide = 142;

// The exported character: a skeleton of 31 joints (a spine of seven, two
// arms and two legs of six), each animated by 140 sampled matrices, and a
// body of 5,184 points (72 rings of 72) skinned to them, laid out as a
// modelling tool exports a rigged, animated character.
constexpr int kSkeletonJoints = 31;
constexpr int kMatrixSamples = 140;
constexpr int kBodyRings = 72;
constexpr int kBodySegments = 72;

// The joint above joint j, -1 for the root (the hips).
int ParentJoint(int j)
{
    const int chainStarts[] = {1, 7, 13, 19, 25};
    const int chainParents[] = {0, 4, 4, 0, 0};
    for (int chain = 0; chain < 5; ++chain) {
        if (j == chainStarts[chain])
            return chainParents[chain];
    }
    return j - 1;
}

// Appends a number as the tool writes it: 7 significant digits, the
// smallest ones in exponent form without padded exponent digits
// ("0.9999989", "-5.96883e-4").
void AppendSampled(std::string& text, double value)
{
    char buffer[32];
    const bool tiny = value != 0.0 && std::fabs(value) < 1e-3;
    char* end = tiny ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 5).ptr
                     : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7).ptr;
    char* mark = std::find(buffer, end, 'e');
    if (mark + 2 < end && mark[2] == '0') {
        std::memmove(mark + 2, mark + 3, size_t(end - (mark + 3)));
        --end;
    }
    text.append(buffer, end);
    text += ' ';
}

// A 4 x 4 transform, row by row as Collada writes it.
using RowMatrix = std::array<double, 16>;

RowMatrix Multiply(const RowMatrix& a, const RowMatrix& b)
{
    RowMatrix product{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                product[size_t(4 * r + c)] += a[size_t(4 * r + k)] * b[size_t(4 * k + c)];
    return product;
}

// The translation, then turns about Z, Y and X by the angles (radians).
RowMatrix Placed(double x, double y, double z, double aboutZ, double aboutY, double aboutX)
{
    const double cz = std::cos(aboutZ), sz = std::sin(aboutZ), cy = std::cos(aboutY), sy = std::sin(aboutY),
                 cx = std::cos(aboutX), sx = std::sin(aboutX);
    return {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx, x,
            sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx, y,
            -sy,     cy * sx,                cy * cx,                z,
            0,       0,                      0,                      1};
}

// Joint j's place below its parent at rest: up the spine, out along the
// arms, down the legs.
RowMatrix RestOf(int j)
{
    if (j == 0)
        return Placed(0.0, 0.0, 1.0, 0.0, 0.0, 0.0);
    if (j < 7)
        return Placed(0.0, 0.0123, 0.1312, 0.0, 0.0, 0.0417);
    const double side = (j < 13 || (j >= 19 && j < 25)) ? 1.0 : -1.0;
    if (j < 19)
        return Placed(side * 0.1871, 0.0, 0.0, side * 0.0213, 0.0, 0.0);
    return Placed(side * (j == 19 || j == 25 ? 0.1043 : 0.0), 0.0, -0.1766, 0.0, 0.0, -0.0311);
}

// Joint j's local matrix at sample k: its rest place, swinging about Z and
// X and twitching about Y by a thousandth of a radian.
RowMatrix SampleOf(int j, int k)
{
    const double phase = 2.0 * M_PI * k / (kMatrixSamples - 1) + 0.37 * j;
    const RowMatrix swing =
        Placed(0.0, 0.0, 0.0, 0.45 * std::sin(phase), 0.0011 * std::sin(3.0 * phase), 0.2 * std::cos(phase));
    return Multiply(RestOf(j), swing);
}

// The inverse of a rigid transform.
RowMatrix RigidInverse(const RowMatrix& m)
{
    RowMatrix inverse{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            inverse[size_t(4 * r + c)] = m[size_t(4 * c + r)];
        inverse[size_t(4 * r + 3)] =
            -(m[size_t(r)] * m[3] + m[size_t(4 + r)] * m[7] + m[size_t(8 + r)] * m[11]);
    }
    inverse[15] = 1.0;
    return inverse;
}

void AppendMatrix(std::string& text, const RowMatrix& m)
{
    for (double value : m)
        AppendSampled(text, value);
}

// A source of count items with its accessor's params (name and type each).
void AddParamSource(std::string& text, const std::string& id, const char* array, const std::string& values,
                    int count, int stride, std::initializer_list<std::pair<const char*, const char*>> params)
{
    text += "        <source id=\"" + id + "\">\n          <" + array + " id=\"" + id + "-array\" count=\"" +
            std::to_string(count * stride) + "\">" + values + "</" + array +
            ">\n          <technique_common>\n            <accessor source=\"#" + id + "-array\" count=\"" +
            std::to_string(count) + "\" stride=\"" + std::to_string(stride) + "\">\n";
    for (const auto& param : params)
        text += std::string("              <param name=\"") + param.first + "\" type=\"" + param.second + "\"/>\n";
    text += "            </accessor>\n          </technique_common>\n        </source>\n";
}

// The exported character's document.
bool WriteColladaExportedCharacterFile(const std::string& path)
{
    // The body: a tube around the spine and, in its lower third, the legs
    // (a half each); each point is bound to the two joints of its chain
    // nearest its ring, and some rings of the upper half to an arm's joint
    // as well.
    const int points = kBodyRings * kBodySegments;
    constexpr int kLegRings = kBodyRings / 3;
    std::string positions, normals, uvs, vcount, corners, weights, influenceCounts, influences;
    int weightCount = 0;
    for (int ring = 0; ring < kBodyRings; ++ring) {
        const double height = 0.05 + 1.9 * ring / (kBodyRings - 1);
        for (int segment = 0; segment < kBodySegments; ++segment) {
            const double angle = 2.0 * M_PI * segment / kBodySegments;
            const double radius = 0.17 + 0.021 * std::sin(3.0 * angle + 0.41 * ring);
            for (double value : {radius * std::cos(angle), radius * std::sin(angle), height})
                AppendSampled(positions, value);
            for (double value : {std::cos(angle), std::sin(angle), 0.0})
                AppendSampled(normals, value);
            const bool leg = ring < kLegRings;
            const bool left = segment < kBodySegments / 2;
            const int chainStart = leg ? (left ? 19 : 25) : 0;
            const int chainLength = leg ? 6 : 7;
            const double along = leg ? double(kLegRings - 1 - ring) / (kLegRings - 1) * (chainLength - 1)
                                     : double(ring - kLegRings) / (kBodyRings - 1 - kLegRings) * (chainLength - 1);
            const int joint = chainStart + int(along);
            const int next = std::min(joint + 1, chainStart + chainLength - 1);
            const double share = along - std::floor(along);
            const bool arm = !leg && ring % 3 == 0 && ring > kBodyRings / 2;
            const double scale = arm ? 0.6 : 1.0;
            const double shares[3] = {scale * (1.0 - share), scale * share, 0.4};
            const int joints[3] = {joint, next, (left ? 7 : 13) + ring % 6};
            const int count = arm ? 3 : 2;
            influenceCounts += std::to_string(count) + ' ';
            for (int i = 0; i < count; ++i) {
                AppendSampled(weights, shares[i]);
                influences += std::to_string(joints[i]) + ' ' + std::to_string(weightCount++) + ' ';
            }
        }
    }
    int triangles = 0;
    int corner = 0;
    for (int ring = 0; ring + 1 < kBodyRings; ++ring)
        for (int segment = 0; segment < kBodySegments; ++segment) {
            const int p = ring * kBodySegments + segment;
            const int q = ring * kBodySegments + (segment + 1) % kBodySegments;
            const int pair[2][3] = {{p, q, q + kBodySegments}, {p, q + kBodySegments, p + kBodySegments}};
            for (const auto& triangle : pair) {
                vcount += "3 ";
                for (int point : triangle) {
                    const int segmentOf = point % kBodySegments;
                    AppendSampled(uvs, double(segmentOf) / kBodySegments);
                    AppendSampled(uvs, double(point / kBodySegments) / (kBodyRings - 1));
                    corners += std::to_string(point) + ' ' + std::to_string(point) + ' ' + std::to_string(corner++) + ' ';
                }
                ++triangles;
            }
        }

    // The joints' names, bind matrices and animations; their nodes, each
    // below its parent.
    std::vector<RowMatrix> globals(kSkeletonJoints);
    std::string names, bindPoses, animations, times;
    for (int k = 0; k < kMatrixSamples; ++k)
        AppendSampled(times, (k + 1) / 24.0);
    std::vector<std::string> jointNodes(kSkeletonJoints);
    for (int j = 0; j < kSkeletonJoints; ++j) {
        const std::string name = "Bone" + std::to_string(j);
        names += name + ' ';
        const int parent = ParentJoint(j);
        globals[size_t(j)] = parent < 0 ? RestOf(j) : Multiply(globals[size_t(parent)], RestOf(j));
        AppendMatrix(bindPoses, RigidInverse(globals[size_t(j)]));
        std::string samples, interpolations;
        for (int k = 0; k < kMatrixSamples; ++k) {
            AppendMatrix(samples, SampleOf(j, k));
            interpolations += "LINEAR ";
        }
        const std::string id = "Rig_" + name + "_pose_matrix";
        animations += "    <animation id=\"" + id + "\">\n";
        AddParamSource(animations, id + "-input", "float_array", times, kMatrixSamples, 1, {{"TIME", "float"}});
        AddParamSource(animations, id + "-output", "float_array", samples, kMatrixSamples, 16,
                       {{"TRANSFORM", "float4x4"}});
        AddParamSource(animations, id + "-interpolation", "Name_array", interpolations, kMatrixSamples, 1,
                       {{"INTERPOLATION", "name"}});
        animations += "      <sampler id=\"" + id + "-sampler\">\n"
                      "        <input semantic=\"INPUT\" source=\"#" + id + "-input\"/>\n"
                      "        <input semantic=\"OUTPUT\" source=\"#" + id + "-output\"/>\n"
                      "        <input semantic=\"INTERPOLATION\" source=\"#" + id + "-interpolation\"/>\n"
                      "      </sampler>\n      <channel source=\"#" + id + "-sampler\" target=\"Rig_" + name +
                      "/transform\"/>\n    </animation>\n";
        std::string rest;
        AppendMatrix(rest, RestOf(j));
        jointNodes[size_t(j)] = "<node id=\"Rig_" + name + "\" name=\"" + name + "\" sid=\"" + name +
                                "\" type=\"JOINT\">\n<matrix sid=\"transform\">" + rest + "</matrix>\n";
    }
    // Each joint's node closes after its children, which follow it.
    std::string skeleton;
    std::vector<int> open;
    for (int j = 0; j < kSkeletonJoints; ++j) {
        while (!open.empty() && open.back() != ParentJoint(j)) {
            skeleton += "</node>\n";
            open.pop_back();
        }
        skeleton += jointNodes[size_t(j)];
        open.push_back(j);
    }
    for (size_t close = 0; close < open.size(); ++close)
        skeleton += "</node>\n";

    std::string text =
        std::string(kExportedHead) +
        "  <library_effects>\n    <effect id=\"Skin-effect\">\n      <profile_COMMON>\n        <technique sid=\"common\">"
        "\n          <phong>\n            <diffuse>\n              <color sid=\"diffuse\">0.8 0.5 0.4 1</color>\n"
        "            </diffuse>\n          </phong>\n        </technique>\n      </profile_COMMON>\n    </effect>\n"
        "  </library_effects>\n  <library_materials>\n    <material id=\"Skin-material\" name=\"Skin\">\n"
        "      <instance_effect url=\"#Skin-effect\"/>\n    </material>\n  </library_materials>\n"
        "  <library_geometries>\n    <geometry id=\"Body-mesh\" name=\"Body\">\n      <mesh>\n";
    AddParamSource(text, "Body-mesh-positions", "float_array", positions, points, 3,
                   {{"X", "float"}, {"Y", "float"}, {"Z", "float"}});
    AddParamSource(text, "Body-mesh-normals", "float_array", normals, points, 3,
                   {{"X", "float"}, {"Y", "float"}, {"Z", "float"}});
    AddParamSource(text, "Body-mesh-map-0", "float_array", uvs, corner, 2, {{"S", "float"}, {"T", "float"}});
    text += "        <vertices id=\"Body-mesh-vertices\">\n          <input semantic=\"POSITION\" "
            "source=\"#Body-mesh-positions\"/>\n        </vertices>\n"
            "        <polylist material=\"Skin-material\" count=\"" + std::to_string(triangles) + "\">\n"
            "          <input semantic=\"VERTEX\" source=\"#Body-mesh-vertices\" offset=\"0\"/>\n"
            "          <input semantic=\"NORMAL\" source=\"#Body-mesh-normals\" offset=\"1\"/>\n"
            "          <input semantic=\"TEXCOORD\" source=\"#Body-mesh-map-0\" offset=\"2\" set=\"0\"/>\n"
            "          <vcount>" + vcount + "</vcount>\n          <p>" + corners +
            "</p>\n        </polylist>\n      </mesh>\n    </geometry>\n  </library_geometries>\n"
            "  <library_controllers>\n    <controller id=\"Rig_Body-skin\" name=\"Rig\">\n"
            "      <skin source=\"#Body-mesh\">\n"
            "        <bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>\n";
    AddParamSource(text, "Rig_Body-skin-joints", "Name_array", names, kSkeletonJoints, 1, {{"JOINT", "name"}});
    AddParamSource(text, "Rig_Body-skin-bind_poses", "float_array", bindPoses, kSkeletonJoints, 16,
                   {{"TRANSFORM", "float4x4"}});
    AddParamSource(text, "Rig_Body-skin-weights", "float_array", weights, weightCount, 1,
                   {{"WEIGHT", "float"}});
    text += "        <joints>\n          <input semantic=\"JOINT\" source=\"#Rig_Body-skin-joints\"/>\n"
            "          <input semantic=\"INV_BIND_MATRIX\" source=\"#Rig_Body-skin-bind_poses\"/>\n"
            "        </joints>\n        <vertex_weights count=\"" + std::to_string(points) + "\">\n"
            "          <input semantic=\"JOINT\" source=\"#Rig_Body-skin-joints\" offset=\"0\"/>\n"
            "          <input semantic=\"WEIGHT\" source=\"#Rig_Body-skin-weights\" offset=\"1\"/>\n"
            "          <vcount>" + influenceCounts + "</vcount>\n          <v>" + influences +
            "</v>\n        </vertex_weights>\n      </skin>\n    </controller>\n  </library_controllers>\n"
            "  <library_animations>\n" + animations + "  </library_animations>\n"
            "  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n"
            "      <node id=\"Rig\" name=\"Rig\" type=\"NODE\">\n"
            "        <matrix sid=\"transform\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>\n" + skeleton +
            "      </node>\n      <node id=\"Body\" name=\"Body\" type=\"NODE\">\n"
            "        <matrix sid=\"transform\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>\n"
            "        <instance_controller url=\"#Rig_Body-skin\">\n"
            "          <skeleton>#Rig_Bone0</skeleton>\n          <bind_material>\n"
            "            <technique_common>\n              <instance_material symbol=\"Skin-material\" "
            "target=\"#Skin-material\">\n                <bind_vertex_input semantic=\"uv\" "
            "input_semantic=\"TEXCOORD\" input_set=\"0\"/>\n              </instance_material>\n"
            "            </technique_common>\n          </bind_material>\n        </instance_controller>\n"
            "      </node>\n    </visual_scene>\n  </library_visual_scenes>\n"
            "  <scene>\n    <instance_visual_scene url=\"#Scene\"/>\n  </scene>\n</COLLADA>\n";
    return WriteText(path, text);
}

// Whether the exported character was read whole: every joint's cluster and
// a key a sample on each of its nine transform curves.
bool CheckExportedCharacter(KRudSdkManager* manager, const std::string& path)
{
    KRudScene* scene = Import(manager, path);
    KRudNode* body = scene->FindNodeByName("Body");
    KRudMesh* mesh = body ? body->GetMesh() : nullptr;
    auto* skin = mesh ? static_cast<KRudSkin*>(mesh->GetDeformerOfType(0, KRudDeformer::eSKIN)) : nullptr;
    int keys = 0;
    for (int j = 0; j < kSkeletonJoints; ++j) {
        KRudNode* joint = scene->FindNodeByName(("Rig_Bone" + std::to_string(j)).c_str());
        for (const char* name : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
            KFCurveNode* channels = joint ? joint->FindProperty(name).GetKFCurveNode(false) : nullptr;
            for (int axis = 0; channels && axis < 3; ++axis)
                keys += channels->Get(axis)->GetCurve()->KeyGetCount();
        }
    }
    const bool read = skin && skin->GetClusterCount() == kSkeletonJoints && mesh->GetControlPointsCount() ==
                      kBodyRings * kBodySegments && keys == kSkeletonJoints * 9 * kMatrixSamples;
    if (!read)
        std::fprintf(stderr, "the exported character was not read whole (%d keys)\n", keys);
    scene->Destroy();
    return read;
}

// The character: joints, skinned vertices and their influences, and the
// animation channels with their keys.
constexpr int kJoints = 100;
constexpr int kSkinnedVertices = 50000;
constexpr int kInfluences = 4;
constexpr int kChannels = 300;
constexpr int kKeys = 1000;

// The value of key k of channel c.
double KeyValue(int c, int k)
{
    return double((c * 7 + k * 3) % 101) / 10.0;
}

// Joints "Joint<n>" below the root, a mesh of kSkinnedVertices points in
// triangles skinned to them, and each joint's translate animated on X, Y
// and Z.
bool WriteColladaCharacterFile(const std::string& path)
{
    std::string text = kHead;
    std::string positions;
    for (int i = 0; i < kSkinnedVertices; ++i) {
        for (double value : {double(i % 250), double(i / 250), double(i % 7)})
            AppendNumber(positions, value);
    }
    std::string corners;
    for (int i = 0; i + 2 < kSkinnedVertices; i += 3)
        corners += std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + " ";
    text += "<library_geometries><geometry id=\"body\"><mesh>\n";
    AddSource(text, "body-positions", positions, kSkinnedVertices, 3);
    text += "<vertices id=\"body-vertices\"><input semantic=\"POSITION\" "
            "source=\"#body-positions\"/></vertices>\n<triangles count=\"" +
            std::to_string(kSkinnedVertices / 3) +
            "\"><input semantic=\"VERTEX\" source=\"#body-vertices\" offset=\"0\"/><p>" + corners +
            "</p></triangles></mesh></geometry></library_geometries>\n";

    std::string joints, matrices;
    for (int j = 0; j < kJoints; ++j) {
        joints += "Joint" + std::to_string(j) + " ";
        matrices += "1 0 0 0 0 1 0 0 0 0 1 " + std::to_string(-j) + " 0 0 0 1 ";
    }
    std::string counts, influences;
    for (int i = 0; i < kSkinnedVertices; ++i) {
        counts += "4 ";
        for (int k = 0; k < kInfluences; ++k)
            influences += std::to_string((i + k * 25) % kJoints) + " " + std::to_string(k) + " ";
    }
    text += "<library_controllers><controller id=\"skin\"><skin source=\"#body\">"
            "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>\n"
            "<source id=\"skin-joints\"><Name_array id=\"skin-joints-array\" count=\"" +
            std::to_string(kJoints) + "\">" + joints +
            "</Name_array><technique_common><accessor source=\"#skin-joints-array\" count=\"" +
            std::to_string(kJoints) + "\"><param type=\"name\"/></accessor></technique_common>"
            "</source>\n";
    AddSource(text, "skin-matrices", matrices, kJoints, 16);
    AddSource(text, "skin-weights", "0.4 0.3 0.2 0.1", 4, 1);
    text += "<joints><input semantic=\"JOINT\" source=\"#skin-joints\"/>"
            "<input semantic=\"INV_BIND_MATRIX\" source=\"#skin-matrices\"/></joints>\n"
            "<vertex_weights count=\"" +
            std::to_string(kSkinnedVertices) +
            "\"><input semantic=\"JOINT\" source=\"#skin-joints\" offset=\"0\"/>"
            "<input semantic=\"WEIGHT\" source=\"#skin-weights\" offset=\"1\"/>\n<vcount>" +
            counts + "</vcount>\n<v>" + influences +
            "</v></vertex_weights></skin></controller></library_controllers>\n";

    std::string times;
    for (int k = 0; k < kKeys; ++k)
        AppendNumber(times, k / 30.0);
    text += "<library_animations>\n";
    for (int c = 0; c < kChannels; ++c) {
        const std::string id = "a" + std::to_string(c);
        std::string values;
        for (int k = 0; k < kKeys; ++k)
            AppendNumber(values, KeyValue(c, k));
        text += "<animation id=\"" + id + "\">";
        AddSource(text, id + "-input", times, kKeys, 1);
        AddSource(text, id + "-output", values, kKeys, 1);
        text += "<sampler id=\"" + id + "-sampler\"><input semantic=\"INPUT\" source=\"#" + id +
                "-input\"/><input semantic=\"OUTPUT\" source=\"#" + id +
                "-output\"/></sampler><channel source=\"#" + id + "-sampler\" target=\"Joint" +
                std::to_string(c / 3) + "/translate." + "XYZ"[c % 3] + "\"/></animation>\n";
    }
    text += "</library_animations>\n<library_visual_scenes><visual_scene id=\"scene\">\n";
    for (int j = 0; j < kJoints; ++j)
        text += "<node id=\"Joint" + std::to_string(j) + "\" type=\"JOINT\"><translate sid=\"translate\">" +
                std::to_string(j) + " 0 0</translate></node>\n";
    text += "<node id=\"Body\"><instance_controller url=\"#skin\"/></node>\n";
    return WriteText(path, text + kTail);
}

// The floor's second half: the keys of the character in free curves.
double SetCharacterKeys()
{
    double sink = 0.0;
    for (int c = 0; c < kChannels; ++c) {
        KFCurve curve;
        curve.KeyModifyBegin();
        curve.ReserveKeys(kKeys);
        for (int k = 0; k < kKeys; ++k) {
            KTime time;
            time.SetSecondDouble(k / 30.0);
            curve.KeySet(k, time, float(KeyValue(c, k)), eKFCURVE_INTERPOLATION_LINEAR);
        }
        curve.KeyModifyEnd();
        sink += curve.KeyGetValue(kKeys - 1);
    }
    return sink;
}

// The skin's and the joints' curves, and their own bytes: a pair of index
// and weight an influence, a key record a key.
bool CheckCharacter(KRudScene& scene, size_t& ownBytes, size_t& meshBytes)
{
    KRudNode* body = scene.FindNodeByName("Body");
    KRudMesh* mesh = body ? body->GetMesh() : nullptr;
    auto* skin = mesh ? static_cast<KRudSkin*>(mesh->GetDeformerOfType(0, KRudDeformer::eSKIN)) : nullptr;
    if (!skin || skin->GetClusterCount() != kJoints) {
        std::fprintf(stderr, "the character's skin was not read\n");
        return false;
    }
    ownBytes = 0;
    int influences = 0;
    for (int c = 0; c < skin->GetClusterCount(); ++c)
        influences += skin->GetCluster(c)->GetControlPointIndicesCount();
    ownBytes += size_t(influences) * (sizeof(int) + sizeof(double));
    int keys = 0;
    for (int j = 0; j < kJoints; ++j) {
        KRudNode* joint = scene.FindNodeByName(("Joint" + std::to_string(j)).c_str());
        KFCurveNode* translation =
            joint ? joint->FindProperty("Lcl Translation").GetKFCurveNode(false) : nullptr;
        for (int axis = 0; translation && axis < 3; ++axis)
            keys += translation->Get(axis)->GetCurve()->KeyGetCount();
    }
    ownBytes += size_t(keys) * sizeof(KFCurveKey);
    meshBytes = GeometryBytes(*mesh);
    if (influences != kSkinnedVertices * kInfluences || keys != kChannels * kKeys) {
        std::fprintf(stderr, "character: %d influences, %d keys read\n", influences, keys);
        return false;
    }
    return true;
}

bool MeasureCharacterBytes(KRudSdkManager* manager, const std::string& path)
{
    KRudScene* scene = nullptr;
    const size_t peak = PeakHeldBytes([&] { scene = Import(manager, path); });
    size_t own = 0;
    size_t mesh = 0;
    const bool read = CheckCharacter(*scene, own, mesh);
    if (read)
        std::printf("character: peak %.1f MB held, clusters and curves %.1f MB, ratio %.2f; "
                    "the mesh %.1f MB more\n",
                    peak / 1e6, own / 1e6, double(peak) / double(own), mesh / 1e6);
    scene->Destroy();
    return read;
}

// The best time of an import of the file, in nanoseconds; the imported
// scene's teardown runs between the timed calls.
double BestImport(KRudSdkManager* manager, const std::string& path, int runs)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        KRudScene* imported = nullptr;
        auto import = [&] { imported = Import(manager, path); };
        best = std::min(best, bench::NsPerOp(1, import));
        imported->Destroy();
    }
    return best;
}

// The best import, floor and assimp read of a file, taken alternately.
struct Times {
    double mImport, mFloor, mAssimp;
};

Times BestTimes(KRudSdkManager* manager, const std::string& path, int runs)
{
    bench::Best import, floor, assimp;
    for (int run = 0; run < runs; ++run) {
        import.Take(BestImport(manager, path, 1));
        auto parse = [&] { bench::Escape(ParseFile(path)); };
        floor.Take(bench::NsPerOp(1, parse));
        assimp.Take(bench::AssimpReadNs(path));
    }
    return {import.mNs, floor.mNs, assimp.mNs};
}

// The middle of the values, sorted in place.
double Median(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A document read by the SDK and by assimp in turn, one read each a round,
// and with the floor the floor's parse too: the median of the rounds'
// ratios and their range.
void CompareWithAssimp(KRudSdkManager* manager, const char* name, const std::string& path, int rounds,
                       bool withFloor = false)
{
    std::vector<double> ratios, floorRatios;
    bench::Best import, assimp, floor;
    for (int round = 0; round < rounds; ++round) {
        // Each goes first in turn.
        const int reads = withFloor ? 3 : 2;
        double sdk = 0.0, peer = 0.0, parse = 0.0;
        auto parseFile = [&] { bench::Escape(ParseFile(path)); };
        for (int turn = 0; turn < reads; ++turn) {
            switch ((turn + round) % reads) {
            case 0: sdk = BestImport(manager, path, 1); break;
            case 1: peer = bench::AssimpReadNs(path); break;
            default: parse = bench::NsPerOp(1, parseFile); break;
            }
        }
        if (peer == 0.0)
            return;
        import.Take(sdk);
        assimp.Take(peer);
        ratios.push_back(sdk / peer);
        if (withFloor) {
            floor.Take(parse);
            floorRatios.push_back(sdk / parse);
        }
    }
    const double median = Median(ratios);
    std::printf("%-34s %9.3f ms   assimp %8.3f ms   / assimp: median %5.2f of %d rounds (%.2f to %.2f)\n",
                name, import.mNs / 1e6, assimp.mNs / 1e6, median, rounds, ratios.front(), ratios.back());
    if (withFloor) {
        const double floorMedian = Median(floorRatios);
        std::printf("%-34s %9.3f ms   floor  %8.3f ms   / floor:  median %5.2f of %d rounds (%.2f to %.2f)\n", "",
                    import.mNs / 1e6, floor.mNs / 1e6, floorMedian, rounds, floorRatios.front(), floorRatios.back());
    }
}

bool CheckNodes(KRudSdkManager* manager, const std::string& path)
{
    KRudScene* check = Import(manager, path);
    const int nodes = check->GetRootNode()->GetChildCount(true);
    check->Destroy();
    if (nodes != kNodes)
        std::fprintf(stderr, "%s: %d nodes read of %d\n", path.c_str(), nodes, kNodes);
    return nodes == kNodes;
}

// The bytes libxml2 holds, as KHeldBytes does for the SDK.
struct KXmlHeldBytes {
    static void* Malloc(size_t size) { return Note(malloc(size)); }
    static void* Realloc(void* block, size_t size)
    {
        const size_t before = block ? malloc_usable_size(block) : 0;
        void* moved = realloc(block, size);
        if (moved)
            sHeld -= before;
        return Note(moved);
    }
    static void Free(void* block)
    {
        if (block)
            sHeld -= malloc_usable_size(block);
        free(block);
    }
    static char* Strdup(const char* text) { return static_cast<char*>(Note(strdup(text))); }
    static void* Note(void* block)
    {
        if (block) {
            sHeld += malloc_usable_size(block);
            sPeak = sHeld > sPeak ? sHeld : sPeak;
        }
        return block;
    }
    static inline size_t sHeld = 0, sPeak = 0;
};

// Peak bytes of one import of the mesh file against the mesh's own.
bool MeasureMeshBytes(KRudSdkManager* manager, const std::string& path)
{
    xmlFreeFunc xmlFree = nullptr;
    xmlMallocFunc xmlMalloc = nullptr;
    xmlReallocFunc xmlRealloc = nullptr;
    xmlStrdupFunc xmlStrdup = nullptr;
    xmlMemGet(&xmlFree, &xmlMalloc, &xmlRealloc, &xmlStrdup);
    xmlMemSetup(&KXmlHeldBytes::Free, &KXmlHeldBytes::Malloc, &KXmlHeldBytes::Realloc,
                &KXmlHeldBytes::Strdup);
    KRudScene* scene = nullptr;
    const size_t peak = PeakHeldBytes([&] { scene = Import(manager, path); });
    xmlMemSetup(xmlFree, xmlMalloc, xmlRealloc, xmlStrdup);
    KRudNode* node = scene->FindNodeByName("Grid");
    KRudMesh* mesh = node ? node->GetMesh() : nullptr;
    if (!mesh) {
        std::fprintf(stderr, "the mesh was not read\n");
        return false;
    }
    const size_t geometry = GeometryBytes(*mesh);
    std::printf("mesh: %d polygons, %d normals, %d layers; peak %.1f MB held, geometry %.1f MB, "
                "ratio %.2f; the document tree %.1f MB more\n",
                mesh->GetPolygonCount(), mesh->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(),
                mesh->GetLayerCount(), peak / 1e6, geometry / 1e6, double(peak) / double(geometry),
                KXmlHeldBytes::sPeak / 1e6);
    scene->Destroy();
    return true;
}

// The child of a peak measure (bench/freshpeak.h): one import of path by
// the SDK ("sdk") or by assimp.
int MeasurePeak(const std::string& reader, const std::string& path)
{
    if (reader == "assimp") {
        Assimp::Importer importer;
        return bench::PrintPeakRise([&] { return importer.ReadFile(path, 0) != nullptr; });
    }
    KRudSdkManager* manager = KRudSdkManager::Create();
    return bench::PrintPeakRise([&] { return Import(manager, path) != nullptr; });
}

// The peak bytes a node of an import of path adds, by the SDK and by
// assimp, each in a fresh process.
void PrintPeakPerNode(const char* name, const std::string& path)
{
    const long long sdk = bench::PeakRiseInChild({"sdk", path});
    const long long assimp = bench::PeakRiseInChild({"assimp", path});
    if (sdk < 0 || assimp <= 0) {
        std::printf("%-34s peak not measured\n", name);
        return;
    }
    std::printf("%-34s peak %7.0f B a node   assimp %7.0f B   / assimp %5.2f\n", name, double(sdk) / kNodes,
                double(assimp) / kNodes, double(sdk) / double(assimp));
}

}  // namespace

RUD_BENCHMARK("colladaimport")
{
    if (argc == 4 && std::strcmp(argv[1], bench::kPeakChildFlag) == 0)
        return MeasurePeak(argv[2], argv[3]);
    const std::string folder = KPathGetTempDirectory().Buffer();
    const std::string stem = folder + "/colladaimport_" + std::to_string(getpid());
    KRudSdkManager* manager = KRudSdkManager::Create();
    const std::string exportedPath = stem + "_exported.dae";
    const std::string exportedCharacterPath = stem + "_exported_character.dae";
    const std::string exportedPartPath = stem + "_exported_part.dae";
    if (!WriteColladaExportedFile(exportedPath) || !WriteColladaExportedCharacterFile(exportedCharacterPath) ||
        !WriteColladaExportedPartFile(exportedPartPath, kPartSide)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    if (!CheckExportedCharacter(manager, exportedCharacterPath) || !CheckExportedPart(manager, exportedPartPath, kPartSide))
        return 1;
    CompareWithAssimp(manager, "import: exporter's layout, 8 meshes", exportedPath, 31);
    CompareWithAssimp(manager, "import: exported skinned character", exportedCharacterPath, 31);
    CompareWithAssimp(manager, "import: exported part, 40k polylist", exportedPartPath, 31, true);
    std::remove(exportedPath.c_str());
    std::remove(exportedCharacterPath.c_str());
    std::remove(exportedPartPath.c_str());
    const std::string nodesPath = stem + "_nodes.dae";
    const std::string nodesRudPath = stem + "_nodes.rud";
    const std::string trianglesPath = stem + "_triangles.dae";
    const std::string trianglesRudPath = stem + "_triangles.rud";
    const std::string shadedPath = stem + "_shaded.dae";
    const std::string characterPath = stem + "_character.dae";
    // Grids of 10,082, 100,352 and 999,698 triangles in either layout.
    const struct {
        const char* name;
        int side;
        Layout layout;
    } grids[] = {{"import: 10k triangles, writer's", 72, Layout::eWRITER},
                 {"import: 10k triangles, shared", 72, Layout::eSHARED},
                 {"import: 100k triangles, writer's", 225, Layout::eWRITER},
                 {"import: 100k triangles, shared", 225, Layout::eSHARED},
                 {"import: 1M triangles, writer's", 708, Layout::eWRITER},
                 {"import: 1M triangles, shared", 708, Layout::eSHARED}};
    std::vector<std::string> gridPaths;
    bool written = true;
    for (const auto& grid : grids) {
        gridPaths.push_back(stem + "_grid" + std::to_string(gridPaths.size()) + ".dae");
        written = WriteColladaGridFile(gridPaths.back(), grid.side, grid.layout) && written;
    }
    const std::string& largestWriterGrid = gridPaths[4];
    if (!written || !WriteColladaNodesFile(nodesPath, Instances::eNONE) ||
        !WriteNodesFile(nodesRudPath, kDepth, true) ||
        !WriteColladaNodesFile(trianglesPath, Instances::eTRIANGLES) ||
        !WriteColladaNodesFile(shadedPath, Instances::eSHADED_TRIANGLES) ||
        !WriteNodesFile(trianglesRudPath, kDepth, true, true) || !WriteColladaCharacterFile(characterPath)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    if (!CheckNodes(manager, nodesPath) || !CheckNodes(manager, trianglesPath) ||
        !CheckNodes(manager, shadedPath) || !MeasureMeshBytes(manager, largestWriterGrid) ||
        !MeasureCharacterBytes(manager, characterPath))
        return 1;

    const struct {
        const char* name;
        const std::string& collada;
        const std::string& rud;
    } trees[] = {{"import: 10,000 nodes 5 deep", nodesPath, nodesRudPath},
                 {"import: 10,000 triangle meshes", trianglesPath, trianglesRudPath}};
    for (const auto& tree : trees) {
        const Times times = BestTimes(manager, tree.collada, 5);
        const double rud = BestImport(manager, tree.rud, 5);
        bench::PrintMs(tree.name, times.mImport, times.mFloor, {{"assimp", times.mAssimp}});
        std::printf("%-34s %9.3f ms   Collada / RUD 6 %6.2f\n", "  RUD 6 import of the same tree", rud / 1e6,
                    times.mImport / rud);
        PrintPeakPerNode("  memory", tree.collada);
    }
    const Times shaded = BestTimes(manager, shadedPath, 5);
    bench::PrintMs("import: 10,000 shaded triangles", shaded.mImport, shaded.mFloor, {{"assimp", shaded.mAssimp}});
    for (size_t g = 0; g < gridPaths.size(); ++g) {
        const Times times = BestTimes(manager, gridPaths[g], grids[g].side < 700 ? 5 : 3);
        bench::PrintMs(grids[g].name, times.mImport, times.mFloor, {{"assimp", times.mAssimp}});
    }

    bench::Best best, bestFloor;
    for (int run = 0; run < 5; ++run) {
        best.Take(BestImport(manager, characterPath, 1));
        auto floor = [&] { bench::Escape(ParseFile(characterPath) + SetCharacterKeys()); };
        bestFloor.Take(bench::NsPerOp(1, floor));
    }
    bench::PrintMs("import: skinned, animated character", best.mNs, bestFloor.mNs);

    manager->Destroy();
    for (const std::string* path :
         {&nodesPath, &nodesRudPath, &trianglesPath, &trianglesRudPath, &shadedPath, &characterPath})
        std::remove(path->c_str());
    for (const std::string& path : gridPaths)
        std::remove(path.c_str());
    return 0;
}
