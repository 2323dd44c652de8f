/*
 * Sets up the properties of the three material classes, and compares, copies and clones materials
 * through them. Each ConstructProperties calls its parent first and then adds its own, so a Phong
 * material gets the material's two properties, the thirteen Lambert ones and its own five.
 * "ShadingModel" is set up again at each level, with the most derived default last. IsEqual, Copy
 * and Clone work on whatever properties the object has, so the Lambert and Phong classes inherit
 * them unchanged.
 */
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudSurfaceMaterial::ClassId;
KRudClassId KRudSurfaceLambert::ClassId;
KRudClassId KRudSurfacePhong::ClassId;

// These strings are the keys under which StaticInit sets the properties up, and IsEqual pairs
// properties by the same names, so a changed string means a different property. The constants are
// shorter than some names: sShininess is "ShininessExponent" and sDiffuse is "DiffuseColor".
const char* const KRudSurfaceMaterial::sShadingModel = "ShadingModel";
const char* const KRudSurfaceMaterial::sMultiLayer = "MultiLayer";
const char* const KRudSurfaceMaterial::sEmissive = "EmissiveColor";
const char* const KRudSurfaceMaterial::sEmissiveFactor = "EmissiveFactor";
const char* const KRudSurfaceMaterial::sAmbient = "AmbientColor";
const char* const KRudSurfaceMaterial::sAmbientFactor = "AmbientFactor";
const char* const KRudSurfaceMaterial::sDiffuse = "DiffuseColor";
const char* const KRudSurfaceMaterial::sDiffuseFactor = "DiffuseFactor";
const char* const KRudSurfaceMaterial::sSpecular = "SpecularColor";
const char* const KRudSurfaceMaterial::sSpecularFactor = "SpecularFactor";
const char* const KRudSurfaceMaterial::sShininess = "ShininessExponent";
const char* const KRudSurfaceMaterial::sBump = "Bump";
const char* const KRudSurfaceMaterial::sNormalMap = "NormalMap";
const char* const KRudSurfaceMaterial::sBumpFactor = "BumpFactor";
const char* const KRudSurfaceMaterial::sTransparentColor = "TransparentColor";
const char* const KRudSurfaceMaterial::sTransparencyFactor = "TransparencyFactor";
const char* const KRudSurfaceMaterial::sReflection = "ReflectionColor";
const char* const KRudSurfaceMaterial::sReflectionFactor = "ReflectionFactor";
const char* const KRudSurfaceMaterial::sDisplacementColor = "DisplacementColor";
const char* const KRudSurfaceMaterial::sDisplacementFactor = "DisplacementFactor";
const char* const KRudSurfaceMaterial::sShadingModelDefault = "Unknown";

namespace {

// Doubles as the zero vector that "Bump" and "NormalMap" start from, so it must stay all zero even
// if a colour default changes.
const rudDouble3 kBlack{};
const rudDouble3 kDarkGrey{{0.2, 0.2, 0.2}};
const rudDouble3 kLightGrey{{0.8, 0.8, 0.8}};

// Looked up on each call instead of being held in a namespace-scope reference, so this helper
// fetches no data type during static initialisation.
const KRudDataType& Color()
{
    return KRudGetDataType(eDT_COLOR);
}

const KRudDataType& Number()
{
    return KRudGetDataType(eDT_NUMBER);
}

const KRudDataType& Vector()
{
    return KRudGetDataType(eDT_VECTOR);
}

}  // namespace

// ---------------------------------------------------------------- material

bool KRudSurfaceMaterial::ConstructProperties(bool forceSet)
{
    KRudShadingObject::ConstructProperties(forceSet);
    mShadingModel.StaticInit(this, sShadingModel, KRudGetDataType(eDT_KSTRING),
                             KString(sShadingModelDefault), forceSet);
    mMultiLayer.StaticInit(this, sMultiLayer, KRudGetDataType(eDT_BOOL), false, forceSet);
    return true;
}

bool KRudSurfaceMaterial::IsEqual(const KRudSurfaceMaterial& other) const
{
    // Walks this material's properties only, which makes the test one-sided. A Phong material
    // compared with a Lambert one that has no "SpecularColor" gives false at that property, while
    // the opposite call never looks for it.
    for (KRudProperty property = GetFirstProperty(); property.IsValid();
         property = GetNextProperty(property)) {
        const KString name = property.GetName();
        const KRudProperty match =
            other.FindPropertyTyped(name.Buffer(), property.GetPropertyDataType(), true);
        // A missing property and one of another data type both come back as an invalid match, and
        // either ends the walk with false.
        if (!match.IsValid() || !property.CompareValue(match))
            return false;
    }
    return true;
}

