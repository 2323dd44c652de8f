#ifndef RUDFILESDK_OBJECTMODEL_KRUDOBJECTREGISTRAR_H
#define RUDFILESDK_OBJECTMODEL_KRUDOBJECTREGISTRAR_H

// KRudObjectRegistrar: what objects need of the manager that owns them.
//
// The SDK manager implements it: it files every object it creates in its
// lists, drops an object from them when the object is destroyed, and decides
// which of an object's connected source objects go with it. Objects hold
// their manager through this interface.

namespace rudsdk_20102 {

class KRudClassId;
class KRudObject;
class KRudPlug;
class KRudSdkManager;

class KRudObjectRegistrar {
public:
    KRudObjectRegistrar(const KRudObjectRegistrar&) = delete;
    KRudObjectRegistrar& operator=(const KRudObjectRegistrar&) = delete;

    // The SDK manager behind this registrar, or null.
    virtual KRudSdkManager* GetRudSdkManager() = 0;
    // Files object in the manager's lists; null and plugs that are not
    // objects are ignored. False when the lists cannot grow: the object is
    // then filed nowhere.
    virtual bool RegisterObject(KRudPlug* object) = 0;
    // Drops the first occurrence of object from the lists.
    virtual void UnregisterObject(KRudPlug* object) = 0;
    // Called once by an object that is being destroyed: the manager lets go
    // of everything it keeps of it. By default that is its filing.
    virtual void ForgetObject(KRudObject* object);
    // Asks the processor for what ForgetObject(object) reads, ahead of it:
    // a hint, nothing by default.
    virtual void PrefetchForget(const KRudObject* object) const { (void)object; }
    // Whether destroying destination also destroys source, one of the
    // objects connected to it as a source.
    virtual bool ShouldDestroySource(KRudObject* destination, KRudObject* source,
                                     bool recursive, bool dependents) = 0;

    // A new object of classId, made by the nearest create function up its
    // parent chain, stamped with classId as its runtime class and
    // registered with manager (when there is one). Null when the class is
    // null or no create function exists, and when the object cannot be
    // registered (it is destroyed again).
    static KRudObject* CreateClass(KRudObjectRegistrar* manager, const KRudClassId& classId,
                                   const char* name);
    // The same, made from source (which shares its property page with the
    // new object when its class is related); the runtime class is the
    // source's when a source is given.
    KRudObject* CreateClassFrom(const KRudClassId& classId, const char* name, KRudObject* source);

protected:
    KRudObjectRegistrar() = default;
    virtual ~KRudObjectRegistrar() = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDOBJECTREGISTRAR_H
