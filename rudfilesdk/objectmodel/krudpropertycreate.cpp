// Creating and removing properties, with the owner told of each.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/internal/krudpropertynametext.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyowner.h"

namespace rudsdk_20102 {

namespace {

// The flags a property made after another takes from it; the others keep
// their defaults.
constexpr uint32_t kCopiedFlags = 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010;

}  // namespace

// Adds a property under parent and tells its owner. With checkDuplicate, a property already there
// under that name is returned as it stands: dataType and label are ignored and the owner is not
// told.
KRudProperty KRudProperty::Create(const KRudProperty& parent, const char* name,
                                  const KRudDataType& dataType, const char* label,
                                  bool checkDuplicate, bool* found) {
    // Set before the first return, so that found is true only when an existing property is given
    // back.
    if (found) {
        *found = false;
    }
    if (!parent.IsValid()) {
        return KRudProperty();
    }
    if (checkDuplicate) {
        const KRudPropertyHandle existing = parent.mHandle.Find(name, true);
        if (existing.IsValid()) {
            if (found) {
                *found = true;
            }
            return KRudProperty(existing);
        }
    }
    KRudPropertyHandle parentHandle = parent.mHandle;
    KRudProperty created(parentHandle.Add(name, dataType));
    if (!created.IsValid()) {
        return created;
    }
    // A new property has no label, which reads as the empty one.
    if (label && *label) {
        created.mHandle.SetLabel(label);
    }
    // Told after the label is set, so the owner sees it. What CreateFrom adds comes after this
    // call, so PropertyAdded cannot rely on limits, flags or value of a copy.
    if (KRudPropertyOwner* owner = created.GetOwner()) {
        owner->PropertyAdded(&created);
    }
    return created;
}

KRudProperty KRudProperty::CreateOnObject(const KRudPropertyOwner* object, const char* name,
                                          const KRudDataType& dataType, const char* label,
                                          bool checkDuplicate, bool* found) {
    if (found) {
        *found = false;
    }
    if (!object) {
        return KRudProperty();
    }
    // The new property goes directly under the object's root property.
    return Create(KRudProperty(object->GetRootProperty()), name, dataType, label, checkDuplicate, found);
}

KRudProperty KRudProperty::CreateFrom(const KRudProperty& parent, const KRudProperty& source,
                                      bool checkDuplicate) {
    if (!parent.IsValid() || !source.IsValid()) {
        return KRudProperty();
    }
    // Read where it lies: making the copy renames neither property, and a
    // clone copies every property it has.
    const char* name = KRudPropertyNameText(source);
    bool found = false;
    KRudProperty created =
        Create(parent, name, source.GetPropertyDataType(), "", checkDuplicate, &found);
    // A property that was already there keeps its own label, limits, flags and value; only a new
    // one is filled from source.
    if (found || !created.IsValid()) {
        return created;
    }
    created.SetLabel(source.GetLabel(false));
    if (source.HasMinLimit()) {
        created.SetMinLimit(source.GetMinLimit());
    }
    if (source.HasMaxLimit()) {
        created.SetMaxLimit(source.GetMaxLimit());
    }
    created.CopyFlags(source);
    for (int index = 0; index < source.GetEnumCount(); ++index) {
        created.AddEnumValue(source.GetEnumValue(index));
    }
    created.SetUserTag(source.GetUserTag());
    created.CopyValue(source);
    return created;
}

void KRudProperty::CopyFlags(const KRudProperty& source) {
    if (!IsValid() || !source.IsValid()) return;
    // Leaves only copied flags that differ, so equal ones cause no ModifyFlag call. With 0x23 in
    // the source and 0x01 here, the difference is 0x22 and the mask leaves 0x02.
    const uint32_t differing = (source.mHandle.GetFlags() ^ mHandle.GetFlags()) & kCopiedFlags;
    // Stops at the first bit outside the mask, here 0x20. The copied flags must therefore stay an
    // unbroken run from bit 0; a flag added beyond a gap would not be reached.
    for (uint32_t flag = 1; flag & kCopiedFlags; flag <<= 1) {
        if (differing & flag) ModifyFlag(flag, source.GetFlag(flag));
    }
}

bool KRudProperty::Destroy() {
    if (!IsValid()) {
        return false;
    }
    // Connections go first, each with the owners asked and told.
    DisconnectAllSrcProperty();
    DisconnectAllDstProperty();
    // Told while the handle is still valid, so the owner can read the property that is going.
    if (KRudPropertyOwner* owner = GetOwner()) {
        owner->PropertyRemoved(this);
    }
    mHandle.Destroy();
    // Leaves this property invalid, so a second Destroy stops at the first check. Other copies of
    // the handle are not reset.
    mHandle = KRudPropertyHandle();
    return false;
}

}  // namespace rudsdk_20102
