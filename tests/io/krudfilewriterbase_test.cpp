// The file writers' output (written whole or not at all) and the record
// that gives the caller's scene back after a write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "io_test_support.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/io/krudfilewriterbase.h"
#include "rudfilesdk/io/krudscenepreparation.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "tests/base/kfilesizelimit.h"

namespace rudsdk_20102 {
namespace {

// Tests a writer that keeps its output apart from the target path until the file is closed, and a
// record that changes a scene for writing and then undoes the changes. A small text writer takes
// the full path of a write: check the document, prepare the scene, put the text, finish the
// output, restore the scene. The fixture gives each test a new manager, a scene with one node, a
// writer and a scratch folder. The last tests use the record without a writer; there a thing is
// recorded before it is changed, and the outermost End restores it.
constexpr int kDiffuse = 13;
// Passed on to the scene preparation. With this value the node name "Sun Ring" comes out changed,
// and the tests read that name to tell whether the scene is prepared at the moment.
constexpr int kRenameForFile = 3;

// Writes its text; prepares the scene as the OBJ writer does.
class KTextWriter : public KRudFileWriterBase {
public:
    explicit KTextWriter(KRudSdkManager& manager) : KRudFileWriterBase(manager, 0) {}

    KRudStreamOptions* GetWriteOptions() override { return nullptr; }
    // The document is checked first, so a null one or one that is no scene fails before anything
    // is prepared or put out. After that, Preprocess and Postprocess stay paired: the result of
    // FinishWrite is held in a variable, so a failed write restores the scene as well.
    bool Write(KRudDocument* document, KRudStreamOptions*) override
    {
        KRudScene* scene = SceneToWrite(document);
        if (!scene)
            return false;
        PreprocessScene(scene);
        // Taken between Preprocess and Postprocess, so it is the name as prepared for the file.
        // The root needs a child here; the fixture's SetUp adds one.
        mNamesSeen.push_back(scene->GetRootNode()->GetChild(0)->GetName());
        // The results of Put are not looked at one by one. Success or failure of the whole output
        // is what FinishWrite returns.
        for (size_t i = 0; i < mRepeat; ++i)
            GetOutput().Put(mText.c_str());
        const bool written = FinishWrite();
        PostprocessScene(scene);
        return written;
    }

    std::string mText = "content\n";
    size_t mRepeat = 1;
    int mPreparations = 0;
    std::vector<std::string> mNamesSeen;

protected:
    // The base calls this for an outermost Preprocess only. The counter makes that visible: a
    // Write inside the caller's own preparation leaves it as it is.
    void PrepareScene(KRudScene& scene, KRudScenePreparation& preparation) override
    {
        ++mPreparations;
        KRudPrepareScene(scene, *mManager, preparation, kRenameForFile, true);
    }
};

class FileWriterBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mScene = KRudScene::Create(mManager.get(), "Scene");
        mNode = KRudNode::CreateInScene(mScene, "Sun Ring");
        mScene->GetRootNode()->AddChild(mNode);
        mWriter = std::make_unique<KTextWriter>(*mManager);
    }

    // Sorted, because a directory iterator gives its entries in no fixed order. Tests compare the
    // complete list, so a leftover temporary file or folder at the top level shows up as an extra
    // name.
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path("")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A mesh node whose material shows a diffuse texture through its channel.
    KRudMesh* TexturedMesh(KRudSurfaceMaterial*& material, KRudTexture*& texture)
    {
        KRudMesh* mesh = KRudMesh::Create(mManager.get(), "Skin");
        mNode->SetNodeAttribute(mesh);
        mesh->InitControlPoints(3);
        mesh->BeginPolygon();
        for (int corner = 0; corner < 3; ++corner)
            mesh->AddPolygon(corner);
        mesh->CreateLayer();
        // A single index, 0, serves the whole mesh. The direct array stays empty; the material
        // itself is connected to the node further down.
        KRudLayerElementMaterial* element = KRudLayerElementMaterial::Create(mesh, "");
        element->SetMappingMode(KRudLayerElement::eALL_SAME);
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        element->GetIndexArray().Add(0);
        mesh->GetLayer(0)->SetMaterials(element);
        material = KRudSurfacePhong::Create(mManager.get(), "Wood");
        mScene->AddMember(material);
        KRudProperty(mNode->GetRootProperty()).ConnectSrcObject(material);
        texture = KRudTexture::Create(mManager.get(), "Grain");
        mScene->AddMember(texture);
        // The texture hangs on the material's channel, not on a layer of the mesh. This is the
        // connection that a preparation takes away, in favour of a texture element on the layer,
        // and that the restore has to bring back.
        material->FindProperty("DiffuseColor").ConnectSrcObject(texture);
        return mesh;
    }

