// The RUD export benchmarks: the scenes of the import benchmark exported in
// every form against a floor measured in the same run, a written file's
// fields held in memory and written again with the field file alone; the
// bytes the mesh's binary export holds at its peak against the mesh's
// geometry; and the shading and take the node scene is given before it is
// exported.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kpath.h"

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudbench {

using namespace rudsdk_20102;

// One field instance of a file, its values by type and its block.
struct KField {
    std::string mName;
    std::vector<char> mTypes;
    std::vector<int64_t> mIntegers;
    std::vector<double> mNumbers;
    std::vector<std::string> mTexts;
    bool mHasBlock = false;
    std::vector<KField> mChildren;
};

// Every field instance of the current block, with its values and block.
inline std::vector<KField> ReadBlock(KRud& rud)
{
    std::vector<KField> fields;
    KRudFieldBlock* block = rud.GetImpl().mCurrentBlock;
    for (int f = 0; block && f < block->GetFieldCount(); ++f) {
        const KString name = block->GetField(f)->mName;
        for (int n = 0; rud.FieldReadBeginInstance(name.Buffer(), n); ++n) {
            KField field;
            field.mName = name.Buffer();
            while (rud.FieldReadGetRemain() > 0) {
                const char type = rud.FieldReadGetType();
                field.mTypes.push_back(type);
                switch (type) {
                case 'D': field.mNumbers.push_back(rud.FieldReadDouble()); break;
                case 'F': field.mNumbers.push_back(rud.FieldReadFloat()); break;
                case 'I': field.mIntegers.push_back(rud.FieldReadInt()); break;
                case 'L': field.mIntegers.push_back(rud.FieldReadLongLong()); break;
                case 'C': field.mIntegers.push_back(rud.FieldReadChar()); break;
                case 'Y': field.mIntegers.push_back(rud.FieldReadShort()); break;
                case 'R': {
                    int size = 0;
                    const void* data = rud.FieldReadRaw(size);
                    field.mTexts.emplace_back(static_cast<const char*>(data), size_t(size));
                    break;
                }
                default: field.mTexts.emplace_back(rud.FieldReadString()); break;
                }
            }
            if (rud.FieldReadBlockBegin()) {
                field.mHasBlock = true;
                field.mChildren = ReadBlock(rud);
                rud.FieldReadBlockEnd();
            }
            fields.push_back(std::move(field));
        }
    }
    return fields;
}

inline void WriteBlock(KRud& rud, const std::vector<KField>& fields)
{
    for (const KField& field : fields) {
        rud.FieldWriteBegin(field.mName.c_str());
        size_t integer = 0, number = 0, text = 0;
        for (const char type : field.mTypes) {
            switch (type) {
            case 'D': rud.FieldWriteDouble(field.mNumbers[number++]); break;
            case 'F': rud.FieldWriteFloat(float(field.mNumbers[number++])); break;
            case 'I': rud.FieldWriteInt(int(field.mIntegers[integer++])); break;
            case 'L': rud.FieldWriteLongLong(field.mIntegers[integer++]); break;
            case 'C': rud.FieldWriteChar(char(field.mIntegers[integer++])); break;
            case 'Y': rud.FieldWriteShort(int(field.mIntegers[integer++])); break;
            case 'R': {
                const std::string& bytes = field.mTexts[text++];
                rud.FieldWriteRaw(bytes.data(), int(bytes.size()));
                break;
            }
            default: rud.FieldWriteString(field.mTexts[text++].c_str()); break;
            }
        }
        if (field.mHasBlock) {
            rud.FieldWriteBlockBegin();
            WriteBlock(rud, field.mChildren);
            rud.FieldWriteBlockEnd();
        }
        rud.FieldWriteEnd();
    }
}

// The sections of a file: the main one, then the extension sections.
inline std::vector<std::vector<KField>> ReadSections(const std::string& path)
{
    std::vector<std::vector<KField>> sections;
    KRud rud;
    if (!rud.ProjectOpen(path.c_str(), false, true, nullptr, true))
        return sections;
    sections.push_back(ReadBlock(rud));
    for (int section = 0; section < rud.ProjectGetExtensionSectionCount(); ++section) {
        rud.ProjectCloseSection();
        if (rud.ProjectOpenExtensionSection(section))
            sections.push_back(ReadBlock(rud));
    }
    rud.ProjectClose();
    return sections;
}

// The floor: the sections written again with the field file alone as a
// file of that version, binary (extension sections only there) and
// encrypted as asked.
inline bool RewriteSections(const std::string& path, const std::vector<std::vector<KField>>& sections,
                            int version, bool binary, bool encrypted)
{
    KRud rud;
    if (!rud.ProjectCreateFile(path.c_str(), version, binary, encrypted) ||
        !rud.ProjectWriteHeader())
        return false;
    for (size_t s = 0; s < sections.size(); ++s) {
        if (s > 0 && !(binary && rud.ProjectCreateExtensionSection(false)))
            break;
        WriteBlock(rud, sections[s]);
        rud.ProjectCloseSection();
    }
    return rud.ProjectClose();
}

// Every node below the root gets a material, a texture on its diffuse
// colour and, in the take "Move", 100 keys on each of its translation,
// rotation and scaling curves.
inline void AddShadingAndTake(KRudSdkManager* manager, KRudScene& scene)
{
    const int count = KRudObject::GetSrcObjectCount<KRudNode>(&scene);
    for (int i = 0; i < count; ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&scene, i);
        if (node == scene.GetRootNode())
            continue;
        const std::string name = node->GetName();
        KRudSurfaceLambert* material = KRudSurfaceLambert::Create(manager, (name + "Mat").c_str());
        node->AddMaterial(material);
        KRudTexture* texture = KRudTexture::Create(manager, (name + "Tex").c_str());
        texture->SetFileName((name + ".png").c_str());
        scene.AddMember(texture);
        material->FindProperty("DiffuseColor").ConnectSrcObject(texture);
        node->CreateTakeNode("Move");
        for (const char* channel : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
            KRudProperty property = node->FindProperty(channel);
            KFCurveNode* curves = property.GetKFCurveNode(true, "Move");
            if (!curves)
                continue;
            curves->CreateMissingCurves();
            for (const char* axis : {"X", "Y", "Z"}) {
                KFCurve* curve = property.GetKFCurve(axis, "Move");
                for (int key = 0; curve && key < 100; ++key)
                    curve->KeyAppendFast(KTime(key * KTime::kTicksPerSecond / 30), float(key + i));
            }
        }
    }
}

// Exports both scenes in each form (1 binary, 0 ASCII, 2 encrypted) with
// exportFile and prints each export's best time against the floor's:
// the binary export's fields rewritten as a file of that version. prepare
// readies each imported scene. 0 when every write succeeded.
inline int RunExportBenchmark(const char* stemName, int version,
                              bool (*exportFile)(KRudSdkManager&, KRudScene&, const std::string&, int),
                              void (*prepare)(KRudScene&))
{
    const std::string folder = KPathGetTempDirectory().Buffer();
    const std::string stem = folder + std::string("/") + stemName + "_" + std::to_string(getpid());
    const std::string meshPath = stem + "_mesh.rud";
    const std::string nodesPath = stem + "_nodes.rud";
    const std::string exported = stem + "_exported.rud";
    const std::string rewritten = stem + "_rewritten.rud";
    if (!WriteMeshFile(meshPath) || !WriteNodesFile(nodesPath)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    KRudSdkManager* manager = KRudSdkManager::Create();
    const struct {
        const char* mName;
        const std::string& mPath;
        int mRuns;
        bool mShadingAndTake;
    } scenes[] = {{"1M-polygon mesh", meshPath, 3, false},
                  {"10,000 nodes, shading, take", nodesPath, 5, true}};
    const struct {
        const char* mName;
        int mMode;
    } forms[] = {{"binary", 1},
                 {"ASCII", 0},
                 {"encrypted", 2}};
    int failures = 0;
    for (const auto& source : scenes) {
        KRudScene* scene = Import(manager, source.mPath);
        prepare(*scene);
        if (source.mShadingAndTake)
            AddShadingAndTake(manager, *scene);
        // The floor's fields: those of the binary export.
        if (!exportFile(*manager, *scene, exported, 1)) {
            std::fprintf(stderr, "the export of the %s failed\n", source.mName);
            return 1;
        }
        const std::vector<std::vector<KField>> sections = ReadSections(exported);
        for (const auto& form : forms) {
            double best = 1e300;
            double bestFloor = 1e300;
            for (int run = 0; run < source.mRuns; ++run) {
                auto write = [&] { failures += !exportFile(*manager, *scene, exported, form.mMode); };
                auto floor = [&] {
                    failures += !RewriteSections(rewritten, sections, version, form.mMode != 0,
                                                 form.mMode == 2);
                };
                best = std::min(best, bench::NsPerOp(1, write));
                bestFloor = std::min(bestFloor, bench::NsPerOp(1, floor));
            }
            const std::string name = std::string("export: ") + source.mName + ", " + form.mName;
            std::printf("%-40s %9.3f ms   floor %8.3f ms   ratio %6.2f\n", name.c_str(), best / 1e6,
                        bestFloor / 1e6, best / bestFloor);
        }
        if (KRudMesh* mesh = source.mShadingAndTake ? nullptr : KRudObject::GetSrcObject<KRudMesh>(scene, 0)) {
            const size_t peak =
                PeakHeldBytes([&] { failures += !exportFile(*manager, *scene, exported, 1); });
            const size_t geometry = GeometryBytes(*mesh);
            std::printf("export: %s, binary: peak %.1f MB held above the scene, geometry %.1f MB, "
                        "ratio %.2f\n",
                        source.mName, peak / 1e6, geometry / 1e6, double(peak) / double(geometry));
        }
        scene->Destroy();
    }
    manager->Destroy();
    for (const std::string* path : {&meshPath, &nodesPath, &exported, &rewritten})
        std::remove(path->c_str());
    if (failures)
        std::fprintf(stderr, "%d writes failed\n", failures);
    return failures ? 1 : 0;
}

}  // namespace rudbench
