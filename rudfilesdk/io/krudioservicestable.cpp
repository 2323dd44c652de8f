// What the io library hands the SDK managers: their plug-in registry and
// the process-wide IO settings.

#include <new>

#include "rudfilesdk/io/krudiobuiltinplugins.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/objectmodel/krudioservices.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

KRudIOPluginRegistry* CreateRegistry() { return new (std::nothrow) KRudIOPluginRegistry(); }

void DestroyRegistry(KRudIOPluginRegistry* registry) { delete registry; }

// The trees, then every reader's and every writer's options.
void StartSettings(KRudSdkManager& manager)
{
    if (!KRudIOSettings::CreateInstance(manager))
        return;
    KRudIOSettings& settings = *KRudIOSettings::GetInstance();
    FillIOSettingsTrees(settings);
    if (const KRudIOPluginRegistry* registry = manager.GetIOPluginRegistry()) {
        registry->FillReaderIOSettings(settings);
        registry->FillWriterIOSettings(settings);
    }
}

const KRudIOServices kServices = {CreateRegistry, DestroyRegistry, StartSettings,
                                  KRudIOSettings::DestroyInstance};

const KRudIOServicesRegistration sRegistration(kServices);

}  // namespace

}  // namespace rudsdk_20102
