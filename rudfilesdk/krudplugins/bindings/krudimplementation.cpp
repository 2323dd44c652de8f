/*
 * Gives an implementation its shader language, render API and root binding texts and its compound
 * of constants, and finds connected binding operators by target name. The five texts are typed
 * members set up at construction, while the constants are looked up by name on each request.
 * Operators are reached through source connections and not through a list kept here.
 */
#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"

#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudImplementation::ClassId;

const char* const KRudImplementation::sHLSL = "HLSL";
const char* const KRudImplementation::sGLSL = "GLSL";
const char* const KRudImplementation::sCGFX = "CGFX";
const char* const KRudImplementation::sMentalRaySL = "MentalRaySL";
const char* const KRudImplementation::sDirectX = "DirectX";
const char* const KRudImplementation::sOpenGL = "OpenGL";
const char* const KRudImplementation::sMentalRay = "MentalRay";
const char* const KRudImplementation::sPreviewColorAPI = "PreviewColorAPI";
const char* const KRudImplementation::sDefaultShadingLanguage = KRudImplementation::sMentalRaySL;
const char* const KRudImplementation::sDefaultRenderAPI = KRudImplementation::sMentalRay;

const char* const KRudImplementation::sShaderLanguage = "ShaderLanguage";
const char* const KRudImplementation::sShaderLanguageVersion = "ShaderLanguageVersion";
const char* const KRudImplementation::sRenderAPI = "RenderAPI";
const char* const KRudImplementation::sRenderAPIVersion = "RenderAPIVersion";
const char* const KRudImplementation::sRootBindingName = "RootBindingName";
const char* const KRudImplementation::sConstants = "Constants";

bool KRudImplementation::ConstructProperties(bool forceSet)
{
    KRudObject::ConstructProperties(forceSet);
    const KRudDataType& text = KRudGetDataType(eDT_KSTRING);
    const KString empty;
    mShaderLanguage.StaticInit(this, sShaderLanguage, text, KString(sDefaultShadingLanguage),
                               forceSet);
    mShaderLanguageVersion.StaticInit(this, sShaderLanguageVersion, text, empty, forceSet);
    mRenderAPI.StaticInit(this, sRenderAPI, text, KString(sDefaultRenderAPI), forceSet);
    mRenderAPIVersion.StaticInit(this, sRenderAPIVersion, text, empty, forceSet);
    mRootBindingName.StaticInit(this, sRootBindingName, text, empty, forceSet);
    // The compound has no typed member, so it is created directly on the object; GetConstants must
    // use the same name to find it.
    KRudProperty::CreateOnObject(this, sConstants, KRudGetDataType(eDT_COMPOUND), "");
    return true;
}

KRudProperty KRudImplementation::GetConstants() const
{
    return FindProperty(sConstants);
}

KRudBindingOperator* KRudImplementation::GetOperatorByTargetName(const char* name) const
{
    const int count = GetSrcObjectCount<KRudBindingOperator>(this);
    for (int i = 0; i < count; ++i) {
        KRudBindingOperator* candidate = GetSrcObject<KRudBindingOperator>(this, i);
        // "TargetName" starts empty, so a search for "" returns the first operator whose target
        // name was left unset. Among operators sharing a name, the lowest source index wins.
        if (candidate && candidate->GetTargetName().Get().IsEqualCString(name))
            return candidate;
    }
    return nullptr;
}

KRudImplementation& KRudImplementation::Copy(const KRudImplementation& other)
{
    if (&other != this) {
        // The assignment takes the base object's part, and the next call takes the property
        // values. No property is named here, so the constants, whose names differ between
        // implementations, come along too.
        KRudObject::operator=(other);
        CopyPropertiesFrom(other);
    }
    return *this;
}

KRudObject* KRudImplementation::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, GetClassId(), container, cloneType);
    KRudImplementation* implementation = KRudCast<KRudImplementation>(clone);
    // Copy also carries the names over, so a type 2 clone ends up named like this object, whereas
    // a cloned binding table keeps an empty name. An instance of type 1 is left as it was created.
    if (implementation && cloneType == 2)
        implementation->Copy(*this);
    return clone;
}

KRudImplementation* KRudImplementation::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
