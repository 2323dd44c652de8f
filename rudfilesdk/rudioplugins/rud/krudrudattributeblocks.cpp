#include "rudfilesdk/rudioplugins/rud/krudrudattributeblocks.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/krudplugins/krudlight.h"
#include "rudfilesdk/krudplugins/krudnull.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

void SetNumber(KRudObject& object, const char* name, double value)
{
    object.FindProperty(name).Set(&value, eRUD_NUMBER);
}

}  // namespace

void KRudReadNull(KRud& rud, KRudNull& null)
{
    if (!rud.FieldReadBegin("Properties"))
        return;
    if (rud.FieldReadBlockBegin()) {
        if (rud.FieldReadBegin("Size")) {
            SetNumber(null, "Size", rud.FieldReadDouble());
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReadLight(KRud& rud, KRudLight& light)
{
    if (rud.FieldReadNamedInt("LightTypeVersion", 0) > 201) {
        if (rud.FieldReadBegin("Color")) {
            rudDouble3 color;
            rud.FieldRead3Doubles(color.Data());
            light.FindProperty("Color").Set(&color, eRUD_VECTOR);
            rud.FieldReadEnd();
        }
        SetNumber(light, "Intensity", rud.FieldReadNamedDouble("Intensity", 0.0));
        SetNumber(light, "Cone angle", rud.FieldReadNamedDouble("ConeAngle", 0.0));
        SetNumber(light, "Fog", rud.FieldReadNamedDouble("Fog", 0.0));
    }
    const int type = rud.FieldReadNamedInt("LightType", 0);
    light.FindProperty("LightType").Set(&type, eRUD_ENUM);
    const bool cast = rud.FieldReadNamedInt("CastLight", 1) != 0;
    light.FindProperty("CastLightOnObject").Set(&cast, eRUD_BOOL);
}

}  // namespace rudsdk_20102
