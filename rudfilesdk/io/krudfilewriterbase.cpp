/*
 * Takes one output file from creation to commit and brackets the writer's changes to the scene.
 * The two halves meet in mWritten: FinishWrite sets it from the result of closing the private
 * file, CloseOutput commits or abandons by it, and FileClose clears it. mWriting names the scene
 * between BeginPreparation and EndPreparation, so that AbandonWrite knows whether there is a
 * preparation to undo.
 */
#include "rudfilesdk/io/krudfilewriterbase.h"

#include <cerrno>

#include "rudfilesdk/base/kfilereplacement.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/internal/krudwritepath.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"

namespace rudsdk_20102 {

KRudFileWriterBase::KRudFileWriterBase(KRudSdkManager& manager, int formatIndex)
    : KRudWriter(manager, formatIndex)
{
}

// A file a good Write filled is finished as FileClose would; the members
// end the rest: the preparation gives the scene back, an output not
// committed leaves the target as it was.
KRudFileWriterBase::~KRudFileWriterBase() { KRudFileWriterBase::FileClose(); }

bool KRudFileWriterBase::FileCreate(const char* fileName)
{
    // When the earlier file cannot be committed the call stops here, but that output and its name
    // are already gone, so a second FileCreate goes ahead.
    if (!FileClose())
        return false;
    return RunGuarded(
        [&] {
            const KString path = KPathFixToCurrentDirectory(fileName);
            if (!KRudCheckPathToWrite(path.Buffer(), eMISSING_FOLDERS_MADE, mError, eFILE_NOT_CREATED))
                return false;
            if (!mOutput.Begin(path.Buffer())) {
                // errno has to be read before another system call can change it.
                mError.SetLastError(eFILE_NOT_CREATED, KFileCreateFailure(path.Buffer(), errno).Buffer());
                return false;
            }
            mFileName = path;
            return true;
        },
        [&] { mOutput.Abandon(); });
}

bool KRudFileWriterBase::FileClose()
{
    if (!mOutput.IsActive())
        return true;
    const bool closed = CloseOutput(mOutput, mWritten, mFileName);
    // Cleared whatever the result, or the next file would be committed on the strength of this
    // Write.
    mWritten = false;
    mFileName = "";
    return closed;
}

bool KRudFileWriterBase::CloseOutput(KRudFileOutput& output, bool written, KString path)
{
    return RunGuarded(
        [&] {
            // Closing a file that no Write filled counts as a success: the private file goes and
            // no error is set.
            if (!written) {
                output.Abandon();
                return true;
            }
            if (output.Commit())
                return true;
            mError.SetLastError(eUNIDENTIFIED_ERROR, KFileWriteFailure(path.Buffer(), errno).Buffer());
            return false;
        },
        [&] { output.Abandon(); });
}

bool KRudFileWriterBase::MayWriteBesideOutput(const KString& leftOut, KRudWarnings& warnings) const
{
    if (!mOutput.WritesIntoTarget())
        return true;
    warnings += "Nothing is written beside \"";
    warnings += mFileName;
    warnings += "\", a device or a pipe: ";
    warnings += leftOut;
    warnings += " is left out.\n";
    return false;
}

bool KRudFileWriterBase::IsFileOpen() { return mOutput.IsActive(); }

bool KRudFileWriterBase::PreprocessScene(KRudScene* scene)
{
    return PrepareSceneIn(scene, mPreparation, [this](KRudScene& prepared) { Prepare(prepared); });
}

bool KRudFileWriterBase::PostprocessScene(KRudScene* scene) { return EndPreparationOf(scene, mPreparation); }

void KRudFileWriterBase::Prepare(KRudScene& scene)
{
    // Begin is true just for the call that starts the preparation, so a Write inside the caller's
    // PreprocessScene of the same scene does not run PrepareScene again.
    if (mPreparation.Begin(scene))
        PrepareScene(scene, mPreparation);
}

void KRudFileWriterBase::BeginPreparation(KRudScene& scene)
{
    // Set before Prepare, so that an exception out of PrepareScene still finds the scene to give
    // back in AbandonWrite.
    mWriting = &scene;
    Prepare(scene);
}

bool KRudFileWriterBase::EndPreparation()
{
    // Cleared first: once the preparation is ended here, an exception later in the same Write must
    // not abandon the one the caller may still hold.
    mWriting = nullptr;
    return mPreparation.End();
}

void KRudFileWriterBase::AbandonWrite()
{
    // What the write put stays in a closed private file, which FileClose
    // removes: a later Write finds no file to add to.
    DiscardWrite();
    if (mOutput.IsOpen())
        mOutput.Finish();
    if (mWriting)
        mPreparation.Abandon(*mWriting);
    mWriting = nullptr;
}

KRudScene* KRudFileWriterBase::SceneToWrite(KRudDocument* document)
{
    if (!document) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return nullptr;
    }
    KRudScene* scene = KRudCast<KRudScene>(document);
    if (!scene)
        mError.SetLastErrorID(eUNSUPPORTED_DOCUMENT_TYPE);
    return scene;
}

KRudScene* KRudFileWriterBase::StartWrite(KRudDocument* document, bool optionsFit)
{
    KRudScene* scene = SceneToWrite(document);
    if (!scene)
        return nullptr;
    // The first check that fails decides the code, and -1 stands for none, so the codes must not
    // be negative. IsOpen, rather than IsActive, also refuses a second Write into a file that
    // FinishWrite has closed.
    const int error = !optionsFit          ? eSTREAM_OPTIONS_NOT_SET
                      : !mOutput.IsOpen()  ? eFILE_NOT_CREATED
                      : !scene->GetRootNode() ? eUNIDENTIFIED_ERROR
                                             : -1;
    if (error < 0)
        return scene;
    mError.SetLastErrorID(error);
    return nullptr;
}

bool KRudFileWriterBase::FinishWrite()
{
    if (!mOutput.IsActive()) {
        mError.SetLastErrorID(eFILE_NOT_CREATED);
        return false;
    }
    mWritten = mOutput.Finish();
    if (!mWritten)
        mError.SetLastErrorID(eOUT_OF_DISK_SPACE);
    return mWritten;
}

}  // namespace rudsdk_20102
