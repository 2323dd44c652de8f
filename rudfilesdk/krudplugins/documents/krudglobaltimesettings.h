#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDGLOBALTIMESETTINGS_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDGLOBALTIMESETTINGS_H

// KRudGlobalTimeSettings: a scene's time mode, time protocol, frame
// snapping, named time markers and default timeline span.
//
// A plain settings object (no properties) that the scene owns; readers and
// writers move its values to and from a file's global settings. Mode 0 and
// protocol 2 mean "the process default" and read back as that default.
//
// The custom time mode runs at whatever rate a scene gives it: the rate
// kept here, which a scene read from a file takes from the file. The
// process's table of time modes holds one custom rate too, that of the
// file read last by any manager; a scene that keeps a rate of its own is
// timed, written and sampled at its own whatever files are read later.

#include <memory>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

class KError;

// A named point on the timeline, optionally the end of a loop.
struct KRudTimeMarker {
    KString mName;
    KTime mTime;
    bool mLoop = false;
};

class KRudGlobalTimeSettings {
public:
    // Error codes of GetError.
    enum EError { eINDEX_OUT_OF_RANGE = 0, eERROR_COUNT };

    // Mode 6 (30 frames per second), no custom rate of its own, protocol 1
    // (frames), snap mode 0, no markers, no current marker, timeline span
    // 0 to one second.
    KRudGlobalTimeSettings();
    ~KRudGlobalTimeSettings();
    KRudGlobalTimeSettings(const KRudGlobalTimeSettings&) = delete;
    // Mode, custom rate, protocol, snap mode, copies of the markers and
    // the current marker; the timeline span and the error stay.
    KRudGlobalTimeSettings& operator=(const KRudGlobalTimeSettings& other);

    // A KTime::ETimeMode. Mode 0 reads as the process's time mode (6 when
    // that is 0 too).
    void SetTimeMode(int mode);
    int GetTimeMode() const;
    // The rate of the custom time mode (KTime::eMODE_CUSTOM) for this
    // scene, in frames per second. False, nothing changed, for a rate the
    // mode cannot run at (KTime::IsCustomFrameRate).
    bool SetCustomFrameRate(double rate);
    // The rate set; until one is, the process's custom time mode's.
    double GetCustomFrameRate() const;
    // Frames per second of the time mode: the custom rate in the custom
    // mode, the mode's rate (KTime::GetFrameRate) in the others.
    double GetFrameRate() const;
    // The time mode's "FrameRate" text in files: its short name
    // (KTime::GetTimeModeName), in the custom mode the custom rate's
    // (KTimeModeTable::FormatCustomName), which reads back as that rate.
    KString GetTimeModeName() const;

    // A KTime::ETimeFormat. Protocol 2 reads as the process's format (1
    // when that is 2 too).
    void SetTimeProtocol(int protocol);
    int GetTimeProtocol() const;
    void SetSnapOnFrameMode(int mode);
    int GetSnapOnFrameMode() const;

    // Stored as given.
    void SetTimelineDefaultTimeSpan(const KTime& start, const KTime& stop);
    void GetTimelineDefaultTimeSpan(KTime& start, KTime& stop) const;

    // Appends a copy.
    void AddTimeMarker(const KRudTimeMarker& marker);
    int GetTimeMarkerCount() const;
    // The stored marker; null, with eINDEX_OUT_OF_RANGE, outside
    // 0..count - 1.
    KRudTimeMarker* GetTimeMarker(int index);
    // False, with eINDEX_OUT_OF_RANGE, outside 0..count - 1.
    bool SetCurrentTimeMarker(int index);
    // -1 when none.
    int GetCurrentTimeMarker() const;

    // Mode, protocol, snap mode and markers back to their defaults, and no
    // custom rate of the scene's own; the timeline span stays.
    void RestoreDefaultSettings();

    KError& GetError();

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDGLOBALTIMESETTINGS_H
