// The number and 3D Studio renaming strategies.

#include <gtest/gtest.h>

#include <memory>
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
// count, in both strategies.
TEST(KRenamingStrategyTest, ManyNamesKeepTheirOwnCounts)
{
    Strings names;
    Strings expected;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i) {
            names.push_back("n" + std::to_string(i));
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
    // A name of exactly ten characters is not cut before its number.
    EXPECT_EQ(RenameAll(strategy, {"TenLetters", "TenLetters"}), (Strings{"TenLetters", "TenLetters1"}));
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
