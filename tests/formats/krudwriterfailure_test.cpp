// A write that cannot finish, for want of memory or of disk space, fails as
// any failed write does, with every writer: false, with an error that says
// why, the file at the target as it was with nothing new beside it, and the
// scene as the write found it; the next write succeeds. A writer that made
// no good write, driven in its header's order or deleted half way, leaves
// the target as it was too.
//
// Memory runs out through a KAllocationFailure, which makes one allocation
// throw std::bad_alloc; the disk fills up through a limit on the size of
// the process's files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/base/kfilesizelimit.h"
#include "tests/formats/support/kallocationfailure.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverykindscene.h"
#include "tests/formats/support/krudeverywriter.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;

class KWriterFailureTest : public KEveryWriterTest {
protected:
    // A write to path and its close, the failing-th allocation of them
    // failing (0: none) and no file growing past fileSizeLimit (0: no
    // limit); allocations counts those they made.
    KWriteOutcome WriteFailing(const std::string& path, long failing, rlim_t fileSizeLimit, long* allocations = nullptr)
    {
        return Write(path, [&](const auto& writeAndClose) {
            std::optional<KFileSizeLimit> fullDisk;
            if (fileSizeLimit > 0)
                fullDisk.emplace(fileSizeLimit);
            const KAllocationFailure failure(failing);
            writeAndClose();
            if (allocations)
                *allocations = failure.GetCount();
        });
    }

    // A preparation of the scene by a writer of the row (PreprocessScene),
    // the failing-th allocation of it failing (0: none); the allocations it
    // made. The writer is made on first use and prepares twice first: the
    // first preparations of a process make what later ones find made.
    long Prepare(long failing)
    {
        if (!mPreparer) {
            mExporter = KRudExporter::Create(mManager.get(), "");
            mPreparer = MakeWriter(GetParam(), *mManager, *mExporter);
            for (int i = 0; mPreparer && i < 2; ++i) {
                mPreparer->PreprocessScene(mScene);
                mPreparer->PostprocessScene(mScene);
            }
        }
        if (!mPreparer)
            return 0;
        const KAllocationFailure failure(failing);
        mPreparer->PreprocessScene(mScene);
        return failure.GetCount();
    }
    void TearDown() override
    {
        mPreparer.reset();
        if (mExporter)
            mExporter->Destroy();
    }

    // The content of every file of the folder, by name.
    static std::map<std::string, std::string> FolderContent(const std::string& folder)
    {
        std::map<std::string, std::string> content;
        for (const auto& entry : fs::directory_iterator(folder))
            content[entry.path().filename().string()] = KScratchFolder::Content(entry.path().string());
        return content;
    }

    // The files of a folder's content with their sizes, for a message.
    static std::string Listed(const std::map<std::string, std::string>& content)
    {
        std::string list;
        for (const auto& [name, bytes] : content)
            list += name + " (" + std::to_string(bytes.size()) + " bytes) ";
        return list;
    }

    // The name of the node that tells the file of scene name from
    // another's.
    static std::string MarkerName(char name) { return std::string("Only") + name; }

