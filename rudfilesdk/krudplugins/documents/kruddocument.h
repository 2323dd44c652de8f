#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDDOCUMENT_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDDOCUMENT_H

// KRudDocument: a collection that is a unit of storage.
//
// Besides its members a document carries the current take name, the take
// infos of its takes (owned), a document info (owned) and an error object.
// Documents nest: a document can be a member of another document, and the
// document chain runs from a root document down to an object. Readers set
// the current take and the take infos; writers enumerate take names, take
// infos and the documents that members refer to.
//
// A take exists for a document when some member keeps a take node of that
// name (the members that are take-node containers); the current take name
// is what a property's animation look-ups use when no take is named.
//
// A document's content handler (its off-load peripheral) is not owned and
// serves every member's ContentLoad and ContentUnload.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/objectmodel/krudcurrenttake.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudContentHandler;
class KRudDocumentInfo;
class KRudTakeInfo;
class KRudVideo;

class KRudDocument : public KRudCollection, public KRudCurrentTake {
    KRUD_OBJECT_DECLARE(KRudDocument)

public:
    // Error codes of GetError.
    enum EError {
        eTAKE_ERROR = 0,
        eKRUD_OBJECT_IS_NULL,
        eKRUD_OBJECT_ALREADY_OWNED,
        eKRUD_OBJECT_DOES_NOT_BELONG,
        eNO_PERIPHERAL,
        eOFFLOAD_FAILED,
        eERROR_COUNT
    };

    // --- Members -------------------------------------------------------------
    // Whether object is connected to the "SourceObject" property.
    virtual bool IsRootMember(KRudObject* object) const;
    // The document's own document info; nothing for it.
    void Clear() override;

    // --- Document info ------------------------------------------------------------
    KRudDocumentInfo* GetDocumentInfo() const { return mDocumentInfo; }
    // Destroys the info held, unless it is info itself, and keeps info.
    void SetDocumentInfo(KRudDocumentInfo* info);

    // --- Takes -------------------------------------------------------------------
    const char* GetCurrentTakeName() const override { return mCurrentTakeName.Buffer(); }
    // Stores name (null: ""), then makes it the current take of every
    // member that keeps takes; a member without a take of that name plays
    // its default take. True when the take is set: some member has it, or
    // no member keeps takes, and the document's error is cleared. False,
    // with eTAKE_ERROR naming the take, when members keep takes and none
    // has it; the name is kept all the same.
    // name may be GetCurrentTakeName's own text.
    bool SetCurrentTakeName(const char* name);
    // The first take info of that name (case matters); null when none.
    KRudTakeInfo* GetTakeInfo(const KString& name) const;
    // Copies info into the take info of its name, or into a new one at the
    // end. False, with nothing kept, when no member has a take of that name.
    bool SetTakeInfo(const KRudTakeInfo& info);
    int GetTakeInfoCount() const { return mTakeInfos.GetCount(); }
    // Deletes the strings names holds, then fills it with a new string for
    // each distinct take name of the members ("Default" among them), in the
    // order met. The caller owns the strings.
    void FillTakeNameArray(KArrayTemplate<KString*>& names) const;
    bool IsValidTakeName(const KString& name) const;

    // --- Document chain ------------------------------------------------------------
    // The plain names (KRudObject::GetNameOnly) of the documents from the
    // root document down to this one, joined by "::"; also stored in path.
    KString GetPathToRootDocument(KString& path) const;
    // Empties documents, then collects once each the documents of the
    // objects that the members refer to (KRudObject::GetReferenceTo), of
    // member documents in turn, and of this document's own reference.
    // Returns the count.
    int GetReferencedDocuments(KArrayTemplate<KRudObject*>& documents) const;
    // Empties objects, then collects once each the referred-to objects, met
    // on the same walk, that belong to fromDocument. 0 for a null
    // fromDocument.
    int GetReferencedObjects(const KRudDocument* fromDocument,
                             KArrayTemplate<KRudObject*>& objects) const;
    // Puts object, then its document, that document's document and so on,
    // each in front of the others: the chain ends root document first and
    // object last. With clearFirst the chain is emptied first.
    static void GetDocumentChain(KRudObject* object, KArrayTemplate<KRudObject*>& chain,
                                 bool clearFirst);

    // --- Media -----------------------------------------------------------------------
    // Gives a KRudVideo source naming the media file to every member texture
    // that names a file, relative file or media and has no video yet (the
    // video is named after the media name, else after the texture), and to
    // every member node whose light names a gobo file ("FileName") and that
    // has no video yet (named after the file without its folder; an absolute
    // file also gets its path relative to the current folder). Objects made
    // from a source object are skipped. The RUD writers run it first. The
    // videos made are appended to made when it is given.
    void ConnectVideos(KArrayTemplate<KRudVideo*>* made = nullptr);

    // --- Content ---------------------------------------------------------------------
    // Not owned; null by default.
    void SetPeripheral(KRudContentHandler* peripheral) { mPeripheral = peripheral; }
    KRudContentHandler* GetContentHandler() override { return mPeripheral; }

    // --- Copies ----------------------------------------------------------------------
    // The peripheral, the current take name and copies of from's take infos
    // in place of this document's.
    void CopyDocumentMembers(const KRudDocument& from);
    // Type 1: an instance sharing this document's properties, with its
    // peripheral; type 2: a new document of the same name with
    // CopyDocumentMembers. Other types: null. Members are not cloned.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudDocument* TypedClone(KRudObject* container, int cloneType) const;

    // --- Membership ------------------------------------------------------------------
    // Leaves the current parent document, then joins parent (none for
    // null). The document's members stay its own.
    void SetDocument(KRudDocument* parent) override;
    // Refuses to connect an object to the document a second time.
    bool ConnectNotify(const KRudConnectEvent& event) override;

    KError& GetError() { return mError; }

    // The object's construction, then a new document info, which copies
    // the one of a source document.
    bool Construct(KRudObject* source) override;
    using KRudObject::Construct;

protected:
    KRudDocument(KRudObjectRegistrar* manager, const char* name);
    ~KRudDocument() override = default;

    // Creates "SourceObject"; true.
    bool ConstructProperties(bool forceSet) override;
    // Deletes the take infos and destroys the document info, then the
    // object's destruction.
    void Destruct(bool recursive, bool dependents) override;
    void DeleteTakeInfos();

private:
    KRudProperty mSourceObject;
    KRudContentHandler* mPeripheral = nullptr;
    KString mCurrentTakeName;
    KArrayTemplate<KRudTakeInfo*> mTakeInfos;  // owned
    KError mError;
    KRudDocumentInfo* mDocumentInfo = nullptr;  // owned
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDDOCUMENT_H
