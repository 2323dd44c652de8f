// Internal header of the RUD plug-in: the NURBS and patch grids that the
// RUD readers' geometry blocks store alike. Each reads from the block the
// caller entered. Grid sizes and orders come from the file: a surface is
// sized only once the values that must fill it are known to be there, and
// data errors are recorded on the field file while the surface keeps what
// was read.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSURFACEBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSURFACEBLOCKS_H

#include <climits>

namespace rudsdk_20102 {

class KRud;
class KRudNurb;
class KRudPatch;

// Where the NURBS blocks of the readers differ.
struct KRudNurbRules {
    // "Closed" gives the closed form from this "NurbVersion" on, the
    // periodic form before it.
    int mFirstClosedVersion;
    // The knot vectors hold exactly the knot counts; else at least.
    bool mExactKnots;
};
constexpr KRudNurbRules kRudNurbRules5 = {101, true};
constexpr KRudNurbRules kRudNurbRules6 = {INT_MIN, false};

// "NurbVersion", the orders ("NurbOrder"), "Form", "SurfaceDisplay",
// "Step", "Dimensions" with the points (x, y, z, w each) and knot vectors,
// and the multiplicities. False after a data error.
bool KRudReadNurbGrid(KRud& rud, KRudNurb& nurb, const KRudNurbRules& rules);
// "PatchVersion", "PatchType" ("Bezier", "BezierQuadric", "Cardinal",
// "BSpline" in any case, else linear), "Dimensions" with the points (x, y,
// z each, weight 1), "SurfaceDisplay", "Step", "Closed", "UCapped" and
// "VCapped".
void KRudReadPatchGrid(KRud& rud, KRudPatch& patch);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSURFACEBLOCKS_H
