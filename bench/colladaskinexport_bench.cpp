// Collada export of a skinned mesh through KRudWriterCollada against a
// floor measured in the same run: the same document text built with
// std::to_chars into one buffer and written with one fwrite.
//
// The scene: a grid mesh of 500,000 control points and 998,002 triangles
// (positions only, no layers) bound by one skin of 64 clusters, each point
// influenced by four of them, linked to 64 joints. Two figures:
// - the whole export against the whole text (positions, one <p> a
//   triangle, and the skin's <vcount>, <v> and weights);
// - the skin's share: the export of the skinned scene less that of the same
//   mesh unskinned, against the skin's text alone (medians of runs made
//   back to back). The goal is within 2 x: the influences are gathered in
//   one pass over the clusters into lists per point, whose size (printed)
//   is at most twice the clusters' arrays.
//
// Measured (Release, 8-core machine at a load of about 16, two runs): the
// whole export 2.9-4.1 us per triangle, floor 0.9-1.1 us, ratio 3.2-3.6
// (the geometry's share, as in colladaexport_bench.cpp); the skin's share
// 0.70-0.72 us per triangle, floor 0.44-0.48 us, ratio 1.45-1.64: the goal
// is met. The lists per point take 28 MB against the clusters' 24 MB (ratio
// 1.17).

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

namespace {

constexpr int kColumns = 1000;
constexpr int kRows = 500;
constexpr int kJoints = 64;
constexpr int kInfluences = 4;
const double kWeights[kInfluences] = {0.4, 0.3, 0.2, 0.1};

// The k-th joint of point p.
int JointOf(int p, int k) { return (p + k * (kJoints / kInfluences)) % kJoints; }

// A grid mesh under the scene's root, skinned when asked.
KRudMesh* BuildMesh(KRudSdkManager* manager, KRudScene* scene, bool skinned)
{
    KRudNode* node = KRudNode::Create(manager, skinned ? "Skinned" : "Plain");
    scene->GetRootNode()->AddChild(node);
    KRudMesh* mesh = KRudMesh::Create(manager, "");
    mesh->InitControlPoints(kColumns * kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            mesh->GetControlPoints()[r * kColumns + c] = KRudVector4(c * 0.01, r * 0.01, 0.0, 1.0);
    for (int r = 0; r + 1 < kRows; ++r) {
        for (int c = 0; c + 1 < kColumns; ++c) {
            const int p = r * kColumns + c;
            const int triangles[2][3] = {{p, p + 1, p + kColumns + 1}, {p, p + kColumns + 1, p + kColumns}};
            for (const auto& triangle : triangles) {
                mesh->BeginPolygon();
                for (int corner : triangle)
                    mesh->AddPolygon(corner);
            }
        }
    }
    node->SetNodeAttribute(mesh);
    if (!skinned)
        return mesh;
    KRudSkin* skin = KRudSkin::Create(manager, "");
    mesh->AddDeformer(skin);
    for (int j = 0; j < kJoints; ++j) {
        KRudNode* joint = KRudNode::Create(manager, ("Joint" + std::to_string(j)).c_str());
        joint->SetNodeAttribute(KRudSkeleton::Create(manager, ""));
        joint->SetDefaultTranslation(KRudVector4(j * 0.1, 0.0, 0.0, 0.0));
        scene->GetRootNode()->AddChild(joint);
        KRudCluster* cluster = KRudCluster::Create(manager, "");
        cluster->SetLink(joint);
        cluster->SetLinkMode(KRudCluster::eNORMALIZE);
        cluster->SetTransformLinkMatrix(joint->EvaluateGlobalTransform(KTime(0)));
        KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster);
    }
    for (int p = 0; p < kColumns * kRows; ++p)
        for (int k = 0; k < kInfluences; ++k)
            skin->GetCluster(JointOf(p, k))->AddControlPointIndex(p, kWeights[k]);
    return mesh;
}

class KFloorText {
public:
    void Put(const char* text) { mText.append(text); }
    template <typename T>
    void Put(T value)
    {
        char text[64];
        mText.append(text, std::to_chars(text, text + sizeof(text), value).ptr);
    }
    std::string& Text() { return mText; }

private:
    std::string mText;
};

// The skin's text: joints, inverse binds, weights, <vcount> and <v>.
void PutSkin(KFloorText& text)
{
    const int points = kColumns * kRows;
    text.Put("<controller><skin><source><Name_array>");
    for (int j = 0; j < kJoints; ++j) {
        text.Put(" Joint");
        text.Put(j);
    }
    text.Put("</Name_array></source>\n<source><float_array>");
    for (int j = 0; j < kJoints; ++j) {
        for (int k = 0; k < 16; ++k) {
            text.Put(k % 5 == 0 ? 1.0 : k == 3 ? -0.1 * j : 0.0);
            text.Put(" ");
        }
    }
    text.Put("</float_array></source>\n<source><float_array>\n1");
    for (int p = 0; p < points; ++p) {
        for (int k = 0; k < kInfluences; ++k) {
            text.Put(" ");
            text.Put(kWeights[k]);
        }
    }
    text.Put("</float_array></source>\n<vertex_weights><vcount>");
    for (int p = 0; p < points; ++p)
        text.Put(p ? " 4" : "4");
    text.Put("</vcount><v>");
    for (int p = 0, weight = 1; p < points; ++p) {
        for (int k = 0; k < kInfluences; ++k, ++weight) {
            if (weight > 1)
                text.Put(" ");
            text.Put(JointOf(p, k));
            text.Put(" ");
            text.Put(weight);
        }
    }
    text.Put("</v></vertex_weights></skin></controller>\n");
}

bool WriteText(KFloorText& text, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.Text().data(), 1, text.Text().size(), file) == text.Text().size();
    return std::fclose(file) == 0 && written;
}

