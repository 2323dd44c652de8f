#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"

#include <gtest/gtest.h>

#include "rudfilesdk/base/kerror.h"

using namespace rudsdk_20102;

namespace {

KRudTimeMarker Marker(const char* name, int64_t ticks, bool loop)
{
    KRudTimeMarker marker;
    marker.mName = name;
    marker.mTime = KTime(ticks);
    marker.mLoop = loop;
    return marker;
}

void ExpectSpan(const KRudGlobalTimeSettings& settings, int64_t start, int64_t stop)
{
    KTime gotStart, gotStop;
    settings.GetTimelineDefaultTimeSpan(gotStart, gotStop);
    EXPECT_EQ(gotStart.Get(), start);
    EXPECT_EQ(gotStop.Get(), stop);
}

}  // namespace

TEST(KRudGlobalTimeSettings, DefaultsAndTheProcessModes)
{
    KRudGlobalTimeSettings settings;
    EXPECT_EQ(settings.GetTimeMode(), KTime::eMODE_30);
    EXPECT_EQ(settings.GetTimeProtocol(), KTime::eFORMAT_FRAMES);
    EXPECT_EQ(settings.GetSnapOnFrameMode(), 0);
    EXPECT_EQ(settings.GetTimeMarkerCount(), 0);
    EXPECT_EQ(settings.GetCurrentTimeMarker(), -1);
    ExpectSpan(settings, 0, 46186158000LL);

    // Mode 0 and protocol 2 read as the process's mode and format.
    settings.SetTimeMode(KTime::eMODE_DEFAULT);
    EXPECT_EQ(settings.GetTimeMode(), KTime::GetGlobalTimeMode());
    EXPECT_EQ(settings.GetTimeMode(), KTime::eMODE_30);
    settings.SetTimeMode(KTime::eMODE_PAL);
    EXPECT_EQ(settings.GetTimeMode(), KTime::eMODE_PAL);
    settings.SetTimeProtocol(KTime::eFORMAT_DEFAULT);
    EXPECT_EQ(settings.GetTimeProtocol(), KTime::GetGlobalTimeFormat());
    settings.SetTimeProtocol(KTime::eFORMAT_SMPTE);
    EXPECT_EQ(settings.GetTimeProtocol(), KTime::eFORMAT_SMPTE);
    settings.SetSnapOnFrameMode(3);
    EXPECT_EQ(settings.GetSnapOnFrameMode(), 3);
}

TEST(KRudGlobalTimeSettings, MarkersAreCheckedByIndex)
{
    KRudGlobalTimeSettings settings;
    EXPECT_EQ(settings.GetTimeMarker(0), nullptr);
    EXPECT_EQ(settings.GetError().GetLastErrorID(), KRudGlobalTimeSettings::eINDEX_OUT_OF_RANGE);
    EXPECT_STREQ(settings.GetError().GetLastErrorString(), "Index out of range.");
    settings.GetError().ClearLastError();

    settings.AddTimeMarker(Marker("start", 0, false));
    settings.AddTimeMarker(Marker("loop", 100, true));
    ASSERT_EQ(settings.GetTimeMarkerCount(), 2);
    ASSERT_NE(settings.GetTimeMarker(1), nullptr);
    EXPECT_STREQ(settings.GetTimeMarker(1)->mName.Buffer(), "loop");
    EXPECT_EQ(settings.GetTimeMarker(1)->mTime.Get(), 100);
    EXPECT_TRUE(settings.GetTimeMarker(1)->mLoop);
    EXPECT_TRUE(settings.SetCurrentTimeMarker(1));
    EXPECT_EQ(settings.GetError().GetLastErrorID(), -1);
    for (int index : {-1, 2}) {
        EXPECT_EQ(settings.GetTimeMarker(index), nullptr) << index;
        EXPECT_FALSE(settings.SetCurrentTimeMarker(index)) << index;
    }
    EXPECT_EQ(settings.GetCurrentTimeMarker(), 1);
    EXPECT_EQ(settings.GetError().GetLastErrorID(), KRudGlobalTimeSettings::eINDEX_OUT_OF_RANGE);
}

TEST(KRudGlobalTimeSettings, AssignmentKeepsTheTimelineSpan)
{
    KRudGlobalTimeSettings source;
    source.SetTimeMode(KTime::eMODE_24);
    source.SetTimeProtocol(KTime::eFORMAT_SMPTE);
    source.SetSnapOnFrameMode(2);
    source.AddTimeMarker(Marker("a", 1, false));
    source.AddTimeMarker(Marker("b", 2, true));
    source.SetCurrentTimeMarker(0);
    source.SetTimelineDefaultTimeSpan(KTime(7), KTime(9));

    KRudGlobalTimeSettings target;
    for (int i = 0; i < 3; ++i)
        target.AddTimeMarker(Marker("old", i, false));
    target.SetTimelineDefaultTimeSpan(KTime(-5), KTime(5));
    target = source;
    EXPECT_EQ(target.GetTimeMode(), KTime::eMODE_24);
    EXPECT_EQ(target.GetTimeProtocol(), KTime::eFORMAT_SMPTE);
    EXPECT_EQ(target.GetSnapOnFrameMode(), 2);
    ASSERT_EQ(target.GetTimeMarkerCount(), 2);
    EXPECT_STREQ(target.GetTimeMarker(1)->mName.Buffer(), "b");
    EXPECT_NE(target.GetTimeMarker(1), source.GetTimeMarker(1));
    EXPECT_EQ(target.GetCurrentTimeMarker(), 0);
    ExpectSpan(target, -5, 5);

    target = target;
    EXPECT_EQ(target.GetTimeMarkerCount(), 2);

    // Restoring the defaults keeps the span too.
    target.RestoreDefaultSettings();
    EXPECT_EQ(target.GetTimeMode(), KTime::eMODE_30);
    EXPECT_EQ(target.GetTimeProtocol(), KTime::eFORMAT_FRAMES);
    EXPECT_EQ(target.GetSnapOnFrameMode(), 0);
    EXPECT_EQ(target.GetTimeMarkerCount(), 0);
    EXPECT_EQ(target.GetCurrentTimeMarker(), -1);
    ExpectSpan(target, -5, 5);
}
