/*
 * Builds the light's properties with their defaults, and provides its type names, its cloning and
 * the node's typed getter for lights. Construction and reset share InitProperties, so the defaults
 * are written down once; construction passes on the caller's forceSet, while reset forces the
 * values. Construction runs the attribute's own setup before the light's, because the light then
 * changes the inherited "Color". A full clone is made first as a new object and filled from the
 * source afterwards.
 */
#include "rudfilesdk/krudplugins/cameras/krudlight.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/internal/krudenumproperty.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudLight::ClassId;

namespace {

// Animatable, and bit 8.
constexpr uint32_t kAnimatedFlags = 9;

// The order follows ELightType: position 2, "Spot Light", is eSPOT. A new type needs its word at
// the position of its enum value.
const char* const kLightTypeWords[] = {"Point Light", "Infinite Light", "Spot Light"};
// Ordered like EDecayType, so position 2, "Quadratic", is eQUADRATIC.
const char* const kDecayWords[] = {"None", "Linear", "Quadratic", "Cubic"};

}  // namespace

bool KRudLight::ConstructProperties(bool forceSet)
{
    // Runs first so that the light's white, animatable "Color" is applied after the attribute's
    // own setup and not replaced by it.
    KRudNodeAttribute::ConstructProperties(forceSet);
    InitProperties(forceSet);
    return true;
}

void KRudLight::ResetProperties()
{
    // Skips the attribute's ConstructProperties, so of the inherited properties only "Color" is
    // written back.
    InitProperties(true);
}

void KRudLight::InitProperties(bool forceSet)
{
    const KRudDataType& boolean = KRudGetDataType(eDT_BOOL);
    const KRudDataType& number = KRudGetDataType(eDT_NUMBER);
    const KRudDataType& color = KRudGetDataType(eDT_COLOR);
    const rudDouble3 white{{1.0, 1.0, 1.0}};
    const rudDouble3 black{};

    KRudInitEnumProperty(LightType, this, "LightType", kLightTypeWords, ePOINT, forceSet);
    CastLightOnObject.StaticInit(this, "CastLightOnObject", boolean, true, forceSet);
    DrawVolumetricLight.StaticInit(this, "DrawVolumetricLight", boolean, true, forceSet);
    DrawGroundProjection.StaticInit(this, "DrawGroundProjection", boolean, true, forceSet);
    DrawFrontFacingVolumetricLight.StaticInit(this, "DrawFrontFacingVolumetricLight", boolean,
                                              false, forceSet);
    // Color is a member inherited from the attribute, unlike the other properties set up here.
    Color.StaticInit(this, "Color", color, white, forceSet, kAnimatedFlags);
    Intensity.StaticInit(this, "Intensity", number, 100.0, forceSet, kAnimatedFlags);
    HotSpot.StaticInit(this, "HotSpot", number, 0.0, forceSet, kAnimatedFlags);
    // The property name has a space and a small "a", unlike the member ConeAngle; a lookup by name
    // must use this spelling.
    ConeAngle.StaticInit(this, "Cone angle", number, 45.0, forceSet, kAnimatedFlags);
    Fog.StaticInit(this, "Fog", number, 50.0, forceSet, kAnimatedFlags);
    KRudInitEnumProperty(DecayType, this, "DecayType", kDecayWords, eNONE, forceSet);
    DecayStart.StaticInit(this, "DecayStart", number, 0.0, forceSet, kAnimatedFlags);
    FileName.StaticInit(this, "FileName", KRudGetDataType(eDT_KSTRING), KString(), forceSet);
    EnableNearAttenuation.StaticInit(this, "EnableNearAttenuation", boolean, false, forceSet);
    NearAttenuationStart.StaticInit(this, "NearAttenuationStart", number, 0.0, forceSet,
                                    kAnimatedFlags);
    NearAttenuationEnd.StaticInit(this, "NearAttenuationEnd", number, 0.0, forceSet,
                                  kAnimatedFlags);
    EnableFarAttenuation.StaticInit(this, "EnableFarAttenuation", boolean, false, forceSet);
    FarAttenuationStart.StaticInit(this, "FarAttenuationStart", number, 0.0, forceSet,
                                   kAnimatedFlags);
    FarAttenuationEnd.StaticInit(this, "FarAttenuationEnd", number, 0.0, forceSet,
                                 kAnimatedFlags);
    CastShadows.StaticInit(this, "CastShadows", boolean, false, forceSet);
    ShadowColor.StaticInit(this, "ShadowColor", color, black, forceSet, kAnimatedFlags);
}

KString KRudLight::GetTypeName() const
{
    return KString("Light");
}

KStringList KRudLight::GetTypeFlags() const
{
    KStringList flags;
    flags.Add("Light");
    return flags;
}

KRudObject* KRudLight::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    KRudLight* light = KRudCast<KRudLight>(clone);
    // Only type 2 is filled here; a type 1 instance shares the source's properties, so copying
    // values into it would serve no purpose. The test of light also covers a clone that could not
    // be made.
    if (light && cloneType == 2) {
        light->CopyFrom(*this);
        light->CopyPropertiesFrom(*this);
    }
    return clone;
}

KRudLight* KRudLight::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

// ---------------------------------------------------------------- the node's light

KRudLight* KRudNode::GetLight() const
{
    KRudNodeAttribute* attribute = GetNodeAttribute();
    // The result is null for a node without an attribute, for an attribute of another type, and
    // for one that reports eLIGHT but is not a KRudLight.
    return attribute && attribute->GetAttributeType() == KRudNodeAttribute::eLIGHT
               ? KRudCast<KRudLight>(attribute)
               : nullptr;
}

}  // namespace rudsdk_20102
