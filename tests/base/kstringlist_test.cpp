/*
 * Checks KStringList, an ordered list of strings that each carry an integer reference, and the
 * small KStringPair. SetText replaces the whole list with the pieces of a tilde-separated text,
 * and GetText joins the items again onto the end of a given string. Edits by index must keep each
 * string together with its reference.
 */
#include "rudfilesdk/base/kstringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kmemory_test_hooks.h"

namespace rudsdk_20102 {
namespace {

std::vector<std::string> Strings(const KStringList& list) {
    std::vector<std::string> strings;
    for (int i = 0; i < list.GetCount(); ++i) strings.emplace_back(list[i]);
    return strings;
}

TEST(KStringListTest, SplitsTildeSeparatedText) {
    // The result is the index of the last item, so "a~b~c" gives 2, and 0 stands for one item or
    // none. A tilde ends an item and doesn't start another: "a~" has one item and "~~" has two
    // empty ones.
    struct Case {
        const char* mText;
        std::vector<std::string> mItems;
        int mResult;
    } const cases[] = {
        {"a~b~c", {"a", "b", "c"}, 2},
        {"~a", {"", "a"}, 1},
        {"a~", {"a"}, 0},
        {"a~~b", {"a", "", "b"}, 2},
        {"~", {""}, 0},
        {"~~", {"", ""}, 1},
        {"", {}, 0},
        {nullptr, {}, 0},
    };
    KStringList list;
    // The same list serves all the cases, so every SetText must also drop what the previous one
    // left.
    list.Add("stale");
    for (const Case& c : cases) {
        EXPECT_EQ(list.SetText(c.mText), c.mResult) << (c.mText ? c.mText : "null");
        EXPECT_EQ(Strings(list), c.mItems) << (c.mText ? c.mText : "null");
        for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetReferenceAt(i), 0);
    }
}

TEST(KStringListTest, SplitsOneOfItsOwnStrings) {
    KStringList list;
    list.Add("a~b");
    // The argument points into a string that the call is about to discard, so it must be read
    // before the old items go.
    list.SetText(list[0]);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b"}));
}

TEST(KStringListTest, JoinAppendsWithTildesBetweenItems) {
    KStringList list;
    list.Add("a");
    list.Add("b");
    KString out("x");
    EXPECT_EQ(list.GetText(out), 2);
    EXPECT_STREQ(out.Buffer(), "xa~b");

    // A trailing empty item does not survive a join and split.
    list.Add("");
    KString joined;
    list.GetText(joined);
    EXPECT_STREQ(joined.Buffer(), "a~b~");
    list.SetText(joined.Buffer());
    // The last tilde ends "b", and nothing after it makes a third item.
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(KStringListTest, EditingKeepsReferences) {
    KStringList list;
    EXPECT_EQ(list.Add("one", 1), 0);
    EXPECT_EQ(list.Add("three", 3), 1);
    EXPECT_EQ(list.InsertAt(1, "two", 2), 1);
    // An index past the end is taken as an append, and the result tells where the item went.
    EXPECT_EQ(list.InsertAt(99, "four", 4), 3);
    EXPECT_TRUE(list.SetStringAt(0, "ONE"));
    EXPECT_FALSE(list.SetStringAt(4, "five"));  // index equal to the count
    // Drops "three", and "four" moves down to index 2 with its reference 4.
    list.RemoveAt(2);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"ONE", "two", "four"}));
    EXPECT_EQ(list.GetReferenceAt(0), 1);
    EXPECT_EQ(list.GetReferenceAt(1), 2);
    EXPECT_EQ(list.GetReferenceAt(2), 4);
}

TEST(KStringListTest, FindIsExactAndCaseSensitive) {
    KStringList list;
    list.SetText("Alpha~beta~~beta");
    EXPECT_EQ(list.Find("beta"), 1);
    EXPECT_EQ(list.Find("alpha"), -1);
    EXPECT_EQ(list.Find("bet"), -1);
    // Index 2 is the empty item between the two adjacent tildes.
    EXPECT_EQ(list.Find(nullptr), 2);  // null counts as ""
}

TEST(KStringListTest, CopyRepairsInvalidStrings) {
    KStringList source;
    // Null text is stored as an invalid string, yet the item counts and keeps its reference.
    source.Add(nullptr, 7);
    source.Add("b", 8);
    EXPECT_FALSE(source.GetStringAt(0).IsValid());

    KStringList copy(source);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_TRUE(copy.GetStringAt(0).IsValid());
    EXPECT_TRUE(copy.GetStringAt(0).IsEmpty());
    EXPECT_EQ(copy.GetReferenceAt(0), 7);
    EXPECT_EQ(copy.GetReferenceAt(1), 8);

    KStringList assigned;
    // Three items to begin with, so the assignment must also remove the surplus one.
    assigned.SetText("x~y~z");
    assigned = source;
    EXPECT_EQ(Strings(assigned), (std::vector<std::string>{"", "b"}));
    // Self-assignment must not clear the list before reading from it.
    assigned = assigned;
    EXPECT_EQ(assigned.GetCount(), 2);
}

TEST(KStringListTest, FailedGrowthReportsAndLeaksNothing) {
    KStringList list;
    // Filled before the hooks start refusing, so only the fifth item meets the failure.
    list.SetText("a~b~c~d");
    KCountingHooks hooks;
    KCountingHooks::sFail = true;
    EXPECT_EQ(list.Add("e"), -1);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(KStringPairTest, CopiesBothStrings) {
    KStringPair pair;
    EXPECT_TRUE(pair.mFirst.IsEmpty());
    pair.mFirst = "key";
    pair.mSecond = "value";
    const KStringPair copy(pair);
    // Changing the source afterwards shows that the copy has text of its own.
    pair.mFirst = "changed";
    EXPECT_STREQ(copy.mFirst.Buffer(), "key");
    EXPECT_STREQ(copy.mSecond.Buffer(), "value");
}

}  // namespace
}  // namespace rudsdk_20102
