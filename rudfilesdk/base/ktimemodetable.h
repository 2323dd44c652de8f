#ifndef RUDFILESDK_BASE_KTIMEMODETABLE_H
#define RUDFILESDK_BASE_KTIMEMODETABLE_H

// The table of time modes: frame rates with their names and file codes.
//
// The entries keep a fixed order, which decides the name and file-code
// look-ups. Only the custom entry (mode 14) changes: SetCustomFrameRate gives
// it a rate, a "%g" short name and a frame length. The process-wide table
// behind KTime's mode functions is built on first use.

#include <cstdint>

namespace rudsdk_20102 {

struct KTimeModeInfo {
    double mFrameRate;
    const char* mShortName;    // written as the "FrameRate" of files
    int mMode;
    int mFileCode;             // written as the "TimeMode" of RUD 5 files
    const char* mDisplayName;
    bool mFileCodeMapsBack;    // whether the file code reads back as this mode
    int64_t mTicksPerFrame;
};

// The tick lengths that compose and split times of one mode.
struct KTimeModeLengths {
    int64_t mFrame;
    int64_t mField;      // 0 for modes without fields
    int64_t mSecond;
    bool mDropFrame;     // SMPTE drop-frame numbering of minutes and hours
};

// Lengths of a mode in 1..14 (mode 0 is the default mode); the custom mode's
// frame is KTime::GetCustomFrameTicks(mode, rate). False for other modes.
bool KGetTimeModeLengths(int mode, double rate, KTimeModeLengths& lengths);

class KTimeModeTable {
public:
    static constexpr int kEntryCount = 14;
    static constexpr int kCustomNameSize = 20;

    KTimeModeTable();
    KTimeModeTable(const KTimeModeTable&) = delete;
    KTimeModeTable& operator=(const KTimeModeTable&) = delete;

    // Entry index in table order, 0..kEntryCount - 1.
    const KTimeModeInfo& GetEntry(int index) const { return mEntries[index]; }
    // The entry of a mode, null when none has it.
    const KTimeModeInfo* FindMode(int mode) const;

    // The first entry, in table order, whose short or display name equals the
    // name byte for byte gives its mode. Any other name is read as a number
    // (with a decimal point, whatever the locale) and offered to
    // SetCustomFrameRate (a refusal is ignored); the result is then the
    // custom mode. A null name reads as "".
    int GetTimeModeFromName(const char* name);
    // The first entry whose file code is code and maps back; 0 when none.
    int GetTimeModeFromFileCode(int code) const;

    // Sets the custom entry's rate when rate >= 1 and its frame,
    // 1000 / rate x 46,186,158 ticks, is a whole number, and names the entry
    // FormatCustomName(rate); false otherwise, nothing changed.
    bool SetCustomFrameRate(double rate);

    // The custom entry's short name at rate: the rate's "%g" text (a
    // decimal point, whatever the locale), cut to kCustomNameSize - 1
    // characters; GetTimeModeFromName reads it back as that rate.
    static void FormatCustomName(double rate, char (&name)[kCustomNameSize]);

private:
    KTimeModeInfo mEntries[kEntryCount];
    char mCustomName[kCustomNameSize];
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KTIMEMODETABLE_H
