#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakelist.h"

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

// The local transform, stored together in "Transform" under short names.
const char* const kTransformProperties[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};

bool IsTransformProperty(const KString& name)
{
    for (const char* transform : kTransformProperties) {
        if (name == transform)
            return true;
    }
    return false;
}

}  // namespace

std::vector<KRudTakeInfo*> KRudSelectedTakes(KRudDocument& document)
{
    KArrayTemplate<KString*> names;
    document.FillTakeNameArray(names);
    std::vector<KRudTakeInfo*> takes;
    for (KString* name : names) {
        if (!(*name == "Default")) {
            KRudTakeInfo* take = document.GetTakeInfo(*name);
            if (!take) {
                KRudTakeInfo added;
                added.mName = *name;
                document.SetTakeInfo(added);
                take = document.GetTakeInfo(*name);
            }
            if (take && take->mSelect)
                takes.push_back(take);
        }
        delete name;
    }
    return takes;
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
    KTime start(KTime::kInfinite);
    KTime stop(KTime::kMinusInfinite);
    if (scene) {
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
        if (empty(*span)) {
            span->mStart = start;
            span->mStop = stop;
        }
    }
}

void KRudWriteObjectChannels(KRud& rud, KRudObject& object, const char* take, bool defaultsOnly,
                             bool legacy)
{
    const auto store = [&](KFCurveNode* curveNode) {
        curveNode->RudStore(rud, defaultsOnly, true, true, "Channel", true, legacy);
    };
    KFCurveNode* transform[3] = {};
    bool anyTransform = false;
    for (int i = 0; i < 3; ++i) {
        KRudProperty property = object.FindProperty(kTransformProperties[i]);
        transform[i] = property.IsValid() ? property.GetKFCurveNode(false, take) : nullptr;
        anyTransform = anyTransform || transform[i];
    }
    if (anyTransform) {
        rud.FieldWriteBegin("Channel");
        rud.FieldWriteString("Transform");
        rud.FieldWriteBlockBegin();
        for (KFCurveNode* curveNode : transform) {
            if (curveNode)
                store(curveNode);
        }
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
         property = object.GetNextProperty(property)) {
        if (IsTransformProperty(property.GetName()))
            continue;
        if (KFCurveNode* curveNode = property.GetKFCurveNode(false, take))
            store(curveNode);
    }
}


void KRudWriteTakes(KRud& rud, KRudDocument& document, KRudScene* scene, KRudObjectTail* tail,
                    const std::function<void(KRudTakeInfo&)>& animation)
{
    rud.WriteComment("Takes and animation section");
    rud.WriteComment("----------------------------------------------------");
    rud.WriteComment("");
    rud.FieldWriteBegin("Takes");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedString("Current", document.GetCurrentTakeName());
    for (KRudTakeInfo* take : KRudSelectedTakes(document)) {
        rud.FieldWriteBegin("Take");
        rud.FieldWriteKString(take->mName);
        rud.FieldWriteBlockBegin();
        KString fileName = take->mName;
        fileName += ".tak";
        for (const char* blank : {" ", "\t"}) {
            while (fileName.FindAndReplace(blank, "_", 0)) {
            }
        }
        rud.FieldWriteNamedKString("FileName", fileName);
        KRudFillTakeSpans(scene, *take);
        rud.FieldWriteNamedTimeSpan("LocalTime", take->mLocalTimeSpan.mStart,
                                    take->mLocalTimeSpan.mStop);
        rud.FieldWriteNamedTimeSpan("ReferenceTime", take->mReferenceTimeSpan.mStart,
                                    take->mReferenceTimeSpan.mStop);
        if (!take->mDescription.IsEmpty())
            rud.FieldWriteNamedKString("Comments", take->mDescription);
        KRudWriteThumbnail(rud, take->GetTakeThumbnail(), tail);
        animation(*take);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace rudsdk_20102
