#include "rudfilesdk/objectmodel/krudproperty.h"

#include <algorithm>
#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/internal/krudpropertynametext.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"
#include "rudfilesdk/objectmodel/krudpropertyowner.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "rudfilesdk/objectmodel/krudpropertyvalueref.h"
#include "rudfilesdk/objectmodel/krudscratchvalue.h"
#include "rudfilesdk/objectmodel/krudtypecompare.h"

namespace rudsdk_20102 {

bool KRudProperty::AskOwner(int type) const {
    // Read from the page here: every value read and write asks twice.
    const KRudPropertyPage* page = mHandle.GetPage();
    KRudPropertyOwner* owner = page ? page->GetOwner() : nullptr;
    return !owner || owner->PropertyNotify(static_cast<KRudPropertyOwner::EPropertyNotifyType>(type),
                                           const_cast<KRudProperty*>(this));
}

// ---------------------------------------------------------------- identity

KRudObject* KRudProperty::GetRudObject() const {
    KRudPropertyOwner* owner = GetOwner();
    return owner ? owner->GetOwnerObject() : nullptr;
}

const char* KRudPropertyNameText(const KRudProperty& property) {
    const KRudPropertyHandle& handle = property.GetHandle();
    const KRudPropertyPage* page = handle.GetPage();
    if (!page) {
        return "";
    }
    if (handle.GetId() == 0) {
        if (const KRudPropertyOwner* owner = page->GetOwner()) {
            return owner->GetName();
        }
    }
    // The definition read from the page here: take containers look at the
    // name of every value written.
    const KRudPropertyInfo* info = page->FindInfo(handle.GetId());
    return info ? info->GetName() : "";
}

KString KRudProperty::GetName() const {
    return KString(KRudPropertyNameText(*this));
}

KString KRudProperty::GetHierarchicalName() const {
    // Up the parent links, for properties nest as deep as a file has them.
    std::vector<KRudProperty> path{*this};
    for (KRudProperty parent = GetParent(); parent.IsValid() && parent.mHandle.GetId() != 0;
         parent = parent.GetParent()) {
        path.push_back(parent);
    }
    KString name = path.back().GetName();
    for (auto below = path.rbegin() + 1; below != path.rend(); ++below) {
        name += "|";
        name += below->GetName();
    }
    return name;
}

KString KRudProperty::GetLabel(bool returnNameIfEmpty) const {
    const char* label = mHandle.GetLabel();
    if (*label) {
        return KString(label);
    }
    return returnNameIfEmpty ? GetName() : KString();
}

bool KRudProperty::SetLabel(const KString& label) { return mHandle.SetLabel(label.Buffer()); }

KRudDataType KRudProperty::GetPropertyDataType() const {
    // The definition's data-type page is the page of a KRudDataType.
    KRudDataType dataType;
    static_cast<KRudPropertyHandle&>(dataType) = mHandle.GetDataType();
    return dataType;
}

KRudProperty KRudProperty::Find(const char* name, bool caseSensitive) const {
    return KRudProperty(mHandle.Find(name, caseSensitive));
}

KRudProperty KRudProperty::FindTyped(const char* name, const KRudDataType& dataType,
                                     bool caseSensitive) const {
    return KRudProperty(mHandle.FindTyped(name, dataType, caseSensitive));
}

// ---------------------------------------------------------------- limits

bool KRudProperty::SetLimit(int slot, double limit) {
    return mHandle.SetLimit(slot, &limit, eRUD_NUMBER);
}

double KRudProperty::GetLimit(int slot) const {
    double limit = 0.0;
    return mHandle.GetLimit(slot, &limit, eRUD_NUMBER) ? limit : 0.0;
}

bool KRudProperty::HasMinLimit() const { return HasLimit(KRudPropertyInfo::eMIN_LIMIT); }
bool KRudProperty::HasMaxLimit() const { return HasLimit(KRudPropertyInfo::eMAX_LIMIT); }
bool KRudProperty::SetMinLimit(double limit) { return SetLimit(KRudPropertyInfo::eMIN_LIMIT, limit); }
bool KRudProperty::SetMaxLimit(double limit) { return SetLimit(KRudPropertyInfo::eMAX_LIMIT, limit); }
double KRudProperty::GetMinLimit() const { return GetLimit(KRudPropertyInfo::eMIN_LIMIT); }
double KRudProperty::GetMaxLimit() const { return GetLimit(KRudPropertyInfo::eMAX_LIMIT); }

bool KRudProperty::SetLimits(double minimum, double maximum) {
    const bool minimumSet = SetMinLimit(minimum);
    return SetMaxLimit(maximum) && minimumSet;
}

// ---------------------------------------------------------------- values

bool KRudProperty::Set(const void* value, int type, bool checkInherited) {
    if (!IsValid() || !AskOwner(KRudPropertyOwner::eVALUE_SETTING)) {
        return false;
    }
    const bool result = mHandle.Set(value, type, checkInherited);
    AskOwner(KRudPropertyOwner::eVALUE_SET);
    return result;
}

bool KRudProperty::Get(void* value, int type) const {
    return IsValid() && AskOwner(KRudPropertyOwner::eVALUE_GETTING) && mHandle.Get(value, type);
}

namespace {

// Writes the first n channels as a value of T (n doubles in a row).
template <class T>
bool SetComponents(KRudProperty& property, const double* channels, int count, int n, int type) {
    if (count < n) {
        return false;
    }
    T value;
    std::copy(channels, channels + n, value.Data());
    return property.Set(&value, type, false);
}

}  // namespace

bool KRudProperty::SetEvaluatedValue(const double* channels, int count) {
    if (!channels || count < 1) {
        return false;
    }
    const int type = mHandle.GetType();
    switch (type) {
    case eRUD_BYTE: case eRUD_UBYTE: case eRUD_SHORT: case eRUD_USHORT:
    case eRUD_UINTEGER: case eRUD_LONGLONG: case eRUD_ULONGLONG: case eRUD_HALFFLOAT:
    case eRUD_BOOL: case eRUD_INTEGER: case eRUD_FLOAT: case eRUD_NUMBER: case eRUD_ENUM: {
        // Curves hold floats; the property converts the value to its own type.
        const float value = static_cast<float>(channels[0]);
        return Set(&value, eRUD_FLOAT, false);
    }
    case eRUD_VECTOR2:
        return SetComponents<rudDouble2>(*this, channels, count, 2, type);
    case eRUD_VECTOR:
        return SetComponents<rudDouble3>(*this, channels, count, 3, type);
    case eRUD_VECTOR4:
        return SetComponents<rudDouble4>(*this, channels, count, 4, type);
    case eRUD_MATRIX:
        return SetComponents<rudDouble44>(*this, channels, count, 16, type);
    default:
        return false;
    }
}

bool KRudProperty::HasDefaultValue() const {
    // The same property of the object referred to, and of the one it refers
    // to, down the chain of references.
    for (KRudProperty same = *this;;) {
        if (!same.IsValid() || same.mHandle.IsValueInherited(true)) {
            return true;
        }
        const KRudPropertyOwner* owner = same.GetOwner();
        if (!owner || !same.mHandle.IsValueInherited(false)) {
            return false;
        }
        // The value comes from a page between this one and the class default.
        const KRudPropertyOwner* source = owner->GetReferenceTo();
        if (!source) {
            return true;
        }
        same = KRudProperty(
            source->GetRootProperty().FindHierarchical(same.GetHierarchicalName().Buffer(), "|", true));
    }
}

bool KRudProperty::CompareValue(const KRudProperty& other) const {
    if (!IsValid() || !other.IsValid()) {
        return false;
    }
    // Both read as typed getters do: a refused read compares as the zero value.
    const int type = mHandle.GetType();
    const KRudScratchValue mine(type), theirs(type);
    if (!mine.Get() || !theirs.Get()) {
        return false;
    }
    Get(mine.Get(), type);
    other.Get(theirs.Get(), type);
    return KRudTypeCompare(mine.Get(), theirs.Get(), type);
}

namespace {

// What a property's page chain shows for it, found in one walk: the first
// definition and the first value record held along the chain, and whether
// that definition is the property's own page's.
struct ShownRecords {
    const KRudPropertyInfo* mInfo = nullptr;
    const KRudPropertyValue* mValue = nullptr;
    bool mOwnInfo = false;
};

ShownRecords FindShownRecords(const KRudPropertyHandle& property) {
    ShownRecords shown;
    const int id = property.GetId();
    for (const KRudPropertyPage* page = property.GetPage(); page && !(shown.mInfo && shown.mValue);
         page = page->GetInstanceOf()) {
        const KRudPropertyPageEntry* entry = page->GetLocalEntry(id);
        if (!entry) {
            continue;
        }
        if (!shown.mInfo && entry->mInfo) {
            shown.mInfo = entry->mInfo;
            shown.mOwnInfo = page == property.GetPage();
        }
        if (!shown.mValue) {
            shown.mValue = entry->mValue;
        }
    }
    return shown;
}

// The definition of property, given what the chain of source shows.
// Pages that instantiate one page see its definitions under the same ids,
// so the source's walk answers for the same id unless either page defines
// it itself (objects of one class, the usual copy).
const KRudPropertyInfo* FindDefinition(const KRudPropertyHandle& property,
                                       const KRudPropertyHandle& source,
                                       const ShownRecords& sourceShown) {
    const KRudPropertyPage* page = property.GetPage();
    const KRudPropertyPageEntry* entry = page->GetLocalEntry(property.GetId());
    if (entry && entry->mInfo) {
        return entry->mInfo;
    }
    const KRudPropertyPage* above = page->GetInstanceOf();
    if (!above) {
        return nullptr;
    }
    if (above == source.GetPage()->GetInstanceOf() && property.GetId() == source.GetId() &&
        !sourceShown.mOwnInfo) {
        return sourceShown.mInfo;
    }
    return above->FindInfo(property.GetId());
}

}  // namespace

bool KRudProperty::CopyValue(const KRudProperty& other) {
    if (!IsValid() || !other.IsValid()) {
        return false;
    }
    // The data types compared and the value type come from the definitions
    // (a property without one has neither).
    const ShownRecords source = FindShownRecords(other.mHandle);
    const KRudPropertyInfo* info = FindDefinition(mHandle, other.mHandle, source);
    if ((info ? info->GetDataTypePage() : nullptr) !=
        (source.mInfo ? source.mInfo->GetDataTypePage() : nullptr)) {
        return false;
    }
    // Every value type with storage is copied; a read that is refused or
    // converts nothing copies nothing.
    const int type = info ? info->GetType() : 0;
    const KRudScratchValue value(type);
    if (!value.Get()) {
        return false;
    }
    const uint64_t layout = KRudLayoutStamp::Current();
    if (!other.AskOwner(KRudPropertyOwner::eVALUE_GETTING)) {
        return false;
    }
    // Asked, the owner may have changed which record the source shows (and
    // released the one found).
    KRudPropertyValueRef shown;
    if (KRudLayoutStamp::Current() == layout) {
        shown = KRudPropertyValueRef(source.mValue);
    } else {
        shown.Find(other.mHandle);
    }
    return shown.Get(value.Get(), type) && Set(value.Get(), type, true);
}

}  // namespace rudsdk_20102
