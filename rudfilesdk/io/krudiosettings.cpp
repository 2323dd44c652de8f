/*
 * Holds the tree of import and export options as properties under one root, with a process-wide
 * instance and typed access by path. Getters and setters resolve a path through GetProperty and
 * then read or write the property found. The Add methods build the tree: they reduce their
 * arguments to flag masks and meet in AddOption, which makes or finds the property and gives it a
 * UI record. Those records belong to mUIInfos of the settings object, while the properties refer
 * to them by user data pointer alone. Destruct and Clone exist largely to keep these pointers from
 * outliving or crossing their owner.
 */
#include "rudfilesdk/io/krudiosettings.h"

#include <cstring>
#include <utility>

#include "rudfilesdk/io/internal/krudioclone.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// The length leaves out the terminating null: 7 for "IOSRoot".
const char kRootName[] = "IOSRoot";
constexpr int kRootNameLength = sizeof kRootName - 1;

// Not owned through a smart pointer: CreateInstance sets it and Destruct clears it.
KRudIOSettings* sInstance = nullptr;

// Reads the option at path as type; false for a missing path or a value
// that cannot be read.
template <class T>
bool GetValue(const KRudIOSettings& settings, const char* path, int type, T& value)
{
    // The callers return their default themselves when this is false, so the result does not
    // depend on what a failed Get left in value.
    KRudProperty property = settings.GetProperty(path);
    return property.IsValid() && property.Get(&value, type);
}

template <class T>
void SetValue(KRudIOSettings& settings, const char* path, int type, const T& value)
{
    // An unknown path is ignored without notice; setting a value does not create an option.
    KRudProperty property = settings.GetProperty(path);
    if (property.IsValid())
        property.Set(&value, type);
}

}  // namespace

// The order is the index of each language. When kLanguageCount grows, a code must be added here
// too, or the new element would be a null pointer.
const char* const KRudIOSettingsUIInfo::kLanguageCodes[kLanguageCount] = {"ENU", "DEU", "FRA",
                                                                          "JPN", "KOR", "CHS"};

KRudIOSettings::KRudIOSettings(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name)
{
}

bool KRudIOSettings::Construct(KRudObject* source)
{
    const bool constructed = KRudObject::Construct(source);
    KRudProperty root(GetRootProperty());
    // The root is marked as a hidden group and given a record like any option. This happens even
    // when the base construction reports failure, whose result is passed on unchanged.
    root.ModifyFlag(eFLAG_UIG, true);
    root.ModifyFlag(eFLAG_UIH, true);
    AttachUIInfo(root);
    return constructed;
}

void KRudIOSettings::Destruct(bool recursive, bool dependents)
{
    // The options' page goes with this object, but a page made as an
    // instance of it (a clone) stays and would read the records through
    // it: then the records this object made are taken off the options.
    const KRudPropertyPage* page = GetRootProperty().GetPage();
    if (page && page->GetFirstInstance()) {
        for (KRudProperty property = GetFirstProperty(); property.IsValid();
             property = GetNextProperty(property)) {
            // Just the records owned by this object are detached. A property may carry a record of
            // another settings object, which this one must not take away.
            if (mUIInfos.Contains(GetUIInfo(property)))
                property.SetUserDataPtr(nullptr);
        }
    }
    // Done whether or not the page has instances, because the root's record is freed below as
    // well.
    KRudProperty(GetRootProperty()).SetUserDataPtr(nullptr);
    // Settings objects other than the shared one, such as clones, also pass through here and must
    // leave the pointer alone.
    if (sInstance == this)
        sInstance = nullptr;
    KRudObject::Destruct(recursive, dependents);
    // The records outlive the page, so that nothing reads one freed.
    mUIInfos.Clear();
}

// --------------------------------------------------------------- instance

bool KRudIOSettings::CreateInstance(KRudSdkManager&)
{
    // False also means that an instance already exists, so a caller that fills the tree after a
    // true result does not fill it twice.
    if (sInstance)
        return false;
    // Made without a manager: the instance outlives the manager that asked
    // for it, so it must not hold that manager.
    sInstance = static_cast<KRudIOSettings*>(
        KRudObjectRegistrar::CreateClass(nullptr, ClassId, kRootName));
    return sInstance != nullptr;
}

bool KRudIOSettings::HasInstance() { return sInstance != nullptr; }

KRudIOSettings* KRudIOSettings::GetInstance() { return sInstance; }

void KRudIOSettings::DestroyInstance()
{
    // The pointer is not reset here, since Destruct does it for any way the instance ends.
    if (sInstance)
        sInstance->Destroy();
}

