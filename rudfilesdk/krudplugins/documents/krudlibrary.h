#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDLIBRARY_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDLIBRARY_H

// KRudLibrary: a document that serves as an asset library.
//
// Its document info carries two more properties: "SystemLibrary" (whether
// the library comes with the system) and "LocalizationPrefix", the start of
// the names of its XLIFF localisation files ("RUDASSET" when not set). The
// files ("<prefix>-<language>.xlf") lie wherever the SDK manager's XRef
// manager finds the first of them. On first use the library makes its
// localisation manager over that folder and registers it with the SDK
// manager, which then translates texts through it too; the library's own
// texts are translated through it before the SDK manager's.
//
// Every SDK manager holds three libraries (see KRudSdkManager); programs may
// make more below them.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"

namespace rudsdk_20102 {

class KRudLocalizationManager;

class KRudLibrary : public KRudDocument {
    KRUD_OBJECT_DECLARE(KRudLibrary)

public:
    // A new library made with the manager of document (parent), connected
    // as a member of it; null for a null document or when it cannot be
    // made.
    static KRudLibrary* CreateInDocument(KRudDocument* document, const char* name);
    static KRudLibrary* Create(KRudLibrary* parent, const char* name) {
        return CreateInDocument(parent, name);
    }

    // The document info's "SystemLibrary"; false without one.
    bool IsSystemLibrary() const;
    // The document info's "LocalizationPrefix", or "RUDASSET" when it is
    // empty; "" when the library has no document info.
    KString GetLocalizationPrefix() const;
    // The folder of the first file the XRef manager finds for prefix, a
    // dash (unless prefix ends with one) and the extension "xlf"; "" when
    // there is none.
    KString GetLocalizationFolder(const KString& prefix) const;
    // Made and registered with the SDK manager on first use; once the
    // library has a prefix, the manager is given the prefix's file name and
    // its folder and scans it. Null when memory runs out.
    KRudLocalizationManager* GetLocalizationManager() const;
    // The translation of id in the library's current language when it has
    // one; otherwise the SDK manager's (KRudObject::Localize).
    const char* Localize(const char* id, const char* defaultText) const override;

    // Type 1: an instance sharing this library's properties; type 2: a new
    // library without a name, with CopyDocumentMembers. Other types: null.
    // A clone makes its own localisation when it first needs one.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudLibrary* TypedClone(KRudObject* container, int cloneType) const;

    // The document's construction, then "SystemLibrary" (false) and
    // "LocalizationPrefix" ("") added to the document info unless it holds
    // them already (copied from source).
    bool Construct(KRudObject* source) override;
    using KRudDocument::Construct;

protected:
    KRudLibrary(KRudObjectRegistrar* manager, const char* name) : KRudDocument(manager, name) {}
    ~KRudLibrary() override = default;

    // Unregisters and deletes the localisation, then the document's
    // destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    mutable KRudLocalizationManager* mLocalization = nullptr;  // owned
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDLIBRARY_H
