/*
 * Stores the description of a cache file in three object properties rather than in members, so
 * each setter and getter looks its property up by name on every call. The properties are created
 * in ConstructProperties, and the accessors cope with one that is absent: text setters do nothing,
 * text getters give empty strings and the format reads as 0. Only the error state is a plain
 * member, built over a fixed table of messages.
 */
#include "rudfilesdk/krudplugins/geometry/krudcache.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

KRudClassId KRudCache::ClassId;

namespace {

// Messages in the order of EError, one for each code: eFILE_NOT_FOUND is 7 and entry 7 is "Cache
// file not found". A code inserted in the enum needs its text at the same place, since a missing
// text would compile and leave a null pointer at the end.
const char* const kCacheErrors[KRudCache::eERROR_COUNT] = {
    "Point cache data is not supported on this architecture",
    "Invalid absolute path",
    "Invalid sampling rate",
    "Invalid/unspecified cache format",
    "Unsupported file version",
    "Conversion from PC2 to MC failed",
    "Conversion from MC to PC2 failed",
    "Cache file not found",
    "Cache file not opened",
    "Cache file could not be created",
    "Invalid open flag",
    "Error writing sample data",
    "Error reading sample data",
    "Error cache datatype not supported",
    "Invalid channel index",
    "Sampling type for this channel is irregular",
    "Error retrieving channel interpretation data",
    "Error retrieving channel sampling rate",
    "Invalid file index",
    "Error retrieving data file name",
    "Error retrieving channel start time",
    "Error retrieving channel point count",
    "Specified time is out of range",
};

const char* const kFileName = "CacheFileName";
const char* const kAbsoluteFileName = "CacheAbsoluteFileName";
const char* const kFileType = "CacheFileType";

void SetText(KRudProperty property, const char* text)
{
    if (property.IsValid()) {
        const KString value(text ? text : "");
        property.Set(&value, eRUD_KSTRING);
    }
}

void GetText(const KRudProperty& property, KString& text)
{
    // Leaves text as it was when the property is invalid, which is why GetCacheFileName empties
    // both strings before calling this.
    if (property.IsValid())
        text = KRudGet<KString>(property);
}

}  // namespace

KRudCache::KRudCache(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name), mError(kCacheErrors, eERROR_COUNT)
{
}

KRudCache::~KRudCache() = default;

bool KRudCache::ConstructProperties(bool forceSet)
{
    KRudObject::ConstructProperties(forceSet);
    const KRudDataType& text = KRudGetDataType(eDT_KSTRING);
    KRudTypedProperty<KString>().StaticInit(this, kFileName, text, KString(), forceSet);
    KRudTypedProperty<KString>().StaticInit(this, kAbsoluteFileName, text, KString(), forceSet);
    KRudTypedProperty<rudEnum>().StaticInit(this, kFileType, KRudGetDataType(eDT_ENUM), 0, forceSet);
    return true;
}

bool KRudCache::Construct(KRudObject* source)
{
    const bool result = KRudObject::Construct(source);
    // A cache built from a source object skips this, so its format is not overwritten with an
    // explicit 0. The outcome of storing the format does not affect the returned result.
    if (!source)
        SetCacheFileFormat(0);
    return result;
}

void KRudCache::SetCacheFileName(const char* relative, const char* absolute)
{
    SetText(FindProperty(kFileName), relative);
    SetText(FindProperty(kAbsoluteFileName), absolute);
}

void KRudCache::GetCacheFileName(KString& relative, KString& absolute) const
{
    relative = "";
    absolute = "";
    GetText(FindProperty(kFileName), relative);
    GetText(FindProperty(kAbsoluteFileName), absolute);
}

bool KRudCache::SetCacheFileFormat(int format)
{
    KRudProperty property = FindProperty(kFileType);
    // The value is handed over by address together with its type tag, so it is first put in a
    // variable of fixed 32-bit width.
    const int32_t value = format;
    // Stored even when equal to the class default, so that true means set.
    return property.IsValid() && property.Set(&value, eRUD_ENUM, false);
}

int KRudCache::GetCacheFileFormat() const
{
    int32_t format = 0;
    // A failed read and a stored 0 give the same answer; callers cannot tell them apart here.
    return FindProperty(kFileType).Get(&format, eRUD_ENUM) ? format : 0;
}

KRudObject* KRudCache::Clone(KRudObject* container, int cloneType) const
{
    return KRudNewClone(*this, ClassId, container, cloneType);
}

KRudCache* KRudCache::CloneTyped(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
