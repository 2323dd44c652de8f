// Name-clash encoding and decoding: the scene renamer's strategy, the scene
// renamer's cases and the RUD strategies.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "io_test_support.h"
#include "rudfilesdk/base/ksortedstringmap.h"
#include "rudfilesdk/io/krudrenamingclashtable.h"
#include "rudfilesdk/io/krudrenamingstrategy.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/io/krudscenerenamer.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintparent.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/kruddisplaylayer.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/kname.h"

namespace rudsdk_20102 {
namespace {

using Strings = std::vector<std::string>;

// Encodes names in order with one strategy, both clash passes, as the scene
// renamer runs them.
Strings Encode(const Strings& names, KRudRenamingStrategy& strategy)
{
    // The case pass finishes for the whole list before the exact pass starts on its results. All
    // names of a pass go through one strategy, which is how the second "Box" is seen to repeat the
    // first.
    Strings result(names);
    for (int mode : {KRudRenamingStrategy::eCASE_CLASHES, KRudRenamingStrategy::eEXACT_CLASHES}) {
        strategy.SetClashMode(mode);
        for (std::string& text : result) {
            KName name(text.c_str());
            strategy.Rename(name);
            text = name.GetCurrentName().Buffer();
        }
    }
    return result;
}

std::string Decode(const std::string& text, KRudRenamingStrategy& strategy)
{
    KName name(text.c_str());
    strategy.Rename(name);
    return name.GetCurrentName().Buffer();
}

// mEncoded and mDecoded run parallel to mNames. mDecoded is what decoding really gives, which is
// not always the original: "Box_ncl1_1", given as a name of its own, comes back as "Box".
struct EncodingCase {
    const char* mWhat;
    Strings mNames;
    Strings mEncoded;
    Strings mDecoded;
    // Replacement turns characters such as a space into '_', as "a b:c" into "a_b:c". Only the
    // case whose suffix contains a '-' switches it off.
    bool mReplaceCharacters = true;
};

// A repeated name gets "_ncl1_" and the first free number: with "Box_ncl1_1" already there, the
// second "Box" becomes "Box_ncl1_2". A name differing only in case takes the spelling of the first
// plus "_ncl2_" and a mask of the positions that differ, "ul" where upper goes to lower and "lu"
// the other way. So "ABC" after "abc" is written "abc_ncl2_lu7", bits 0, 1 and 2, and decoding
// raises those three letters.
TEST(KRudRenamingStrategyTest, EncodesAndDecodesClashes)
{
    const std::string clash33(33, 'a');
    std::string clash33Upper = clash33;
    clash33Upper[32] = 'A';
    const std::string clash32(32, 'a');
    std::string clash32Upper = clash32;
    clash32Upper[31] = 'A';
    std::string clash32Restored = clash32;
    clash32Restored[31] = 'A';
    std::string clash33Restored = clash33;
    clash33Restored[0] = 'A';  // position 32 folds onto bit 0

    const EncodingCase cases[] = {
        {"three equal names", {"Box", "Box", "Box"}, {"Box", "Box_ncl1_1", "Box_ncl1_2"}, {"Box", "Box", "Box"}},
        {"a number taken by a name before", {"Box_ncl1_1", "Box", "Box"}, {"Box_ncl1_1", "Box", "Box_ncl1_2"},
         {"Box", "Box", "Box"}},
        {"upper then lower", {"Box", "box"}, {"Box", "Box_ncl2_ul1"}, {"Box", "box"}},
        {"lower then upper", {"abc", "ABC"}, {"abc", "abc_ncl2_lu7"}, {"abc", "ABC"}},
        {"clash at character 33", {clash33, clash33Upper}, {clash33, clash33 + "_ncl2_lu1"},
         {clash33, clash33Restored}},
        {"bit 31 written negative", {clash32, clash32Upper}, {clash32, clash32 + "_ncl2_lu-2147483648"},
         {clash32, clash32Restored}, false},
        {"characters replaced, symbol kept", {"a b:c"}, {"a_b:c"}, {"a_b:c"}},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // A new encoder for each case, so that names of one case do not clash with those of
        // another. One decoder serves the whole case: it does not number repeats, so "Box" may
        // come out three times.
        KRudRenamingStrategy encoder(false);
        encoder.SetReplaceNonAlphaNum(c.mReplaceCharacters);
        EXPECT_EQ(Encode(c.mNames, encoder), c.mEncoded);
        KRudRenamingStrategy decoder(true);
        Strings decoded;
        for (const std::string& text : c.mEncoded)
            decoded.push_back(Decode(text, decoder));
        EXPECT_EQ(decoded, c.mDecoded);
    }
}

TEST(KRudRenamingStrategyTest, EncodingSetsTheNameSpace)
{
    KRudRenamingStrategy strategy(false);
    KName name("a b:c");
    strategy.Rename(name);
    EXPECT_STREQ(name.GetNameSpace().Buffer(), "a_b");
}

// The returned flag tells whether a suffix was taken off, not whether the text changed:
// "A(x)_ncl1_1" gives false, yet its brackets are replaced by '_'. Where a bracketed number
// follows a marker, only the number goes. In the last case -1 has all 32 bits set, so both letters
// of "ab" are raised.
TEST(KRudRenamingStrategyTest, DecodesSuffixesAndParentheses)
{
    struct Case {
        const char* mIn;
        const char* mOut;
        bool mDecoded;
    };
    const Case cases[] = {
        {"Box_ncl1_1(2)", "Box_ncl1_1", true},  // cut at the last "("
        {"A(x)_ncl1_1", "A_x__ncl1_1", false},  // x is no digit: the suffix stays
        {"Plain", "Plain", false},
        // Mask bits past the kept name change nothing there.
        {"ab_ncl2_ul2147483648", "ab", true},
        {"ab_ncl2_lu-1", "AB", true},
    };
    for (const Case& c : cases) {
        KRudRenamingStrategy strategy(true);
        KName name(c.mIn);
        EXPECT_EQ(strategy.Rename(name), c.mDecoded) << c.mIn;
        EXPECT_STREQ(name.GetCurrentName().Buffer(), c.mOut) << c.mIn;
    }
}

TEST(KRudRenamingStrategyTest, DecodingSplitsOffTheNameSpace)
{
    KRudRenamingStrategy strategy(true);
    KName name("ns:my-box");
    strategy.Rename(name);
    EXPECT_STREQ(name.GetCurrentName().Buffer(), "ns:my_box");
    EXPECT_STREQ(name.GetNameSpace().Buffer(), "ns");
    EXPECT_STREQ(strategy.GetNameSpace(), "ns");
}

class SceneRenamingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mScene = KRudScene::Create(mManager.get(), "Scene");
        ASSERT_NE(mScene, nullptr);
    }

