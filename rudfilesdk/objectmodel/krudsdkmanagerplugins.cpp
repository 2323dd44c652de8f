// The SDK manager's plug-in containers.

#include "rudfilesdk/objectmodel/krudplugin.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// Keeps the manager's plug-in containers in one list, which the look-ups, the count and the events
// each walk afresh, in list order.
bool KRudSdkManager::AddPluginContainer(KRudPluginContainer* container) {
    if (!container) return false;
    if (mPluginContainers.Add(container) < 0) {
        // The container is taken over even on failure: after a false return the caller must not
        // use or delete it.
        delete container;
        return false;
    }
    return true;
}

// Adds to what plugins already holds; it is not emptied first.
void KRudSdkManager::GetPlugins(KArrayTemplate<KRudPlugin*>& plugins) const {
    for (const KRudPluginContainer* container : mPluginContainers) {
        for (int i = 0; i < container->GetPluginCount(); ++i) plugins.Add(container->GetPlugin(i));
    }
}

int KRudSdkManager::GetPluginCount() const {
    int count = 0;
    for (const KRudPluginContainer* container : mPluginContainers) count += container->GetPluginCount();
    return count;
}

KRudPlugin* KRudSdkManager::FindPlugin(const char* name, const char* version) const {
    for (const KRudPluginContainer* container : mPluginContainers) {
        for (int i = 0; i < container->GetPluginCount(); ++i) {
            KRudPlugin* plugin = container->GetPlugin(i);
            // Both must match; among duplicates the first in container order wins.
            if (plugin->GetName() == name && plugin->GetVersion() == version) return plugin;
        }
    }
    return nullptr;
}

void KRudSdkManager::EmitPluginsEvent(const krudevents::KRudEventBase& event) {
    // The event goes out once per container, through the container's own emitter, however many
    // plug-ins it holds.
    for (KRudPluginContainer* container : mPluginContainers) container->GetEmitter().Emit(event);
}

}  // namespace rudsdk_20102
