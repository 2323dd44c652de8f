#include "rudfilesdk/formats/rud/blocks/internal/krudrudfilenames.h"

#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

void KRudEncodeNamesForFile(KRudRenamingStrategyBase& strategy, KRudScene& scene, KRudWarnings& warnings)
{
    strategy.ReserveName("Scene", scene.GetRootNode());
    strategy.ReserveName("GlobalSettings", scene.GetGlobalSettings());
    strategy.ReserveName("Camera Switcher");
    for (const char* producer : kRudProducerCameraNames)
        strategy.ReserveName(producer);
    strategy.EncodeScene(&scene);

    for (const KRudRenamingStrategyBase::KUncarriedName& name : strategy.GetUncarriedNames()) {
        if (!warnings.Names("names that read back otherwise"))
            continue;
        warnings += "The name \"";
        warnings += KRudQuotedText(name.mGiven);
        warnings += "\" holds a clash marker that no file name can keep: it reads back as \"";
        warnings += KRudQuotedText(name.mReadBack);
        warnings += "\".\n";
    }
}

}  // namespace rudsdk_20102
