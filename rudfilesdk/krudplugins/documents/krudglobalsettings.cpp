/*
 * Keeps a scene's axis system and unit in properties, with a KRudAxisSystem member as a working
 * copy of the six axis values. SetAxisSystem pushes that copy out to the properties, and
 * GetAxisSystem pulls the properties back into it before returning it. Units have no such copy:
 * they are read from and written to the scale property directly. Construct sets the starting
 * values, while CopyFrom carries the values over for a full clone.
 */
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"

#include <initializer_list>

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudGlobalSettings::ClassId;

KRudGlobalSettings::KRudGlobalSettings(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name), mAxisSystem(KRudAxisSystem::SceneDefault)
{
}

// A null scene gives null, as its registrar is needed to create the object. The connection goes
// through the scene's root property, and is skipped when creation fails.
KRudGlobalSettings* KRudGlobalSettings::CreateInScene(KRudObject* scene, const char* name)
{
    if (!scene)
        return nullptr;
    KRudGlobalSettings* settings = Create(scene->GetObjectRegistrar(), name);
    if (settings)
        KRudProperty(scene->GetRootProperty()).ConnectSrcObject(settings);
    return settings;
}

bool KRudGlobalSettings::ConstructProperties(bool forceSet)
{
    const KRudDataType& integer = KRudGetDataType(eDT_INTEGER);
    const KRudDataType& number = KRudGetDataType(eDT_NUMBER);
    // These are the values of a newly created property; for an object not made from other
    // settings, Construct then writes the axis system and both scales over them. The two
    // "Original" axis entries are not part of that write, so -1 and 1 remain there.
    mUpAxis.StaticInit(this, "UpAxis", integer, 1, forceSet);
    mUpAxisSign.StaticInit(this, "UpAxisSign", integer, 1, forceSet);
    mFrontAxis.StaticInit(this, "FrontAxis", integer, 2, forceSet);
    mFrontAxisSign.StaticInit(this, "FrontAxisSign", integer, 1, forceSet);
    mCoordAxis.StaticInit(this, "CoordAxis", integer, 0, forceSet);
    mCoordAxisSign.StaticInit(this, "CoordAxisSign", integer, 1, forceSet);
    mOriginalUpAxis.StaticInit(this, "OriginalUpAxis", integer, -1, forceSet);
    mOriginalUpAxisSign.StaticInit(this, "OriginalUpAxisSign", integer, 1, forceSet);
    mUnitScaleFactor.StaticInit(this, "UnitScaleFactor", number, 1.0, forceSet);
    mOriginalUnitScaleFactor.StaticInit(this, "OriginalUnitScaleFactor", number, 1.0, forceSet);
    return true;
}

// The base result is returned as it is, and the steps after the base call run whatever it was. A
// source of another class is treated like no source.
bool KRudGlobalSettings::Construct(KRudObject* source)
{
    const bool result = KRudObject::Construct(source);
    if (const KRudGlobalSettings* from = KRudCast<KRudGlobalSettings>(source)) {
        mAxisSystem = from->mAxisSystem;
    } else {
        AxisSystemToProperties();
        const double one = 1.0;
        mUnitScaleFactor.Set(&one, eRUD_NUMBER);
        mOriginalUnitScaleFactor.Set(&one, eRUD_NUMBER);
    }
    return result;
}

void KRudGlobalSettings::SetAxisSystem(const KRudAxisSystem& axisSystem)
{
    mAxisSystem = axisSystem;
    AxisSystemToProperties();
}

// Refreshes the member first: if "UpAxis" was changed from 1 to 2 through the property system, the
// returned system has up axis 2.
KRudAxisSystem KRudGlobalSettings::GetAxisSystem() const
{
    PropertiesToAxisSystem();
    return mAxisSystem;
}

// Must stay the mirror image of PropertiesToAxisSystem: a field paired differently in one of them
// would change the system on a set and get round trip.
void KRudGlobalSettings::AxisSystemToProperties()
{
    mUpAxis.Set(&mAxisSystem.mUpAxis, eRUD_INTEGER);
    mUpAxisSign.Set(&mAxisSystem.mUpSign, eRUD_INTEGER);
    mFrontAxis.Set(&mAxisSystem.mFrontAxis, eRUD_INTEGER);
    mFrontAxisSign.Set(&mAxisSystem.mFrontSign, eRUD_INTEGER);
    mCoordAxis.Set(&mAxisSystem.mCoorAxis, eRUD_INTEGER);
    mCoordAxisSign.Set(&mAxisSystem.mCoorSign, eRUD_INTEGER);
}

// Const because GetAxisSystem is; it can still write mAxisSystem since that member is mutable.
void KRudGlobalSettings::PropertiesToAxisSystem() const
{
    mAxisSystem.mUpAxis = mUpAxis.Get();
    mAxisSystem.mUpSign = mUpAxisSign.Get();
    mAxisSystem.mFrontAxis = mFrontAxis.Get();
    mAxisSystem.mFrontSign = mFrontAxisSign.Get();
    mAxisSystem.mCoorAxis = mCoordAxis.Get();
    mAxisSystem.mCoorSign = mCoordAxisSign.Get();
}

// Only the scale factor survives: a unit with factor 2.54 and multiplier 12 is stored as 2.54 and
// comes back from GetSystemUnit as 2.54 with multiplier 1.
void KRudGlobalSettings::SetSystemUnit(const KRudSystemUnit& unit)
{
    const double scale = unit.GetScaleFactor();
    mUnitScaleFactor.Set(&scale, eRUD_NUMBER);
}

KRudSystemUnit KRudGlobalSettings::GetSystemUnit() const
{
    return KRudSystemUnit(mUnitScaleFactor.Get(), 1.0);
}

void KRudGlobalSettings::CopyFrom(const KRudGlobalSettings& from)
{
    // Pointers to members let one loop read from the source and write to the same property here. A
    // new integer property must be added to this table to be copied.
    KRudTypedProperty<rudInteger1> KRudGlobalSettings::*const ints[] = {
        &KRudGlobalSettings::mUpAxis,         &KRudGlobalSettings::mFrontAxis,
        &KRudGlobalSettings::mCoordAxis,      &KRudGlobalSettings::mOriginalUpAxis,
        &KRudGlobalSettings::mUpAxisSign,     &KRudGlobalSettings::mFrontAxisSign,
        &KRudGlobalSettings::mCoordAxisSign,  &KRudGlobalSettings::mOriginalUpAxisSign,
    };
    for (const auto member : ints) {
        const rudInteger1 value = (from.*member).Get();
        (this->*member).Set(&value, eRUD_INTEGER);
    }
    for (const auto member : {&KRudGlobalSettings::mUnitScaleFactor,
                              &KRudGlobalSettings::mOriginalUnitScaleFactor}) {
        const rudDouble1 value = (from.*member).Get();
        (this->*member).Set(&value, eRUD_NUMBER);
    }
    // Brings the working copy along; a later GetAxisSystem rebuilds it from the properties copied
    // above.
    mAxisSystem = from.mAxisSystem;
}

KRudObject* KRudGlobalSettings::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    KRudGlobalSettings* settings = KRudCast<KRudGlobalSettings>(clone);
    // Type 1 shares this object's properties, so only a type 2 clone needs the values written into
    // its own.
    if (settings && cloneType == 2)
        settings->CopyFrom(*this);
    return clone;
}

KRudGlobalSettings* KRudGlobalSettings::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