    // A scene named after name that every writer shapes for its file: two
    // nodes of one name, a node named MarkerName(name) turned about a pivot
    // whose material shows a texture through its diffuse channel, without
    // a material element, another node's material with one, and a camera.
    KRudScene* CreateShapedScene(char name)
    {
        KRudSdkManager* manager = mManager.get();
        KRudScene* scene = KRudScene::Create(manager, (std::string("Scene") + name).c_str());
        const auto add = [&](const std::string& nodeName, KRudNodeAttribute* attribute) {
            KRudNode* node = KRudNode::CreateInScene(scene, nodeName.c_str());
            scene->GetRootNode()->AddChild(node);
            node->SetNodeAttribute(attribute);
            return node;
        };
        const auto triangle = [&](const std::string& meshName) {
            KRudMesh* mesh = KRudMesh::Create(manager, meshName.c_str());
            mesh->InitControlPoints(3);
            mesh->GetControlPoints()[1] = KRudVector4(1, 0, 0);
            mesh->GetControlPoints()[2] = KRudVector4(0, 1, 0);
            mesh->BeginPolygon();
            for (int corner = 0; corner < 3; ++corner)
                mesh->AddPolygon(corner);
            return mesh;
        };
        const auto paint = [&](KRudNode& node, const char* materialName) {
            KRudSurfaceMaterial* material = KRudSurfacePhong::Create(manager, materialName);
            scene->AddMember(material);
            KRudProperty(node.GetRootProperty()).ConnectSrcObject(material);
            return material;
        };

        add("Twin", triangle("TwinMesh"));
        KRudMesh* twinMesh = triangle("TwinMesh");
        KRudNode* twin = add("Twin", twinMesh);
        paint(*twin, "Paint");
        twinMesh->CreateLayer();
        KRudLayerElementMaterial* element = KRudLayerElementMaterial::Create(twinMesh, "");
        element->SetMappingMode(KRudLayerElement::eALL_SAME);
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        element->GetIndexArray().Add(0);
        twinMesh->GetLayer(0)->SetMaterials(element);

        KRudNode* marker = add(MarkerName(name), triangle(MarkerName(name)));
        marker->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1, 2, 3));
        marker->SetDefaultRotation(KRudVector4(0, 45, 0));
        KRudSurfaceMaterial* wood = paint(*marker, "Wood");
        KRudTexture* grain = KRudTexture::Create(manager, "Grain");
        scene->AddMember(grain);
        grain->SetFileName("grain.png");
        wood->FindProperty("DiffuseColor").ConnectSrcObject(grain);

        add("Eye", KRudCamera::Create(manager, "Eye"));
        return scene;
    }

    // The names of the nodes of the scene the file at path reads into.
    std::vector<std::string> NodeNamesOfFile(const std::string& path)
    {
        std::vector<std::string> names;
        KRudScene* read = KRudScene::Create(mManager.get(), "");
        KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
        EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(read)) << path;
        importer->Destroy();
        KRudVisitNodes(*read->GetRootNode(), [&names](KRudNode& node) { names.push_back(node.GetName()); });
        read->Destroy();
        return names;
    }

    KRudExporter* mExporter = nullptr;
    std::unique_ptr<KRudWriter> mPreparer;
};

TEST_P(KWriterFailureTest, AWriteThatCannotFinishFailsAndLeavesAllAsItWas)
{
    const std::string extension = "." + GetParam().mExtension;
    const std::vector<std::string> described = DescribeScene(*mScene);
    // Written twice: the first write of a process makes what later ones
    // find made.
    const std::string good = mFolder.Path("good" + extension);
    ASSERT_TRUE(Write(good).mClosed);
    long allocations = 0;
    const KWriteOutcome written = WriteFailing(good, 0, 0, &allocations);
    ASSERT_TRUE(written.mWritten && written.mClosed) << written.mErrorText;
    const auto size = rlim_t(fs::file_size(good));

    const std::string folder = mFolder.Path("target");
    fs::create_directory(folder);
    const std::string target = folder + "/scene" + extension;
    KScratchFolder::SetContent(target, "the file the write was to replace");
    const std::map<std::string, std::string> before = FolderContent(folder);
    // Memory fails at one allocation of the write, not at one of the undo
    // at its end: a scene cannot be given back without memory.
    const struct {
        const char* mCause;
        long mFailing;
        rlim_t mFileSizeLimit;
        int mError;
    } causes[] = {
        {"memory, at the write's first allocation", 1, 0, KRudWriter::eOUT_OF_MEMORY},
        {"memory, halfway", allocations / 2, 0, KRudWriter::eOUT_OF_MEMORY},
        {"a full disk", 0, size / 2, KRudWriter::eOUT_OF_DISK_SPACE},
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.mCause);
        const KWriteOutcome failed = WriteFailing(target, cause.mFailing, cause.mFileSizeLimit);
        EXPECT_FALSE(failed.mWritten);
        EXPECT_EQ(failed.mError, cause.mError) << failed.mErrorText;
        const std::map<std::string, std::string> after = FolderContent(folder);
        EXPECT_TRUE(after == before) << Listed(after);
        EXPECT_EQ(DiffDescriptions(described, DescribeScene(*mScene), 0.0), std::vector<std::string>());
    }
    const KWriteOutcome again = Write(target);
    EXPECT_TRUE(again.mWritten && again.mClosed) << again.mErrorText;
}

