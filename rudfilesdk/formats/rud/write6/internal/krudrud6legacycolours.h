// Internal header of the RUD plug-in: the colour properties that readers
// of materials before version 102 look for ("Emissive", "Ambient",
// "Diffuse", "Specular", "Shininess", "Opacity", "Reflectivity"), each
// computed from a colour (or number) and a factor of the material.
//
// The RUD 6 writer puts them on a Lambert or Phong material for the length
// of its block and takes them away again: a property of such a name that
// the material has of its own is written with the computed value and then
// gets its value back. However the block ends, memory running out
// included, the material is left as it was.
//
//     {
//         const KRudLegacyColourProperties legacy(material);
//         ... write the material's properties ...
//     }
#ifndef RUDFILESDK_FORMATS_RUD_WRITE6_INTERNAL_KRUDRUD6LEGACYCOLOURS_H
#define RUDFILESDK_FORMATS_RUD_WRITE6_INTERNAL_KRUDRUD6LEGACYCOLOURS_H

#include <vector>

#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudSurfaceMaterial;

class KRudLegacyColourProperties {
public:
    explicit KRudLegacyColourProperties(KRudSurfaceMaterial& material);
    ~KRudLegacyColourProperties();
    KRudLegacyColourProperties(const KRudLegacyColourProperties&) = delete;
    KRudLegacyColourProperties& operator=(const KRudLegacyColourProperties&) = delete;

private:
    struct KPut {
        KRudProperty mProperty;
        bool mMade;
        double mFormer[3];
    };
    void PutAll();
    void Put(const char* name, const double* value, int type, bool differs);
    // The material as it was: the properties made go, the others get
    // their values back.
    void GiveBack();

    KRudSurfaceMaterial& mMaterial;
    std::vector<KPut> mPut;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_WRITE6_INTERNAL_KRUDRUD6LEGACYCOLOURS_H
