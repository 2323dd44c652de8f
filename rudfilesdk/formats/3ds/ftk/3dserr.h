#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSERR_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSERR_H

// The 3DS toolkit's error stack.
//
// Every toolkit operation reports its failures here rather than through a
// return value: it records a code and sets the process-wide error flag.
// Callers test the flag after each step that can fail and stop at once when
// it is set, so a failure deep in a read unwinds through every level, each
// of which may add its own code behind the first (a short read inside a
// load gives ERR_READING_FILE, then ERR_READING_DATABASE per level, then
// ERR_CREATING_DATABASE).
//
// The stack keeps the first 19 codes in order, the one after the last
// recorded code being 0; entry 20 takes the 20th code, and from the 21st on
// says N_ERRORS. The flag stays set until ClearErrors3ds, which the 3DS
// reader and writer call when they start so that one damaged file does not
// fail every later import or export of the process.
//
// One thread: the stack and the flag are process-wide and unguarded.

#include <cstdint>

namespace rudsdk_20102 {

enum ErrorCode3ds : int32_t {
    NO_FTK_ERRORS = 0,
    ERR_NO_MEM = 1,
    ERR_INVALID_ARG = 2,
    ERR_INVALID_DATA = 3,
    ERR_INVALID_CHUNK = 4,
    ERR_INVALID_DATABASE = 5,
    ERR_WRONG_DATABASE = 6,
    ERR_UNFOUND_CHUNK = 7,
    ERR_WRONG_OBJECT = 8,
    ERR_NO_SUCH_FILE = 9,
    ERR_INIT_FAILED = 10,
    ERR_OPENING_FILE = 11,
    ERR_CLOSING_FILE = 12,
    ERR_READING_FILE = 13,
    ERR_CREATING_DATABASE = 14,
    ERR_READING_DATABASE = 15,
    ERR_WRITING_DATABASE = 16,
    ERR_WRITING_FILE = 17,
    ERR_STRING_TOO_LONG = 18,
    ERR_TOO_MANY_FILES = 19,
    // A write that would take the file past the 4 GiB its 32-bit chunk
    // lengths count.
    ERR_FILE_TOO_LARGE = 20,
    N_ERRORS = 22
};

// One entry of the stack; the message is the code's text, never freed.
struct ErrorEntry3ds {
    int32_t mCode;
    const char* mMessage;
};

// Entries 0 to 18 in order, then the overflow entry.
constexpr int kErrorStackSize3ds = 21;
constexpr int kOverflowEntry3ds = 20;

// Records the code with its message and sets the flag; code 0 does nothing.
void PushError3ds(int32_t code);
// The text of a code; "Unknown error code was encountered" for a code that
// has none.
const char* GetErrorMessage3ds(int32_t code);
// The error flag, which every toolkit step reads; only PushError3ds and
// ClearErrors3ds change it.
extern bool gErrorFlag3ds;
// True once an error has been recorded, until ClearErrors3ds.
inline bool HasErrors3ds()
{
    return gErrorFlag3ds;
}
// Entry 0 to 20 of the stack; a code of 0 ends the recorded entries.
const ErrorEntry3ds& GetErrorEntry3ds(int index);
// Empties the stack and clears the flag.
void ClearErrors3ds();

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSERR_H