    // Declared before the writer, so it is destroyed after it: members go in reverse order, and
    // the writer was built with a reference to this manager.
    KManagerPtr mManager;
    KRudScene* mScene = nullptr;
    KRudNode* mNode = nullptr;
    std::unique_ptr<KTextWriter> mWriter;
    KScratchFolder mFolder;
};

TEST_F(FileWriterBaseTest, AWrittenFileTakesTheTargetsPlaceOnlyAtFileClose)
{
    const std::string path = mFolder.Path("new/folder/out.txt");
    KScratchFolder::SetContent(mFolder.Path("old.txt"), "old");
    ASSERT_TRUE(mWriter->FileCreate(path.c_str()));
    EXPECT_TRUE(mWriter->IsFileOpen());
    ASSERT_TRUE(mWriter->Write(mScene, nullptr));
    // A successful Write alone puts nothing under the target name. The content appears there with
    // the FileClose that follows.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(mWriter->FileClose());
    EXPECT_FALSE(mWriter->IsFileOpen());
    EXPECT_EQ(KScratchFolder::Content(path), "content\n");
    EXPECT_EQ(std::filesystem::directory_iterator(mFolder.Path("new/folder"))->path().filename(), "out.txt");

    // Another FileCreate, and the writer's end, finish a file a good Write
    // filled as FileClose does.
    const std::string again = mFolder.Path("new/folder/again.txt");
    const std::string last = mFolder.Path("new/folder/last.txt");
    ASSERT_TRUE(mWriter->FileCreate(again.c_str()));
    ASSERT_TRUE(mWriter->Write(mScene, nullptr));
    ASSERT_TRUE(mWriter->FileCreate(last.c_str()));
    EXPECT_EQ(KScratchFolder::Content(again), "content\n");
    ASSERT_TRUE(mWriter->Write(mScene, nullptr));
    mWriter.reset();
    EXPECT_EQ(KScratchFolder::Content(last), "content\n");
}

TEST_F(FileWriterBaseTest, WithoutASuccessfulWriteTheOldFileStaysAndNothingIsLeft)
{
    const std::string path = mFolder.Path("out.txt");
    KScratchFolder::SetContent(path, "old");
    // Where write is false there is no Write whose error could be compared, so the -1 in that row
    // is not read.
    struct Case {
        const char* what;
        bool write;
        KRudDocument* document;
        int error;
    };
    KRudDocument* notAScene = KRudDocument::Create(mManager.get(), "Document");
    for (const Case& c : {Case{"no write", false, nullptr, -1},
                          Case{"no document", true, nullptr, KRudWriter::eINVALID_DOCUMENT_HANDLE},
                          Case{"not a scene", true, notAScene, KRudWriter::eUNSUPPORTED_DOCUMENT_TYPE}}) {
        SCOPED_TRACE(c.what);
        // Each case has its own writer, so an error left by one case cannot pass for the error of
        // the next.
        KTextWriter writer(*mManager);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        if (c.write) {
            EXPECT_FALSE(writer.Write(c.document, nullptr));
            EXPECT_EQ(writer.GetError().GetLastErrorID(), c.error);
        }
        // In each of the three cases the close has to throw the new output away. The old content
        // shows that the target was not replaced, and the single name in the folder shows that no
        // temporary file stayed behind.
        writer.FileClose();
        EXPECT_EQ(KScratchFolder::Content(path), "old");
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"out.txt"});
    }
    // A writer destroyed open without a good write discards its output as
    // well.
    {
        KTextWriter writer(*mManager);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        EXPECT_FALSE(writer.Write(notAScene, nullptr));
    }
    EXPECT_EQ(KScratchFolder::Content(path), "old");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"out.txt"});
}

TEST_F(FileWriterBaseTest, AFullDiskFailsTheWriteWithOutOfDiskSpaceAndKeepsTheOldFile)
{
    const std::string path = mFolder.Path("out.txt");
    KScratchFolder::SetContent(path, "old");
    mWriter->mText = std::string(1000, 'x');
    mWriter->mRepeat = 1000;
    ASSERT_TRUE(mWriter->FileCreate(path.c_str()));
    // Declared outside the block so that the result outlives the limit. The limit holds for the
    // Write alone and is lifted before the close and the checks. The text is 1000 times 1000
    // characters, 1,000,000 bytes, ten times the figure given to the limit, so the failure does
    // not hang on how the output is buffered.
    bool written;
    {
        KFileSizeLimit limit(100000);
        ASSERT_TRUE(limit.IsSet());
        written = mWriter->Write(mScene, nullptr);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(mWriter->GetError().GetLastErrorID(), KRudWriter::eOUT_OF_DISK_SPACE);
    mWriter->FileClose();
    EXPECT_EQ(KScratchFolder::Content(path), "old");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"out.txt"});
}

