/*
 * Keeps one shared table of property data types and translates between ids, basic types and the
 * names used in files. KRudRegisterDataTypes fills the table and has to run before the look-ups
 * can give anything but empty types; KRudUnregisterDataTypes empties it again. The look-ups that
 * return a data type hand out references into the table, so what a caller holds changes when the
 * table is filled or emptied. An id, type or name they do not know leads to the undefined slot
 * instead of an error.
 */
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

#include <cstring>

#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// What one data type is made from. Neither field identifies it: "Reference" stands in two rows,
// and "Visibility" is a bool in one and a number in another. Only the row's position does.
struct DataTypeSpec {
    const char* mName;
    int mType;
};

// Row n describes id n, so the rows must follow the order of the data type ids, and a new row
// needs its id at the same place. The compiler rejects a row too many, but one too few leaves the
// last entry with a null name.
const DataTypeSpec kDataTypeSpecs[eDT_COUNT] = {
    {"Byte", eRUD_BYTE},
    {"UByte", eRUD_UBYTE},
    {"Short", eRUD_SHORT},
    {"UShort", eRUD_USHORT},
    {"UInteger", eRUD_UINTEGER},
    {"LongLong", eRUD_LONGLONG},
    {"ULongLong", eRUD_ULONGLONG},
    {"HalfFloat", eRUD_HALFFLOAT},
    {"Bool", eRUD_BOOL},
    {"Integer", eRUD_INTEGER},
    {"Float", eRUD_FLOAT},
    {"Number", eRUD_NUMBER},
    {"Vector2", eRUD_VECTOR2},
    {"Vector", eRUD_VECTOR},
    {"Vector4", eRUD_VECTOR4},
    {"Matrix", eRUD_MATRIX},
    {"Enum", eRUD_ENUM},
    {"stringlist", eRUD_ENUM},
    {"Time", eRUD_TIME},
    {"Reference", eRUD_REFERENCE},
    {"KString", eRUD_KSTRING},
    {"charptr", eRUD_KSTRING},
    {"Action", eRUD_BOOL},
    {"event", eRUD_UNDEFINED},
    {"Compound", eRUD_UNDEFINED},
    {"Blob", eRUD_BLOB},
    {"Distance", eRUD_DISTANCE},
    {"DateTime", eRUD_DATETIME},
    {"Color", eRUD_VECTOR},
    {"ColorAndAlpha", eRUD_VECTOR4},
    {"object", eRUD_REFERENCE},
    {"Reference", eRUD_REFERENCE},
    {"Real", eRUD_NUMBER},
    {"Vector3D", eRUD_VECTOR},
    {"Vector4D", eRUD_VECTOR4},
    {"Translation", eRUD_VECTOR},
    {"Rotation", eRUD_VECTOR},
    {"Scaling", eRUD_VECTOR},
    {"Quaternion", eRUD_VECTOR4},
    {"Lcl Translation", eRUD_VECTOR},
    {"Lcl Rotation", eRUD_VECTOR},
    {"Lcl Scaling", eRUD_VECTOR},
    {"Lcl Quaternion", eRUD_VECTOR4},
    {"Matrix Transformation", eRUD_MATRIX},
    {"Matrix Translation", eRUD_MATRIX},
    {"Matrix Rotation", eRUD_MATRIX},
    {"Matrix Scaling", eRUD_MATRIX},
    {"Emissive", eRUD_VECTOR},
    {"EmissiveFactor", eRUD_NUMBER},
    {"Ambient", eRUD_VECTOR},
    {"AmbientFactor", eRUD_NUMBER},
    {"Diffuse", eRUD_VECTOR},
    {"DiffuseFactor", eRUD_NUMBER},
    {"NormalMap", eRUD_VECTOR},
    {"Bump", eRUD_NUMBER},
    {"Transparent", eRUD_VECTOR},
    {"TransparencyFactor", eRUD_NUMBER},
    {"Specular", eRUD_VECTOR},
    {"SpecularFactor", eRUD_NUMBER},
    {"Shininess", eRUD_NUMBER},
    {"Reflection", eRUD_VECTOR},
    {"ReflectionFactor", eRUD_NUMBER},
    {"Displacement", eRUD_VECTOR},
    {"Unknown Factor", eRUD_NUMBER},
    {"Unknown texture", eRUD_VECTOR},
    {"Url", eRUD_KSTRING},
    {"XRefUrl", eRUD_KSTRING},
    {"Undefined", eRUD_UNDEFINED},
    {"Normal", eRUD_VECTOR4},
    {"Binormal", eRUD_VECTOR4},
    {"Tangent", eRUD_VECTOR4},
    {"Material", eRUD_REFERENCE},
    {"Texture", eRUD_REFERENCE},
    {"PolygonGroup", eRUD_INTEGER},
    {"UV", eRUD_VECTOR2},
    {"VertexColor", eRUD_VECTOR4},
    {"Smoothing", eRUD_INTEGER},
    {"Crease", eRUD_NUMBER},
    {"UserData", eRUD_REFERENCE},
    {"Visibility", eRUD_BOOL},
    {"Intensity", eRUD_NUMBER},
    {"Cone angle", eRUD_NUMBER},
    {"Fog", eRUD_NUMBER},
    {"Shape", eRUD_NUMBER},
    {"FieldOfView", eRUD_NUMBER},
    {"FieldOfViewX", eRUD_NUMBER},
    {"FieldOfViewY", eRUD_NUMBER},
    {"OpticalCenterX", eRUD_NUMBER},
    {"OpticalCenterY", eRUD_NUMBER},
    {"Roll", eRUD_NUMBER},
    {"Camera Index", eRUD_INTEGER},
    {"TimeWarp", eRUD_NUMBER},
    {"Visibility", eRUD_NUMBER},
    {"Translation UV", eRUD_VECTOR},
    {"Scaling UV", eRUD_VECTOR},
    {"TextureRotation", eRUD_VECTOR},
    {"HSB", eRUD_VECTOR},
    {"Orientation", eRUD_VECTOR},
    {"Look at", eRUD_VECTOR},
    {"Occlusion", eRUD_NUMBER},
    {"Weight", eRUD_NUMBER},
    {"IK Reach Translation", eRUD_NUMBER},
    {"IK Reach Rotation", eRUD_NUMBER},
    {"Presets", eRUD_ENUM},
    {"Statistics", eRUD_KSTRING},
    {"Units", eRUD_KSTRING},
    {"Warning", eRUD_KSTRING},
};

