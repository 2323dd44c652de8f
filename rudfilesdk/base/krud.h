#ifndef RUDFILESDK_BASE_KRUD_H
#define RUDFILESDK_BASE_KRUD_H

// KRud: the RUD field file.
//
// A field file is a tree of named fields. Each field instance has a list of
// typed values and at most one nested block of further fields; several
// instances of one name in a block are kept in file order. The tree is stored
// either in the binary syntax (27-byte header, records with end offsets,
// sections closed by footers) or in the ASCII syntax (indented "name: values"
// lines with braces around nested blocks).
//
// Reading: open a file, open a section, then walk it by name:
//
//     if (rud.FieldReadBegin("Vertices")) {
//         int count = 0;
//         const double* values = rud.FieldReadDoubleArray(count);
//         rud.FieldReadEnd();
//     }
//
// Names are looked up without regard to letter case. Each instance has a
// value cursor; every value read takes the value at the cursor and moves it
// on, also when the type did not suit. Reads never fail loudly: a missing
// field, a used-up instance, a wrong type or undecodable data give 0, empty
// text or no data.
//
// Writing: FieldWriteBegin(name), values, optionally FieldWriteBlockBegin,
// child fields and FieldWriteBlockEnd, then FieldWriteEnd. Binary records are
// streamed with placeholder headers that are patched once their extent is
// known. The first error (a protocol error, refused data, a failed write)
// stops all later writing through the object, so a writer checks
// GetLastErrorID() once at the end.
//
// Every number, size and offset taken from a file is checked against the
// bytes that really hold it; a damaged file gives error code 0 ("File is
// corrupted", or "File is cut short: ..." for one that ends inside a block
// or a record) or empty reads, never a read outside the data.

#include <cstddef>
#include <cstdint>

namespace rudsdk_20102 {

class KError;
class KFile;
class KRudFileHeaderInfo;
class KRudFileWriterIdentity;
class KRudProjectFolders;
class KString;
class KTime;
struct KRudImpl;
struct KRudTimeStamp;

// The key the format scrambles a stored password with, unless a file
// object is given another (KRud::SetPasswordKey).
inline constexpr char kRudDefaultPasswordKey[] = "Iw2Jq";

// A file version is major x 1000 + minor x 100 + revision (6100 is 6.1.0).
void KRudSplitVersion(int pVersion, int& pMajor, int& pMinor, int& pRevision);

class KRud {
public:
    // Error codes; GetLastErrorString() gives the text.
    enum EError {
        eFILE_CORRUPTED = 0,
        eVERSION_NOT_SUPPORTED_YET = 1,
        eVERSION_NOT_SUPPORTED_ANYMORE = 2,
        eFILE_NOT_OPENED = 3,
        eFILE_NOT_CREATED = 4,
        eDIRECTORY_NOT_CREATED = 5,
        eCRC_CHECK_FAILED = 6,
        eSECTION_DOES_NOT_EXIST = 7,
        eOPERATION_CANCELED = 8,
        eCOUNT_ERROR = 9,
        eINVALID_DATA = 10,
        eNO_SPACE_LEFT = 11,
        eREAD_ERROR = 12,
        eERROR_COUNT
    };

    static KRud* Create();
    KRud();
    virtual ~KRud();
    KRud(const KRud&) = delete;
    KRud& operator=(const KRud&) = delete;

    // --- Errors ----------------------------------------------------------
    KError& GetError();
    // -1 when no error is set.
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

