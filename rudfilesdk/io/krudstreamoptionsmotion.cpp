/*
 * Builds the option properties of the motion reader and writer from one shared table and manages
 * the scene object they may refer to. Each side creates the rows that carry a label for it.
 * Whether the options own the scene is itself stored as an option, so resetting and cloning must
 * handle that switch and the scene pointer together. Reset also ties the frame rate option to the
 * global time mode.
 */
#include "rudfilesdk/io/krudstreamoptionsmotion.h"

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Shared by the table and the ownership code, so that creating, reading and clearing the switch
// use the same name.
const char kAsfSceneOwned[] = "ASF SCENE OWNED";

// One option; a null label leaves it out of that side.
struct KMotionOptionRow {
    const char* mName;
    int mDataType;
    // Indexed by ESide, so the order must stay as eREADER (0), then eWRITER (1).
    const char* mLabels[2];  // reader, writer
};

// In creation order: each side creates its rows in this order.
const KMotionOptionRow kMotionOptions[] = {
    {"TRANSLATION", eDT_BOOL,
     {"Motion Reader Translation Option", "Motion Writer Translation Option"}},
    {"ROTATION", eDT_BOOL, {"Motion Reader Rotation Option", "Motion Writer Rotation Option"}},
    {"SCALING", eDT_BOOL, {"Motion Reader Scaling Option", "Motion Writer Scaling Option"}},
    {"UNUSED SEGMENTS", eDT_BOOL,
     {"Motion Reader Unused Segment Option", "Motion Writer Unused Segment Option"}},
    {"AS OPTICAL SEGMENTS", eDT_BOOL, {"Motion Reader As Optical Segments Option", nullptr}},
    {"EXACT ZERO AS OCCLUDED", eDT_BOOL,
     {"Motion Reader Exact Zero as Occluded Option", nullptr}},
    {"SET OCCLUDED TO LAST VALID POSITION", eDT_BOOL,
     {"Motion Reader Set Occluded to Last Valid Position Option", nullptr}},
    {"ACTOR PREFIX", eDT_BOOL, {"Motion Reader Actor Prefix Option", nullptr}},
    {"CREATE REFERENCE NODE", eDT_BOOL, {"Motion Reader Create Reference Node Option", nullptr}},
    {"DUMMY NODES", eDT_BOOL, {"Motion Reader Dummy Nodes Option", nullptr}},
    {"LIMITS", eDT_BOOL, {"Motion Reader Limits Option", nullptr}},
    {"GAPS AS VALID DATA", eDT_BOOL, {nullptr, "Motion Writer Gaps As Valid Data Option"}},
    {"C3D REAL FORMAT", eDT_BOOL, {nullptr, "Motion Writer C3d Real Format Option"}},
    {"FROM GLOBAL POSITION", eDT_BOOL, {nullptr, "Motion Writer From Global Position Option"}},
    {"REQUIRE SINGLE ROOT NODE", eDT_BOOL,
     {nullptr, "Motion Writer Require Single Root Node Option"}},
    {"FRAME RATE USED", eDT_BOOL, {nullptr, "Motion Writer Frame Rate Used Option"}},
    {"FRAME RANGE", eDT_BOOL, {nullptr, "Motion Writer Frame Range Option"}},
    {"RENAME DUPLICATE NAMES", eDT_BOOL,
     {"Motion Reader Rename Duplicate Names Option", "Motion Writer Rename Duplicate Names Option"}},
    {"BASE T IN OFFSET", eDT_BOOL, {"Motion Reader Base T in Offset Option", nullptr}},
    {"BASE R IN PREROTATION", eDT_BOOL, {"Motion Reader Base R in Prerotation Option", nullptr}},
    {"TAKE NAME", eDT_KSTRING, {"Motion Reader Take Name", "Motion Writer Take Name"}},
    {"START", eDT_TIME, {"Motion Reader Start Time", "Motion Writer Start Time"}},
    {"FRAME COUNT", eDT_INTEGER, {"Motion Reader Frame Count", "Motion Writer Frame Count"}},
    {"FRAME RATE", eDT_NUMBER, {"Motion Reader Frame Rate", "Motion Writer Frame Rate"}},
    {kAsfSceneOwned, eDT_BOOL, {"Motion Reader ASF Scene Owned", "Motion Writer ASF Scene Owned"}},
};

}  // namespace

void KRudStreamOptionsMotion::CreateMotionOptions(ESide side)
{
    // "GAPS AS VALID DATA" has a null reader label, so only the writer gets it; "LIMITS" is the
    // reverse, and "TRANSLATION" is created on both sides under different labels.
    for (const KMotionOptionRow& row : kMotionOptions) {
        if (row.mLabels[side])
            KRudProperty::CreateOnObject(this, row.mName, KRudGetDataType(row.mDataType),
                                         row.mLabels[side]);
    }
}

bool KRudStreamOptionsMotion::OwnsScene() const
{
    bool owned = false;
    // If Get fails, the scene counts as not owned.
    return GetOption(kAsfSceneOwned).Get(&owned, eRUD_BOOL) && owned;
}

void KRudStreamOptionsMotion::Reset()
{
    // Ownership is read before the switches are cleared: afterwards
    // "ASF SCENE OWNED" always reads false and an owned scene would leak.
    if (mSceneReference && OwnsScene())
        mSceneReference->Destroy();
    // Cleared even when the scene was not owned, so a later Reset cannot destroy the same object
    // again.
    mSceneReference = nullptr;

    KRudStreamOptions::Reset();
    mTimeMode = KTime::GetGlobalTimeMode();
    const double rate = KTime::GetFrameRate(mTimeMode);
    // Must follow the base Reset, which sets every number option to 0. If the global mode runs at
    // 24 frames per second, the option ends up as 24.0, in step with mTimeMode.
    GetOption("FRAME RATE").Set(&rate, eRUD_NUMBER);
}

KRudObject* KRudStreamOptionsMotion::Clone(KRudObject* container, int cloneType) const
{
    auto* clone = static_cast<KRudStreamOptionsMotion*>(CloneOptions(container, cloneType));
    if (clone) {
        // Only the pointer is copied, so both objects refer to the same scene, and the clone's
        // pointer is good only as long as that scene exists.
        clone->mSceneReference = mSceneReference;
        clone->mTimeMode = mTimeMode;
        // The clone refers to the scene but does not own it: only one of
        // the two may release it.
        const bool owned = false;
        // The type-2 clone carries copies of the option values, so a set switch arrives here as
        // true. Once it is off, a Reset of the clone just drops the pointer.
        clone->GetOption(kAsfSceneOwned).Set(&owned, eRUD_BOOL);
    }
    return clone;
}

bool KRudStreamOptionsMotionReader::ConstructProperties(bool)
{
    // Reset looks up "FRAME RATE" by name, so these options have to exist before the first Reset.
    CreateMotionOptions(eREADER);
    return true;
}

bool KRudStreamOptionsMotionWriter::ConstructProperties(bool)
{
    CreateMotionOptions(eWRITER);
    return true;
}

}  // namespace rudsdk_20102
