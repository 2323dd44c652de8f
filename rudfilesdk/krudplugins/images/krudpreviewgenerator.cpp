/*
 * Matches objects by comparing property lists and carries a generator through copying and
 * teardown. The const GeneratePreview answers through the virtual MatchesObject, so a derived
 * generator changes the preview test by overriding that one method.
 */
#include "rudfilesdk/krudplugins/images/krudpreviewgenerator.h"

#include "rudfilesdk/krudplugins/common/internal/krudclonetemplate.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudscratchvalue.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypecompare.h"

namespace rudsdk_20102 {

KRudClassId KRudPreviewGenerator::ClassId;
KRudClassId KRudThumbnailGenerator::ClassId;

namespace {

// Both properties have the same name, data type and (unless they are
// references) value.
bool PropertiesAgree(const KRudProperty& a, const KRudProperty& b)
{
    if (a.GetHierarchicalName() != b.GetHierarchicalName())
        return false;
    const KRudDataType dataType = a.GetPropertyDataType();
    if (dataType != b.GetPropertyDataType())
        return false;
    const int type = dataType.GetType();
    // References pass on name and type alone, before any scratch value is made for them.
    if (type == eRUD_REFERENCE)
        return true;
    KRudScratchValue valueA(type);
    KRudScratchValue valueB(type);
    // A value that cannot be fetched from either side counts as a mismatch.
    return a.Get(valueA.Get(), type) && b.Get(valueB.Get(), type) &&
           KRudTypeCompare(valueA.Get(), valueB.Get(), type);
}

}  // namespace

// Walks both lists in step, by position and not by name. A generator with properties A, B matches
// an object with A alone or with A, B, C, but not one with B, A.
bool KRudPreviewGenerator::MatchesObject(const KRudObject* object, KRudObject*) const
{
    if (!object)
        return false;
    KRudProperty theirs = object->GetFirstProperty();
    for (KRudProperty mine = GetFirstProperty(); mine.IsValid(); mine = GetNextProperty(mine)) {
        if (!theirs.IsValid())
            return true;
        if (!PropertiesAgree(mine, theirs))
            return false;
        theirs = object->GetNextProperty(theirs);
    }
    return true;
}

bool KRudPreviewGenerator::GeneratePreview(const KRudObject* object, KRudObject* options) const
{
    return MatchesObject(object, options);
}

bool KRudPreviewGenerator::CheckOptions(KRudObject*)
{
    return true;
}

bool KRudPreviewGenerator::ReleasePreview(KRudObject* preview)
{
    if (!preview)
        return false;
    preview->Destroy(false, false);
    return true;
}

KRudObject* KRudPreviewGenerator::Clone(KRudObject* container, int cloneType) const
{
    if (cloneType != 2)
        return nullptr;
    KRudObject* clone = KRudCreateClone(*this, GetClassId(), cloneType);
    if (!clone)
        return nullptr;
    clone->CopyPropertiesFrom(*this);
    return KRudAttachClone(clone, container);
}

void KRudPreviewGenerator::Destruct(bool recursive, bool dependents)
{
    // The table is left before the base teardown starts, while this is still a complete generator;
    // without a manager there is no table to leave.
    if (KRudSdkManager* manager = GetRudSdkManager())
        manager->GetPreviewGeneratorTable().Remove(this);
    KRudObject::Destruct(recursive, dependents);
}

}  // namespace rudsdk_20102
