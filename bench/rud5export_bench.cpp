// RUD 5 scene export through KRudWriterRud against a floor measured in the
// same run: the same output rewritten through the field-file writer alone.
//
// The scenes are those of the import benchmark (bench/rudbenchscenes.h),
// read with KRudImporter: one mesh of about 1,000,000 triangles with
// per-corner normals and index-to-direct UVs, and 10,000 small nodes, each
// given a material and a texture, and a take that animates their
// translation, rotation and scaling (100 keys on every curve). Each
// is exported in binary, ASCII and encrypted form. The floor holds every
// field and value of the binary export in memory and writes them again,
// in the same form, with the field file alone: what remains of the export
// above it is the writer walking the scene. The goal is an export within
// 1.5 x the floor.
//
// Measured (Release, 8-core machine, load about 30): see the closing note
// of the change that added this file.
//
// Joints in a chain, each below the one before, turned on three axes at
// each of 3,000 frames: with pre-rotations (joints that carry an
// orientation, as rigs' do), which the file cannot hold, every joint is
// keyed anew from what its own values make of its place at each frame
// (each hangs from a parent placed as in the scene); the floor is the same
// chain without pre-rotations keyed on all nine transform channels at
// every frame, the most keys the chain keyed anew can hold, written as
// they are. Goals: the pre-rotated chain of 60 joints within 3 x its
// floor, and 120 joints within 2.5 x the time of 60, the work growing
// with joints times frames. "rudbench rud5export chain" times these rows
// alone. Measured: ratios 2.0 and 1.9 (NOTES.md has the figures). The
// joints' keys are cubic: the first row is the cubic 60-joint chain
// against the nine-channel one, goal within 3 x.
//
// Baked animation ("rudbench rud5export baked [far|depth|differing|third]"
// times these rows alone, or one of them),
// each beside its floor measured in the same run; the work is to grow with
// the nodes times their own sample times:
// - a node turning about a pivot under a parent moving far from the
//   origin, keyed at the ends of a take from -100,000 s to 100,000 s:
//   three turns against one, goals within 4 x the keys, a peak rise under
//   300 MB (in a process of its own) and under 20 s;
// - a chain of 4,000 plain nodes below a node turned about a pivot, keyed
//   twice in each of two takes, against 2,000 (goal 2.5 x) and against the
//   4,000 without the pivot (goal 10 x);
// - pre-rotated joints keyed every third frame over 600 frames, each
//   joint's keys a few ticks after the one above's: 120 joints against 60,
//   goal 2.5 x in time and in file size;
// - pre-rotated joints keyed every third frame over 3,000 frames, all at
//   the same times: 600 joints against 60, goal 12 x.
// Measured: 2.5 s, keys 2.29 x and a peak rise of 2.4 MB; 1.81 and 0.93;
// 1.77 in time, 2.00 in size; 7.1 (NOTES.md has the figures).

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/freshpeak.h"
#include "bench/rudbenchscenes.h"
#include "bench/rudexportfloor.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

// The scenes' files connect no node to the root; RUD 5 files hold the
// nodes below it, so every node without a parent is given the root.
void ParentToRoot(KRudScene& scene)
{
    KRudNode* root = scene.GetRootNode();
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(&scene); ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&scene, i);
        if (node != root && !node->GetParent())
            root->AddChild(node);
    }
}

bool ExportRud5(KRudSdkManager& manager, KRudScene& scene, const std::string& path, int mode)
{
    KRudExporter* exporter = KRudExporter::Create(&manager, "");
    bool result = false;
    {
        KRudWriterRud writer(manager, *exporter, 0);
        writer.SetFileMode(mode);
        KRudStreamOptions* options = writer.GetWriteOptions();
        const bool written = writer.FileCreate(path.c_str()) && writer.Write(&scene, options);
        result = writer.FileClose() && written;
        options->Destroy();
    }
    exporter->Destroy();
    return result;
}

constexpr int kChainFrames = 3000;

KTime Frame(int frame) { return KTime(KTime::kTicksPerSecond / 30 * frame); }

