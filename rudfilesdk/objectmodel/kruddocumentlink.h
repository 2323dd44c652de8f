#ifndef RUDFILESDK_OBJECTMODEL_KRUDDOCUMENTLINK_H
#define RUDFILESDK_OBJECTMODEL_KRUDDOCUMENTLINK_H

// KRudDocumentLink: how the object model reaches the document classes.
//
// An object belongs to a document by being connected to it as a source, and
// its look-ups (KRudObject::GetDocument, GetScene) return the document
// classes, KRudDocument and KRudScene. Those classes are built in the scene
// library, above the object model, which knows them by declaration only. So
// the scene library hands in their class ids and the conversions between a
// document and its object part, once, through a KRudDocumentLink at
// namespace scope. Until it has, no object belongs to a document.

namespace rudsdk_20102 {

class KRudClassId;
class KRudDocument;
class KRudObject;
class KRudScene;
class KString;

struct KRudDocumentClasses {
    const KRudClassId* mDocument;  // the class's static handle
    const KRudClassId* mScene;
    KRudObject* (*mObjectOf)(KRudDocument* document);
    // Given an object of the document (scene) class.
    KRudDocument* (*mDocumentOf)(KRudObject* object);
    KRudScene* (*mSceneOf)(KRudObject* object);
    // Fills folders (KRudXRefManager::eDOCUMENT_FOLDER_COUNT of them) with
    // the folders where the document's relative references may lie.
    void (*mXRefFoldersOf)(KRudDocument* document, KString* folders);
};

class KRudDocumentLink {
public:
    // classes must outlive the process's managers.
    explicit KRudDocumentLink(const KRudDocumentClasses& classes);

    // The first destination object of the document (scene) class of
    // object's root property, as an object; null when there is none.
    static KRudObject* DocumentObjectOf(const KRudObject& object);
    static KRudObject* SceneObjectOf(const KRudObject& object);
    // The document's reference folders (see KRudXRefManager); left alone
    // until the link is handed in.
    static void GetXRefFolders(KRudDocument* document, KString* folders);
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDDOCUMENTLINK_H
