/*
 * Writes small scenes of characters, constraints, poses, selections and containers, reads them
 * back with the RUD 6 reader and checks the objects that result. The tests build their scene from
 * nested writer callbacks that ReadObjects wraps in the blocks of a file, then look the objects up
 * by full name or through their connections to the scene. Import options live in the process-wide
 * KRudIOSettings instance, so they must be set before a read and put back afterwards. Containers
 * also extract files to disk, which the last test checks for both an ordinary name and a climbing
 * one.
 */
#include <string>
#include <sys/stat.h>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterblocks.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintparent.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudcontainer.h"
#include "rudfilesdk/krudplugins/documents/krudcontainertemplate.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/documents/krudselectionset.h"
#include "tests/formats/rud/krudrud6readfixture.h"
#include "tests/formats/rud/krudrudcharacterscene.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::DoubleProperty;
using rud6test::Object;
using rud6test::ObjectType;
using rudchartest::Labelled;
using rudchartest::Links;

// Path of the switch for importing constraints. One test turns it off, and TearDown turns it on
// again after every test.
const char kConstraintOption[] = "Import|AdvOptGrp|FileFormat|Rud|Constraint";

class KReaderRud6CharactersTest : public rud6test::KReaderRud6ReadFixture {
protected:
    // The settings instance outlives the test object, so a switch left off would change later
    // tests. Resetting it here also works when a failed ASSERT leaves the test early.
    void TearDown() override
    {
        KRudIOSettings::GetInstance()->SetBoolProp(kConstraintOption, true);
        rud6test::KReaderRud6ReadFixture::TearDown();
    }

    // A file of objects of the types given, in that order, with the
    // connections.
    bool ReadObjects(std::initializer_list<const char*> types, const rud6test::Writer& objects,
                     const rud6test::Writer& connections = {})
    {
        // Each type is announced with a count of 1 however many objects follow. Three poses may
        // therefore come after a definition of one, and reading must not rely on the count.
        return Read([&](KRud& rud) {
            Block(rud, "Definitions", [&](KRud& r) {
                for (const char* type : types)
                    ObjectType(r, type, 1);
            });
            Block(rud, "Objects", objects);
            // The default argument is an empty callback that cannot be called, so in that case the
            // file gets no "Connections" block at all.
            if (connections)
                Block(rud, "Connections", connections);
        });
    }

    // Finds an object by its class and its place among the scene's connected sources. Poses need
    // this route, since the reader does not find them by name.
    template <class T>
    T* Member(int index = 0) const
    {
        return KRudObject::GetSrcObject<T>(mScene, index);
    }

    // Returns a copy of one link. The result of GetCharacterLink is not passed on, so callers
    // judge by the fields of the copy.
    static KRudCharacterLink Link(const KRudCharacter& character, int linkId)
    {
        KRudCharacterLink link;
        character.GetCharacterLink(linkId, &link);
        return link;
    }
};