// A writer driven in its header's order but for a step left out or
// failing puts nothing at the target: a FileClose after no Write or after
// one that failed on a full disk, a writer deleted with the scene
// prepared, or with the file of a failed Write open, leaves the old file,
// or no file, as it was, and the scene as it was; nothing freed is
// touched on the way.
TEST_P(KWriterFailureTest, AWriterWithoutAGoodWriteLeavesTheTargetAsItWas)
{
    enum class EWrite { eNONE, eFAILING };
    const struct {
        const char* mOrder;
        EWrite mWrite;
        // The writer is deleted after these calls, with no other.
        bool mPostprocessAndClose;
    } orders[] = {
        {"PreprocessScene, PostprocessScene, FileClose", EWrite::eNONE, true},
        {"PreprocessScene, then deleted", EWrite::eNONE, false},
        {"PreprocessScene, a failing Write, PostprocessScene, FileClose", EWrite::eFAILING, true},
        {"PreprocessScene, a failing Write, then deleted", EWrite::eFAILING, false},
    };
    // Two nodes of one name: a writer that names each otherwise keeps what
    // it renamed while the scene is prepared.
    for (int twin = 0; twin < 2; ++twin)
        mScene->GetRootNode()->AddChild(KRudNode::CreateInScene(mScene, "Twin"));
    const std::vector<std::string> described = DescribeScene(*mScene);
    const std::string extension = "." + GetParam().mExtension;
    int row = 0;
    for (const auto& order : orders) {
        for (const bool oldFile : {true, false}) {
            SCOPED_TRACE(std::string(order.mOrder) + (oldFile ? ", over an old file" : ", with no file there"));
            const std::string folder = mFolder.Path("order" + std::to_string(row++));
            fs::create_directory(folder);
            const std::string target = folder + "/scene" + extension;
            if (oldFile)
                KScratchFolder::SetContent(target, "the file the write was to replace");
            const std::map<std::string, std::string> before = FolderContent(folder);

            KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
            std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
            ASSERT_TRUE(writer && writer->FileCreate(target.c_str()));
            KRudStreamOptions* options = writer->GetWriteOptions();
            ASSERT_TRUE(options);
            EXPECT_TRUE(writer->PreprocessScene(mScene));
            if (order.mWrite == EWrite::eFAILING) {
                // Far short of the file: the write fails part way.
                const KFileSizeLimit fullDisk(1024);
                EXPECT_FALSE(writer->Write(mScene, options));
                EXPECT_EQ(writer->GetError().GetLastErrorID(), KRudWriter::eOUT_OF_DISK_SPACE);
            }
            if (order.mPostprocessAndClose) {
                EXPECT_TRUE(writer->PostprocessScene(mScene));
                const bool closed = writer->FileClose();
                if (order.mWrite == EWrite::eNONE) {
                    EXPECT_TRUE(closed) << "nothing failed";
                }
            }
            writer.reset();
            options->Destroy();
            exporter->Destroy();

            const std::map<std::string, std::string> after = FolderContent(folder);
            EXPECT_TRUE(after == before) << Listed(after);
            EXPECT_EQ(DiffDescriptions(described, DescribeScene(*mScene), 0.0), std::vector<std::string>());
        }
    }
}

