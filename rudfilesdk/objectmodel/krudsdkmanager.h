#ifndef RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGER_H
#define RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGER_H

// KRudSdkManager: the entry point of the SDK.
//
// A program creates a manager, creates every object through it and destroys
// it at the end, which destroys every object it still owns. The first manager
// of the process starts the process-wide services (system module, string
// pool, classes, data types, log categories); the last one stops them.
// Managers are used from one thread; the process-wide counts have no lock.
//
// Every object the manager creates is filed in the all-objects list and in
// each kind list whose class it is (a scene is also a document). Destroying
// an object drops it from the lists; whatever is still filed when the
// manager goes is destroyed with it.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/objectmodel/krudclassid.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudobjectregistrar.h"
#include "rudfilesdk/objectmodel/krudpreviewgeneratortable.h"
#include "rudfilesdk/objectmodel/krudsdkmanagerobjectlist.h"

namespace rudsdk_20102 {

namespace krudevents {
class KRudEventBase;
}

class KRudDataType;
class KRudIOPluginRegistry;
class KRudLibrary;
class KRudLocalizationManager;
class KRudMessageEmitter;
class KRudPlugin;
class KRudPluginContainer;
class KRudUserNotification;
class KRudXRefManager;

class KRudSdkManager : public KRudObjectRegistrar {
public:
    // A new manager; null when memory runs out.
    static KRudSdkManager* Create();
    virtual void Destroy();
    ~KRudSdkManager() override;
    KRudSdkManager(const KRudSdkManager&) = delete;
    KRudSdkManager& operator=(const KRudSdkManager&) = delete;

    // The file-format version of the SDK, 6.1.0.
    static void GetFileFormatVersion(int& major, int& minor, int& revision);

    // --- Objects ---------------------------------------------------------------
    KRudSdkManager* GetRudSdkManager() override { return this; }
    // Files a KRudObject in the all-objects list and in the node, document,
    // scene, image-converter, material, texture and cluster lists when it is of that
    // class; other plugs and null are ignored. False, with the object in no
    // list, when a list cannot grow.
    bool RegisterObject(KRudPlug* object) override;
    // Drops the first occurrence of object from every list.
    void UnregisterObject(KRudPlug* object) override;
    // Unfiles an object that is being destroyed; a start-up object also
    // leaves the start-up list, and a library of the manager its place.
    void ForgetObject(KRudObject* object) override;
    // The object's slots in the list of all objects and in its kind lists.
    void PrefetchForget(const KRudObject* object) const override;
    // The rule of dependent objects: a node takes its child nodes (when
    // recursive), its constraints, its deformers and an attribute no other
    // node uses; a geometry takes its deformers and weighted maps; a skin its
    // clusters; a scene every source. The dependents flag does not enter it.
    bool ShouldDestroySource(KRudObject* destination, KRudObject* source, bool recursive,
                             bool dependents) override;
    // The filed scenes, nodes, documents (a scene is also a document) and
    // surface materials, in the order they were filed. Counts are 0 for a null manager; an index
    // out of range gives null.
    static int GetSceneCount(const KRudSdkManager* manager) { return CountOf(manager, eSCENES); }
    static KRudObject* GetScene(const KRudSdkManager* manager, int index) {
        return ItemOf(manager, eSCENES, index);
    }
    static int GetNodeCount(const KRudSdkManager* manager) { return CountOf(manager, eNODES); }
    static KRudObject* GetNode(const KRudSdkManager* manager, int index) {
        return ItemOf(manager, eNODES, index);
    }
    static int GetDocumentCount(const KRudSdkManager* manager) { return CountOf(manager, eDOCUMENTS); }
    static KRudObject* GetDocument(const KRudSdkManager* manager, int index) {
        return ItemOf(manager, eDOCUMENTS, index);
    }
    // The filed image converters ("KRudImageConverter"), which the readers
    // and writers offer their embedded media to.
    static int GetImageConverterCount(const KRudSdkManager* manager) {
        return CountOf(manager, eIMAGE_CONVERTERS);
    }
    static KRudObject* GetImageConverter(const KRudSdkManager* manager, int index) {
        return ItemOf(manager, eIMAGE_CONVERTERS, index);
    }
    static int GetMaterialCount(const KRudSdkManager* manager) { return CountOf(manager, eMATERIALS); }
    static KRudObject* GetMaterial(const KRudSdkManager* manager, int index) {
        return ItemOf(manager, eMATERIALS, index);
    }
    // The filed textures ("KRudTexture", layered textures among them).
    static int GetTextureCount(const KRudSdkManager* manager) {
        return CountOf(manager, eTEXTURES);
    }
    static KRudObject* GetTexture(const KRudSdkManager* manager, int index) {
        return ItemOf(manager, eTEXTURES, index);
    }
    // The filed skin clusters ("KRudCluster").
    static int GetClusterCount(const KRudSdkManager* manager) { return CountOf(manager, eCLUSTERS); }
    static KRudObject* GetCluster(const KRudSdkManager* manager, int index) {
        return ItemOf(manager, eCLUSTERS, index);
    }
    // Destroys every filed object except the start-up objects and, with a
    // keep list, the objects whose runtime class is exactly one of its
    // classes. Scenes go first, then nodes, then documents (each with its
    // dependent sources), then everything else.
    virtual void DestroyAllObjects(const KArrayTemplate<KRudClassId>* keep,
                                   bool destroyUserNotification);

