#ifndef RUDFILESDK_IO_KRUDWRITER_H
#define RUDFILESDK_IO_KRUDWRITER_H

// KRudWriter: the base of every file-format writer.
//
// A writer turns a document into one file. It is driven in a fixed order:
// FileCreate, GetWriteOptions, PreprocessScene, Write, PostprocessScene,
// FileClose; PreprocessScene and PostprocessScene may be left out, as
// Write prepares the scene and gives it back itself. A writer holds one
// scene prepared at a time, from PreprocessScene to its PostprocessScene; a
// Write of another scene meanwhile prepares that one for itself and gives
// it back as it ends, the prepared one left as it is. A file holds one
// Write: another before FileClose fails with eFILE_NOT_CREATED and leaves
// the file as it is. A FileCreate while a file is open finishes that file
// first, as FileClose does: the file of a Write that succeeded takes its
// place, any other is dropped. Like a reader, a writer is a plain heap
// object deleted by whoever holds it, in any state: a writer deleted with
// the scene still prepared gives it back, and one deleted with a file open
// finishes it as FileClose would, with no one to tell whether that failed
// (a caller who needs to know calls FileClose first).
//
// A relative name given to FileCreate names the file from the current
// folder at that call: the file, its private copy while it is written,
// what a writer puts beside it (a material library, copies of textures,
// a media folder) and the final rename all go there, wherever the program
// goes before FileClose.
//
// What a caller must not do: destroy an object of a scene while it is
// prepared, nor pass a scene that is gone to a call that writes or
// prepares it. A prepared scene destroyed as a whole is found: its
// preparation is dropped untouched, and its PostprocessScene fails with
// eINVALID_DOCUMENT_HANDLE (PostprocessScene compares the scene given with
// the prepared one, and reads nothing of it).
//
// Only failures return false, each leaving a code of EError in GetError, a
// write that ran out of memory too; writers append warnings to
// GetWarningsRef (KRudWarnings) as they go. Only a Write that succeeded
// puts a file at the target: FileClose after none leaves the target as it
// was.

#include <functional>
#include <utility>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/krudfileservices.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudguardedcall.h"
#include "rudfilesdk/io/krudwarnings.h"

namespace rudsdk_20102 {

class KRudDocument;
class KRudNode;
class KRudObject;
class KRudScene;
class KRudScenePreparation;
class KRudSdkManager;
class KRudStreamOptions;

class KRudWriter : public KRudFileWriterIdentity {
public:
    enum EError {
        eFILE_CORRUPTED,      // creation failed with the field file's error 0
        eFILE_NOT_OPENED,     // closing without an open file
        eFILE_NOT_CREATED,    // FileCreate could not create the file, or writing without one
        eOUT_OF_DISK_SPACE,   // a section failed to be written
        eSTREAM_OPTIONS_NOT_SET,
        eINVALID_DOCUMENT_HANDLE,
        eUNSUPPORTED_DOCUMENT_TYPE,  // the document is not a scene
        eUNIDENTIFIED_ERROR,
        eOUT_OF_MEMORY_FOR_EMBEDDING,
        eOUT_OF_MEMORY,       // the write needed more memory than it got
        eERROR_COUNT
    };

    KRudWriter(KRudSdkManager& manager, int formatIndex);
    ~KRudWriter() override;
    KRudWriter(const KRudWriter&) = delete;
    KRudWriter& operator=(const KRudWriter&) = delete;

