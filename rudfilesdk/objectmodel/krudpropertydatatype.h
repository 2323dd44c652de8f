#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYDATATYPE_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYDATATYPE_H

// KRudDataType: the named type of a property ("Lcl Translation", "Diffuse",
// "Vector3D" ...), more specific than its value type. A data type is a
// handle on the root of a page carrying the type's name and ERudType; a
// data type whose page has children is a compound type whose children are
// copied into every property made with it. Two data types are equal when
// they are the same page, whatever their names.
//
// The process-wide set of 107 data types is created by
// KRudRegisterDataTypes and destroyed by KRudUnregisterDataTypes (the SDK
// manager calls them for its first and last instance). Until then, and
// afterwards, every handle of the set is invalid.

#include "rudfilesdk/objectmodel/krudpropertyhandle.h"

namespace rudsdk_20102 {

class KRudDataType : public KRudPropertyHandle {
public:
    // The invalid data type: no page, type 0, name "".
    KRudDataType() = default;
    // A new data type: a root page with that name and ERudType. Its owner
    // frees it with Destroy.
    static KRudDataType KRudDataTypeFromName(const char* name, int type);

private:
    explicit KRudDataType(const KRudPropertyHandle& root) : KRudPropertyHandle(root) {}
};

// The data types of the set, in creation order. The two names that occur
// twice are told apart by a suffix: the second "Reference" is the one the
// file names use, the second "Visibility" holds a number.
enum ERudDataTypeId {
    eDT_BYTE,
    eDT_UBYTE,
    eDT_SHORT,
    eDT_USHORT,
    eDT_UINTEGER,
    eDT_LONGLONG,
    eDT_ULONGLONG,
    eDT_HALFFLOAT,
    eDT_BOOL,
    eDT_INTEGER,
    eDT_FLOAT,
    eDT_NUMBER,
    eDT_VECTOR2,
    eDT_VECTOR,
    eDT_VECTOR4,
    eDT_MATRIX,
    eDT_ENUM,
    eDT_STRINGLIST,
    eDT_TIME,
    eDT_REFERENCE,
    eDT_KSTRING,
    eDT_CHARPTR,
    eDT_ACTION,
    eDT_EVENT,
    eDT_COMPOUND,
    eDT_BLOB,
    eDT_DISTANCE,
    eDT_DATETIME,
    eDT_COLOR,
    eDT_COLORANDALPHA,
    eDT_OBJECT,
    eDT_REFERENCE_IO,
    eDT_REAL,
    eDT_VECTOR3D,
    eDT_VECTOR4D,
    eDT_TRANSLATION,
    eDT_ROTATION,
    eDT_SCALING,
    eDT_QUATERNION,
    eDT_LCL_TRANSLATION,
    eDT_LCL_ROTATION,
    eDT_LCL_SCALING,
    eDT_LCL_QUATERNION,
    eDT_MATRIX_TRANSFORMATION,
    eDT_MATRIX_TRANSLATION,
    eDT_MATRIX_ROTATION,
    eDT_MATRIX_SCALING,
    eDT_EMISSIVE,
    eDT_EMISSIVEFACTOR,
    eDT_AMBIENT,
    eDT_AMBIENTFACTOR,
    eDT_DIFFUSE,
    eDT_DIFFUSEFACTOR,
    eDT_NORMALMAP,
    eDT_BUMP,
    eDT_TRANSPARENT,
    eDT_TRANSPARENCYFACTOR,
    eDT_SPECULAR,
    eDT_SPECULARFACTOR,
    eDT_SHININESS,
    eDT_REFLECTION,
    eDT_REFLECTIONFACTOR,
    eDT_DISPLACEMENT,
    eDT_UNKNOWN_FACTOR,
    eDT_UNKNOWN_TEXTURE,
    eDT_URL,
    eDT_XREFURL,
    eDT_UNDEFINED,
    eDT_NORMAL,
    eDT_BINORMAL,
    eDT_TANGENT,
    eDT_MATERIAL,
    eDT_TEXTURE,
    eDT_POLYGONGROUP,
    eDT_UV,
    eDT_VERTEXCOLOR,
    eDT_SMOOTHING,
    eDT_CREASE,
    eDT_USERDATA,
    eDT_VISIBILITY,
    eDT_INTENSITY,
    eDT_CONE_ANGLE,
    eDT_FOG,
    eDT_SHAPE,
    eDT_FIELDOFVIEW,
    eDT_FIELDOFVIEWX,
    eDT_FIELDOFVIEWY,
    eDT_OPTICALCENTERX,
    eDT_OPTICALCENTERY,
    eDT_ROLL,
    eDT_CAMERA_INDEX,
    eDT_TIMEWARP,
    eDT_VISIBILITY_NUMBER,
    eDT_TRANSLATION_UV,
    eDT_SCALING_UV,
    eDT_TEXTUREROTATION,
    eDT_HSB,
    eDT_ORIENTATION,
    eDT_LOOK_AT,
    eDT_OCCLUSION,
    eDT_WEIGHT,
    eDT_IK_REACH_TRANSLATION,
    eDT_IK_REACH_ROTATION,
    eDT_PRESETS,
    eDT_STATISTICS,
    eDT_UNITS,
    eDT_WARNING,
    eDT_COUNT,
    eDT_UNDEFINED_SLOT = eDT_COUNT  // never assigned: the undefined data type
};

// The data type of the set; the undefined data type for ids out of range.
const KRudDataType& KRudGetDataType(int id);
// Creates the set in order; true.
bool KRudRegisterDataTypes();
// Destroys every page of the set; the handles become invalid again.
void KRudUnregisterDataTypes();

// The default data type of an ERudType ("Number" for 12, the first
// "Reference" for 20); the undefined data type for 0 and unknown codes.
const KRudDataType& KRudDataTypeFromEnum(int type);
// The type name written in files: the name paired with the data type, else
// the first name paired with a data type of the same ERudType, else
// "unknown".
const char* KRudGetDataTypeNameForIO(const KRudDataType& dataType);
// The data type paired with the file type name (exact bytes), else the
// undefined data type.
const KRudDataType& KRudGetDataTypeFromNameForIO(const char* name);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYDATATYPE_H
