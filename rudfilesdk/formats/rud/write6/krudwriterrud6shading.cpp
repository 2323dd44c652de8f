// Shading objects of an RUD 6 file: materials with the colour properties
// older readers look for (krudrud6legacycolours.h), textures, layered
// textures and videos with their embedded media.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudinstanceorder.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmediaembed.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/write6/internal/krudrud6legacycolours.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"

namespace rudsdk_20102 {

// Writes the shading objects, one block each: materials, then the textures with their layered
// variant, then videos with optional embedded media. Objects are taken in instance order, and one
// that refers to another of its kind leaves out many of the fields it shares with it, just as
// WriteTail leaves out equal properties. The fields around WriteTail are written by hand, so their
// place before or after the properties is part of the layout. Videos differ in that an instance
// writes its properties and flags alone.
void KRudWriterRud6::WriteMaterials(KRudDocument& document)
{
    KRud& rud = *mFileObject;
    for (KRudSurfaceMaterial* material : KRudInInstanceOrder<KRudSurfaceMaterial>(document)) {
        BeginObject("Material", *material);
        rud.FieldWriteNamedInt("Version", 102);
        // Null for a material that instantiates none; both fields below are then written.
        // Otherwise each appears only where it differs: multi-layer off over a base with it on
        // writes 0.
        auto* base = KRudCast<KRudSurfaceMaterial>(material->GetReferenceTo());
        const KString model = material->GetShadingModel().Get();
        if (!base || !(base->GetShadingModel().Get() == model))
            rud.FieldWriteNamedKString("ShadingModel", model);
        const bool multiLayer = material->GetMultiLayer().Get();
        if (!base || base->GetMultiLayer().Get() != multiLayer)
            rud.FieldWriteNamedInt("MultiLayer", multiLayer ? 1 : 0);
        {
            // Has to be alive while WriteTail walks the material's properties, and the braces end
            // its life before the block is closed and the next material begins.
            const KRudLegacyColourProperties legacy(*material);
            WriteTail(*material);
        }
        EndObject();
    }
}

// Writes plain textures here and hands layered ones to their own method. Text, pair and cropping
// fields are compared with the instantiated texture's, while the version is written every time.
void KRudWriterRud6::WriteTextures(KRudDocument& document)
{
    KRud& rud = *mFileObject;
    for (KRudTexture* texture : KRudInInstanceOrder<KRudTexture>(document)) {
        // Tested before BeginObject, because a layered texture is also a texture but needs another
        // block name.
        if (auto* layered = KRudCast<KRudLayeredTexture>(texture)) {
            WriteLayeredTexture(*layered);
            continue;
        }
        BeginObject("Texture", *texture);
        // A field equal to the instantiated texture's is left to it.
        const KRudTexture* base = KRudCast<KRudTexture>(texture->GetReferenceTo());
        // The getter is applied to the base only, and only if there is one; the caller passes the
        // texture's own value already computed.
        const auto text = [&](const char* name, const KString& value, auto get) {
            if (!base || !(get(*base) == value))
                rud.FieldWriteNamedKString(name, value);
        };
        // Both numbers are written if either differs: 0.5, 0 over a base of 0, 0 gives the full
        // pair. The default vector merely fills in for a missing base and never decides the
        // outcome.
        const auto pair = [&](const char* name, const KRudVector2& value, auto get) {
            const KRudVector2 theirs = base ? get(*base) : KRudVector2();
            if (!base || theirs[0] != value[0] || theirs[1] != value[1]) {
                rud.FieldWriteBegin(name);
                rud.FieldWriteDouble(value[0]);
                rud.FieldWriteDouble(value[1]);
                rud.FieldWriteEnd();
            }
        };
        text("Type", KString(texture->GetTextureType()),
             [](const KRudTexture& t) { return KString(t.GetTextureType()); });
        rud.FieldWriteNamedInt("Version", 202);
        text("TextureName", texture->GetNameWithTypePrefix(),
             [](const KRudTexture& t) { return t.GetNameWithTypePrefix(); });
        WriteTail(*texture);
        // The prefix is added even to an empty media name, giving just "Video::". Using one
        // function for both textures makes the comparison one of the written forms.
        const auto media = [](const KRudTexture& t) {
            KString name("Video::");
            name += t.GetMediaName();
            return name;
        };
        text("Media", media(*texture), media);
        text("FileName", KString(texture->GetFileName()),
             [](const KRudTexture& t) { return KString(t.GetFileName()); });
        // Compares the names as they would be written, not as they are stored, since the written
        // one depends on the file name as well.
        const auto relativeName = [&rud](const KRudTexture& t) {
            return KRudRelativeNameToWrite(rud, KString(t.GetFileName()), KString(t.GetRelativeFileName()));
        };
        text("RelativeFilename", relativeName(*texture), relativeName);
        pair("ModelUVTranslation", texture->GetUVTranslation(),
             [](const KRudTexture& t) { return t.GetUVTranslation(); });
        pair("ModelUVScaling", texture->GetUVScaling(),
             [](const KRudTexture& t) { return t.GetUVScaling(); });
        const auto alpha = [](const KRudTexture& t) {
            return KString(KRudAlphaSourceWord(t.GetAlphaSource()));
        };
        text("Texture_Alpha_Source", alpha(*texture), alpha);
        // Starts false without a base, so the loop never touches a null pointer and the field is
        // written. With a base of 0, 0, 0, 0 and values 0, 0, 8, 0 the loop stops after the third,
        // and all four are written.
        bool sameCropping = base != nullptr;
        for (int i = 0; i < 4 && sameCropping; ++i)
            sameCropping = base->GetCropping(i) == texture->GetCropping(i);
        if (!sameCropping) {
            rud.FieldWriteBegin("Cropping");
            for (int i = 0; i < 4; ++i)
                rud.FieldWriteInt(texture->GetCropping(i));
            rud.FieldWriteEnd();
        }
        EndObject();
    }
}

// The blend modes follow the properties and are not compared with a reference, so an instance
// repeats them.
void KRudWriterRud6::WriteLayeredTexture(KRudLayeredTexture& texture)
{
    KRud& rud = *mFileObject;
    BeginObject("LayeredTexture", texture);
    rud.FieldWriteNamedInt("LayeredTexture", 100);
    WriteTail(texture);
    rud.FieldWriteBegin("BlendModes");
    int mode = 0;
    // The getter's false result ends the list, so no count is needed; a texture without layers
    // leaves an empty field.
    for (int i = 0; texture.GetTextureBlendMode(i, mode); ++i)
        rud.FieldWriteInt(mode);
    rud.FieldWriteEnd();
    EndObject();
}

// The header and the end of the block are kept here so that the early return in WriteVideoContent
// still leaves a closed block.
void KRudWriterRud6::WriteVideos(KRudDocument& document)
{
    for (KRudVideo* video : KRudInInstanceOrder<KRudVideo>(document)) {
        BeginObject("Video", *video);
        WriteVideoContent(*video);
        EndObject();
    }
}

namespace {

// Who shows the video, as warnings name them: its textures, else itself.
KString VideoUsers(const KRudVideo& video)
{
    KString users;
    const KRudProperty root(video.GetRootProperty());
    for (int i = 0; i < root.GetDstObjectCountOfClass(KRudTexture::ClassId); ++i)
        KRudAddMediaUser(users, "texture", root.GetDstObjectOfClass(KRudTexture::ClassId, i)->GetName());
    if (users.IsEmpty())
        KRudAddMediaUser(users, "video", video.GetName());
    return users;
}

}  // namespace

// Settles the two file names first, then prepares the media, writes the properties, and lastly the
// media fields, so that those come after the properties.
void KRudWriterRud6::WriteVideoContent(KRudVideo& video)
{
    KRud& rud = *mFileObject;
    // An instance stops here: it gets no file names, no media and no embedding warning of its own.
    if (video.GetReferenceTo()) {
        WriteTail(video);
        return;
    }
    rud.FieldWriteNamedKString("Type", video.GetTypeName());
    // Without a file name, the relative one is resolved to a full path, and that result is used
    // for the embedding, the warnings and the fields below. The video itself is not changed.
    KString mediaFileName = video.GetFileName();
    if (mediaFileName.IsEmpty())
        mediaFileName = rud.GetFullPath(video.GetRelativeFileName());
    // A video without a relative name, and whose file is not there, gets
    // one all the same.
    KString relativeName = KRudRelativeNameToWrite(rud, mediaFileName, KString(video.GetRelativeFileName()));
    // Falls back to a path worked out from the file name settled above, so this has to come after
    // it.
    if (relativeName.IsEmpty())
        relativeName = rud.GetRelativePath(mediaFileName.Buffer());
    // Stays null unless the writer embeds. Null, not ready and ready are three separate cases
    // below: nothing more to say, a report, or content.
    std::unique_ptr<KRudMediaEmbedding> media;
    if (IsEmbedding())
        media = std::make_unique<KRudMediaEmbedding>(mManager, mediaFileName, relativeName.Buffer());
    else if (KRudExportEmbeddingAsked())
        KRudWarnMediaNotEmbeddable(mediaFileName, VideoUsers(video), mWarnings);
    // The video keeps its own names: readers take the media's from the
    // fields below, which come after its properties.
    WriteTail(video);
    rud.FieldWriteNamedInt("UseMipMap", video.GetUseMipMap() ? 1 : 0);
    // Decided once, so the version and original-name fields appear exactly when the content field
    // does.
    const bool content = media && media->IsReady();
    if (content) {
        rud.FieldWriteNamedInt("Version", 101);
        rud.FieldWriteNamedInt("OriginalFormat", media->GetOriginalFormat() ? 1 : 0);
        rud.FieldWriteNamedKString("OriginalFilename", media->GetOriginalFileName());
    }
    // Both names are written with or without content, so a video whose media is not embedded still
    // points to its file.
    rud.FieldWriteNamedKString("Filename", mediaFileName);
    rud.FieldWriteNamedKString("RelativeFilename", relativeName);
    if (content) {
        rud.FieldWriteBegin("Content");
        // A failure is recorded as an error but does not leave the method: the field, and then the
        // caller's block, must still be closed.
        if (!media->WriteContent(rud))
            mError.SetLastErrorID(eOUT_OF_MEMORY_FOR_EMBEDDING);
        rud.FieldWriteEnd();
    } else if (media) {
        // Reached only when embedding was tried and the media was not ready; the names of the
        // video's users go into the report.
        media->ReportNotReady(VideoUsers(video), mWarnings, mError);
    }
}

}  // namespace rudsdk_20102
