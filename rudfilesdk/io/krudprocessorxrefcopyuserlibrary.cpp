/*
 * Decides which URL properties the base copy processor acts on, by default leaving out absolute
 * URLs and files that system libraries supply. The base's ProcessObject asks
 * ValidPropertyForXRefCopy about each property and copies the accepted ones; the tests there run
 * in order, and the first that decides ends them.
 */
#include "rudfilesdk/io/krudprocessorxrefcopyuserlibrary.h"

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/documents/krudlibrary.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"

namespace rudsdk_20102 {

KRudClassId KRudProcessorXRefCopyUserLibrary::ClassId;

namespace {

// Whether url names an existing file beside the document or in its media
// folders, projects aside.
bool ResolvesAgainst(const KString& url, KRudDocument* document)
{
    const KRudXRefManager documentFolders;
    KString path;
    return documentFolders.GetResolvedUrl(url.Buffer(), document, path) &&
           KFileExists(path.Buffer());
}

}  // namespace

bool KRudProcessorXRefCopyUserLibrary::ConstructProperties(bool forceSet)
{
    KRudProcessorXRefCopy::ConstructProperties(forceSet);
    const KRudDataType& flag = KRudGetDataType(eDT_BOOL);
    mCopyAllAssets.StaticInit(this, "CopyAllAssets", flag, false, forceSet);
    mCopyExternalAssets.StaticInit(this, "CopyExternalAssets", flag, true, forceSet);
    mCopyAbsoluteUrlAssets.StaticInit(this, "CopyAbsoluteUrlAssets", flag, false, forceSet);
    return true;
}

bool KRudProcessorXRefCopyUserLibrary::IsSystemLibrary(const KRudDocument* document)
{
    const KRudLibrary* library = KRudCast<const KRudLibrary>(document);
    return library && library->IsSystemLibrary();
}

bool KRudProcessorXRefCopyUserLibrary::ValidPropertyForXRefCopy(
    const KRudObject* object, const KRudProperty& property) const
{
    if (!KRudProcessorXRefCopy::ValidPropertyForXRefCopy(object, property))
        return false;
    if (mCopyAllAssets.Get())
        return true;
    const KString url = KRudGet<KString>(property);
    if (url.IsEmpty() || !object)
        return false;
    // With the default flags "/maps/wood.tga" is refused here, while "maps/wood.tga" goes on to
    // the tests below.
    if (!KPathIsRelative(url.Buffer()))
        return mCopyAbsoluteUrlAssets.Get();
    KRudDocument* document = object->GetDocument();
    // With this flag off, only files found from the object's own document are accepted, and the
    // system library tests below are not reached.
    if (!mCopyExternalAssets.Get())
        return ResolvesAgainst(url, document);
    if (IsSystemLibrary(document))
        return false;

    const KString name = property.GetHierarchicalName();
    const KRudDataType dataType = property.GetPropertyDataType();
    for (const KRudObject* source = object->GetReferenceTo(); source;
         source = source->GetReferenceTo()) {
        const KRudProperty same = source->FindPropertyHierarchical(name.Buffer());
        // The walk ends at the first source without a matching property; sources beyond it are not
        // asked, and the property is accepted.
        if (!same.IsValid() || !(same.GetPropertyDataType() == dataType))
            break;
        KRudDocument* sourceDocument = source->GetDocument();
        // Both conditions are needed: a URL changed on the referencing object to a file the
        // library lacks does not resolve there, so it is still copied.
        if (IsSystemLibrary(sourceDocument) && ResolvesAgainst(url, sourceDocument))
            return false;
    }
    return true;
}

}  // namespace rudsdk_20102