    // --- Opening ---------------------------------------------------------
    // All opening operations share one step: the header (binary magic, else
    // the ASCII comment line) and the "RUDHeaderExtension" block give the
    // version, which must be below 7000 (7xxx only in RUD 7 mode); an
    // encrypted file gets its decrypting layer (with pCheckCrc, after its
    // CRC trailer was checked); the section table is built; with
    // pOpenMainSection section 0 is opened. pHeaderInfo, when given, is
    // filled from the header extension.
    //
    // Opens the named file read-write, else read-only; with pReadOnly only
    // read-only, so that nothing (extension sections, a missing FileId) can
    // ever be written into it. Code 3 when it cannot be opened, code 0
    // ("File is corrupted <path>") when it has no header.
    bool ProjectOpen(const char* pPath, bool pCheckCrc = false, bool pOpenMainSection = true,
                     KRudFileHeaderInfo* pHeaderInfo = nullptr, bool pReadOnly = false);
    // As ProjectOpen, but a project folder beside the file (its name with
    // ".rdd") is opened instead when it exists, as its "Project.txt" or else
    // "Project.bin"; a file without a header reads as ASCII of version 1000.
    bool ProjectOpenFolderOrFile(const char* pPath, bool pCheckCrc = false,
                                 bool pOpenMainSection = true,
                                 KRudFileHeaderInfo* pHeaderInfo = nullptr);
    // Reads the caller's open stream, which the caller keeps and closes
    // after ProjectClose. Its open mode gives the file's (a memory stream is
    // read-only); a file without a header reads as ASCII of version 1000,
    // or with pRequireHeader is refused as ProjectOpen refuses it.
    bool ProjectOpenStream(KFile* pStream, bool pCheckCrc = false, bool pOpenMainSection = true,
                           KRudFileHeaderInfo* pHeaderInfo = nullptr,
                           bool pRequireHeader = false);

    // --- Creating --------------------------------------------------------
    // ProjectCreateFile with the header info's version, then
    // ProjectWriteHeader.
    bool ProjectCreate(const char* pPath, const KRudFileWriterIdentity* pWriter, bool pBinary,
                       bool pEncrypted, KRudFileHeaderInfo* pHeaderInfo);
    // Creates a file for writing: ".rud" is appended unless the name ends in
    // ".rud" or ".tmp" or names a device or a pipe that is there (written
    // into as named); versions other than 5800, 6100 and 7000 become 6100.
    // The content goes to a private file (KFileReplacement); a file already
    // at the path stays untouched until ProjectClose puts the new one in its
    // place, and ProjectDiscard (or a failed close) leaves it as it was.
    // Encryption applies to binary files only. A null path creates the file
    // in a growable memory block, which ProjectClose hands out. A file that
    // cannot be made gets code 4 at once, "Unable to create file <path>:
    // <the system's reason>"; ProjectWriteHeader then fails.
    bool ProjectCreateFile(const char* pPath, int pVersion, bool pBinary, bool pEncrypted = false,
                           const KRudFileWriterIdentity* pWriter = nullptr);
    // Writes the file header and the header extension and opens section 0
    // for writing.
    bool ProjectWriteHeader(KRudFileHeaderInfo* pHeaderInfo = nullptr);

    // --- Sections --------------------------------------------------------
    // Opens section pSection for reading; code 7 when there is no such
    // section, code 0 when its root block or (binary files) its FileId is
    // damaged.
    bool ProjectOpenSection(int pSection);
    bool ProjectOpenMainSection() { return ProjectOpenSection(0); }
    bool ProjectOpenExtensionSection(int pIndex) { return ProjectOpenSection(pIndex + 1); }
    // Closes the open section; a binary section being written is ended with
    // its null record and footer. A read-write binary file whose only
    // section lacks its FileId and creation time gets them at its end.
    bool ProjectCloseSection();
    // Starts a new extension section for writing in a binary file that is
    // being created or was opened read-write (not encrypted). With
    // pOverwriteLast, a read-write file's last extension section is
    // replaced.
    bool ProjectCreateExtensionSection(bool pOverwriteLast);
    // Closes the open section and the stream. For a file in memory, the
    // final block and its size are reported through pBuffer and pSize when
    // both are given (the caller then owns the block, which came from
    // KMalloc). A file created on disk takes the place of its path only when
    // no error was set while it was written and its close succeeded (a
    // ".rdd" project folder beside it is then removed, but beside a device
    // or a pipe, which is written into); otherwise it is discarded, the
    // path keeps what it had, and the result is false with the error set
    // (code 11 for a failed close, 4 when the file could not take its
    // place: "Unable to write file <path>: <the system's reason>"). The
    // destructor closes this way too.
    bool ProjectClose(void** pBuffer = nullptr, size_t* pSize = nullptr);
    // Closes the stream without completing the file: a file created on disk
    // is discarded and its path keeps what it had.
    void ProjectDiscard();

