/*
 * Checks how a log message turns its raw text into the final one, how it gets its category, and
 * how the translation map it uses finds entries. The message tests get their messages from
 * MakeMessage, which sets the properties and returns an owner. GetText then takes the raw text or
 * its translation and fills the {name} placeholders from those properties. Categories are
 * registered for the whole class and not for one message, so the test that adds them also removes
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/objectmodel/krudlogmsg.h"
#include "rudfilesdk/objectmodel/krudtranslationmap.h"

using namespace rudsdk_20102;

namespace {

using KProperties = std::vector<std::pair<const char*, const char*>>;

// A message is ended through its own Destroy, so the owning pointer needs this in place of plain
// delete.
struct KMessageDeleter {
    void operator()(KRudLogMsg* message) const { message->Destroy(); }
};
using KLogMsgPtr = std::unique_ptr<KRudLogMsg, KMessageDeleter>;

// The message is owned before its properties are set, so leaving early by an exception would still
// destroy it.
KLogMsgPtr MakeMessage(const char* raw, const KProperties& properties = {}, const char* id = "ID") {
    KLogMsgPtr message(KRudLogMsg::Create(raw, id));
    for (const auto& property : properties) message->SetProperty(property.first, property.second);
    return message;
}

struct KExpansionCase {
    const char* mRaw;
    KProperties mProperties;
    // Counts the terminator: "abcdef" is cut to "abcde" with 6 and fits with 7.
    int mRoom;
    const char* mExpected;
    // False means the text was cut; the destination then still holds a terminated beginning of it.
    bool mFits;
};

TEST(KRudLogMsgText, ExpandsPlaceholdersWithinTheRoom) {
    // A backslash counts as an escape just before an opening brace and is otherwise kept. In
    // "{open and {object}" the inner placeholder is not filled and the text stays as written.
    // Values are cut like plain text: with room 5, "x{v}y" gives "x", three digits and the
    // terminator.
    const KExpansionCase cases[] = {
        {"{object}.{property}: Unable to copy copy \"{source}\" to \"{dest}\".",
         {{"object", "Cube"}, {"property", "Color"}, {"source", "a.png"}, {"dest", "b.png"}},
         256,
         "Cube.Color: Unable to copy copy \"a.png\" to \"b.png\".",
         true},
        {"x{missing}y", {}, 256, "x{missing}y", true},
        {"\\{object}", {{"object", "Cube"}}, 256, "{object}", true},
        {"a\\b\\", {}, 256, "a\\b\\", true},
        {"{open and {object}", {{"object", "Cube"}}, 256, "{open and {object}", true},
        {"left {open", {}, 256, "left {open", true},
        {"{}", {}, 256, "{}", true},
        {"abcdef", {}, 6, "abcde", false},
        {"abcdef", {}, 7, "abcdef", true},
        {"abcdef", {}, 1, "", false},
        {"x{v}y", {{"v", "123456789"}}, 5, "x123", false},
        {"x{missing}", {}, 4, "x{m", false},
    };
    for (const KExpansionCase& c : cases) {
        SCOPED_TRACE(c.mRaw);
        const KLogMsgPtr message = MakeMessage(c.mRaw, c.mProperties);
        // One character more than the room, filled with '#', so that a write just past the room
        // changes the last one.
        std::vector<char> destination(static_cast<size_t>(c.mRoom) + 1, '#');
        EXPECT_EQ(message->GetText(destination.data(), c.mRoom, nullptr), c.mFits);
        EXPECT_STREQ(destination.data(), c.mExpected);
        EXPECT_EQ(destination.back(), '#') << "wrote beyond the room";
    }
}

TEST(KRudLogMsgText, RefusesWithoutDestinationRoomOrText) {
    // Must still read "keep" after the refused calls: a refusal writes nothing, not even a
    // terminator. An empty raw text is refused too.
    char destination[8] = "keep";
    const KLogMsgPtr message = MakeMessage("abc");
    EXPECT_FALSE(message->GetText(nullptr, 8, nullptr));
    EXPECT_FALSE(message->GetText(destination, 0, nullptr));
    EXPECT_FALSE(message->GetText(destination, -1, nullptr));
    EXPECT_FALSE(MakeMessage("")->GetText(destination, 8, nullptr));
    EXPECT_STREQ(destination, "keep");
}

TEST(KRudLogMsgText, TranslatesByIdThenByRawTextAndTranslatesValues) {
    KRudTranslationMap localizer("en");
    ASSERT_TRUE(localizer.AddTranslation("MSG_COPY", "", "Copy of {object} failed"));
    // Filed under its source text, with the placeholder still in it. It can be found because the
    // raw text is looked up before placeholders are filled; afterwards it would read "raw Cube".
    ASSERT_TRUE(localizer.AddTranslation("", "raw {object}", "translated raw {object}"));
    ASSERT_TRUE(localizer.AddTranslation("Cube", "", "Wuerfel"));

    struct {
        const char* mRaw;
        const char* mId;
        const char* mExpected;
    } const cases[] = {
        {"unused raw {object}", "MSG_COPY", "Copy of Wuerfel failed"},
        {"raw {object}", "UNKNOWN", "translated raw Wuerfel"},
        {"plain {object}", "UNKNOWN", "plain Wuerfel"},
        {"plain {object}", "", "plain Wuerfel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mRaw);
        const KLogMsgPtr message = MakeMessage(c.mRaw, {{"object", "Cube"}}, c.mId);
        char destination[64];
        EXPECT_TRUE(message->GetText(destination, sizeof destination, &localizer));
        EXPECT_STREQ(destination, c.mExpected);
    }
}

TEST(KRudLogMsgCategory, FilesTheMessageUnderItsChannel) {
    const KLogMsgPtr message = MakeMessage("abc");
    EXPECT_STREQ(message->GetTypeName().Buffer(), "KRudLogMsg");
    EXPECT_STREQ(message->GetCategory(), "LOG");  // no categories registered yet

    // The message is older than these entries and yet changes from "LOG" to "ERROR", so its
    // category is looked up at the call and not stored at creation.
    KRudLogMsg::AddBuiltInCategories();
    // The channel of a created message is the error channel.
    EXPECT_STREQ(message->GetCategory(), "ERROR");
    KRudLogMsg::AddCategory("KRudLogMsg:Error", "FAILURE");
    EXPECT_STREQ(message->GetCategory(), "FAILURE");
    KRudLogMsg::RemoveCategory("KRudLogMsg:Error");
    EXPECT_STREQ(message->GetCategory(), "LOG");
    KRudLogMsg::RemoveCategory("KRudLogMsg:Error");  // absent: nothing

    // Put back so that the removal below has an entry to remove; without it the last check would
    // pass anyway.
    KRudLogMsg::AddCategory("KRudLogMsg:Error", "ERROR");
    KRudLogMsg::RemoveBuiltInCategories();
    EXPECT_STREQ(message->GetCategory(), "LOG");
}

TEST(KRudTranslationMap, LooksUpByIdentifierOrSource) {
    KRudTranslationMap map("en");
    EXPECT_FALSE(map.AddTranslation("id", "src", nullptr));
    EXPECT_TRUE(map.AddTranslation("", "", "nothing stored"));
    EXPECT_TRUE(map.AddTranslation("id", "src", "first"));
    // The id alone makes the key, so another source text does not give a second entry, and "src"
    // is not a key at all.
    EXPECT_TRUE(map.AddTranslation("id", "other", "second"));  // replaces
    EXPECT_TRUE(map.AddTranslation("", "source only", "by source"));

    EXPECT_TRUE(map.Contains("id"));
    EXPECT_FALSE(map.Contains("src"));
    EXPECT_FALSE(map.Contains(""));
    EXPECT_FALSE(map.Contains(nullptr));
    EXPECT_STREQ(map.Lookup("id", "default"), "second");
    EXPECT_STREQ(map.Lookup("source only", nullptr), "by source");
    EXPECT_STREQ(map.Lookup("missing", "default"), "default");
    const char* key = "missing";
    EXPECT_EQ(map.Lookup(key, nullptr), key);
}

}  // namespace