// The set, plus the never assigned undefined slot.
KRudDataType gDataTypes[eDT_COUNT + 1];

// Indexed by basic type: 0 gives the undefined slot, 1 gives eDT_BYTE. It picks one data type
// where several share a basic type, such as eDT_VECTOR for all that are made from eRUD_VECTOR. The
// order must follow the basic types, and an entry left out at the end would read as id 0, not as
// the undefined slot.
const ERudDataTypeId kDefaultOfType[eRUD_TYPE_COUNT] = {
    eDT_UNDEFINED_SLOT, eDT_BYTE,    eDT_UBYTE,    eDT_SHORT,    eDT_USHORT,   eDT_UINTEGER,
    eDT_LONGLONG,       eDT_ULONGLONG, eDT_HALFFLOAT, eDT_BOOL,   eDT_INTEGER,  eDT_FLOAT,
    eDT_NUMBER,         eDT_VECTOR2, eDT_VECTOR,   eDT_VECTOR4,  eDT_MATRIX,   eDT_ENUM,
    eDT_KSTRING,        eDT_TIME,    eDT_REFERENCE, eDT_BLOB,    eDT_DISTANCE, eDT_DATETIME};

// Pairs a data type with its name in files, which can differ from its name in the table: "Integer"
// there is "int" here.
struct FileName {
    ERudDataTypeId mDataType;
    const char* mName;
};

