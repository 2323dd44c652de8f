/*
 * Holds the tick lengths of the time modes and a table of entries whose frame lengths are worked
 * out from them at construction. Names, modes and file codes are resolved by scanning the entries
 * in order, so the first match wins. A name that matches no entry is read as a rate and, if
 * accepted, overwrites the custom entry's rate, name and frame length. A name look-up can
 * therefore modify the table, while the other look-ups leave it as it is.
 */
#include "rudfilesdk/base/ktimemodetable.h"

#include <cmath>
#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

namespace {

constexpr int64_t kSecond = KTime::kTicksPerSecond;
// 30 frames of the NTSC rates.
constexpr int64_t kNtscSecond = 46232350020LL;

// Frame, field and second lengths of modes 1..13, by mode number.
constexpr KTimeModeLengths kFixedLengths[] = {
    {0, 0, 0, false},                              // 0: resolved to the default mode
    {384884650LL, 0, kSecond, false},              // 1: 120
    {461861580LL, 0, kSecond, false},              // 2: 100
    {769769300LL, 0, kSecond, false},              // 3: 60
    {923723160LL, 0, kSecond, false},              // 4: 50
    {962211625LL, 0, kSecond, false},              // 5: 48
    {1539538600LL, 769769300LL, kSecond, false},   // 6: 30
    {1539538600LL, 769769300LL, kSecond, true},    // 7: 30 drop
    {1541078334LL, 770539167LL, kNtscSecond, true},   // 8: NTSC drop
    {1541078334LL, 770539167LL, kNtscSecond, false},  // 9: NTSC full
    {1847446320LL, 923723160LL, kSecond, false},   // 10: PAL
    {1924423250LL, 0, kSecond, false},             // 11: 24
    {46186158LL, 0, kSecond, false},               // 12: 1000
    {1926347917LL, 963173959LL, kNtscSecond, false},  // 13: 23.976
};

// A whole frame length: 1000 / 12.5 = 80 ms, and 80 x 46,186,158 = 3,694,892,640 ticks.
constexpr double kInitialCustomRate = 12.5;

// The entries in table order; ticks per frame are filled in from the lengths.
constexpr KTimeModeInfo kEntries[KTimeModeTable::kEntryCount] = {
    {1000.0, "1000", 12, 11, "1000 fps", true, 0},
    {120.0, "120", 1, 8, "120 fps", true, 0},
    {100.0, "100", 2, 7, "100 fps", true, 0},
    {60.0, "60", 3, 6, "60 fps", true, 0},
    {50.0, "50", 4, 5, "50 fps", true, 0},
    {48.0, "48", 5, 3, "48 fps", false, 0},
    {30.0, "30", 6, 3, "30 fps", true, 0},
    {29.97002617, "29.97 drop", 8, 4, "NTSC Drop", true, 0},
    {29.97002617, "29.97 full", 9, 9, "NTSC Full", true, 0},
    {25.0, "25", 10, 2, "PAL", true, 0},
    {24.0, "24", 11, 1, "24 fps", true, 0},
    {30.0, "30 Drop", 7, 10, "30 Drop", true, 0},
    {23.976020936, "23.976", 13, 10, "23.976 fps", false, 0},
    {kInitialCustomRate, nullptr, KTime::eMODE_CUSTOM, 10, "Custom", false, 0},
};

// The custom entry must stay last in kEntries, because the constructor and SetCustomFrameRate
// write to it through this index.
constexpr int kCustomIndex = KTimeModeTable::kEntryCount - 1;

}  // namespace

bool KGetTimeModeLengths(int mode, double rate, KTimeModeLengths& lengths) {
    if (mode == KTime::eMODE_DEFAULT) {
        mode = KTime::GetGlobalTimeMode();
    }
    if (mode == KTime::eMODE_CUSTOM) {
        lengths = {KTime::GetCustomFrameTicks(mode, rate), 0, kSecond, false};
        return true;
    }
    // Mode 14 has already returned above, so only 1..13 get past this test, exactly the used
    // indices of kFixedLengths. On failure lengths is left untouched.
    if (mode < 1 || mode > KTime::eMODE_CUSTOM) {
        return false;
    }
    lengths = kFixedLengths[mode];
    return true;
}

