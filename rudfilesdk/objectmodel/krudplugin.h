#ifndef RUDFILESDK_OBJECTMODEL_KRUDPLUGIN_H
#define RUDFILESDK_OBJECTMODEL_KRUDPLUGIN_H

// SDK plug-ins: code a program adds to a manager, found by name and version.
//
// A program groups its plug-ins in containers and hands each container to
// a manager (KRudSdkManager::AddPluginContainer), which owns it from then
// on. Files can carry parameters that belong to a plug-in: readers hand
// them to the plug-in of that name and version, and writers ask the
// plug-in for them. Each container has an emitter through which its
// plug-ins hear the manager's plug-in events (import and export start and
// end).

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudemitter.h"

namespace rudsdk_20102 {

class KRudObject;
class KRudScene;

class KRudPlugin {
public:
    KRudPlugin(const char* name, const char* version) : mName(name), mVersion(version) {}
    virtual ~KRudPlugin() = default;
    KRudPlugin(const KRudPlugin&) = delete;
    KRudPlugin& operator=(const KRudPlugin&) = delete;

    const KString& GetName() const { return mName; }
    const KString& GetVersion() const { return mVersion; }

    // Takes the parameters a file stored for this plug-in, as the
    // properties of an object "<name> Parameters" that goes after the call.
    virtual void ReadParameters(KRudObject& parameters) = 0;
    // The export hooks of a scene written to a file, each called for every
    // plug-in in list order: ExportBegin once the writer has prepared the
    // scene, WriteParameters with the object "<name> Parameters" whose
    // properties the file stores for the plug-in, ExportEnd before the
    // writer undoes its preparation. Nothing here.
    virtual void ExportBegin(KRudScene& /*scene*/) {}
    virtual void WriteParameters(KRudObject& /*parameters*/) {}
    virtual void ExportEnd(KRudScene& /*scene*/) {}
    // Called before the plug-in is deleted with its container.
    virtual void Terminate() {}

private:
    KString mName;
    KString mVersion;
};

class KRudPluginContainer {
public:
    KRudPluginContainer() = default;
    // Terminates every plug-in, then deletes them, in list order.
    virtual ~KRudPluginContainer();
    KRudPluginContainer(const KRudPluginContainer&) = delete;
    KRudPluginContainer& operator=(const KRudPluginContainer&) = delete;

    // Appends plugin and takes ownership of it; false for null or when the
    // list cannot grow (the plug-in is then deleted).
    bool AddPlugin(KRudPlugin* plugin);
    int GetPluginCount() const { return mPlugins.GetCount(); }
    // Null for an index out of range.
    KRudPlugin* GetPlugin(int index) const;
    krudevents::KRudEmitter& GetEmitter() { return mEmitter; }

private:
    KArrayTemplate<KRudPlugin*> mPlugins;
    krudevents::KRudEmitter mEmitter;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPLUGIN_H
