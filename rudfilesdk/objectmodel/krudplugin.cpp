/*
 * Owns plug-ins from adding to a two-pass teardown.
 */
#include "rudfilesdk/objectmodel/krudplugin.h"

namespace rudsdk_20102 {

KRudPluginContainer::~KRudPluginContainer()
{
    // All terminate before any is deleted, so Terminate can still reach its neighbours.
    for (KRudPlugin* plugin : mPlugins)
        plugin->Terminate();
    for (KRudPlugin* plugin : mPlugins)
        delete plugin;
}

bool KRudPluginContainer::AddPlugin(KRudPlugin* plugin)
{
    if (!plugin)
        return false;
    if (mPlugins.Add(plugin) < 0) {
        // The caller has already given it up and must not reuse it.
        delete plugin;
        return false;
    }
    return true;
}

KRudPlugin* KRudPluginContainer::GetPlugin(int index) const
{
    return index >= 0 && index < mPlugins.GetCount() ? mPlugins[index] : nullptr;
}

}  // namespace rudsdk_20102
