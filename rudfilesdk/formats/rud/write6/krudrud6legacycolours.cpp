#include "rudfilesdk/formats/rud/write6/internal/krudrud6legacycolours.h"

#include <cstring>
#include <iterator>

#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

namespace {

// The colour properties of materials before version 102, each computed
// from a colour (or number) and a factor of the material.
struct KLegacyColourProperty {
    const char* mName;
    const char* mColour;
    const char* mFactor;
    bool mPhongOnly;
};

// In the order of the block. "Opacity" is one minus the mean of the
// transparent colour times its factor; readers of the older files take the
// reflectivity for the reflection factor.
const KLegacyColourProperty kLegacyColourProperties[] = {
    {"Emissive", "EmissiveColor", "EmissiveFactor", false},
    {"Ambient", "AmbientColor", "AmbientFactor", false},
    {"Diffuse", "DiffuseColor", "DiffuseFactor", false},
    {"Specular", "SpecularColor", "SpecularFactor", true},
    {"Shininess", "ShininessExponent", nullptr, true},
    {"Opacity", "TransparentColor", "TransparencyFactor", false},
    {"Reflectivity", "ReflectionFactor", nullptr, true},
};

}  // namespace

KRudLegacyColourProperties::KRudLegacyColourProperties(KRudSurfaceMaterial& material)
    : mMaterial(material)
{
    if (!material.Is(KRudSurfaceLambert::ClassId))
        return;
    // Room for every row first, so that a property put is recorded without
    // allocating; what a put that throws leaves goes at once, as the
    // destructor of an unfinished object does not run.
    mPut.reserve(std::size(kLegacyColourProperties));
    try {
        PutAll();
    } catch (...) {
        GiveBack();
        throw;
    }
}

KRudLegacyColourProperties::~KRudLegacyColourProperties() { GiveBack(); }

void KRudLegacyColourProperties::PutAll()
{
    KRudSurfaceMaterial& material = mMaterial;
    const bool phong = material.Is(KRudSurfacePhong::ClassId);
    // An instance of a material of the same kind needs only the values that
    // differ from it.
    const KRudObject* referenced = material.GetReferenceTo();
    const KRudObject* base =
        referenced && referenced->GetRuntimeClassId() == material.GetRuntimeClassId() ? referenced
                                                                                     : nullptr;
    const auto differs = [&](const char* name) {
        return name && (!base || !material.FindProperty(name).CompareValue(base->FindProperty(name)));
    };
    for (const KLegacyColourProperty& row : kLegacyColourProperties) {
        if (row.mPhongOnly && !phong)
            continue;
        const KRudProperty source = material.FindProperty(row.mColour);
        double factor = 1.0;
        if (row.mFactor)
            material.FindProperty(row.mFactor).Get(&factor, eRUD_NUMBER);
        const bool changed = differs(row.mColour) || differs(row.mFactor);
        double value[3] = {0.0, 0.0, 0.0};
        if (!row.mFactor) {
            source.Get(value, eRUD_NUMBER);
            Put(row.mName, value, eRUD_NUMBER, changed);
            continue;
        }
        source.Get(value, eRUD_VECTOR);
        for (double& component : value)
            component *= factor;
        if (std::strcmp(row.mName, "Opacity") == 0) {
            const double opacity = 1.0 - (value[0] + value[1] + value[2]) / 3.0;
            Put(row.mName, &opacity, eRUD_NUMBER, changed);
        } else {
            Put(row.mName, value, eRUD_VECTOR, changed);
        }
    }
}

void KRudLegacyColourProperties::GiveBack()
{
    for (KPut& put : mPut) {
        if (put.mMade)
            put.mProperty.Destroy();
        else
            put.mProperty.Set(put.mFormer, put.mProperty.GetPropertyDataType().GetType());
    }
}

void KRudLegacyColourProperties::Put(const char* name, const double* value, int type, bool differs)
{
    KRudProperty present = mMaterial.FindProperty(name);
    if (present.IsValid()) {
        // The material's own property: written with the computed value when
        // it holds a value of that kind, else as it is.
        KPut put{present, false, {0.0, 0.0, 0.0}};
        if (present.GetPropertyDataType().GetType() == type && present.Get(put.mFormer, type) &&
            present.Set(value, type))
            mPut.push_back(put);
        return;
    }
    if (!differs)
        return;
    KRudProperty made = KRudProperty::CreateOnObject(
        &mMaterial, name, KRudGetDataType(type == eRUD_VECTOR ? eDT_COLOR : eDT_NUMBER));
    if (made.IsValid()) {
        made.Set(value, type);
        mPut.push_back({made, true, {0.0, 0.0, 0.0}});
    }
}

}  // namespace rudsdk_20102
