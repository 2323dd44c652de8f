#ifndef RUDFILESDK_IO_KRUDFILEWRITERBASE_H
#define RUDFILESDK_IO_KRUDFILEWRITERBASE_H

// KRudFileWriterBase: the output file and the scene preparation of the
// writers that write one file by name (Collada, OBJ, DXF, 3DS).
//
// FileCreate fixes a relative name to the current folder at once, checks
// the name as the system will open it, makes the folders it needs and
// begins a KRudFileOutput for it: everything a Write puts goes to a private
// file beside the target, and whatever the writer puts beside the output
// goes to the target's folder, wherever the program goes meanwhile. Write
// ends with FinishWrite, which flushes and closes that file and says
// whether every byte reached it; FileClose then puts the file in the
// target's place (or writes it into a device or a pipe there), only after a
// Write that succeeded, and so do another FileCreate and the destructor of
// a writer left open (krudwriter.h). A failed, cut short or missing Write
// leaves the target as it was, with no private file.
//
// PreprocessScene and PostprocessScene bracket the changes a writer makes
// to the caller's scene with one KRudScenePreparation: the first
// PreprocessScene prepares (PrepareScene, the writer's own steps), and the
// PostprocessScene that ends the outermost one gives the scene back as it
// was. A caller may call both around Write, which prepares the scene it
// writes itself: the scene is prepared once and restored once. A Write of
// a scene other than the prepared one prepares it apart, within, and gives
// it back as it ends.
//
// No exception leaves these operations: a Write that one cuts short (out
// of memory) fails like any other, its output discarded and the scene
// given back (GuardWrite).

#include <utility>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudfileoutput.h"
#include "rudfilesdk/io/krudscenepreparation.h"
#include "rudfilesdk/io/krudwriter.h"

namespace rudsdk_20102 {

class KRudDocument;
class KRudScene;

class KRudFileWriterBase : public KRudWriter {
public:
    // Finishes a file still open (FileClose) and restores a scene still
    // prepared.
    ~KRudFileWriterBase() override;

    // Finishes a file still open (FileClose: false, with its error, when a
    // file a Write filled cannot be put in place, and nothing else is
    // done), fixes a relative name to the current folder
    // (KPathFixToCurrentDirectory), creates every missing folder of the
    // name and begins the output; the name is kept on success. False,
    // with eFILE_NOT_CREATED and a text that names the path and the
    // system's reason, when no file can be made there; a name that names
    // no file (empty, a folder's, one whose last part is "." or "..", one
    // through a part that is no folder) is refused before any folder is
    // made (io/internal/krudwritepath.h).
    bool FileCreate(const char* fileName) override;
    // Commits the output after a Write that succeeded (false, with the
    // error of CloseOutput, when that fails), else discards it; then
    // forgets the name. True when there is nothing to close.
    bool FileClose() override;
    bool IsFileOpen() override;

    // Prepares the scene when it is not prepared yet (PrepareScene); each
    // call needs its PostprocessScene. True; false with the errors of
    // PrepareSceneIn (the scene then given back at once).
    bool PreprocessScene(KRudScene* scene) override;
    // Ends one PreprocessScene of the scene; the last gives it back as it
    // was (EndPreparationOf).
    bool PostprocessScene(KRudScene* scene) override;

protected:
    KRudFileWriterBase(KRudSdkManager& manager, int formatIndex);

    // The writer's changes to the scene before it is written, each recorded
    // in preparation first. An undo step it records uses the scene and what
    // the step holds, never the writer's own members: a writer destroyed
    // while prepared gives the scene back after they are gone.
    virtual void PrepareScene(KRudScene& scene, KRudScenePreparation& preparation) = 0;
    // The preparation of the scene a Write writes, and its end, whose
    // guard an exception is left to (GuardWrite): within the caller's
    // preparation of that scene, or of its own.
    void BeginPreparation(KRudScene& scene);
    bool EndPreparation();
    // Whether scene is the one the caller's PreprocessScene prepared, to
    // be read as the preparation left it.
    bool IsPreparedByCaller(const KRudScene& scene) const { return mPreparation.Prepares(scene); }

    // The name given to the successful FileCreate, fixed to the current
    // folder as it was then; empty after FileClose.
    const KString& GetFileName() const { return mFileName; }
    // Where Write puts the file's content.
    KRudFileOutput& GetOutput() { return mOutput; }
    // Whether a file may go beside the output, in its folder, for the
    // output to name there (a material library, a copy of a texture): only
    // beside a regular file. A caller who names a device or a pipe means
    // that one stream, and a file beside it ("/dev/null.mtl", copies in
    // "/dev") would land where nobody asked for one. False then, with a
    // warning that names leftOut, what the output goes without.
    bool MayWriteBesideOutput(const KString& leftOut, KRudWarnings& warnings) const;

    // The document a Write writes, as a scene; null, with
    // eINVALID_DOCUMENT_HANDLE for no document or
    // eUNSUPPORTED_DOCUMENT_TYPE for one that is no scene.
    KRudScene* SceneToWrite(KRudDocument* document);
    // The checks before a Write puts anything: SceneToWrite, then
    // eSTREAM_OPTIONS_NOT_SET unless optionsFit (options of the writer's
    // class), eFILE_NOT_CREATED without an output open for writing, and
    // eUNIDENTIFIED_ERROR for a scene without a root node. The scene, or
    // null after any of them.
    KRudScene* StartWrite(KRudDocument* document, bool optionsFit);
    // The end of a Write that put all its content: flushes and closes the
    // output. False, with eOUT_OF_DISK_SPACE, when any of it failed, and
    // with eFILE_NOT_CREATED when no file was created. Only after true does
    // FileClose commit.
    bool FinishWrite();
    // Forgets that the last Write succeeded, so that FileClose discards the
    // output (a companion file that could not be committed).
    void DiscardWrite() { mWritten = false; }
    // Commits an output that was written, abandons another. False, with
    // eUNIDENTIFIED_ERROR and a text that names path (the output's name as
    // the caller gave it; taken by value, as a failed commit forgets the
    // output's own) and the system's reason (KFileWriteFailure: a pipe
    // whose reader left shows as a broken pipe), or the error of an
    // exception, when the commit fails: a file at the target is then left
    // as it was.
    bool CloseOutput(KRudFileOutput& output, bool written, KString path);
    // A Write's work (from StartWrite to FinishWrite, BeginPreparation and
    // EndPreparation within): its result, or false when an exception
    // leaves it (see RunGuarded), AbandonWrite having run.
    template <class Work>
    bool GuardWrite(Work&& work) noexcept
    {
        return RunGuarded(std::forward<Work>(work), [this] { AbandonWrite(); });
    }
    // What a Write cut short by an exception leaves: the output, closed
    // and discarded (a later Write fails, and FileClose leaves the target
    // as it was), and the scene it prepared,
    // given back as it was at once: with the caller's preparation when it
    // is the scene the caller prepared, whatever PreprocessScene calls are
    // still open; another scene's preparation is left to its
    // PostprocessScene. A writer with more of its own undoes it, then
    // calls this.
    virtual void AbandonWrite();

private:
    // Begins scene's preparation, PrepareScene when it starts one.
    void Prepare(KRudScene& scene);

    KRudFileOutput mOutput;
    KRudScenePreparation mPreparation;
    // The scene of the Write under way from its BeginPreparation on.
    KRudScene* mWriting = nullptr;
    KString mFileName;
    bool mWritten = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDFILEWRITERBASE_H
