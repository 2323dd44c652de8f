#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKEOFFSET_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKEOFFSET_H

// Internal to the RUD readers: the import offset of a take just read.
//
// A take info may ask for its take to be moved in time on import: by its
// import offset (offset type 1), or so that the take starts at the import
// offset (any other type). The take's curves on every take-node container
// of the scene move by the shift, and so does the take's local time span.

namespace rudsdk_20102 {

class KRudScene;
class KRudTakeInfo;

// Shifts the take named by info's import name; the scene's current take is
// "Default" afterwards. Always true.
bool KRudApplyTakeOffset(KRudScene& scene, KRudTakeInfo& info);

// Whether info's offset may move its take: an offset of type 1 other than
// 0, or any offset of another type (the take's first key decides). When
// not, KRudApplyTakeOffset only makes the take, then "Default", current.
bool KRudTakeOffsetMayShift(const KRudTakeInfo& info);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKEOFFSET_H
