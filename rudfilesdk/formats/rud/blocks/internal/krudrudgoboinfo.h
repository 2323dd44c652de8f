#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDGOBOINFO_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDGOBOINFO_H

// Internal to the RUD 5 reader and writer: one light gobo of a
// "GoboManager" block.
//
// Older RUD files keep the images that lights project (gobos) apart from
// the lights: the "GoboManager" block lists each gobo once, with its image
// file and how it is drawn, and "LightGobo" fields hand gobos to lights by
// name.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

struct KRudGoboInfo {
    explicit KRudGoboInfo(const KString& name) : mName(name) {}

    KString mName;
    KString mPath;                 // the image file
    // Ground projection, volumetric light, front-facing volumetric light.
    bool mDrawFlags[3] = {false, false, false};
    bool mAssigned = false;        // given to a light by a "LightGobo"
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDGOBOINFO_H
