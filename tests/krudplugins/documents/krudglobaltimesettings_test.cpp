/*
 * Checks the time settings of a scene: mode, protocol, snapping, markers, default timeline span
 * and custom frame rate. The settings are plain values here, built without a manager, but some
 * getters fall back on time mode, format and custom rate kept for the whole process. The tests
 * therefore compare with the KTime globals where a default is meant, and change the process's
 * custom rate to show that a scene's own rate stays put. Marker access reports bad indexes through
 * an error object that keeps its last error until cleared.
 */
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"

#include <gtest/gtest.h>

#include <limits>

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

// The getter fills both ends through reference arguments, so they are read together and compared
// as raw ticks.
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
    // With no markers there is no current one, which -1 stands for.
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
    // Index 0 is already out of range while the list is empty, so null comes back and the error is
    // recorded.
    EXPECT_EQ(settings.GetTimeMarker(0), nullptr);
    EXPECT_EQ(settings.GetError().GetLastErrorID(), KRudGlobalTimeSettings::eINDEX_OUT_OF_RANGE);
    EXPECT_STREQ(settings.GetError().GetLastErrorString(), "Index out of range.");
    // Without this the error from the empty list would still be held, and the later check for -1,
    // meaning no error, could not pass.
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
    // With two markers the valid indexes are 0 and 1, so these are the nearest bad values on
    // either side.
    for (int index : {-1, 2}) {
        EXPECT_EQ(settings.GetTimeMarker(index), nullptr) << index;
        EXPECT_FALSE(settings.SetCurrentTimeMarker(index)) << index;
    }
    // A refused index leaves the current marker where the last good call put it.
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
    // The source span 7 to 9 differs from the target's -5 to 5, so the check after the assignment
    // tells which one survived.
    source.SetTimelineDefaultTimeSpan(KTime(7), KTime(9));

    KRudGlobalTimeSettings target;
    // Three old markers against two in the source: appending would give five and overwriting in
    // place could leave three, while the expected count is two.
    for (int i = 0; i < 3; ++i)
        target.AddTimeMarker(Marker("old", i, false));
    target.SetTimelineDefaultTimeSpan(KTime(-5), KTime(5));
    target = source;
    EXPECT_EQ(target.GetTimeMode(), KTime::eMODE_24);
    EXPECT_EQ(target.GetTimeProtocol(), KTime::eFORMAT_SMPTE);
    EXPECT_EQ(target.GetSnapOnFrameMode(), 2);
    ASSERT_EQ(target.GetTimeMarkerCount(), 2);
    EXPECT_STREQ(target.GetTimeMarker(1)->mName.Buffer(), "b");
    // Different addresses show that the target holds its own markers and does not share the
    // source's.
    EXPECT_NE(target.GetTimeMarker(1), source.GetTimeMarker(1));
    EXPECT_EQ(target.GetCurrentTimeMarker(), 0);
    ExpectSpan(target, -5, 5);

    // Clearing the list before copying from itself would lose both markers, so self-assignment has
    // to leave them in place.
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

// The custom mode runs at the scene's own rate, which the process's custom
// mode (the rate of the file any manager read last) does not change.
TEST(KRudGlobalTimeSettings, TheCustomModeRunsAtTheScenesOwnRate)
{
    KRudGlobalTimeSettings settings;
    settings.SetTimeMode(KTime::eMODE_CUSTOM);
    EXPECT_EQ(settings.GetCustomFrameRate(), KTime::GetFrameRate(KTime::eMODE_CUSTOM));

    // mTaken is the result expected from the setter. mName is the mode name expected afterwards,
    // and is null in refused rows because it is not read there.
    const struct {
        double mRate;
        bool mTaken;
        const char* mName;
    } rates[] = {{20.0, true, "20"},
                 // The process's entry refuses 7 (its frame is no whole
                 // number of ticks); a scene runs at it all the same.
                 {7.0, true, "7"},
                 {0.5, true, "0.5"},
                 {29.97, true, "29.97"},
                 {0.0, false, nullptr},
                 {-24.0, false, nullptr},
                 {std::numeric_limits<double>::quiet_NaN(), false, nullptr},
                 {std::numeric_limits<double>::infinity(), false, nullptr},
                 // A frame shorter than a tick.
                 {1e12, false, nullptr}};
    // Follows the last accepted rate. After 29.97 the remaining rows are refused, so both getters
    // have to go on answering 29.97.
    double held = settings.GetCustomFrameRate();
    for (const auto& row : rates) {
        SCOPED_TRACE(row.mRate);
        EXPECT_EQ(settings.SetCustomFrameRate(row.mRate), row.mTaken);
        if (row.mTaken) {
            held = row.mRate;
            EXPECT_STREQ(settings.GetTimeModeName().Buffer(), row.mName);
        }
        EXPECT_EQ(settings.GetCustomFrameRate(), held);
        // The mode is still custom, so the effective frame rate equals the custom one.
        EXPECT_EQ(settings.GetFrameRate(), held);
    }

    ASSERT_TRUE(settings.SetCustomFrameRate(20.0));
    // Looking up a name that matches no fixed mode has a side effect: it sets the process's custom
    // rate, here to 15. The scene keeps its 20.
    EXPECT_EQ(KTime::GetTimeModeFromName("15"), KTime::eMODE_CUSTOM);
    ASSERT_EQ(KTime::GetFrameRate(KTime::eMODE_CUSTOM), 15.0);
    EXPECT_EQ(settings.GetFrameRate(), 20.0);
    EXPECT_STREQ(settings.GetTimeModeName().Buffer(), "20");

    // Other modes run at their own rates; the custom one stays for later.
    settings.SetTimeMode(KTime::eMODE_PAL);
    EXPECT_EQ(settings.GetFrameRate(), 25.0);
    EXPECT_STREQ(settings.GetTimeModeName().Buffer(), "25");
    EXPECT_EQ(settings.GetCustomFrameRate(), 20.0);

    KRudGlobalTimeSettings copy;
    copy = settings;
    EXPECT_EQ(copy.GetCustomFrameRate(), 20.0);
    copy.RestoreDefaultSettings();
    // Restoring drops the copied 20 and takes the process's custom rate, which the name lookup
    // above left at 15.
    EXPECT_EQ(copy.GetCustomFrameRate(), 15.0);
}