    // Finishes a file still open (above), then creates the file and writes
    // its header. When a file a Write filled cannot take its place, FileCreate
    // fails with FileClose's error and begins no other. A file that cannot be
    // created fails with eFILE_NOT_CREATED and a text that names the path
    // and the system's reason, in every writer, and a path that names no
    // file (its last part "." or "..", through a part that is no folder) is
    // refused before anything is made.
    virtual bool FileCreate(const char* fileName) = 0;
    // Completes the file after a Write that succeeded. Content that cannot
    // take its place (a pipe whose reader left, a device that refuses it)
    // fails with eUNIDENTIFIED_ERROR and a text that names the path and the
    // system's reason; a file at the path keeps what it had.
    virtual bool FileClose() = 0;
    virtual bool IsFileOpen() = 0;
    // A new stream-options object of the writer's format, made through the
    // manager and owned by the caller.
    virtual KRudStreamOptions* GetWriteOptions() = 0;
    virtual bool Write(KRudDocument* document, KRudStreamOptions* options) = 0;
    // Prepares the scene for the format before Write (object names, texture
    // layers); PostprocessScene undoes it afterwards. Calls for one scene
    // nest: the scene is prepared once and given back by the PostprocessScene
    // of the first. PreprocessScene fails with eUNIDENTIFIED_ERROR while
    // another scene is prepared, or one destroyed while prepared, whose
    // PostprocessScene comes first. PostprocessScene of a scene not prepared
    // does nothing and succeeds.
    virtual bool PreprocessScene(KRudScene* scene) = 0;
    virtual bool PostprocessScene(KRudScene* scene) = 0;
    // The selected node of the scene's chain: from the root node's only
    // child down through nodes with exactly one child, the first selected
    // one. Null for a root with another number of children, or when the
    // chain ends first (at a node with no or several children).
    virtual KRudNode* FindSelectedNodeInChain(KRudScene* scene);
    // Appends the name of every node of node's subtree that holds a blank,
    // a tab or a newline to names, each after a newline and four blanks, in
    // pre-order; false when there was any. Children are checked through
    // this operation.
    virtual bool CheckSpaceInNodeNames(KRudNode* node, KString& names);
    // Writes format-specific data of an object; nothing here.
    virtual void WriteObjectExtra(KRudObject* object);

    // The file version to write: one of the version names the registry
    // lists for the writer's format, or a name of the writer's own; empty
    // for the writer's default.
    void SetFileVersionName(const char* name) { mFileVersionName = name ? name : ""; }
    const KString& GetFileVersionName() const { return mFileVersionName; }

    KError& GetError() { return mError; }
    void GetWarnings(KString& warnings) const { warnings = mWarnings.GetText(); }
    KRudWarnings& GetWarningsRef() { return mWarnings; }

    // Whether the registry entry of the writer's format is a built-in one;
    // the field file marks files of other writers.
    bool IsInternalPlugin() const override;

protected:
    // The work of a public operation: its result, or false when an
    // exception leaves it, with eOUT_OF_MEMORY (std::bad_alloc) or
    // eUNIDENTIFIED_ERROR and the exception's text, once abandon has undone
    // what the work left half done. Every writer's FileCreate,
    // PreprocessScene, Write, PostprocessScene and FileClose run their work
    // so: no exception reaches the caller.
    template <class Work, class Abandon = KRudNothingToAbandon>
    bool RunGuarded(Work&& work, Abandon&& abandon = {}) noexcept
    {
        return KRudGuardedCall(mError, {eOUT_OF_MEMORY, eUNIDENTIFIED_ERROR}, std::forward<Work>(work),
                               std::forward<Abandon>(abandon));
    }

    // PreprocessScene's work on preparation: begin(*scene) prepares the
    // scene, recording each change in preparation, which is given back
    // when it fails. False, with eINVALID_DOCUMENT_HANDLE for no scene,
    // with eUNIDENTIFIED_ERROR while preparation holds another scene (or
    // one that is gone), and with eOUT_OF_MEMORY when memory ran out.
    bool PrepareSceneIn(KRudScene* scene, KRudScenePreparation& preparation,
                        const std::function<void(KRudScene&)>& begin);
    // PostprocessScene's work on preparation: ends one level of scene's
    // preparation, the last giving it back (false, with eOUT_OF_MEMORY,
    // when the undo ran out of memory); true with nothing to do for a
    // scene not prepared. False, with eINVALID_DOCUMENT_HANDLE, for no
    // scene, and for one destroyed while prepared, whose preparation is
    // dropped untouched.
    bool EndPreparationOf(KRudScene* scene, KRudScenePreparation& preparation);

    KRudSdkManager* mManager;
    // The file version to write; empty: the writer's own.
    KString mFileVersionName;
    double mFrameRate = 0.0;
    KError mError;
    KRudWarnings mWarnings;
    int mFormatIndex;

private:
    // Whether scene may be prepared in preparation, else the error
    // PrepareSceneIn gives.
    bool MayPrepare(KRudScene* scene, const KRudScenePreparation& preparation);
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDWRITER_H
