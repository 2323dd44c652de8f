// Property blocks, "ObjectFlags" and object headers of an RUD 6 file.

#include <strings.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudentrytypes.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyvalue.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/formats/rud/write6/internal/rud6typewritetables.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudhalffloat.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "rudfilesdk/objectmodel/rudblob.h"
#include "rudfilesdk/objectmodel/ruddatetime.h"
#include "rudfilesdk/objectmodel/ruddistance.h"

namespace rudsdk_20102 {

namespace {

// The flags an object's block stores.
constexpr uint32_t kStoredObjectFlags = 0xFFFFF;

// The value of property read in its own value type T.
template <typename T>
T ValueOf(const KRudProperty& property, int type)
{
    T value{};
    property.Get(&value, type);
    return value;
}

void WriteBlob(KRud& rud, const rudBlob& blob)
{
    rud.FieldWriteInt(blob.Size());
    rud.FieldWriteBlockBegin();
    if (blob.Size() > 0) {
        rud.FieldWriteBegin("BinaryData");
        const auto* bytes = static_cast<const unsigned char*>(blob.Access());
        const int chunk = rud.GetMaxRawDataSize();
        for (int written = 0; written < blob.Size(); written += chunk)
            rud.FieldWriteRaw(bytes + written, blob.Size() - written < chunk ? blob.Size() - written : chunk);
        rud.FieldWriteEnd();
    }
    rud.FieldWriteBlockEnd();
}

// A limit in a value type of T: the limit, or without one the end of T's
// range on its side, which readers take for no limit.
template <typename T>
T IntegerLimit(bool bounded, double limit, bool minimum)
{
    constexpr T lowest = std::numeric_limits<T>::lowest();
    constexpr T highest = std::numeric_limits<T>::max();
    if (!bounded)
        return minimum ? lowest : highest;
    // Limits are kept in the value's type: only the conversion of the
    // highest 64-bit values through a double needs the bound.
    if (limit <= static_cast<double>(lowest))
        return lowest;
    return limit >= static_cast<double>(highest) ? highest : static_cast<T>(limit);
}

// An animatable user-defined number's minimum or maximum in the value's own
// width (half floats and numbers as doubles). A side without a limit, or
// with an infinite one, is written as the end of the width's range
// (infinity for doubles): the property keeps no limit it did not have.
void WriteLimit(KRud& rud, const KRudProperty& property, int type, bool minimum)
{
    double limit = minimum ? property.GetMinLimit() : property.GetMaxLimit();
    const bool bounded =
        (minimum ? property.HasMinLimit() : property.HasMaxLimit()) && std::isfinite(limit);
    switch (type) {
    case eRUD_BYTE: rud.FieldWriteByte(IntegerLimit<int8_t>(bounded, limit, minimum)); break;
    case eRUD_UBYTE: rud.FieldWriteUByte(IntegerLimit<uint8_t>(bounded, limit, minimum)); break;
    case eRUD_SHORT: rud.FieldWriteShort(IntegerLimit<int16_t>(bounded, limit, minimum)); break;
    case eRUD_USHORT: rud.FieldWriteUShort(IntegerLimit<uint16_t>(bounded, limit, minimum)); break;
    case eRUD_UINTEGER: rud.FieldWriteUInt(IntegerLimit<uint32_t>(bounded, limit, minimum)); break;
    case eRUD_LONGLONG:
        rud.FieldWriteLongLong(IntegerLimit<int64_t>(bounded, limit, minimum));
        break;
    case eRUD_ULONGLONG:
        // As its bits: the text form reads no number above the signed
        // range, and the highest value is the end of this one's.
        rud.FieldWriteLongLong(static_cast<int64_t>(IntegerLimit<uint64_t>(bounded, limit, minimum)));
        break;
    case eRUD_INTEGER: rud.FieldWriteInt(IntegerLimit<int32_t>(bounded, limit, minimum)); break;
    default:
        if (!bounded)
            limit = minimum ? -HUGE_VAL : HUGE_VAL;
        rud.FieldWriteDouble(limit);
        break;
    }
}

bool HasLimitsInFile(int type)
{
    return (type >= eRUD_BYTE && type <= eRUD_HALFFLOAT) || type == eRUD_INTEGER ||
           type == eRUD_NUMBER;
}

// The type word of a property entry: the data type's name for an
// animatable property, else its name in files, unless that word reads
// back as another data type (the file name of "Vector", "Vector3D", is
// also a data type's name) and the data type's own name does not.
const char* TypeWord(const KRudSdkManager& manager, const KRudDataType& dataType, bool animatable)
{
    if (animatable)
        return dataType.GetName();
    const char* fileName = KRudGetDataTypeNameForIO(dataType);
    if (KRudDataTypeOfWord(manager, fileName) == dataType)
        return fileName;
    return KRudDataTypeOfWord(manager, dataType.GetName()) == dataType ? dataType.GetName() : fileName;
}

// The sub-type word of the object's block: its type name, except for a
// skeleton effector (or a node showing one), which names itself a root;
// readers make an effector of the word "Effector".
KString SubTypeWord(const KRudObject& object)
{
    const KRudNode* node = KRudCast<const KRudNode>(&object);
    const KRudObject* attribute = node ? node->GetNodeAttribute() : &object;
    const KRudSkeleton* skeleton = KRudCast<const KRudSkeleton>(attribute);
    if (skeleton && skeleton->GetSkeletonType() == KRudSkeleton::eEFFECTOR)
        return KString("Effector");
    return object.GetTypeName();
}

}  // namespace

void KRudWritePropertyValue(KRud& rud, const KRudProperty& property, int type)
{
    switch (type) {
    case eRUD_BYTE: rud.FieldWriteByte(ValueOf<int8_t>(property, type)); break;
    case eRUD_UBYTE: rud.FieldWriteUByte(ValueOf<uint8_t>(property, type)); break;
    case eRUD_SHORT: rud.FieldWriteShort(ValueOf<int16_t>(property, type)); break;
    case eRUD_USHORT: rud.FieldWriteUShort(ValueOf<uint16_t>(property, type)); break;
    case eRUD_UINTEGER: rud.FieldWriteUInt(ValueOf<uint32_t>(property, type)); break;
    case eRUD_LONGLONG: rud.FieldWriteLongLong(ValueOf<int64_t>(property, type)); break;
    case eRUD_ULONGLONG: rud.FieldWriteULongLong(ValueOf<uint64_t>(property, type)); break;
    case eRUD_HALFFLOAT:
        rud.FieldWriteFloat(HalfFloatToFloat(ValueOf<rudHalfFloat>(property, type).mBits));
        break;
    case eRUD_BOOL: rud.FieldWriteBool(ValueOf<bool>(property, type)); break;
    case eRUD_INTEGER:
    case eRUD_ENUM: rud.FieldWriteInt(ValueOf<int32_t>(property, eRUD_INTEGER)); break;
    case eRUD_FLOAT: rud.FieldWriteFloat(ValueOf<float>(property, type)); break;
    case eRUD_NUMBER: rud.FieldWriteDouble(ValueOf<double>(property, type)); break;
    case eRUD_VECTOR2:
    case eRUD_VECTOR:
    case eRUD_VECTOR4:
    case eRUD_MATRIX: {
        static const int kCounts[] = {2, 3, 4, 16};
        double values[16] = {};
        property.Get(values, type);
        rud.FieldWriteDoubles(values, kCounts[type - eRUD_VECTOR2]);
        break;
    }
    case eRUD_KSTRING: rud.FieldWriteKString(ValueOf<KString>(property, type)); break;
    case eRUD_TIME: rud.FieldWriteTime(ValueOf<KTime>(property, type)); break;
    case eRUD_BLOB: WriteBlob(rud, ValueOf<rudBlob>(property, type)); break;
    case eRUD_DISTANCE: {
        const rudDistance distance = ValueOf<rudDistance>(property, type);
        rud.FieldWriteFloat(distance.GetValue());
        rud.FieldWriteKString(distance.GetUnitText());
        break;
    }
    case eRUD_DATETIME: rud.FieldWriteKString(ValueOf<rudDateTime>(property, type).ToText()); break;
    default:  // references and value-less types
        break;
    }
}

void KRudWriterRud6::Write(KRud& /*rud*/, KRudObject& object) { WriteTail(object); }

void KRudWriterRud6::WriteTail(KRudObject& object)
{
    WriteProperties(object, nullptr);
    WriteObjectFlags(object);
}

void KRudWriterRud6::WriteObjectExtra(KRudObject* object)
{
    if (object && mFileObject)
        WriteTail(*object);
}

void KRudWriterRud6::WriteProperties(KRudObject& object, KRudObject* attribute)
{
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin(mWriteProperties70 ? "Properties70" : "Properties60");
    rud.FieldWriteBlockBegin();
    WritePropertyEntries(object, false);
    if (attribute)
        WritePropertyEntries(*attribute, true);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud6::WritePropertyEntries(KRudObject& object, bool attributeEntries)
{
    const KRudObject* reference = object.GetReferenceTo();
    // A reader gives an instanced node the attribute its block names, and
    // with it an attribute index of its own, before it reads the entries:
    // the node keeps its reference's index only when the index is written.
    KRudNode* instancedNode = reference ? KRudCast<KRudNode>(&object) : nullptr;
    for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
         property = object.GetNextProperty(property)) {
        if (property.GetFlag(eFLAG_NOT_SAVED) || (mWriteTemplates && property.HasDefaultValue()))
            continue;
        if (reference && !(instancedNode && property == instancedNode->mDefaultAttributeIndex)) {
            const KRudProperty same =
                reference->FindPropertyHierarchical(property.GetHierarchicalName().Buffer());
            if (same.IsValid() && property.CompareValue(same))
                continue;
        }
        WriteProperty(property, attributeEntries);
    }
}

void KRudWriterRud6::WriteProperty(const KRudProperty& property, bool attributeEntry)
{
    KRud& rud = *mFileObject;
    const KRudDataType dataType = WrittenDataType(property.GetPropertyDataType());
    const int type = dataType.GetType();
    const bool animatable = property.GetFlag(eFLAG_ANIMATABLE);
    const bool userDefined = property.GetFlag(eFLAG_USER_DEFINED);
    rud.FieldWriteBegin("Property");
    rud.FieldWriteKString(property.GetHierarchicalName());
    // "Properties70" entries name the data type beside the word.
    const char* typeWord = mWriteProperties70 && !animatable ? KRudGetDataTypeNameForIO(dataType)
                                                             : TypeWord(*mManager, dataType, animatable);
    rud.FieldWriteString(typeWord);
    if (mWriteProperties70)
        rud.FieldWriteString(strcasecmp(dataType.GetName(), typeWord) == 0 ? "" : dataType.GetName());
    char letters[5];
    int count = 0;
    if (animatable) {
        letters[count++] = 'A';
        if (property.GetFlag(eFLAG_ANIMATED))
            letters[count++] = '+';
    }
    if (userDefined)
        letters[count++] = 'U';
    if (attributeEntry)
        letters[count++] = 'N';
    letters[count] = '\0';
    rud.FieldWriteString(letters);
    KRudWritePropertyValue(rud, property, type);
    if (animatable && userDefined && HasLimitsInFile(type)) {
        WriteLimit(rud, property, type, true);
        WriteLimit(rud, property, type, false);
    }
    if (userDefined && type == eRUD_ENUM) {
        KStringList names;
        for (int i = 0; i < property.GetEnumCount(); ++i)
            names.Add(property.GetEnumValue(i));
        KString text;
        names.GetText(text);
        rud.FieldWriteKString(text);
    }
    rud.FieldWriteEnd();
}

void KRudWriterRud6::WriteObjectFlags(const KRudObject& object)
{
    const uint32_t flags = object.GetObjectFlags() & kStoredObjectFlags;
    const KRudObject* reference = object.GetReferenceTo();
    if (flags != 0 || (reference && (reference->GetObjectFlags() & kStoredObjectFlags) != 0))
        mFileObject->FieldWriteNamedInt("ObjectFlags", static_cast<int>(flags));
}

void KRudWriterRud6::BeginObject(const char* blockName, KRudObject& object)
{
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin(blockName);
    rud.FieldWriteKString(object.GetNameWithTypePrefix());
    rud.FieldWriteKString(SubTypeWord(object));
    KString referenceName;
    const KRudObject* reference = object.GetReferenceTo();
    if (reference && mReferences && mReferences->GetReferenceName(reference, referenceName)) {
        rud.FieldWriteString("ReferenceTo");
        rud.FieldWriteKString(referenceName);
    }
    rud.FieldWriteBlockBegin();
}

void KRudWriterRud6::EndObject()
{
    mFileObject->FieldWriteBlockEnd();
    mFileObject->FieldWriteEnd();
}

}  // namespace rudsdk_20102
