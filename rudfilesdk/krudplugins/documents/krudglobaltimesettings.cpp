/*
 * Keeps a scene's time settings in a private State and fills in process-wide values where the
 * stored code asks for them. The mode and protocol setters store codes as given; the getters
 * resolve them on each read, so a later change of the process setting shows in the next read.
 * GetFrameRate and GetTimeModeName build on the resolved mode and turn to the custom rate only
 * when that mode is the custom one. Setting a custom rate therefore does not switch the mode.
 * Marker lookups by index go through one range check, which also records the error.
 */
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/ktimemodetable.h"

namespace rudsdk_20102 {

namespace {

const char* const kErrorTexts[KRudGlobalTimeSettings::eERROR_COUNT] = {"Index out of range."};

// value, unless it is the code that stands for the process's setting: then
// that setting, unless it is the code too: then fallback.
int ResolveProcessSetting(int value, int processCode, int processSetting, int fallback)
{
    if (value != processCode)
        return value;
    // For the time mode the code is 0: a stored 0 with a process setting of 0 gives the fallback,
    // eMODE_30, so the caller does not get the code itself back from here.
    return processSetting != processCode ? processSetting : fallback;
}

}  // namespace

struct KRudGlobalTimeSettings::State {
    // The array holds plain pointers to markers made with new, so freeing the State alone would
    // leak them.
    ~State() { mTimeMarkers.DeleteAllAndClear(); }

    // More than a test: a failure leaves its code in mError, and a later success does not clear
    // it, so callers must go by the result. With two markers, 0 and 1 pass while -1 and 2 fail.
    bool InRange(int index)
    {
        if (index >= 0 && index < mTimeMarkers.GetCount())
            return true;
        mError.SetLastErrorID(eINDEX_OUT_OF_RANGE);
        return false;
    }

