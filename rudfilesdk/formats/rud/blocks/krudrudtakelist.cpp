#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakelist.h"

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"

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

// Each take-node container of a document keeps its current take: what
// changes it while this lives is undone after.
class KCurrentTakesKept {
public:
    explicit KCurrentTakesKept(KRudDocument& document)
    {
        KRudForEachSourceObject(document.GetRootProperty(), [this](KRudObject* member) {
            if (auto* container = KRudCast<KRudTakeNodeContainer>(member))
                mKept.push_back({container, container->GetCurrentTakeNodeIndex()});
        });
    }
    ~KCurrentTakesKept()
    {
        for (const auto& [container, index] : mKept) {
            if (container->GetCurrentTakeNodeIndex() != index)
                container->SetCurrentTakeNodeByIndex(index);
        }
    }
    KCurrentTakesKept(const KCurrentTakesKept&) = delete;
    KCurrentTakesKept& operator=(const KCurrentTakesKept&) = delete;

private:
    std::vector<std::pair<KRudTakeNodeContainer*, int>> mKept;
};

// A local or reference span of the take that is all zero becomes the
// animation interval of the scene in that take, or 0 to 1 second without
// animation. The scene's objects are put in the take to ask.
void FillTakeSpans(KRudScene* scene, KRudTakeInfo& take)
{
    const auto empty = [](const KRudTimeSpan& span) {
        return span.mStart.Get() == 0 && span.mStop.Get() == 0;
    };
    if (!empty(take.mLocalTimeSpan) && !empty(take.mReferenceTimeSpan))
        return;
    KTime start(KTime::kInfinite);
    KTime stop(KTime::kMinusInfinite);
    if (scene) {
        KRudForEachSourceObject(scene->GetRootProperty(), [&take](KRudObject* member) {
            if (auto* container = KRudCast<KRudTakeNodeContainer>(member))
                container->SetCurrentTakeNodeByName(take.mName.Buffer());
        });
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

}  // namespace

std::vector<KRudTakeInfo> KRudSelectedTakes(KRudDocument& document, KRudScene* scene)
{
    KArrayTemplate<KString*> names;
    document.FillTakeNameArray(names);
    std::vector<KRudTakeInfo> takes;
    for (KString* name : names) {
        if (!(*name == KRudTakeNode::kDefaultName)) {
            const KRudTakeInfo* info = document.GetTakeInfo(*name);
            if (!info || info->mSelect) {
                takes.push_back(info ? *info : KRudTakeInfo());
                takes.back().mName = *name;
            }
        }
        delete name;
    }
    KCurrentTakesKept kept(document);
    for (KRudTakeInfo& take : takes)
        FillTakeSpans(scene, take);
    return takes;
}

KString KRudFileTakeName(const KString& take)
{
    return take.IsEmpty() ? KString(KRudTakeNode::kDefaultName) : take;
}

KString KRudFileCurrentTake(const KRudDocument& document, const std::vector<KRudTakeInfo>& takes)
{
    const KString current = document.GetCurrentTakeName();
    for (const KRudTakeInfo& take : takes) {
        if (take.mName == current)
            return KRudFileTakeName(current);
    }
    return current;
}

KRudNode* KRudCameraSwitcherNode(KRudScene* scene)
{
    KRudCameraSwitcher* switcher =
        scene ? scene->GetGlobalCameraSettings().GetCameraSwitcher() : nullptr;
    return switcher ? switcher->GetNode() : nullptr;
}

void KRudWriteObjectChannels(KRud& rud, KRudObject& object, const char* take, bool defaultsOnly,
                             bool legacy, KFCurveNode* transformGiven)
{
    const auto store = [&](KFCurveNode* curveNode) {
        curveNode->RudStore(rud, defaultsOnly, true, true, "Channel", true, legacy);
    };
    KFCurveNode* transform[3] = {};
    bool anyTransform = false;
    for (int i = 0; i < 3; ++i) {
        KRudProperty property = object.FindProperty(kTransformProperties[i]);
        if (transformGiven)
            transform[i] = i < transformGiven->GetCount() ? transformGiven->Get(i) : nullptr;
        else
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
    std::vector<KRudTakeInfo> takes = KRudSelectedTakes(document, scene);
    rud.FieldWriteNamedKString("Current", KRudFileCurrentTake(document, takes));
    KCurrentTakesKept kept(document);
    for (KRudTakeInfo& take : takes) {
        const KString name = KRudFileTakeName(take.mName);
        rud.FieldWriteBegin("Take");
        rud.FieldWriteKString(name);
        rud.FieldWriteBlockBegin();
        KString fileName = name;
        fileName += ".tak";
        for (const char* blank : {" ", "\t"}) {
            while (fileName.FindAndReplace(blank, "_", 0)) {
            }
        }
        rud.FieldWriteNamedKString("FileName", fileName);
        rud.FieldWriteNamedTimeSpan("LocalTime", take.mLocalTimeSpan.mStart, take.mLocalTimeSpan.mStop);
        rud.FieldWriteNamedTimeSpan("ReferenceTime", take.mReferenceTimeSpan.mStart,
                                    take.mReferenceTimeSpan.mStop);
        if (!take.mDescription.IsEmpty())
            rud.FieldWriteNamedKString("Comments", take.mDescription);
        KRudWriteThumbnail(rud, take.GetTakeThumbnail(), tail);
        animation(take);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace rudsdk_20102
