// Point caches of an RUD 6 scene: the cache descriptions, the deformers
// that play them, and the generic nodes read the same plain way.
//
// A cache names its file absolutely and relative to the scene file. When
// the scene moved with its caches, only the relative name still finds the
// file; it is followed only as far as the scene file's folder.

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudconfinedpath.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudruddeformerblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudcache.h"
#include "rudfilesdk/krudplugins/geometry/krudvertexcachedeformer.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"

namespace rudsdk_20102 {

bool KRudReaderRud6::ReadCacheObject(KRudDocument& document, const KString& typeWord,
                                     const KString& subType, const KString& name,
                                     const KString& fullName, KRudObject* referenceObject)
{
    KRudScene* scene = KRudCast<KRudScene>(&document);
    if (!scene)
        return false;
    if (typeWord == "Deformer" && subType == "VertexCacheDeformer") {
        KRudObject* deformer =
            GetOrCreate(KRudVertexCacheDeformer::ClassId, referenceObject, name.Buffer());
        if (deformer) {
            ReadPlainObject(*deformer);
            Connect(document, deformer);
            Register(fullName, deformer);
        }
    } else if (typeWord == "Cache") {
        KRudCache* cache =
            KRudCast<KRudCache>(GetOrCreate(KRudCache::ClassId, referenceObject, name.Buffer()));
        if (cache) {
            KRudReadCache(*mRud, mPropertyReader, *cache);
            Register(fullName, cache);
            Connect(document, cache);
        }
    } else if (typeWord == "GenericNode") {
        KRudObject* node = GetOrCreate(KRudGenericNode::ClassId, nullptr, name.Buffer());
        if (node) {
            ReadPlainObject(*node);
            scene->AddMember(node);
            Register(fullName, node);
        }
    } else {
        return false;
    }
    return true;
}

void KRudReadCache(KRud& rud, KRudPropertyBlockReader& properties, KRudCache& cache)
{
    rud.FieldReadNamedInt("Version", 100);
    properties.ReadPropertiesAndFlags(rud, &cache, true);
    KString relative, absolute;
    cache.GetCacheFileName(relative, absolute);
    if (relative.IsEmpty() || KRudFileExists(absolute.Buffer()))
        return;
    const KString beside = KRudConfinedFullPath(rud, relative.Buffer());
    if (beside.IsEmpty())
        cache.GetError().SetLastError(KRudCache::eFILE_NOT_FOUND,
                                      "Cache file name leaves the RUD file's folder");
    else if (KRudFileExists(beside.Buffer()))
        cache.SetCacheFileName(relative.Buffer(), beside.Buffer());
}

}  // namespace rudsdk_20102
