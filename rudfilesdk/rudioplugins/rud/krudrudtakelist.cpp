/*
 * Helpers around a document's takes: the selected ones, a file name for one, and the time spans of
 * one. The spans come from the animation of the scene's nodes and of its camera switcher, when
 * there is one.
 */
#include "rudfilesdk/rudioplugins/rud/krudrudtakelist.h"

#include "rudfilesdk/krudplugins/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/kruddocument.h"
#include "rudfilesdk/krudplugins/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/krudplugins/krudtakeinfo.h"

namespace rudsdk_20102 {

std::vector<KRudTakeInfo*> KRudSelectedTakes(KRudDocument& document)
{
    KArrayTemplate<KString*> names;
    document.FillTakeNameArray(names);
    std::vector<KRudTakeInfo*> takes;
    for (KString* name : names) {
        if (!(*name == "Default")) {
            KRudTakeInfo* take = document.GetTakeInfo(*name);
            if (!take) {
                // A listed name without take info gets one holding just that name. It is looked up
                // again so that the result points at the document's object, not at this local.
                KRudTakeInfo added;
                added.mName = *name;
                document.SetTakeInfo(added);
                take = document.GetTakeInfo(*name);
            }
            if (take && take->mSelect)
                takes.push_back(take);
        }
        // The array's strings are owned here, so "Default" is deleted too, though it is skipped
        // above.
        delete name;
    }
    return takes;
}

KString KRudTakeFileName(const KString& take)
{
    KString fileName = take;
    fileName += ".tak";
    for (const char* blank : {" ", "\t"}) {
        // Repeats until no blank is left: "Walk fast" becomes "Walk_fast.tak".
        while (fileName.FindAndReplace(blank, "_", 0)) {
        }
    }
    return fileName;
}

KRudNode* KRudCameraSwitcherNode(KRudScene* scene)
{
    KRudCameraSwitcher* switcher =
        scene ? scene->GetGlobalCameraSettings().GetCameraSwitcher() : nullptr;
    return switcher ? switcher->GetNode() : nullptr;
}

void KRudFillTakeSpans(KRudScene* scene, KRudTakeInfo& take)
{
    const auto empty = [](const KRudTimeSpan& span) {
        return span.mStart.Get() == 0 && span.mStop.Get() == 0;
    };
    if (!empty(take.mLocalTimeSpan) && !empty(take.mReferenceTimeSpan))
        return;
    // The interval starts inverted; if it still is after the queries, nothing was animated.
    KTime start(KTime::kInfinite);
    KTime stop(KTime::kMinusInfinite);
    if (scene) {
        // The take becomes the scene's current one and remains so after the return.
        scene->SetCurrentTakeName(take.mName.Buffer());
        scene->GetRootNode()->GetAnimationInterval(start, stop);
        if (KRudNode* switcher = KRudCameraSwitcherNode(scene))
            switcher->GetAnimationInterval(start, stop);
    }
    // No animation: one second.
    if (stop < start) {
        start = KTime(0);
        stop = KTime(KTime::kTicksPerSecond);
    }
    for (KRudTimeSpan* span : {&take.mLocalTimeSpan, &take.mReferenceTimeSpan}) {
        // A span that was already set is kept, even when the other one is filled.
        if (empty(*span)) {
            span->mStart = start;
            span->mStop = stop;
        }
    }
}

}  // namespace rudsdk_20102
