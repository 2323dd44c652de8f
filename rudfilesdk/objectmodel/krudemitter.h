#ifndef RUDFILESDK_OBJECTMODEL_KRUDEMITTER_H
#define RUDFILESDK_OBJECTMODEL_KRUDEMITTER_H

// The emitter part of every object: a list of handlers, each reacting to one
// event type id. An emitter without handlers holds no data, takes no lock and
// emits to no one.

namespace rudsdk_20102 {
namespace krudevents {

class KRudEventBase;
struct KRudEmitterData;

// A reaction to the events of one type id. A handler is linked into one
// emitter, which owns it; destroying a handler unlinks it from its emitter.
class KRudEventHandler {
public:
    KRudEventHandler() = default;
    KRudEventHandler(const KRudEventHandler&) = delete;
    KRudEventHandler& operator=(const KRudEventHandler&) = delete;
    virtual ~KRudEventHandler();

    virtual int GetHandlerEventType() const = 0;
    virtual void FunctionCall(const KRudEventBase& event) = 0;

private:
    friend class KRudEmitter;
    friend struct KRudEmitterData;

    KRudEmitterData* mEmitter = nullptr;
    KRudEventHandler* mNext = nullptr;
    KRudEventHandler* mPrevious = nullptr;
};

class KRudEmitter {
public:
    KRudEmitter() = default;
    KRudEmitter(const KRudEmitter&) = delete;
    KRudEmitter& operator=(const KRudEmitter&) = delete;
    // Destroys every handler, first to last, then the emitter data.
    ~KRudEmitter();

    // Appends handler to the end of the list and takes ownership of it. A
    // null handler, or one already linked into an emitter, is refused.
    bool AddHandler(KRudEventHandler* handler);
    // Calls, in list order and under the emitter's lock, every handler whose
    // type id is the event's. A handler may destroy any handler of this
    // emitter, itself included; one destroyed before its turn is not called.
    // An emitter that never had a handler has nothing to call.
    void Emit(const KRudEventBase& event) const {
        if (mData) EmitToHandlers(event);
    }

private:
    void EmitToHandlers(const KRudEventBase& event) const;

    KRudEmitterData* mData = nullptr;
};

}  // namespace krudevents
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDEMITTER_H
