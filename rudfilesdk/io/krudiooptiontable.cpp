/*
 * Turns tables of option rows into properties of a settings object and fills enumerations with
 * their items. KRudAddOptionRows splits each path at its last bar, finds the parent group and
 * passes both to AddRow, which creates the property with its default, range and flags. Rows are
 * handled in table order, so a group has to come before its contents. Enumeration items are added
 * by path in a separate step, once the option exists.
 */
#include "rudfilesdk/io/internal/krudiooptiontable.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// The data type of each kind, in EIOOptionKind order.
const int kDataTypes[] = {eDT_KSTRING, eDT_BOOL,    eDT_INTEGER,    eDT_NUMBER, eDT_ENUM,
                          eDT_KSTRING, eDT_WARNING, eDT_PRESETS, eDT_STATISTICS, eDT_UNITS};

// name: the last part of row.mPath; parent: the group before it, or an
// invalid property for a root group.
void AddRow(KRudIOSettings& settings, const KRudIOOptionRow& row, const char* name,
            const KRudProperty& parent)
{
    // The kind is used as an index without a check, so a new EIOOptionKind needs an entry at the
    // same position in kDataTypes.
    const KRudDataType& dataType = KRudGetDataType(kDataTypes[row.mKind]);
    const bool visible = !(row.mFlags & eOPT_H);
    const bool savable = !(row.mFlags & eOPT_N);
    KRudProperty property;
    // Compares pointers, not texts: KRudAddOptionRows passes row.mPath itself only for a path
    // without a bar. Root groups are created without the visible and savable settings, so H and N
    // have no effect on them.
    if (name == row.mPath) {
        property = settings.AddRootGroup(name, dataType, row.mLabel);
    } else {
        // A row whose parent is missing is skipped without a report, and so are the rows below it.
        if (!parent.IsValid())
            return;
        const bool boolValue = row.mNumber != 0.0;
        // Only integer and enumeration rows hold an int; a number row may
        // hold any double.
        const int32_t intValue =
            row.mKind == eOPT_INTEGER || row.mKind == eOPT_ENUM ? int32_t(row.mNumber) : 0;
        const KString text(row.mText);
        const double range[] = {0.0, 1.0};
        const bool ranged = row.mFlags & eOPT_UNIT_RANGE;
        // Points to one of the locals above, which are declared outside the switch so that they
        // live until the property has been created.
        const void* value = nullptr;
        int type = eRUD_UNDEFINED;
        switch (row.mKind) {
        case eOPT_GROUP:
            property = settings.AddPropertyGroup(parent, name, dataType, row.mLabel, visible,
                                                 savable, true);
            break;
        case eOPT_BOOL: value = &boolValue; type = eRUD_BOOL; break;
        case eOPT_INTEGER: value = &intValue; type = eRUD_INTEGER; break;
        case eOPT_NUMBER: value = &row.mNumber; type = eRUD_NUMBER; break;
        case eOPT_ENUM: value = &intValue; type = eRUD_ENUM; break;
        case eOPT_KSTRING:
        case eOPT_WARNING: value = &text; type = eRUD_KSTRING; break;
        // Presets, statistics and units rows have no default: the value stays null and the type
        // eRUD_UNDEFINED.
        default: break;
        }
        if (row.mKind != eOPT_GROUP)
            property = settings.AddPropertyWithRange(parent, name, dataType, row.mLabel, value,
                                                     ranged ? &range[0] : nullptr,
                                                     ranged ? &range[1] : nullptr, type, visible,
                                                     savable, true);
    }
    // These flags are not arguments of the calls that create a property, so they are set
    // afterwards, for root groups too.
    if (row.mFlags & eOPT_BG)
        property.ModifyFlag(eFLAG_UIBG, true);
    if (row.mFlags & eOPT_X)
        property.ModifyFlag(eFLAG_UIX, true);
    if (row.mFlags & eOPT_P)
        property.ModifyFlag(eFLAG_UIP, true);
}

}  // namespace

void KRudAddOptionRows(KRudIOSettings& settings, const KRudIOOptionRow* rows, int count)
{
    // Rows of one group follow each other: their parent is looked up once.
    std::string parentPath;
    KRudProperty parent;
    for (int i = 0; i < count; ++i) {
        const KRudIOOptionRow& row = rows[i];
        // For "Import|AdvOptGrp|UI" the last bar is at index 16, so the parent is
        // "Import|AdvOptGrp" and the name is "UI".
        const char* bar = std::strrchr(row.mPath, '|');
        if (!bar) {
            AddRow(settings, row, row.mPath, KRudProperty());
            continue;
        }
        const size_t parentLength = size_t(bar - row.mPath);
        // The lengths are compared first, so that "Import|A" does not match a parent that merely
        // starts with it. A group's own row has a different parent from its contents, so the first
        // row inside a group causes a new lookup and finds the group just added.
        if (parentPath.size() != parentLength ||
            parentPath.compare(0, parentLength, row.mPath, parentLength) != 0) {
            parentPath.assign(row.mPath, parentLength);
            parent = settings.GetProperty(parentPath.c_str());
        }
        AddRow(settings, row, bar + 1, parent);
    }
}

void KRudAddEnumItems(KRudIOSettings& settings, const char* path, const char* const* items)
{
    KRudProperty property = settings.GetProperty(path);
    // An unknown path or a null list leaves the settings unchanged.
    if (!property.IsValid() || !items)
        return;
    // The option's items are read once: each new item is compared with
    // them and with the items added before it, whose texts are the callers'.
    std::vector<KString> held;
    const int count = property.GetEnumCount();
    held.reserve(count);
    for (int j = 0; j < count; ++j)
        held.emplace_back(property.GetEnumValue(j));
    std::vector<const char*> added;
    for (int i = 0; items[i]; ++i) {
        const char* item = items[i];
        const auto sameItem = [item](const char* other) { return KCompareNoCase(item, other) == 0; };
        if (std::any_of(held.begin(), held.end(),
                        [&](const KString& other) { return sameItem(other.Buffer()); }) ||
            std::any_of(added.begin(), added.end(), sameItem))
            continue;
        // Only items the property accepted are remembered, so a repeated text is tried again after
        // a failed add.
        if (property.AddEnumValue(item) >= 0)
            added.push_back(item);
    }
}

// Returns true only if the item was added; false means either that it is already there, ignoring
// case, or that adding it failed.
bool KRudAddEnumItemNoCase(KRudProperty& property, const char* item)
{
    const int count = property.GetEnumCount();
    for (int j = 0; j < count; ++j) {
        if (KCompareNoCase(item, property.GetEnumValue(j)) == 0)
            return false;
    }
    return property.AddEnumValue(item) >= 0;
}

}  // namespace rudsdk_20102
