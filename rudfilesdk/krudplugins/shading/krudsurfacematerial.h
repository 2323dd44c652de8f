#ifndef RUDFILESDK_KRUDPLUGINS_SHADING_KRUDSURFACEMATERIAL_H
#define RUDFILESDK_KRUDPLUGINS_SHADING_KRUDSURFACEMATERIAL_H

// Surface materials: how a surface reflects light.
//
// A material keeps its whole state in properties with fixed names, data
// types and defaults. KRudSurfaceMaterial holds the shading model's name
// ("ShadingModel", "Unknown") and "MultiLayer"; KRudSurfaceLambert adds
// emissive, ambient and diffuse colour with their factors, bump, normal
// map, transparency and displacement; KRudSurfacePhong adds specular
// colour, shininess and reflection. Files store every material as a
// "Material" whose "ShadingModel" ("Lambert", "Phong") tells the readers
// which class to make.
//
// The property names are published below; the texture channels of the
// layer elements are named after them. Nodes use materials by having them
// as sources; material layer elements point at them.

#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/shading/krudshadingobject.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudSurfaceMaterial : public KRudShadingObject {
    KRUD_OBJECT_DECLARE(KRudSurfaceMaterial)
    KRUD_PROPERTIES_BOUND_BY_TABLE(KRudSurfaceMaterial)

public:
    // Property names, in the order the classes create them.
    static const char* const sShadingModel;
    static const char* const sMultiLayer;
    static const char* const sEmissive;
    static const char* const sEmissiveFactor;
    static const char* const sAmbient;
    static const char* const sAmbientFactor;
    static const char* const sDiffuse;
    static const char* const sDiffuseFactor;
    static const char* const sSpecular;
    static const char* const sSpecularFactor;
    static const char* const sShininess;
    static const char* const sBump;
    static const char* const sNormalMap;
    static const char* const sBumpFactor;
    static const char* const sTransparentColor;
    static const char* const sTransparencyFactor;
    static const char* const sReflection;
    static const char* const sReflectionFactor;
    static const char* const sDisplacementColor;
    static const char* const sDisplacementFactor;
    // "ShadingModel" of a plain material.
    static const char* const sShadingModelDefault;

    KRudTypedProperty<KString>& GetShadingModel() { return mShadingModel; }
    KRudTypedProperty<rudBool1>& GetMultiLayer() { return mMultiLayer; }

    // Whether every property of this material has a property of the same
    // name and data type on other with an equal value. One-sided:
    // properties that only other has are not looked at.
    bool IsEqual(const KRudSurfaceMaterial& other) const;

    // The names and takes of other, then the value of every property.
    // Nothing when other is this material.
    void Copy(const KRudSurfaceMaterial& other);

    // Type 1: an instance of this material's class sharing its
    // properties; type 2: a new material of the same class and name that
    // receives Copy from this one. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudSurfaceMaterial* TypedClone(KRudObject* container, int cloneType) const;

protected:
    KRudSurfaceMaterial(KRudObjectRegistrar* manager, const char* name)
        : KRudShadingObject(manager, name)
    {
    }
    ~KRudSurfaceMaterial() override = default;

    // "ShadingModel" "Unknown", "MultiLayer" false; true.
    bool ConstructProperties(bool forceSet) override;

private:
    KRudTypedProperty<KString> mShadingModel;
    KRudTypedProperty<rudBool1> mMultiLayer;
};