// Refused with nothing made, a folder the system will not make among
// them: the folders made before it go again.
TEST_F(FileWriterBaseTest, FileCreateRefusesWhereNoFileCanBeMade)
{
    KScratchFolder::SetContent(mFolder.Path("plain"), "x");
    // The last two paths fail at a folder. One uses the plain file "plain" as if it were a folder.
    // The other asks for a folder with a name of 300 characters, more than the 255 that common
    // file systems take; "new" can be made before that fails and must then be removed, so the list
    // below holds "plain" alone.
    for (const std::string& path : {std::string(), mFolder.Path(""), mFolder.Path("plain/out.txt"),
                                    mFolder.Path("new/" + std::string(300, 'x') + "/out.txt")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(mWriter->FileCreate(path.c_str()));
        EXPECT_EQ(mWriter->GetError().GetLastErrorID(), KRudWriter::eFILE_NOT_CREATED);
        EXPECT_NE(std::string(mWriter->GetError().GetLastErrorString()).find(path), std::string::npos);
        EXPECT_FALSE(mWriter->IsFileOpen());
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"plain"});
    }
}

// The folders a path needs are made where the system resolves it: below
// "link/..", the folder that holds the folder the link leads to.
TEST_F(FileWriterBaseTest, MissingFoldersAreMadeWhereTheSystemOpensThePath)
{
    std::filesystem::create_directories(mFolder.Path("elsewhere/inner"));
    std::filesystem::create_directory_symlink(mFolder.Path("elsewhere/inner"), mFolder.Path("link"));
    // Shortened as text, "link/.." would cancel out and "made" would land in the scratch folder
    // itself. The system follows the link to elsewhere/inner first and then goes up to elsewhere,
    // so the file ends in elsewhere/made/out.txt. The final list checks that the top level gained
    // no folder.
    ASSERT_TRUE(mWriter->FileCreate(mFolder.Path("link/../made/out.txt").c_str()));
    ASSERT_TRUE(mWriter->Write(mScene, nullptr));
    ASSERT_TRUE(mWriter->FileClose());
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("elsewhere/made/out.txt")), "content\n");
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"elsewhere", "link"}));
}

TEST_F(FileWriterBaseTest, TheSceneIsPreparedOnceAndGivenBackAfterTheOutermostPostprocess)
{
    KRudSurfaceMaterial* material = nullptr;
    KRudTexture* texture = nullptr;
    KRudMesh* mesh = TexturedMesh(material, texture);
    ASSERT_TRUE(mWriter->FileCreate(mFolder.Path("out.txt").c_str()));

    // The caller brackets Write with its own preparation.
    ASSERT_TRUE(mWriter->PreprocessScene(mScene));
    EXPECT_STRNE(mNode->GetName(), "Sun Ring");
    // While the scene is prepared the texture is in one place only: gone from the material's
    // channel, and present as a texture element on layer 0.
    EXPECT_EQ(material->FindProperty("DiffuseColor").GetSrcObjectCountOfClass(KRudTexture::ClassId), 0);
    ASSERT_NE(mesh->GetLayer(0)->GetTextures(kDiffuse), nullptr);
    // Write calls Preprocess and Postprocess itself. Inside the caller's pair these only nest: the
    // scene is not prepared again, and it is not restored until the caller's own Postprocess.
    ASSERT_TRUE(mWriter->Write(mScene, nullptr));
    EXPECT_STRNE(mNode->GetName(), "Sun Ring");  // still the caller's preparation
    EXPECT_TRUE(mWriter->PostprocessScene(mScene));

    EXPECT_EQ(mWriter->mPreparations, 1);
    EXPECT_STREQ(mNode->GetName(), "Sun Ring");
    EXPECT_EQ(material->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0), texture);
    EXPECT_EQ(mesh->GetLayer(0)->GetTextures(kDiffuse), nullptr);

    // Alone, Write prepares and restores by itself, each time alike.
    ASSERT_TRUE(mWriter->Write(mScene, nullptr));
    ASSERT_TRUE(mWriter->Write(mScene, nullptr));
    // One preparation for the bracketed write and one for each of the two writes alone make 3.
    // Entry 0 of mNamesSeen belongs to the bracketed write, so 1 and 2 are the lone ones. Their
    // equal names show that renaming starts from the restored name each time and does not pile up.
    EXPECT_EQ(mWriter->mPreparations, 3);
    EXPECT_EQ(mWriter->mNamesSeen[1], mWriter->mNamesSeen[2]);
    EXPECT_STREQ(mNode->GetName(), "Sun Ring");
    EXPECT_EQ(material->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0), texture);
}

// What a geometry's layers hold: the element in every slot and the items
// of the normals, UV sets and material elements.
struct KLayersState {
    int mLayerCount = 0;
    int mElementCount = 0;
    // Whatever the layer returns for a slot is kept, null included. Equality therefore asks for
    // the same element objects in the same slots; a copy with equal contents does not count.
    std::vector<const KRudLayerElement*> mElements;
    // One flat list, filled in a fixed order so that two states line up item by item. Indices and
    // modes go in as doubles too, which hold a 32-bit int exactly.
    std::vector<double> mItems;
    std::vector<const void*> mMaterials;

