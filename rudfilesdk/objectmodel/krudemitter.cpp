#include "rudfilesdk/objectmodel/krudemitter.h"

#include "rudfilesdk/base/kcriticalsection.h"
#include "rudfilesdk/objectmodel/krudevents.h"

namespace rudsdk_20102 {
namespace krudevents {

// The handler list: circular, doubly linked through the handlers themselves,
// with mHead as sentinel (its handler part is never called).
struct KRudEmitterData {
    struct KSentinel final : KRudEventHandler {
        int GetHandlerEventType() const override { return 0; }
        void FunctionCall(const KRudEventBase&) override {}
    };

    KRudEmitterData() { mHead.mNext = mHead.mPrevious = &mHead; }

    bool IsEmpty() const { return mHead.mNext == &mHead; }

    void Append(KRudEventHandler* handler) {
        handler->mEmitter = this;
        handler->mPrevious = mHead.mPrevious;
        handler->mNext = &mHead;
        mHead.mPrevious->mNext = handler;
        mHead.mPrevious = handler;
    }

    static void Unlink(KRudEventHandler* handler) {
        handler->mPrevious->mNext = handler->mNext;
        handler->mNext->mPrevious = handler->mPrevious;
        handler->mNext = handler->mPrevious = nullptr;
        handler->mEmitter = nullptr;
    }

    KSentinel mHead;
    KCriticalSection mLock;
};

KRudEventHandler::~KRudEventHandler() {
    if (KRudEmitterData* emitter = mEmitter) {
        KCriticalSectionLock lock(emitter->mLock);
        KRudEmitterData::Unlink(this);
    }
}

KRudEmitter::~KRudEmitter() {
    if (!mData) {
        return;
    }
    {
        KCriticalSectionLock lock(mData->mLock);
        while (!mData->IsEmpty()) {
            delete mData->mHead.mNext;
        }
    }
    delete mData;
    mData = nullptr;
}

bool KRudEmitter::AddHandler(KRudEventHandler* handler) {
    if (!handler || handler->mEmitter) {
        return false;
    }
    if (!mData) {
        mData = new KRudEmitterData;
    }
    KCriticalSectionLock lock(mData->mLock);
    mData->Append(handler);
    return true;
}

void KRudEmitter::Emit(const KRudEventBase& event) const {
    if (!mData) {
        return;
    }
    KCriticalSectionLock lock(mData->mLock);
    const int type = event.GetEventTypeId();
    for (KRudEventHandler* node = mData->mHead.mNext; node != &mData->mHead;) {
        // Read the successor first: a handler may destroy itself.
        KRudEventHandler* next = node->mNext;
        if (node->GetHandlerEventType() == type) {
            node->FunctionCall(event);
        }
        node = next;
    }
}

}  // namespace krudevents
}  // namespace rudsdk_20102