TEST_F(KReaderRud6CharactersTest, ACharacterReadsItsSwitchesSingleLinksAndGroups)
{
    ASSERT_TRUE(ReadObjects({"Constraint"}, [](KRud& r) {
        // The character is stored as a "Constraint" object whose subtype is "Character", which is
        // why the definitions list only "Constraint".
        Object(r, "Constraint", "Character::Hero", "Character", [](KRud& c) {
            // Only this switch is written. "Characterize" is left out on purpose to show that a
            // missing switch reads as false.
            c.FieldWriteNamedInt("LOCK_PICK", 1);
            Block(c, "REFERENCE", [](KRud& l) { rudchartest::LinkBody(l, "Ref", 5.0, true); });
            // Named links find their element in this group or an earlier
            // one; a positional group reads element by element and skips
            // links past its elements.
            Block(c, "SPINE", [](KRud& g) { Links(g, {"Spine", "Hips"}); });
            // Thirteen links without names make the group positional, and more are given than it
            // has elements. The surplus must be dropped without spilling into another group.
            Block(c, "NECK", [](KRud& g) {
                Links(g, {"", "", "", "", "", "", "", "", "", "", "", "", ""});
            });
        });
    }));
    KRudCharacter* character = Member<KRudCharacter>();
    ASSERT_NE(character, nullptr);
    EXPECT_STREQ(character->GetName(), "Hero");
    EXPECT_EQ(mReader->FindObject("Character::Hero"), character);
    // Both variables start at the opposite of the value expected, so a Get that delivers nothing
    // fails the checks instead of passing by chance.
    bool characterize = true, lockPick = false;
    character->FindProperty("Characterize").Get(&characterize, eRUD_BOOL);
    character->FindProperty("LockPick").Get(&lockPick, eRUD_BOOL);
    EXPECT_FALSE(characterize);
    EXPECT_TRUE(lockPick);

    const KRudCharacterLink reference = Link(*character, KRudCharacter::eLINK_REFERENCE);
    EXPECT_EQ(reference.mTemplateName, "Ref");
    // The 5.0 given to LinkBody comes back as the first translation component, while the other
    // values checked here are the ones LinkBody writes by itself.
    EXPECT_DOUBLE_EQ(reference.mOffsetT[0], 5.0);
    EXPECT_DOUBLE_EQ(reference.mOffsetS[0], 1.0);
    EXPECT_DOUBLE_EQ(reference.mOffsetS[1], 2.0);
    EXPECT_DOUBLE_EQ(reference.mParentROffset[2], 30.0);
    EXPECT_TRUE(reference.mHasRotSpace);
    EXPECT_EQ(reference.mRotOrder, 2);
    EXPECT_DOUBLE_EQ(reference.mPreRotation[0], 10.0);
    // The x and y flags start reversed for the same reason as the switches above. Only the minimum
    // on x is enabled, so the flags must be read one by one.
    bool x = false, y = true, z = true;
    reference.mRLimits.GetMinEnabled(x, y, z);
    EXPECT_TRUE(x);
    EXPECT_FALSE(y);
    EXPECT_DOUBLE_EQ(reference.mRLimits.GetMin()[0], -45.0);

    int group = 0, index = 0;
    // The name is turned into a group and an index, and that pair into the link ID that Link
    // needs. The template name is "T_" followed by the link's name, so "Hips" gives "T_Hips". The
    // link was written inside SPINE and still has to reach the element called Hips.
    ASSERT_TRUE(KRudCharacter::FindCharacterGroupIndexByName("Hips", false, group, index));
    EXPECT_EQ(Link(*character, KRudCharacter::GetCharacterGroupElementByIndex(group, index))
                  .mTemplateName,
              "T_Hips");
    ASSERT_TRUE(KRudCharacter::FindCharacterGroupIndexByName("Spine", false, group, index));
    EXPECT_EQ(Link(*character, KRudCharacter::GetCharacterGroupElementByIndex(group, index))
                  .mTemplateName,
              "T_Spine");
    const int neck = KRudCharacter::eGROUP_NECK;
    const int neckCount = KRudCharacter::GetCharacterGroupCount(neck);
    // Makes sure that the thirteen links written really go past the end of the group; otherwise
    // the case of surplus links would go untested.
    ASSERT_LT(neckCount, 13);
    for (int n = 0; n < neckCount; ++n) {
        const KRudCharacterLink link =
            Link(*character, KRudCharacter::GetCharacterGroupElementByIndex(neck, n));
        EXPECT_EQ(link.mTemplateName, "T_") << n;
        // The translation counts the links from 1, so element 0 holds 1.0 and element 1 holds 2.0.
        // A link that landed one place off would show here, whereas the names are all "T_".
        EXPECT_DOUBLE_EQ(link.mOffsetT[0], n + 1.0) << n;
    }
}

// (version, rotation offset read from the "Offset" field)
struct KParentCase {
    // The version written to the constraint decides whether the expected values below come from
    // the "Offset" field or from the properties.
    int mVersion;
    double mRotationX;
    double mTranslationX;
};