    explicit KLayersState(KRudMesh& mesh)
        : mLayerCount(mesh.GetLayerCount()), mElementCount(mesh.GetElementCount())
    {
        for (int l = 0; l < mLayerCount; ++l) {
            KRudLayer& layer = *mesh.GetLayer(l);
            // One channel type can hold a texture element and a UV set at once, as
            // GetTextures(kDiffuse) and GetUVs(kDiffuse) in the tests show. Each type is therefore
            // asked for with the flag both ways.
            for (int type = 1; type <= KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR; ++type) {
                mElements.push_back(layer.GetLayerElementOfType(type, false));
                mElements.push_back(layer.GetLayerElementOfType(type, true));
            }
            if (KRudLayerElementNormal* normals = layer.GetNormals()) {
                for (int i = 0; i < normals->GetDirectArray().GetCount(); ++i) {
                    const KRudVector4 normal = normals->GetDirectArray().GetAt(i);
                    mItems.insert(mItems.end(), normal.Data(), normal.Data() + 4);
                }
            }
            for (int type = kDiffuse; type <= KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR; ++type) {
                KRudLayerElementUV* uvs = layer.GetUVs(type);
                // A channel without a UV set gives null. The loop condition tests for that before
                // it asks for the count, so such a channel adds nothing.
                for (int i = 0; uvs && i < uvs->GetDirectArray().GetCount(); ++i) {
                    const KRudVector2 uv = uvs->GetDirectArray().GetAt(i);
                    mItems.insert(mItems.end(), {uv[0], uv[1]});
                }
                for (int i = 0; uvs && i < uvs->GetIndexArray().GetCount(); ++i)
                    mItems.push_back(uvs->GetIndexArray().GetAt(i));
            }
            if (KRudLayerElementMaterial* materials = layer.GetMaterials()) {
                mItems.push_back(materials->GetMappingMode());
                mItems.push_back(materials->GetReferenceMode());
                for (int i = 0; i < materials->GetIndexArray().GetCount(); ++i)
                    mItems.push_back(materials->GetIndexArray().GetAt(i));
                for (int i = 0; i < materials->GetDirectArray().GetCount(); ++i)
                    mMaterials.push_back(materials->GetDirectArray().GetAt(i));
            }
        }
    }
    // The parts catch different failures: the pointers find an element that was replaced or left
    // in another slot, the items find one that came back in its place with changed contents.
    bool operator==(const KLayersState& other) const
    {
        return mLayerCount == other.mLayerCount && mElementCount == other.mElementCount &&
               mElements == other.mElements && mItems == other.mItems && mMaterials == other.mMaterials;
    }
};

