/*
 * Gives the RUD writers access to the export settings and to the stream options they write with.
 * KRudExportOptionsScope saves a group of settings when built and puts them back when destroyed,
 * so Set and SetAll hold for its lifetime. KRudWriteOptionsInUse similarly ties a temporary
 * options object to a scope. Without global settings, reads give defaults and writes do nothing.
 */
#include "rudfilesdk/rudioplugins/rud/krudrudexportoptions.h"

#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsmotion.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// Indexed by EOption, so the order must follow that enum.
const char* const kOptionPaths[KRudExportOptionsScope::eOPTION_COUNT] = {
    "Export|AdvOptGrp|Rud|Model",     "Export|AdvOptGrp|Rud|Material",
    "Export|AdvOptGrp|Rud|Texture",   "Export|AdvOptGrp|Rud|Shape",
    "Export|AdvOptGrp|Rud|Gobo",      "Export|AdvOptGrp|Rud|Pivot",
    "Export|AdvOptGrp|Rud|Animation", "Export|AdvOptGrp|Rud|Global_Settings",
    "Export|AdvOptGrp|Rud|EMBEDDED"};

}  // namespace

bool KRudExportOption(const char* name, bool defaultValue)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    KString path("Export|AdvOptGrp|Rud|");
    path += name;
    return settings ? settings->GetBoolProp(path.Buffer(), defaultValue) : defaultValue;
}

KString KRudExportPassword()
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // A password left in the settings is ignored while the enable option is off.
    if (!settings || !settings->GetBoolProp("Export|AdvOptGrp|Rud|Password_Enable", true))
        return KString();
    return settings->GetKStringProp("Export|AdvOptGrp|Rud|Password", KString());
}

KRudExportOptionsScope::KRudExportOptionsScope()
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // An option that is not set is saved as false, and the destructor then writes false.
    for (int i = 0; i < eOPTION_COUNT; ++i)
        mSaved[i] = settings && settings->GetBoolProp(kOptionPaths[i], false);
}

KRudExportOptionsScope::~KRudExportOptionsScope()
{
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    for (int i = 0; settings && i < eOPTION_COUNT; ++i)
        settings->SetBoolProp(kOptionPaths[i], mSaved[i]);
}

void KRudExportOptionsScope::Set(EOption option, bool value)
{
    if (KRudIOSettings* settings = KRudIOSettings::GetInstance())
        settings->SetBoolProp(kOptionPaths[option], value);
}

void KRudExportOptionsScope::SetAll(bool value)
{
    for (int i = 0; i < eOPTION_COUNT; ++i)
        Set(static_cast<EOption>(i), value);
}

KRudWriteOptionsInUse::KRudWriteOptionsInUse(KRudSdkManager* manager, KRudStreamOptions* options)
{
    // Motion writer options are not RUD options, so a fresh set with reset values stands in for
    // them. Other options are used directly and stay the caller's; mOptions is null if they are
    // not RUD writer options.
    if (KRudCast<KRudStreamOptionsMotionWriter>(options)) {
        if ((mOwn = KRudStreamOptionsRudWriter::Create(manager, "")))
            mOwn->Reset();
        mOptions = mOwn;
    } else {
        mOptions = KRudCast<KRudStreamOptionsRudWriter>(options);
    }
}

KRudWriteOptionsInUse::~KRudWriteOptionsInUse()
{
    // Destroys just the set made here, so mOptions must not be used after this object is gone.
    if (mOwn)
        mOwn->Destroy();
}

}  // namespace rudsdk_20102
