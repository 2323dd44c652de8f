/*
 * Keeps the toolkit's pending errors in one static stack beside a global flag. PushError3ds is the
 * way in: it sets the flag and files the code with its text in the first free entry, or in the
 * overflow entry once the ordered ones are full. Callers poll the flag, read the entries by index
 * and clear both together; a code of 0 marks an entry as free.
 */
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"

namespace rudsdk_20102 {

// Kept apart from the stack so that the inline HasErrors3ds costs one load.
bool gErrorFlag3ds = false;

namespace {

struct ErrorStack3ds {
    ErrorEntry3ds mEntries[kErrorStackSize3ds];
};

ErrorStack3ds& Stack()
{
    // Zero-initialised, so every entry starts with code 0 and a null message, which is the empty
    // stack.
    static ErrorStack3ds stack{};
    return stack;
}

void Record(ErrorEntry3ds& entry, int32_t code)
{
    entry.mCode = code;
    entry.mMessage = GetErrorMessage3ds(code);
}

}  // namespace

const char* GetErrorMessage3ds(int32_t code)
{
    // Indexed by code, so the order must follow ErrorCode3ds: a new code needs its text at the
    // matching place.
    static const char* const messages[] = {
        "NO_FTK_ERRORS: No errors are pending",
        "ERR_NO_MEM: Not enough memory to complete operation",
        "ERR_INVALID_ARG: The argument passed to the function is invalid.  Usually caused by a "
        "NULL pointer or an out of range numeric argument.",
        "ERR_INVALID_DATA: The structure passed as an argument to the function has invalid or "
        "out of range data in its fields.",
        "ERR_INVALID_CHUNK: An invalid chunk structure was encountered while reading the "
        "database. Usually caused by a corrupt database or file",
        "ERR_INVALID_DATABASE: The database passed as an argument has not be created yet.",
        "ERR_WRONG_DATABASE: The database passed as an argument is the wrong kind of database "
        "for this function.",
        "ERR_UNFOUND_CHUNK: The database is missing important file chunks needed to fill out "
        "the requested structure.  Usually caused by a corrupt database or file",
        "ERR_WRONG_OBJECT: The name passed to the functions exists, but is not the type of "
        "object asked for.  For example, asking for a mesh object with the GetCameraByName3ds "
        "function.",
        "ERR_NO_SUCH_FILE: The filename passed as an argument for reading does not exist",
        "ERR_INIT_FAILED: Failed to initialize structure passed as an argument",
        "ERR_OPENING_FILE: Could not open requested file",
        "ERR_CLOSING_FILE: Could not close requested file",
        "ERR_READING_FILE: Error occurred while reading file",
        "ERR_CREATING_DATABASE: Error occurred while creating database",
        "ERR_READING_DATABASE: Error occurred while reading database",
        "ERR_WRITING_DATABASE: Error occurred while writing database",
        "ERR_WRITING_FILE: Error occurred while writing file",
        "ERR_STRING_TOO_LONG: String encountered in file, structure, or as an argument was "
        "longer than expected.  Possibly caused by an uninitialized pointer, corrupt file or "
        "database",
        "ERR_TOO_MANY_FILES: The toolkit has reached its maximum open file limit of 252 files.",
        "ERR_FILE_TOO_LARGE: File too large: a 3DS file holds at most 4 GiB",
    };
    if (code >= 0 && code < static_cast<int32_t>(sizeof messages / sizeof messages[0]))
        return messages[code];
    // N_ERRORS is 22 while the table ends at 20, so it is matched by itself; 21 falls through to
    // the unknown text.
    if (code == N_ERRORS)
        return "N_ERRORS: More errors were reported then could be recorded.";
    return "Unknown error code was encountered";
}

void PushError3ds(int32_t code)
{
    if (code == NO_FTK_ERRORS)
        return;
    ErrorStack3ds& stack = Stack();
    gErrorFlag3ds = true;
    // The bound is 20 - 1 = 19, so codes land in entries 0 to 18 and the end mark written behind
    // them reaches entry 19 at most. Entry 19 thus never holds an error, and a walk that stops at
    // code 0 does not get to entry 20, which has to be asked for by index.
    for (int i = 0; i < kOverflowEntry3ds - 1; ++i) {
        if (stack.mEntries[i].mCode == NO_FTK_ERRORS) {
            Record(stack.mEntries[i], code);
            Record(stack.mEntries[i + 1], NO_FTK_ERRORS);
            return;
        }
    }
    ErrorEntry3ds& overflow = stack.mEntries[kOverflowEntry3ds];
    // The 20th error finds this entry empty and is kept as it is; the 21st finds it taken and
    // turns it into N_ERRORS, where it stays until a clear.
    Record(overflow, overflow.mCode == NO_FTK_ERRORS ? code : static_cast<int32_t>(N_ERRORS));
}

const ErrorEntry3ds& GetErrorEntry3ds(int index)
{
    // An index out of range gets this shared entry, whose message is null, so callers should test
    // the code before using the text.
    static const ErrorEntry3ds none{NO_FTK_ERRORS, nullptr};
    if (index < 0 || index >= kErrorStackSize3ds)
        return none;
    // A reference into the live stack: a later push or clear can change what it shows.
    return Stack().mEntries[index];
}

void ClearErrors3ds()
{
    Stack() = ErrorStack3ds{};
    gErrorFlag3ds = false;
}

}  // namespace rudsdk_20102
