#ifndef RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDLIGHT_H
#define RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDLIGHT_H

// KRudLight: the light node attribute (attribute type eLIGHT), a point,
// infinite (directional) or spot light.
//
// A light is its properties: colour, intensity, cone, fog, decay, near and
// far attenuation, shadows and the file of a gobo it projects ("FileName",
// which a KRudVideo connected to the light sets). Its "Color" is the node
// attribute's own property, whose class default becomes white and
// animatable for lights. ResetProperties writes every default back.

#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

class KRudLight : public KRudNodeAttribute {
    KRUD_OBJECT_DECLARE(KRudLight)
    KRUD_PROPERTIES_BOUND_BY_TABLE(KRudLight)

public:
    // "LightType".
    enum ELightType : int { ePOINT = 0, eINFINITE = 1, eSPOT = 2 };
    // "DecayType".
    enum EDecayType : int { eNONE = 0, eLINEAR = 1, eQUADRATIC = 2, eCUBIC = 3 };

    EAttributeType GetAttributeType() const override { return eLIGHT; }
    // "Light".
    KString GetTypeName() const override;
    // {"Light"}.
    KStringList GetTypeFlags() const override;

    // Every property of the table below back to its default, "Color"
    // included.
    virtual void ResetProperties();

    // Type 1: an instance sharing this light's properties; type 2: a new
    // light of the same name with the names, takes and every property value
    // of this one. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudLight* TypedClone(KRudObject* container, int cloneType) const;

    // The properties, in creation order, with their defaults; "Color" is
    // the attribute's, (1, 1, 1) for lights. The starred ones are
    // animatable.
    KRudTypedProperty<rudInteger1> LightType;                   // ePOINT
    KRudTypedProperty<rudBool1> CastLightOnObject;              // true
    KRudTypedProperty<rudBool1> DrawVolumetricLight;            // true
    KRudTypedProperty<rudBool1> DrawGroundProjection;           // true
    KRudTypedProperty<rudBool1> DrawFrontFacingVolumetricLight; // false
    KRudTypedProperty<rudDouble1> Intensity;                    // 100 *
    KRudTypedProperty<rudDouble1> HotSpot;                      // 0 *
    KRudTypedProperty<rudDouble1> ConeAngle;                    // "Cone angle", 45 *
    KRudTypedProperty<rudDouble1> Fog;                          // 50 *
    KRudTypedProperty<rudInteger1> DecayType;                   // eNONE
    KRudTypedProperty<rudDouble1> DecayStart;                   // 0 *
    KRudTypedProperty<KString> FileName;                        // ""
    KRudTypedProperty<rudBool1> EnableNearAttenuation;          // false
    KRudTypedProperty<rudDouble1> NearAttenuationStart;         // 0 *
    KRudTypedProperty<rudDouble1> NearAttenuationEnd;           // 0 *
    KRudTypedProperty<rudBool1> EnableFarAttenuation;           // false
    KRudTypedProperty<rudDouble1> FarAttenuationStart;          // 0 *
    KRudTypedProperty<rudDouble1> FarAttenuationEnd;            // 0 *
    KRudTypedProperty<rudBool1> CastShadows;                    // false
    KRudTypedProperty<rudDouble3> ShadowColor;                  // (0, 0, 0) *

protected:
    KRudLight(KRudObjectRegistrar* manager, const char* name)
        : KRudNodeAttribute(manager, name)
    {
    }
    ~KRudLight() override = default;

    // The attribute's "Color", then the light's properties; true.
    bool ConstructProperties(bool forceSet) override;

private:
    // The light's properties; with forceSet their flags and defaults are
    // written.
    void InitProperties(bool forceSet);
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDLIGHT_H