    int ProjectGetExtensionSectionCount() const;
    // Files read, once their main section was opened: whether the file
    // ends where no writer ends one, as a file cut short does: a binary file
    // before the footer of its last section (that footer, with the file's
    // version, or a section after the main one is cut off and not listed),
    // an ASCII file inside a line (what followed it is missing). A file cut
    // inside a block or a record fails the section's opening instead.
    bool EndsUnfinished() const;
    // Files read: the name of the first field whose block, entered with
    // FieldReadBlockBegin, did not hold together (a record, a count or a
    // length that the bytes around it contradict), so that nothing of it
    // was read; empty while every block entered held together.
    const KString& GetFirstUnreadBlock() const;
    // The open section, -1 when none.
    int GetCurrentSection() const;
    // The open section's version, 0 when none.
    int GetCurrentSectionVersion() const;
    // 0 for an index outside the section table.
    int GetSectionVersion(int pSection) const;

    bool IsBinary() const;
    bool IsVersion2000OrLater() const;
    // Kept for callers; the field file itself does not use it.
    bool IsLegacyEncoding() const;
    void SetLegacyEncoding(bool pOn);
    // Media folders go to the folders' projects when these are given.
    void SetXRefManager(const KRudProjectFolders* pFolders);
    const KRudProjectFolders* GetXRefManager() const;
    // Wider ASCII lines (256 columns) and larger ASCII raw values (2,688
    // bytes).
    void SetRud7Mode(bool pOn);
    // The largest raw value FieldWriteRaw accepts in this file's syntax.
    int GetMaxRawDataSize() const;

    // --- Reading: navigation ---------------------------------------------
    // Selects the field and rewinds its current instance's value cursor.
    // False when the name is absent or all its instances were read.
    bool FieldReadBegin(const char* pName);
    // Selects instance pInstance of the field directly.
    bool FieldReadBeginInstance(const char* pName, int pInstance);
    // Moves the current field on to its next instance.
    void FieldReadEnd();
    int FieldGetInstanceCount(const char* pName);
    // Enters the nested block of the current instance. False when it has
    // none, and with code 0 when the block is damaged.
    bool FieldReadBlockBegin();
    // Leaves the block entered last; the parent's field stays selected.
    void FieldReadBlockEnd();
    // Closes an open child block, selects the first field and rewinds every
    // field to its first instance.
    void FieldReadResetPosition();

    // --- Reading: values of the current instance -------------------------
    int FieldReadGetCount();
    int FieldReadGetRemain();
    // Binary: the type code of the value at the cursor. ASCII: 'a' for an
    // array ("*N"), else 'S'. 'S' when there is no value.
    char FieldReadGetType();

    char FieldReadChar();
    int FieldReadByte();
    short FieldReadShort();
    int FieldReadInt();
    bool FieldReadBool();
    int64_t FieldReadLongLong();
    float FieldReadFloat();
    double FieldReadDouble();
    // Valid until the next decode on this instance or until its block is
    // freed. Binary "name\0\x01class" values read as "class::name".
    const char* FieldReadString();
    const char* FieldReadCString() { return FieldReadString(); }
    // The raw bytes and their count; null and 0 when there are none.
    const void* FieldReadRaw(int& pSize);
    void FieldReadDoubles(double* pValues, int pCount);
    void FieldRead3Doubles(double* pValues) { FieldReadDoubles(pValues, 3); }
    void FieldRead4Doubles(double* pValues) { FieldReadDoubles(pValues, 4); }
    KTime FieldReadTime();

    // What an array read found in the value it took.
    enum EArrayRead {
        eARRAY_READ,          // the elements; none for an empty array
        eARRAY_NONE,          // no value, or a value that is no array
        eARRAY_OTHER_TYPE,    // an array of another element type
        eARRAY_BAD_ENCODING,  // stored neither plain nor compressed
        eARRAY_BAD_SIZE,      // plain bytes other than count x element size
        eARRAY_PAST_RECORD,   // more bytes declared than its record holds
        eARRAY_BAD_INFLATE,   // compressed bytes that do not inflate to its elements
        eARRAY_BAD_ELEMENTS,  // ASCII: "*N" without a block of exactly N elements
        eARRAY_NO_MEMORY,     // no room for the decoded elements
        eARRAY_PAST_LIMIT     // past the bytes the arrays may decode to (SetArrayByteLimit)
    };