    // Hangs the node under the root unless a parent is given. The order of calls matters to the
    // tests, since of equal names the first node met keeps its name.
    KRudNode* Node(const char* name, KRudNode* parent = nullptr)
    {
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        EXPECT_TRUE((parent ? parent : mScene->GetRootNode())->AddChild(node));
        return node;
    }

    KRudSurfaceMaterial* Material(const char* name)
    {
        KRudSurfaceMaterial* material = KRudSurfacePhong::Create(mManager.get(), name);
        EXPECT_TRUE(mScene->AddMember(material));
        return material;
    }

    KManagerPtr mManager;
    KRudScene* mScene = nullptr;
};

// Case 3 encodes and case 7 takes the suffix off again, each through a new renamer, so decoding
// relies on nothing but the names themselves. The material keeps "Box" because nodes and materials
// are counted apart.
TEST_F(SceneRenamingTest, ClashesAreCountedPerClass)
{
    KRudNode* node = Node("Box");
    KRudNode* second = Node("Box");
    KRudSurfaceMaterial* material = Material("Box");
    KRudSceneRenamer(mScene).RenameFor(3);
    EXPECT_STREQ(node->GetName(), "Box");
    EXPECT_STREQ(second->GetName(), "Box_ncl1_1");
    EXPECT_STREQ(material->GetName(), "Box");
    KRudSceneRenamer(mScene).RenameFor(7);
    EXPECT_STREQ(second->GetName(), "Box");
}

