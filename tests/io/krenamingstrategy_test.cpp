// The number and 3D Studio renaming strategies.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rudfilesdk/io/krenamingstrategy.h"
#include "rudfilesdk/objectmodel/kname.h"

namespace rudsdk_20102 {
namespace {

using Strings = std::vector<std::string>;

Strings RenameAll(KRenamingStrategy& strategy, const Strings& names)
{
    Strings result;
    for (const std::string& text : names) {
        KName name(text.c_str());
        strategy.Rename(name);
        result.push_back(name.GetCurrentName().Buffer());
    }
    return result;
}

TEST(KNumberRenamingStrategyTest, RepeatsGetNumbersThatAreNotRemembered)
{
    KNumberRenamingStrategy strategy;
    EXPECT_EQ(RenameAll(strategy, {"a", "b", "a", "a"}), (Strings{"a", "b", "a1", "a2"}));
    KName repeat("b");
    EXPECT_TRUE(strategy.Rename(repeat));
    // Generated names are not registered: a later "a1" is not a clash.
    EXPECT_EQ(RenameAll(strategy, {"a1"}), (Strings{"a1"}));
    strategy.Clear();
    EXPECT_EQ(RenameAll(strategy, {"a"}), (Strings{"a"}));
}

// Hundreds of names, well past the first table's size: each keeps its own
// count, in both strategies. The names end in a letter, so that no
// numbered one is another's name.
TEST(KRenamingStrategyTest, ManyNamesKeepTheirOwnCounts)
{
    Strings names;
    Strings expected;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i) {
            names.push_back("n" + std::to_string(i) + "x");
            expected.push_back(names.back() + (round ? std::to_string(round) : ""));
        }
    }
    KNumberRenamingStrategy numbers;
    EXPECT_EQ(RenameAll(numbers, names), expected);
    KRenamingStrategy3DS limited;
    EXPECT_EQ(RenameAll(limited, names), expected);
}

TEST(KRenamingStrategy3DSTest, NamesStayWithinTenCharacters)
{
    KRenamingStrategy3DS strategy;
    EXPECT_EQ(RenameAll(strategy, {"LongObjectName1", "LongObjectName2", "LongObjectName3"}),
              (Strings{"LongObject", "LongObj", "LongObj1"}));
    // A cut ends on a whole UTF-8 character ("\xc3\xa4" is one).
    EXPECT_EQ(RenameAll(strategy, {"Objekt\xc3\xa4\xc3\xa4\xc3\xa4", "Objekt\xc3\xa4\xc3\xa4\xc3\xa4"}),
              (Strings{"Objekt\xc3\xa4\xc3\xa4", "Objekt"}));
    // Only an appended number counts as a rename, not the cut.
    KName cut("AnotherLongName");
    EXPECT_FALSE(strategy.Rename(cut));
    EXPECT_STREQ(cut.GetCurrentName().Buffer(), "AnotherLon");
}

TEST(KRenamingStrategy3DSTest, NumberedNamesAreRememberedAndPrefixesGo)
{
    KRenamingStrategy3DS strategy;
    EXPECT_EQ(RenameAll(strategy, {"Box", "Model::Box", "Box1"}), (Strings{"Box", "Box1", "Box11"}));
}

// Every name shown comes out unique and within the limit: the file keeps
// one object of a name, and cuts a longer one to the limit.
TEST(KRenamingStrategy3DSTest, NumberedNamesFitTheLimitAndTakeNoNameGivenBefore)
{
    const struct {
        const char* mCase;
        Strings mNames;
        Strings mExpected;
    } cases[] = {
        // The number takes the last characters of a name of the limit.
        {"ten characters repeated", {"TenLetters", "TenLetters"}, {"TenLetters", "TenLetter1"}},
        // A mesh's name cut to the limit is the whole name of a later node.
        {"a cut name repeated whole",
         {"elbow-mesh_001", "elbow-mesh_002", "elbow-mesh_003", "elbow-mesh"},
         {"elbow-mesh", "elbow-m", "elbow-m1", "elbow-mes1"}},
        // A number another object already has is passed over.
        {"a numbered name taken before", {"Box1", "Box", "Box", "Box"}, {"Box1", "Box", "Box2", "Box3"}},
        {"a numbered name of the limit taken before",
         {"TenLetter1", "TenLetters", "TenLetters"}, {"TenLetter1", "TenLetters", "TenLetter2"}},
        // Numbers of two digits take two characters; a cut ends on a whole
        // UTF-8 character ("\xc3\xa4" is one).
        {"the tenth repeat", Strings(11, "TenLetters"),
         {"TenLetters", "TenLetter1", "TenLetter2", "TenLetter3", "TenLetter4", "TenLetter5", "TenLetter6",
          "TenLetter7", "TenLetter8", "TenLetter9", "TenLette10"}},
        {"a number after a two-byte character", {"Objekt\xc3\xa4\xc3\xa4", "Objekt\xc3\xa4\xc3\xa4"},
         {"Objekt\xc3\xa4\xc3\xa4", "Objekt\xc3\xa4" "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mCase);
        KRenamingStrategy3DS strategy;
        const Strings renamed = RenameAll(strategy, c.mNames);
        EXPECT_EQ(renamed, c.mExpected);
        EXPECT_EQ(std::set<std::string>(renamed.begin(), renamed.end()).size(), renamed.size());
        for (const std::string& name : renamed)
            EXPECT_LE(name.size(), 10u) << name;
    }
}

TEST(KRenamingStrategyTest, CloneRemembersNothing)
{
    KNumberRenamingStrategy number;
    KRenamingStrategy3DS limited;
    for (KRenamingStrategy* strategy : std::vector<KRenamingStrategy*>{&number, &limited}) {
        RenameAll(*strategy, {"Box"});
        std::unique_ptr<KRenamingStrategy> clone(strategy->Clone());
        ASSERT_TRUE(clone);
        EXPECT_EQ(typeid(*clone), typeid(*strategy));
        EXPECT_EQ(RenameAll(*clone, {"Box"}), (Strings{"Box"}));
        EXPECT_EQ(RenameAll(*strategy, {"Box"}), (Strings{"Box1"}));
    }
}

}  // namespace
}  // namespace rudsdk_20102