// The take of the span in the scene, once its nodes have it.
void AddTake(KRudScene& scene, const char* take, KTime start, KTime stop)
{
    KRudTakeInfo info;
    info.mName = take;
    info.mLocalTimeSpan = {start, stop};
    info.mReferenceTimeSpan = info.mLocalTimeSpan;
    scene.SetTakeInfo(info);
}

// The curve of a channel of the node's property in the take, made.
KFCurve* Channel(KRudNode& node, const char* property, const char* channel, const char* take)
{
    node.CreateTakeNode(take);
    KRudProperty found = node.FindProperty(property);
    found.GetKFCurveNode(true, take)->CreateMissingCurves();
    return found.GetKFCurve(channel, take);
}

// A line from one value to another between two times.
void Line(KFCurve& curve, KTime from, float fromValue, KTime to, float toValue)
{
    curve.ReserveKeys(2);
    curve.KeySet(0, from, fromValue, eKFCURVE_INTERPOLATION_LINEAR);
    curve.KeySet(1, to, toValue, eKFCURVE_INTERPOLATION_LINEAR);
}

// A chain of joints in the take "Walk", each one unit above the one
// before, keyed every few frames from frame 0 with cubic keys: pre-rotated
// and turned on three axes, or plain and keyed on all nine transform
// channels. Each joint's keys lie shift ticks after the one above's.
struct KChain {
    int mJoints;
    bool mPreRotated;
    int mFrames = kChainFrames;
    int mEvery = 1;
    int64_t mShift = 0;
};

KRudScene* MakeJointChain(KRudSdkManager& manager, const KChain& shape)
{
    KRudScene* scene = KRudScene::Create(&manager, "");
    KRudNode* parent = scene->GetRootNode();
    for (int j = 0; j < shape.mJoints; ++j) {
        KRudNode* joint = KRudNode::Create(&manager, ("Joint" + std::to_string(j)).c_str());
        parent->AddChild(joint);
        joint->SetDefaultTranslation(KRudVector4(0.0, 1.0, 0.0));
        if (shape.mPreRotated) {
            joint->SetRotationActive(true);
            joint->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(10.0, 20.0 + j % 7, 30.0));
        }
        const char* properties[] = {"Lcl Rotation", "Lcl Translation", "Lcl Scaling"};
        for (int p = 0; p < (shape.mPreRotated ? 1 : 3); ++p) {
            for (int axis = 0; axis < 3; ++axis) {
                KFCurve* curve = Channel(*joint, properties[p], axis == 0 ? "X" : axis == 1 ? "Y" : "Z", "Walk");
                for (int frame = 0; frame < shape.mFrames; frame += shape.mEvery) {
                    const double wave = std::sin(0.01 * frame + axis + j);
                    const float value = p == 0 ? float(20.0 * wave) : p == 1 ? float(axis == 1) + 0.1f * float(wave)
                                                                             : 1.0f + 0.1f * float(wave);
                    curve->KeyAppendFast(KTime(Frame(frame).Get() + j * shape.mShift), value);
                }
            }
        }
        parent = joint;
    }
    AddTake(*scene, "Walk", KTime(0), Frame(shape.mFrames - 1));
    return scene;
}

// The take "Far", from -100,000 s to 100,000 s: a cart moving 50 units
// along x 10,000 units from the origin, and on it a wheel turning turns
// times about a pivot, each keyed at the take's ends.
KRudScene* MakeFarTurningNode(KRudSdkManager& manager, int turns)
{
    const KTime start(-100000 * KTime::kTicksPerSecond);
    const KTime stop(100000 * KTime::kTicksPerSecond);
    KRudScene* scene = KRudScene::Create(&manager, "");
    KRudNode* cart = KRudNode::Create(&manager, "Cart");
    scene->GetRootNode()->AddChild(cart);
    Line(*Channel(*cart, "Lcl Translation", "X", "Far"), start, 10000.0f, stop, 10050.0f);
    KRudNode* wheel = KRudNode::Create(&manager, "Wheel");
    cart->AddChild(wheel);
    wheel->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.5, 0.0));
    Line(*Channel(*wheel, "Lcl Rotation", "Z", "Far"), start, 0.0f, stop, float(360 * turns));
    AddTake(*scene, "Far", start, stop);
    return scene;
}

