#ifndef RUDFILESDK_OBJECTMODEL_KRUDIOSERVICES_H
#define RUDFILESDK_OBJECTMODEL_KRUDIOSERVICES_H

// The import/export services of the SDK manager.
//
// Every manager owns a plug-in registry, and the live managers share one IO
// settings object; both are classes of the io library, which sits above the
// object model. So the io library hands in the few operations the manager
// needs through a KRudIOServices table at namespace scope (the SDK's
// libraries are linked whole, so it is always there before main). A program
// linked without the io library has managers without registry or settings.

namespace rudsdk_20102 {

class KRudIOPluginRegistry;
class KRudSdkManager;

struct KRudIOServices {
    // A new registry holding the built-in formats; null when memory runs out.
    KRudIOPluginRegistry* (*mCreateRegistry)();
    void (*mDestroyRegistry)(KRudIOPluginRegistry* registry);
    // Run by every new manager once the process-wide classes and data types
    // exist: when there are no IO settings, creates them and fills them with
    // the option trees and the options of manager's registry.
    void (*mStartSettings)(KRudSdkManager& manager);
    // Run by the last manager before the classes and data types go: the
    // settings are built on them, so they end here.
    void (*mStopSettings)();
};

// Hands the io library's table to the managers. Construct one at namespace
// scope; the table must outlive every manager.
class KRudIOServicesRegistration {
public:
    explicit KRudIOServicesRegistration(const KRudIOServices& services);
};

// The table handed in, or null.
const KRudIOServices* KRudGetIOServices();

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDIOSERVICES_H
