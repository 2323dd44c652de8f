/*
 * Reads the export settings and can change them for a limited time. KRudExportOptionsScope saves a
 * fixed list of switches when built and puts them back when destroyed, while KRudWriteOptionsInUse
 * picks the stream options a writer works with. Without a settings instance, the readers return
 * defaults and the setters do nothing.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"

#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsmotion.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// Indexed by EOption, so the order here must follow that enum; saving, setting and restoring share
// these positions.
const char* const kOptionPaths[KRudExportOptionsScope::eOPTION_COUNT] = {
    kRudExportModel,     kRudExportMaterial,
    kRudExportTexture,   kRudExportShape,
    kRudExportGobo,      kRudExportPivot,
    kRudExportAnimation, kRudExportGlobalSettings,
    kRudExportEmbedded,  kRudExportEmbedMedia};

}  // namespace

bool KRudExportOption(const char* path, bool defaultValue)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    return settings ? settings->GetBoolProp(path, defaultValue) : defaultValue;
}

bool KRudExportEmbeddingAsked()
{
    return KRudExportOption(kRudExportEmbedded, false) || KRudExportOption(kRudExportEmbedMedia, false);
}

KString KRudExportPassword()
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // Passwords count as enabled when the switch is not set; a switch turned off gives an empty
    // string even if a password is stored.
    if (!settings || !settings->GetBoolProp(kRudExportPasswordEnable, true))
        return KString();
    return settings->GetKStringProp(kRudExportPassword, KString());
}

KString KRudExportPasswordKey()
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    return settings ? settings->GetKStringProp(kRudExportPasswordKey, KString()) : KString();
}

KRudExportOptionsScope::KRudExportOptionsScope()
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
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
    // Options for a motion writer are replaced by a new set of file writer options, reset after
    // creation. Only this set is owned and destroyed here; the caller's own options are just
    // pointed to.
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
    if (mOwn)
        mOwn->Destroy();
}

}  // namespace rudsdk_20102
