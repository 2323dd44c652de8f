#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDCACHE_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDCACHE_H

// KRudCache: the description of a point-cache file, which holds a
// geometry's vertex positions frame by frame outside the scene file.
//
// The cache names its file twice, relative to the scene file
// ("CacheFileName") and absolute ("CacheAbsoluteFileName"), and gives the
// file's format ("CacheFileType"). A KRudVertexCacheDeformer plays the
// cache on a geometry. The SDK stores, copies, reads and writes this
// description only; it never opens the cache file itself.

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudCache : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudCache)

public:
    // Codes of GetError, one per failure a cache file can meet.
    enum EError {
        eUNSUPPORTED_ARCHITECTURE,
        eINVALID_ABSOLUTE_PATH,
        eINVALID_SAMPLING_RATE,
        eINVALID_CACHE_FORMAT,
        eUNSUPPORTED_FILE_VERSION,
        eCONVERSION_FROM_PC2_FAILED,
        eCONVERSION_FROM_MC_FAILED,
        eFILE_NOT_FOUND,
        eFILE_NOT_OPENED,
        eFILE_NOT_CREATED,
        eINVALID_OPEN_FLAG,
        eERROR_WRITING_SAMPLE,
        eERROR_READING_SAMPLE,
        eUNSUPPORTED_DATA_TYPE,
        eINVALID_CHANNEL_INDEX,
        eIRREGULAR_CHANNEL_SAMPLING,
        eERROR_CHANNEL_INTERPRETATION,
        eERROR_CHANNEL_SAMPLING_RATE,
        eINVALID_FILE_INDEX,
        eERROR_DATA_FILE_NAME,
        eERROR_CHANNEL_START_TIME,
        eERROR_CHANNEL_POINT_COUNT,
        eTIME_OUT_OF_RANGE,
        eERROR_COUNT
    };

    KError& GetError() { return mError; }

    // Sets "CacheFileName" to relative and "CacheAbsoluteFileName" to
    // absolute, each only when the property exists. Null reads as "".
    void SetCacheFileName(const char* relative, const char* absolute);
    // Empties both, then reads each property that exists.
    void GetCacheFileName(KString& relative, KString& absolute) const;
    // Sets "CacheFileType"; false when the property is missing or refuses
    // the value.
    bool SetCacheFileFormat(int format);
    // "CacheFileType"; 0 without the property.
    int GetCacheFileFormat() const;

    // The object's construction; a cache made without a source object
    // starts with format 0.
    bool Construct(KRudObject* source) override;
    using KRudObject::Construct;

    // Types 1 and 2: a new cache with this cache's name (type 1 an instance
    // of this one); nothing else is copied. Other types: null. A clone
    // joins container when one is given.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a cache.
    KRudCache* CloneTyped(KRudObject* container, int cloneType) const;

protected:
    KRudCache(KRudObjectRegistrar* manager, const char* name);
    ~KRudCache() override;

    // The two file names (empty) and the format.
    bool ConstructProperties(bool forceSet) override;

private:
    KError mError;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDCACHE_H
