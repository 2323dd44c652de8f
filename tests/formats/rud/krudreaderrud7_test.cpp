/*
 * Writes a test scene as RUD 7 files in several encodings and versions, reads them and checks what
 * the reader makes of documents, objects, connections, takes, embedded files and events. A read
 * goes through a fixed order of steps: open the file, ask for the read options, read into a
 * document and destroy the options. Some tests take these steps by hand to look at the state in
 * between. Afterwards objects are found by their file ids through mReader, and the rest through
 * mScene. The KRudIOSettings instance is shared by the tests, so values left in it carry over
 * unless they are reset.
 */
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/krudstatistics.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudioevents.h"
#include "rudfilesdk/objectmodel/krudplugin.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/base/kcommadecimallocale.h"
#include "tests/formats/rud/krudeventrecorder.h"
#include "tests/formats/rud/krudrud6readfixture.h"
#include "tests/formats/rud/krudrud7scene.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Form;
using rud6test::Object7;
using rud6test::ObjectType;
using rud6test::TextP;
using rud7test::DispatchRow;
using rud7test::DispatchRows;
using rud7test::RowId;

// A null object gives an empty text, so a comparison with a real value fails with a message
// instead of crashing. Where "" is the expected text, check the pointer first, or a missing object
// would pass.
KString Text(const KRudObject* object, const char* property)
{
    KString text;
    if (object)
        object->FindPropertyHierarchical(property).Get(&text, eRUD_KSTRING);
    return text;
}

// Looks at the direct sources of the document's root property, by address. An object that belongs
// to a nested document is therefore not found in the outer one.
bool IsSourceOf(const KRudObject* member, const KRudObject* document)
{
    const KRudProperty root(document->GetRootProperty());
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        if (root.GetSrcObject(i) == member)
            return true;
    }
    return false;
}

// True for a folder as well as a file. Whatever makes stat() fail, a missing parent folder
// included, counts as not there.
bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

class KReaderRud7Test : public rud6test::KRudReadFixture<KRudReaderRud7, 7000> {
protected:
    void SetUp() override
    {
        KRudReadFixture::SetUp();
        // The settings outlive a test, so a model count left behind by an earlier one is cleared
        // before it can pass for a value read from a file.
        KRudIOSettings::GetInstance()->SetIntProp(kRudImportModelCount, 0);
    }

    // Writes content as "sub/scene.rud" in the form and version (with a
    // summary for the summary form), opens it asking for the axes and the
    // statistics, and reads it.
    bool ReadForm(Form form, int version, const rud6test::Writer& content)
    {
        const std::string path = Path("sub/scene.rud");
        // Stays empty for the other forms, which are then written without a summary section.
        rud6test::Writer summary;
        if (form == Form::eBINARY_SUMMARY) {
            summary = [this](KRud& rud) {
                KRudStreamOptionsRudReader* options = KRudStreamOptionsRudReader::Create(mManager, "");
                // The takes of the scene, as the writer lists them.
                KRudIOSettings::GetInstance()->SetKStringProp(
                    "Import|AdvOptGrp|FileFormat|Rud|Current_Take_Name", KString("Spin"));
                for (const char* name : {"Orbit", "Spin"}) {
                    KRudTakeInfo take;
                    take.mName = name;
                    options->AddTakeInfo(take);
                }
                // A non-fatal check, so that the options are destroyed even when writing fails.
                EXPECT_TRUE(KRudWriteSummarySection(rud, *options, false));
                options->Destroy();
            };
        }
        // ASSERT_TRUE can't be used here, because its plain return doesn't compile in a function
        // that returns bool. A failed write is recorded and the open below then decides the
        // result.
        EXPECT_TRUE(rud6test::WriteFile(path, form, content, summary, nullptr, version));
        if (!mReader->FileOpenWithFlags(path.c_str(),
                                        KRudReader::eREAD_AXIS_INFO | KRudReader::eREAD_STATISTICS))
            return false;
        // The argument is false for the summary form alone, so there the options are to be
        // answered from the summary rather than by parsing the file.
        KRudStreamOptions* options = mReader->GetReadOptions(form != Form::eBINARY_SUMMARY);
        if (!options)
            return false;
        // The result is held so that the options are destroyed on success and on failure alike.
        const bool read = mReader->Read(mScene, options);
        options->Destroy();
        return read;
    }

