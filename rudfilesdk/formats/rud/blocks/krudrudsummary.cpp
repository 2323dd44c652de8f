/*
 * Writes the summary of a file, which holds its flags, content counts, scene info and takes, and
 * reads the flags and counts back into the import settings. One writer puts out the block from a
 * KRudSummary, and two callers fill that structure: one from a live scene, the other from the
 * import settings and stream options. Both open an extension section first and close it
 * afterwards. When the section can't be created they clear the error and write nothing.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"

#include <cstring>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakelist.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

// The "ContentCount" fields and their options, in file order.
struct KRudContentCount {
    const char* mField;
    const char* mOption;
};
// The summary writers use this table by position against KRudSummary::mContentCounts, so its order
// must agree with the count indices there and it needs an entry for each index below eCOUNT_COUNT.
const KRudContentCount kContentCounts[] = {
    {"Model", kRudImportModelCount},
    {"Device", kRudImportDeviceCount},
    {"Character", kRudImportCharacterCount},
    {"Actor", kRudImportActorCount},
    {"Constraint", kRudImportConstraintCount},
    {"Media", kRudImportMediaCount},
};

// Expects the take pointers in the summary to be valid, since each is used without a null test.
// The tail may be null and is passed on to the thumbnail writer.
void WriteTakes(KRud& rud, const KRudSummary& summary, KRudObjectTail* tail)
{
    rud.FieldWriteBegin("Takes");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 101);
    rud.FieldWriteNamedKString("Current", summary.mCurrentTake);
    for (KRudTakeInfo* take : summary.mTakes) {
        rud.FieldWriteBegin("Take");
        rud.FieldWriteKString(take->mName);
        rud.FieldWriteBlockBegin();
        if (!take->mDescription.IsEmpty())
            rud.FieldWriteNamedKString("Comments", take->mDescription);
        rud.FieldWriteNamedTimeSpan("LocalTime", take->mLocalTimeSpan.mStart,
                                    take->mLocalTimeSpan.mStop);
        rud.FieldWriteNamedTimeSpan("ReferenceTime", take->mReferenceTimeSpan.mStart,
                                    take->mReferenceTimeSpan.mStop);
        KRudWriteThumbnail(rud, take->GetTakeThumbnail(), tail);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace

void KRudReadSummaryFlagsAndCounts(KRud& rud)
{
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // Results go nowhere but the settings, so without them nothing is read.
    if (!settings)
        return;
    settings->SetBoolProp(kRudImportTemplate, rud.FieldReadNamedBool("Template", false));
    settings->SetBoolProp(kRudImportPasswordEnable,
                          rud.FieldReadNamedBool("PasswordProtection", false));
    const bool inCounts = rud.FieldReadBegin("ContentCount") && rud.FieldReadBlockBegin();
    // Every count is stored even when the block is absent, which sets it to 0 and clears what an
    // earlier file may have left in the settings.
    for (const KRudContentCount& count : kContentCounts)
        settings->SetIntProp(count.mOption, inCounts ? rud.FieldReadNamedInt(count.mField, 0) : 0);
    if (inCounts) {
        rud.FieldReadBlockEnd();
        rud.FieldReadEnd();
    }
}

// Gets the counts by counting the fields themselves instead of reading a stored summary. With
// idFirst set, each "Model" field starts with a 64-bit number that has to be read before the name.
void KRudCountModelsAndDevices(KRud& rud, KRudIOSettings& settings, bool idFirst)
{
    settings.SetIntProp(kRudImportModelCount, rud.FieldGetInstanceCount("Model"));
    settings.SetIntProp(kRudImportDeviceCount, rud.FieldGetInstanceCount("Device"));
    for (int i = 0; rud.FieldReadBeginInstance("Model", i); ++i) {
        if (idFirst)
            rud.FieldReadLongLong();
        const char* name = rud.FieldReadString();
        // Only the part after the last colon is compared, so "Model::~rudexport~" matches as well
        // as the bare name. The first match settles it and ends the search; without a match the
        // template setting is left as it was.
        const char* colon = strrchr(name, ':');
        if (strcmp(colon ? colon + 1 : name, "~rudexport~") == 0) {
            settings.SetBoolProp(kRudImportTemplate, true);
            break;
        }
    }
}

void KRudWriteThumbnailImage(KRud& rud, const KRudThumbnail& thumbnail)
{
    rud.FieldWriteNamedInt("Format", thumbnail.GetDataFormat());
    rud.FieldWriteNamedInt("Size", thumbnail.GetSize());
    rud.FieldWriteNamedInt("ImageEncoding", 0);
    rud.FieldWriteBegin("ImageData");
    const uint8_t* image = thumbnail.GetThumbnailImage();
    // Each byte becomes one integer value of the field. A null image still writes the "ImageData"
    // field, with no values in it.
    for (int i = 0; image && i < thumbnail.GetSizeInBytes(); ++i)
        rud.FieldWriteInt(image[i]);
    rud.FieldWriteEnd();
}

void KRudWriteThumbnail(KRud& rud, KRudThumbnail* thumbnail, KRudObjectTail* tail)
{
    // A null or empty thumbnail writes nothing, so callers can pass what they have without a test.
    if (!thumbnail || thumbnail->GetSize() == 0)
        return;
    rud.FieldWriteBegin("Thumbnail");
    // Its name, as an object's block names it: readers without it take the
    // block alone.
    rud.FieldWriteKString(thumbnail->GetNameWithTypePrefix());
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    KRudWriteThumbnailImage(rud, *thumbnail);
    // The tail comes last, inside the block, after the fields written here.
    if (tail)
        tail->Write(rud, *thumbnail);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriteSceneInfo(KRud& rud, KRudDocumentInfo& info, KRudObjectTail* tail)
{
    rud.FieldWriteBegin("SceneInfo");
    rud.FieldWriteString("SceneInfo::GlobalInfo");
    rud.FieldWriteString("UserData");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedString("Type", "UserData");
    rud.FieldWriteNamedInt("Version", 100);
    KRudWriteThumbnail(rud, info.GetSceneThumbnail(), tail);
    rud.FieldWriteBegin("MetaData");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    rud.FieldWriteNamedKString("Title", info.mTitle);
    rud.FieldWriteNamedKString("Subject", info.mSubject);
    rud.FieldWriteNamedKString("Author", info.mAuthor);
    rud.FieldWriteNamedKString("Keywords", info.mKeywords);
    rud.FieldWriteNamedKString("Revision", info.mRevision);
    rud.FieldWriteNamedKString("Comment", info.mComment);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    if (tail)
        tail->Write(rud, info);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Writes the block in a fixed order: flags, counts, scene info, takes. Scene info is optional and
// is left out when its pointer is null, while the "Takes" block is written even when the list is
// empty.
void KRudWriteSummary(KRud& rud, const KRudSummary& summary, KRudObjectTail* tail)
{
    rud.FieldWriteBegin("Summary");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 101);
    rud.FieldWriteNamedBool("Template", summary.mTemplate);
    rud.FieldWriteNamedBool("PasswordProtection", summary.mPasswordProtection);
    rud.FieldWriteBegin("ContentCount");
    rud.FieldWriteBlockBegin();
    // This version is written as a string, while the other blocks here write theirs as an integer.
    rud.FieldWriteNamedString("Version", "100");
    for (int i = 0; i < KRudSummary::eCOUNT_COUNT; ++i)
        rud.FieldWriteNamedInt(kContentCounts[i].mField, summary.mContentCounts[i]);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    if (summary.mSceneInfo)
        KRudWriteSceneInfo(rud, *summary.mSceneInfo, tail);
    WriteTakes(rud, summary, tail);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Fills the summary from the scene. Constraint and media counts come from the caller; no device or
// actor count is set here.
void KRudWriteSceneSummary(KRud& rud, KRudScene& scene, int constraints, int media,
                           KRudObjectTail* tail)
{
    if (!rud.ProjectCreateExtensionSection(false)) {
        // The error is cleared so that a summary that could not be started does not leave the
        // whole save marked as failed.
        rud.GetError().ClearLastError();
        return;
    }
    bool isTemplate = false;
    const int nodes = KRudObject::GetSrcObjectCount<KRudNode>(&scene);
    // One node with the marker name is enough, so the loop stops at the first. As in
    // KRudCountModelsAndDevices, only the text after the last colon counts.
    for (int i = 0; i < nodes && !isTemplate; ++i) {
        const KString name(KRudObject::GetSrcObject<KRudNode>(&scene, i)->GetName());
        isTemplate = name.MidToEnd(name.ReverseFindChar(':') + 1) == "~rudexport~";
    }
    // Must come before the summary is filled, because mTemplate below is taken from this same
    // option.
    if (KRudIOSettings* settings = KRudIOSettings::GetInstance())
        settings->SetBoolProp(kRudExportTemplate, isTemplate);
    KRudSummary summary;
    summary.mTemplate = KRudExportOption(kRudExportTemplate, false);
    summary.mPasswordProtection = !KRudExportPassword().IsEmpty();
    summary.mContentCounts[KRudSummary::eMODEL] = scene.GetRootNode()->GetChildCount(true);
    summary.mContentCounts[KRudSummary::eCHARACTER] = KRudObject::GetSrcObjectCount<KRudCharacter>(&scene);
    summary.mContentCounts[KRudSummary::eCONSTRAINT] = constraints;
    summary.mContentCounts[KRudSummary::eMEDIA] = media;
    summary.mSceneInfo = scene.GetDocumentInfo();
    // The summary keeps pointers to the elements of this vector. It must not grow or go out of
    // scope until KRudWriteSummary has returned.
    std::vector<KRudTakeInfo> takes = KRudSelectedTakes(scene, &scene);
    // Worked out before the loop below replaces the take names with the names used in the file.
    summary.mCurrentTake = KRudFileCurrentTake(scene, takes);
    for (KRudTakeInfo& take : takes) {
        take.mName = KRudFileTakeName(take.mName);
        summary.mTakes.Add(&take);
    }
    KRudWriteSummary(rud, summary, tail);
    rud.ProjectCloseSection();
}

// Writes the summary from what an import left in the settings, together with the document info and
// takes of the options. Returns false when no section could be created, and true once the summary
// is written and the section closed.
bool KRudWriteSummarySection(KRud& rud, const KRudStreamOptionsRud& options, bool replaceLast)
{
    if (!rud.ProjectCreateExtensionSection(replaceLast)) {
        rud.GetError().ClearLastError();
        return false;
    }
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    KRudSummary summary;
    // Without settings the flags, counts and current take keep the values a new KRudSummary starts
    // with.
    if (settings) {
        summary.mTemplate = settings->GetBoolProp(kRudImportTemplate, false);
        summary.mPasswordProtection = settings->GetBoolProp(kRudImportPasswordEnable, false);
        for (int i = 0; i < KRudSummary::eCOUNT_COUNT; ++i)
            summary.mContentCounts[i] = settings->GetIntProp(kContentCounts[i].mOption, 0);
        summary.mCurrentTake = settings->GetKStringProp(kRudImportCurrentTakeName, KString());
    }
    summary.mSceneInfo = options.GetDocumentInfo();
    // The summary holds the pointers handed out by the options, so the options must stay unchanged
    // until the write below is done.
    for (int i = 0; i < options.GetTakeInfoCount(); ++i)
        summary.mTakes.Add(options.GetTakeInfo(i));
    KRudWriteSummary(rud, summary, nullptr);
    rud.ProjectCloseSection();
    return true;
}

}  // namespace rudsdk_20102
