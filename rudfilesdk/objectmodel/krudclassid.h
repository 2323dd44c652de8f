#ifndef RUDFILESDK_OBJECTMODEL_KRUDCLASSID_H
#define RUDFILESDK_OBJECTMODEL_KRUDCLASSID_H

// KRudClassId: the handle of a registered class.
//
// A handle holds one pointer to the class's record (KRudClassIdInfo), owned
// by the class registry; a null handle means "no class" and every operation
// accepts it, answering "", null, 0 or false. Each class keeps one static
// handle, null until the class is registered.

namespace rudsdk_20102 {

class KRudClassIdInfo;
class KRudObject;
class KRudObjectRegistrar;
class KRudPropertyHandle;

// Allocates and constructs an object of a class. The type names are those
// of the class whose function it is; the built-in allocators ignore them.
using KRudCreateFunction = KRudObject* (*)(KRudObjectRegistrar* manager, const char* name,
                                           KRudObject* source, const char* rudType,
                                           const char* rudSubType);

class KRudClassId {
public:
    KRudClassId() = default;
    explicit KRudClassId(KRudClassIdInfo* info) : mInfo(info) {}

    // A new record; null type names become "". No prefix, no class root
    // property, no instances. The caller owns the record (see Destroy).
    // Null when memory runs out.
    static KRudClassId Create(const char* name, const KRudClassId& parent,
                              KRudCreateFunction create, const char* rudType,
                              const char* rudSubType);
    // Deletes the record and nulls the handle.
    void Destroy();

    KRudClassIdInfo* GetInfo() const { return mInfo; }
    bool IsValid() const { return mInfo != nullptr; }
    bool operator==(const KRudClassId& other) const { return mInfo == other.mInfo; }
    bool operator!=(const KRudClassId& other) const { return mInfo != other.mInfo; }

    const char* GetName() const;
    KRudClassId GetParent() const;
    // This class is other or derives from it; false when either is null.
    bool IsA(const KRudClassId& other) const;

    // An object made by the create function of this class or, without one,
    // of its nearest ancestor that has one; null when none has.
    KRudObject* CreateObject(KRudObjectRegistrar* manager, const char* name,
                             KRudObject* source) const;

    // False for a null handle.
    bool SetRudFileTypeName(const char* name);
    bool SetRudFileSubTypeName(const char* name);
    // The own type name; with askParent an empty one is replaced by the
    // first non-empty one up the parent chain.
    const char* GetRudFileTypeName(bool askParent) const;
    // Never inherited.
    const char* GetRudFileSubTypeName() const;

    void SetObjectTypePrefix(const char* prefix);
    // The first non-empty prefix up the parent chain ("" when none).
    const char* GetObjectTypePrefix() const;

    // The record's class root property, invalid while the class has no
    // live object; null for a null handle.
    KRudPropertyHandle* GetClassRootProperty() const;
    // Live objects of the class; both return the new count (0 when null).
    int IncInstanceRef();
    int DecInstanceRef();
    int GetInstanceCount() const;

private:
    KRudClassIdInfo* mInfo = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDCLASSID_H
