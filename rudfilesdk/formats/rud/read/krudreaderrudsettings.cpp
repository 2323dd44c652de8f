// The scene settings of an RUD 5 file: in the main section itself in the
// legacy encoding, with the producer cameras of "Settings"; in "Version5"
// in the object encoding.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"

namespace rudsdk_20102 {

// Fills the scene's light, camera and time settings, unless the import option turns this off; with
// no KRudIOSettings instance they are read. The legacy encoding takes the lights first and leaves
// the rest to ReadLegacyGlobalSettings, while the object encoding has it all done by
// KRudReadVersion5Settings.
void KRudReaderRud::ReadGlobalSettings(KRudScene& scene)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    if (settings && !settings->GetBoolProp(kRudImportGlobalSettings, true))
        return;
    if (mRud->IsLegacyEncoding()) {
        KRudReadLightSettings(*mRud, scene.GetGlobalLightSettings());
        ReadLegacyGlobalSettings(scene);
    } else {
        KRudReadVersion5Settings(*mRud, scene, KRudTimeline::eLEAVE);
    }
}

void KRudReaderRud::ReadLegacyGlobalSettings(KRudScene& scene)
{
    KRudGlobalCameraSettings& cameras = scene.GetGlobalCameraSettings();
    KRudGlobalTimeSettings& time = scene.GetGlobalTimeSettings();
    // Reset before the first read, so that values the file lacks end as defaults even when
    // "Settings" is missing. Moved below the renderer setting, the reset would undo it.
    cameras.RestoreDefaultSettings();
    time.RestoreDefaultSettings();
    KRudReadRendererSetting(*mRud, cameras);
    if (!mRud->FieldReadBegin("Settings"))
        return;
    if (mRud->FieldReadBlockBegin()) {
        while (mRud->FieldReadBegin("Camera")) {
            const KString name =
                KRudConvertProducerCameraName(KRudRemoveNamePrefix(KString(mRud->FieldReadString())));
            // Null for a name that matches no producer camera; its block then stays unopened and
            // the field is just ended.
            KRudCamera* camera = KRudFindProducerCamera(cameras, name);
            if (camera && mRud->FieldReadBlockBegin()) {
                ReadCamera(*camera);
                mRud->FieldReadBlockEnd();
            }
            mRud->FieldReadEnd();
        }
        // The time fields lie beside the cameras in the same block, so they are read before it
        // closes.
        KRudReadTimeFields(*mRud, time, KRudTimeline::eLEAVE);
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
}

}  // namespace rudsdk_20102