void KRudSurfaceMaterial::Copy(const KRudSurfaceMaterial& other)
{
    if (&other == this)
        return;
    // Called on the take-node container directly, as the shading base between the two adds no
    // state. The property values follow in a separate step.
    KRudTakeNodeContainer::Copy(other);
    CopyPropertiesFrom(other);
}

KRudObject* KRudSurfaceMaterial::Clone(KRudObject* container, int cloneType) const
{
    // GetClassId() gives the object's own class, so a Phong material cloned through this inherited
    // method yields a Phong one and not a plain material.
    KRudObject* clone = KRudNewClone(*this, GetClassId(), container, cloneType);
    KRudSurfaceMaterial* material = KRudCast<KRudSurfaceMaterial>(clone);
    // Only type 2 receives the values here. The cast result is tested because there may be no
    // clone to copy into.
    if (material && cloneType == 2)
        material->Copy(*this);
    return clone;
}

KRudSurfaceMaterial* KRudSurfaceMaterial::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

// ---------------------------------------------------------------- Lambert

bool KRudSurfaceLambert::ConstructProperties(bool forceSet)
{
    // Has to come before the "ShadingModel" set-up at the end of this method, since the parent
    // gives that property the default "Unknown".
    KRudSurfaceMaterial::ConstructProperties(forceSet);
    mEmissiveColor.StaticInit(this, sEmissive, Color(), kBlack, forceSet);
    mEmissiveFactor.StaticInit(this, sEmissiveFactor, Number(), 1.0, forceSet);
    mAmbientColor.StaticInit(this, sAmbient, Color(), kDarkGrey, forceSet);
    mAmbientFactor.StaticInit(this, sAmbientFactor, Number(), 1.0, forceSet);
    mDiffuseColor.StaticInit(this, sDiffuse, Color(), kLightGrey, forceSet);
    mDiffuseFactor.StaticInit(this, sDiffuseFactor, Number(), 1.0, forceSet);
    mBump.StaticInit(this, sBump, Vector(), kBlack, forceSet);
    mNormalMap.StaticInit(this, sNormalMap, Vector(), kBlack, forceSet);
    mBumpFactor.StaticInit(this, sBumpFactor, Number(), 1.0, forceSet);
    mTransparentColor.StaticInit(this, sTransparentColor, Color(), kBlack, forceSet);
    mTransparencyFactor.StaticInit(this, sTransparencyFactor, Number(), 0.0, forceSet);
    mDisplacementColor.StaticInit(this, sDisplacementColor, Color(), kBlack, forceSet);
    mDisplacementFactor.StaticInit(this, sDisplacementFactor, Number(), 1.0, forceSet);
    // The class's own default of the material's property.
    GetShadingModel().StaticInit(this, sShadingModel, KRudGetDataType(eDT_KSTRING),
                                 KString("Lambert"), forceSet);
    return true;
}

// ---------------------------------------------------------------- Phong

bool KRudSurfacePhong::ConstructProperties(bool forceSet)
{
    KRudSurfaceLambert::ConstructProperties(forceSet);
    mSpecularColor.StaticInit(this, sSpecular, Color(), kDarkGrey, forceSet);
    mSpecularFactor.StaticInit(this, sSpecularFactor, Number(), 1.0, forceSet);
    mShininessExponent.StaticInit(this, sShininess, Number(), 20.0, forceSet);
    mReflectionColor.StaticInit(this, sReflection, Color(), kBlack, forceSet);
    mReflectionFactor.StaticInit(this, sReflectionFactor, Number(), 1.0, forceSet);
    // On a Phong material this is the third set-up of the property, after "Unknown" and "Lambert",
    // so it must stay behind the parent's call.
    GetShadingModel().StaticInit(this, sShadingModel, KRudGetDataType(eDT_KSTRING),
                                 KString("Phong"), forceSet);
    return true;
}

bool KRudSurfacePhong::Construct(KRudObject* source)
{
    // The write is made outside ConstructProperties so that objects bound
    // by table make it too: it counts as an update, and writes "Phong" over
    // another model shown by a source.
    const KRudPropertyHandle* classRoot = ClassId.GetClassRootProperty();
    // Worked out before the base Construct runs, because construction can make the class root
    // valid and the answer would then be lost. With no source and a class root not yet valid the
    // result is true; for a later material, which finds the root valid, it is false. A source of
    // this class or of one it derives from also gives false, as does a null class root.
    const bool buildsClassRoot =
        !(source && ClassId.IsA(source->GetClassId())) && classRoot && !classRoot->IsValid();
    const bool constructed = KRudSurfaceLambert::Construct(source);
    if (!buildsClassRoot) {
        const KString phong("Phong");
        // Made whether or not the base Construct succeeded; the method still returns the base's
        // result.
        GetShadingModel().Set(&phong, eRUD_KSTRING);
    }
    return constructed;
}

}  // namespace rudsdk_20102
