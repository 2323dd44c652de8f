// Characters, constraints, poses, gobos, takes and connections of RUD 5
// files in both encodings, and the same scene in RUD 6, in every form.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintparent.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/documents/krudselectionset.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "tests/animation/kfcurve_test_support.h"
#include "tests/formats/rud/krudrud6readfixture.h"
#include "tests/formats/rud/krudrudcharacterscene.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Form;
using rudchartest::Encoding;
using rudchartest::Labelled;

using KReaderRud5Fixture = rud6test::KRudReadFixture<KRudReaderRud, 5800>;

// The X of "Lcl Translation" of node in the take at a time; -1 without a
// curve.
double TakeX(KRudNode* node, const char* take, double seconds)
{
    // A missing node and a missing curve both end in -1, which differs from the 10.0 the callers
    // expect, so a failed lookup shows as a failed comparison and not as a crash.
    KFCurve* curve = node ? node->FindProperty("Lcl Translation").GetKFCurve("X", take) : nullptr;
    return curve ? curve->Evaluate(kfcurvetest::Seconds(seconds)) : -1.0;
}

KRudCharacterLink Link(const KRudCharacter& character, int linkId)
{
    // The link starts default-constructed and is handed back by value, so a link the character
    // lacks shows up in the caller's field checks.
    KRudCharacterLink link;
    character.GetCharacterLink(linkId, &link);
    return link;
}

// The link id of the element of a group name.
int LinkId(const char* name)
{
    // The lookup fills group and index, and those two together select the element whose id is
    // returned; a name it does not find gives -1.
    int group = 0, index = 0;
    return KRudCharacter::FindCharacterGroupIndexByName(name, false, group, index)
               ? KRudCharacter::GetCharacterGroupElementByIndex(group, index)
               : -1;
}