// A writer holds one scene prepared, from PreprocessScene to its
// PostprocessScene; a Write of another scene meanwhile prepares that one
// for itself and gives it back as it ends. So in every order a caller may
// call, with either scene destroyed on the way: no call touches what is
// freed, each call succeeds or fails as the order says, each scene is as it
// was whenever it is not the prepared one, and the file holds the scene
// last written.
TEST_P(KWriterFailureTest, APreparedSceneAndAnotherWrittenMeanwhileStayApart)
{
    enum EStep { eCREATE, ePREPROCESS, eWRITE, ePOSTPROCESS, eDESTROY, eCLOSE };
    struct KStep {
        EStep mStep;
        char mScene;      // 'A' or 'B'; 0 for the file's steps
        int mError = -1;  // the error the call fails with; -1: it succeeds
    };
    const int refused = KRudWriter::eUNIDENTIFIED_ERROR;
    const int gone = KRudWriter::eINVALID_DOCUMENT_HANDLE;
    const int written = KRudWriter::eFILE_NOT_CREATED;
    // Each order starts with FileCreate and ends with the writer deleted.
    const struct {
        const char* mOrder;
        std::vector<KStep> mSteps;
        char mFileOf;  // the scene the target holds after FileClose; 0: not closed
    } orders[] = {
        {"PreprocessScene A, Write B, PostprocessScene A, FileClose",
         {{ePREPROCESS, 'A'}, {eWRITE, 'B'}, {ePOSTPROCESS, 'A'}, {eCLOSE, 0}}, 'B'},
        {"PreprocessScene A, Write B, B destroyed, PostprocessScene A, FileClose",
         {{ePREPROCESS, 'A'}, {eWRITE, 'B'}, {eDESTROY, 'B'}, {ePOSTPROCESS, 'A'}, {eCLOSE, 0}}, 'B'},
        {"PreprocessScene A, Write B, B destroyed, then deleted",
         {{ePREPROCESS, 'A'}, {eWRITE, 'B'}, {eDESTROY, 'B'}}, 0},
        {"PreprocessScene A, Write B, FileClose, FileCreate, Write A, PostprocessScene A, FileClose",
         {{ePREPROCESS, 'A'}, {eWRITE, 'B'}, {eCLOSE, 0}, {eCREATE, 0}, {eWRITE, 'A'}, {ePOSTPROCESS, 'A'},
          {eCLOSE, 0}},
         'A'},
        {"PreprocessScene A twice, Write A, PostprocessScene A twice, FileClose",
         {{ePREPROCESS, 'A'}, {ePREPROCESS, 'A'}, {eWRITE, 'A'}, {ePOSTPROCESS, 'A'}, {ePOSTPROCESS, 'A'},
          {eCLOSE, 0}},
         'A'},
        {"PreprocessScene A, PreprocessScene B refused, Write B, PostprocessScene B, PostprocessScene A, FileClose",
         {{ePREPROCESS, 'A'}, {ePREPROCESS, 'B', refused}, {eWRITE, 'B'}, {ePOSTPROCESS, 'B'}, {ePOSTPROCESS, 'A'},
          {eCLOSE, 0}},
         'B'},
        {"PostprocessScene A without PreprocessScene, Write A, FileClose",
         {{ePOSTPROCESS, 'A'}, {eWRITE, 'A'}, {eCLOSE, 0}}, 'A'},
        // A file holds one write.
        {"PreprocessScene A, Write A, PostprocessScene A, Write B refused, PostprocessScene A, FileClose",
         {{ePREPROCESS, 'A'}, {eWRITE, 'A'}, {ePOSTPROCESS, 'A'}, {eWRITE, 'B', written}, {ePOSTPROCESS, 'A'},
          {eCLOSE, 0}},
         'A'},
        {"PreprocessScene A, Write A, A destroyed, PostprocessScene A fails, FileClose",
         {{ePREPROCESS, 'A'}, {eWRITE, 'A'}, {eDESTROY, 'A'}, {ePOSTPROCESS, 'A', gone}, {eCLOSE, 0}}, 'A'},
        {"PreprocessScene A, Write A, A destroyed, FileClose, then deleted",
         {{ePREPROCESS, 'A'}, {eWRITE, 'A'}, {eDESTROY, 'A'}, {eCLOSE, 0}}, 'A'},
        {"Write A, A destroyed, FileClose", {{eWRITE, 'A'}, {eDESTROY, 'A'}, {eCLOSE, 0}}, 'A'},
        {"PreprocessScene A, A destroyed, PreprocessScene B refused, Write B, PostprocessScene A fails, "
         "PreprocessScene B, FileClose, FileCreate, Write B, PostprocessScene B, FileClose",
         {{ePREPROCESS, 'A'}, {eDESTROY, 'A'}, {ePREPROCESS, 'B', refused}, {eWRITE, 'B'}, {ePOSTPROCESS, 'A', gone},
          {ePREPROCESS, 'B'}, {eCLOSE, 0}, {eCREATE, 0}, {eWRITE, 'B'}, {ePOSTPROCESS, 'B'}, {eCLOSE, 0}},
         'B'},
        {"PreprocessScene A, A destroyed, then deleted", {{ePREPROCESS, 'A'}, {eDESTROY, 'A'}}, 0},
    };
    const std::string extension = "." + GetParam().mExtension;
    int row = 0;
    for (const auto& order : orders) {
        SCOPED_TRACE(order.mOrder);
        std::map<char, KRudScene*> scenes;
        std::map<char, std::vector<std::string>> described;
        for (const char name : {'A', 'B'}) {
            scenes[name] = CreateShapedScene(name);
            described[name] = DescribeScene(*scenes[name]);
        }
        std::map<char, bool> alive = {{'A', true}, {'B', true}};
        const std::string target = mFolder.Path("order" + std::to_string(row++) + extension);

        KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
        std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->FileCreate(target.c_str()));
        KRudStreamOptions* options = writer->GetWriteOptions();
        ASSERT_TRUE(options);
        // The scene of the caller's PreprocessScene calls still open.
        char prepared = 0;
        int depth = 0;
        for (const KStep& step : order.mSteps) {
            KRudScene* scene = step.mScene ? scenes[step.mScene] : nullptr;
            bool result = true;
            switch (step.mStep) {
            case eCREATE: result = writer->FileCreate(target.c_str()); break;
            case ePREPROCESS: result = writer->PreprocessScene(scene); break;
            case eWRITE: result = writer->Write(scene, options); break;
            case ePOSTPROCESS: result = writer->PostprocessScene(scene); break;
            case eDESTROY:
                scene->Destroy();
                alive[step.mScene] = false;
                break;
            case eCLOSE: result = writer->FileClose(); break;
            }
            const std::string call = "step " + std::to_string(&step - order.mSteps.data() + 1);
            EXPECT_EQ(result, step.mError < 0) << call << ": " << writer->GetError().GetLastErrorString();
            if (step.mError >= 0) {
                EXPECT_EQ(writer->GetError().GetLastErrorID(), step.mError) << call;
            }
            if (step.mStep == ePREPROCESS && step.mError < 0) {
                depth = prepared == step.mScene ? depth + 1 : 1;
                prepared = step.mScene;
            } else if (step.mStep == ePOSTPROCESS && step.mScene == prepared &&
                       (step.mError >= 0 || --depth == 0)) {
                // Given back, or dropped with its scene.
                prepared = 0;
            }
            // A scene the call touched is as it was, unless prepared.
            if (step.mScene && alive[step.mScene] && step.mScene != prepared) {
                EXPECT_EQ(DiffDescriptions(described[step.mScene], DescribeScene(*scene), 0.0),
                          std::vector<std::string>())
                    << call;
            }
        }
        // The scene still prepared goes back with the writer.
        writer.reset();
        options->Destroy();
        exporter->Destroy();
        if (prepared && alive[prepared]) {
            EXPECT_EQ(DiffDescriptions(described[prepared], DescribeScene(*scenes[prepared]), 0.0),
                      std::vector<std::string>())
                << "after the writer";
        }
        for (const char name : {'A', 'B'}) {
            if (alive[name])
                scenes[name]->Destroy();
        }
        if (order.mFileOf) {
            const std::vector<std::string> names = NodeNamesOfFile(target);
            const std::string other = MarkerName(order.mFileOf == 'A' ? 'B' : 'A');
            EXPECT_NE(std::find(names.begin(), names.end(), MarkerName(order.mFileOf)), names.end());
            EXPECT_EQ(std::find(names.begin(), names.end(), other), names.end());
        }
    }
}

