// The media of an RUD 5 file: videos of the "Objects" section in the object
// encoding, the "Media" section's clips in the legacy one. A clip's
// embedded content is extracted into the media folder beside the file;
// otherwise it names its file.

#include <string>
#include <unordered_set>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/base/ktexthash.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmedia.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"

namespace rudsdk_20102 {

void KRudReaderRud::ReadVideo(KRudVideo& video)
{
    // Legacy files keep their media in the "Media" section.
    if (mRud->IsLegacyEncoding())
        return;
    ReadProperties(video);
    KRudReadVideoFields(*mRud, mManager, video, mWarnings);
}

// Works in two passes: the section is first gathered into two lists, then the textures already
// connected to the scene get their file names, followed by KRudApplyMediaFileNames. The textures
// must therefore be connected before this runs, or the loop does not reach them.
void KRudReaderRud::ReadMedia(KRudScene& scene)
{
    KRud& rud = *mRud;
    if (!rud.IsLegacyEncoding() || !rud.FieldReadBegin("Media"))
        return;
    // The two lists run in parallel: a place in fileNames belongs to the same place in mediaNames,
    // so an entry must be added to both or to neither.
    KStringList mediaNames;
    KStringList fileNames;
    if (rud.FieldReadBlockBegin()) {
        if (rud.FieldReadBegin("Video")) {
            if (rud.FieldReadBlockBegin()) {
                std::unordered_set<std::string, KTextHasher> seen;
                while (rud.FieldReadBegin("Video")) {
                    const KString name = KRudRemoveNamePrefix(KString(rud.FieldReadString()));
                    // A name met before keeps its first clip.
                    if (!name.IsEmpty() && seen.insert(name.Buffer()).second &&
                        rud.FieldReadBlockBegin()) {
                        // An entry of another type is passed over, but its block is still closed
                        // below.
                        if (rud.FieldReadNamedString("Type", "") == "Clip") {
                            const KString fileName = ReadMediaClip();
                            // A clip that yields no file is not listed, so this method leaves the
                            // file names of textures that use it alone.
                            if (!fileName.IsEmpty()) {
                                mediaNames.Add(name.Buffer());
                                fileNames.Add(KRudPathClean(fileName.Buffer()).Buffer());
                            }
                        }
                        rud.FieldReadBlockEnd();
                    }
                    rud.FieldReadEnd();
                }
                rud.FieldReadBlockEnd();
            }
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
    if (mediaNames.GetCount() == 0)
        return;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(&scene); ++i) {
        KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(&scene, i);
        const int found = mediaNames.Find(texture->GetMediaName().Buffer());
        if (found < 0)
            continue;
        const KString& fileName = fileNames.GetStringAt(found);
        texture->SetFileName(fileName.Buffer());
        // The file name is replaced whenever the media is found, but a relative name the texture
        // already has is kept.
        if (KString(texture->GetRelativeFileName()).IsEmpty())
            texture->SetRelativeFileName(rud.GetRelativePath(fileName.Buffer()).Buffer());
    }
    KRudApplyMediaFileNames(scene, mediaNames, fileNames);
}

KString KRudReaderRud::ReadMediaClip()
{
    KRud& rud = *mRud;
    bool originalFormat = true;
    KString originalFileName;
    // A clip without "Version" counts as 100, so these two fields are read from 101 up. Otherwise
    // the content is taken to be in its original format, with no original name.
    if (rud.FieldReadNamedInt("Version", 100) > 100) {
        originalFormat = rud.FieldReadNamedBool("OriginalFormat", true);
        originalFileName = rud.FieldReadNamedString("OriginalFilename", "");
    }
    KString fileName = rud.FieldReadNamedString("Filename", "");
    KString relativeName = rud.FieldReadNamedString("RelativeFilename", "");
    if (rud.FieldReadBegin("Content")) {
        const bool extracted = KRudReadMediaContent(rud, mManager, originalFormat, originalFileName,
                                                    fileName, relativeName, mWarnings);
        rud.FieldReadEnd();
        // After a successful extraction fileName is returned as it stands after
        // KRudReadMediaContent. Content that could not be extracted falls through to the two
        // names, as if the field were absent. An empty result makes ReadMedia leave the clip out.
        if (extracted)
            return fileName;
    }
    return rud.ResolveReferencedFile(fileName.Buffer(), relativeName.Buffer());
}

}  // namespace rudsdk_20102