// A node turned about a pivot, keyed twice in each of the takes "A" and
// "B", above a chain of depth plain nodes; without the pivot, the same.
KRudScene* MakeChainBelowAPivot(KRudSdkManager& manager, int depth, bool pivot)
{
    KRudScene* scene = KRudScene::Create(&manager, "");
    KRudNode* top = KRudNode::Create(&manager, "Top");
    scene->GetRootNode()->AddChild(top);
    if (pivot)
        top->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.5, 0.0));
    Line(*Channel(*top, "Lcl Rotation", "Z", "A"), KTime(0), 0.0f, Frame(30), 90.0f);
    Line(*Channel(*top, "Lcl Rotation", "Z", "B"), KTime(0), 0.0f, Frame(30), -45.0f);
    AddTake(*scene, "A", KTime(0), Frame(30));
    AddTake(*scene, "B", KTime(0), Frame(30));
    KRudNode* parent = top;
    for (int i = 0; i < depth; ++i) {
        KRudNode* node = KRudNode::Create(&manager, ("Link" + std::to_string(i)).c_str());
        node->SetDefaultTranslation(KRudVector4(0.0, 1.0, 0.0));
        parent->AddChild(node);
        parent = node;
    }
    return scene;
}

// The time of the best of runs writes of each, printed with their ratio.
bool CompareWrites(KRudSdkManager& manager, const char* name, KRudScene& measured, KRudScene& floor,
                   const std::string& path, int runs = 3)
{
    bench::Best best;
    bench::Best bestFloor;
    bool written = true;
    auto write = [&] { written = ExportRud5(manager, measured, path, 1) && written; };
    auto writeFloor = [&] { written = ExportRud5(manager, floor, path, 1) && written; };
    for (int run = 0; run < runs; ++run) {
        best.Take(bench::NsPerOp(1, write));
        bestFloor.Take(bench::NsPerOp(1, writeFloor));
    }
    bench::PrintMs(name, best.mNs, bestFloor.mNs);
    std::remove(path.c_str());
    return written;
}

std::string TemporaryPath(const char* what)
{
    return std::string(KPathGetTempDirectory().Buffer()) + "/rud5export_" + what + "_" + std::to_string(getpid()) +
           ".rud";
}

int RunChainBenchmark()
{
    const std::string path = TemporaryPath("chain");
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudScene* plain = MakeJointChain(*manager, KChain{60, false});
    KRudScene* rotated = MakeJointChain(*manager, KChain{60, true});
    KRudScene* longer = MakeJointChain(*manager, KChain{120, true});
    const bool written =
        CompareWrites(*manager, "60 pre-rotated joints / plain", *rotated, *plain, path) &&
        CompareWrites(*manager, "120 pre-rotated joints / 60", *longer, *rotated, path);
    if (!written)
        std::fprintf(stderr, "a write of the chains failed\n");
    manager->Destroy();
    return written ? 0 : 1;
}

// The keys of the node's rotation about z in the file's take; -1 for none.
int RotationKeysInFile(KRudSdkManager& manager, const std::string& path, const char* node, const char* take)
{
    KRudScene* read = Import(&manager, path);
    KRudNode* found = read->FindNodeByName(node);
    const KFCurve* curve = found ? found->FindProperty("Lcl Rotation").GetKFCurve("Z", take) : nullptr;
    const int keys = curve ? curve->KeyGetCount() : -1;
    read->Destroy();
    return keys;
}

// In a process of its own: the far turning node of turns written once,
// the rise of the peak printed.
int PrintFarTurnsPeak(int turns, const std::string& path)
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudScene* scene = MakeFarTurningNode(*manager, turns);
    const int failed = bench::PrintPeakRise([&] { return ExportRud5(*manager, *scene, path, 1); });
    manager->Destroy();
    return failed;
}

bool CompareFarTurns(KRudSdkManager& manager, const std::string& path)
{
    KRudScene* one = MakeFarTurningNode(manager, 1);
    KRudScene* three = MakeFarTurningNode(manager, 3);
    bool written = CompareWrites(manager, "far turns: 3 / 1", *three, *one, path, 1);
    written = ExportRud5(manager, *one, path, 1) && written;
    const int keysOne = RotationKeysInFile(manager, path, "Wheel", "Far");
    written = ExportRud5(manager, *three, path, 1) && written;
    const int keysThree = RotationKeysInFile(manager, path, "Wheel", "Far");
    std::printf("%-34s %9d keys floor %8d keys ratio %6.2f\n", "far turns keys: 3 / 1", keysThree, keysOne,
                double(keysThree) / double(keysOne));
    const long long peak = bench::PeakRiseInChild({"turns", "3", path});
    std::printf("%-34s %9.1f MB\n", "far turns: 3, peak rise", double(peak) / 1e6);
    one->Destroy();
    three->Destroy();
    return written && peak >= 0;
}

