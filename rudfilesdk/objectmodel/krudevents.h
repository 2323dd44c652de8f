#ifndef RUDFILESDK_OBJECTMODEL_KRUDEVENTS_H
#define RUDFILESDK_OBJECTMODEL_KRUDEVENTS_H

// Typed events. Every event class has a process-wide integer type id, handed
// out from its class name on first use (the first name gets 2, each new name
// the next integer; ids are never reused). An event class T derives from
// KRudEvent<T> and declares
//
//     static const char* GetStaticEventName();
//
// which gives it GetStaticTypeId(), GetEventTypeId() and GetEventName().

#include <atomic>

#include "rudfilesdk/base/kcriticalsection.h"

namespace rudsdk_20102 {
namespace krudevents {

// The type id of an event name, assigned under the registry lock the first
// time the name is asked for.
int GetEventTypeIdByName(const char* name);

class KRudEventBase {
public:
    virtual ~KRudEventBase() = default;
    virtual int GetEventTypeId() const = 0;
    virtual const char* GetEventName() const = 0;
};

// The static type id of one event class: 0 until first asked for, then the
// registry's id for the class name. The first computation runs under the
// class's own lock; later reads take no lock.
class KRudEventTypeId {
public:
    explicit KRudEventTypeId(const char* name) : mName(name) {}
    KRudEventTypeId(const KRudEventTypeId&) = delete;
    KRudEventTypeId& operator=(const KRudEventTypeId&) = delete;

    int Get();

private:
    const char* mName;
    std::atomic<int> mId{0};
    KCriticalSection mLock;
};

template <class T>
class KRudEvent : public KRudEventBase {
public:
    // One slot per class, built on first use, so that the id works from any
    // static initialiser whatever the order of the translation units.
    static int GetStaticTypeId() {
        static KRudEventTypeId sTypeId(T::GetStaticEventName());
        return sTypeId.Get();
    }

    int GetEventTypeId() const override { return GetStaticTypeId(); }
    const char* GetEventName() const override { return T::GetStaticEventName(); }
};

}  // namespace krudevents
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDEVENTS_H