// The whole document's text: positions, triangles and skin.
bool WriteFloor(KRudMesh& mesh, const std::string& path, bool withMesh)
{
    KFloorText text;
    text.Text().reserve(size_t(160) << 20);
    text.Put("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA>");
    if (withMesh) {
        text.Put("<geometry><mesh><float_array>\n");
        for (int i = 0; i < mesh.GetControlPointsCount(); ++i) {
            for (int c = 0; c < 3; ++c) {
                text.Put(mesh.GetControlPoints()[i][c]);
                text.Put(c < 2 ? " " : "\n");
            }
        }
        text.Put("</float_array><polygons>\n");
        for (int polygon = 0; polygon < mesh.GetPolygonCount(); ++polygon) {
            text.Put("<p>");
            for (int corner = 0; corner < mesh.GetPolygonSize(polygon); ++corner) {
                if (corner > 0)
                    text.Put(" ");
                text.Put(mesh.GetPolygonVertex(polygon, corner));
            }
            text.Put("</p>\n");
        }
        text.Put("</polygons></mesh></geometry>\n");
    }
    PutSkin(text);
    text.Put("</COLLADA>\n");
    return WriteText(text, path);
}

}  // namespace

RUD_BENCHMARK("colladaskinexport")
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudScene* skinnedScene = KRudScene::Create(manager, "");
    KRudScene* plainScene = KRudScene::Create(manager, "");
    KRudMesh* mesh = BuildMesh(manager, skinnedScene, true);
    BuildMesh(manager, plainScene, false);
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Collada|Triangulate", false);
    const std::string folder = KPathGetTempDirectory().Buffer();
    const std::string target = folder + "/colladaskinexport_bench_" + std::to_string(getpid()) + ".dae";
    const std::string floorPath = target + ".floor";

    bool ok = true;
    const auto write = [&](KRudScene* scene) {
        KRudWriterCollada writer(*manager, 0);
        KRudStreamOptions* options = writer.GetWriteOptions();
        ok = writer.FileCreate(target.c_str()) && writer.Write(scene, options) && writer.FileClose() && ok;
        options->Destroy();
    };
    const long triangles = mesh->GetPolygonCount();
    bench::Compare(
        "collada export skinned 1M triangles", triangles, [&] { write(skinnedScene); },
        [&] { ok = WriteFloor(*mesh, floorPath, true) && ok; }, 3);

    // The skin's share: skinned less plain, against the skin's text; the
    // median of runs made back to back, as a difference of two times is
    // noisy under load.
    std::vector<double> shares;
    std::vector<double> floors;
    auto writeSkinned = [&] { write(skinnedScene); };
    auto writePlain = [&] { write(plainScene); };
    auto writeFloor = [&] { ok = WriteFloor(*mesh, floorPath, false) && ok; };
    for (int run = 0; run < 7; ++run) {
        const double skinned = bench::NsPerOp(triangles, writeSkinned);
        shares.push_back(skinned - bench::NsPerOp(triangles, writePlain));
        floors.push_back(bench::NsPerOp(triangles, writeFloor));
    }
    std::sort(shares.begin(), shares.end());
    std::sort(floors.begin(), floors.end());
    const double share = shares[shares.size() / 2];
    const double floor = floors[floors.size() / 2];
    std::printf("%-34s %9.3f ns   floor %8.3f ns   ratio %6.2f\n", "collada skin share (median)", share, floor,
                share / floor);

    // The lists per point against the clusters' arrays they are made from.
    const double influences = double(kColumns) * kRows * kInfluences;
    const double clusterBytes = influences * (sizeof(int) + sizeof(double));
    const double listBytes = influences * (sizeof(int) + sizeof(double)) + 2.0 * kColumns * kRows * sizeof(int);
    std::printf("per-point influence lists: %.1f MB, clusters' arrays %.1f MB, ratio %.2f\n", listBytes / 1e6,
                clusterBytes / 1e6, listBytes / clusterBytes);

    std::remove(target.c_str());
    std::remove(floorPath.c_str());
    manager->Destroy();
    if (!ok)
        std::fprintf(stderr, "a write failed\n");
    return ok ? 0 : 1;
}