// Whether or not a case checks case clashes, names are cleaned before
// their exact clashes are looked for, within each class apart.
TEST_F(SceneRenamingTest, CleanedNamesClashPerClass)
{
    // All four names become "a_b" or "A_b" once cleaned. The second node then repeats the first
    // exactly. The third differs in its first letter: case 3 writes it as the first spelling with
    // mask 1, bit 0 from lower to upper, while case 16 ignores the likeness and leaves "A_b". The
    // material clashes with no other material.
    const struct {
        int mCase;
        const char* mSecond;
        const char* mCaseOnly;
    } cases[] = {
        {3, "a_b_ncl1_1", "a_b_ncl2_lu1"},
        {16, "a_b_ncl1_1", "A_b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mCase);
        mScene = KRudScene::Create(mManager.get(), "Scene");
        ASSERT_NE(mScene, nullptr);
        KRudNode* first = Node("a b");
        KRudNode* second = Node("a_b");
        KRudNode* caseOnly = Node("A-b");
        KRudSurfaceMaterial* material = Material("a-b");
        KRudSceneRenamer(mScene).RenameFor(c.mCase);
        EXPECT_STREQ(first->GetName(), "a_b");
        EXPECT_STREQ(second->GetName(), c.mSecond);
        EXPECT_STREQ(caseOnly->GetName(), c.mCaseOnly);
        EXPECT_STREQ(material->GetName(), "a_b");
    }
}

// Collada ids are XML IDs, which may neither contain a ':' nor begin with a digit; this case folds
// the first into '_' and puts a '_' before the second.
TEST_F(SceneRenamingTest, ColladaWriterCaseFoldsNameSpacesAndPrefixesDigits)
{
    KRudNode* spaced = Node("ns:Box");
    KRudNode* digit = Node("3D");
    KRudSceneRenamer(mScene).RenameFor(17);
    EXPECT_STREQ(spaced->GetName(), "ns_Box");
    EXPECT_STREQ(digit->GetName(), "_3D");
}

// The Collada writer's case numbers every empty name, the first too, as a
// repeat of the empty name; other cases keep the first one empty.
TEST_F(SceneRenamingTest, OnlyTheColladaWriterCaseNamesTheUnnamed)
{
    // An empty name that counts as a repeat turns into the bare suffix, "" plus "_ncl1_1". With
    // case 17 the two empty nodes thus get 1 and 2; with the other cases the first stays empty and
    // the second gets 1. The material starts its own count.
    const struct {
        int mCase;
        Strings mNodes;
        const char* mMaterial;
    } cases[] = {
        {17, {"_ncl1_1", "Box", "_ncl1_2"}, "_ncl1_1"},
        {16, {"", "Box", "_ncl1_1"}, ""},
        {3, {"", "Box", "_ncl1_1"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mCase);
        mScene = KRudScene::Create(mManager.get(), "Scene");
        ASSERT_NE(mScene, nullptr);
        const KRudNode* nodes[] = {Node(""), Node("Box"), Node("")};
        const KRudSurfaceMaterial* material = Material("");
        KRudSceneRenamer(mScene).RenameFor(c.mCase);
        Strings names;
        for (const KRudNode* node : nodes)
            names.push_back(node->GetName());
        EXPECT_EQ(names, c.mNodes);
        EXPECT_STREQ(material->GetName(), c.mMaterial);
    }
}

TEST_F(SceneRenamingTest, UnknownCaseLeavesTheSceneAlone)
{
    KRudNode* node = Node("a b");
    KRudSceneRenamer(mScene).RenameFor(5);
    EXPECT_STREQ(node->GetName(), "a b");
}

// The name space is met first at "ns:Box", so the sibling subtree of "ns:Ball" has to take a new
// one, "ns_NSclash1". The child below it does not count as a further clash but follows its parent,
// in its name as well as in its stored name space. Removing the marker brings both back to "ns".
TEST_F(SceneRenamingTest, NameSpaceClashOfSiblingSubtreesRoundTrips)
{
    KRudNode* first = Node("ns:Box");
    KRudNode* second = Node("ns:Ball");
    KRudNode* child = Node("ns:Sub", second);
    first->SetNameSpace("ns");
    second->SetNameSpace("ns");
    child->SetNameSpace("ns");

    KRudRenamingStrategy strategy(false);
    strategy.ResolveNameSpaceClash(mScene->GetRootNode(), true);
    EXPECT_STREQ(first->GetName(), "ns:Box");
    EXPECT_STREQ(second->GetName(), "ns_NSclash1:Ball");
    EXPECT_STREQ(child->GetName(), "ns_NSclash1:Sub");
    EXPECT_STREQ(child->GetNameSpaceOnly().Buffer(), "ns_NSclash1");

    strategy.RemoveNameSpaceClash(mScene->GetRootNode());
    EXPECT_STREQ(second->GetName(), "ns:Ball");
    EXPECT_STREQ(child->GetName(), "ns:Sub");
    EXPECT_STREQ(child->GetNameSpaceOnly().Buffer(), "ns");
}

TEST_F(SceneRenamingTest, NameSpaceMarkerWithoutSymbolIsRemovedToTheEnd)
{
    KRudNode* node = Node("Box_NSclash1");
    KRudRenamingStrategy strategy(true);
    strategy.RemoveNameSpaceClash(mScene->GetRootNode());
    EXPECT_STREQ(node->GetName(), "Box");
}

// Unlike the scene renamer, this encoding counts nodes and meshes together, so a mesh called like
// its node is a clash and becomes "Cube_ncl1_1". What the Rud6 strategy wrote the Rud5 one reads,
// and a second decoding returns false because no suffix is left.
TEST_F(SceneRenamingTest, RudStrategiesEncodeAcrossClassesAndDecode)
{
    KRudNode* node = Node("Cube");
    KRudMesh* mesh = KRudMesh::Create(mManager.get(), "Cube");
    ASSERT_NE(mesh, nullptr);
    node->SetNodeAttribute(mesh);
    // The mesh may already have come into the scene with its node; it is added only if it has not,
    // so that it is not added twice.
    if (KRudObject::GetSrcObjectCount<KRudNodeAttribute>(mScene) == 0) {
        ASSERT_TRUE(mScene->AddMember(mesh));
    }

    KRudRenamingStrategyRud6 encoder;
    EXPECT_TRUE(encoder.EncodeScene(mScene));
    EXPECT_STREQ(node->GetName(), "Cube");
    EXPECT_STREQ(mesh->GetName(), "Cube_ncl1_1");

    KRudRenamingStrategyRud5 decoder;
    EXPECT_TRUE(decoder.DecodeScene(mScene));
    EXPECT_STREQ(mesh->GetName(), "Cube");
    EXPECT_TRUE(mesh->GetNameSpaceOnly().IsEmpty());
    KRudRenamingStrategyRud6 again;
    EXPECT_FALSE(again.DecodeScene(mScene));
}

TEST_F(SceneRenamingTest, RudDecodingGivesEveryMemberItsNameWithoutNameSpace)
{
    // Names with nothing to decode come back as they were, yet their
    // objects still leave any name space, as the decoded ones do.
    KRudNode* plain = Node("Plain");
    plain->SetNameSpace("ns");
    KRudNode* numbered = Node("Cube(2)");
    numbered->SetNameSpace("ns");
    KRudNode* untouched = Node("Kept");
    KRudSurfaceMaterial* material = Material("Box_ncl1_4");

    EXPECT_TRUE(KRudRenamingStrategyRud6().DecodeScene(mScene));
    EXPECT_STREQ(plain->GetName(), "Plain");
    EXPECT_TRUE(plain->GetNameSpaceOnly().IsEmpty());
    EXPECT_STREQ(numbered->GetName(), "Cube");
    EXPECT_TRUE(numbered->GetNameSpaceOnly().IsEmpty());
    EXPECT_STREQ(untouched->GetName(), "Kept");
    EXPECT_TRUE(untouched->GetNameSpaceOnly().IsEmpty());
    EXPECT_STREQ(material->GetName(), "Box");
}

// Gives the Create of each class the same signature. A pointer to T::Create itself returns T* and
// could not be stored in the table's function pointer, which returns KRudObject*.
template <class T>
KRudObject* Make(KRudSdkManager* manager, const char* name)
{
    return T::Create(manager, name);
}

// Where mOut repeats mIn, as for "Tex)", the class is visited but the name holds no suffix, and
// only the loss of the name space shows the visit. Where mOut is null the class is passed over,
// even if the name looks encoded, as "Other_ncl1_1" does. "Mat_ncl1_1_ncl2_ul1" loses both
// suffixes, and its mask of 1 lowers the first letter, giving "mat".
TEST_F(SceneRenamingTest, RudDecodingTakesMembersOfTheTenClassesOnly)
{
    // Members of every renamed class, interleaved with members of a class
    // outside them, some with a suffix and some without, all in a name
    // space: each renamed member loses its suffix and its name space; the
    // others keep both.
    struct Case {
        const char* mWhat;
        KRudObject* (*mMake)(KRudSdkManager*, const char*);
        const char* mIn;
        const char* mOut;  // null: not renamed, mIn kept
    };
    const Case cases[] = {
        {"node", &Make<KRudNode>, "Box_ncl1_3", "Box"},
        {"layer", &Make<KRudDisplayLayer>, "Layer(1)", nullptr},
        {"null", &Make<KRudNull>, "box_ncl2_lu1", "Box"},
        {"pose", &Make<KRudPose>, "Pose(12)", "Pose"},
        {"global settings", &Make<KRudGlobalSettings>, "Settings", "Settings"},
        {"material", &Make<KRudSurfacePhong>, "Mat_ncl1_1_ncl2_ul1", "mat"},
        {"texture", &Make<KRudTexture>, "Tex)", "Tex)"},
        {"video", &Make<KRudVideo>, "Clip_ncl1", "Clip_ncl1"},
        {"deformer", &Make<KRudSkin>, "Skin(2)", "Skin"},
        {"sub-deformer", &Make<KRudCluster>, "Cluster_ncl3_1", "Cluster_ncl3_1"},
        {"constraint", &Make<KRudConstraintParent>, "Parent_ncl1_2", "Parent"},
        {"second layer", &Make<KRudDisplayLayer>, "Other_ncl1_1", nullptr},
    };
    std::vector<KRudObject*> objects;
    for (const Case& c : cases) {
        KRudObject* object = c.mMake(mManager.get(), c.mIn);
        ASSERT_NE(object, nullptr) << c.mWhat;
        object->SetNameSpace("ns");
        ASSERT_TRUE(mScene->AddMember(object)) << c.mWhat;
        objects.push_back(object);
    }

    EXPECT_TRUE(KRudRenamingStrategyRud6().DecodeScene(mScene));
    for (size_t i = 0; i < objects.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_STREQ(objects[i]->GetName(), c.mOut ? c.mOut : c.mIn) << c.mWhat;
        EXPECT_STREQ(objects[i]->GetNameSpaceOnly().Buffer(), c.mOut ? "" : "ns") << c.mWhat;
    }
    // Decoded names hold nothing more to decode.
    EXPECT_FALSE(KRudRenamingStrategyRud5().DecodeScene(mScene));
}

// Suffixes may come in either order, and text after one is dropped with it: "a(1)x" gives "a". The
// markers are matched by case, so "_NCL1_" is plain text, a property the encoder uses to hide
// markers in given names. Brackets count only around a number. Decoding a single name leaves its
// name space alone; it is DecodeScene that empties the name spaces of the objects.
TEST(KRudRenamingStrategyRudTest, DecodesNames)
{
    struct Case {
        const char* mIn;
        const char* mOut;
        bool mDecoded;
    };
    const Case cases[] = {
        {"Cube(3)", "Cube", true},
        {"Cube(a)", "Cube(a)", false},
        {"x)", "x)", false},
        {"(3)", "", true},
        {"Box_ncl1_2_ncl2_ul1", "box", true},
        {"Box_ncl2_ul1_ncl1_1", "box", true},
        {"Box", "Box", false},
        {"ab_ncl2_ul2147483648", "ab", true},
        // Near-markers and brackets that are no suffix.
        {"a_ncl1", "a_ncl1", false},
        {"a_ncl3_1", "a_ncl3_1", false},
        {"a_NCL1_1", "a_NCL1_1", false},
        {"ab)", "ab)", false},
        {"a)", "a)", false},
        // Suffixes in the first characters, or followed by more text.
        {"_ncl1_5", "", true},
        {"x_ncl2_", "x", true},
        {"a(1)x", "a", true},
        {"a)(1)", "a)", true},
    };
    for (const Case& c : cases) {
        KRudRenamingStrategyRud6 strategy;
        KName name(c.mIn);
        name.SetNameSpace("kept");
        EXPECT_EQ(strategy.DecodeName(name), c.mDecoded) << c.mIn;
        EXPECT_STREQ(name.GetCurrentName().Buffer(), c.mOut) << c.mIn;
        EXPECT_STREQ(name.GetNameSpace().Buffer(), "kept") << c.mIn;
    }
}

// The encoder must protect names that decoding would change. A bracketed number, as in "Wheel(1)",
// gets a suffix after it even without a clash. A marker in the given name is hidden by raising its
// n, and the mask notes the place: in "A_ncl1_1" the n is at index 2, so the suffix ends in ul4,
// and in "Wheel(1)_ncl1_1" at index 9, so ul512. Names differing only in case are no clash here
// and stay as they are.
TEST(KRudRenamingStrategyRudTest, EncodesEveryNameSoThatDecodingGivesItBack)
{
    // Markers past the 32 characters a case-clash mask reaches, and at its
    // last one (bit 31, written negative).
    const std::string far = std::string(35, 'a') + "_ncl1_2";
    // Here the n of the marker has index 31, the last bit, hence -2147483648. In far it has index
    // 36, which no mask can note, so that name is read back as its 35 letters and must be reported
    // as uncarried.
    const std::string edge = std::string(30, 'a') + "_ncl2_x";
    struct Case {
        const char* mWhat;
        Strings mNames;
        Strings mEncoded;
        Strings mUncarried;  // given -> read back
    };
    const Case cases[] = {
        {"plain names", {"Box", "box", "x)", "f(x)"}, {"Box", "box", "x)", "f(x)"}, {}},
        {"an exact clash", {"Box", "Box"}, {"Box", "Box_ncl1_1"}, {}},
        {"numbers in brackets",
         {"Wheel(1)", "Wheel(1)", "(7)"},
         {"Wheel(1)_ncl1_1", "Wheel(1)_ncl1_2", "(7)_ncl1_1"},
         {}},
        {"a name like an encoded one", {"Wheel(1)_ncl1_1", "Wheel(1)"},
         {"Wheel(1)_Ncl1_1_ncl1_1_ncl2_ul512", "Wheel(1)_ncl1_2"}, {}},
        {"markers of its own", {"A_ncl1_1", "B_ncl2_ul1", "x_ncl1_"},
         {"A_Ncl1_1_ncl1_1_ncl2_ul4", "B_Ncl2_ul1_ncl1_1_ncl2_ul4", "x_Ncl1__ncl1_1_ncl2_ul4"}, {}},
        {"a marker the suffix would end", {"Rig_ncl1", "Rig_ncl1"}, {"Rig_ncl1", "Rig_Ncl1_ncl1_1_ncl2_ul16"}, {}},
        {"a reserved name", {"Scene", "Scene"}, {"Scene_ncl1_1", "Scene_ncl1_2"}, {}},
        {"the last character a mask reaches", {edge},
         {std::string(30, 'a') + "_Ncl2_x_ncl1_1_ncl2_ul-2147483648"}, {}},
        {"beyond it", {far}, {far + "_ncl1_1"}, {far + " -> " + std::string(35, 'a')}},
    };
    for (const Case& c : cases) {
        KRudRenamingStrategyRud5 strategy;
        // Reserving counts as a first use of the name, so even the first "Scene" is numbered.
        strategy.ReserveName("Scene");
        Strings encoded;
        Strings readBackOtherwise;
        for (const std::string& given : c.mNames) {
            KName name(given.c_str());
            // Two statements: the encoding renames the name the comparison reads.
            const bool renamed = strategy.EncodeName(name);
            EXPECT_EQ(renamed, given != name.GetCurrentName().Buffer()) << c.mWhat;
            encoded.emplace_back(name.GetCurrentName().Buffer());
            KName back(encoded.back().c_str());
            KRudRenamingStrategyRud6().DecodeName(back);
            if (given != back.GetCurrentName().Buffer())
                readBackOtherwise.push_back(given + " -> " + back.GetCurrentName().Buffer());
        }
        EXPECT_EQ(encoded, c.mEncoded) << c.mWhat;
        EXPECT_EQ(readBackOtherwise, c.mUncarried) << c.mWhat;
        Strings listed;
        for (const auto& uncarried : strategy.GetUncarriedNames())
            listed.push_back(std::string(uncarried.mGiven.Buffer()) + " -> " + uncarried.mReadBack.Buffer());
        EXPECT_EQ(listed, c.mUncarried) << c.mWhat;
    }
}

TEST_F(SceneRenamingTest, ReservedNamesStayWithTheirHolders)
{
    // The scene's global settings keep the name reserved for them; a node
    // of that name, or of a name reserved for no object, is encoded as a
    // clash.
    KRudNode* node = Node("GlobalSettings");
    KRudNode* switcher = Node("Camera Switcher");
    KRudRenamingStrategyRud6 strategy;
    // Reservations have to be made before EncodeScene. The second argument names the holder, which
    // is exempt from the clash; without a holder, any node of that name is numbered.
    strategy.ReserveName("GlobalSettings", mScene->GetGlobalSettings());
    strategy.ReserveName("Camera Switcher");
    EXPECT_TRUE(strategy.EncodeScene(mScene));
    EXPECT_STREQ(mScene->GetGlobalSettings()->GetName(), "GlobalSettings");
    EXPECT_STREQ(node->GetName(), "GlobalSettings_ncl1_1");
    EXPECT_STREQ(switcher->GetName(), "Camera Switcher_ncl1_1");
}

// The names registered in order into a case-blind sorted map, as the clash
// table answers for them: an exact look-up takes the first equal name of
// the run of names equal but for case, a case-blind one the pair a binary
// search meets.
class SortedClashes {
public:
    // The map keeps a raw pointer to the record, so each record has its own allocation and stays
    // put while the vector grows. A name registered again gets another record of its own.
    void Register(const KString& name)
    {
        mRecords.push_back(std::make_unique<KRenamingNameCount>(KRenamingNameCount{name, 0}));
        mMap.Add(name.Buffer(), mRecords.back().get());
    }
    KRenamingNameCount* FindExact(const KString& name) const
    {
        int index = -1;
        if (!mMap.Find(name.Buffer(), &index))
            return nullptr;
        const char* key = nullptr;
        // Find may land anywhere in the run of names equal but for case, so step back to its
        // beginning. The comma lets GetFromIndex fill key before it is compared; index > 0 is
        // tested first, which keeps index - 1 in range.
        while (index > 0 && (mMap.GetFromIndex(index - 1, &key), name.CompareNoCase(key) == 0))
            --index;
        for (; index < mMap.GetCount(); ++index) {
            void* record = mMap.GetFromIndex(index, &key);
            if (name.CompareNoCase(key) != 0)
                break;
            if (name == key)
                return static_cast<KRenamingNameCount*>(record);
        }
        return nullptr;
    }
    const KString* FindIgnoringCase(const KString& name) const
    {
        const void* record = mMap.Find(name.Buffer());
        return record ? &static_cast<const KRenamingNameCount*>(record)->mName : nullptr;
    }

private:
    KSortedStringMap mMap;
    std::vector<std::unique_ptr<KRenamingNameCount>> mRecords;
};

// Names met in several spellings, or registered more than once, are where
// the map's order picks the record: an exact look-up numbers the record it
// finds, so a wrong pick shows in a later count, and a case-blind one gives
// the spelling it meets.
TEST(KRenamingClashTableTest, AnswersAsTheSortedMapOfTheNames)
{
    // Few names in many spellings: on average a hundred of the 300 steps in a round register one
    // of these ten, so repeats and mixed case are plentiful. The empty name is among them.
    const char* const names[] = {"", "a", "A", "ab", "aB", "Ab", "a_ncl1_1", "A_NCL1_1", "b", "Node1"};
    // A fixed seed, and the raw output reduced with %, give the same steps on every platform,
    // since the standard fixes the numbers of mt19937 but not those of its distributions. A
    // failure can be repeated from the traced round and step.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        KRenamingClashTable table;
        SortedClashes sorted;
        for (int step = 0; step < 300; ++step) {
            const KString name(names[random() % (sizeof names / sizeof *names)]);
            SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step) +
                         ", name \"" + name.Buffer() + "\"");
            const int operation = static_cast<int>(random() % 3);
            if (operation == 0) {
                table.Register(name);
                sorted.Register(name);
            } else if (operation == 1) {
                KRenamingClash* found = table.FindExact(name);
                KRenamingNameCount* expected = sorted.FindExact(name);
                EXPECT_EQ(table.HasExact(name), expected != nullptr);
                ASSERT_EQ(found != nullptr, expected != nullptr);
                if (!found)
                    continue;
                ASSERT_STREQ(found->mName, expected->mName.Buffer());
                ASSERT_EQ(found->mLength, expected->mName.GetLen());
                ASSERT_EQ(found->mCount, expected->mCount);
                ++found->mCount;
                ++expected->mCount;
            } else {
                const char* found = table.FindIgnoringCase(name);
                const KString* expected = sorted.FindIgnoringCase(name);
                ASSERT_EQ(found != nullptr, expected != nullptr);
                if (found) {
                    ASSERT_STREQ(found, expected->Buffer());
                }
            }
        }
    }
}

