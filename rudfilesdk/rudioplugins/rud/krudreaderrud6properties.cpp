// Property blocks, object flags, "Definitions" and property templates.

#include <cstring>
#include <string>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"
#include "rudfilesdk/rudioplugins/rud/krudrudnameindex.h"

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

// The blob of an entry: its "BinaryData" chunks, at most count bytes. The
// buffer grows with the chunks present, so a count the file does not back
// costs nothing. False when a chunk cannot be decoded.
bool ReadBlob(KRud& rud, int count, rudBlob& blob)
{
    unsigned char* bytes = nullptr;
    int size = 0;
    int capacity = 0;
    bool decoded = true;
    for (int i = 0; decoded && size < count && rud.FieldReadBeginInstance("BinaryData", i); ++i) {
        while (decoded && size < count && rud.FieldReadGetRemain() > 0) {
            int chunk = 0;
            const void* data = rud.FieldReadRaw(chunk);
            if (!data) {
                rud.GetError().SetLastError(KRud::eFILE_CORRUPTED,
                                            "Error decoding binary data chunk.");
                decoded = false;
                break;
            }
            chunk = chunk < count - size ? chunk : count - size;
            if (size + chunk > capacity) {
                int grown = capacity > 0 ? capacity : 256;
                while (grown < size + chunk)
                    grown = grown > count / 2 ? count : grown * 2;
                void* larger = KRealloc(bytes, static_cast<size_t>(grown));
                if (!larger) {
                    decoded = false;
                    break;
                }
                bytes = static_cast<unsigned char*>(larger);
                capacity = grown;
            }
            memcpy(bytes + size, data, static_cast<size_t>(chunk));
            size += chunk;
        }
    }
    if (decoded)
        blob.Assign(bytes, size);
    KFree(bytes);
    return decoded;
}

// The limits of a user-defined entry, read in the value's own width.
void ReadLimits(KRud& rud, KRudProperty& property, int type)
{
    double minimum = 0.0;
    double maximum = 0.0;
    switch (type) {
    case eRUD_BYTE:
    case eRUD_UBYTE:
        minimum = rud.FieldReadByte();
        maximum = rud.FieldReadByte();
        break;
    case eRUD_SHORT:
    case eRUD_USHORT:
        minimum = rud.FieldReadShort();
        maximum = rud.FieldReadShort();
        break;
    case eRUD_UINTEGER:
        minimum = static_cast<unsigned>(rud.FieldReadInt());
        maximum = static_cast<unsigned>(rud.FieldReadInt());
        break;
    case eRUD_LONGLONG:
        minimum = static_cast<double>(rud.FieldReadLongLong());
        maximum = static_cast<double>(rud.FieldReadLongLong());
        break;
    case eRUD_ULONGLONG:
        minimum = static_cast<double>(static_cast<uint64_t>(rud.FieldReadLongLong()));
        maximum = static_cast<double>(static_cast<uint64_t>(rud.FieldReadLongLong()));
        break;
    case eRUD_BOOL:
    case eRUD_INTEGER:
        minimum = rud.FieldReadInt();
        maximum = rud.FieldReadInt();
        break;
    case eRUD_HALFFLOAT:
    case eRUD_FLOAT:
        minimum = rud.FieldReadFloat();
        maximum = rud.FieldReadFloat();
        break;
    case eRUD_NUMBER:
        minimum = rud.FieldReadDouble();
        maximum = rud.FieldReadDouble();
        break;
    default:
        return;
    }
    property.SetMinLimit(minimum);
    property.SetMaxLimit(maximum);
}

// The value of an entry, by its value type. False only for a blob whose
// data cannot be decoded.
bool ReadValue(KRud& rud, KRudProperty& property, int type, int& enumValue)
{
    switch (type) {
    case eRUD_BYTE: {
        const int8_t value = static_cast<int8_t>(rud.FieldReadByte());
        property.Set(&value, type);
        break;
    }
    case eRUD_UBYTE: {
        const uint8_t value = static_cast<uint8_t>(rud.FieldReadByte());
        property.Set(&value, type);
        break;
    }
    case eRUD_SHORT: {
        const int16_t value = rud.FieldReadShort();
        property.Set(&value, type);
        break;
    }
    case eRUD_USHORT: {
        const uint16_t value = static_cast<uint16_t>(rud.FieldReadShort());
        property.Set(&value, type);
        break;
    }
    case eRUD_UINTEGER: {
        const uint32_t value = static_cast<uint32_t>(rud.FieldReadInt());
        property.Set(&value, type);
        break;
    }
    case eRUD_LONGLONG:
    case eRUD_ULONGLONG: {
        const int64_t value = rud.FieldReadLongLong();
        property.Set(&value, type);
        break;
    }
    case eRUD_HALFFLOAT: {
        const rudHalfFloat value{FloatToHalfFloat(rud.FieldReadFloat())};
        property.Set(&value, type);
        break;
    }
    case eRUD_BOOL: {
        const rudBool1 value = rud.FieldReadInt() != 0;
        property.Set(&value, type);
        break;
    }
    case eRUD_INTEGER:
    case eRUD_ENUM: {
        enumValue = rud.FieldReadInt();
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
        const int count = rud.FieldReadInt();
        if (count < 0)
            return false;
        rudBlob blob;
        bool decoded = true;
        if (rud.FieldReadBlockBegin()) {
            decoded = ReadBlob(rud, count, blob);
            rud.FieldReadBlockEnd();
        }
        if (!decoded)
            return false;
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
KRudProperty FindOrCreate(KRudObject*& target, KBlockAttribute& attribute, const char* name,
                          const KRudDataType& dataType, bool attributeEntry)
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
    }
    return KRudProperty::CreateOnObject(target, name, dataType, "");
}

}  // namespace

