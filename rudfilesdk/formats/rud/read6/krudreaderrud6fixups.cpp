// What runs once every object of an RUD 6 file is read: camera background
// textures, texture and media file names, and the name prefixes of
// sub-documents (which the RUD 7 reader shares).

#include <cstring>
#include <iterator>
#include <unordered_set>
#include <utility>
#include <vector>

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/krudquery.h"

namespace rudsdk_20102 {

void KRudReaderRud6::MakeMemberViews(KRudDocument& document)
{
    // Textures and documents first: a document that is no scene has only
    // their steps.
    const KRudClassId classes[] = {KRudTexture::ClassId,  KRudDocument::ClassId,
                                   KRudNode::ClassId,     KRudGeometry::ClassId,
                                   KRudCamera::ClassId,   KRudTrimNurbsSurface::ClassId,
                                   KRudSubdiv::ClassId,   KRudCluster::ClassId};
    const int count = KRudCast<KRudScene>(&document) ? int(std::size(classes)) : 2;
    KRudQueryClassId::MakeViews(document.GetRootProperty(), classes, count);
}

bool KRudReaderRud6::ConnectCameraBackgroundTextures(KRudScene& scene)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCamera>(&scene); ++i) {
        KRudCamera* camera = KRudObject::GetSrcObject<KRudCamera>(&scene, i);
        KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(camera, 0);
        KRudProperty background = texture ? camera->FindProperty("Background Texture") : KRudProperty();
        if (!texture || !background.IsValid() || background.IsConnectedSrcObject(texture))
            continue;
        KRudProperty(camera->GetRootProperty()).DisconnectSrcObject(texture);
        background.ConnectSrcObject(texture);
    }
    return true;
}

bool KRudReaderRud6::ResolveTextureFileNames(KRudDocument& document)
{
    KStringList fileNames;
    KStringList mediaNames;
    const int textureCount = KRudObject::GetSrcObjectCount<KRudTexture>(&document);
    for (int i = 0; i < textureCount; ++i) {
        KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(&document, i);
        if (!texture)
            continue;
        // The connections come later: the media is found by its name.
        const KString videoName = KString("Video::") + texture->GetMediaName();
        KRudResolveTextureFile(*mRud, *texture, KRudCast<KRudVideo>(FindObject(videoName.Buffer())));
        fileNames.Add(texture->GetFileName());
        mediaNames.Add(texture->GetMediaName().Buffer());
    }
    // Without a texture no media name can match: the node walk would find
    // nothing.
    KRudScene* scene = KRudCast<KRudScene>(&document);
    if (scene && mediaNames.GetCount() > 0)
        KRudApplyMediaFileNames(*scene, mediaNames, fileNames);
    return true;
}

void KRudResolveTextureFile(const KRud& rud, KRudTexture& texture, const KRudVideo* video)
{
    KString fileName = rud.ResolveReferencedFile(texture.GetFileName(), texture.GetRelativeFileName());
    KString relativeName = texture.GetRelativeFileName();
    if (video && !KFileExists(fileName.Buffer())) {
        const KString videoFileName = video->GetFileName();
        if (KFileExists(videoFileName.Buffer())) {
            fileName = videoFileName;
            relativeName = video->GetRelativeFileName();
        }
    }
    // A texture without a file keeps no relative name: made relative,
    // the empty name would become the folder of the file read.
    if (fileName.IsEmpty())
        return;
    texture.SetFileName(fileName.Buffer());
    if (relativeName.IsEmpty())
        relativeName = rud.GetRelativePath(fileName.Buffer());
    texture.SetRelativeFileName(relativeName.Buffer());
}

void KRudResolveConnectedTextureFiles(const KRud& rud, KRudDocument& document)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(&document); ++i) {
        KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(&document, i);
        if (texture)
            KRudResolveTextureFile(rud, *texture, KRudObject::GetSrcObject<KRudVideo>(texture, 0));
    }
}

void KRudApplyMediaFileNames(KRudScene& scene, const KStringList& mediaNames,
                             const KStringList& fileNames)
{
    const int nodeCount = KRudObject::GetSrcObjectCount<KRudNode>(&scene);
    for (int i = 0; i < nodeCount; ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&scene, i);
        if (!node)
            continue;
        // An empty or absent media name names no media.
        KRudCamera* camera = node->GetCamera();
        const char* backgroundMedia = camera ? camera->GetBackgroundMediaName() : nullptr;
        if (backgroundMedia && *backgroundMedia) {
            const int found = mediaNames.Find(backgroundMedia);
            if (found >= 0)
                camera->SetBackgroundFileName(fileNames.GetStringAt(found).Buffer());
        }
        KRudLight* light = node->GetLight();
        if (light && !light->FileName.Get().IsEmpty()) {
            const int found = mediaNames.Find(light->FileName.Get().Buffer());
            if (found >= 0) {
                const KString& fileName = fileNames.GetStringAt(found);
                light->FileName.Set(&fileName, eRUD_KSTRING);
            }
        }
    }
}

namespace {

// The members of a document that belongs to another lose its name prefix.
void RemoveDocumentNamePrefix(KRudDocument& document)
{
    if (!document.GetDocument())
        return;
    const KString prefix = document.GetNameOnly() + "::";
    // Every member is looked at and few carry the prefix: their names are
    // compared in place, and only those are copied.
    KRudForEachSourceObject(document.GetRootProperty(), [&prefix](KRudObject* object) {
        const KString name = object->GetNameOnly();
        if (std::strncmp(name.Buffer(), prefix.Buffer(), size_t(prefix.GetLen())) == 0)
            object->SetNameAndInitialName(name.Buffer() + prefix.GetLen());
    });
}

}  // namespace

void KRudReaderRudBase::RemoveDocumentNamePrefixes(KRudDocument& document)
{
    // Sub-documents before their document, each once: documents may be each
    // other's sources, and a file may nest them deeper than a call stack.
    std::unordered_set<const KRudDocument*> visited{&document};
    std::vector<std::pair<KRudDocument*, int>> pending{{&document, 0}};
    while (!pending.empty()) {
        KRudDocument* current = pending.back().first;
        const int next = pending.back().second++;
        if (next < KRudObject::GetSrcObjectCount<KRudDocument>(current)) {
            KRudDocument* sub = KRudObject::GetSrcObject<KRudDocument>(current, next);
            if (sub && visited.insert(sub).second)
                pending.emplace_back(sub, 0);
            continue;
        }
        pending.pop_back();
        RemoveDocumentNamePrefix(*current);
    }
}

}  // namespace rudsdk_20102