TEST_F(KReaderRud6CharactersTest, AParentConstraintOfVersion101ReadsItsFirstOffsetPair)
{
    // Version 101 takes 7.0 and 8.0 from the "Offset" field in place of the properties, while
    // version 100 ignores that field and keeps 1.0 and 2.0.
    for (const KParentCase& c : {KParentCase{101, 7.0, 8.0}, KParentCase{100, 1.0, 2.0}}) {
        SCOPED_TRACE(c.mVersion);
        ASSERT_TRUE(ReadObjects({"Constraint"}, [&](KRud& r) {
            Object(r, "Constraint", "Constraint::Glue", "Parent-Child", [&](KRud& k) {
                k.FieldWriteNamedInt("Version", c.mVersion);
                Block(k, "Properties60", [](KRud& p) {
                    DoubleProperty(p, "Cube.Offset R", "Vector", "A", {1.0, 0.0, 0.0});
                    DoubleProperty(p, "Cube.Offset T", "Vector", "A", {2.0, 0.0, 0.0});
                    DoubleProperty(p, "Ball.Offset R", "Vector", "A", {3.0, 0.0, 0.0});
                });
                // The nine numbers are read in threes: the rotation starts at index 0 with 7.0 and
                // the translation at index 3 with 8.0. The last three, starting with 9.0, must not
                // reach the second source.
                const double offset[9] = {7.0, 0.0, 0.0, 8.0, 0.0, 0.0, 9.0, 0.0, 0.0};
                k.FieldWriteNamedDoubles("Offset", offset, 9);
            });
        }));
        auto* constraint = KRudCast<KRudConstraintParent>(mReader->FindObject("Constraint::Glue"));
        ASSERT_NE(constraint, nullptr);
        rudDouble3 rotation, translation, other;
        constraint->FindProperty("Cube.Offset R").Get(&rotation, eRUD_VECTOR);
        constraint->FindProperty("Cube.Offset T").Get(&translation, eRUD_VECTOR);
        constraint->FindProperty("Ball.Offset R").Get(&other, eRUD_VECTOR);
        EXPECT_DOUBLE_EQ(rotation[0], c.mRotationX);
        EXPECT_DOUBLE_EQ(translation[0], c.mTranslationX);
        // Only the first source's offsets are replaced. "Ball.Offset R" keeps its property value
        // of 3.0 in both versions.
        EXPECT_DOUBLE_EQ(other[0], 3.0);
    }
}

TEST_F(KReaderRud6CharactersTest, ConstraintsOffLeavesNone)
{
    // The switch must be off before ReadObjects runs, since it governs the import itself.
    KRudIOSettings::GetInstance()->SetBoolProp(kConstraintOption, false);
    ASSERT_TRUE(ReadObjects({"Constraint"}, [](KRud& r) {
        Object(r, "Constraint", "Constraint::Glue", "Parent-Child", [](KRud&) {});
        Object(r, "Constraint", "Constraint::Aim", "Aim", [](KRud&) {});
    }));
    // Two different subtypes are written, so the switch is shown to cover more than one kind. The
    // name lookup below also confirms that nothing was registered for later connections.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudConstraint>(mScene), 0);
    EXPECT_EQ(mReader->FindObject("Constraint::Glue"), nullptr);
}

TEST_F(KReaderRud6CharactersTest, PosesTakeTheirNodesLocalForRestPosesOnlyAndBoundTheirCount)
{
    // The same entries serve all three poses, so differences in the result come from the pose type
    // alone. The numbers after each name are the x translation of the matrix and the local flag.
    const auto poseBlock = [](KRud& p) {
        // The count claims far more entries than the block holds.
        p.FieldWriteNamedInt("NbPoseNodes", 2000000000);
        rudchartest::PoseNode(p, "Model::Cube", 1.0, 1);
        // Clay is a material, not a node, so its entry is dropped. Ball therefore moves from the
        // third place to index 1, and each pose ends with two entries.
        rudchartest::PoseNode(p, "Material::Clay", 2.0, 1);
        rudchartest::PoseNode(p, "Model::Ball", 3.0, 0);
    };
    ASSERT_TRUE(ReadObjects({"Model", "Material", "Pose"}, [&](KRud& r) {
        Object(r, "Model", "Model::Cube", "Null", [](KRud&) {});
        Object(r, "Model", "Model::Ball", "Null", [](KRud&) {});
        Object(r, "Material", "Material::Clay", "lambert", [](KRud&) {});
        Object(r, "Pose", "Pose::Bind", "BindPose", poseBlock);
        Object(r, "Pose", "Pose::Rest", "RestPose", poseBlock);
        // The unknown subtype produces no pose: three are written and two are counted below.
        Object(r, "Pose", "Pose::Odd", "OddPose", poseBlock);
    }));
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudPose>(mScene), 2);
    for (int i = 0; i < 2; ++i) {
        const KRudPose* pose = Member<KRudPose>(i);
        SCOPED_TRACE(pose->GetName());
        ASSERT_EQ(pose->GetCount(), 2);
        EXPECT_EQ(pose->GetNode(0), Node("Model::Cube"));
        EXPECT_EQ(pose->GetNode(1), Node("Model::Ball"));
        // The translation sits in row 3 of the matrix. The 3.0 belongs to Ball, which shows that
        // matrices stay with their nodes after Clay is skipped.
        EXPECT_DOUBLE_EQ(pose->GetMatrix(1)[3][0], 3.0);
        // Cube's entry carries the local flag in both poses, but only the rest pose honours it;
        // the bind pose reads the matrix as global.
        EXPECT_EQ(pose->IsLocalMatrix(0), pose->IsRestPose());
        EXPECT_FALSE(pose->IsLocalMatrix(1));
    }
    EXPECT_EQ(mReader->FindObject("Pose::Bind"), nullptr);
}

// The levels of pose scenes below pose: its own, then its first inner
// pose's, and so on.
int PoseSceneLevels(const KRudCharacterPose* pose)
{
    // The walk ends at a missing pose or at one without a scene, so a null argument gives 0. A
    // scene that lacks its root or the "PoseHips" node gives -1, which keeps a hollow scene from
    // counting as a level.
    int levels = 0;
    for (; pose && pose->GetPoseScene(); ++levels) {
        KRudScene* scene = pose->GetPoseScene();
        if (!scene->GetRootNode() || !scene->GetRootNode()->FindChild("PoseHips", false))
            return -1;
        pose = KRudObject::GetSrcObject<KRudCharacterPose>(scene, 0);
    }
    return levels;
}

TEST_F(KReaderRud6CharactersTest, ACharacterPoseImportsItsSceneWithTheContentOptionsOff)
{
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // All options start as true, so one left off by the import of a pose scene is noticed at the
    // end of the test.
    for (const char* option : KRudPoseSceneOptionsScope::kOptions)
        settings->SetBoolProp(option, true);
    // Pose scenes nest up to the bound; a pose one level deeper fails and
    // is gone, its outer poses stay.
    const int depths[] = {1, kRudMaxPoseSceneDepth, kRudMaxPoseSceneDepth + 1};
    ASSERT_TRUE(ReadObjects({"Pose"}, [&](KRud& r) {
        for (int depth : depths) {
            const std::string name = "Pose::Depth" + std::to_string(depth);
            Object(r, "Pose", name.c_str(), "CharacterPose", [&](KRud& p) {
                Block(p, "PoseScene", rudchartest::NestedPoseScene(depth));
            });
        }
        // A character pose without a "PoseScene" block does not survive the read, so of the four
        // poses written three are counted.
        Object(r, "Pose", "Pose::Empty", "CharacterPose", [](KRud&) {});
    }));
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacterPose>(mScene), 3);
    EXPECT_STREQ(Member<KRudCharacterPose>(0)->GetName(), "Depth1");
    EXPECT_EQ(PoseSceneLevels(Member<KRudCharacterPose>(0)), 1);
    EXPECT_EQ(PoseSceneLevels(Member<KRudCharacterPose>(1)), kRudMaxPoseSceneDepth);
    // This pose was written one level too deep. Its innermost pose is gone and the levels above it
    // remain, so it measures the same as the pose written exactly at the bound.
    EXPECT_EQ(PoseSceneLevels(Member<KRudCharacterPose>(2)), kRudMaxPoseSceneDepth);
    // False is passed as the fallback, so an option that had vanished from the settings would fail
    // here as well.
    for (const char* option : KRudPoseSceneOptionsScope::kOptions)
        EXPECT_TRUE(settings->GetBoolProp(option, false)) << option;
}