bool KRudReaderRud6::ReadProperties(KRudObject* object, KRud& rud,
                                    bool acceptNodeAttributeEntries)
{
    const bool is70 = rud.FieldReadBegin("Properties70");
    if (!is70 && !rud.FieldReadBegin("Properties60"))
        return false;
    if (!object || !rud.FieldReadBlockBegin()) {
        rud.FieldReadEnd();
        return true;
    }
    const int count = rud.FieldGetInstanceCount("Property");
    const bool indexed = count >= kRudIndexedLookupCount;
    // Entries of a node also name its attribute's properties.
    KBlockAttribute attribute(object, indexed);
    KRudPropertyHandle root = object->GetRootProperty();
    if (indexed)
        root.BeginCreateOrFindProperty();
    // The entry's name, kept in one buffer for the whole block.
    std::string name;
    for (int i = 0; i < count && rud.FieldReadBeginInstance("Property", i); ++i) {
        // A text read stays valid only until the entry's next one: the name
        // is kept, the type words are resolved, and the flags decoded, as
        // they are read. In a "Properties70" entry a data type word, when
        // given, rules.
        name.assign(rud.FieldReadString());
        KRudEntryTypes::EntryType entryType = mEntryTypes.Find(*mManager, rud.FieldReadString());
        if (is70) {
            const char* dataTypeWord = rud.FieldReadString();
            if (*dataTypeWord)
                entryType = mEntryTypes.Find(*mManager, dataTypeWord);
        }
        const KEntryFlags flags = DecodeEntryFlags(rud.FieldReadString());
        if (flags.mAttributeEntry && !acceptNodeAttributeEntries)
            continue;
        const KRudDataType& dataType = entryType.mDataType;
        if (!dataType.IsValid())
            continue;

        KRudObject* target = flags.mAttributeEntry && attribute.Get() ? attribute.Get() : object;
        KRudProperty property =
            FindOrCreate(target, attribute, name.c_str(), dataType, flags.mAttributeEntry);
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
        if (!ReadValue(rud, property, type, enumValue)) {
            mError.SetLastErrorID(eFILE_CORRUPTED);
            break;
        }
        if (!flags.mUserDefined)
            continue;
        if (type != eRUD_ENUM) {
            // Writers store the limits of animatable numbers only: an entry
            // without them keeps the property's own.
            if (rud.FieldReadGetRemain() >= 2)
                ReadLimits(rud, property, type);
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

void KRudReaderRud6::ReadObjectFlags(KRudObject* object, KRud& rud)
{
    if (!object || !rud.FieldReadBegin("ObjectFlags"))
        return;
    const uint32_t value = static_cast<uint32_t>(rud.FieldReadInt());
    object->SetObjectFlags((object->GetObjectFlags() & 0xFFF00000u) | value);
    rud.FieldReadEnd();
}

bool KRudReaderRud6::ReadPropertiesAndFlags(KRudObject* object, KRud& rud,
                                            bool acceptNodeAttributeEntries)
{
    if (!ReadProperties(object, rud, acceptNodeAttributeEntries))
        return false;
    ReadObjectFlags(object, rud);
    return true;
}

void KRudReaderRud6::ReadObjectExtra(KRudObject* object)
{
    if (mRud)
        ReadPropertiesAndFlags(object, *mRud, false);
}

void KRudReaderRud6::ReadDefinitions(KStringList& typeList)
{
    if (!mRud->FieldReadBegin("Definitions"))
        return;
    if (mRud->FieldReadBlockBegin()) {
        mRud->FieldReadNamedInt("Version", 0);
        // The types met so far, so that a file of many types costs no
        // quadratic search.
        KRedBlackTree<KString, bool> known;
        while (mRud->FieldReadBegin("ObjectType")) {
            const KString type(mRud->FieldReadString());
            if (known.Insert(type, true).second && typeList.Add(type.Buffer()) >= 0 &&
                mRud->FieldReadBlockBegin()) {
                while (mRud->FieldReadBegin("PropertyTemplate")) {
                    const KString className(mRud->FieldReadString());
                    const KRudClassId classId = KRudClassRegistry::FindClass(className.Buffer());
                    if (classId.IsValid() && mRud->FieldReadBlockBegin()) {
                        KRudObject* templateObject = KRudObjectRegistrar::CreateClass(
                            mManager, classId, (className + "_TemplateObject").Buffer());
                        if (templateObject &&
                            !(ReadProperties(templateObject, *mRud, true) &&
                              mTemplates.Add(classId, templateObject))) {
                            templateObject->Destroy();
                        }
                        mRud->FieldReadBlockEnd();
                    }
                    mRud->FieldReadEnd();
                }
                mRud->FieldReadBlockEnd();
            }
            mRud->FieldReadEnd();
        }
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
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

bool KRudReaderRud6::ApplyPropertyTemplate(const KRudPropertyTemplateTable& templates,
                                           KRudObject* object)
{
    KRudObject* templateObject = object ? templates.Find(object->GetRuntimeClassId()) : nullptr;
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

}  // namespace rudsdk_20102
