/*
 * Holds what format writers share: the error texts and the bookkeeping around preparing a scene
 * and giving it back. PrepareSceneIn first has MayPrepare rule out a missing or conflicting scene,
 * then runs the format's own begin step; EndPreparationOf closes one level of that preparation.
 * Both work on a KRudScenePreparation the caller passes in, and report failures through mError.
 */
#include "rudfilesdk/io/krudwriter.h"

#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudscenepreparation.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// Indexed by EError, so the texts must stay in the order of its enumerators.
const char* const kErrorTexts[KRudWriter::eERROR_COUNT] = {
    "File is corrupted",
    "File not opened",
    "File not created",
    "Out of disk space",
    "Stream options not set",
    "Invalid Document Handle",
    "Unsupported Document Type",
    "Unidentified error",
    "Out of memory resources for embedding textures",
    "Out of memory",
};

}  // namespace

KRudWriter::KRudWriter(KRudSdkManager& manager, int formatIndex)
    : mManager(&manager), mError(kErrorTexts, eERROR_COUNT), mFormatIndex(formatIndex)
{
}

KRudWriter::~KRudWriter() = default;

void KRudWriter::WriteObjectExtra(KRudObject*) {}

bool KRudWriter::IsInternalPlugin() const
{
    const KRudIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
    // Without a registry the writer counts as not internal.
    return registry && registry->WriterIsInternal(mFormatIndex);
}

bool KRudWriter::MayPrepare(KRudScene* scene, const KRudScenePreparation& preparation)
{
    if (!scene) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return false;
    }
    // The scene already prepared passes too, which lets calls for one scene nest.
    if (!preparation.IsPrepared() || preparation.Prepares(*scene))
        return true;
    const char* text = preparation.IsSceneGone()
                           ? "PreprocessScene: the scene prepared before was destroyed without its PostprocessScene, "
                             "which comes first"
                           : "PreprocessScene: another scene is prepared, whose PostprocessScene comes first";
    // Setting the text is guarded as well, so an exception from it becomes an error code; the
    // answer is false either way.
    RunGuarded([&] {
        mError.SetLastError(eUNIDENTIFIED_ERROR, text);
        return false;
    });
    return false;
}

bool KRudWriter::PrepareSceneIn(KRudScene* scene, KRudScenePreparation& preparation,
                                const std::function<void(KRudScene&)>& begin)
{
    if (!MayPrepare(scene, preparation))
        return false;
    // When begin throws, the second function restores the changes recorded so far, so no scene is
    // left half prepared.
    return RunGuarded(
        [&] {
            begin(*scene);
            return true;
        },
        [&] { preparation.Restore(); });
}

bool KRudWriter::EndPreparationOf(KRudScene* scene, KRudScenePreparation& preparation)
{
    // Needs its own test: a null scene would otherwise pass the check below as one not prepared,
    // and succeed.
    if (!scene) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return false;
    }
    // Only the address is compared: the scene given may be gone.
    if (!preparation.IsPrepared() || preparation.GetScene() != scene)
        return true;
    // Asked before End, so that the answer is about the preparation as it stood.
    const bool gone = preparation.IsSceneGone();
    return RunGuarded([&] {
        preparation.End();
        if (!gone)
            return true;
        mError.SetLastError(eINVALID_DOCUMENT_HANDLE,
                            "PostprocessScene: the scene was destroyed while prepared, and nothing of it is given back");
        return false;
    });
}

}  // namespace rudsdk_20102
