/*
 * Treats an options object as a set of named, typed properties that can be reset, looked up,
 * copied singly or cloned. Construction without a source ends in Reset, which is virtual, so a
 * format's own starting values are set at that point too. Reset and lookup walk the object's
 * current properties, so options added at run time take part.
 */
#include "rudfilesdk/io/krudstreamoptions.h"

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/io/internal/krudioclone.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Writes the zero value of the property's data type; other data types are
// left alone.
void ResetToZero(KRudProperty& property)
{
    // In each branch the local's C++ type must match the eRUD_ tag, because Set receives only an
    // address and that tag.
    const KRudDataType dataType = property.GetPropertyDataType();
    if (dataType == KRudGetDataType(eDT_BOOL)) {
        const bool value = false;
        property.Set(&value, eRUD_BOOL);
    } else if (dataType == KRudGetDataType(eDT_INTEGER)) {
        const int value = 0;
        property.Set(&value, eRUD_INTEGER);
    } else if (dataType == KRudGetDataType(eDT_NUMBER)) {
        const double value = 0.0;
        property.Set(&value, eRUD_NUMBER);
    } else if (dataType == KRudGetDataType(eDT_FLOAT)) {
        const float value = 0.0f;
        property.Set(&value, eRUD_FLOAT);
    } else if (dataType == KRudGetDataType(eDT_KSTRING)) {
        const KString value;
        property.Set(&value, eRUD_KSTRING);
    } else if (dataType == KRudGetDataType(eDT_TIME)) {
        const KTime value;
        property.Set(&value, eRUD_TIME);
    }
}

}  // namespace

bool KRudStreamOptions::Construct(KRudObject* source) { return ConstructOptions(source); }

bool KRudStreamOptions::ConstructOptions(KRudObject* source)
{
    // Has to come before Reset, which can only clear properties the object already has. Its result
    // is returned unchanged, and Reset runs even if it is false.
    const bool constructed = KRudObject::Construct(source);
    if (!source)
        Reset();
    return constructed;
}

void KRudStreamOptions::Reset()
{
    for (KRudProperty property = GetFirstProperty(); property.IsValid();
         property = GetNextProperty(property))
        ResetToZero(property);
}

KRudProperty KRudStreamOptions::GetOption(const char* name) const
{
    if (!name)
        return KRudProperty();
    for (KRudProperty property = GetFirstProperty(); property.IsValid();
         property = GetNextProperty(property)) {
        if (property.GetName() == name)
            return property;
    }
    return KRudProperty();
}

bool KRudStreamOptions::CopyOption(const KRudProperty& source)
{
    if (!source.IsValid())
        return false;
    // An unknown name yields an invalid property, and the validity test then keeps CopyValue from
    // running on it.
    KRudProperty own = GetOption(source.GetName().Buffer());
    return own.IsValid() && own.CopyValue(source);
}

KRudObject* KRudStreamOptions::Clone(KRudObject* container, int cloneType) const
{
    return KRudCloneOptionObject(*this, GetClassId(), container, cloneType);
}

KRudObject* KRudFormatStreamOptions::Clone(KRudObject* container, int cloneType) const
{
    // Type 1, which the base class answers with an instance, gives null here.
    return cloneType == 2 ? KRudStreamOptions::Clone(container, cloneType) : nullptr;
}

}  // namespace rudsdk_20102
