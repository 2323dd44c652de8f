/*
 * Checks that a message keeps named texts, and that an emitter passes a message to its listeners
 * and then destroys it. Property tests use KRudMessage directly. The emitter test watches through
 * two local classes: a message that counts its own destruction and a listener that writes to a
 * journal shared with the other one, so order and lifetime can be read after Emit has returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudmessage.h"
#include "rudfilesdk/objectmodel/krudmessageemitter.h"

using namespace rudsdk_20102;

namespace {

// A message that reports its destruction.
class KCountedMessage : public KRudMessage {
public:
    // The counter belongs to the caller and must outlive the message, since it is read once the
    // message is gone.
    KCountedMessage(int& destroyed) : KRudMessage("KCountedMessage"), mDestroyed(destroyed) {}
    ~KCountedMessage() override { ++mDestroyed; }

private:
    int& mDestroyed;
};

class KRecordingListener : public KRudMessageListener {
public:
    KRecordingListener(const char* tag, std::vector<std::string>& journal)
        : mTag(tag), mJournal(journal) {}
    // Copies the text out during the call, because Emit destroys the message after the listeners
    // have run and a kept pointer would dangle.
    void OnMessage(KRudMessage* message) override {
        KString text;
        ASSERT_TRUE(message->GetProperty("KRudMessageClass", text));
        mJournal.push_back(mTag + ":" + text.Buffer());
    }

private:
    std::string mTag;
    std::vector<std::string>& mJournal;
};

std::string Read(const KRudMessage& message, const char* name) {
    // The starting text exposes a GetProperty that reports success without writing.
    KString text("unchanged");
    EXPECT_TRUE(message.GetProperty(name, text)) << name;
    return text.Buffer();
}

}  // namespace

TEST(KRudMessage, ClassTextAndAbsentNames) {
    KRudMessage* message = new KRudMessage("KRudLogMsg:Error");
    EXPECT_EQ(message->GetTypeName(), "KRudMessage");
    EXPECT_EQ(Read(*message, "KRudMessageClass"), "KRudLogMsg:Error");

    KString text("unchanged");
    EXPECT_FALSE(message->GetProperty("Missing", text));
    EXPECT_EQ(text, "unchanged");
    message->Destroy();
}

TEST(KRudMessage, ValuesSurviveTheStoredForm) {
    // With the terminator the first four values take 1, 2, 3 and 4 bytes, so every remainder of a
    // division by three occurs.
    const std::vector<std::string> values = {
        "",                          // only the terminator is stored
        "a", "ab", "abc",            // every Base64 tail length
        "caf\xC3\xA9 \xFF\x80\x7F",  // bytes above 127 and at the edge
        std::string(1000, 'x'),
    };
    KRudMessage message("KRudMessage");
    for (size_t index = 0; index < values.size(); ++index) {
        const std::string name = "Value" + std::to_string(index);
        ASSERT_TRUE(message.SetProperty(name.c_str(), values[index].c_str()));
        EXPECT_EQ(Read(message, name.c_str()), values[index]) << index;
    }
}

TEST(KRudMessage, SameNameTwiceKeepsTheFirst) {
    KRudMessage message("KRudMessage");
    EXPECT_TRUE(message.SetProperty("KRudLogMsgID", "first"));
    EXPECT_FALSE(message.SetProperty("KRudLogMsgID", "second"));
    EXPECT_EQ(Read(message, "KRudLogMsgID"), "first");
    // The constructor has already stored its text under this name, so the class text cannot be
    // changed later.
    EXPECT_FALSE(message.SetProperty("KRudMessageClass", "other"));
    EXPECT_EQ(Read(message, "KRudMessageClass"), "KRudMessage");
}

TEST(KRudMessageEmitter, EmitCallsListenersInOrderThenDestroysTheMessage) {
    std::vector<std::string> journal;
    KRecordingListener first("first", journal), second("second", journal);
    KRudMessageEmitter emitter;
    emitter.AddListener(&first);
    emitter.AddListener(&second);
    ASSERT_EQ(emitter.GetListenerCount(), 2);
    EXPECT_EQ(emitter.GetListener(1), &second);
    // An index equal to the count gives null.
    EXPECT_EQ(emitter.GetListener(2), nullptr);

    int destroyed = 0;
    emitter.Emit(new KCountedMessage(destroyed));
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first:KCountedMessage", "second:KCountedMessage"}));
    EXPECT_EQ(destroyed, 1);

    emitter.RemoveListener(&first);
    emitter.RemoveListener(&first);  // absent: nothing
    EXPECT_EQ(emitter.GetListenerCount(), 1);
    EXPECT_EQ(emitter.GetListener(0), &second);

    // Without listeners the message is still destroyed.
    emitter.RemoveListener(&second);
    emitter.Emit(new KCountedMessage(destroyed));
    EXPECT_EQ(destroyed, 2);
    // A null message must be accepted; getting past this call is the check.
    emitter.Emit(nullptr);
}
