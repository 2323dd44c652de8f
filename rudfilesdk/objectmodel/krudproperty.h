#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTY_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTY_H

// KRudProperty: the property type every object class, reader and writer
// uses. It wraps one KRudPropertyHandle and adds what the bare handle does
// not do: the page's owner is asked before a value is read or written (and
// may refuse) and told after a write, the root property is named after its
// object, properties are created with a duplicate check and the owner hears
// of new and removed ones, and values are copied and compared by type.
//
// Operations on an invalid property change nothing and return false, -1,
// 0.0, null, an invalid property or the empty string.

#include <cstdint>

#include "rudfilesdk/objectmodel/krudpropertyhandle.h"

namespace rudsdk_20102 {

class KFCurve;
class KFCurveNode;
class KRudClassId;
class KRudObject;
class KRudQuery;
class KString;
class KRudPropertyOwner;

class KRudProperty {
public:
    KRudProperty() = default;
    explicit KRudProperty(const KRudPropertyHandle& handle) : mHandle(handle) {}

    const KRudPropertyHandle& GetHandle() const { return mHandle; }
    bool IsValid() const { return mHandle.IsValid(); }
    bool operator==(const KRudProperty& other) const { return mHandle == other.mHandle; }
    bool operator!=(const KRudProperty& other) const { return mHandle != other.mHandle; }

    // --- Identity and definition -------------------------------------------
    // The object the page belongs to; null for class and data-type pages.
    KRudPropertyOwner* GetOwner() const { return mHandle.GetOwner(); }
    // The owner when it is an SDK object, else null.
    KRudObject* GetRudObject() const;
    KRudProperty GetParent() const { return KRudProperty(mHandle.GetParent()); }
    // The owner's name for the root property of an object's page, else the
    // definition's name.
    KString GetName() const;
    // The names from below the root down to this property, joined by "|".
    KString GetHierarchicalName() const;
    // The label; when there is none, the name if returnNameIfEmpty is set.
    KString GetLabel(bool returnNameIfEmpty = false) const;
    bool SetLabel(const KString& label);
    KRudDataType GetPropertyDataType() const;
    int GetUserTag() const { return mHandle.GetUserTag(); }
    bool SetUserTag(int tag) { return mHandle.SetUserTag(tag); }
    void* GetUserDataPtr() const { return mHandle.GetUserDataPtr(); }
    bool SetUserDataPtr(void* data) { return mHandle.SetUserDataPtr(data); }

    // Enum properties only; see KRudPropertyHandle.
    int AddEnumValue(const char* text) { return mHandle.AddEnumValue(text); }
    int GetEnumCount() const { return mHandle.GetEnumCount(); }
    const char* GetEnumValue(int index) const { return mHandle.GetEnumValue(index); }

    // Limits are stored in the property's own type and never applied.
    bool HasMinLimit() const;
    bool HasMaxLimit() const;
    bool SetMinLimit(double limit);
    bool SetMaxLimit(double limit);
    // 0.0 when the limit is not set.
    double GetMinLimit() const;
    double GetMaxLimit() const;
    bool SetLimits(double minimum, double maximum);

    // Children by name (see KRudPropertyHandle::Find).
    KRudProperty Find(const char* name, bool caseSensitive = true) const;
    KRudProperty FindTyped(const char* name, const KRudDataType& dataType,
                           bool caseSensitive = true) const;

    // --- Flags (ERudPropertyFlag) --------------------------------------------
    bool ModifyFlag(uint32_t flag, bool value) { return mHandle.ModifyFlag(flag, value); }
    // Some bit of flag is set.
    bool GetFlag(uint32_t flag) const { return (mHandle.GetFlags() & flag) != 0; }
    // Some page below the class default sets a bit of flag.
    bool IsFlagOverridden(uint32_t flag) const { return !mHandle.IsFlagInherited(flag, true); }
    // Takes the flags a copy keeps (0x01 to 0x10) from source; only those
    // that differ are written.
    void CopyFlags(const KRudProperty& source);

    // --- Values ----------------------------------------------------------------
    // Writes value, given in ERudType type, converted into the property's
    // type. The owner is asked first (a refusal returns false) and told after
    // the attempt. With checkInherited a value equal to the inherited one
    // leaves the property inheriting (false) or makes it inherit again (true).
    bool Set(const void* value, int type, bool checkInherited = true);
    // Reads the value converted into ERudType type; false, with value
    // untouched, when the owner refuses or nothing converts.
    bool Get(void* value, int type) const;
    // The value is held by another page.
    bool IsValueInherited() const { return mHandle.IsValueInherited(false); }
    // The value is not the class default.
    bool IsValueModified() const { return !mHandle.IsValueInherited(true); }
    // The value only follows a default: the class's or, for an instance
    // clone, its source object's. Writers leave such values out.
    bool HasDefaultValue() const;
    // Stores the values of an animation channel node evaluated at some time
    // (channels[0] to channels[count - 1]) as the property's value, with
    // owner notification: numbers, integers, bools and enums take the first
    // channel (as a float), vectors and matrices as many channels as they
    // have components. False, with nothing stored, for types no channel
    // value stands for (strings, times, references, blobs, distances, dates),
    // for too few channels, and when the write fails.
    bool SetEvaluatedValue(const double* channels, int count);
    // Both values read in this property's type compare equal.
    bool CompareValue(const KRudProperty& other) const;
    // Copies other's value into this property when both have the same data
    // type; a value equal to the inherited one leaves it inheriting.
    bool CopyValue(const KRudProperty& other);

