#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDMARKER_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDMARKER_H

// KRudMarker: the attribute of a motion-capture marker or of an FK or IK
// effector. The marker type decides the type name and which of the
// type-specific properties exist: an optical marker has "Occlusion", an IK
// effector "IK Reach Translation" and "IK Reach Rotation". SetType adds and
// removes them; the other ways of storing a type (Reset, CopyFrom, clones)
// store the number only.

#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

class KRudMarker : public KRudNodeAttribute {
    KRUD_OBJECT_DECLARE(KRudMarker)
    KRUD_PROPERTIES_BOUND_BY_TABLE(KRudMarker)

public:
    // Type names "Marker", "OpticalMarker", "FKEffector", "IKEffector".
    enum EType : int { eSTANDARD = 0, eOPTICAL, eFK_EFFECTOR, eIK_EFFECTOR };
    // Values of "Look".
    enum ELook { eCUBE = 0, eHARD_CROSS, eLIGHT_CROSS, eSPHERE };

    // eMARKER.
    EAttributeType GetAttributeType() const override;
    // The type's name ("" for a number outside EType), and {"Marker"}.
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;

    EType GetType() const { return mType; }
    // Nothing for the current type. Otherwise the old type's properties go,
    // the new type's are added (when missing, animatable, at 0.0) and the
    // type is stored; the owning node is let go of during the change and
    // taken back after it.
    void SetType(EType type);
    // Type eSTANDARD, stored without adding or removing properties; with
    // setDefaults also "Look" eCUBE, "Size" 100, "Color" red, "ShowLabel"
    // false and "IKPivot" zero.
    void Reset(bool setDefaults = true);

    // The values of an IK effector's reach properties; 0 for other types
    // and when the property is missing.
    double GetIKReachTranslation() const;
    double GetIKReachRotation() const;
    // Set only on an IK effector that has the property.
    void SetIKReachTranslation(double reach);
    void SetIKReachRotation(double reach);

    // The type number and the values of "Look", "Size", "ShowLabel" and
    // "Color".
    KRudMarker& CopyFrom(const KRudMarker& other);
    // Type 1 an instance of this marker's properties, with this name and
    // type; type 2 an unnamed new marker and CopyFrom. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudMarker* TypedClone(KRudObject* container, int cloneType) const;

    // The attribute's construction, then Reset: with the defaults for a
    // fresh marker, without them for one made from a source.
    bool Construct(KRudObject* source) override;

    KRudTypedProperty<rudInteger1> mLook;  // "Look", enum ELook
    KRudTypedProperty<rudDouble1> mSize;  // "Size", 100.0
    KRudTypedProperty<rudBool1> mShowLabel;  // "ShowLabel", false
    KRudTypedProperty<rudDouble3> mIKPivot;  // "IKPivot", zero

protected:
    KRudMarker(KRudObjectRegistrar* manager, const char* name);
    ~KRudMarker() override = default;

    bool ConstructProperties(bool forceSet) override;

private:
    // The value of the named property while the marker is an IK effector.
    KRudProperty FindIKReach(const char* name) const;
    void SetIKReach(const char* name, double reach);

    EType mType = eSTANDARD;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDMARKER_H