    // Arrays: the elements and their count; null and 0 when the value is
    // missing, of another type, empty or undecodable, which pRead (when
    // given) tells apart. Valid as FieldReadString's.
    const double* FieldReadDoubleArray(int& pCount, EArrayRead* pRead = nullptr);
    const float* FieldReadFloatArray(int& pCount, EArrayRead* pRead = nullptr);
    const int* FieldReadIntArray(int& pCount, EArrayRead* pRead = nullptr);
    const bool* FieldReadBoolArray(int& pCount, EArrayRead* pRead = nullptr);
    const unsigned char* FieldReadByteArray(int& pCount, EArrayRead* pRead = nullptr);

    // The most bytes the arrays one import reads from this file may decode
    // to, in all, whatever their form (plain, compressed, ASCII): each array
    // read charges its elements' bytes before it takes them, and once one
    // does not fit, it and every later array read are refused
    // (eARRAY_PAST_LIMIT). Negative, the default, for no limit; setting it
    // starts the count again.
    void SetArrayByteLimit(int64_t pLimit);
    int64_t GetArrayByteLimit() const;
    bool IsArrayLimitReached() const;
    // Charges pBytes that a reader makes from a count of the file before
    // any value of theirs is read (a table sized by the count) to the same
    // limit: false, and the limit reached, when they do not fit.
    bool ChargeArrayBytes(int64_t pBytes);
    // What the reader said of the first array refused past the limit (its
    // field and object), for the failure of the import; later words are
    // not kept. Emptied by SetArrayByteLimit.
    void NoteArrayLimitFault(const char* pText);
    const KString& GetArrayLimitFault() const;

    // Whole fields: FieldReadBegin, one read, FieldReadEnd; the default when
    // the name is absent or used up.
    char FieldReadNamedChar(const char* pName, char pDefault = 0);
    // The text is copied, so it outlives the field's instance.
    KString FieldReadNamedString(const char* pName, const char* pDefault = "");
    int FieldReadNamedInt(const char* pName, int pDefault = 0);
    bool FieldReadNamedBool(const char* pName, bool pDefault = false);
    int64_t FieldReadNamedLongLong(const char* pName, int64_t pDefault = 0);
    double FieldReadNamedDouble(const char* pName, double pDefault = 0.0);
    // Absent: the pCount defaults are copied when pDefaults is given.
    void FieldReadNamedDoubles(const char* pName, double* pValues,
                               const double* pDefaults, int pCount);
    void FieldReadNamed3Doubles(const char* pName, double* pValues,
                                const double* pDefaults = nullptr) {
        FieldReadNamedDoubles(pName, pValues, pDefaults, 3);
    }
    // Absent: zero.
    KTime FieldReadNamedTime(const char* pName);
    void FieldReadNamedTimeSpan(const char* pName, KTime& pStart, KTime& pStop);

    // --- Writing ---------------------------------------------------------
    void FieldWriteBegin(const char* pName);
    void FieldWriteEnd();
    void FieldWriteBlockBegin();
    void FieldWriteBlockEnd();

    void FieldWriteChar(char pValue);
    void FieldWriteByte(int pValue);
    void FieldWriteUByte(int pValue);
    void FieldWriteShort(int pValue);
    void FieldWriteUShort(int pValue);
    void FieldWriteInt(int pValue);
    void FieldWriteUInt(unsigned pValue);
    void FieldWriteBool(bool pValue);
    void FieldWriteLongLong(int64_t pValue);
    void FieldWriteULongLong(uint64_t pValue);
    void FieldWriteFloat(float pValue);
    void FieldWriteDouble(double pValue);
    // A text containing "::" is stored in binary files as "name\0\x01class".
    void FieldWriteString(const char* pValue);
    void FieldWriteKString(const KString& pValue);
    // Refused with code 10 beyond GetMaxRawDataSize().
    void FieldWriteRaw(const void* pData, int pSize);
    // Ticks for sections of version above 2000, else seconds.
    void FieldWriteTime(const KTime& pValue);
    void FieldWriteDoubles(const double* pValues, int pCount);
    void FieldWrite3Doubles(const double* pValues) { FieldWriteDoubles(pValues, 3); }
    void FieldWrite4Doubles(const double* pValues) { FieldWriteDoubles(pValues, 4); }

