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
// keyed anew from its world place at each frame; the floor is the same
// chain without pre-rotations keyed on all nine transform channels at
// every frame, the most keys the chain keyed anew can hold, written as
// they are. Goals: the pre-rotated chain of 60 joints within 3 x its
// floor, and 120 joints within 2.5 x the time of 60, the work growing
// with joints times frames. "rudbench rud5export chain" times these rows
// alone. Measured: ratios 2.0 and 1.9 (NOTES.md has the figures).

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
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

// A chain of joints keyed at every frame of the take "Walk", each one unit
// above the one before: pre-rotated and turned on three axes, or plain
// and keyed on all nine transform channels.
KRudScene* MakeJointChain(KRudSdkManager& manager, int joints, bool preRotated)
{
    KRudScene* scene = KRudScene::Create(&manager, "");
    KRudTakeInfo walk;
    walk.mName = "Walk";
    walk.mLocalTimeSpan = {KTime(0), KTime(KTime::kTicksPerSecond / 30 * (kChainFrames - 1))};
    walk.mReferenceTimeSpan = walk.mLocalTimeSpan;
    scene->SetTakeInfo(walk);
    KRudNode* parent = scene->GetRootNode();
    for (int j = 0; j < joints; ++j) {
        KRudNode* joint = KRudNode::Create(&manager, ("Joint" + std::to_string(j)).c_str());
        parent->AddChild(joint);
        joint->CreateTakeNode("Walk");
        joint->SetDefaultTranslation(KRudVector4(0.0, 1.0, 0.0));
        if (preRotated) {
            joint->SetRotationActive(true);
            joint->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(10.0, 20.0 + j % 7, 30.0));
        }
        const char* properties[] = {"Lcl Rotation", "Lcl Translation", "Lcl Scaling"};
        for (int p = 0; p < (preRotated ? 1 : 3); ++p) {
            KRudProperty property = joint->FindProperty(properties[p]);
            property.GetKFCurveNode(true, "Walk")->CreateMissingCurves();
            for (int axis = 0; axis < 3; ++axis) {
                KFCurve* curve = property.GetKFCurve(axis == 0 ? "X" : axis == 1 ? "Y" : "Z", "Walk");
                for (int frame = 0; frame < kChainFrames; ++frame) {
                    const double wave = std::sin(0.01 * frame + axis + j);
                    const float value = p == 0 ? float(20.0 * wave) : p == 1 ? float(axis == 1) + 0.1f * float(wave)
                                                                             : 1.0f + 0.1f * float(wave);
                    curve->KeyAppendFast(KTime(KTime::kTicksPerSecond / 30 * frame), value);
                }
            }
        }
        parent = joint;
    }
    return scene;
}

// The time of the best of three writes of each, printed with their ratio.
bool CompareWrites(KRudSdkManager& manager, const char* name, KRudScene& measured, KRudScene& floor,
                   const std::string& path)
{
    bench::Best best;
    bench::Best bestFloor;
    bool written = true;
    auto write = [&] { written = ExportRud5(manager, measured, path, 1) && written; };
    auto writeFloor = [&] { written = ExportRud5(manager, floor, path, 1) && written; };
    for (int run = 0; run < 3; ++run) {
        best.Take(bench::NsPerOp(1, write));
        bestFloor.Take(bench::NsPerOp(1, writeFloor));
    }
    bench::PrintMs(name, best.mNs, bestFloor.mNs);
    std::remove(path.c_str());
    return written;
}

int RunChainBenchmark()
{
    const std::string path = std::string(KPathGetTempDirectory().Buffer()) + "/rud5export_chain_" +
                             std::to_string(getpid()) + ".rud";
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudScene* plain = MakeJointChain(*manager, 60, false);
    KRudScene* rotated = MakeJointChain(*manager, 60, true);
    KRudScene* longer = MakeJointChain(*manager, 120, true);
    const bool written =
        CompareWrites(*manager, "60 pre-rotated joints / plain", *rotated, *plain, path) &&
        CompareWrites(*manager, "120 pre-rotated joints / 60", *longer, *rotated, path);
    if (!written)
        std::fprintf(stderr, "a write of the chains failed\n");
    manager->Destroy();
    return written ? 0 : 1;
}

}  // namespace

RUD_BENCHMARK("rud5export")
{
    if (argc > 1 && std::strcmp(argv[1], "chain") == 0)
        return RunChainBenchmark();
    const int exported = RunExportBenchmark("rud5export", 5800, ExportRud5, ParentToRoot);
    return RunChainBenchmark() || exported;
}