TEST_F(FileWriterBaseTest, TheTextureMoveGivesBackTheLayersOwnElementsWithTheirItems)
{
    // Two triangles. Layer 0: normals by corner, UV set "A" (indexed) and
    // the materials by polygon; layer 1: UV set "B". The textures name the
    // sets so that the move takes both off their layers and puts them back,
    // places "A" twice (once as a copy) and adds texture elements.
    KRudMesh* mesh = KRudMesh::Create(mManager.get(), "Strip");
    mNode->SetNodeAttribute(mesh);
    mesh->InitControlPoints(4);
    // Polygon 0 takes points 0, 1, 2 and polygon 1 takes 1, 2, 3. That makes six corners, which is
    // why there are six normals, six indices in "A" and six UVs in "B" below.
    for (int polygon = 0; polygon < 2; ++polygon) {
        mesh->BeginPolygon();
        for (int corner = 0; corner < 3; ++corner)
            mesh->AddPolygon(polygon + corner);
    }
    mesh->CreateLayer();
    mesh->CreateLayer();
    KRudLayerElementNormal* normals = KRudLayerElementNormal::Create(mesh, "");
    normals->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    for (int i = 0; i < 6; ++i)
        normals->GetDirectArray().Add(KRudVector4(0.1 * i, 1, 0.5, 0));
    mesh->GetLayer(0)->SetNormals(normals);
    KRudLayerElementUV* a = KRudLayerElementUV::Create(mesh, "A");
    a->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    a->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    for (int i = 0; i < 3; ++i)
        a->GetDirectArray().Add(KRudVector2(i, 0.25));
    // The second triangle reads the three UVs backwards, so the six corners share three items. A
    // move that spread the set out to one UV per corner would change both arrays and be noticed.
    for (int index : {0, 1, 2, 2, 1, 0})
        a->GetIndexArray().Add(index);
    mesh->GetLayer(0)->SetUVs(a);
    KRudLayerElementUV* b = KRudLayerElementUV::Create(mesh, "B");
    b->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    for (int i = 0; i < 6; ++i)
        b->GetDirectArray().Add(KRudVector2(0.5, i));
    mesh->GetLayer(1)->SetUVs(b);
    KRudLayerElementMaterial* materials = KRudLayerElementMaterial::Create(mesh, "");
    materials->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    materials->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    materials->GetIndexArray().Add(0);
    materials->GetIndexArray().Add(1);
    mesh->GetLayer(0)->SetMaterials(materials);
    std::vector<std::pair<KRudProperty, KRudTexture*>> channels;
    // The materials join the node in this order, Oak and then Pine, for the indices 0 and 1 above.
    // The loops leave three textures: Oak's diffuse with set "B", and Pine's diffuse and specular,
    // both with set "A".
    for (const char* name : {"Oak", "Pine"}) {
        KRudSurfaceMaterial* material = KRudSurfacePhong::Create(mManager.get(), name);
        mScene->AddMember(material);
        KRudProperty(mNode->GetRootProperty()).ConnectSrcObject(material);
        for (const char* channel : {"DiffuseColor", "SpecularColor"}) {
            // Oak's diffuse texture reads set "B", Pine's two "A".
            if (KString(name) == "Oak" && KString(channel) == "SpecularColor")
                continue;
            KRudTexture* texture = KRudTexture::Create(mManager.get(), (KString(name) + channel).Buffer());
            mScene->AddMember(texture);
            const KString uvSet(KString(name) == "Oak" ? "B" : "A");
            texture->FindProperty("UVSet").Set(&uvSet, eRUD_KSTRING);
            // The channel is kept with its texture so that each connection can be looked up again
            // after the restore.
            channels.emplace_back(material->FindProperty(channel), texture);
            channels.back().first.ConnectSrcObject(texture);
        }
    }
    const KLayersState before(*mesh);

    ASSERT_TRUE(mWriter->FileCreate(mFolder.Path("out.txt").c_str()));
    ASSERT_TRUE(mWriter->PreprocessScene(mScene));
    // Each set stays the same object, on the diffuse channel of its own layer. Pine's specular
    // texture needs "A" a second time, and that slot holds a different element, the copy.
    EXPECT_EQ(mesh->GetLayer(0)->GetUVs(kDiffuse), a);
    EXPECT_EQ(mesh->GetLayer(1)->GetUVs(kDiffuse), b);
    ASSERT_NE(mesh->GetLayer(0)->GetUVs(KRudLayerElement::eCHANNEL_SPECULAR_COLOR), nullptr);
    EXPECT_NE(mesh->GetLayer(0)->GetUVs(KRudLayerElement::eCHANNEL_SPECULAR_COLOR), a);
    EXPECT_NE(mesh->GetLayer(0)->GetTextures(kDiffuse), nullptr);
    // Guards the comparison after Postprocess: if the preparation had changed nothing here,
    // equality afterwards would prove nothing.
    EXPECT_FALSE(KLayersState(*mesh) == before);
    ASSERT_TRUE(mWriter->Write(mScene, nullptr));
    EXPECT_TRUE(mWriter->PostprocessScene(mScene));
    EXPECT_TRUE(KLayersState(*mesh) == before);
    for (const auto& [channel, texture] : channels)
        EXPECT_EQ(channel.GetSrcObjectOfClass(KRudTexture::ClassId, 0), texture);

    // A second round, this time with Write preparing by itself, shows that the restored mesh can
    // be prepared and restored again.
    ASSERT_TRUE(mWriter->Write(mScene, nullptr));
    EXPECT_TRUE(KLayersState(*mesh) == before);
}