// ------------------------------------------------------------------ paths

KRudProperty KRudIOSettings::GetProperty(const char* path) const
{
    KRudProperty root(GetRootProperty());
    if (!path)
        return KRudProperty();
    // The bare root name is answered here, as the search below looks for names beneath the root.
    if (std::strcmp(path, kRootName) == 0)
        return root;
    const size_t length = std::strlen(path);
    // The root name may lead the path or be left out. "IOSRoot|Import" has 14 characters, more
    // than 8, and a bar at position 7, so 8 are skipped and "Import" is searched.
    // "IOSRootX|Import" has no bar there and is searched whole.
    if (length > kRootNameLength + 1 && std::strncmp(path, kRootName, kRootNameLength) == 0 &&
        path[kRootNameLength] == '|')
        path += kRootNameLength + 1;
    return mPaths.Find(root, path);
}

// ------------------------------------------------------------ typed access

bool KRudIOSettings::GetBoolProp(const char* path, bool defaultValue) const
{
    bool value = defaultValue;
    return GetValue(*this, path, eRUD_BOOL, value) ? value : defaultValue;
}

void KRudIOSettings::SetBoolProp(const char* path, bool value)
{
    SetValue(*this, path, eRUD_BOOL, value);
}

int KRudIOSettings::GetIntProp(const char* path, int defaultValue) const
{
    int32_t value = defaultValue;
    return GetValue(*this, path, eRUD_INTEGER, value) ? value : defaultValue;
}

void KRudIOSettings::SetIntProp(const char* path, int value)
{
    SetValue(*this, path, eRUD_INTEGER, int32_t(value));
}

double KRudIOSettings::GetDoubleProp(const char* path, double defaultValue) const
{
    double value = defaultValue;
    return GetValue(*this, path, eRUD_NUMBER, value) ? value : defaultValue;
}

int KRudIOSettings::GetEnumProp(const char* path, int defaultValue) const
{
    int32_t value = defaultValue;
    return GetValue(*this, path, eRUD_ENUM, value) ? value : defaultValue;
}

KString KRudIOSettings::GetKStringProp(const char* path, const KString& defaultValue) const
{
    KString value;
    return GetValue(*this, path, eRUD_KSTRING, value) ? value : defaultValue;
}

void KRudIOSettings::SetKStringProp(const char* path, const KString& value)
{
    SetValue(*this, path, eRUD_KSTRING, value);
}

// ---------------------------------------------------------- building the tree

KRudIOSettingsUIInfo* KRudIOSettings::GetUIInfo(const KRudProperty& property)
{
    // The cast is unchecked, so the user data pointer of an option must hold nothing but such a
    // record. It can be null when no record could be made.
    return static_cast<KRudIOSettingsUIInfo*>(property.GetUserDataPtr());
}

void KRudIOSettings::AttachUIInfo(KRudProperty& property)
{
    // The test asks whether the record is one of this object's own, not merely whether there is
    // one. A property still pointing to another object's record gets a new one here.
    if (mUIInfos.Contains(GetUIInfo(property)))
        return;  // added again: the record stays
    AttachNewUIInfo(property, property.GetLabel(true));
}

void KRudIOSettings::AttachNewUIInfo(KRudProperty& property, KString label)
{
    KRudIOSettingsUIInfo* info = mUIInfos.Add();
    // Without memory for a record the option remains usable but has none, so readers of GetUIInfo
    // must expect null.
    if (!info)
        return;
    info->mLabels[0] = std::move(label);
    property.SetUserDataPtr(info);
}

KRudProperty KRudIOSettings::AddOption(const KRudProperty& parent, const char* name,
                                       const KRudDataType& dataType, const char* label,
                                       uint32_t setFlags, uint32_t clearFlags)
{
    // A failed group gives an invalid property, and options added beneath it fail the same way, so
    // building code may chain calls without checking each.
    if (!parent.IsValid())
        return KRudProperty();
    bool found = false;
    KRudProperty property = KRudProperty::Create(parent, name, dataType, label, true, &found);
    if (!property.IsValid())
        return property;
    // The masks are applied to a property that already existed too, so adding an option again
    // brings its flags up to date. A flag in neither mask keeps its state.
    if (setFlags)
        property.ModifyFlag(setFlags, true);
    if (clearFlags)
        property.ModifyFlag(clearFlags, false);
    // A property made here holds no record yet, and its label (the name when
    // there is none) is the one just given: neither is read back.
    if (found)
        AttachUIInfo(property);
    else
        AttachNewUIInfo(property, label && *label ? KString(label) : property.GetName());
    return property;
}

