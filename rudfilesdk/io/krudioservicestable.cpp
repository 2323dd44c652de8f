// What the io library hands the SDK managers: their plug-in registry and
// the process-wide IO settings.

#include <new>

#include "rudfilesdk/io/internal/krudiooptiontable.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/objectmodel/krudioservices.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

KRudIOPluginRegistry* CreateRegistry() { return new (std::nothrow) KRudIOPluginRegistry(); }

void DestroyRegistry(KRudIOPluginRegistry* registry) { delete registry; }

// The trees, then every reader's and every writer's options. Every option
// is looked up by its exact name before it is made, and every row's parent
// by its path: the fill keeps a name index over the options, without which
// each look-up walks all options made so far. The index ends with the
// fill, leaving later look-ups as they always are.
void StartSettings(KRudSdkManager& manager)
{
    if (!KRudIOSettings::CreateInstance(manager))
        return;
    KRudIOSettings& settings = *KRudIOSettings::GetInstance();
    KRudPropertyHandle root = settings.GetRootProperty();
    root.BeginCreateOrFindProperty();
    FillIOSettingsTrees(settings);
    if (const KRudIOPluginRegistry* registry = manager.GetIOPluginRegistry()) {
        registry->FillReaderIOSettings(settings);
        registry->FillWriterIOSettings(settings);
    }
    root.EndCreateOrFindProperty();
}

const KRudIOServices kServices = {CreateRegistry, DestroyRegistry, StartSettings,
                                  KRudIOSettings::DestroyInstance};

const KRudIOServicesRegistration sRegistration(kServices);

}  // namespace

}  // namespace rudsdk_20102