// A Begin for another scene prepares that one apart, within: what is
// recorded goes to it and is undone at its own End (or Abandon), the outer
// scene's at the outer End. A preparation whose scene was destroyed is
// dropped untouched: its records name what is freed.
TEST_F(FileWriterBaseTest, APreparationOfAnotherSceneIsKeptApartAndOneOfAGoneSceneIsDropped)
{
    KRudScene* other = KRudScene::Create(mManager.get(), "Other");
    KRudNode* moon = KRudNode::CreateInScene(other, "Moon");
    other->GetRootNode()->AddChild(moon);
    std::vector<std::string> undone;
    // Makes an undo step that adds its name to the list, so the list tells which steps have run
    // and in what order. The list is captured by reference and has to outlive the preparation; it
    // is declared first for that.
    const auto step = [&undone](const char* name) { return [&undone, name] { undone.push_back(name); }; };

    KRudScenePreparation preparation;
    ASSERT_TRUE(preparation.Begin(*mScene));
    preparation.Record(step("scene"));
    EXPECT_TRUE(preparation.Begin(*other));
    // Begin gives true when it opens a preparation and false when it only goes one level deeper
    // into the one already open. The other scene is now at depth 2, so of the two Ends below the
    // first gives false and undoes nothing, and the second gives true and runs "other".
    EXPECT_FALSE(preparation.Begin(*other));
    EXPECT_TRUE(preparation.Prepares(*other));
    // Only the innermost preparation counts here. The one for mScene is still open, but it waits
    // underneath until the other scene's is ended.
    EXPECT_FALSE(preparation.Prepares(*mScene));
    preparation.Record(step("other"));
    EXPECT_FALSE(preparation.End());
    EXPECT_TRUE(preparation.End());
    EXPECT_EQ(undone, std::vector<std::string>{"other"});
    EXPECT_TRUE(preparation.Prepares(*mScene));

    // Abandon gives back the innermost preparation of the scene named only.
    EXPECT_TRUE(preparation.Begin(*other));
    preparation.Record(step("abandoned"));
    // The preparation of mScene is open but not innermost, so this call must leave it alone:
    // "scene" is missing from the list below and Prepares(*mScene) still holds. The next call
    // names the innermost scene and runs its step at once.
    preparation.Abandon(*mScene);
    preparation.Abandon(*other);
    EXPECT_EQ(undone, (std::vector<std::string>{"other", "abandoned"}));
    EXPECT_TRUE(preparation.Prepares(*mScene));

    EXPECT_TRUE(preparation.Begin(*other));
    preparation.RecordName(*moon);
    moon->SetName("Renamed");
    EXPECT_FALSE(preparation.IsSceneGone());
    // From here on the recorded name belongs to a node that is gone with its scene, and writing it
    // back would touch freed memory. The End below still gives true, as it closes that
    // preparation, but the record is dropped. The outer preparation then goes on as usual.
    other->Destroy();
    EXPECT_TRUE(preparation.IsSceneGone());
    EXPECT_FALSE(preparation.Prepares(*mScene));
    EXPECT_TRUE(preparation.End());
    EXPECT_TRUE(preparation.Prepares(*mScene));
    EXPECT_TRUE(preparation.End());
    EXPECT_EQ(undone, (std::vector<std::string>{"other", "abandoned", "scene"}));
    EXPECT_FALSE(preparation.IsPrepared());
}

TEST_F(FileWriterBaseTest, RecordsGiveBackValuesCurvesPointsAndStepsInReverseOrder)
{
    KRudMesh* mesh = KRudMesh::Create(mManager.get(), "Mesh");
    mNode->SetNodeAttribute(mesh);
    mesh->InitControlPoints(2);
    mesh->GetControlPoints()[1] = KRudVector4(1, 2, 3);
    mesh->InitNormals();
    mNode->SetDefaultTranslation(KRudVector4(4, 5, 6));
    std::unique_ptr<KFCurve> curve(KFCurve::Create());
    curve->KeyAddAtTime(KTime());
    curve->KeySet(0, KTime(), 2.5f);
    // Declared before the preparation, like the curve, so that both still exist when the
    // preparation is destroyed: its records refer to them.
    std::vector<int> steps;

    KRudScenePreparation preparation;
    ASSERT_TRUE(preparation.Begin(*mScene));
    EXPECT_FALSE(preparation.Begin(*mScene));
    // Steps 1 and 2 enclose the other records. Finding {2, 1} at the end shows that the undo runs
    // from the last record back to the first.
    preparation.Record([&steps] { steps.push_back(1); });
    preparation.RecordProperty(mNode->FindProperty("Lcl Translation"));
    preparation.RecordCurve(*curve);
    preparation.RecordPoints(*mesh);
    preparation.Record([&steps] { steps.push_back(2); });

    mNode->SetDefaultTranslation(KRudVector4(0, 0, 0));
    curve->KeyClear();
    // Changes the number of points as well as their values. RecordPoints has to bring back an
    // array of two; putting two old points over the first of seven would not do.
    mesh->InitControlPoints(7);
    KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
    ASSERT_TRUE(mesh->GetNormals(&normals) && normals);
    normals->SetAt(1, KRudVector4(0, 0, 9));

    // Two Begins need two Ends. The first one only goes down a level, so no step has run yet; the
    // second restores.
    EXPECT_FALSE(preparation.End());
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(preparation.End());
    EXPECT_FALSE(preparation.IsPrepared());
    EXPECT_EQ(steps, (std::vector<int>{2, 1}));
    const KRudVector4 translation = mNode->GetDefaultTranslation();
    EXPECT_EQ(translation[0], 4);
    EXPECT_EQ(translation[2], 6);
    ASSERT_EQ(curve->KeyGetCount(), 1);
    EXPECT_EQ(curve->KeyGetValue(0), 2.5f);
    ASSERT_EQ(mesh->GetControlPointsCount(), 2);
    EXPECT_EQ(mesh->GetControlPoints()[1][1], 2);
    // The array is asked for again, so the check does not depend on the restore keeping the same
    // array object. The value 9 written above must have given way to the 0 from InitNormals.
    ASSERT_TRUE(mesh->GetNormals(&normals) && normals);
    EXPECT_EQ(normals->GetAt(1)[2], 0);
}