// Searched in this order: the first match wins.
const FileName kFileNames[] = {
    {eDT_BYTE, "Byte"},           {eDT_UBYTE, "UByte"},
    {eDT_SHORT, "Short"},         {eDT_USHORT, "UShort"},
    {eDT_UINTEGER, "UInteger"},   {eDT_LONGLONG, "LongLong"},
    {eDT_ULONGLONG, "ULongLong"}, {eDT_HALFFLOAT, "HalfFloat"},
    {eDT_ACTION, "Action"},       {eDT_BOOL, "bool"},
    {eDT_INTEGER, "int"},         {eDT_COLOR, "ColorRGB"},
    {eDT_COLORANDALPHA, "ColorRGBA"}, {eDT_TIME, "KTime"},
    {eDT_ENUM, "enum"},           {eDT_NUMBER, "double"},
    {eDT_VECTOR2, "Vector2D"},    {eDT_VECTOR, "Vector3D"},
    {eDT_VECTOR4, "Vector4D"},    {eDT_REFERENCE_IO, "Reference"},
    {eDT_KSTRING, "KString"},     {eDT_OBJECT, "object"},
    {eDT_EVENT, "event"},         {eDT_STRINGLIST, "stringlist"},
    {eDT_FLOAT, "float"},         {eDT_CHARPTR, "charptr"},
    {eDT_BLOB, "Blob"},           {eDT_MATRIX, "matrix4x4"},
    {eDT_COMPOUND, "Compound"},   {eDT_DISTANCE, "Distance"},
    {eDT_PRESETS, "Presets"},     {eDT_STATISTICS, "Statistics"},
    {eDT_UNITS, "Units"},         {eDT_WARNING, "Warning"},
    {eDT_DATETIME, "DateTime"}};

}  // namespace

// Wraps the handle that CreatePage returns. For the types in the table, KRudUnregisterDataTypes
// calls the matching Destroy.
KRudDataType KRudDataType::KRudDataTypeFromName(const char* name, int type) {
    return KRudDataType(KRudPropertyHandle::CreatePage(name, type));
}

const KRudDataType& KRudGetDataType(int id) {
    // Both ends are checked, so -1 and eDT_COUNT give the undefined slot and do not read outside
    // the table.
    return id >= 0 && id < eDT_COUNT ? gDataTypes[id] : gDataTypes[eDT_UNDEFINED_SLOT];
}

bool KRudRegisterDataTypes() {
    for (int id = 0; id < eDT_COUNT; ++id) {
        // Assigns over the entry without destroying what it held, so a second registration belongs
        // after KRudUnregisterDataTypes.
        gDataTypes[id] = KRudDataType::KRudDataTypeFromName(kDataTypeSpecs[id].mName,
                                                            kDataTypeSpecs[id].mType);
    }
    return true;
}

void KRudUnregisterDataTypes() {
    for (int id = 0; id < eDT_COUNT; ++id) {
        gDataTypes[id].Destroy();
        // Puts an empty type in place of the destroyed one, so that references handed out earlier
        // do not read a handle to it and the table can be filled again.
        gDataTypes[id] = KRudDataType();
    }
}

const KRudDataType& KRudDataTypeFromEnum(int type) {
    // The range is checked before kDefaultOfType is indexed, as type is a plain int and may hold
    // any value.
    return type >= 0 && type < eRUD_TYPE_COUNT ? gDataTypes[kDefaultOfType[type]]
                                               : gDataTypes[eDT_UNDEFINED_SLOT];
}

// Looks first for the data type itself, then for the first pair of the same basic type. The type
// made as "Roll" has no pair of its own, but its basic type is eRUD_NUMBER, so it gets "double".
const char* KRudGetDataTypeNameForIO(const KRudDataType& dataType) {
    for (const FileName& pair : kFileNames) {
        if (gDataTypes[pair.mDataType] == dataType) return pair.mName;
    }
    const int type = dataType.GetType();
    for (const FileName& pair : kFileNames) {
        // Several pairs can share a basic type, so their order in kFileNames decides the name
        // given here. Moving a pair can change what is written for types without a pair of their
        // own.
        if (gDataTypes[pair.mDataType].GetType() == type) return pair.mName;
    }
    return "unknown";
}

// Matches file names exactly, case included: "bool" is found, "Bool" is not. Names that stand only
// in kDataTypeSpecs, such as "Integer", and a null name give the undefined slot. A type written
// under the name of its basic type does not come back as itself: "Roll" goes out as "double" and
// returns as eDT_NUMBER.
const KRudDataType& KRudGetDataTypeFromNameForIO(const char* name) {
    if (name) {
        for (const FileName& pair : kFileNames) {
            if (std::strcmp(pair.mName, name) == 0) return gDataTypes[pair.mDataType];
        }
    }
    return gDataTypes[eDT_UNDEFINED_SLOT];
}

}  // namespace rudsdk_20102
