// The rows of collections, documents and scenes in the built-in class
// list, and the link through which the object model reaches documents.

#include "rudfilesdk/krudplugins/documents/internal/kruddocumentxreffolders.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"
#include "rudfilesdk/objectmodel/kruddocumentlink.h"

namespace rudsdk_20102 {

namespace {

#define KRUD_OWN(Class) KRudAllocateObject<Class>

const KRudBuiltInClassRow kSceneClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(38, KRudCollection, &KRudObject::ClassId, "Collection", nullptr,
                           "Collection::", KRUD_OWN(KRudCollection)),
    KRUD_BUILTIN_CLASS_ROW(40, KRudDocument, &KRudCollection::ClassId, "Document", nullptr,
                           "Document::", KRUD_OWN(KRudDocument)),
    KRUD_BUILTIN_CLASS_ROW(41, KRudScene, &KRudDocument::ClassId, "Scene", nullptr, "Scene::",
                           KRUD_OWN(KRudScene)),
};

#undef KRUD_OWN

const KRudBuiltInClassRows kSceneRows(kSceneClasses,
                                      int(sizeof kSceneClasses / sizeof *kSceneClasses));

const KRudDocumentClasses kDocumentClasses = {
    &KRudDocument::ClassId,
    &KRudScene::ClassId,
    [](KRudDocument* document) -> KRudObject* { return document; },
    // Found by their runtime class: an object that only carries the class
    // is no document.
    [](KRudObject* object) { return KRudCast<KRudDocument>(object); },
    [](KRudObject* object) { return KRudCast<KRudScene>(object); },
    KRudGetDocumentXRefFolders,
};

const KRudDocumentLink kDocumentLink(kDocumentClasses);

}  // namespace

}  // namespace rudsdk_20102