    // Null means either that no object has the id or that it is of another class, so the null
    // checks on the result also test the class.
    template <class T>
    T* Find(int64_t id) const
    {
        return KRudCast<T>(mReader->FindObjectById(id));
    }

    // The solar system of the test scene, as every form reads it.
    void ExpectSolarSystem();

    // The embedded file's path in the media folder; removed at the end.
    std::string Media(const char* name)
    {
        return Path((std::string("sub/scene.rdm/") + name).c_str());
    }
};

// The fatal checks here return from this function alone. It is therefore called as the last step
// of a test, where nothing after it relies on the objects it looks for.
void KReaderRud7Test::ExpectSolarSystem()
{
    using namespace rud7test;
    // The planet's mesh with its layers.
    auto* mesh = Find<KRudMesh>(kPlanetMeshId);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetControlPointsCount(), 4);
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 2), 3);
    // The numbers fit two triangles that share a side: 3 + 3 - 1 = 5 edges, and 2 * 3 = 6 corners
    // for the UV indices below.
    EXPECT_EQ(mesh->GetEdgeCount(), 5);
    ASSERT_EQ(mesh->GetLayerCount(), 2);
    KRudLayer* layer = mesh->GetLayer(0);
    ASSERT_NE(layer->GetNormals(), nullptr);
    EXPECT_EQ(layer->GetNormals()->GetDirectArray().GetCount(), 4);
    KRudLayerElementUV* uvs = layer->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), 6);
    ASSERT_NE(mesh->GetLayer(1)->GetUVs(), nullptr);
    EXPECT_EQ(mesh->GetLayer(1)->GetUVs()->GetDirectArray().GetAt(2)[1], 0.5);
    ASSERT_NE(layer->GetMaterials(), nullptr);
    // Entry 1 holds index 1, the second of the two materials that the planet is checked to have
    // further down.
    EXPECT_EQ(layer->GetMaterials()->GetIndexArray().GetAt(1), 1);
    ASSERT_NE(layer->GetSmoothing(), nullptr);
    EXPECT_EQ(layer->GetSmoothing()->GetDirectArray().GetAt(0), 1);
    ASSERT_NE(layer->GetUserData(), nullptr);
    EXPECT_EQ(layer->GetUserData()->GetId(), 3);
    ASSERT_NE(layer->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR), nullptr);

    // The objects the connections join.
    auto* rock = Find<KRudSurfacePhong>(kRockId);
    ASSERT_NE(rock, nullptr);
    auto* texture = Find<KRudTexture>(kRockMapId);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetRelativeFileName(), "rock.png");
    auto* camera = Find<KRudCamera>(kEyeCameraId);
    ASSERT_NE(camera, nullptr);
    // Starts at a value other than the expected one, so a property that can't be read fails the
    // comparison.
    double zoom = 0.0;
    camera->FindProperty("OrthoZoom").Get(&zoom, eRUD_NUMBER);
    EXPECT_EQ(zoom, 2.0);
    ASSERT_NE(Find<KRudLight>(kLampLightId), nullptr);
    auto* bone = Find<KRudNode>(kBoneId);
    ASSERT_NE(bone, nullptr);
    EXPECT_TRUE(bone->mCorrectInheritType);
    auto* cluster = Find<KRudCluster>(kClusterId);
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->GetControlPointIndicesCount(), 2);
    auto* patch = Find<KRudPatch>(kShellPatchId);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->GetControlPointsCount(), 4);

    // The connections: hierarchy, attributes, geometry, materials, the
    // texture of a material channel, the skin and its bone.
    auto* planet = Find<KRudNode>(kPlanetId);
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(planet->GetParent(), mScene->GetRootNode());
    EXPECT_EQ(planet->GetMesh(), mesh);
    EXPECT_EQ(planet->GetMaterialCount(), 2);
    // The texture must hang on this channel of the material; finding both objects by id says
    // nothing about the link between them.
    EXPECT_TRUE(rock->FindProperty("DiffuseColor").IsConnectedSrcObject(texture));
    EXPECT_EQ(Find<KRudNode>(kEyeId)->GetCamera(), camera);
    EXPECT_EQ(Find<KRudNode>(kLampId)->GetLight(), Find<KRudLight>(kLampLightId));
    EXPECT_EQ(bone->GetParent(), planet);
    EXPECT_NE(bone->GetSkeleton(), nullptr);
    EXPECT_EQ(mesh->GetDeformerCountOfType(KRudDeformer::eSKIN), 1);
    EXPECT_EQ(cluster->GetLink(), bone);
    EXPECT_EQ(Find<KRudNode>(kShellId)->GetNodeAttribute(), patch);
    auto* bind = Find<KRudPose>(kBindPoseId);
    ASSERT_NE(bind, nullptr);
    ASSERT_EQ(bind->GetCount(), 2);
    EXPECT_EQ(bind->GetNode(1), bone);

    // Both takes, the current one as the file says, each animating the
    // planet.
    ASSERT_NE(mScene->GetTakeInfo("Orbit"), nullptr);
    ASSERT_NE(mScene->GetTakeInfo("Spin"), nullptr);
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "Spin");
    // Two takes make three take nodes, because the node's default one comes first at index 0;
    // "Orbit" follows at 1.
    ASSERT_EQ(planet->GetTakeNodeCount(), 3);
    EXPECT_STREQ(planet->GetTakeNodeName(1), "Orbit");
    KFCurveNode* translation =
        planet->FindProperty("Lcl Translation").GetKFCurveNode(false, "Orbit");
    ASSERT_NE(translation, nullptr);
    ASSERT_NE(translation->FindRecursive("X"), nullptr);
    ASSERT_NE(translation->FindRecursive("X")->GetCurve(), nullptr);
    EXPECT_EQ(translation->FindRecursive("X")->GetCurve()->KeyGetCount(), 2);

    // "Version5": the ambient colour.
    const KRudColor ambient = mScene->GetGlobalLightSettings().GetAmbientColor();
    // An exact comparison, so the text forms too have to carry 0.3 with enough digits to give back
    // the same double.
    EXPECT_EQ(ambient.GetBlue(), 0.3);
}

