#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDVERTEXCACHEDEFORMER_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDVERTEXCACHEDEFORMER_H

// KRudVertexCacheDeformer: the deformer that plays a point cache on a
// geometry.
//
// Its cache is the first KRudCache connected to it as a source; it names
// the cache channel to play ("ChannelName") and can be switched off
// ("Active"). Copies share the cache object rather than copying it: the
// cache describes one file on disk.

#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudCache;

class KRudVertexCacheDeformer : public KRudDeformer {
    KRUD_OBJECT_DECLARE(KRudVertexCacheDeformer)

public:
    KRudTypedProperty<KString> ChannelName;  // ""
    KRudTypedProperty<rudBool1> Active;      // true

    // eVERTEX_CACHE.
    EDeformerType GetDeformerType() const override;
    // "VertexCacheDeformer", with the type flag "Deformer".
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;

    // The first KRudCache source; null without one.
    KRudCache* GetCache() const;
    // Disconnects every KRudCache source.
    void DisconnectCaches();
    void SetCacheChannel(const char* name);
    KString GetCacheChannel() const;

    // Takes other's "Active" and "ChannelName", its cache (the same object,
    // in place of this deformer's caches) when it has one, copies of its
    // takes, its error state and its multi-layer flag.
    KRudVertexCacheDeformer& operator=(const KRudVertexCacheDeformer& other);

    // Type 1: an instance of this deformer, nothing copied; type 2: a new
    // deformer given operator=. Other types: null. A clone joins container
    // when one is given.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a vertex cache deformer.
    KRudVertexCacheDeformer* CloneTyped(KRudObject* container, int cloneType) const;

protected:
    KRudVertexCacheDeformer(KRudObjectRegistrar* manager, const char* name) : KRudDeformer(manager, name) {}
    ~KRudVertexCacheDeformer() override = default;

    bool ConstructProperties(bool forceSet) override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDVERTEXCACHEDEFORMER_H
