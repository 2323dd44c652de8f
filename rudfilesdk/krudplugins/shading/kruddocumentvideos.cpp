// KRudDocument::ConnectVideos: every texture and every light's gobo gets a
// video that names its media file, as the writers store media as videos.

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"

namespace rudsdk_20102 {

namespace {

// Unless object has a video already: a new video named name (fallbackName
// when name is empty) with fileName and, when one is given,
// relativeFileName, connected as a source of object and appended to made
// when it is given.
void EnsureVideo(KRudObjectRegistrar* manager, KRudObject& object, const char* fileName,
                 const char* relativeFileName, const char* name, const char* fallbackName,
                 KArrayTemplate<KRudVideo*>* made)
{
    if (KRudObject::GetSrcObjectCount<KRudVideo>(&object) > 0)
        return;
    KRudVideo* video = KRudVideo::Create(manager, *name ? name : fallbackName);
    if (!video)
        return;
    video->SetFileName(fileName);
    video->SetRelativeFileName(relativeFileName);
    KRudProperty(object.GetRootProperty()).ConnectSrcObject(video);
    if (made)
        made->Add(video);
}

}  // namespace

void KRudDocument::ConnectVideos(KArrayTemplate<KRudVideo*>* made)
{
    KRudObjectRegistrar* manager = GetObjectRegistrar();

    for (int index = 0; index < GetSrcObjectCount<KRudTexture>(this); ++index) {
        KRudTexture* texture = GetSrcObject<KRudTexture>(this, index);
        if (!texture || texture->IsAReferenceTo())
            continue;
        const char* fileName = texture->GetFileName();
        const char* relativeFileName = texture->GetRelativeFileName();
        const KString mediaName = texture->GetMediaName();
        if (!*fileName && !*relativeFileName && mediaName.IsEmpty())
            continue;
        EnsureVideo(manager, *texture, fileName, relativeFileName, mediaName.Buffer(),
                    texture->GetNameWithNameSpacePrefix().Buffer(), made);
    }

    for (int index = 0; index < GetSrcObjectCount<KRudNode>(this); ++index) {
        KRudNode* node = GetSrcObject<KRudNode>(this, index);
        KRudLight* light = !node || node->IsAReferenceTo() ? nullptr : node->GetLight();
        if (!light || light->IsAReferenceTo())
            continue;
        const KString fileName = light->FileName.Get();
        if (fileName.IsEmpty())
            continue;
        KString relativeFileName;
        if (!KPathIsRelative(fileName.Buffer())) {
            KString currentFolder = KPathGetCurrentDirectory();
            currentFolder += '/';
            relativeFileName = KPathGetRelativeFilePath(currentFolder.Buffer(), fileName.Buffer());
        }
        EnsureVideo(manager, *node, fileName.Buffer(), relativeFileName.Buffer(),
                    KPathGetFileName(fileName.Buffer(), true).Buffer(), "", made);
    }
}

}  // namespace rudsdk_20102
