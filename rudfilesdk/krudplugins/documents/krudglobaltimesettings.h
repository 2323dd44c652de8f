#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDGLOBALTIMESETTINGS_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDGLOBALTIMESETTINGS_H

// KRudGlobalTimeSettings: a scene's time mode, time protocol, frame
// snapping, named time markers and default timeline span.
//
// A plain settings object (no properties) that the scene owns; readers and
// writers move its values to and from a file's global settings. Mode 0 and
// protocol 2 mean "the process default" and read back as that default.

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

    // Mode 6 (30 frames per second), protocol 1 (frames), snap mode 0, no
    // markers, no current marker, timeline span 0 to one second.
    KRudGlobalTimeSettings();
    ~KRudGlobalTimeSettings();
    KRudGlobalTimeSettings(const KRudGlobalTimeSettings&) = delete;
    // Mode, protocol, snap mode, copies of the markers and the current
    // marker; the timeline span and the error stay.
    KRudGlobalTimeSettings& operator=(const KRudGlobalTimeSettings& other);

    // A KTime::ETimeMode. Mode 0 reads as the process's time mode (6 when
    // that is 0 too).
    void SetTimeMode(int mode);
    int GetTimeMode() const;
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

    // Mode, protocol, snap mode and markers back to their defaults; the
    // timeline span stays.
    void RestoreDefaultSettings();

    KError& GetError();

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDGLOBALTIMESETTINGS_H
