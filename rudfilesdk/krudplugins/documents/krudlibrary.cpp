/*
 * Creates asset libraries, adds their two properties to the document info and translates texts
 * through a localisation manager built on demand. Localize asks GetLocalizationManager, which
 * makes and registers the manager on the first call and, once there is a prefix, has it scan the
 * folder that GetLocalizationFolder finds. Destruct takes the manager out of the SDK manager again
 * and frees it. The accessors read the document info each time and cope with a library that has
 * none.
 */
#include "rudfilesdk/krudplugins/documents/krudlibrary.h"

#include <new>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/objectmodel/krudlocalizationmanager.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtranslationmap.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"

namespace rudsdk_20102 {

namespace {

const char* const kSystemLibrary = "SystemLibrary";
const char* const kLocalizationPrefix = "LocalizationPrefix";
const char* const kDefaultPrefix = "RUDASSET";

// Adds a user-defined property to the document info with its value; one
// the info holds already (copied from a source library) keeps its own.
void AddInfoProperty(KRudDocumentInfo& info, const char* name, int dataTypeId, const void* value,
                     int type)
{
    bool found = false;
    KRudProperty property =
        KRudProperty::CreateOnObject(&info, name, KRudGetDataType(dataTypeId), "", true, &found);
    if (found)
        return;
    property.ModifyFlag(eFLAG_USER_DEFINED, true);
    // The value is passed untyped, so the compiler cannot check it: the caller must keep
    // dataTypeId, type and the object pointed at in step, as Construct does with eDT_BOOL,
    // rudBool1 and eRUD_BOOL.
    property.Set(value, type, false);
}

}  // namespace

KRudClassId KRudLibrary::ClassId;

KRudLibrary* KRudLibrary::CreateInDocument(KRudDocument* document, const char* name)
{
    if (!document)
        return nullptr;
    // Passing the registrar picks another overload of Create; the one taking a parent library
    // would call straight back into this function.
    KRudLibrary* library = Create(document->GetObjectRegistrar(), name);
    if (library)
        document->AddMember(library);
    return library;
}

bool KRudLibrary::Construct(KRudObject* source)
{
    // The base construction runs first so that properties copied from a source are already there
    // when AddInfoProperty looks for them.
    const bool pushed = KRudDocument::Construct(source);
    if (KRudDocumentInfo* info = GetDocumentInfo()) {
        const rudBool1 notSystem = false;
        const KString noPrefix;
        AddInfoProperty(*info, kSystemLibrary, eDT_BOOL, &notSystem, eRUD_BOOL);
        AddInfoProperty(*info, kLocalizationPrefix, eDT_KSTRING, &noPrefix, eRUD_KSTRING);
    }
    return pushed;
}

void KRudLibrary::Destruct(bool recursive, bool dependents)
{
    if (mLocalization) {
        // Unregistering comes before the delete, so that the SDK manager is not left with a
        // pointer to freed memory. A library that never needed a translation has no manager and
        // skips all this.
        if (KRudSdkManager* manager = GetRudSdkManager())
            manager->RemoveLocalizationManager(mLocalization);
        delete mLocalization;
        mLocalization = nullptr;
    }
    KRudDocument::Destruct(recursive, dependents);
}

// ---------------------------------------------------------------- document info

bool KRudLibrary::IsSystemLibrary() const
{
    const KRudDocumentInfo* info = GetDocumentInfo();
    return info && KRudGet<rudBool1>(info->FindProperty(kSystemLibrary));
}

KString KRudLibrary::GetLocalizationPrefix() const
{
    const KRudDocumentInfo* info = GetDocumentInfo();
    if (!info)
        return KString();
    const KString prefix = KRudGet<KString>(info->FindProperty(kLocalizationPrefix));
    // The default replaces an empty prefix, so an empty result means that there is no document
    // info; GetLocalizationManager then puts off the scan.
    return prefix.IsEmpty() ? KString(kDefaultPrefix) : prefix;
}

// ---------------------------------------------------------------- localisation

KString KRudLibrary::GetLocalizationFolder(const KString& prefix) const
{
    KRudSdkManager* manager = GetRudSdkManager();
    const KRudXRefManager* references = manager ? manager->GetXRefManager() : nullptr;
    if (!references)
        return KString();
    KString search = prefix;
    // "RUDASSET" is searched as "RUDASSET-", while a prefix that already ends with a dash stays as
    // it is. Testing for empty first keeps the index from becoming -1.
    if (search.IsEmpty() || search[search.GetLen() - 1] != '-')
        search += "-";
    KString match;
    if (!references->GetFirstMatchingUrl(search.Buffer(), "xlf", const_cast<KRudLibrary*>(this), match))
        return KString();
    return KPathRemoveLastComponent(match.Buffer());
}

KRudLocalizationManager* KRudLibrary::GetLocalizationManager() const
{
    if (!mLocalization) {
        // The nothrow form returns null when memory runs out, which the test below relies on. The
        // member is mutable, so this const method can fill it in.
        mLocalization = new (std::nothrow) KRudLocalizationManager();
        if (!mLocalization)
            return nullptr;
        if (KRudSdkManager* manager = GetRudSdkManager())
            manager->AddLocalizationManager(mLocalization);
    }
    const KString prefix = GetLocalizationPrefix();
    // Testing the manager's own prefix, and not whether it was just made, lets a library that had
    // no document info at first be set up by a later call. Once the manager has a prefix, further
    // calls skip the scan.
    if (!prefix.IsEmpty() && mLocalization->GetPrefix().IsEmpty()) {
        // The prefix may carry a path: the manager gets only its file name, while the folder
        // search below uses the whole prefix.
        mLocalization->SetPrefix(KPathGetFileName(prefix.Buffer(), true).Buffer());
        mLocalization->SetFolder(GetLocalizationFolder(prefix).Buffer());
        mLocalization->Scan();
    }
    return mLocalization;
}

const char* KRudLibrary::Localize(const char* id, const char* defaultText) const
{
    KRudLocalizationManager* localization = GetLocalizationManager();
    const KRudTranslationMap* map = localization ? localization->GetCurrentTranslation() : nullptr;
    // Contains is asked first because Lookup is also handed defaultText: an id missing here must
    // go on to the base class, which may still know a translation.
    if (map && map->Contains(id))
        return map->Lookup(id, defaultText);
    return KRudDocument::Localize(id, defaultText);
}

// ---------------------------------------------------------------- clones

KRudObject* KRudLibrary::Clone(KRudObject* container, int cloneType) const
{
    if (cloneType != 2)
        return KRudNewClone(*this, ClassId, container, cloneType);
    // The new library starts with a null mLocalization and this one's is not handed over, so two
    // libraries do not end up deleting the same manager.
    KRudLibrary* clone = Create(GetObjectRegistrar(), "");
    if (clone) {
        clone->CopyDocumentMembers(*this);
        if (container)
            KRudProperty(container->GetRootProperty()).ConnectSrcObject(clone);
    }
    return clone;
}

KRudLibrary* KRudLibrary::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