class KRudSurfaceLambert : public KRudSurfaceMaterial {
    KRUD_OBJECT_DECLARE(KRudSurfaceLambert)
    KRUD_PROPERTIES_BOUND_BY_TABLE(KRudSurfaceLambert)

public:
    KRudTypedProperty<rudDouble3>& GetEmissiveColor() { return mEmissiveColor; }
    KRudTypedProperty<rudDouble1>& GetEmissiveFactor() { return mEmissiveFactor; }
    KRudTypedProperty<rudDouble3>& GetAmbientColor() { return mAmbientColor; }
    KRudTypedProperty<rudDouble1>& GetAmbientFactor() { return mAmbientFactor; }
    KRudTypedProperty<rudDouble3>& GetDiffuseColor() { return mDiffuseColor; }
    KRudTypedProperty<rudDouble1>& GetDiffuseFactor() { return mDiffuseFactor; }
    KRudTypedProperty<rudDouble3>& GetBump() { return mBump; }
    KRudTypedProperty<rudDouble3>& GetNormalMap() { return mNormalMap; }
    KRudTypedProperty<rudDouble1>& GetBumpFactor() { return mBumpFactor; }
    KRudTypedProperty<rudDouble3>& GetTransparentColor() { return mTransparentColor; }
    KRudTypedProperty<rudDouble1>& GetTransparencyFactor() { return mTransparencyFactor; }
    KRudTypedProperty<rudDouble3>& GetDisplacementColor() { return mDisplacementColor; }
    KRudTypedProperty<rudDouble1>& GetDisplacementFactor() { return mDisplacementFactor; }

protected:
    KRudSurfaceLambert(KRudObjectRegistrar* manager, const char* name)
        : KRudSurfaceMaterial(manager, name)
    {
    }
    ~KRudSurfaceLambert() override = default;

    // The material's properties, the thirteen Lambert ones (emissive 0,
    // ambient 0.2, diffuse 0.8, transparency factor 0, the other factors
    // 1), then "ShadingModel" again with the default "Lambert"; true.
    bool ConstructProperties(bool forceSet) override;

private:
    KRudTypedProperty<rudDouble3> mEmissiveColor;
    KRudTypedProperty<rudDouble1> mEmissiveFactor;
    KRudTypedProperty<rudDouble3> mAmbientColor;
    KRudTypedProperty<rudDouble1> mAmbientFactor;
    KRudTypedProperty<rudDouble3> mDiffuseColor;
    KRudTypedProperty<rudDouble1> mDiffuseFactor;
    KRudTypedProperty<rudDouble3> mBump;
    KRudTypedProperty<rudDouble3> mNormalMap;
    KRudTypedProperty<rudDouble1> mBumpFactor;
    KRudTypedProperty<rudDouble3> mTransparentColor;
    KRudTypedProperty<rudDouble1> mTransparencyFactor;
    KRudTypedProperty<rudDouble3> mDisplacementColor;
    KRudTypedProperty<rudDouble1> mDisplacementFactor;
};

// Readers make a Phong material per node that has none, and a scene's
// release then gives back one heap block per node among its others: they
// are taken from slabs in creation order instead (krudcreationorderslabs.h).
class KRudSurfacePhong : public KRudSurfaceLambert, public KRudCreationOrderAllocated<KRudSurfacePhong> {
    KRUD_OBJECT_DECLARE(KRudSurfacePhong)
    KRUD_PROPERTIES_BOUND_BY_TABLE(KRudSurfacePhong)

public:
    KRudTypedProperty<rudDouble3>& GetSpecularColor() { return mSpecularColor; }
    KRudTypedProperty<rudDouble1>& GetSpecularFactor() { return mSpecularFactor; }
    KRudTypedProperty<rudDouble1>& GetShininessExponent() { return mShininessExponent; }
    KRudTypedProperty<rudDouble3>& GetReflectionColor() { return mReflectionColor; }
    KRudTypedProperty<rudDouble1>& GetReflectionFactor() { return mReflectionFactor; }

protected:
    KRudSurfacePhong(KRudObjectRegistrar* manager, const char* name)
        : KRudSurfaceLambert(manager, name)
    {
    }
    ~KRudSurfacePhong() override = default;

    // The Lambert properties, the five Phong ones (specular 0.2, shininess
    // 20, reflection 0, factors 1), then "ShadingModel" again with the
    // default "Phong"; true.
    bool ConstructProperties(bool forceSet) override;
    // The properties, then "ShadingModel" set to "Phong" on every material
    // but the one whose properties became the class root's (which holds
    // that default): on one made from a source, on its own page when the
    // source shows another model.
    bool Construct(KRudObject* source) override;

private:
    KRudTypedProperty<rudDouble3> mSpecularColor;
    KRudTypedProperty<rudDouble1> mSpecularFactor;
    KRudTypedProperty<rudDouble1> mShininessExponent;
    KRudTypedProperty<rudDouble3> mReflectionColor;
    KRudTypedProperty<rudDouble1> mReflectionFactor;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_SHADING_KRUDSURFACEMATERIAL_H