// The table keeps the text of every name it registered, of the many names
// of a large scene and of names longer than its blocks alike, until it
// forgets them all.
TEST(KRenamingClashTableTest, KeepsTheTextOfEveryRegisteredName)
{
    std::vector<KString> names;
    for (int i = 0; i < 5000; ++i)
        names.push_back(KString("Node") + KString(i));
    // The second insertion lies behind the first, so the name of 40000 characters stays at index
    // 1000, where the check after Clear looks for it.
    names.insert(names.begin() + 1000, KString('x', 40000));
    names.insert(names.begin() + 3000, KString('y', 16383));
    KRenamingClashTable table;
    for (int round = 0; round < 2; ++round) {
        for (const KString& name : names)
            table.Register(name);
        // Looked up only after all 5002 names are registered, so the text of the first must have
        // survived the 5001 registrations after it.
        for (const KString& name : names) {
            const KRenamingClash* found = table.FindExact(name);
            ASSERT_NE(found, nullptr) << name.Buffer();
            ASSERT_EQ(found->mLength, name.GetLen());
            ASSERT_STREQ(found->mName, name.Buffer());
        }
        table.Clear();
        EXPECT_FALSE(table.HasExact(names.front()));
        EXPECT_FALSE(table.HasExact(names[1000]));
    }
}

}  // namespace
}  // namespace rudsdk_20102
