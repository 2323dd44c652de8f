/*
 * Builds log messages on top of the property store of KRudMessage and turns them into text. Create
 * stores the raw text and the id; GetText later picks the raw or translated template and expands
 * its placeholders from the message's own properties through a bounded writer. Categories are
 * separate from the messages: a process-wide map from channel to category, which GetCategory reads
 * with the message's channel. AddBuiltInCategories has to run before that map gives anything but
 * "LOG" for the built-in channels.
 */
#include "rudfilesdk/objectmodel/krudlogmsg.h"

#include <cstring>
#include <new>

#include "rudfilesdk/objectmodel/krudtranslationmap.h"

namespace rudsdk_20102 {

namespace {

using KCategoryMap = KRedBlackTree<KString, KString>;

KCategoryMap& Categories() {
    // A local static is built on first call, so the map can be used from any static initialiser.
    static KCategoryMap categories;
    return categories;
}

struct KChannelCategory {
    const char* mChannel;
    const char* mCategory;
};

// Adding and removing both walk this table, so a new channel here is covered by both.
constexpr KChannelCategory kBuiltInCategories[] = {
    {"KRudLogMsg", "LOG"},
    {"KRudLogMsg:Debug", "DEBUG"},
    {"KRudLogMsg:Info", "INFO"},
    {"KRudLogMsg:Warning", "WARNING"},
    {"KRudLogMsg:Fatal", "FATAL"},
    {"KRudLogMsg:Error", "ERROR"},
    {"KRudLogMsg:Progress", "PROGRESS"},
    {"KRudLogMsg:BeginOp", "BEGIN-OP"},
    {"KRudLogMsg:EndOp", "END-OP"},
    {"KRudLogMsg:Journal", "JOURNAL"},
};

// Writes into a fixed room, keeping the last slot for the terminator.
class KBoundedWriter {
public:
    // room must be at least 1, since mLeft is unsigned and a negative count would become huge.
    // GetText checks this first.
    KBoundedWriter(char* destination, int room) : mNext(destination), mLeft(room - 1) {}

    // True once something has been dropped, not when the room is exactly used up. With room 4,
    // "abc" fits and Finish returns true; "abcd" leaves "abc" and Finish returns false.
    bool IsFull() const { return mCut; }
    void Put(char c) { Put(&c, 1); }
    void Put(const char* text, size_t count) {
        const size_t taken = count <= mLeft ? count : mLeft;
        std::memcpy(mNext, text, taken);
        mNext += taken;
        mLeft -= taken;
        mCut = mCut || taken < count;
    }
    // Terminates the text; true when nothing was cut.
    bool Finish() {
        *mNext = '\0';
        return !mCut;
    }

private:
    char* mNext;
    size_t mLeft;
    bool mCut = false;
};

}  // namespace

KRudLogMsg* KRudLogMsg::Create(const char* rawText, const char* idText) {
    auto* message = new (std::nothrow) KRudLogMsg();
    if (message) {
        // A null text is stored as "", and GetText then returns false for the message.
        message->SetProperty("KRudLogMsgRawMessage", rawText);
        message->SetProperty("KRudLogMsgID", idText);
    }
    return message;
}

bool KRudLogMsg::GetText(char* destination, int room, const KRudTranslationMap* localizer) const {
    if (!destination || room < 1) return false;
    KString raw;
    if (!GetProperty("KRudLogMsgRawMessage", raw) || raw.IsEmpty()) return false;

    const char* text = raw.Buffer();
    KString id;
    if (localizer) {
        GetProperty("KRudLogMsgID", id);
        text = localizer->Lookup(id.Buffer(), nullptr);
        // Lookup hands back the very pointer it was given when it has no translation, hence the
        // comparison of addresses. text may therefore point into id or raw, and both must live
        // until the loop ends.
        if (text == id.Buffer()) text = localizer->Lookup(raw.Buffer(), nullptr);
    }

    KBoundedWriter out(destination, room);
    KString value;
    for (const char* c = text; *c && !out.IsFull();) {
        if (c[0] == '\\' && c[1] == '{') {
            out.Put('{');
            c += 2;
            continue;
        }
        const char* close = c[0] == '{' ? std::strchr(c + 1, '}') : nullptr;
        // A brace that is never closed is ordinary text, as is a backslash not followed by "{".
        if (!close) {
            out.Put(*c++);
            continue;
        }
        const KString name(c + 1, static_cast<size_t>(close - c - 1));
        if (GetProperty(name.Buffer(), value)) {
            // The value is written as it stands and not scanned again, so braces inside it are not
            // expanded.
            const char* shown = localizer ? localizer->Lookup(value.Buffer(), nullptr) : value.Buffer();
            out.Put(shown, std::strlen(shown));
        } else {
            // An unknown name stays visible with its braces: "{name}" has close at c + 5, so 6
            // characters are copied.
            out.Put(c, static_cast<size_t>(close - c + 1));
        }
        c = close + 1;
    }
    return out.Finish();
}

const char* KRudLogMsg::GetCategory() const {
    // The channel is the message class.
    KString channel;
    GetProperty("KRudMessageClass", channel);
    const auto* node = Categories().Find(channel);
    return node ? node->mValue.Buffer() : "LOG";
}

void KRudLogMsg::AddCategory(const char* channel, const char* category) {
    // Texts that could not be copied would file the category under "".
    const KString channelText(channel);
    const KString categoryText(category);
    if (!channelText.IsValid() || !categoryText.IsValid()) return;
    const auto inserted = Categories().Insert(channelText, categoryText);
    // Insert yields no node when it fails, and second is false when the channel was already filed,
    // in which case its category is replaced. A new node whose own copies failed is taken out
    // again, so that no entry stays with a damaged key or value.
    if (!inserted.first) return;
    if (!inserted.second) {
        inserted.first->mValue = categoryText;
    } else if (!inserted.first->mKey.IsValid() || !inserted.first->mValue.IsValid()) {
        Categories().EraseNode(inserted.first);
    }
}

void KRudLogMsg::RemoveCategory(const char* channel) {
    // Walked rather than looked up through a KString key, whose copy needs
    // memory: removal runs in teardowns, which must not fail. The map is small.
    const char* text = channel ? channel : "";
    for (auto* node = Categories().First(); node; node = KCategoryMap::Next(node)) {
        if (std::strcmp(node->mKey.Buffer(), text) == 0) {
            Categories().EraseNode(node);
            // Keys are unique, so one match is enough, and the erased node must not be passed to
            // Next.
            return;
        }
    }
}

void KRudLogMsg::AddBuiltInCategories() {
    // Channels filed earlier under other categories go back to the built-in ones.
    for (const KChannelCategory& pair : kBuiltInCategories) AddCategory(pair.mChannel, pair.mCategory);
}

void KRudLogMsg::RemoveBuiltInCategories() {
    // Removes by channel alone, so a category that AddCategory has since replaced goes too.
    for (const KChannelCategory& pair : kBuiltInCategories) RemoveCategory(pair.mChannel);
}

}  // namespace rudsdk_20102
