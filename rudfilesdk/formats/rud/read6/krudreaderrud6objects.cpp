// The "Objects" block: creation with instancing, dispatch by type word, the
// object and node tables.

#include <cstring>

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudobjectcreation.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsharedblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/formats/rud/read6/internal/rud6typereadreferences.h"
#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudobjectmetadata.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// Walks the file's object entries grouped by type, in the order of the type list rather than in
// file order. ReadObjects takes the header words of an entry, works out the object it refers to,
// if there is one, and hands both to ReadObject, which picks a reader by type word. The plain and
// generic readers below share one sequence: get or create the object, read its properties,
// register it under its full name, connect it to the document. The type list has to be filled
// beforehand, because an entry whose type word is not in it is not visited.
void KRudReaderRud6::ReadObjects(KRudDocument& document, const KStringList& typeList,
                                 Rud6TypeReadReferences& references)
{
    if (!mRud->FieldReadBegin("Objects"))
        return;
    if (!mRud->FieldReadBlockBegin()) {
        mRud->FieldReadEnd();
        return;
    }
    // Objects of a type mostly share one sub-type: the text is copied only
    // when it changes.
    KString subType;
    for (int t = 0; t < typeList.GetCount(); ++t) {
        const KString& typeWord = typeList.GetStringAt(t);
        // The instance index restarts at 0 for each type word, and the first index without an
        // entry ends that type.
        for (int i = 0; mRud->FieldReadBeginInstance(typeWord.Buffer(), i); ++i) {
            // The header words are read strictly in order: full name, sub-type, then the optional
            // "ReferenceTo" with its name. The name is copied because a text read is valid only
            // until the entry's next one.
            const KString fullName(mRud->FieldReadString());
            // The name is announced even for an entry that turns out to have no block and so
            // yields no object.
            mObjectTable.Expect(fullName.Buffer());
            // For "Model::Cube" the separator is at 5 and the name starts at 7, giving "Cube". A
            // name without "::" is used whole.
            const int separator = fullName.Find("::");
            const KString name = separator >= 0 ? fullName.MidToEnd(separator + 2) : fullName;
            const char* subTypeText = mRud->FieldReadString();
            // The comparison and the copy must both come before the next text read, which may
            // invalidate subTypeText.
            if (!subType.IsValid() || std::strcmp(subType.Buffer(), subTypeText) != 0)
                subType = subTypeText;
            // Stays null for an entry without "ReferenceTo" and for a reference that is not
            // resolved; the entry is read in either case.
            KRudObject* referenceObject = nullptr;
            if (strcmp(mRud->FieldReadString(), "ReferenceTo") == 0) {
                const KString referenceName(mRud->FieldReadString());
                KString objectName;
                bool external = false;
                KRudObject* resolved = nullptr;
                if (references.GetReference(referenceName.Buffer(), objectName, external,
                                            resolved)) {
                    if (external) {
                        referenceObject = resolved;
                    } else {
                        // A reference inside the file is looked up at once, not after the loop, so
                        // it can only give what the table holds at this point.
                        referenceObject = mObjectTable.Find(objectName.Buffer());
                    }
                }
            }
            if (mRud->FieldReadBlockBegin()) {
                ReadObject(document, typeWord, subType, name, fullName, referenceObject,
                           references);
                mRud->FieldReadBlockEnd();
            }
        }
    }
    mRud->FieldReadBlockEnd();
    mRud->FieldReadEnd();
}