class KReaderRud7FormTest : public KReaderRud7Test,
                            public ::testing::WithParamInterface<std::tuple<Form, int>> {};

TEST_P(KReaderRud7FormTest, EveryFormReadsBackTheSameScene)
{
    const Form form = std::get<0>(GetParam());
    const int version = std::get<1>(GetParam());
    // The document the external reference names, already loaded.
    KRudDocument* galaxy = KRudDocument::Create(mManager, "Galaxy");
    // The other document's node has to exist before the read, since the file refers to it by name
    // and the instance made from it is later compared with this pointer.
    KRudNode* planet = KRudCreateInContainer<KRudNode>(galaxy, "Planet");
    std::vector<KRudEventReferencedDocument> announced;
    // Registered before the read, because the event is sent while the file is being read. The
    // recorder fills the local vector, which is checked further down.
    mScene->AddHandler(new KEventRecorder<KRudEventReferencedDocument>(announced));
    const std::string written = Media("moon.png");

    ASSERT_TRUE(ReadForm(form, version, rud7test::WriteScene)) << mReader->GetLastErrorString();
    // A read can succeed and still leave an error behind, so the error number is checked too; -1
    // stands for none.
    EXPECT_EQ(mReader->GetLastErrorID(), -1) << mReader->GetLastErrorString();
    // RUD_FUZZ_SEED_DIR names a folder (fuzz/corpus/rud7/ to refresh the
    // fuzz target's seeds) that takes a copy of the plain forms' files.
    const bool plain = form == Form::eBINARY || form == Form::eBINARY_BIG_ENDIAN ||
                       form == Form::eASCII;
    // One version is enough for the seeds: the copy's name holds the form but not the version, so
    // a second version would overwrite the first.
    if (const char* seeds = std::getenv("RUD_FUZZ_SEED_DIR"); seeds && plain && version == 7100) {
        const std::string seed =
            std::string(seeds) + "/scene_" + rud6test::FormName(form) + ".rud";
        EXPECT_TRUE(std::filesystem::copy_file(mFolder + "sub/scene.rud", seed,
                                               std::filesystem::copy_options::overwrite_existing));
    }
    int major = 0, minor = 0, revision = 0;
    mReader->GetVersion(major, minor, revision);
    // Puts the number together again from its parts: 7, 1 and 0 give 7 * 1000 + 1 * 100 + 0 =
    // 7100.
    EXPECT_EQ(major * 1000 + minor * 100 + revision, version);

    // The documents: the scene takes the first entry, the second is made.
    EXPECT_STREQ(mScene->GetName(), "Solar");
    EXPECT_STREQ(Text(mScene, "Note").Buffer(), "main");
    auto* moons = KRudCast<KRudDocument>(mReader->FindObjectById(rud7test::kMoonsId));
    ASSERT_NE(moons, nullptr);
    EXPECT_STREQ(moons->GetName(), "Moons");
    EXPECT_STREQ(Text(moons, "Note").Buffer(), "sub");
    // The id of the first document must lead to the scene handed to the reader, not to a new
    // document beside it.
    EXPECT_EQ(mReader->FindObjectById(rud7test::kSceneId), mScene);
    KRudObject* luna = mReader->FindObjectById(rud7test::kLunaId);
    ASSERT_NE(luna, nullptr);
    // "Luna" has to land in the document the file puts it in, and not in the main scene as well.
    EXPECT_TRUE(IsSourceOf(luna, moons));
    EXPECT_FALSE(IsSourceOf(luna, mScene));

    // Each row of the dispatch, tagged with its name.
    const std::vector<DispatchRow>& rows = DispatchRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].mName);
        KRudObject* object = mReader->FindObjectById(RowId(i));
        // A row with an empty class stands for an object the reader must not make, so its id has
        // to lead nowhere.
        if (!*rows[i].mClass) {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetRuntimeClassId().GetName(), rows[i].mClass);
        EXPECT_STREQ(object->GetName(), rows[i].mName);
        // The tag repeats the row's name, so a property block applied to the wrong object is
        // noticed.
        EXPECT_STREQ(Text(object, "Tag").Buffer(), rows[i].mName);
        EXPECT_TRUE(IsSourceOf(object, mScene));
    }
    auto* hero = KRudObject::FindSrcObject<KRudCharacter>(mScene, "Hero");
    // Needed before the next check, which expects an empty tag and would pass for a missing
    // character as well.
    ASSERT_NE(hero, nullptr);
    EXPECT_STREQ(Text(hero, "Tag").Buffer(), "");
    // The file's settings must go into the object the scene already owns, the one its getter
    // returns.
    EXPECT_STREQ(Text(mScene->GetGlobalSettings(), "Tag").Buffer(), "GlobalSettings");

    // The template's value on a node of its class, unless the node has its
    // own; flags without a property block of their own still apply.
    KRudObject* sun = mReader->FindObjectById(RowId(1));
    double orbit = 0.0;
    ASSERT_TRUE(sun->FindProperty("Orbit").Get(&orbit, eRUD_NUMBER));
    EXPECT_EQ(orbit, 365.25);
    KRudObject* earth = mReader->FindObjectById(rud7test::kEarthId);
    ASSERT_TRUE(earth->FindProperty("Orbit").Get(&orbit, eRUD_NUMBER));
    EXPECT_EQ(orbit, 1.0);
    EXPECT_EQ(earth->FindProperty("Orbit").GetMaxLimit(), 2.0);
    // Compares the low 20 bits alone, as 0xFFFFF masks the rest. The 5 is binary 101, so bits 0
    // and 2 must be set and the other 18 clear.
    EXPECT_EQ(earth->GetObjectFlags() & 0xFFFFFu, 5u);

    // Instances of the Sun of this file and of the other document's
    // "Planet", which the file announced.
    KRudObject* sunCopy = mReader->FindObjectById(rud7test::kSunCopyId);
    ASSERT_NE(KRudCast<KRudNode>(sunCopy), nullptr);
    EXPECT_NE(sunCopy, sun);
    // The instance is an object of its own that refers to the Sun, with its own name and its own
    // tag in place of the Sun's.
    EXPECT_EQ(sunCopy->GetReferenceTo(), sun);
    EXPECT_STREQ(sunCopy->GetName(), "SunCopy");
    EXPECT_STREQ(Text(sunCopy, "Tag").Buffer(), "SunCopy");
    KRudObject* farCopy = mReader->FindObjectById(rud7test::kFarCopyId);
    ASSERT_NE(farCopy, nullptr);
    // Resolved across documents: the reference leads to the node made at the start of the test.
    EXPECT_EQ(farCopy->GetReferenceTo(), planet);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_STREQ(announced[0].mFilePathUrl.Buffer(), "galaxy.rud");
    EXPECT_STREQ(announced[0].mDocumentName.Buffer(), "Galaxy");
    EXPECT_STREQ(announced[0].mParentFullName.Buffer(), "");

    // The embedded file, written in the media folder whatever its name
    // said, and named where the table named the old one.
    EXPECT_EQ(rud6test::FileBytes(written), std::vector<char>({'m', 'o', 'o', 'n', '!'}));
    EXPECT_FALSE(Exists(mFolder + "escape/moon.png"));
    size_t table = 0;
    // The search ends at the "BindingTable" row and nowhere else, so that row has to stay in the
    // table.
    while (std::string(rows[table].mType) != "BindingTable")
        ++table;
    // Of the three entries joined by "|", the middle one alone is replaced by the path of the
    // written file; its neighbours stay as they were.
    EXPECT_EQ(std::string(Text(mReader->FindObjectById(RowId(table)), "DescAbsoluteURL").Buffer()),
              "a.xml|" + written + "|c.xml");

    KRudStatistics statistics;
    ASSERT_TRUE(mReader->GetStatistics(&statistics));
    // Fatal, because the next line reads the item at index 1, which takes at least two items.
    ASSERT_GT(statistics.mItemName.GetCount(), 1);
    EXPECT_STREQ(statistics.mItemName[1]->Buffer(), "Model");

    ExpectSolarSystem();
}

