#ifndef RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDIMPLEMENTATION_H
#define RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDIMPLEMENTATION_H

// KRudImplementation: how a material is realised by a shader.
//
// An implementation names the shading language and the render API the
// shader is written for, and keeps the shader's named constants as the
// children of its "Constants" compound property. The binding operators
// that compute the shader's inputs are connected to it as source objects;
// it finds them by their "TargetName", and they find their constants and
// each other through it.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"

namespace rudsdk_20102 {

class KRudBindingOperator;

class KRudImplementation : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudImplementation)

public:
    // Shading languages.
    static const char* const sHLSL;
    static const char* const sGLSL;
    static const char* const sCGFX;
    static const char* const sMentalRaySL;
    // Render APIs.
    static const char* const sDirectX;
    static const char* const sOpenGL;
    static const char* const sMentalRay;
    static const char* const sPreviewColorAPI;
    // The defaults of "ShaderLanguage" (sMentalRaySL) and "RenderAPI"
    // (sMentalRay).
    static const char* const sDefaultShadingLanguage;
    static const char* const sDefaultRenderAPI;

    // Property names.
    static const char* const sShaderLanguage;
    static const char* const sShaderLanguageVersion;
    static const char* const sRenderAPI;
    static const char* const sRenderAPIVersion;
    static const char* const sRootBindingName;
    static const char* const sConstants;

    KRudTypedProperty<KString>& GetShaderLanguage() { return mShaderLanguage; }
    KRudTypedProperty<KString>& GetShaderLanguageVersion() { return mShaderLanguageVersion; }
    KRudTypedProperty<KString>& GetRenderAPI() { return mRenderAPI; }
    KRudTypedProperty<KString>& GetRenderAPIVersion() { return mRenderAPIVersion; }
    KRudTypedProperty<KString>& GetRootBindingName() { return mRootBindingName; }
    // The "Constants" compound; invalid when absent.
    KRudProperty GetConstants() const;

    // The first connected source operator whose "TargetName" is name, byte
    // for byte (a null name counts as ""); null when none.
    KRudBindingOperator* GetOperatorByTargetName(const char* name) const;

    // Other's names and property values (the constants among them).
    // Nothing when other is this implementation.
    KRudImplementation& Copy(const KRudImplementation& other);

    // Type 1: an instance named like this implementation; type 2: a new
    // implementation that receives Copy from this one. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudImplementation* TypedClone(KRudObject* container, int cloneType) const;

protected:
    KRudImplementation(KRudObjectRegistrar* manager, const char* name)
        : KRudObject(manager, name)
    {
    }
    ~KRudImplementation() override = default;

    // The five "KString" properties ("ShaderLanguage" and "RenderAPI" with
    // their defaults, the others ""), then the "Constants" compound; true.
    bool ConstructProperties(bool forceSet) override;

private:
    KRudTypedProperty<KString> mShaderLanguage;
    KRudTypedProperty<KString> mShaderLanguageVersion;
    KRudTypedProperty<KString> mRenderAPI;
    KRudTypedProperty<KString> mRenderAPIVersion;
    KRudTypedProperty<KString> mRootBindingName;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDIMPLEMENTATION_H