TEST_F(KReaderRud6CharactersTest, PoseSceneOptionsReadFalseWhileTheScopeLivesThenHoldTheirValues)
{
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const auto& options = KRudPoseSceneOptionsScope::kOptions;
    // The values alternate, true at index 0 and false at index 1, so a scope that set everything
    // to one value on leaving would be caught.
    for (int i = 0; i < KRudPoseSceneOptionsScope::kOptionCount; ++i)
        settings->SetBoolProp(options[i], i % 2 == 0);
    {
        // The inner braces set the scope's lifetime: its constructor turns the options off and its
        // destructor restores them, before the second loop looks.
        KRudPoseSceneOptionsScope scope;
        // True is the fallback here, so reading false proves that the option holds false and is
        // not just absent.
        for (const char* option : options)
            EXPECT_FALSE(settings->GetBoolProp(option, true)) << option;
    }
    for (int i = 0; i < KRudPoseSceneOptionsScope::kOptionCount; ++i)
        EXPECT_EQ(settings->GetBoolProp(options[i], false), i % 2 == 0) << options[i];
    // Leaves the shared options on for whatever test runs next, since TearDown resets only the
    // constraint switch.
    for (const char* option : options)
        settings->SetBoolProp(option, true);
}

TEST_F(KReaderRud6CharactersTest, SelectionsAndControlSetPlugsAreReadAndConnected)
{
    ASSERT_TRUE(ReadObjects(
        {"Model", "SelectionNode", "Collection", "ControlSetPlug"},
        [](KRud& r) {
            Object(r, "Model", "Model::Cube", "Null", [](KRud&) {});
            Object(r, "SelectionNode", "SelectionNode::Pick", "", [](KRud& s) {
                s.FieldWriteNamedInt("IsTheNodeInSet", 1);
                const int vertices[3] = {4, 5, 6};
                // The three indices are separate values of a single field, not three fields, and
                // must come back as one array in the same order.
                s.FieldWriteBegin("VertexIndexArray");
                for (int v : vertices)
                    s.FieldWriteInt(v);
                s.FieldWriteEnd();
            });
            Object(r, "Collection", "SelectionSet::Set", "SelectionSet", [](KRud&) {});
            Object(r, "ControlSetPlug", "ControlSetPlug::Rig", "ControlSetPlug", [](KRud&) {});
        },
        [](KRud& r) {
            // The source is named first and the destination second: the model becomes a source of
            // the selection node, and that node a source of the set.
            rud6test::Connect(r, {"OO", "Model::Cube", "SelectionNode::Pick"});
            rud6test::Connect(r, {"OO", "SelectionNode::Pick", "SelectionSet::Set"});
        }));
    auto* node = KRudCast<KRudSelectionNode>(mReader->FindObject("SelectionNode::Pick"));
    auto* set = KRudCast<KRudSelectionSet>(mReader->FindObject("SelectionSet::Set"));
    ASSERT_NE(node, nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(node->mIsTheNodeInSet);
    ASSERT_EQ(node->mVertexIndexArray.GetCount(), 3);
    EXPECT_EQ(node->mVertexIndexArray[2], 6);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudNode>(node, 0), Node("Model::Cube"));
    EXPECT_EQ(KRudObject::GetSrcObject<KRudSelectionNode>(set, 0), node);
    // The plug has no connection in this file, so being found by name under the right class is all
    // that is checked.
    EXPECT_NE(KRudCast<KRudControlSetPlug>(mReader->FindObject("ControlSetPlug::Rig")), nullptr);
}

