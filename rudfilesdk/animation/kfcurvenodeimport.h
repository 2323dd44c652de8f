#ifndef RUDFILESDK_ANIMATION_KFCURVENODEIMPORT_H
#define RUDFILESDK_ANIMATION_KFCURVENODEIMPORT_H

// Processing of a take's animation after import.
//
// When the import option "Import|AdvOptGrp|FileFormat|Rud|Merge_Layer_and_Timewarp"
// is on, the RUD readers hand each take node's curve tree to
// KFCurveNodeMergeLayersAndTimeWarps once the take node is read. Afterwards
// the tree has neither layers nor time warps, and looks as it did:
// - a node with layers is merged into its base curves (layer merge,
//   kfcurvenodemerge.h), sampled at the plot period through the time warp
//   in force for it (its own, else the nearest ancestor's), over that
//   warp's animation interval, or its own without one;
// - the curves of every other node under a time warp are baked: resampled
//   at the plot period over the warp's animation interval, each sample
//   taking the curve's value at the warped time;
// - every merged or baked node then gets the rotation filter after import
//   and, when the import settings ask for it, the constant-key reducer.
// The plot period, the rotation filter and the reduction are the import
// settings of kfcurveimportsettings.h.

namespace rudsdk_20102 {

class KFCurveNode;
class KRudObjectRegistrar;

// manager creates the constant-key reducer object; without one no keys are
// reduced.
void KFCurveNodeMergeLayersAndTimeWarps(KFCurveNode& root, KRudObjectRegistrar* manager);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVENODEIMPORT_H
