// Internal to the 3DS reader and writer: the size of the file's units.
//
// A file's master scale is the size of its unit in inches. With the
// "Rescaling" switch the scene is in centimetres, so a read multiplies the
// file's lengths by 2.54 times the master scale, and a write puts a master
// scale that makes that product 1 (or the scaling of the reference node a
// read made). Both sides take the factor from here and from the single
// float the file holds, so that a length written is divided by exactly
// the factor its read multiplies it by, and comes back however often it
// goes round.
#ifndef RUDFILESDK_FORMATS_3DS_INTERNAL_KRUD3DSUNITS_H
#define RUDFILESDK_FORMATS_3DS_INTERNAL_KRUD3DSUNITS_H

namespace rudsdk_20102 {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kInchesPerCentimetre = 1.0 / kCentimetresPerInch;

// Scene lengths per file unit: 2.54 with rescaling (else 1), times the
// master scale when it is above 0 (a file without one, or with one no
// tool writes, keeps its units).
inline double K3dsUnitFactor(bool rescaling, float masterScale)
{
    return (rescaling ? kCentimetresPerInch : 1.0) * (masterScale > 0.0f ? double(masterScale) : 1.0);
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_INTERNAL_KRUD3DSUNITS_H
