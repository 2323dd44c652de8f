#ifndef RUDFILESDK_OBJECTMODEL_KRUDMESSAGE_H
#define RUDFILESDK_OBJECTMODEL_KRUDMESSAGE_H

// A message: named text properties that SDK code hands to the listeners of
// the manager's message emitter. Values are kept Base64-encoded (the text
// with its terminating zero byte), so any byte except zero survives.

#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudMessage {
public:
    // A message whose "KRudMessageClass" property is classText.
    explicit KRudMessage(const char* classText);
    KRudMessage(const KRudMessage&) = delete;
    KRudMessage& operator=(const KRudMessage&) = delete;

    // Deletes the message with all its properties.
    void Destroy() { delete this; }
    virtual ~KRudMessage() = default;
    virtual KString GetTypeName() const { return "KRudMessage"; }

    // Stores value under name. A name is held once: when it is already
    // present the first value stays and the result is false.
    bool SetProperty(const char* name, const char* value);
    // The value of name in text; false, with text unchanged, when the name is
    // absent.
    bool GetProperty(const char* name, KString& text) const;

private:
    KRedBlackTree<KString, KString> mProperties;  // name -> Base64 value
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDMESSAGE_H