// What every encoding of the character scene reads back as.
void ExpectCharacterScene(KRudScene& scene, KRudReaderRudBase& reader, Encoding encoding)
{
    // The legacy encoding registers a node under its bare name, the others with the class prefix:
    // "Hips" against "Model::Hips". The lambda below hides this, so the checks can use one name
    // for every encoding.
    const bool legacy = encoding == Encoding::eLEGACY;
    const auto node = [&](const char* name) {
        const std::string registered = legacy ? name : std::string("Model::") + name;
        return KRudCast<KRudNode>(reader.FindObject(registered.c_str()));
    };
    KRudNode* hips = node("Hips");
    KRudNode* spine = node("Spine");
    // A fatal assertion leaves this function at once, so the pointers are known to be set before
    // the parent checks dereference them.
    ASSERT_NE(hips, nullptr);
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(hips->GetParent(), scene.GetRootNode());
    EXPECT_EQ(spine->GetParent(), hips);

    // The characters are fetched by index, so the checks below also fix their order in the scene:
    // Hero first, then Sidekick.
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacter>(&scene), 2);
    const KRudCharacter* hero = KRudObject::GetSrcObject<KRudCharacter>(&scene, 0);
    const KRudCharacter* sidekick = KRudObject::GetSrcObject<KRudCharacter>(&scene, 1);
    EXPECT_STREQ(hero->GetName(), "Hero");
    EXPECT_STREQ(sidekick->GetName(), "Sidekick");
    EXPECT_EQ(sidekick->GetInputObject(), hero);
    const KRudCharacterLink reference = Link(*hero, KRudCharacter::eLINK_REFERENCE);
    EXPECT_EQ(reference.mTemplateName, "Ref");
    EXPECT_TRUE(reference.mHasRotSpace);
    EXPECT_EQ(reference.mRotOrder, 2);
    // The hips link is found through its group name and the spine link through its group and
    // position, so both ways to reach a link id are used.
    const KRudCharacterLink hipsLink = Link(*hero, LinkId("Hips"));
    EXPECT_EQ(hipsLink.mNode, hips);
    EXPECT_DOUBLE_EQ(hipsLink.mOffsetT[0], 1.5);
    const KRudCharacterLink spineLink =
        Link(*hero, KRudCharacter::GetCharacterGroupElementByIndex(KRudCharacter::eGROUP_SPINE, 0));
    EXPECT_DOUBLE_EQ(spineLink.mOffsetT[0], 2.5);
    // From here the encodings differ in what they are checked for: limits, control set and plug in
    // the legacy one, the parent constraint in the other two.
    if (legacy) {
        EXPECT_EQ(spineLink.mNode, spine);
        rudDouble3 offset;
        hero->FindProperty("HipsTOffset").Get(&offset, eRUD_VECTOR);
        EXPECT_DOUBLE_EQ(offset[1], 4.0);
        EXPECT_DOUBLE_EQ(hero->FindProperty("HipsTOffset").GetMaxLimit(), 10.0);
        const KRudControlSet& controlSet = hero->GetControlSet();
        EXPECT_EQ(controlSet.GetType(), 1);
        EXPECT_TRUE(controlSet.GetLockPick());
        KRudControlSetEffector effector;
        // Fatal, because the effector is filled by this call and its fields mean nothing if the
        // call fails.
        ASSERT_TRUE(controlSet.GetEffector(KRudControlSet::GetEffectorNodeId("HipsEffector"),
                                           &effector));
        EXPECT_EQ(effector.mNode, spine);
        EXPECT_TRUE(effector.mTActive);
        // A control set with a type gets its plug.
        const KRudControlSetPlug* plug = KRudObject::GetSrcObject<KRudControlSetPlug>(&scene, 0);
        ASSERT_NE(plug, nullptr);
        EXPECT_STREQ(plug->GetName(), "Hero_Ctrl");
    } else {
        auto* glue = KRudCast<KRudConstraintParent>(reader.FindObject("Constraint::Glue"));
        ASSERT_NE(glue, nullptr);
        EXPECT_EQ(glue->GetConstraintSource(0), spine);
        // The offsets of the constraint are compared for RUD 6 alone; the RUD 5 object encoding is
        // checked just for the constraint and its source.
        if (encoding == Encoding::eRUD6) {
            EXPECT_DOUBLE_EQ(glue->GetRotationOffset(spine)[0], 90.0);
            EXPECT_DOUBLE_EQ(glue->GetTranslationOffset(spine)[0], 3.0);
        }
    }

    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudPose>(&scene), 2);
    // The expected node follows from the kind of pose, not from its index, so the two may come in
    // either order: the bind pose holds the hips, the other one the spine. A rest pose is the one
    // whose matrix is local.
    for (int i = 0; i < 2; ++i) {
        const KRudPose* pose = KRudObject::GetSrcObject<KRudPose>(&scene, i);
        ASSERT_EQ(pose->GetCount(), 1);
        EXPECT_EQ(pose->GetNode(0), pose->IsBindPose() ? hips : spine);
        EXPECT_EQ(pose->IsLocalMatrix(0), pose->IsRestPose());
    }
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacterPose>(&scene), 1);
    // A character pose keeps its nodes in a scene of its own, so PoseHips is looked for under that
    // scene's root and not among the nodes checked above.
    KRudScene* poseScene = KRudObject::GetSrcObject<KRudCharacterPose>(&scene, 0)->GetPoseScene();
    ASSERT_NE(poseScene, nullptr);
    EXPECT_NE(poseScene->GetRootNode()->FindChild("PoseHips", false), nullptr);

    // The gobo settings of the light are checked in both RUD 5 encodings, the selection set in RUD
    // 6.
    if (encoding != Encoding::eRUD6) {
        const KRudLight* lamp = node("Lamp")->GetLight();
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->FileName.Get(), "star.tif");
        // The three flags are expected as true, false, true, so a value that lands in its
        // neighbour's property fails a check.
        EXPECT_TRUE(lamp->DrawGroundProjection.Get());
        EXPECT_FALSE(lamp->DrawVolumetricLight.Get());
        EXPECT_TRUE(lamp->DrawFrontFacingVolumetricLight.Get());
    } else {
        auto* set = KRudCast<KRudSelectionSet>(reader.FindObject("SelectionSet::Picked"));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudSelectionNode>(set), 1);
    }

    EXPECT_STREQ(scene.GetCurrentTakeName(), "Run");
    EXPECT_NE(scene.GetTakeInfo("Walk"), nullptr);
    // Both curves belong to the same property of the same node; the take name alone tells them
    // apart. Times are in seconds.
    EXPECT_DOUBLE_EQ(TakeX(hips, "Walk", 1.0), 10.0);
    EXPECT_DOUBLE_EQ(TakeX(hips, "Run", 0.5), 10.0);
}

// (encoding, form)
struct KSceneCase {
    Encoding mEncoding;
    Form mForm;
};

// Builds the test name from encoding and form. CopySeed uses it too, so a change here also renames
// the seed files.
std::string SceneCaseName(const ::testing::TestParamInfo<KSceneCase>& info)
{
    // Indexed by the enum's value, so the order must match Encoding, and a new encoding needs its
    // entry here or the index runs past the end.
    const char* encodings[] = {"Legacy", "Objects", "Rud6"};
    return encodings[int(info.param.mEncoding)] + std::string(rud6test::FormName(info.param.mForm));
}