namespace {
// The flags that visible, savable and enabled clear when false.
void SplitFlags(bool visible, bool savable, bool enabled, uint32_t& set, uint32_t& clear)
{
    // Each of the three flags goes into exactly one mask, so both states are written explicitly.
    // With visible false and the others true, set gains eFLAG_UIH while clear gains
    // eFLAG_NOT_SAVED and eFLAG_UID.
    const uint32_t flags[] = {eFLAG_UIH, eFLAG_NOT_SAVED, eFLAG_UID};
    const bool on[] = {!visible, !savable, !enabled};
    for (int i = 0; i < 3; ++i)
        (on[i] ? set : clear) |= flags[i];
}
}  // namespace

KRudProperty KRudIOSettings::AddRootGroup(const char* name, const KRudDataType& dataType,
                                          const char* label)
{
    // The clear mask is 0, so adding an existing root group again does not undo its hidden,
    // unsaved or disabled state.
    return AddOption(KRudProperty(GetRootProperty()), name, dataType, label, eFLAG_UIG, 0);
}

KRudProperty KRudIOSettings::AddPropertyGroup(const KRudProperty& parent, const char* name,
                                              const KRudDataType& dataType, const char* label,
                                              bool visible, bool savable, bool enabled)
{
    uint32_t set = eFLAG_UIG, clear = 0;
    SplitFlags(visible, savable, enabled, set, clear);
    return AddOption(parent, name, dataType, label, set, clear);
}

KRudProperty KRudIOSettings::AddProperty(const KRudProperty& parent, const char* name,
                                         const KRudDataType& dataType, const char* label,
                                         const void* value, int valueType, bool visible,
                                         bool savable, bool enabled)
{
    return AddPropertyWithRange(parent, name, dataType, label, value, nullptr, nullptr, valueType,
                                visible, savable, enabled);
}

KRudProperty KRudIOSettings::AddPropertyWithRange(const KRudProperty& parent, const char* name,
                                                  const KRudDataType& dataType, const char* label,
                                                  const void* value, const double* minimum,
                                                  const double* maximum, int valueType,
                                                  bool visible, bool savable, bool enabled)
{
    uint32_t set = 0, clear = 0;
    SplitFlags(visible, savable, enabled, set, clear);
    KRudProperty property = AddOption(parent, name, dataType, label, set, clear);
    if (!property.IsValid())
        return property;
    // Also runs for an option that was already there, whose value is then overwritten; a null
    // value leaves it as it is. The data behind value must be of the kind valueType names, since a
    // void pointer cannot be checked.
    if (value)
        property.Set(value, valueType);
    if (minimum)
        property.SetMinLimit(*minimum);
    if (maximum)
        property.SetMaxLimit(*maximum);
    return property;
}

KRudObject* KRudIOSettings::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudCloneOptionObject(*this, ClassId, container, cloneType);
    KRudIOSettings* settings = KRudCast<KRudIOSettings>(clone);
    // The cast gives null for a failed clone as well, which is then returned as it is. For other
    // clone types the steps below are skipped.
    if (!settings || cloneType != 2)
        return clone;
    // The copy of the options leaves their UI flags and records behind.
    const uint32_t uiFlags = eFLAG_NOT_SAVED | eFLAG_UIH | eFLAG_UID | eFLAG_UIG | eFLAG_UIBG |
                             eFLAG_UIX | eFLAG_UIP;
    for (KRudProperty copy = settings->GetFirstProperty(); copy.IsValid();
         copy = settings->GetNextProperty(copy)) {
        const KRudProperty original = FindPropertyHierarchical(copy.GetHierarchicalName().Buffer());
        // Doubling the flag visits one bit at a time from eFLAG_NOT_SAVED up to eFLAG_UIP; the
        // mask drops bits in between that are not UI flags. Both states are copied, so a flag set
        // on the copy but not on the original is cleared.
        for (uint32_t flag = eFLAG_NOT_SAVED; flag <= eFLAG_UIP; flag <<= 1) {
            if (flag & uiFlags)
                copy.ModifyFlag(flag, original.GetFlag(flag));
        }
        // The copy first gets a record owned by the clone, then the contents are assigned. Sharing
        // the pointer instead would leave the clone with a freed record once the source is
        // destroyed.
        settings->AttachUIInfo(copy);
        KRudIOSettingsUIInfo* copyInfo = GetUIInfo(copy);
        if (const KRudIOSettingsUIInfo* info = GetUIInfo(original); info && copyInfo)
            *copyInfo = *info;
    }
    return clone;
}

}  // namespace rudsdk_20102
