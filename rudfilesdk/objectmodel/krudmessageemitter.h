#ifndef RUDFILESDK_OBJECTMODEL_KRUDMESSAGEEMITTER_H
#define RUDFILESDK_OBJECTMODEL_KRUDMESSAGEEMITTER_H

// The SDK manager's message channel: listeners, called in the order they were
// added, receive every emitted message, which the emitter then destroys.

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KRudMessage;

class KRudMessageListener {
public:
    virtual ~KRudMessageListener() = default;
    // The listener may read the message but must neither keep nor destroy it.
    virtual void OnMessage(KRudMessage* message) = 0;
};

class KRudMessageEmitter {
public:
    KRudMessageEmitter() = default;
    KRudMessageEmitter(const KRudMessageEmitter&) = delete;
    KRudMessageEmitter& operator=(const KRudMessageEmitter&) = delete;
    // The listeners are not owned.
    virtual ~KRudMessageEmitter() = default;

    // Appends listener at the end of the list.
    virtual void AddListener(KRudMessageListener* listener);
    // Removes the first occurrence of listener; nothing when it is absent.
    virtual void RemoveListener(KRudMessageListener* listener);
    virtual int GetListenerCount() const;
    // The listener at index; null outside 0 to GetListenerCount() - 1.
    virtual KRudMessageListener* GetListener(int index) const;
    // Sends message to the listeners and destroys it: the emitter owns every
    // message handed to it.
    virtual void Emit(KRudMessage* message);
    // Calls every listener, first to last; returns how many were called.
    virtual int SendToListeners(KRudMessage* message);

private:
    KArrayTemplate<KRudMessageListener*> mListeners;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDMESSAGEEMITTER_H