    // --- Walks (krudpropertywalk.cpp) ----------------------------------------
    // The first child, and the next child of the same parent; invalid when
    // there is none.
    KRudProperty GetChild() const;
    KRudProperty GetSibling() const;
    // Descendants in increasing id order (creation order), at any depth.
    KRudProperty GetFirstDescendent() const;
    KRudProperty GetNextDescendent(const KRudProperty& after) const;
    // A descendant by a path of names separated by "|".
    KRudProperty FindHierarchical(const char* path, bool caseSensitive = true) const;

    // --- Connections (krudpropertyconnections.cpp) ---------------------------
    // Each change asks both owners first (KRudObject::ConnectNotify; either
    // may refuse), then tells them while and after it happens, the source
    // owner first. A null or invalid argument gives false, 0 or null. The
    // type is completed to 0x06 by default.
    bool ConnectSrcProperty(const KRudProperty& source, uint8_t type = 0);
    bool ConnectDstProperty(const KRudProperty& destination, uint8_t type = 0);
    // One call removes one connection of the pair.
    bool DisconnectSrcProperty(const KRudProperty& source);
    bool DisconnectDstProperty(const KRudProperty& destination);
    bool IsConnectedSrcProperty(const KRudProperty& source) const;
    bool IsConnectedDstProperty(const KRudProperty& destination) const;
    // Every source or destination, objects' root properties included.
    KRudProperty GetSrcProperty(int index) const;
    KRudProperty GetDstProperty(int index) const;
    // Through the query's cached view.
    int GetSrcPropertyCountFiltered(KRudQuery& query) const;
    KRudProperty GetSrcPropertyFiltered(KRudQuery& query, int index) const;
    int GetDstPropertyCountFiltered(KRudQuery& query) const;
    KRudProperty GetDstPropertyFiltered(KRudQuery& query, int index) const;
    // The first filtered source from startIndex on whose name is name
    // (exact); invalid when none.
    KRudProperty FindSrcProperty(KRudQuery& query, const char* name, int startIndex = 0) const;
    // Sources that are plain properties, not objects' root properties.
    int GetSrcPropertyCount() const;
    KRudProperty GetSrcPropertyByIndex(int index) const;
    // Last to first, each with notifications; true when every one succeeded.
    bool DisconnectAllSrcProperty();
    bool DisconnectAllSrcPropertyFiltered(KRudQuery& query);
    bool DisconnectAllDstProperty();
    // The same with objects' root properties.
    bool ConnectSrcObject(KRudObject* object, uint8_t type = 0);
    bool ConnectDstObject(KRudObject* object, uint8_t type = 0);
    bool DisconnectSrcObject(KRudObject* object);
    bool DisconnectDstObject(KRudObject* object);
    bool IsConnectedSrcObject(const KRudObject* object) const;
    bool IsConnectedDstObject(const KRudObject* object) const;
    // Source objects of any class, or of classId and the classes deriving
    // from it (by runtime class).
    int GetSrcObjectCount() const;
    KRudObject* GetSrcObject(int index) const;
    bool DisconnectAllSrcObject();
    int GetSrcObjectCountOfClass(const KRudClassId& classId) const;
    KRudObject* GetSrcObjectOfClass(const KRudClassId& classId, int index) const;
    bool DisconnectAllSrcObjectOfClass(const KRudClassId& classId);
    KRudObject* FindSrcObjectOfClass(const KRudClassId& classId, const char* name,
                                     int startIndex = 0) const;
    int GetDstObjectCountOfClass(const KRudClassId& classId) const;
    KRudObject* GetDstObjectOfClass(const KRudClassId& classId, int index) const;

    // --- Animation curves (krudpropertycurves.cpp) ---------------------------
    // Only for owners with takes (KRudObject::GetTakeNodeContainer); null
    // otherwise.
    // Without a take name the current take of the owner's scene is used.
    // The property's channel in the take; "Lcl Translation", "Lcl Rotation"
    // and "Lcl Scaling" use the channels "T", "R" and "S". With create, a
    // missing channel (and take) is made.
    KFCurveNode* GetKFCurveNode(bool create = false, const char* takeName = nullptr);
    // Makes the take when missing (and makes it current), then the channel.
    KFCurveNode* CreateKFCurveNode(const char* takeName = nullptr);
    // The curve of the channel node, or of its descendant named channel.
    KFCurve* GetKFCurve(const char* channel = nullptr, const char* takeName = nullptr);
    KFCurve* GetKFCurveOfCurrentTake(const char* channel = nullptr);

    // --- Creation and removal --------------------------------------------------
    // A new child of parent. With checkDuplicate an existing child of that
    // name (exact case) is returned unchanged, whatever its data type, and
    // found (when given) becomes true.
    static KRudProperty Create(const KRudProperty& parent, const char* name,
                               const KRudDataType& dataType, const char* label = nullptr,
                               bool checkDuplicate = true, bool* found = nullptr);
    // The same below the object's root property.
    static KRudProperty CreateOnObject(const KRudPropertyOwner* object, const char* name,
                                       const KRudDataType& dataType, const char* label = nullptr,
                                       bool checkDuplicate = true, bool* found = nullptr);
    // A new child made after source: name, data type, label, limits, five
    // flags (0x01 to 0x10), enumeration texts, user tag and value. With
    // checkDuplicate an existing child of the source's name is returned as it is.
    static KRudProperty CreateFrom(const KRudProperty& parent, const KRudProperty& source,
                                   bool checkDuplicate = true);
    // Disconnects every source and destination, tells the owner and removes
    // the property from its page; the property becomes invalid. Always false.
    bool Destroy();

private:
    bool AskOwner(int type) const;
    bool HasLimit(int slot) const { return mHandle.HasLimit(slot); }
    bool SetLimit(int slot, double limit);
    double GetLimit(int slot) const;

    KRudPropertyHandle mHandle;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTY_H
