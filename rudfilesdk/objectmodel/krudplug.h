#ifndef RUDFILESDK_OBJECTMODEL_KRUDPLUG_H
#define RUDFILESDK_OBJECTMODEL_KRUDPLUG_H

// KRudPlug: the root of the SDK's class hierarchy. Every plug is an event
// emitter and knows its class; objects (KRudObject) add the rest.
//
// Plugs end only through Destroy, never by delete, so that the manager that
// owns an object can drop it from its lists first.

#include "rudfilesdk/objectmodel/krudclassid.h"
#include "rudfilesdk/objectmodel/krudemitter.h"

namespace rudsdk_20102 {

class KRudSdkManager;

class KRudPlug : public krudevents::KRudEmitter {
public:
    KRudPlug(const KRudPlug&) = delete;
    KRudPlug& operator=(const KRudPlug&) = delete;

    // The class of the compiled type; a bare plug belongs to no registered
    // class.
    virtual KRudClassId GetClassId() const { return KRudClassId(); }
    // Runs Destruct (the most derived one) and frees the plug.
    virtual void Destroy(bool recursive = false, bool dependents = false);
    virtual KRudSdkManager* GetRudSdkManager() const { return nullptr; }
    // The class (runtime class) is classId or derives from it.
    virtual bool Is(const KRudClassId& classId) const;
    virtual bool IsRuntime(const KRudClassId& classId) const;
    // A plug keeps no runtime class: false, nothing stored.
    virtual bool SetRuntimeClassId(const KRudClassId& classId);
    virtual KRudClassId GetRuntimeClassId() const { return GetClassId(); }
    // The runtime class differs from the compiled one.
    virtual bool IsRuntimePlug() const;

protected:
    KRudPlug() = default;
    virtual ~KRudPlug() = default;

    virtual void Construct(const KRudPlug* source);
    virtual void Destruct(bool recursive, bool dependents);
};

// The object when it is not null and is of class T (or derives from it),
// else null. Its C++ class decides, never its runtime class: an object
// made from a source of another class carries that class as its runtime
// class without being one.
template <class T, class U>
T* KRudCast(U* object)
{
    return object && object->Is(T::ClassId) ? static_cast<T*>(object) : nullptr;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPLUG_H