TEST_F(KReaderRud6CharactersTest, AContainerExtractsItsTemplateInsideTheTemplateFolder)
{
    const std::string templateFile = mFolder + "door.xml";
    {
        FILE* file = fopen(templateFile.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs("<templates><template name=\"Door\"/></templates>", file);
        fclose(file);
    }
    mPaths.push_back(templateFile);
    // Builds the writer for one container. The inner callbacks capture by value because they run
    // after this lambda has returned, when its parameters are gone.
    const auto container = [&](const char* fullName, const char* templateName) {
        return [=](KRud& r) {
            Object(r, "Container", fullName, "", [=](KRud& c) {
                Block(c, "Properties60", [=](KRud& p) {
                    // The property is left open after its header, so the value is added as the
                    // next item before the field is closed.
                    rud6test::BeginProperty(p, "templateName", "KString", "");
                    p.FieldWriteString(templateName);
                    p.FieldWriteEnd();
                });
                c.FieldWriteBegin("Content");
                // Each container embeds the same source file, so the results differ only through
                // the template name.
                c.FieldWriteEmbeddedFile(templateFile.c_str());
                c.FieldWriteEnd();
            });
        };
    };
    ASSERT_TRUE(ReadObjects({"Container"}, [&](KRud& r) {
        container("Container::Door", "Acme.Door")(r);
        // A last token that is a path: only its last part names a file,
        // inside the folder.
        container("Container::Escape", "Acme./..\\..\\escape")(r);
    }));
    auto* door = KRudCast<KRudContainer>(mReader->FindObject("Container::Door"));
    ASSERT_NE(door, nullptr);
    KString path;
    door->mTemplatePath.Get(&path, eRUD_KSTRING);
    // The part of "Acme.Door" before the dot becomes a folder below "templates", and the last part
    // becomes the file name with ".template" added.
    const std::string folder = mFolder + "sub/scene.rdm/templates/Acme/";
    EXPECT_EQ(std::string(path.Buffer()), folder + "Door.template");
    ASSERT_NE(door->GetContainerTemplate(), nullptr);
    // The path is stored twice, in the container's property and in the template object made from
    // the extracted file, and both must agree.
    EXPECT_EQ(std::string(door->GetContainerTemplate()->GetTemplatePath().Buffer()),
              folder + "Door.template");
    struct stat info;
    EXPECT_EQ(stat((folder + "Door.template").c_str(), &info), 0);
    // These are two places the climbing name might reach if its separators were obeyed: the folder
    // above "Acme" and the test's own folder.
    EXPECT_NE(stat((mFolder + "sub/scene.rdm/templates/escape.template").c_str(), &info), 0);
    EXPECT_NE(stat((mFolder + "escape.template").c_str(), &info), 0);
    KRudContainer* escape = KRudCast<KRudContainer>(mReader->FindObject("Container::Escape"));
    ASSERT_NE(escape, nullptr);
    escape->mTemplatePath.Get(&path, eRUD_KSTRING);
    // An empty path, meaning that nothing was extracted, is accepted too. If there is a path it
    // must begin with the folder, which the search limited to position 0 checks.
    if (!path.IsEmpty()) {
        EXPECT_EQ(std::string(path.Buffer()).rfind(folder, 0), 0u) << path.Buffer();
        mPaths.push_back(path.Buffer());
    }
    // The order runs from the inside out, the file, its folder, then the parent folder, because a
    // folder can be removed only once it is empty.
    mPaths.push_back(folder + "Door.template");
    mPaths.push_back(folder);
    mPaths.push_back(mFolder + "sub/scene.rdm/templates/");
}

}  // namespace
}  // namespace rudsdk_20102
