#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDGLOBALSETTINGS_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDGLOBALSETTINGS_H

// KRudGlobalSettings: a scene's axis system and unit, named
// "GlobalSettings" in every scene.
//
// Readers and writers exchange the settings as properties: the six axis
// properties mirror the fields of a KRudAxisSystem, "UnitScaleFactor" is
// the scene unit in centimetres, and the "Original..." properties record the
// axis and unit of the application that first wrote the data. The
// properties are what counts: GetAxisSystem reads them afresh, so an edit
// made through the property system wins over the last SetAxisSystem.

#include "rudfilesdk/krudplugins/documents/krudaxissystem.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudGlobalSettings : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudGlobalSettings)

public:
    // A new object made with the scene's manager and connected to the
    // scene as a member; null when it cannot be made.
    static KRudGlobalSettings* CreateInScene(KRudObject* scene, const char* name);

    // Stores the system and writes it into the six axis properties; the
    // "Original..." properties are left alone.
    void SetAxisSystem(const KRudAxisSystem& axisSystem);
    // The system the six axis properties describe.
    KRudAxisSystem GetAxisSystem() const;
    // "UnitScaleFactor" takes the unit's scale factor; the multiplier is
    // not kept.
    void SetSystemUnit(const KRudSystemUnit& unit);
    // "UnitScaleFactor" with multiplier 1.
    KRudSystemUnit GetSystemUnit() const;

    // Copies the eight int and two scale properties and the axis system.
    void CopyFrom(const KRudGlobalSettings& from);
    // Type 1: an instance sharing this object's properties; type 2: a new
    // object of the same name with this one's values; other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudGlobalSettings* TypedClone(KRudObject* container, int cloneType) const;

    // Made from another global settings object, takes its axis system
    // only; otherwise writes the default system into the axis properties
    // and sets both scale factors to 1.
    bool Construct(KRudObject* source) override;
    using KRudObject::Construct;

protected:
    KRudGlobalSettings(KRudObjectRegistrar* manager, const char* name);
    ~KRudGlobalSettings() override = default;

    // Creates the ten properties: "UpAxis" 1, "UpAxisSign" 1, "FrontAxis" 2,
    // "FrontAxisSign" 1, "CoordAxis" 0, "CoordAxisSign" 1, "OriginalUpAxis"
    // -1 (not set), "OriginalUpAxisSign" 1, "UnitScaleFactor" 1.0,
    // "OriginalUnitScaleFactor" 1.0. True.
    bool ConstructProperties(bool forceSet) override;

private:
    void AxisSystemToProperties();
    void PropertiesToAxisSystem() const;

    KRudTypedProperty<rudInteger1> mUpAxis;
    KRudTypedProperty<rudInteger1> mUpAxisSign;
    KRudTypedProperty<rudInteger1> mFrontAxis;
    KRudTypedProperty<rudInteger1> mFrontAxisSign;
    KRudTypedProperty<rudInteger1> mCoordAxis;
    KRudTypedProperty<rudInteger1> mCoordAxisSign;
    KRudTypedProperty<rudInteger1> mOriginalUpAxis;
    KRudTypedProperty<rudInteger1> mOriginalUpAxisSign;
    KRudTypedProperty<rudDouble1> mUnitScaleFactor;
    KRudTypedProperty<rudDouble1> mOriginalUnitScaleFactor;
    // Follows the axis properties whenever they are read.
    mutable KRudAxisSystem mAxisSystem;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDGLOBALSETTINGS_H