KTimeModeTable::KTimeModeTable() : mCustomName() {
    for (int i = 0; i < kEntryCount; ++i) {
        mEntries[i] = kEntries[i];
        KTimeModeLengths lengths{};
        // The result needs no check, since every mode in kEntries lies in 1..14.
        KGetTimeModeLengths(mEntries[i].mMode, kInitialCustomRate, lengths);
        mEntries[i].mTicksPerFrame = lengths.mFrame;
    }
    // Replaces the null short name, which strcmp in GetTimeModeFromName could not take. The
    // pointer leads into this object, so a member-wise copy would refer to the source's buffer.
    mEntries[kCustomIndex].mShortName = mCustomName;
}

// Mode 0 is not resolved to the default mode here; no entry carries it, so it gives null.
const KTimeModeInfo* KTimeModeTable::FindMode(int mode) const {
    for (const KTimeModeInfo& entry : mEntries) {
        if (entry.mMode == mode) {
            return &entry;
        }
    }
    return nullptr;
}

int KTimeModeTable::GetTimeModeFromName(const char* name) {
    if (!name) {
        name = "";
    }
    for (const KTimeModeInfo& entry : mEntries) {
        // Whole strings are compared, so "30" gives mode 6 and "30 Drop" gives mode 7. "Custom"
        // matches the last entry by display name and keeps its current rate.
        if (std::strcmp(entry.mShortName, name) == 0 ||
            std::strcmp(entry.mDisplayName, name) == 0) {
            return entry.mMode;
        }
    }
    // If the rate is refused, the custom entry keeps its previous rate and the caller still gets
    // the custom mode.
    SetCustomFrameRate(krudnumbertext::ReadDouble(name, name + std::strlen(name)));
    return KTime::eMODE_CUSTOM;
}

int KTimeModeTable::GetTimeModeFromFileCode(int code) const {
    for (const KTimeModeInfo& entry : mEntries) {
        // Codes are shared: modes 5 and 6 both have code 3, and the flag makes 3 read back as 6.
        // Likewise 10 reads back as 7, not as 13 or 14.
        if (entry.mFileCode == code && entry.mFileCodeMapsBack) {
            return entry.mMode;
        }
    }
    return KTime::eMODE_DEFAULT;
}

bool KTimeModeTable::SetCustomFrameRate(double rate) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(rate >= 1.0)) {
        return false;
    }
    const double ticks = 1000.0 / rate * static_cast<double>(KTime::kTicksPerMillisecond);
    // At rate 8 the frame is 125 x 46,186,158 = 5,773,269,750 ticks and passes; at rate 7 a
    // fraction remains and the rate is refused. The cast below thus drops nothing.
    if (ticks != std::floor(ticks)) {
        return false;
    }
    KTimeModeInfo& custom = mEntries[kCustomIndex];
    custom.mFrameRate = rate;
    // Rewrites the buffer in place; the entry's short name already points to it.
    FormatCustomName(rate, mCustomName);
    custom.mTicksPerFrame = static_cast<int64_t>(ticks);
    return true;
}

void KTimeModeTable::FormatCustomName(double rate, char (&name)[kCustomNameSize]) {
    // The name is looked up again as a number: "%g" as the "C" locale
    // writes it.
    char text[krudnumbertext::kMaxNumberText];
    const size_t length = krudnumbertext::FormatGeneral(text, rate, 6);
    const size_t kept = length < sizeof(name) ? length : sizeof(name) - 1;
    std::memcpy(name, text, kept);
    name[kept] = '\0';
}

}  // namespace rudsdk_20102