// Six forms times two versions give twelve tests. The name of each joins form and version, since a
// suite's parameter names have to differ from one another.
INSTANTIATE_TEST_SUITE_P(
    Forms, KReaderRud7FormTest,
    ::testing::Combine(::testing::Values(Form::eBINARY, Form::eBINARY_BIG_ENDIAN, Form::eASCII,
                                         Form::eASCII_CRLF, Form::eBINARY_SUMMARY,
                                         Form::eENCRYPTED),
                       ::testing::Values(7000, 7100)),
    [](const ::testing::TestParamInfo<std::tuple<Form, int>>& info) {
        return std::string(rud6test::FormName(std::get<0>(info.param))) +
               std::to_string(std::get<1>(info.param));
    });

TEST_F(KReaderRud7Test, TheImporterReadsRud7FilesAndRefusesRud8Ones)
{
    const std::string path = Path("sub/scene.rud");
    ASSERT_TRUE(rud6test::WriteFile(path, Form::eBINARY, rud7test::WriteScene, {}, nullptr, 7000));
    // Called for its side effect: the read writes this file, and naming it here has it removed at
    // the end.
    Media("moon.png");
    KRudImporter* importer = KRudImporter::Create(mManager, "");
    ASSERT_TRUE(importer->Initialize(path.c_str())) << importer->GetError().GetLastErrorString();
    int major = 0, minor = 0, revision = 0;
    importer->GetFileVersion(major, minor, revision);
    EXPECT_EQ(major, 7);
    ASSERT_TRUE(importer->Import(mScene)) << importer->GetError().GetLastErrorString();
    EXPECT_NE(KRudObject::FindSrcObject<KRudNode>(mScene, "Sun"), nullptr);

    const std::string newer = Path("sub/newer.rud");
    ASSERT_TRUE(rud6test::WriteFile(newer, Form::eBINARY, rud7test::WriteScene, {}, nullptr, 8000));
    // The same importer is used again, so a successful import before must not let the newer
    // version through. The refusal comes at Initialize(), before an import is tried.
    EXPECT_FALSE(importer->Initialize(newer.c_str()));
    // Zero is an error number here, unlike the -1 that stands for no error.
    EXPECT_EQ(importer->GetLastErrorID(), 0);
    importer->Destroy();
}

TEST_F(KReaderRud7Test, DocumentsNeedAPositiveCount)
{
    // Zero and a negative count are both refused as a corrupted file, although the section itself
    // is well formed.
    for (const int count : {0, -1}) {
        EXPECT_FALSE(Read([count](KRud& rud) {
            Block(rud, "Documents", [count](KRud& r) { r.FieldWriteNamedInt("Count", count); });
        }));
        EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eFILE_CORRUPTED);
        // The same reader opens another file in the next pass and after the loop, so the one that
        // failed is closed first.
        mReader->FileClose();
    }
    // Without the section the read goes on.
    EXPECT_TRUE(Read([](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "Model", 1); });
        Block(rud, "Objects", [](KRud& r) { Object7(r, "Model", 7, "Model::A", "Null", [](KRud&) {}); });
    }));
    EXPECT_NE(mReader->FindObjectById(7), nullptr);
}

// The summary is looked for from the last extension section back, and its
// counts answer the options without a parse.
TEST_F(KReaderRud7Test, TheSummaryIsFoundInTheSecondOfThreeExtensionSections)
{
    const std::string path = Path("sub/scene.rud");
    ASSERT_TRUE(rud6test::WriteFile(
        path, Form::eBINARY, rud7test::WriteScene,
        [this](KRud& rud) {
            // Writes an extension section with a single field that is no summary. One goes before
            // the real summary and one after it, so the search has to step over the last section
            // and stop at the second.
            const auto other = [&rud](const char* field) {
                ASSERT_TRUE(rud.ProjectCreateExtensionSection(false));
                rud.FieldWriteNamedInt(field, 1);
                rud.ProjectCloseSection();
            };
            other("First");
            // The count is set just for the time the summary is written and cleared right after.
            // When 42 turns up in the settings later, it can have come from the file alone.
            KRudIOSettings::GetInstance()->SetIntProp(kRudImportModelCount, 42);
            KRudStreamOptionsRudReader* options = KRudStreamOptionsRudReader::Create(mManager, "");
            EXPECT_TRUE(KRudWriteSummarySection(rud, *options, false));
            options->Destroy();
            KRudIOSettings::GetInstance()->SetIntProp(kRudImportModelCount, 0);
            other("Third");
        },
        nullptr, 7000));
    Media("moon.png");
    ASSERT_TRUE(mReader->FileOpen(path.c_str()));
    // Asked for with false, so the options have to be answered from the summary without parsing
    // the objects.
    KRudStreamOptions* options = mReader->GetReadOptions(false);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(KRudIOSettings::GetInstance()->GetIntProp(kRudImportModelCount, -1), 42);
    EXPECT_TRUE(mReader->Read(mScene, options));
    options->Destroy();
}

TEST_F(KReaderRud7Test, AWrongPasswordFailsAfterThePreImportEventAndRestoresTheLocale)
{
    std::vector<KRudEventPreImport> preImports;
    std::vector<KRudEventPostImport> postImports;
    auto* container = new KRudPluginContainer;
    // The recorders sit on a plugin container's emitter, which must be added to the manager before
    // the read for the import events to reach them.
    container->GetEmitter().AddHandler(new KEventRecorder<KRudEventPreImport>(preImports));
    container->GetEmitter().AddHandler(new KEventRecorder<KRudEventPostImport>(postImports));
    ASSERT_TRUE(mManager->AddPluginContainer(container));
    const std::string path = Path("sub/scene.rud");
    ASSERT_TRUE(rud6test::WriteFile(path, Form::eBINARY, rud7test::WriteScene, {}, "secret", 7000));
    // The file is encrypted with "secret", so this one can't open its content.
    KRudIOSettings::GetInstance()->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password",
                                                  KString("guess"));
    // Set up after the file is written, so the writer is not affected and the reader alone runs
    // under this locale.
    CommaDecimalLocale comma;
    // Copied into a string, because the buffer setlocale() returns may be overwritten by a later
    // call, such as one the reader makes.
    const std::string localeBefore = setlocale(LC_NUMERIC, nullptr);
    // Opening and asking for the options have to work even with the wrong password; the read is
    // what fails.
    ASSERT_TRUE(mReader->FileOpen(path.c_str()));
    KRudStreamOptions* options = mReader->GetReadOptions(true);
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(mReader->Read(mScene, options));
    options->Destroy();
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eWRONG_PASSWORD);
    ASSERT_EQ(preImports.size(), 1u);
    EXPECT_EQ(preImports[0].GetDocument(), mScene);
    // A failed read must not announce the end of an import, although its start was announced.
    EXPECT_TRUE(postImports.empty());
    EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), localeBefore);
}