    void FieldWriteNamedChar(const char* pName, char pValue);
    void FieldWriteNamedString(const char* pName, const char* pValue);
    void FieldWriteNamedKString(const char* pName, const KString& pValue);
    void FieldWriteNamedInt(const char* pName, int pValue);
    void FieldWriteNamedLongLong(const char* pName, int64_t pValue);
    void FieldWriteNamedBool(const char* pName, bool pValue);
    void FieldWriteNamedDouble(const char* pName, double pValue);
    void FieldWriteNamedDoubles(const char* pName, const double* pValues, int pCount);
    void FieldWriteNamed3Doubles(const char* pName, const double* pValues) {
        FieldWriteNamedDoubles(pName, pValues, 3);
    }
    void FieldWriteNamedTime(const char* pName, const KTime& pValue);
    void FieldWriteNamedTimeSpan(const char* pName, const KTime& pStart, const KTime& pStop);

    // --- Password ----------------------------------------------------------
    // Once per file, at the top level of the section being written, where
    // readers look for it: stores the text (scrambled, as the format has
    // it) in the field "NodeId". False, with nothing written, anywhere else
    // and for a text whose scrambled form would not read back the same.
    bool WritePassword(const char* pText);
    // A section read from a file is protected when it stores a password.
    bool IsPasswordProtected() const;
    // True when the section is not protected or pText is its password; a
    // match lifts the protection.
    bool CheckPassword(const char* pText);
    // The key the password is scrambled with when it is written and
    // checked; the format's own (kRudDefaultPasswordKey) until set, and
    // again for a null or empty key. A file written with another key opens
    // only with that key.
    void SetPasswordKey(const char* pKey);

    // --- Creation time and FileId -------------------------------------------
    static constexpr int kFileIdSize = 16;
    // "YYYY-MM-DD hh:mm:ss:mmm".
    static KString FormatCreationTime(const KRudTimeStamp& pTime);
    // False when the text does not hold the seven numbers.
    static bool ParseCreationTime(const char* pText, KRudTimeStamp& pTime);
    // The 16-character key of the FileId scrambling (plus its NUL).
    static void FormatFileIdTime(const KRudTimeStamp& pTime, char (&pText)[kFileIdSize + 1]);
    // Chains each byte with the key and the bytes before it; Unscramble
    // undoes Scramble with the same key.
    static void ScrambleFileId(unsigned char* pData, const unsigned char* pKey);
    static void UnscrambleFileId(unsigned char* pData, const unsigned char* pKey);
    // The FileId of a section and the footer code that matches it.
    static void ComputeFileId(const KRudTimeStamp& pTime, unsigned char* pFileId);
    static void ComputeFooterCode(const KRudTimeStamp& pTime, unsigned char* pCode);
    static bool CheckFooterCode(const KRudTimeStamp& pTime, const unsigned char* pCode,
                                const unsigned char* pFileId);

