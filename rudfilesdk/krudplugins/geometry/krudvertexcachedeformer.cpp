/*
 * Ties a point cache to a deformer through two properties and a source connection.
 * ConstructProperties creates the properties, and GetCache looks the cache up among the sources at
 * each call, so no separate pointer has to be kept in step. Assignment copies the property values
 * and connects the same cache object, and Clone relies on it to fill a new deformer.
 */
#include "rudfilesdk/krudplugins/geometry/krudvertexcachedeformer.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/geometry/krudcache.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudVertexCacheDeformer::ClassId;

bool KRudVertexCacheDeformer::ConstructProperties(bool forceSet)
{
    KRudDeformer::ConstructProperties(forceSet);
    ChannelName.StaticInit(this, "ChannelName", KRudGetDataType(eDT_KSTRING), KString(), forceSet);
    Active.StaticInit(this, "Active", true, forceSet);
    return true;
}

KRudDeformer::EDeformerType KRudVertexCacheDeformer::GetDeformerType() const
{
    return eVERTEX_CACHE;
}

KString KRudVertexCacheDeformer::GetTypeName() const
{
    return KString("VertexCacheDeformer");
}

KStringList KRudVertexCacheDeformer::GetTypeFlags() const
{
    KStringList flags;
    flags.Add("Deformer");
    return flags;
}

KRudCache* KRudVertexCacheDeformer::GetCache() const
{
    return GetSrcObject<KRudCache>(this, 0);
}

void KRudVertexCacheDeformer::DisconnectCaches()
{
    KRudProperty(GetRootProperty()).DisconnectAllSrcObjectOfClass(KRudCache::ClassId);
}

void KRudVertexCacheDeformer::SetCacheChannel(const char* name)
{
    // Null is replaced first, so the KString is not built from a null pointer.
    const KString channel(name ? name : "");
    ChannelName.Set(&channel, eRUD_KSTRING);
}

KString KRudVertexCacheDeformer::GetCacheChannel() const
{
    return ChannelName.Get();
}

KRudVertexCacheDeformer& KRudVertexCacheDeformer::operator=(const KRudVertexCacheDeformer& other)
{
    if (&other == this)
        return *this;
    const rudBool1 active = other.Active.Get();
    Active.Set(&active, eRUD_BOOL);
    const KString channel = other.ChannelName.Get();
    ChannelName.Set(&channel, eRUD_KSTRING);
    // GetCache returns the first cache source, so the old caches are disconnected before the new
    // one joins. When other has no cache the branch is skipped and the caches already connected
    // here stay.
    if (KRudCache* cache = other.GetCache()) {
        DisconnectCaches();
        KRudProperty(GetRootProperty()).ConnectSrcObject(cache);
    }
    CopyDeformerState(other);
    return *this;
}

KRudObject* KRudVertexCacheDeformer::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    // A type 1 clone is returned as made, without the assignment. The cast relies on the clone
    // having been requested with this class's ClassId.
    if (clone && cloneType == 2)
        *static_cast<KRudVertexCacheDeformer*>(clone) = *this;
    return clone;
}

KRudVertexCacheDeformer* KRudVertexCacheDeformer::CloneTyped(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
