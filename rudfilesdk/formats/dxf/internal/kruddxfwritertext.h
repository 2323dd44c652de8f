// Internal header of the DXF writer: the pieces its layer table and its
// polyface meshes share.
#ifndef RUDFILESDK_FORMATS_DXF_INTERNAL_KRUDDXFWRITERTEXT_H
#define RUDFILESDK_FORMATS_DXF_INTERNAL_KRUDDXFWRITERTEXT_H

#include "rudfilesdk/io/krudfileoutput.h"

namespace rudsdk_20102 {

class KRudNode;
class KRudSurfaceMaterial;

// The group-code line, then the integer right of three blanks.
inline void KRudDxfPutPair(KRudFileOutput& output, const char* code, int value)
{
    output.Put(code);
    output.Put("\n   ");
    output.PutNumber(value);
    output.Put('\n');
}

// The colour index of the material's "DiffuseColor" times "DiffuseFactor"
// (black without the colour, factor 1 without the factor).
int KRudDxfMaterialColor(const KRudSurfaceMaterial* material);
// The colour index of the node's last material; 0 without materials.
int KRudDxfNodeColor(const KRudNode& node);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_DXF_INTERNAL_KRUDDXFWRITERTEXT_H
