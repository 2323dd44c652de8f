#include "rudfilesdk/objectmodel/krudemitter.h"

#include "rudfilesdk/base/kcriticalsection.h"
#include "rudfilesdk/objectmodel/krudevents.h"

namespace rudsdk_20102 {
namespace krudevents {

// The handler list: circular, doubly linked through the handlers themselves,
// with mHead as sentinel (its handler part is never called).
//
// Handlers may unlink any handler, themselves included, while an emission
// runs. Each running emission (they nest when a handler emits) keeps the
// handler it calls next in a cursor on the stack; unlinking a handler moves
// every cursor that points at it to its successor, so an emission never
// steps onto a handler that is gone and never calls one removed before its
// turn.
struct KRudEmitterData {
    struct Cursor {
        KRudEventHandler* mNext;
        Cursor* mOuter;
    };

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

    void Unlink(KRudEventHandler* handler) {
        for (Cursor* cursor = mCursors; cursor; cursor = cursor->mOuter) {
            if (cursor->mNext == handler) cursor->mNext = handler->mNext;
        }
        handler->mPrevious->mNext = handler->mNext;
        handler->mNext->mPrevious = handler->mPrevious;
        handler->mNext = handler->mPrevious = nullptr;
        handler->mEmitter = nullptr;
    }

    KSentinel mHead;
    Cursor* mCursors = nullptr;  // the innermost running emission
    KCriticalSection mLock;
};

KRudEventHandler::~KRudEventHandler() {
    if (KRudEmitterData* emitter = mEmitter) {
        KCriticalSectionLock lock(emitter->mLock);
        emitter->Unlink(this);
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

void KRudEmitter::EmitToHandlers(const KRudEventBase& event) const {
    KCriticalSectionLock lock(mData->mLock);
    const int type = event.GetEventTypeId();
    KRudEmitterData::Cursor cursor{mData->mHead.mNext, mData->mCursors};
    mData->mCursors = &cursor;
    while (cursor.mNext != &mData->mHead) {
        KRudEventHandler* node = cursor.mNext;
        cursor.mNext = node->mNext;
        if (node->GetHandlerEventType() == type) {
            node->FunctionCall(event);
        }
    }
    mData->mCursors = cursor.mOuter;
}

}  // namespace krudevents
}  // namespace rudsdk_20102
