/*
 * Chooses which takes of a document go into a file and writes them as its "Takes" section,
 * together with the channels of an object. KRudWriteTakes gets copies of the take infos from
 * KRudSelectedTakes, with their empty spans filled in, and writes one "Take" block for each,
 * leaving the contents to the caller's animation callback. Names pass through KRudFileTakeName
 * before they are written as a take's name. The current take of each container is shared state:
 * KRudSelectedTakes and KRudWriteTakes put it back when they end, while KRudPlayedTake leaves it
 * changed for its caller.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakelist.h"

#include <algorithm>

#include "rudfilesdk/animation/kfcurve.h"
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

// KRudWriteObjectChannels leaves these three out of its pass over the properties, because they go
// into the "Transform" block instead.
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
            // Only containers whose take was changed are set again.
            if (container->GetCurrentTakeNodeIndex() != index)
                container->SetCurrentTakeNodeByIndex(index);
        }
    }
    // A copy would put the same takes back a second time, at whatever moment it is destroyed.
    KCurrentTakesKept(const KCurrentTakesKept&) = delete;
    KCurrentTakesKept& operator=(const KCurrentTakesKept&) = delete;

private:
    // The pointers are not owned: the containers must outlive this object. An index means the same
    // take only as long as the container's take nodes keep their order.
    std::vector<std::pair<KRudTakeNodeContainer*, int>> mKept;
};

// A local or reference span of the take that is all zero becomes the
// animation interval of the scene in that take, or 0 to 1 second without
// animation. The scene's objects are put in the take to ask.
void FillTakeSpans(KRudScene* scene, KRudTakeInfo& take)
{
    // Both ends must be zero: a span from 0 to 2 seconds counts as given.
    const auto empty = [](const KRudTimeSpan& span) {
        return span.mStart.Get() == 0 && span.mStop.Get() == 0;
    };
    if (!empty(take.mLocalTimeSpan) && !empty(take.mReferenceTimeSpan))
        return;
    // The interval starts out inverted, with start after stop. If it is still inverted after the
    // queries, no animation was found.
    KTime start(KTime::kInfinite);
    KTime stop(KTime::kMinusInfinite);
    if (scene) {
        // Nothing in this function puts the former takes back; the KCurrentTakesKept in
        // KRudSelectedTakes does so after the last take is filled.
        KRudForEachSourceObject(scene->GetRootProperty(), [&take](KRudObject* member) {
            if (auto* container = KRudCast<KRudTakeNodeContainer>(member))
                container->SetCurrentTakeNodeByName(take.mName.Buffer());
        });
        scene->GetRootNode()->GetAnimationInterval(start, stop);
        // The switcher's node is asked separately, with the same start and stop, so that its
        // animation counts towards the one interval.
        if (KRudNode* switcher = KRudCameraSwitcherNode(scene))
            switcher->GetAnimationInterval(start, stop);
    }
    // No animation: one second.
    if (stop < start) {
        start = KTime(0);
        stop = KTime(KTime::kTicksPerSecond);
    }
    for (KRudTimeSpan* span : {&take.mLocalTimeSpan, &take.mReferenceTimeSpan}) {
        // Each span is judged by itself: with a local span of 1 to 3 seconds and a reference span
        // of 0 to 0, only the reference span is replaced.
        if (empty(*span)) {
            span->mStart = start;
            span->mStop = stop;
        }
    }
}

// A curve node with children has keys when one of them has; one without
// children when its curve has.
bool CurveNodeHasKeys(const KFCurveNode& curveNode)
{
    // The curve of a node with children is not looked at. Null children are skipped, and the
    // search ends at the first child with keys.
    if (curveNode.GetCount() > 0) {
        for (int i = 0; i < curveNode.GetCount(); ++i) {
            if (KFCurveNode* child = curveNode.Get(i); child && CurveNodeHasKeys(*child))
                return true;
        }
        return false;
    }
    return curveNode.GetCurve() && curveNode.GetCurve()->KeyGetCount() > 0;
}

// Whether a member of the document has keys in its default take.
bool AnyDefaultTakeKeyed(KRudDocument& document)
{
    bool keyed = false;
    KRudForEachSourceObject(document.GetRootProperty(), [&keyed](KRudObject* member) {
        // The walk itself cannot be stopped, but once keyed is true the || skips the key search
        // for the remaining members.
        keyed = keyed ||
                (KRudCast<KRudTakeNodeContainer>(member) && KRudHasKeys(*member, KRudTakeNode::kDefaultName));
    });
    return keyed;
}

}  // namespace

// The result holds copies, so filling the spans does not touch the document's own take infos.
// Takes keep the order of the document's name list, except that the default take, if added, comes
// last.
std::vector<KRudTakeInfo> KRudSelectedTakes(KRudDocument& document, KRudScene* scene)
{
    KArrayTemplate<KString*> names;
    document.FillTakeNameArray(names);
    std::vector<KRudTakeInfo> takes;
    const auto select = [&](const KString& name) {
        const KRudTakeInfo* info = document.GetTakeInfo(name);
        // A take without an info counts as selected and gets a newly made one. The name is then
        // set from the list, so that the copy carries it in either case.
        if (!info || info->mSelect) {
            takes.push_back(info ? *info : KRudTakeInfo());
            takes.back().mName = name;
        }
    };
    for (KString* name : names) {
        // The default take is held back here and decided on below, since it goes out only if it
        // has keys and no other take uses its name in the file.
        if (!(*name == KRudTakeNode::kDefaultName))
            select(*name);
        // The strings in the array belong to this function, so each is deleted, the held back one
        // too.
        delete name;
    }
    const KString defaultName(KRudTakeNode::kDefaultName);
    // A selected take "" is written under the default name. With "" and "Walk" selected this is
    // true, and the default take is not added as a second take of the same name.
    const bool defaultListed = std::any_of(takes.begin(), takes.end(), [&](const KRudTakeInfo& take) {
        return KRudFileTakeName(take.mName) == defaultName;
    });
    // The walk over all members runs only when the name is still free. A default take that has
    // keys still goes through select, which leaves it out if its info is not selected.
    if (!defaultListed && AnyDefaultTakeKeyed(document))
        select(defaultName);
    // Made before the first FillTakeSpans call, so that it records the takes the caller had set.
    KCurrentTakesKept kept(document);
    for (KRudTakeInfo& take : takes)
        FillTakeSpans(scene, take);
    return takes;
}

KString KRudFileTakeName(const KString& take)
{
    return take.IsEmpty() ? KString(KRudTakeNode::kDefaultName) : take;
}

// When no selected take matches, the document's own name is returned as it stands, without the
// mapping.
KString KRudFileCurrentTake(const KRudDocument& document, const std::vector<KRudTakeInfo>& takes)
{
    // Files name the take "" a scene starts with as the default take: a
    // document playing either plays that take of the file.
    const KString current = KRudFileTakeName(document.GetCurrentTakeName());
    for (const KRudTakeInfo& take : takes) {
        if (KRudFileTakeName(take.mName) == current)
            return current;
    }
    return document.GetCurrentTakeName();
}

// Returns the name to read the object's channels under: take itself, the default take's name if
// that one has keys, or null if there is nothing to play. The result may be the caller's own
// pointer, so it is valid only as long as take is.
const char* KRudPlayedTake(KRudTakeNodeContainer& object, const char* take)
{
    // Index 0 is the default take, so a request for the default take by name also goes on to the
    // key test below.
    if (object.SetCurrentTakeNodeByName(take) && object.GetCurrentTakeNodeIndex() != 0)
        return take;
    // The default take is current now, found or fallen back to.
    return KRudHasKeys(object, KRudTakeNode::kDefaultName) ? KRudTakeNode::kDefaultName : nullptr;
}

// The take is passed by name, so callers need not make it current first. A curve node without any
// keys does not count.
bool KRudHasKeys(KRudObject& object, const char* take)
{
    for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
         property = object.GetNextProperty(property)) {
        const KFCurveNode* channel = property.GetKFCurveNode(false, take);
        if (channel && CurveNodeHasKeys(*channel))
            return true;
    }
    return false;
}

// A channel keyed only in the default take counts too. With axes, one keyed axis of X, Y and Z is
// enough; without, the channel is asked about as a whole, with a null axis.
bool KRudChannelHasKeys(KRudTakeNodeContainer& object, const char* channel, bool axes)
{
    KRudTakeNode* defaults = object.GetDefaultTakeNode();
    const auto keyed = [&](const char* axis) {
        return object.IsAnimated(channel, axis) || (defaults && defaults->HasAnimation(channel, axis));
    };
    return axes ? keyed("X") || keyed("Y") || keyed("Z") : keyed(nullptr);
}

// Finds the objects that have both a take with an empty name and keys in the default take, two
// takes that KRudFileTakeName maps to one name. The list is empty if the take with the empty name
// is deselected or not valid in the document.
std::vector<KRudTakeNodeContainer*> KRudShadowedDefaultTakes(KRudDocument& document)
{
    std::vector<KRudTakeNodeContainer*> objects;
    const KString starting;
    const KRudTakeInfo* info = document.GetTakeInfo(starting);
    if ((info && !info->mSelect) || !document.IsValidTakeName(starting))
        return objects;
    KRudForEachSourceObject(document.GetRootProperty(), [&](KRudObject* member) {
        auto* container = KRudCast<KRudTakeNodeContainer>(member);
        bool hasStarting = false;
        // Starts at 1 because index 0 is the default take.
        for (int i = 1; container && i < container->GetTakeNodeCount() && !hasStarting; ++i)
            hasStarting = *container->GetTakeNodeName(i) == '\0';
        if (hasStarting && KRudHasKeys(*container, KRudTakeNode::kDefaultName))
            objects.push_back(container);
    });
    return objects;
}

// Null without a scene or without a switcher, so callers must test the result.
KRudNode* KRudCameraSwitcherNode(KRudScene* scene)
{
    KRudCameraSwitcher* switcher =
        scene ? scene->GetGlobalCameraSettings().GetCameraSwitcher() : nullptr;
    return switcher ? switcher->GetNode() : nullptr;
}

// If transformGiven is not null, its children 0, 1 and 2 replace the object's own translation,
// rotation and scaling curves. A child it lacks is left out, not taken from the object: with two
// children, no scaling is written.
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
    // The block is opened only if it will hold something.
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
        // Skipped even when transformGiven lacks the channel, so that the object's own transform
        // curves never appear beside the given ones.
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
    // KRudSelectedTakes has already put its changes back; this one covers what the animation
    // callback changes.
    KCurrentTakesKept kept(document);
    for (KRudTakeInfo& take : takes) {
        const KString name = KRudFileTakeName(take.mName);
        rud.FieldWriteBegin("Take");
        rud.FieldWriteKString(name);
        rud.FieldWriteBlockBegin();
        KString fileName = name;
        fileName += ".tak";
        for (const char* blank : {" ", "\t"}) {
            // Each pass replaces from the start until nothing is found, which ends because "_"
            // contains no blank: "Walk 01" becomes "Walk_01.tak". The take's own name keeps its
            // blanks.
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
        // The callback runs inside the open "Take" block, so it must close every field and block
        // it opens.
        animation(take);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace rudsdk_20102