    // --- Classes -------------------------------------------------------------
    // A class record, entered into the process-wide class tree and, when
    // rudType is not null, into the process-wide index of RUD file classes.
    KRudClassId RegisterClass(const char* name, const KRudClassId& parent,
                              KRudCreateFunction create, const char* rudType,
                              const char* rudSubType);
    // The class of a stored object's RUD type and sub-type, whichever
    // manager registered it: the first manager of the process registers the
    // built-in classes for all.
    KRudClassId FindRudFileClass(const char* rudType, const char* rudSubType) const;

    // --- Data types ------------------------------------------------------------
    // The process-wide data types: the built-in set, registered by the first
    // manager, followed by those created through CreateDataType (readers
    // create the types their files name). The last manager frees them all.
    //
    // A new data type; a valid one is added to the list. Returned in any case.
    KRudDataType CreateDataType(const char* name, int type);
    // The first data type of that name (exact bytes); the undefined data
    // type when there is none.
    KRudDataType FindDataTypeByName(const char* name) const;
    int GetDataTypeCount() const;
    // The undefined data type for an index out of range.
    KRudDataType GetDataType(int index) const;

    // --- Services --------------------------------------------------------------
    KRudXRefManager* GetXRefManager() const { return mXRefManager; }
    // The manager's own catalogue of file formats; null when the program
    // is linked without the io library.
    KRudIOPluginRegistry* GetIOPluginRegistry() const { return mIOPluginRegistry; }
    // This manager's preview generators, filed by the classes they picture.
    KRudPreviewGeneratorTable& GetPreviewGeneratorTable() { return mPreviewGenerators; }
    // Created empty on the first call; null when memory runs out.
    KRudMessageEmitter* GetMessageEmitter();
    // The libraries made with the manager: the root library "Rud Libraries"
    // and, under it, "Rud System Libraries" and "Rud User   Libraries" (three
    // blanks). They survive DestroyAllObjects and go with the manager; null
    // once destroyed, or without the scene library.
    KRudLibrary* GetRootLibrary() const { return GetLibrary(eROOT_LIBRARY); }
    KRudLibrary* GetSystemLibraries() const { return GetLibrary(eSYSTEM_LIBRARY); }
    KRudLibrary* GetUserLibraries() const { return GetLibrary(eUSER_LIBRARY); }