// A document that is no scene reads no scene-only object and no scene
// settings, but its objects, references and embedded files.
TEST_F(KReaderRud7Test, APlainDocumentSkipsTheSceneOnlySteps)
{
    // The base class, not a scene, which is what makes the reader leave out the scene's steps.
    KRudDocument* document = KRudDocument::Create(mManager, "");
    const std::string path = Path("sub/scene.rud");
    ASSERT_TRUE(rud6test::WriteFile(path, Form::eBINARY, rud7test::WriteScene, {}, nullptr, 7000));
    const std::string written = Media("moon.png");
    ASSERT_TRUE(mReader->FileOpen(path.c_str()));
    KRudStreamOptions* options = mReader->GetReadOptions(true);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(mReader->Read(document, options));
    options->Destroy();
    EXPECT_STREQ(document->GetName(), "Solar");
    const std::vector<DispatchRow>& rows = DispatchRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].mName);
        const std::string type = rows[i].mType;
        KRudObject* object = mReader->FindObjectById(RowId(i));
        // These two types give no object here, whatever class their rows name. The other rows with
        // a class must be there and belong to the document.
        if (type == "Deformer" || type == "Pose") {
            EXPECT_EQ(object, nullptr);
        } else if (*rows[i].mClass) {
            EXPECT_TRUE(object && IsSourceOf(object, document));
        }
    }
    // Scene-only types read as objects of their classes.
    for (const char* type : {"ControlSetPlug", "GlobalSettings"}) {
        // Finds the row by its type, as the id is derived from the row's position. Both types have
        // to be in the table for the search to end.
        size_t i = 0;
        while (rows[i].mType != std::string(type))
            ++i;
        EXPECT_NE(mReader->FindObjectById(RowId(i)), nullptr) << type;
    }
    // Its root node is a node made in it.
    KRudObject* root = mReader->FindObjectById(0);
    ASSERT_NE(KRudCast<KRudNode>(root), nullptr);
    EXPECT_STREQ(root->GetName(), "RootNode");
    EXPECT_TRUE(IsSourceOf(root, document));
    EXPECT_EQ(rud6test::FileBytes(written).size(), 5u);
}