// A Write cut short leaves nothing that a later Write could add to: the
// file holds one Write, so the next one fails, and FileClose leaves the
// target as it was.
TEST_P(KWriterFailureTest, AWriteAfterOneCutShortFailsAndLeavesTheTargetAsItWas)
{
    // Written twice: the first write of a process makes what later ones
    // find made.
    const std::string extension = "." + GetParam().mExtension;
    const std::string good = mFolder.Path("good" + extension);
    ASSERT_TRUE(Write(good).mClosed);
    long allocations = 0;
    ASSERT_TRUE(WriteFailing(good, 0, 0, &allocations).mClosed);

    const std::string target = mFolder.Path("target" + extension);
    const std::string old = "the file the write was to replace";
    KScratchFolder::SetContent(target, old);
    KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
    std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
    ASSERT_TRUE(writer && writer->FileCreate(target.c_str()));
    KRudStreamOptions* options = writer->GetWriteOptions();
    {
        const KAllocationFailure failure(allocations / 2);
        EXPECT_FALSE(writer->Write(mScene, options));
    }
    EXPECT_FALSE(writer->Write(mScene, options));
    EXPECT_EQ(writer->GetError().GetLastErrorID(), KRudWriter::eFILE_NOT_CREATED);
    writer->FileClose();
    EXPECT_EQ(KScratchFolder::Content(target), old);
    options->Destroy();
    writer.reset();
    exporter->Destroy();
}