    // --- Folders and embedded media ---------------------------------------
    // The file's folder (its project folder when opened through one) joined
    // with pName.
    KString GetFullPath(const char* pName) const;
    // pPath relative to the file's folder.
    KString GetRelativePath(const char* pPath) const;
    // The file a media or texture of this file names by pFileName and
    // pRelativeName, read against the file's folder (kreferencedfile.h).
    KString ResolveReferencedFile(const char* pFileName, const char* pRelativeName) const;
    // The file's path with pExtension in place of its own, plus "/". Empty
    // when it does not exist and pCreate is false; code 5 when it cannot be
    // created (the path is still the result).
    KString GetSiblingFolder(bool pCreate, const char* pExtension);
    KString GetProjectFolder(bool pCreate);
    // The folder embedded media are extracted to; determined on the first
    // call with pCreate (next to the file as ".rdm", or in the XRef
    // manager's projects, else a private folder made for this file in the
    // temporary folder). Empty while unknown.
    KString GetMediaDirectory(bool pCreate);
    // For "a.b.c": <media folder>/templates/a/b, created when missing.
    // Empty, with code 10, for a name whose parts could leave that folder.
    KString GetTemplateFolder(const char* pName, bool pCreate);
    // Extracts the current field's raw value into a new file named after the
    // last component of pFileName in pMediaFolder (or the media folder).
    // Names already extracted from this file are not written again; a name
    // taken on disk by a plain file of this user holding exactly the content
    // (what an earlier read of the file made) is taken as it stands; one
    // taken by anything else or by an extraction of this object gets a
    // numbered subfolder.
    // Nothing that stands at a name is followed, truncated or replaced, and
    // a media folder that is a link or another user's folder is not used:
    // the content then goes to a private folder made for this file in the
    // temporary folder. Content past the media limit is not extracted
    // (false, no error). When no file can be made, a file that pFileName
    // (or pRelativeName in the current folder) already names is taken as
    // it is. On success pFileName becomes the file's path and pRelativeName
    // that path relative to the field file; pCreated tells whether this
    // call made the file. A name whose last component could leave the
    // folder is refused (code 10).
    virtual bool FieldReadEmbeddedFile(KString& pFileName, KString& pRelativeName,
                                       const char* pMediaFolder = nullptr,
                                       bool* pCreated = nullptr);
    // A new file for media made from extracted content (a converted copy,
    // content read in chunks), named as extracted files are: pBaseName in
    // pFolder, else in the next free numbered subfolder of pFolder, never
    // over anything that stands at a name. Its path; empty when pFolder is
    // not a real folder of this user or no file can be made, and, with code
    // 10, for a pBaseName that is not one plain component. With pDescriptor
    // the file stays open for reading and writing there (the caller closes
    // it), else it is closed.
    KString CreateMediaFile(const char* pFolder, const char* pBaseName, int* pDescriptor = nullptr);
    // pNewPath, stored from the content of pOldPath, takes its place:
    // pOldPath is removed and the names extracted to it give pNewPath from
    // now on. False, with nothing changed, unless this object created
    // pOldPath.
    bool ReplaceMediaFile(const char* pOldPath, const char* pNewPath);
    // Removes a file this object created (FieldReadEmbeddedFile,
    // CreateMediaFile) and forgets it; any other file stays (false).
    bool RemoveMediaFile(const char* pPath);
    // The most bytes the media one import extracts from this file, and
    // makes from them, may take: FieldReadEmbeddedFile charges what it
    // extracts, callers that write media files of their own charge them
    // first (ChargeMediaBytes). Negative, the default, for no limit; setting
    // it starts the count, and what the media of one import report, again.
    void SetMediaByteLimit(int64_t pLimit);
    int64_t GetMediaByteLimit() const;
    // Charges pCount bytes about to be written for the media pName: true
    // when they fit under the limit. Once a charge does not fit, nothing
    // more does: false for it and every later charge, nothing charged, and
    // pName is kept as the first media left out.
    bool ChargeMediaBytes(int64_t pCount, const char* pName);
    // Whether a charge was refused since the limit was set, and the media
    // it was for.
    bool IsMediaLimitReached() const;
    const KString& GetMediaLeftOut() const;
    // Since the limit was set: the private folder in the temporary folder
    // that media were extracted to because the media folder could not take
    // them (empty when none went there); it stays, as the scene names its
    // files. And the embedded names refused as unsafe: the first, and how
    // many.
    KString GetMediaFallbackFolder() const;
    const KString& GetFirstRefusedMediaName() const;
    int GetRefusedMediaCount() const;
    // The size of the file being read, measured when it was opened; 0
    // without one.
    int64_t GetFileSize() const;
    // Binary files: writes the content of the file pName (else
    // pAlternativeName) as a raw value of the open field, once per name.
    bool FieldWriteEmbeddedFile(const char* pName, const char* pAlternativeName = nullptr);
    // The same with the file already open for reading at its start, which
    // the caller opened by pName.
    bool FieldWriteEmbeddedFile(KFile& pFile, const char* pName);

    // ASCII files: an indented comment line (an empty text gives an empty
    // line). Binary files: nothing. Code 3 without a stream.
    void WriteComment(const char* pText);

    // The implementation record, shared by the field file's source files.
    KRudImpl& GetImpl() { return *mImpl; }

private:
    KRudImpl* mImpl;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUD_H