TEST_F(KReaderRud7Test, TheHeadersDocumentInformationReachesTheOptionsAndTheDocument)
{
    // The header extension of an ASCII file gains a "SceneInfo".
    const rud6test::BytePatch sceneInfo = [](std::string& bytes) {
        const size_t header = bytes.find("RUDHeaderExtension:");
        // A brace at the very start of a line closes the outer block, since those of nested blocks
        // are indented. If the header isn't found, this search starts past the end and fails too,
        // so the one check below covers both.
        const size_t end = bytes.find("\n}", header);
        ASSERT_NE(end, std::string::npos);
        // Inserted in front of the line break before the closing brace, so the new block ends up
        // as the last one inside the header extension.
        bytes.insert(end, "\n    SceneInfo: \"SceneInfo::GlobalInfo\", \"UserData\" {\n"
                          "        Type: \"UserData\"\n"
                          "        MetaData:  {\n            Title: \"Orbits\"\n        }\n"
                          "        Properties70:  {\n"
                          "            P: \"Mood\", \"KString\", \"\", \"U\", \"calm\"\n"
                          "        }\n"
                          "    }");
    };
    const std::string path = Path("sub/scene.rud");
    ASSERT_TRUE(rud6test::WriteFile(path, Form::eASCII, [](KRud&) {}, {}, nullptr, 7000, sceneInfo));
    ASSERT_TRUE(mReader->FileOpen(path.c_str())) << mReader->GetLastErrorString();
    // This overload returns the RUD options type, which the document information is read from.
    KRudStreamOptionsRudReader* options = mReader->GetReadOptions(nullptr, true);
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->GetDocumentInfo(), nullptr);
    // Checked before the read, as the header alone must be enough to fill the options.
    EXPECT_STREQ(options->GetDocumentInfo()->mTitle.Buffer(), "Orbits");
    EXPECT_TRUE(mReader->Read(mScene, options));
    options->Destroy();
    // After the read the same information has to be on the scene, including "Mood", a user
    // property that is no fixed member of the class.
    const KRudDocumentInfo* info = mScene->GetDocumentInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->mTitle.Buffer(), "Orbits");
    EXPECT_STREQ(Text(info, "Mood").Buffer(), "calm");
}

// Documents that are each other's sources: each member loses the name of
// its document in front once.
TEST_F(KReaderRud7Test, ARingOfTwoDocumentsLosesItsPrefixesOnce)
{
    KRudDocument* a = KRudDocument::Create(mManager, "A");
    KRudDocument* b = KRudDocument::Create(mManager, "B");
    // The two links close a ring, so a walk through the documents has to remember where it has
    // been, or it would not end.
    KRudProperty(a->GetRootProperty()).ConnectSrcObject(b);
    KRudProperty(b->GetRootProperty()).ConnectSrcObject(a);
    // Twice the prefix shows how often the name is cut: one visit leaves "A::x", a second visit to
    // the document would leave "x".
    KRudNode* x = KRudCreateInContainer<KRudNode>(a, "A::A::x");
    KRudNode* y = KRudCreateInContainer<KRudNode>(b, "B::y");
    // Starting from "A" alone also has to reach the member of "B", whose name loses the prefix of
    // its own document.
    KRudReaderRudBase::RemoveDocumentNamePrefixes(*a);
    EXPECT_STREQ(x->GetName(), "A::x");
    EXPECT_STREQ(y->GetName(), "y");
}

}  // namespace
}  // namespace rudsdk_20102
