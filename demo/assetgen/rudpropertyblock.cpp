/*
 * Writes the "Properties60" block of an SDK object by walking its property list, one "Property"
 * field each with name, type name, flag letters and value. writeObjectTail starts the block and
 * adds the object flags; writeEntries runs once for the object and, if given, once more for its
 * attribute. A value type that writeValue does not know stops the walk and comes back as false
 * with an error text.
 */
#include "demo/assetgen/rudpropertyblock.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

#include <cstdint>

using namespace rudsdk_20102;

namespace assetgen {

namespace {

// T must be the C++ type that the type code stands for, because Get is handed just an address and
// that code. A mismatch would compile and yield a wrong value.
template <typename T>
T valueOf(const KRudProperty& property, int type) {
  T value{};
  property.Get(&value, type);
  return value;
}

// The value in the width of its value type; false for the types the
// generator's objects never have.
bool writeValue(KRud& rud, const KRudProperty& property, int type) {
  switch (type) {
  case eRUD_BYTE: rud.FieldWriteByte(valueOf<int8_t>(property, type)); return true;
  case eRUD_UBYTE: rud.FieldWriteUByte(valueOf<uint8_t>(property, type)); return true;
  case eRUD_SHORT: rud.FieldWriteShort(valueOf<int16_t>(property, type)); return true;
  case eRUD_USHORT: rud.FieldWriteUShort(valueOf<uint16_t>(property, type)); return true;
  case eRUD_UINTEGER: rud.FieldWriteUInt(valueOf<uint32_t>(property, type)); return true;
  case eRUD_LONGLONG: rud.FieldWriteLongLong(valueOf<int64_t>(property, type)); return true;
  case eRUD_ULONGLONG: rud.FieldWriteULongLong(valueOf<uint64_t>(property, type)); return true;
  // Requested as eRUD_FLOAT so that the code matches the float it fills.
  case eRUD_HALFFLOAT: rud.FieldWriteFloat(valueOf<float>(property, eRUD_FLOAT)); return true;
  case eRUD_BOOL: rud.FieldWriteBool(valueOf<bool>(property, type)); return true;
  case eRUD_INTEGER:
  case eRUD_ENUM: rud.FieldWriteInt(valueOf<int>(property, type)); return true;
  case eRUD_FLOAT: rud.FieldWriteFloat(valueOf<float>(property, type)); return true;
  case eRUD_NUMBER: rud.FieldWriteDouble(valueOf<double>(property, type)); return true;
  case eRUD_VECTOR2:
  case eRUD_VECTOR:
  case eRUD_VECTOR4:
  case eRUD_MATRIX: {
    // Indexed by distance from eRUD_VECTOR2, which relies on the four codes being consecutive in
    // this order: eRUD_VECTOR4 is 2 further on and gives 4 doubles.
    static constexpr int kCounts[] = {2, 3, 4, 16};
    double values[16] = {};
    property.Get(values, type);
    rud.FieldWriteDoubles(values, kCounts[type - eRUD_VECTOR2]);
    return true;
  }
  case eRUD_KSTRING: rud.FieldWriteKString(valueOf<KString>(property, type)); return true;
  case eRUD_TIME: rud.FieldWriteTime(valueOf<KTime>(property, type)); return true;
  case eRUD_DATETIME: rud.FieldWriteKString(valueOf<rudDateTime>(property, type).ToText()); return true;
  case eRUD_UNDEFINED: // compounds: their children carry the values
  // A reference keeps its entry but gets no value; returning true stops it from counting as an
  // unsupported type.
  case eRUD_REFERENCE: return true;
  default: return false;
  }
}

bool writeEntries(KRud& rud, const KRudObject& object, bool ofAttribute, std::string& error) {
  for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
       property = object.GetNextProperty(property)) {
    if (property.GetFlag(eFLAG_NOT_SAVED))
      continue;
    const KRudDataType dataType = property.GetPropertyDataType();
    const bool animatable = property.GetFlag(eFLAG_ANIMATABLE);
    // The letters are appended in a fixed order, and "+" appears only after "A". An animatable,
    // not yet animated property of an attribute gets "AN"; a plain one of the node gets an empty
    // string.
    KString letters;
    if (animatable)
      letters += "A";
    if (animatable && property.GetFlag(eFLAG_ANIMATED))
      letters += "+";
    if (property.GetFlag(eFLAG_USER_DEFINED))
      letters += "U";
    if (ofAttribute)
      letters += "N";

    const KString name = property.GetHierarchicalName();
    rud.FieldWriteBegin("Property");
    rud.FieldWriteKString(name);
    // Animatable properties are written under their type's own name, the others under the name the
    // SDK uses for files.
    rud.FieldWriteString(animatable ? dataType.GetName() : KRudGetDataTypeNameForIO(dataType));
    rud.FieldWriteKString(letters);
    const bool written = writeValue(rud, property, dataType.GetType());
    // The field is ended before the result is examined, so a failure does not leave it open.
    rud.FieldWriteEnd();
    if (!written) {
      error = std::string("property \"") + name.Buffer() + "\" has a value type the generator does not write";
      return false;
    }
  }
  return true;
}

} // namespace

bool writePropertyBlock(KRud& rud, const KRudObject& object, const KRudObject* attribute,
                        std::string& error) {
  rud.FieldWriteBegin("Properties60");
  rud.FieldWriteBlockBegin();
  // The object's entries come first, and the attribute's are skipped if those failed. The block is
  // closed in either case.
  const bool ok = writeEntries(rud, object, false, error) &&
                  (!attribute || writeEntries(rud, *attribute, true, error));
  rud.FieldWriteBlockEnd();
  rud.FieldWriteEnd();
  return ok;
}

bool writeObjectTail(KRud& rud, const KRudObject& object, const KRudObject* attribute,
                     std::string& error) {
  if (!writePropertyBlock(rud, object, attribute, error))
    return false;
  // Only the low 20 bits are stored: 0x100001 is written as 1, and if nothing remains the field is
  // omitted.
  const int flags = int(object.GetObjectFlags() & 0xFFFFF);
  if (flags != 0)
    rud.FieldWriteNamedInt("ObjectFlags", flags);
  return true;
}

} // namespace assetgen