bool CompareDepths(KRudSdkManager& manager, const std::string& path)
{
    KRudScene* deep = MakeChainBelowAPivot(manager, 4000, true);
    KRudScene* half = MakeChainBelowAPivot(manager, 2000, true);
    KRudScene* unplaced = MakeChainBelowAPivot(manager, 4000, false);
    const bool written = CompareWrites(manager, "depth 4,000 / 2,000", *deep, *half, path) &&
                         CompareWrites(manager, "depth 4,000 / without the pivot", *deep, *unplaced, path);
    deep->Destroy();
    half->Destroy();
    unplaced->Destroy();
    return written;
}

bool CompareDifferingKeys(KRudSdkManager& manager, const std::string& path)
{
    KRudScene* longer = MakeJointChain(manager, KChain{120, true, 600, 3, 997});
    KRudScene* shorter = MakeJointChain(manager, KChain{60, true, 600, 3, 997});
    bool written = CompareWrites(manager, "differing keys: 120 / 60 joints", *longer, *shorter, path);
    written = ExportRud5(manager, *longer, path, 1) && written;
    const double bytesLonger = double(std::filesystem::file_size(path));
    written = ExportRud5(manager, *shorter, path, 1) && written;
    const double bytesShorter = double(std::filesystem::file_size(path));
    std::printf("%-34s %9.3f MB   floor %8.3f MB   ratio %6.2f\n", "differing keys: file size", bytesLonger / 1e6,
                bytesShorter / 1e6, bytesLonger / bytesShorter);
    longer->Destroy();
    shorter->Destroy();
    return written;
}

bool CompareEveryThirdFrame(KRudSdkManager& manager, const std::string& path)
{
    KRudScene* many = MakeJointChain(manager, KChain{600, true, kChainFrames, 3});
    KRudScene* few = MakeJointChain(manager, KChain{60, true, kChainFrames, 3});
    const bool written = CompareWrites(manager, "every third frame: 600 / 60", *many, *few, path);
    many->Destroy();
    few->Destroy();
    return written;
}

// The rows named (all without a name): "far", "depth", "differing",
// "third".
int RunBakedBenchmark(const char* only)
{
    const std::string path = TemporaryPath("baked");
    KRudSdkManager* manager = KRudSdkManager::Create();
    const auto runs = [only](const char* row) { return !only || std::strcmp(only, row) == 0; };
    bool written = true;
    if (runs("far"))
        written = CompareFarTurns(*manager, path) && written;
    if (runs("depth"))
        written = CompareDepths(*manager, path) && written;
    if (runs("differing"))
        written = CompareDifferingKeys(*manager, path) && written;
    if (runs("third"))
        written = CompareEveryThirdFrame(*manager, path) && written;
    std::remove(path.c_str());
    if (!written)
        std::fprintf(stderr, "a baked write failed\n");
    manager->Destroy();
    return written ? 0 : 1;
}

}  // namespace

RUD_BENCHMARK("rud5export")
{
    if (argc > 4 && std::strcmp(argv[1], bench::kPeakChildFlag) == 0 && std::strcmp(argv[2], "turns") == 0)
        return PrintFarTurnsPeak(std::atoi(argv[3]), argv[4]);
    if (argc > 1 && std::strcmp(argv[1], "chain") == 0)
        return RunChainBenchmark();
    if (argc > 1 && std::strcmp(argv[1], "baked") == 0)
        return RunBakedBenchmark(argc > 2 ? argv[2] : nullptr);
    const int exported = RunExportBenchmark("rud5export", 5800, ExportRud5, ParentToRoot);
    const int chain = RunChainBenchmark();
    return RunBakedBenchmark(nullptr) || chain || exported;
}