    // Localisation managers are not owned: libraries add and remove theirs.
    void AddLocalizationManager(KRudLocalizationManager* manager);
    void RemoveLocalizationManager(KRudLocalizationManager* manager);
    // The translation of id by the first localisation manager that has one;
    // otherwise defaultText when not null, else id.
    const char* Localize(const char* id, const char* defaultText) const;

    // The manager owns the notification from now on; a previous one is not
    // deleted.
    void SetUserNotification(KRudUserNotification* notification) { mUserNotification = notification; }
    KRudUserNotification* GetUserNotification() const { return mUserNotification; }
    // Shuts the notification down and deletes it; nothing without one.
    void DestroyUserNotification();

    // --- Plug-ins ----------------------------------------------------------------
    // The manager owns the container from now on and deletes it first when
    // it goes; false for null or when the list cannot grow (the container is
    // then deleted).
    bool AddPluginContainer(KRudPluginContainer* container);
    // Every plug-in of every container, container by container, appended to
    // plugins.
    void GetPlugins(KArrayTemplate<KRudPlugin*>& plugins) const;
    int GetPluginCount() const;
    // The first plug-in whose name and version equal the texts; null when
    // none does.
    KRudPlugin* FindPlugin(const char* name, const char* version) const;
    // Sends event to the emitter of every container.
    void EmitPluginsEvent(const krudevents::KRudEventBase& event);

    KError& GetError() { return mError; }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

    // Error codes of GetError.
    enum EError { eOBJECT_NOT_FOUND = 0, eERROR_COUNT = 2 };

protected:
    KRudSdkManager();
    // Every object filed so far becomes a start-up object, which survives
    // DestroyAllObjects. The constructor calls it once the manager's own
    // objects exist.
    void FileStartupObjects();

private:
    // The kind lists: objects of the classes "KRudNode", "KRudDocument",
    // "KRudScene", "KRudImageConverter", "KRudSurfaceMaterial",
    // "KRudTexture" and "KRudCluster", found by name.
    enum EKind {
        eNODES,
        eDOCUMENTS,
        eSCENES,
        eIMAGE_CONVERTERS,
        eMATERIALS,
        eTEXTURES,
        eCLUSTERS,
        eKIND_COUNT
    };
    enum ELibrary { eROOT_LIBRARY, eSYSTEM_LIBRARY, eUSER_LIBRARY, eLIBRARY_COUNT };

    static int CountOf(const KRudSdkManager* manager, EKind kind);
    static KRudObject* ItemOf(const KRudSdkManager* manager, EKind kind, int index);
    static void RegisterDataTypes();
    static void UnregisterDataTypes();
    // Destroys the first object of a list until the list is empty.
    void DestroyEach(KRudSdkManagerObjectList& objects, bool recursive);
    void UnregisterStartupObjects();
    void RegisterStartupObjects();
    void CreateLibraries();
    void DestroyLibraries();
    KRudLibrary* GetLibrary(ELibrary library) const;

    KArrayTemplate<KRudLocalizationManager*> mLocalizationManagers;
    KArrayTemplate<KRudPluginContainer*> mPluginContainers;  // owned
    KRudSdkManagerObjectList mObjects;
    KRudSdkManagerObjectList mKinds[eKIND_COUNT];
    // Objects made while the manager was built; they survive DestroyAllObjects.
    KArrayTemplate<KRudObject*> mStartupObjects;
    KRudObject* mLibraries[eLIBRARY_COUNT] = {};  // start-up objects
    KRudUserNotification* mUserNotification = nullptr;
    KRudMessageEmitter* mMessageEmitter = nullptr;
    KError mError;
    KRudXRefManager* mXRefManager = nullptr;
    KRudIOPluginRegistry* mIOPluginRegistry = nullptr;
    KRudClassRegistry mClassRegistry;
    KRudPreviewGeneratorTable mPreviewGenerators;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGER_H