// The bytes of what a move of a mesh's points through a pivot changes or
// reorders: the points, the corners and edges, and every array of the
// layers' normals, tangents, binormals and UVs, the shapes' alike.
std::string MeshBytes(KRudMesh& mesh)
{
    // Comparing bytes is stricter than comparing numbers: 0.0 and -0.0 are equal as doubles but
    // differ here. Moving the points back through an inverse would show its rounding errors, so
    // only kept copies of the arrays can pass.
    std::string bytes;
    const auto add = [&bytes](const void* items, size_t size) {
        // The mark after each block stays even when the block is empty, so an array that has lost
        // its items still has a place in the string.
        bytes.append(static_cast<const char*>(items), size);
        bytes += '|';
    };
    // The lock is taken only when there are items, and each block obtained is released again. The
    // size follows the array's item type, so the same code serves directions, UV pairs and
    // indices.
    const auto addArray = [&add](auto& array) {
        const int count = array.GetCount();
        auto* block = count > 0 ? array.GetLocked(KRudLayerElementArray::eLOCK_READ) : nullptr;
        add(block, block ? sizeof(*block) * size_t(count) : 0);
        if (block)
            array.Release(&block);
    };
    const auto addGeometry = [&](KRudGeometryBase& geometry) {
        add(geometry.GetControlPoints(), sizeof(KRudVector4) * size_t(geometry.GetControlPointsCount()));
        for (int l = 0; l < geometry.GetLayerCount(); ++l) {
            const KRudLayer& layer = *geometry.GetLayer(l);
            for (auto* directions : {static_cast<KRudLayerElementTemplate<KRudVector4>*>(layer.GetNormals()),
                                     static_cast<KRudLayerElementTemplate<KRudVector4>*>(layer.GetTangents()),
                                     static_cast<KRudLayerElementTemplate<KRudVector4>*>(layer.GetBinormals())}) {
                if (directions)
                    addArray(directions->GetDirectArray());
            }
            if (KRudLayerElementUV* uvs = layer.GetUVs()) {
                addArray(uvs->GetDirectArray());
                addArray(uvs->GetIndexArray());
            }
        }
    };
    add(mesh.GetPolygonVertices(), sizeof(int) * size_t(mesh.GetPolygonVertexCount()));
    add(mesh.GetEdges(), sizeof(int) * size_t(mesh.GetEdgeCount()));
    addGeometry(mesh);
    // Shapes go through the same walk as the mesh and follow it in the string. Corners and edges
    // are added once, for the mesh alone.
    for (int s = 0; s < mesh.GetShapeCount(); ++s)
        addGeometry(*mesh.GetShape(s));
    return bytes;
}

