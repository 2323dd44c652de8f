/*
 * Moves the keys of one take in time, and its local span with them, as the take's import offset
 * asks. KRudApplyTakeOffset makes the take current, works out the shift, runs a filter over the
 * current take of each container and ends with "Default" as the scene's current take.
 * KRudTakeOffsetMayShift tells from the info alone whether that work could move anything.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakeoffset.h"

#include "rudfilesdk/animation/krudkfcurvefilters.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"

namespace rudsdk_20102 {

bool KRudApplyTakeOffset(KRudScene& scene, KRudTakeInfo& info)
{
    scene.SetCurrentTakeName(info.mImportName.Buffer());
    KTime shift = info.mImportOffset;
    // For type 1 the offset is the shift itself. Otherwise it is the time the animation is to
    // start at: an offset of 10 seconds with a start at 4 gives a shift of 6.
    if (info.mImportOffsetType != 1) {
        KTime start(KTime::kInfinite), stop(KTime::kMinusInfinite);
        // The members are walked: a class query would first make and keep
        // a view of every container on the scene.
        KRudForEachSourceObjectOf<KRudTakeNodeContainer>(
            scene.GetRootProperty(),
            [&](KRudTakeNodeContainer& container) { container.GetAnimationInterval(start, stop); });
        // Without keys there is no start to move.
        shift = start <= stop ? info.mImportOffset - start : KTime(0);
    }
    if (shift.Get() != 0) {
        if (KRudKFCurveFilterTSS* filter =
                KRudKFCurveFilterTSS::Create(scene.GetObjectRegistrar(), "")) {
            // The range is unbounded so that no key is left behind.
            filter->SetStartTime(KTime(KTime::kMinusInfinite));
            filter->SetStopTime(KTime(KTime::kInfinite));
            filter->SetShift(shift);
            KRudForEachSourceObjectOf<KRudTakeNodeContainer>(
                scene.GetRootProperty(), [&](KRudTakeNodeContainer& container) {
                    KRudTakeNode* take = container.GetCurrentTakeNode();
                    if (take && take->GetKFCurveNode())
                        filter->ApplyToCurveNode(*take->GetKFCurveNode(), true);
                });
            filter->Destroy();
        }
        // Only the local span follows the keys; the reference span stays as it was.
        info.mLocalTimeSpan.mStart = info.mLocalTimeSpan.mStart + shift;
        info.mLocalTimeSpan.mStop = info.mLocalTimeSpan.mStop + shift;
    }
    scene.SetCurrentTakeName("Default");
    return true;
}

bool KRudTakeOffsetMayShift(const KRudTakeInfo& info)
{
    // For types other than 1 even a zero offset may shift: animation starting at 4 seconds moves
    // back by 4.
    return info.mImportOffsetType != 1 || info.mImportOffset.Get() != 0;
}

}  // namespace rudsdk_20102
