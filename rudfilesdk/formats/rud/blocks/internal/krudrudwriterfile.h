// Internal header of the RUD writers: the creation and the close of the
// file a writer writes, its password, and the error of a write it refused.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDWRITERFILE_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDWRITERFILE_H

namespace rudsdk_20102 {

class KError;
class KRud;
class KRudFileHeaderInfo;
class KRudFileWriterIdentity;

// Creates rud's file at fileName, fixed to the current directory at once
// (KPathFixToCurrentDirectory): the file, its media folder and the final
// rename go where the name pointed when it was given, wherever the program
// goes meanwhile. With the header's information and that file version, binary
// for modes 1 and 2, encrypted for mode 2. A field file keeps its first
// error: rud starts without one. Failures give the writer errors
// eFILE_CORRUPTED, eFILE_NOT_CREATED or eUNIDENTIFIED_ERROR with the field
// file's message; a fileName that names no file (empty, a folder's, one
// whose last part is "." or "..", one through a part that is no folder or
// a folder that is not there: io/internal/krudwritepath.h) gives
// eFILE_NOT_CREATED, with the path and the reason, before anything is
// made. A missing folder is not made.
bool KRudCreateWriterFile(KRud& rud, const KRudFileWriterIdentity& writer, KRudFileHeaderInfo& header,
                          int version, const char* fileName, int mode, KError& error);
// Completes the file and puts it in the target's place when a Write filled
// it (written) and none failed; otherwise drops it, the target left as it
// was: false after a failed Write (the error left as it is), true when no
// Write filled it. Either way rud is deleted and null. eFILE_NOT_OPENED
// without rud or when the field file says so, eUNIDENTIFIED_ERROR with the
// field file's message when the file could not be completed.
bool KRudCloseWriterFile(KRud*& rud, bool written, bool failed, KError& error);
// Drops whatever rud's file holds, leaving the target as it was, and
// deletes rud (null after; nothing for null): the end of a file whose
// creation, write or close an exception cut short.
void KRudDiscardWriterFile(KRud*& rud);
// The error of a write that rud refused: eOUT_OF_DISK_SPACE when its output
// fell short; any other refusal is a limit of the format, which the field
// file's own text names under eUNIDENTIFIED_ERROR ("Write field error :
// File too large" for a binary file past its 32-bit offsets, "Embedded file
// too large" for content past 2 GiB).
void KRudSetWriteFailure(const KRud& rud, KError& error);
// Stores the export password (KRudExportPassword) at the top level of the
// section rud is writing, where readers look for it; true when there is
// none to store or it is stored. A password the file cannot hold (KRud::
// WritePassword) fails the write with eUNIDENTIFIED_ERROR rather than
// leave the file unprotected without a word.
bool KRudWriteExportPassword(KRud& rud, KError& error);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDWRITERFILE_H