TEST_F(FileWriterBaseTest, RecordedPointsComeBackByteForByteAfterAPivotMirroringOrNot)
{
    // A quad, a triangle and a pentagon; every corner has directions of
    // its own and a UV by index, and the shape's corners directions too.
    KRudMesh* mesh = KRudMesh::Create(mManager.get(), "Mesh");
    mNode->SetNodeAttribute(mesh);
    const auto setPoints = [](KRudGeometryBase& geometry, double lift) {
        geometry.InitControlPoints(7);
        for (int i = 0; i < 7; ++i)
            geometry.GetControlPoints()[i] = KRudVector4(std::cos(i), std::sin(i), lift + 0.1 * i, 1.0);
    };
    setPoints(*mesh, 0.0);
    // Polygons of 4, 3 and 5 corners, 12 in all. A mirroring pivot reorders corners, and with
    // unequal sizes a restore that mixed up the polygons' bounds could not go unnoticed.
    for (const std::vector<int>& polygon : {std::vector<int>{0, 1, 2, 3}, {3, 2, 4}, {0, 4, 5, 6, 1}}) {
        mesh->BeginPolygon();
        for (int point : polygon)
            mesh->AddPolygon(point);
    }
    mesh->ComputeMeshEdges();
    const int corners = mesh->GetPolygonVertexCount();
    const auto fillDirections = [corners](KRudGeometryBase& geometry, double seed) {
        if (geometry.GetLayerCount() == 0)
            geometry.CreateLayer();
        KRudLayer& layer = *geometry.GetLayer(0);
        for (int type : {KRudLayerElement::eNORMAL, KRudLayerElement::eTANGENT, KRudLayerElement::eBINORMAL}) {
            auto* element = static_cast<KRudLayerElementTemplate<KRudVector4>*>(layer.CreateLayerElementOfType(type));
            element->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
            for (int c = 0; c < corners; ++c) {
                // The angle depends on the seed, the type and the corner, so mesh and shape, and
                // the three kinds of direction, get different values. The third component alone
                // rises from -1.0 at corner 0 to 2.3 at corner 11, so swapping two corners changes
                // the bytes.
                const double a = seed + type + 0.7 * c;
                element->GetDirectArray().Add(KRudVector4(std::cos(a), std::sin(a), 0.3 * c - 1.0, 0.0));
            }
        }
    };
    fillDirections(*mesh, 0.0);
    KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    uvs->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    for (int c = 0; c < corners; ++c) {
        uvs->GetDirectArray().Add(KRudVector2(0.1 * c, 1.0 - 0.05 * c));
        // The indices run backwards: corner 0 reads UV 11 and corner 11 reads UV 0. With an order
        // of its own, the index array cannot be mistaken for a plain count upwards.
        uvs->GetIndexArray().Add(corners - 1 - c);
    }
    mesh->GetLayer(0)->SetUVs(uvs);
    KRudShape* shape = KRudShape::Create(mManager.get(), "");
    setPoints(*shape, 2.0);
    fillDirections(*shape, 5.0);
    ASSERT_GE(mesh->AddShape(shape, "Lifted"), 0);
    const std::string before = MeshBytes(*mesh);

    const KRudVector4 moved(1, 2, 3, 0);
    const KRudVector4 turned(10, 20, 30, 0);
    const struct {
        const char* mName;
        KRudVector4 mScaling;
        // A pivot mirrors when the product of its scaling factors is negative: 1 * 2 * 3 = 6 keeps
        // the polygons' direction, -1 * 2 * 3 = -6 reverses it.
        bool mMirrors;
    } pivots[] = {
        {"turned, moved and scaled", KRudVector4(1, 2, 3, 0), false},
        {"mirrored too", KRudVector4(-1, 2, 3, 0), true},
    };
    for (const auto& pivot : pivots) {
        SCOPED_TRACE(pivot.mName);
        KRudScenePreparation preparation;
        ASSERT_TRUE(preparation.Begin(*mScene));
        // Has to come before the pivot is applied, since it keeps the points as they are at this
        // call. Both rounds use the same mesh, so the second also relies on the first having been
        // undone completely.
        preparation.RecordPoints(*mesh);
        mesh->SetPivot(KRudAffineMatrix(moved, turned, pivot.mScaling));
        mesh->ApplyPivot();
        ASSERT_EQ(mesh->ArePolygonsReversed(), pivot.mMirrors);
        ASSERT_NE(MeshBytes(*mesh), before);
        EXPECT_TRUE(preparation.End());
        EXPECT_FALSE(mesh->ArePolygonsReversed());
        EXPECT_TRUE(MeshBytes(*mesh) == before);
    }
}

TEST_F(FileWriterBaseTest, RecordedPropertiesOfObjectsComeBackAfterChanges)
{
    KRudSurfaceMaterial* material = KRudSurfacePhong::Create(mManager.get(), "Red");
    mScene->AddMember(material);
    mNode->SetDefaultScaling(KRudVector4(2, 3, 4));
    // These three and the scaling cover an enum, a bool, a string and a vector. The same property
    // objects read the values again after End, so the restore has to reach the properties they
    // stand for.
    KRudProperty order = mNode->FindProperty("RotationOrder");
    KRudProperty active = mNode->FindProperty("RotationActive");
    KRudProperty model = material->FindProperty("ShadingModel");
    int orderBefore = -1;
    bool activeBefore = true;
    KString modelBefore;
    ASSERT_TRUE(order.Get(&orderBefore, eRUD_ENUM) && active.Get(&activeBefore, eRUD_BOOL) &&
                model.Get(&modelBefore, eRUD_KSTRING));

    KRudScenePreparation preparation;
    ASSERT_TRUE(preparation.Begin(*mScene));
    preparation.RecordProperties(*mNode);
    preparation.RecordProperties(*material);
    mNode->SetDefaultScaling(KRudVector4(1, 1, 1));
    // The new values only have to differ from the old ones, whatever those are. That is why they
    // are derived from what was just read.
    const int otherOrder = orderBefore + 1;
    const bool otherActive = !activeBefore;
    const KString otherModel("Toon");
    order.Set(&otherOrder, eRUD_ENUM);
    active.Set(&otherActive, eRUD_BOOL);
    model.Set(&otherModel, eRUD_KSTRING);
    EXPECT_TRUE(preparation.End());

    const KRudVector4 scaling = mNode->GetDefaultScaling();
    EXPECT_EQ(scaling[0], 2);
    EXPECT_EQ(scaling[2], 4);
    int orderNow = -1;
    // Starts as the opposite of the expected value, so a Get that reported success without writing
    // anything would fail the comparison below.
    bool activeNow = !activeBefore;
    KString modelNow;
    ASSERT_TRUE(order.Get(&orderNow, eRUD_ENUM) && active.Get(&activeNow, eRUD_BOOL) &&
                model.Get(&modelNow, eRUD_KSTRING));
    EXPECT_EQ(orderNow, orderBefore);
    EXPECT_EQ(activeNow, activeBefore);
    EXPECT_STREQ(modelNow.Buffer(), modelBefore.Buffer());
}

}  // namespace
}  // namespace rudsdk_20102
