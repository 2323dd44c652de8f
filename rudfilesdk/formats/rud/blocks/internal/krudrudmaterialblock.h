// Internal header of the RUD plug-in: the surface material block of the
// RUD 6 and 7 readers' files.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMATERIALBLOCK_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMATERIALBLOCK_H

namespace rudsdk_20102 {

class KRud;
class KRudObject;
class KRudPropertyBlockReader;
class KRudPropertyTemplateTable;
class KRudSdkManager;
class KRudSurfaceMaterial;
class KString;

// A new material named name from the block the caller entered: an instance
// of referenceObject when it is a material, else a Phong ("Phong",
// "Blinn"), Lambert or plain material by the sub-type or, without one, by
// "ShadingModel" (any case; "Phong" when absent); "MultiLayer" and the
// property block, read by properties. Files before version 102 have their
// older colour properties carried over to the current ones. Null when no
// material can be made.
KRudSurfaceMaterial* KRudReadSurfaceMaterial(KRud& rud, KRudSdkManager& manager,
                                             const KRudPropertyTemplateTable& templates,
                                             KRudPropertyBlockReader& properties,
                                             const KString& name, const KString& subType,
                                             KRudObject* referenceObject);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMATERIALBLOCK_H
