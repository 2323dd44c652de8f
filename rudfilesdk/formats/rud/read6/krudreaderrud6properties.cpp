// Property blocks, object flags, "Definitions" and property templates of
// the RUD 6 and 7 readers.

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <string>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudbinarydata.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnameindex.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyvalue.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "rudfilesdk/objectmodel/rudblob.h"

namespace rudsdk_20102 {

namespace {

// The flags a letter of an entry's flag text stands for.
struct KRudFlagLetter {
    char mLetter;
    uint32_t mFlag;
};
const KRudFlagLetter kFlagLetters[] = {
    {'A', eFLAG_ANIMATABLE}, {'U', eFLAG_USER_DEFINED}, {'+', eFLAG_ANIMATED}};

// The flag bits a template passes on.
const int kTemplateFlagBits = 14;

// What the flag text of an entry says: 'N' marks an entry of a node's
// attribute, 'U' a user-defined one (its limits or enum names follow the
// value); the letters of kFlagLetters set property flags.
struct KEntryFlags {
    bool mAttributeEntry;
    bool mUserDefined;
    uint32_t mPropertyFlags;
};

KEntryFlags DecodeEntryFlags(const char* text)
{
    KEntryFlags flags{false, false, 0};
    for (; *text; ++text) {
        flags.mAttributeEntry |= *text == 'N';
        flags.mUserDefined |= *text == 'U';
        for (const KRudFlagLetter& letter : kFlagLetters) {
            if (*text == letter.mLetter)
                flags.mPropertyFlags |= letter.mFlag;
        }
    }
    return flags;
}

// The value at the cursor of an entry of an integer or bool type, as read.
// Files may store such a value as a double or a float ("Visibility", a
// bool, is stored as a double): it converts by value, toward zero (NaN
// gives 0, beyond the 64-bit range the nearest end), where read would take
// the double's first bytes, which differ between byte orders. An ASCII
// text reads as read reads it, which agrees: its integer part.
template <class R>
int64_t ReadInteger(KRud& rud, R (KRud::*read)())
{
    const char stored = rud.FieldReadGetType();
    if (stored != 'D' && stored != 'F')
        return (rud.*read)();
    const double value = rud.FieldReadDouble();
    if (!(value == value))
        return 0;
    if (value <= -0x1p63)
        return INT64_MIN;
    if (value >= 0x1p63)
        return INT64_MAX;
    return static_cast<int64_t>(value);
}

// A limit as read: none when it lies at the end of its value's range on
// its side (infinite for the floating types), where writers store a side
// that has no limit.
struct KLimitRead {
    double mValue;
    bool mNone;
};

template <class T>
KLimitRead IntegerLimit(int64_t read, bool minimum)
{
    const T value = static_cast<T>(read);
    const T end = minimum ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
    return {static_cast<double>(value), value == end};
}

KLimitRead FloatingLimit(double value, bool minimum)
{
    return {value, value == (minimum ? -HUGE_VAL : HUGE_VAL)};
}

// The limits of a user-defined entry: in the value's own width, or with
// doubleLimits as doubles (64-bit ints then have none). A side without a
// limit stays without one.
void ReadLimits(KRud& rud, KRudProperty& property, int type, bool doubleLimits)
{
    for (const bool minimum : {true, false}) {
        KLimitRead limit{0.0, true};
        switch (type) {
        case eRUD_BYTE:
            limit = IntegerLimit<signed char>(ReadInteger(rud, &KRud::FieldReadByte), minimum);
            break;
        case eRUD_UBYTE:
            limit = IntegerLimit<uint8_t>(ReadInteger(rud, &KRud::FieldReadByte), minimum);
            break;
        case eRUD_SHORT:
            limit = IntegerLimit<short>(ReadInteger(rud, &KRud::FieldReadShort), minimum);
            break;
        case eRUD_USHORT:
            limit = IntegerLimit<uint16_t>(ReadInteger(rud, &KRud::FieldReadShort), minimum);
            break;
        case eRUD_UINTEGER:
            limit = IntegerLimit<uint32_t>(ReadInteger(rud, &KRud::FieldReadInt), minimum);
            break;
        case eRUD_LONGLONG:
            if (doubleLimits)
                return;
            limit = IntegerLimit<int64_t>(ReadInteger(rud, &KRud::FieldReadLongLong), minimum);
            break;
        case eRUD_ULONGLONG:
            limit = IntegerLimit<uint64_t>(ReadInteger(rud, &KRud::FieldReadLongLong), minimum);
            break;
        case eRUD_BOOL:
        case eRUD_INTEGER:
            limit = doubleLimits
                        ? FloatingLimit(rud.FieldReadDouble(), minimum)
                        : IntegerLimit<int>(ReadInteger(rud, &KRud::FieldReadInt), minimum);
            break;
        case eRUD_HALFFLOAT:
        case eRUD_FLOAT:
            limit = FloatingLimit(doubleLimits ? rud.FieldReadDouble() : rud.FieldReadFloat(), minimum);
            break;
        case eRUD_NUMBER:
            limit = FloatingLimit(rud.FieldReadDouble(), minimum);
            break;
        default:
            return;
        }
        if (limit.mNone)
            continue;
        if (minimum)
            property.SetMinLimit(limit.mValue);
        else
            property.SetMaxLimit(limit.mValue);
    }
}

}  // namespace

bool KRudReadPropertyValue(KRud& rud, KRudProperty& property, int type, int& enumValue)
{
    switch (type) {
    case eRUD_BYTE: {
        const int8_t value = static_cast<int8_t>(ReadInteger(rud, &KRud::FieldReadByte));
        property.Set(&value, type);
        break;
    }
    case eRUD_UBYTE: {
        const uint8_t value = static_cast<uint8_t>(ReadInteger(rud, &KRud::FieldReadByte));
        property.Set(&value, type);
        break;
    }
    case eRUD_SHORT: {
        const int16_t value = static_cast<int16_t>(ReadInteger(rud, &KRud::FieldReadShort));
        property.Set(&value, type);
        break;
    }
    case eRUD_USHORT: {
        const uint16_t value = static_cast<uint16_t>(ReadInteger(rud, &KRud::FieldReadShort));
        property.Set(&value, type);
        break;
    }
    case eRUD_UINTEGER: {
        const uint32_t value = static_cast<uint32_t>(ReadInteger(rud, &KRud::FieldReadInt));
        property.Set(&value, type);
        break;
    }
    case eRUD_LONGLONG:
    case eRUD_ULONGLONG: {
        const int64_t value = ReadInteger(rud, &KRud::FieldReadLongLong);
        property.Set(&value, type);
        break;
    }
    case eRUD_HALFFLOAT: {
        const rudHalfFloat value{FloatToHalfFloat(rud.FieldReadFloat())};
        property.Set(&value, type);
        break;
    }
    case eRUD_BOOL: {
        const rudBool1 value = static_cast<int>(ReadInteger(rud, &KRud::FieldReadInt)) != 0;
        property.Set(&value, type);
        break;
    }
    case eRUD_INTEGER:
    case eRUD_ENUM: {
        enumValue = static_cast<int>(ReadInteger(rud, &KRud::FieldReadInt));
        property.Set(&enumValue, eRUD_INTEGER);
        break;
    }
    case eRUD_FLOAT: {
        const float value = rud.FieldReadFloat();
        property.Set(&value, type);
        break;
    }
    case eRUD_NUMBER: {
        const double value = rud.FieldReadDouble();
        property.Set(&value, type);
        break;
    }
    case eRUD_VECTOR2:
    case eRUD_VECTOR:
    case eRUD_VECTOR4:
    case eRUD_MATRIX: {
        static const int kCounts[] = {2, 3, 4, 16};
        double values[16] = {};
        rud.FieldReadDoubles(values, kCounts[type - eRUD_VECTOR2]);
        property.Set(values, type);
        break;
    }
    case eRUD_KSTRING: {
        const KString value(rud.FieldReadString());
        property.Set(&value, type);
        break;
    }
    case eRUD_TIME: {
        const KTime value = rud.FieldReadTime();
        property.Set(&value, type);
        break;
    }
    case eRUD_BLOB: {
        KRudBinaryBlobTarget target;
        if (KRudReadBinaryData(rud, target) != KRudBinaryDataResult::eREAD)
            return false;
        rudBlob blob;
        target.Take(blob);
        property.Set(&blob, type);
        break;
    }
    case eRUD_DISTANCE: {
        const float value = rud.FieldReadFloat();
        const KString unit(rud.FieldReadString());
        const rudDistance distance = rudDistance::rudDistanceFromText(value, unit.Buffer());
        property.Set(&distance, type);
        break;
    }
    case eRUD_DATETIME: {
        const KString text(rud.FieldReadString());
        rudDateTime value;
        if (!text.IsEmpty() && value.FromText(text.Buffer()))
            property.Set(&value, type);
        break;
    }
    default:  // references and unknown types carry no value
        break;
    }
    return true;
}

namespace {

// The attribute a node's entries may name, looked up when an entry first
// needs it: most blocks name the node's own properties alone. It is the
// attribute the node has when the block starts. Reading the entries creates
// properties and writes values only, and of those values only the node's
// "DefaultAttributeIndex" picks another attribute: the attribute is looked
// up before that value is written.
class KBlockAttribute {
public:
    KBlockAttribute(KRudObject* object, bool indexed)
        : mNode(KRudCast<KRudNode>(object)), mIndexed(indexed)
    {
    }

    KRudNodeAttribute* Get()
    {
        if (mNode && !mLookedUp) {
            mLookedUp = true;
            mAttribute = mNode->GetNodeAttribute();
            if (mAttribute && mIndexed) {
                mRoot = mAttribute->GetRootProperty();
                mRoot.BeginCreateOrFindProperty();
            }
        }
        return mAttribute;
    }

    void BeforeWriting(const KRudProperty& property)
    {
        if (mNode && !mLookedUp && property == mNode->mDefaultAttributeIndex)
            Get();
    }

    // Ends the name index the look-up began.
    void End() { mRoot.EndCreateOrFindProperty(); }

private:
    KRudNode* mNode;
    bool mIndexed;
    bool mLookedUp = false;
    KRudNodeAttribute* mAttribute = nullptr;
    KRudPropertyHandle mRoot;
};

// The property an entry names on target, created when missing; a node's
// entry not marked for its attribute may still name one of attribute's.
// Invalid for a path under a missing property unless pathsUnderRoot.
KRudProperty FindOrCreate(KRudObject*& target, KBlockAttribute& attribute, const char* name,
                          const KRudDataType& dataType, bool attributeEntry, bool pathsUnderRoot)
{
    KRudProperty property = target->FindPropertyHierarchical(name);
    if (!property.IsValid() && !attributeEntry && attribute.Get()) {
        property = attribute.Get()->FindPropertyHierarchical(name);
        if (property.IsValid())
            target = attribute.Get();
    }
    if (property.IsValid())
        return property;
    if (const char* bar = strrchr(name, '|')) {
        KRudProperty parent =
            target->FindPropertyHierarchical(KString(name, static_cast<size_t>(bar - name)).Buffer());
        if (parent.IsValid())
            return KRudProperty::Create(parent, bar + 1, dataType, "");
        if (!pathsUnderRoot)
            return KRudProperty();
    }
    return KRudProperty::CreateOnObject(target, name, dataType, "");
}

}  // namespace

KRudPropertyBlockReader::KRudPropertyBlockReader(KRudSdkManager& manager, KError& error,
                                                 const KRudPropertyRules& rules)
    : mManager(manager), mError(error), mRules(rules)
{
}

bool KRudPropertyBlockReader::ReadProperties(KRud& rud, KRudObject* object,
                                             bool acceptNodeAttributeEntries)
{
    const bool is70 = rud.FieldReadBegin("Properties70");
    if (!is70 && !(mRules.mProperties60 && rud.FieldReadBegin("Properties60")))
        return false;
    if (!object || !rud.FieldReadBlockBegin()) {
        rud.FieldReadEnd();
        return true;
    }
    const char* const entryName = mRules.mEntryName;
    const int count = rud.FieldGetInstanceCount(entryName);
    const bool indexed = count >= kRudIndexedLookupCount;
    // Entries of a node also name its attribute's properties.
    KBlockAttribute attribute(mRules.mNodeAttributeEntries ? object : nullptr, indexed);
    KRudPropertyHandle root = object->GetRootProperty();
    if (indexed)
        root.BeginCreateOrFindProperty();
    // The entry's name, kept in one buffer for the whole block.
    std::string name;
    for (int i = 0; i < count && rud.FieldReadBeginInstance(entryName, i); ++i) {
        // A text read stays valid only until the entry's next one: the name
        // is kept, the type words are resolved, and the flags decoded, as
        // they are read. In a "Properties70" entry a data type word that
        // names a type rules.
        name.assign(rud.FieldReadString());
        KRudEntryTypes::EntryType entryType = mEntryTypes.Find(mManager, rud.FieldReadString());
        if (is70) {
            const char* dataTypeWord = rud.FieldReadString();
            if (*dataTypeWord) {
                const KRudEntryTypes::EntryType named = mEntryTypes.Find(mManager, dataTypeWord);
                if (named.mDataType.IsValid())
                    entryType = named;
            }
        }
        KEntryFlags flags = DecodeEntryFlags(rud.FieldReadString());
        flags.mAttributeEntry &= mRules.mNodeAttributeEntries;
        if (flags.mAttributeEntry && !acceptNodeAttributeEntries)
            continue;
        const KRudDataType& dataType = entryType.mDataType;
        if (!dataType.IsValid())
            continue;

        KRudObject* target = flags.mAttributeEntry && attribute.Get() ? attribute.Get() : object;
        KRudProperty property = FindOrCreate(target, attribute, name.c_str(), dataType,
                                             flags.mAttributeEntry, mRules.mPathsUnderRoot);
        if (!property.IsValid())
            continue;
        // A flag changed shows as written; the others stay as they were.
        const uint32_t current = property.GetHandle().GetFlags();
        for (const KRudFlagLetter& letter : kFlagLetters) {
            const bool wanted = (flags.mPropertyFlags & letter.mFlag) != 0;
            if (((current & letter.mFlag) != 0) != wanted)
                property.ModifyFlag(letter.mFlag, wanted);
        }
        if (!entryType.mHoldsValue)
            continue;
        const int type = entryType.mType;
        int enumValue = 0;
        attribute.BeforeWriting(property);
        if (!KRudReadPropertyValue(rud, property, type, enumValue)) {
            // The blob stays unset; the entries after it still read.
            mError.SetLastErrorID(rud.GetLastErrorID() == KRud::eNO_SPACE_LEFT
                                      ? mRules.mRefusedBlobError
                                      : KRudReader::eFILE_CORRUPTED);
            continue;
        }
        if (!flags.mUserDefined)
            continue;
        if (type != eRUD_ENUM) {
            // Writers store the limits of animatable numbers only: an entry
            // without them keeps the property's own.
            if (rud.FieldReadGetRemain() >= 2)
                ReadLimits(rud, property, type, mRules.mDoubleLimits);
            continue;
        }
        KStringList names;
        names.SetText(rud.FieldReadString());
        for (int n = 0; n < names.GetCount(); ++n)
            property.AddEnumValue(names[n]);
        property.Set(&enumValue, eRUD_INTEGER);
    }
    attribute.End();
    if (indexed)
        root.EndCreateOrFindProperty();
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();
    return true;
}

void KRudPropertyBlockReader::ReadObjectFlags(KRud& rud, KRudObject* object)
{
    if (!object || !rud.FieldReadBegin("ObjectFlags"))
        return;
    const uint32_t value = static_cast<uint32_t>(rud.FieldReadInt());
    object->SetObjectFlags((object->GetObjectFlags() & 0xFFF00000u) | value);
    rud.FieldReadEnd();
}

bool KRudPropertyBlockReader::ReadPropertiesAndFlags(KRud& rud, KRudObject* object,
                                                     bool acceptNodeAttributeEntries)
{
    const bool read = ReadProperties(rud, object, acceptNodeAttributeEntries);
    if (read || mRules.mBlockOptional)
        ReadObjectFlags(rud, object);
    return read;
}

void KRudPropertyBlockReader::ReadDefinitions(KRud& rud, KStringList& typeList,
                                              KRudPropertyTemplateTable& templates)
{
    if (!rud.FieldReadBegin("Definitions"))
        return;
    if (rud.FieldReadBlockBegin()) {
        rud.FieldReadNamedInt("Version", 0);
        // The types met so far, so that a file of many types costs no
        // quadratic search.
        KRedBlackTree<KString, bool> known;
        while (rud.FieldReadBegin("ObjectType")) {
            const KString type(rud.FieldReadString());
            if (known.Insert(type, true).second && typeList.Add(type.Buffer()) >= 0 &&
                rud.FieldReadBlockBegin()) {
                while (rud.FieldReadBegin("PropertyTemplate")) {
                    const KString className(rud.FieldReadString());
                    const KRudClassId classId = KRudClassRegistry::FindClass(className.Buffer());
                    if (classId.IsValid() && rud.FieldReadBlockBegin()) {
                        KRudObject* templateObject = KRudObjectRegistrar::CreateClass(
                            &mManager, classId, (className + "_TemplateObject").Buffer());
                        if (templateObject &&
                            !((ReadProperties(rud, templateObject) || mRules.mBlockOptional) &&
                              templates.Add(classId, templateObject))) {
                            templateObject->Destroy();
                        }
                        rud.FieldReadBlockEnd();
                    }
                    rud.FieldReadEnd();
                }
                rud.FieldReadBlockEnd();
            }
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

bool KRudPropertyTemplateTable::Add(const KRudClassId& classId, KRudObject* templateObject)
{
    return mTemplates.Insert(classId.GetInfo(), templateObject).second;
}

KRudObject* KRudPropertyTemplateTable::Find(const KRudClassId& classId) const
{
    auto* node = mTemplates.Find(classId.GetInfo());
    return node ? node->mValue : nullptr;
}

void KRudPropertyTemplateTable::Clear()
{
    for (auto* node = mTemplates.First(); node; node = mTemplates.Next(node))
        node->mValue->Destroy();
    mTemplates.Clear();
}

namespace {

// Some template flag bit is set on the property's own page.
bool HasLocalFlag(const KRudProperty& property)
{
    for (int bit = 0; bit < kTemplateFlagBits; ++bit) {
        if (!property.GetHandle().IsFlagInherited(1u << bit, false))
            return true;
    }
    return false;
}

}  // namespace

bool KRudPropertyTemplateTable::Apply(KRudObject* object) const
{
    KRudObject* templateObject = object ? Find(object->GetRuntimeClassId()) : nullptr;
    if (!templateObject)
        return false;
    const KRudProperty templateRoot(templateObject->GetRootProperty());
    const KRudProperty objectRoot(object->GetRootProperty());
    KRudPropertyHandle root = object->GetRootProperty();
    root.BeginCreateOrFindProperty();
    for (KRudProperty p = templateRoot.GetFirstDescendent(); p.IsValid();
         p = templateRoot.GetNextDescendent(p)) {
        const bool valueSet = !p.IsValueInherited();
        const bool localFlags = HasLocalFlag(p);
        if (!valueSet && !localFlags)
            continue;
        KRudProperty q = object->FindPropertyHierarchical(p.GetHierarchicalName().Buffer());
        if (!q.IsValid()) {
            const KRudProperty parent = p.GetParent() == templateRoot
                                            ? objectRoot
                                            : object->FindPropertyHierarchical(
                                                  p.GetParent().GetHierarchicalName().Buffer());
            if (parent.IsValid())
                KRudProperty::CreateFrom(parent, p);
            continue;
        }
        if (valueSet && !q.IsValueModified())
            q.CopyValue(p);
        if (!localFlags)
            continue;
        for (int bit = 0; bit < kTemplateFlagBits; ++bit) {
            const uint32_t flag = 1u << bit;
            if (q.GetHandle().IsFlagInherited(flag, false) &&
                !p.GetHandle().IsFlagInherited(flag, false)) {
                q.ModifyFlag(flag, p.GetFlag(flag));
            }
        }
    }
    root.EndCreateOrFindProperty();
    return true;
}

bool KRudIsLegacyPropertiesType(int type)
{
    switch (type) {
    case eRUD_BOOL:
    case eRUD_INTEGER:
    case eRUD_FLOAT:
    case eRUD_NUMBER:
    case eRUD_VECTOR:
    case eRUD_VECTOR4:
    case eRUD_MATRIX:
    case eRUD_ENUM:
    case eRUD_KSTRING:
    case eRUD_TIME:
    case eRUD_DISTANCE:
        return true;
    default:
        return false;
    }
}

void KRudSetNumberProperty(const KRudObject& object, const char* name, double value)
{
    KRudProperty property = object.FindProperty(name);
    if (property.IsValid())
        property.Set(&value, eRUD_NUMBER);
}

void KRudSetVectorProperty(const KRudObject& object, const char* name, const double* xyz)
{
    rudDouble3 value;
    for (int i = 0; i < 3; ++i)
        value[i] = xyz[i];
    KRudProperty property = object.FindProperty(name);
    if (property.IsValid())
        property.Set(&value, eRUD_VECTOR);
}

}  // namespace rudsdk_20102
