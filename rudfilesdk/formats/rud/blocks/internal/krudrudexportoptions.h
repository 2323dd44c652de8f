// Internal header of the RUD plug-in: the RUD writers' export options, and
// those a motion-only write and a character pose's scene switch for the
// length of one write.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDEXPORTOPTIONS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDEXPORTOPTIONS_H

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudSdkManager;
class KRudStreamOptions;
class KRudStreamOptionsRudWriter;

// The Bool option at path (krudrudformat.h) of the process-wide IO
// settings; defaultValue when it or the settings are missing.
bool KRudExportOption(const char* path, bool defaultValue);
// Whether the export options ask for media to be embedded: "Embed Media"
// (kRudExportEmbedMedia) or the RUD writers' own hidden "EMBEDDED", each
// off by default. Only binary files can hold the content.
bool KRudExportEmbeddingAsked();
// The password to store: the "Password" option's text when the
// "Password_Enable" option (default on) is on; empty otherwise.
KString KRudExportPassword();
// The "Password_Key" option's text (empty when the settings are missing:
// the file object then keeps the format's own key).
KString KRudExportPasswordKey();

// The export options Model, Material, Texture, Shape, Gobo, Pivot,
// Animation, Global_Settings and EMBEDDED of the process-wide IO settings,
// and "Embed Media", which asks for embedding as EMBEDDED does: their
// values (each read with default false) are saved when a scope begins and
// set back when it ends, so that what the scope switches lasts for one
// write only.
class KRudExportOptionsScope {
public:
    enum EOption {
        eMODEL,
        eMATERIAL,
        eTEXTURE,
        eSHAPE,
        eGOBO,
        ePIVOT,
        eANIMATION,
        eGLOBAL_SETTINGS,
        eEMBEDDED,
        eEMBED_MEDIA,
        eOPTION_COUNT
    };

    KRudExportOptionsScope();
    ~KRudExportOptionsScope();
    KRudExportOptionsScope(const KRudExportOptionsScope&) = delete;
    KRudExportOptionsScope& operator=(const KRudExportOptionsScope&) = delete;

    void Set(EOption option, bool value);
    void SetAll(bool value);

private:
    bool mSaved[eOPTION_COUNT];
};

// The RUD writer options a write runs with: the given ones, or for
// motion-writer options fresh RUD writer options of its own (reset), which
// go with this object; none for any other options.
class KRudWriteOptionsInUse {
public:
    KRudWriteOptionsInUse(KRudSdkManager* manager, KRudStreamOptions* options);
    ~KRudWriteOptionsInUse();
    KRudWriteOptionsInUse(const KRudWriteOptionsInUse&) = delete;
    KRudWriteOptionsInUse& operator=(const KRudWriteOptionsInUse&) = delete;

    KRudStreamOptionsRudWriter* Get() const { return mOptions; }
    bool IsMotion() const { return mOwn != nullptr; }

private:
    KRudStreamOptionsRudWriter* mOptions = nullptr;
    KRudStreamOptionsRudWriter* mOwn = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDEXPORTOPTIONS_H
