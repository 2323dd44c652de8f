#include "rudfilesdk/objectmodel/krudmessageemitter.h"

#include "rudfilesdk/objectmodel/krudmessage.h"

namespace rudsdk_20102 {

void KRudMessageEmitter::AddListener(KRudMessageListener* listener) { mListeners.Add(listener); }

void KRudMessageEmitter::RemoveListener(KRudMessageListener* listener) {
    mListeners.Remove(listener);
}

int KRudMessageEmitter::GetListenerCount() const { return mListeners.GetCount(); }

KRudMessageListener* KRudMessageEmitter::GetListener(int index) const {
    if (index < 0 || index >= mListeners.GetCount()) {
        return nullptr;
    }
    return mListeners.GetAt(index);
}

void KRudMessageEmitter::Emit(KRudMessage* message) {
    SendToListeners(message);
    if (message) {
        message->Destroy();
    }
}

int KRudMessageEmitter::SendToListeners(KRudMessage* message) {
    // The count is read on every step, so a listener that removes itself
    // never makes the loop read past the end.
    int called = 0;
    for (int index = 0; index < mListeners.GetCount(); ++index, ++called) {
        mListeners.GetAt(index)->OnMessage(message);
    }
    return called;
}

}  // namespace rudsdk_20102