// No scene is no scene to prepare, and the error says so.
TEST_P(KWriterFailureTest, PreprocessingNoSceneFailsWithItsError)
{
    KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
    std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
    ASSERT_TRUE(writer);
    EXPECT_FALSE(writer->PreprocessScene(nullptr));
    EXPECT_EQ(writer->GetError().GetLastErrorID(), KRudWriter::eINVALID_DOCUMENT_HANDLE);
    writer.reset();
    exporter->Destroy();
}

// A caller's PreprocessScene that runs out of memory halfway gives the
// scene back at once; its PostprocessScene then has nothing left to do.
TEST_P(KWriterFailureTest, PreparingTheSceneWithoutMemoryGivesItBack)
{
    const std::vector<std::string> described = DescribeScene(*mScene);
    const long allocations = Prepare(0);
    ASSERT_TRUE(mPreparer);
    mPreparer->PostprocessScene(mScene);
    Prepare(allocations / 2);
    EXPECT_EQ(mPreparer->GetError().GetLastErrorID(), KRudWriter::eOUT_OF_MEMORY);
    EXPECT_EQ(DiffDescriptions(described, DescribeScene(*mScene), 0.0), std::vector<std::string>());
    mPreparer->PostprocessScene(mScene);
    EXPECT_EQ(DiffDescriptions(described, DescribeScene(*mScene), 0.0), std::vector<std::string>());
}

// The preparation reads the geometries' material and texture elements; a
// read that runs out of memory leaves no lock behind on the scene's array,
// which would keep it from being written again, by the undo or anyone.
TEST_P(KWriterFailureTest, PreparingTheSceneWithoutMemoryAnywhereLeavesNoArrayLocked)
{
    // The arrays of the material and texture elements that cannot be
    // locked for writing.
    const auto locked = [this] {
        int count = 0;
        const auto free = [&count](auto* element) {
            for (KRudLayerElementArray* array : {static_cast<KRudLayerElementArray*>(&element->GetDirectArray()),
                                                 static_cast<KRudLayerElementArray*>(&element->GetIndexArray())}) {
                if (array->WriteLock())
                    array->WriteUnlock();
                else
                    ++count;
            }
        };
        KRudVisitNodes(*mScene->GetRootNode(), [&free](KRudNode& node) {
            auto* geometry = KRudCast<KRudGeometry>(node.GetNodeAttribute());
            for (int l = 0; geometry && l < geometry->GetLayerCount(); ++l) {
                const KRudLayer* layer = geometry->GetLayer(l);
                if (KRudLayerElementMaterial* materials = layer->GetMaterials())
                    free(materials);
                for (int channel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
                     channel <= KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR; ++channel) {
                    if (KRudLayerElementTexture* textures = layer->GetTextures(channel))
                        free(textures);
                }
            }
        });
        return count;
    };
    const long allocations = Prepare(0);
    ASSERT_TRUE(mPreparer);
    mPreparer->PostprocessScene(mScene);
    for (long failing = 1; failing <= allocations; ++failing) {
        Prepare(failing);
        mPreparer->PostprocessScene(mScene);
        ASSERT_EQ(locked(), 0) << "allocation " << failing << " of " << allocations;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, KWriterFailureTest, ::testing::ValuesIn(EveryWriterRow()),
                         EveryWriterRowName);

// The exporter that writes a scene into another file's block (a character
// pose's) says so too.
TEST(KExportToRudFailureTest, RunningOutOfMemoryFailsWithItsReason)
{
    const KManagerPtr manager = MakeManager();
    ASSERT_TRUE(manager);
    KRudScene* scene = CreateEveryKindScene(*manager);
    ASSERT_TRUE(scene);
    const KScratchFolder folder;
    KRud rud;
    ASSERT_TRUE(rud.ProjectCreate(folder.Path("outer.rud").c_str(), nullptr, true, false, nullptr));
    KRudExporter* exporter = KRudExporter::Create(manager.get(), "");
    KRudStreamOptions* options = KRudStreamOptionsRudWriter::Create(manager.get(), "");
    bool exported = true;
    {
        const KAllocationFailure failure(1);
        exported = exporter->ExportToRud(scene, options, &rud);
    }
    EXPECT_FALSE(exported);
    EXPECT_EQ(exporter->GetLastErrorID(), KRudIO::eOUT_OF_MEMORY);
    options->Destroy();
    exporter->Destroy();
    rud.ProjectDiscard();
}

}  // namespace
}  // namespace rudsdk_20102
