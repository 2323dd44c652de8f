#ifndef RUDFILESDK_OBJECTMODEL_KRUDLOGMSG_H
#define RUDFILESDK_OBJECTMODEL_KRUDLOGMSG_H

// A message that reports a problem to the user.
//
// It carries a raw text with placeholders ("{name}" is replaced by the
// message's property of that name; "\{" is a literal brace), a message id by
// which a translation map may translate the whole text, and its channel in
// "KRudMessageClass" ("KRudLogMsg:Error" and its siblings). A process-wide
// map files each channel under a category name such as "ERROR".

#include "rudfilesdk/objectmodel/krudmessage.h"

namespace rudsdk_20102 {

class KRudTranslationMap;

class KRudLogMsg : public KRudMessage {
public:
    // A new error-channel message with "KRudLogMsgRawMessage" = rawText and
    // "KRudLogMsgID" = idText. The caller owns it until it is emitted.
    static KRudLogMsg* Create(const char* rawText, const char* idText);

    KString GetTypeName() const override { return "KRudLogMsg"; }

    // Writes the expanded text, zero-terminated, into destination (room
    // characters including the terminator). With a localizer, the id's
    // translation (else the raw text's) replaces the raw text and every
    // substituted value is translated as well. False when destination is
    // null, room < 1, the raw text is missing or empty, or the text had to
    // be cut to room - 1 characters.
    virtual bool GetText(char* destination, int room, const KRudTranslationMap* localizer) const;
    // The category of the message's channel, or "LOG" when the channel has
    // none. The text lives as long as the category entry.
    virtual const char* GetCategory() const;

    // Sets (or adds) the category of a channel; a channel that cannot be
    // filed for lack of memory is left without one.
    static void AddCategory(const char* channel, const char* category);
    // Removes a channel's category; nothing when it has none.
    static void RemoveCategory(const char* channel);
    // Adds or removes the ten built-in channels ("KRudLogMsg" to
    // "KRudLogMsg:Journal"), as the class registration does.
    static void AddBuiltInCategories();
    static void RemoveBuiltInCategories();

private:
    KRudLogMsg() : KRudMessage("KRudLogMsg:Error") {}
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDLOGMSG_H