    int mTimeMode = KTime::eMODE_30;
    // 0 until the scene has a custom rate of its own.
    double mCustomFrameRate = 0.0;
    int mTimeProtocol = KTime::eFORMAT_FRAMES;
    int mSnapOnFrameMode = 0;
    KArrayTemplate<KRudTimeMarker*> mTimeMarkers;
    int mCurrentTimeMarker = -1;
    KTime mTimelineStart{0};
    KTime mTimelineStop{KTime::kTicksPerSecond};
    KError mError{kErrorTexts, eERROR_COUNT};
};

KRudGlobalTimeSettings::KRudGlobalTimeSettings() : mState(new State) {}

// Defaulted here and not in the header, because the unique_ptr can delete a State only where the
// struct is fully defined.
KRudGlobalTimeSettings::~KRudGlobalTimeSettings() = default;

KRudGlobalTimeSettings& KRudGlobalTimeSettings::operator=(const KRudGlobalTimeSettings& other)
{
    // Without this test, assigning an object to itself would delete the markers before the loop
    // below could copy them.
    if (this == &other)
        return *this;
    mState->mTimeMode = other.mState->mTimeMode;
    mState->mCustomFrameRate = other.mState->mCustomFrameRate;
    mState->mTimeProtocol = other.mState->mTimeProtocol;
    mState->mSnapOnFrameMode = other.mState->mSnapOnFrameMode;
    mState->mTimeMarkers.DeleteAllAndClear();
    for (const KRudTimeMarker* marker : other.mState->mTimeMarkers)
        AddTimeMarker(*marker);
    mState->mCurrentTimeMarker = other.mState->mCurrentTimeMarker;
    return *this;
}

void KRudGlobalTimeSettings::SetTimeMode(int mode) { mState->mTimeMode = mode; }

int KRudGlobalTimeSettings::GetTimeMode() const
{
    return ResolveProcessSetting(mState->mTimeMode, KTime::eMODE_DEFAULT, KTime::GetGlobalTimeMode(),
                                 KTime::eMODE_30);
}

bool KRudGlobalTimeSettings::SetCustomFrameRate(double rate)
{
    if (!KTime::IsCustomFrameRate(rate))
        return false;
    mState->mCustomFrameRate = rate;
    return true;
}

double KRudGlobalTimeSettings::GetCustomFrameRate() const
{
    const double own = mState->mCustomFrameRate;
    // Comparing exactly with 0.0 works because the mark for "no rate" is that literal, not the
    // result of a calculation.
    return own != 0.0 ? own : KTime::GetFrameRate(KTime::eMODE_CUSTOM);
}

double KRudGlobalTimeSettings::GetFrameRate() const
{
    // The resolved mode is used, not the stored one: a scene that stores mode 0 while the process
    // runs in the custom mode still gets its own custom rate.
    const int mode = GetTimeMode();
    return mode == KTime::eMODE_CUSTOM ? GetCustomFrameRate() : KTime::GetFrameRate(mode);
}

KString KRudGlobalTimeSettings::GetTimeModeName() const
{
    const int mode = GetTimeMode();
    if (mode != KTime::eMODE_CUSTOM)
        return KString(KTime::GetTimeModeName(mode));
    char name[KTimeModeTable::kCustomNameSize];
    KTimeModeTable::FormatCustomName(GetCustomFrameRate(), name);
    return KString(name);
}

void KRudGlobalTimeSettings::SetTimeProtocol(int protocol) { mState->mTimeProtocol = protocol; }

int KRudGlobalTimeSettings::GetTimeProtocol() const
{
    return ResolveProcessSetting(mState->mTimeProtocol, KTime::eFORMAT_DEFAULT,
                                 KTime::GetGlobalTimeFormat(), KTime::eFORMAT_FRAMES);
}

void KRudGlobalTimeSettings::SetSnapOnFrameMode(int mode) { mState->mSnapOnFrameMode = mode; }
int KRudGlobalTimeSettings::GetSnapOnFrameMode() const { return mState->mSnapOnFrameMode; }

void KRudGlobalTimeSettings::SetTimelineDefaultTimeSpan(const KTime& start, const KTime& stop)
{
    mState->mTimelineStart = start;
    mState->mTimelineStop = stop;
}

void KRudGlobalTimeSettings::GetTimelineDefaultTimeSpan(KTime& start, KTime& stop) const
{
    start = mState->mTimelineStart;
    stop = mState->mTimelineStop;
}

void KRudGlobalTimeSettings::AddTimeMarker(const KRudTimeMarker& marker)
{
    KRudTimeMarker* copy = new KRudTimeMarker(marker);
    // A negative result means the array did not take the pointer, so the copy is freed here. The
    // caller is not told; only GetTimeMarkerCount shows it.
    if (mState->mTimeMarkers.Add(copy) < 0)
        delete copy;
}

int KRudGlobalTimeSettings::GetTimeMarkerCount() const { return mState->mTimeMarkers.GetCount(); }

KRudTimeMarker* KRudGlobalTimeSettings::GetTimeMarker(int index)
{
    // The array keeps ownership: the pointer dangles after RestoreDefaultSettings or after another
    // settings object is assigned to this one.
    return mState->InRange(index) ? mState->mTimeMarkers[index] : nullptr;
}

bool KRudGlobalTimeSettings::SetCurrentTimeMarker(int index)
{
    if (!mState->InRange(index))
        return false;
    // Since -1 fails the check above, this method cannot unset the current marker;
    // RestoreDefaultSettings does that.
    mState->mCurrentTimeMarker = index;
    return true;
}

int KRudGlobalTimeSettings::GetCurrentTimeMarker() const { return mState->mCurrentTimeMarker; }

void KRudGlobalTimeSettings::RestoreDefaultSettings()
{
    State& state = *mState;
    state.mTimeMode = KTime::eMODE_30;
    state.mCustomFrameRate = 0.0;
    state.mTimeProtocol = KTime::eFORMAT_FRAMES;
    state.mSnapOnFrameMode = 0;
    state.mTimeMarkers.DeleteAllAndClear();
    // The index has to go with the markers, or it would name an entry of the emptied array.
    state.mCurrentTimeMarker = -1;
}

KError& KRudGlobalTimeSettings::GetError() { return mState->mError; }

}  // namespace rudsdk_20102