// Pairs each given encoding with all five forms: two encodings give 10 cases, one gives 5.
std::vector<KSceneCase> SceneCases(std::initializer_list<Encoding> encodings)
{
    std::vector<KSceneCase> cases;
    for (Encoding encoding : encodings) {
        for (Form form : {Form::eBINARY, Form::eBINARY_BIG_ENDIAN, Form::eASCII,
                          Form::eASCII_CRLF, Form::eENCRYPTED})
            cases.push_back({encoding, form});
    }
    return cases;
}

// A copy of the file into the folder RUD_FUZZ_SEED_DIR names, when it is
// set (fuzz/corpus/rud5/ or rud6/ to refresh the fuzz targets' seeds).
void CopySeed(const std::string& path, const KSceneCase& c)
{
    // Without the variable nothing is copied, so an ordinary run leaves the seeds alone.
    if (const char* seeds = std::getenv("RUD_FUZZ_SEED_DIR")) {
        // The 0 fills the index of the parameter info, which SceneCaseName does not read.
        const std::string seed = std::string(seeds) + "/characters_" +
                                 SceneCaseName({c, 0}) + ".rud";
        // An existing seed is replaced, so the refresh can be repeated. The folder must already
        // exist: copy_file does not create it, and this overload throws on an error.
        EXPECT_TRUE(std::filesystem::copy_file(path, seed,
                                               std::filesystem::copy_options::overwrite_existing));
    }
}

// The fixture is a template parameter so that the RUD 5 and RUD 6 readers share one test body. Its
// members are reached through this-> because the base class depends on that parameter.
template <class Fixture>
class KCharacterSceneTest : public Fixture, public ::testing::WithParamInterface<KSceneCase> {
protected:
    // Writes the scene in the case's encoding and form, reads it back and compares it. It is the
    // whole body of both parameterized tests below.
    void Check()
    {
        const KSceneCase& c = GetParam();
        ASSERT_TRUE(this->Read([&](KRud& rud) { rudchartest::WriteCharacterScene(rud, c.mEncoding); },
                               c.mForm))
            << this->mReader->GetLastErrorString();
        // Comes after the fatal check on the read, so a file the reader refused does not become a
        // seed.
        CopySeed(this->mFolder + "sub/scene.rud", c);
        ExpectCharacterScene(*this->mScene, *this->mReader, c.mEncoding);
    }
};

using KReaderRud5CharacterSceneTest = KCharacterSceneTest<KReaderRud5Fixture>;
using KReaderRud6CharacterSceneTest = KCharacterSceneTest<rud6test::KReaderRud6ReadFixture>;

TEST_P(KReaderRud5CharacterSceneTest, EachEncodingInEachFormReadsBackTheSameScene) { Check(); }
TEST_P(KReaderRud6CharacterSceneTest, EachFormReadsBackTheSameScene) { Check(); }

// Ten cases: the two RUD 5 encodings in five forms each. The RUD 6 encoding needs the other reader
// and so has its own suite.
INSTANTIATE_TEST_SUITE_P(Encodings, KReaderRud5CharacterSceneTest,
                         ::testing::ValuesIn(SceneCases({Encoding::eLEGACY, Encoding::eOBJECTS})),
                         SceneCaseName);
INSTANTIATE_TEST_SUITE_P(Forms, KReaderRud6CharacterSceneTest,
                         ::testing::ValuesIn(SceneCases({Encoding::eRUD6})), SceneCaseName);

}  // namespace
}  // namespace rudsdk_20102

// ---------------------------------------------------------------- RUD 5 details

namespace rudsdk_20102 {
namespace {

// Fixture for small hand-written RUD 5 files, each aimed at one rule of the reader.
class KReaderRud5CharactersTest : public KReaderRud5Fixture {
protected:
    void TearDown() override
    {
        // The settings are one instance shared by the whole process, so a test that turns
        // constraints off would change the ones after it. Restoring here also covers a test that
        // ended early on a fatal assertion.
        KRudIOSettings::GetInstance()->SetBoolProp("Import|AdvOptGrp|FileFormat|Rud|Constraint",
                                                   true);
        KReaderRud5Fixture::TearDown();
    }

    // An object-encoded file of the objects and connections.
    bool ReadObjects(std::initializer_list<const char*> types, const rud6test::Writer& objects,
                     const rud6test::Writer& connections)
    {
        // The definitions come first, then the objects, then the connections, which refer to the
        // objects by name.
        return Read([&](KRud& rud) {
            Block(rud, "Definitions", [&](KRud& r) {
                for (const char* type : types)
                    rud6test::Texts(r, "ObjectType", {type});
            });
            Block(rud, "Objects", objects);
            Block(rud, "Connections", connections);
        });
    }
};

TEST_F(KReaderRud5CharactersTest, UnnamedLegacyCharactersAreNumberedAndBadInputsGiveNone)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        // The second names the third as its input, the third a character
        // that is not there.
        const int inputs[3][2] = {{4, -1}, {1, 2}, {1, 7}};
        // Every character is written with an empty label, which is what makes the reader number
        // them.
        for (const auto& input : inputs) {
            Labelled(rud, "CHARACTER", "", [&](KRud& c) {
                c.FieldWriteNamedInt("INPUTOUTPUTTYPE", input[0]);
                c.FieldWriteNamedInt("CHARACTERINDEX", input[1]);
            });
        }
    }));
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacter>(mScene), 3);
    // The first keeps the plain name and numbering starts at 1 with the second.
    const char* names[3] = {"Character", "Character1", "Character2"};
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(KRudObject::GetSrcObject<KRudCharacter>(mScene, i)->GetName(), names[i]);
    const auto character = [&](int i) { return KRudObject::GetSrcObject<KRudCharacter>(mScene, i); };
    EXPECT_EQ(character(0)->GetInputObject(), nullptr);
    // Indexes count from zero, so 2 is the third character. It stands later in the file than the
    // one that names it, so the reference has to be resolved once both exist.
    EXPECT_EQ(character(1)->GetInputObject(), character(2));
    // Index 7 lies past the three characters and gives no input, as -1 does for the first; the
    // read itself still succeeds.
    EXPECT_EQ(character(2)->GetInputObject(), nullptr);
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudControlSetPlug>(mScene), 0);
}

// Parameters of integer and enum properties take whole values; one past
// an int's range, or no number, gives 0.
TEST_F(KReaderRud5CharactersTest, WholeParametersTakeWholeValuesInRange)
{
    // 7.0 and 1.0 are taken as they are. 1e300 and -1e300 are outside an int on either side, 3e9
    // is just above its largest value of 2,147,483,647, and NaN is no number, so these four expect
    // 0.
    const struct {
        double mPull;
        double mPosture;
        int mExpectedPull;
        int mExpectedPosture;
    } kCases[] = {{7.0, 1.0, 7, 1}, {1e300, -1e300, 0, 0}, {std::nan(""), 3e9, 0, 0}};
    for (const auto& each : kCases) {
        ASSERT_TRUE(Read([&](KRud& rud) {
            Labelled(rud, "CHARACTER", "Hero", [&](KRud& c) {
                Block(c, "FILTERSET", [&](KRud& f) {
                    Block(f, "PARAM", [&](KRud& p) {
                        p.FieldWriteNamedString("NAME", "PullIterationCount");
                        p.FieldWriteNamedDouble("VALUE0", each.mPull);
                    });
                    Block(f, "PARAM", [&](KRud& p) {
                        p.FieldWriteNamedString("NAME", "Posture");
                        p.FieldWriteNamedDouble("VALUE0", each.mPosture);
                    });
                });
            });
        }));
        // The character read last.
        const int count = KRudObject::GetSrcObjectCount<KRudCharacter>(mScene);
        // Keeps the index count - 1 below from becoming negative.
        ASSERT_GE(count, 1);
        const KRudCharacter& hero = *KRudObject::GetSrcObject<KRudCharacter>(mScene, count - 1);
        // Both start at -1, so a Get that writes nothing cannot pass for the expected 0.
        int pull = -1;
        int posture = -1;
        hero.FindProperty("PullIterationCount").Get(&pull, eRUD_INTEGER);
        hero.FindProperty("Posture").Get(&posture, eRUD_INTEGER);
        EXPECT_EQ(pull, each.mExpectedPull) << each.mPull;
        EXPECT_EQ(posture, each.mExpectedPosture) << each.mPosture;
    }
}

TEST_F(KReaderRud5CharactersTest, ConstraintsOffLeavesNone)
{
    // Must be set before the read, which is when it takes effect; TearDown turns it back on.
    KRudIOSettings::GetInstance()->SetBoolProp("Import|AdvOptGrp|FileFormat|Rud|Constraint", false);
    ASSERT_TRUE(ReadObjects(
        {"Constraint"},
        [](KRud& r) {
            rud6test::Object(r, "Constraint", "Constraint::Glue", "Parent-Child", [](KRud&) {});
            rud6test::Object(r, "Constraint", "Constraint::Aim", "Aim", [](KRud&) {});
        },
        [](KRud&) {}));
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudConstraint>(mScene), 0);
    // The constraint is missing from the reader's own lookup as well as from the scene, so a
    // connection naming it would find no object.
    EXPECT_EQ(mReader->FindObject("Constraint::Glue"), nullptr);
}

TEST_F(KReaderRud5CharactersTest, ConnectionsNeedTheirPropertiesAndNeverCloseACycle)
{
    ASSERT_TRUE(ReadObjects(
        {"Model", "Constraint"},
        [](KRud& r) {
            for (const char* name : {"Model::A", "Model::B", "Model::C"})
                rud6test::Object(r, "Model", name, "Null", [](KRud&) {});
            rud6test::Object(r, "Constraint", "Constraint::Aim", "Aim", [](KRud&) {});
        },
        [](KRud& r) {
            // Model::Scene stands for the root of the scene, as the check of A's parent below
            // shows.
            rud6test::Connect(r, {"OO", "Model::A", "Model::Scene"});
            // Written twice on purpose: the repeated connection must leave A with one child, not
            // two.
            rud6test::Connect(r, {"OO", "Model::B", "Model::A"});
            rud6test::Connect(r, {"OO", "Model::B", "Model::A"});
            // B-A would make A its own grandchild.
            rud6test::Connect(r, {"OO", "Model::A", "Model::B"});
            // The constraint exists but the property does not. The connection must be dropped, not
            // attached to the constraint's root property, which is checked below.
            rud6test::Connect(r, {"OP", "Model::C", "Constraint::Aim", "No Such Property"});
            rud6test::Connect(r, {"PP", "Model::C", "Visibility", "Model::A", "Visibility"});
            // A valid connection after the bad ones shows that they do not stop the rest from
            // being read.
            rud6test::Connect(r, {"OP", "Model::C", "Constraint::Aim", "Aim At Object"});
        }));
    KRudNode* a = KRudCast<KRudNode>(mReader->FindObject("Model::A"));
    KRudNode* b = KRudCast<KRudNode>(mReader->FindObject("Model::B"));
    KRudObject* c = mReader->FindObject("Model::C");
    KRudObject* aim = mReader->FindObject("Constraint::Aim");
    ASSERT_TRUE(a && b && c && aim);
    EXPECT_EQ(a->GetParent(), mScene->GetRootNode());
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(a->GetChildCount(), 1);
    // The connection that would close the cycle leaves no trace: B has no child and A stays under
    // the root.
    EXPECT_EQ(b->GetChildCount(), 0);
    EXPECT_FALSE(KRudProperty(aim->GetRootProperty()).IsConnectedSrcObject(c));
    EXPECT_EQ(aim->FindProperty("Aim At Object").GetSrcObject(0), c);
}

TEST_F(KReaderRud5CharactersTest, TakeFilesThatCannotBeReadBesideTheFileLeaveTheTakeInline)
{
    // Missing, above the folder, absolute: none is opened, and the files
    // since version 2000 keep the take inline.
    for (const char* fileName : {"missing.tak", "../x.tak", "/etc/x.tak"}) {
        SCOPED_TRACE(fileName);
        ASSERT_TRUE(Read([&](KRud& rud) {
            // Labelled with its class prefix, yet looked up below as plain "Hips", since this
            // encoding registers bare names.
            Labelled(rud, "Model", "Model::Hips", [](KRud& m) { m.FieldWriteNamedInt("Version", 232); });
            Block(rud, "Takes", [&](KRud& r) {
                r.FieldWriteNamedString("Current", "Walk");
                Labelled(r, "Take", "Walk", [&](KRud& t) {
                    // The take names a file and also carries its channels inline, so the 10.0
                    // expected at one second can be found although the file is not read.
                    t.FieldWriteNamedString("FileName", fileName);
                    rudchartest::HipsChannels(t, "Model::Hips", 10.0);
                });
            });
        })) << mReader->GetLastErrorString();
        EXPECT_DOUBLE_EQ(TakeX(KRudCast<KRudNode>(mReader->FindObject("Hips")), "Walk", 1.0), 10.0);
    }
}

}  // namespace
}  // namespace rudsdk_20102
