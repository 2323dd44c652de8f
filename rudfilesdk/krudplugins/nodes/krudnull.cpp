/*
 * Builds, fills and clones the null attribute. ConstructProperties binds the two properties with
 * their defaults, and Construct then writes those defaults as the object's own values, but only
 * when there is no source. Cloning leaves creation to the shared helper and adds the values itself
 * for a full copy.
 */
#include "rudfilesdk/krudplugins/nodes/krudnull.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/internal/krudwordlists.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudNull::ClassId;

namespace {

constexpr double kDefaultSize = 100.0;

}  // namespace

KRudNull::KRudNull(KRudObjectRegistrar* manager, const char* name) : KRudNodeAttribute(manager, name)
{
}

bool KRudNull::ConstructProperties(bool forceSet)
{
    KRudNodeAttribute::ConstructProperties(forceSet);
    mSize.StaticInit(this, "Size", KRudGetDataType(eDT_NUMBER), kDefaultSize, forceSet);
    mLook.StaticInit(this, "Look", KRudGetDataType(eDT_ENUM), eCROSS, forceSet);
    // The words stand in the order of ELook, so that index 0 reads "None" and index 1 "Cross".
    KRudAddEnumWords(mLook, {"None", "Cross"});
    return true;
}

bool KRudNull::Construct(KRudObject* source)
{
    // The base construction comes first, since SetDefaults writes to the properties.
    const bool constructed = KRudNodeAttribute::Construct(source);
    if (!source)
        SetDefaults();
    return constructed;
}

void KRudNull::SetDefaults()
{
    const double size = kDefaultSize;
    const int look = eCROSS;
    // A null of this very class answers its writes as a take container.
    const bool answersAsContainer = GetClassId() == ClassId;
    WriteOwnValue(mSize, &size, eRUD_NUMBER, answersAsContainer);
    // Given as the property's own type, the value is compared and copied
    // as it is, without a conversion.
    WriteOwnValue(mLook, &look, eRUD_ENUM, answersAsContainer);
}

KRudNodeAttribute::EAttributeType KRudNull::GetAttributeType() const
{
    return eNULL;
}

KString KRudNull::GetTypeName() const
{
    return KString("Null");
}

KStringList KRudNull::GetTypeFlags() const
{
    return KRudTypeFlags({"Null"});
}

KRudNull& KRudNull::CopyFrom(const KRudNull& other)
{
    // Only these two values are copied; the name and the base attribute's properties are left as
    // they are.
    mSize.CopyValue(other.mSize);
    mLook.CopyValue(other.mLook);
    return *this;
}

KRudObject* KRudNull::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    KRudNull* null = KRudCast<KRudNull>(clone);
    // Type 1 gets no copy here, and the test for null also covers a clone that could not be made.
    if (null && cloneType == 2)
        null->CopyFrom(*this);
    return clone;
}

KRudNull* KRudNull::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