// The tests run from top to bottom and the first match ends the chain. The readers called inside a
// condition both test and read: true means the entry was handled, hence the empty bodies, and
// false passes it on. A "SceneInfo" entry for which no document information comes back also
// continues down the chain.
void KRudReaderRud6::ReadObject(KRudDocument& document, const KString& typeWord,
                                const KString& subType, const KString& name,
                                const KString& fullName, KRudObject* referenceObject,
                                Rud6TypeReadReferences& references)
{
    // Null when the document is not a scene; a "GlobalSettings" entry then falls through to the
    // generic reader.
    KRudScene* scene = KRudCast<KRudScene>(&document);
    if (typeWord == "PluginParameters") {
        ReadPluginParameters(name.Buffer(), subType.Buffer());
    } else if (KRudDocumentInfo* info =
                   typeWord == "SceneInfo" ? ReadDocumentInfo(subType) : nullptr) {
        // Files without a summary (ASCII files) hold the document
        // information here only.
        document.SetDocumentInfo(info);
    } else if (typeWord == "Model") {
        ReadModel(document, subType, name, fullName, referenceObject, references);
    } else if (typeWord == "NodeAttribute") {
        ReadSeparateNodeAttribute(document, subType, name, fullName, referenceObject);
    } else if (typeWord == "Geometry") {
        ReadGeometry(document, subType, name, fullName, referenceObject);
    } else if (ReadCharacterObject(document, typeWord, subType, name, fullName,
                                   referenceObject)) {
    } else if (typeWord == "Collection") {
        ReadPlainMember(document, KRudCollection::ClassId, name, fullName, referenceObject);
    } else if (typeWord == "Document") {
        ReadPlainMember(document, KRudDocument::ClassId, name, fullName, referenceObject);
    } else if (typeWord == "ObjectMetaData") {
        ReadPlainMember(document, KRudObjectMetaData::ClassId, name, fullName, referenceObject);
    } else if (typeWord == "Implementation") {
        ReadPlainMember(document, KRudImplementation::ClassId, name, fullName, referenceObject);
    } else if (ReadShadingObject(document, typeWord, subType, name, fullName, referenceObject)) {
    } else if (ReadDeformerObject(document, typeWord, subType, name, fullName, referenceObject)) {
    } else if (ReadBindingObject(document, typeWord, name, fullName, referenceObject)) {
    } else if (ReadCacheObject(document, typeWord, subType, name, fullName, referenceObject)) {
    } else if (typeWord == "LayeredTexture") {
        ReadLayeredTextureObject(document, name, fullName, referenceObject);
    } else if (typeWord == "GlobalSettings" && scene) {
        // The settings are read into the object the scene already has, so nothing is created,
        // registered or connected.
        if (KRudGlobalSettings* settings = scene->GetGlobalSettings())
            ReadPlainObject(*settings);
    } else {
        ReadGenericObject(document, typeWord.Buffer(), subType.Buffer(), name, fullName,
                          referenceObject);
    }
}

// Serves the types that differ only in their class. Without an object the entry is dropped,
// neither registered nor connected.
void KRudReaderRud6::ReadPlainMember(KRudDocument& document, const KRudClassId& classId,
                                     const KString& name, const KString& fullName,
                                     KRudObject* referenceObject)
{
    KRudObject* object = GetOrCreate(classId, referenceObject, name.Buffer());
    if (!object)
        return;
    // The result is ignored, so an object without a property block is still registered and
    // connected.
    ReadPlainObject(*object);
    Register(fullName, object);
    Connect(document, object);
}

void KRudReaderRud6::ReadGenericObject(KRudDocument& document, const char* typeWord,
                                       const char* subType, const KString& name,
                                       const KString& fullName, KRudObject* referenceObject)
{
    // The class comes from the entry's own words, so it must be settled before the object can be
    // created.
    const KRudClassId classId = GetOrRegisterClass(typeWord, subType);
    KRudObject* object = GetOrCreateObject(referenceObject, name.Buffer(), classId);
    if (!object)
        return;
    ReadPropertiesAndFlags(object, *mRud, true);
    Register(fullName, object);
    Connect(document, object);
}

bool KRudReaderRud6::ReadPlainObject(KRudObject& object)
{
    // The value is dropped; no reading here depends on the version.
    mRud->FieldReadNamedInt("Version", 100);
    return ReadPropertiesAndFlags(&object, *mRud, true);
}

KRudObject* KRudReaderRud6::GetOrCreate(const KRudClassId& classId, KRudObject* referenceObject,
                                        const char* name)
{
    return KRudGetOrCreate(*mManager, mTemplates, classId, referenceObject, name);
}

KRudObject* KRudReaderRud6::GetOrCreateObject(KRudObject* referenceObject, const char* name,
                                              const KRudClassId& classId)
{
    return KRudGetOrCreateObject(*mManager, mTemplates, referenceObject, name, classId);
}

KRudClassId KRudReaderRud6::GetOrRegisterClass(const char* typeWord, const char* subType)
{
    return KRudGetOrRegisterClass(*mManager, typeWord, subType, KRudTakeNodeContainer::ClassId);
}

void KRudReaderRud6::Connect(KRudDocument& document, KRudObject* object)
{
    // The object becomes a source of the document's root property, which is the destination side
    // of the link.
    KRudProperty(document.GetRootProperty()).ConnectSrcObject(object);
}

}  // namespace rudsdk_20102
