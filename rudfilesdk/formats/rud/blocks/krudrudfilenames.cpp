/*
 * Gives the objects of a scene names that the file can hold, while their given names stay
 * available. The strategy renames the objects in place, and KRudSceneNames keeps the former names
 * by unique id until the preparation undoes its work.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudfilenames.h"

#include <utility>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/internal/krudscenemembers.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/io/krudscenepreparation.h"
#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

const char* KRudSceneNames::Of(const KRudObject& object) const
{
    // Only renamed objects have an entry; for the others the current name is the given one.
    const auto found = mNames.find(object.GetUniqueID());
    return found != mNames.end() ? found->second.Buffer() : object.GetName();
}

std::vector<const KRudObject*> KRudEncodeNamesForFile(KRudRenamingStrategyBase& strategy, KRudScene& scene,
                                                      KRudScenePreparation& preparation, KRudWarnings& warnings,
                                                      KRudSceneNames& sceneNames)
{
    std::vector<std::pair<KRudObject*, KString>> named;
    // Copied before EncodeScene, which overwrites the names; comparing afterwards shows which
    // objects changed.
    KRudForEachSceneMember(scene, [&named](KRudObject& object) { named.emplace_back(&object, object.GetName()); });
    // Reserving must come before EncodeScene, so that scene objects cannot take the names the file
    // uses for its own entries.
    strategy.ReserveName("Scene", scene.GetRootNode());
    strategy.ReserveName("GlobalSettings", scene.GetGlobalSettings());
    strategy.ReserveName("Camera Switcher");
    for (const char* producer : kRudProducerCameraNames)
        strategy.ReserveName(producer);
    strategy.EncodeScene(&scene);
    std::vector<const KRudObject*> renamed;
    std::vector<int> ids;
    for (auto& [object, name] : named) {
        if (name == object->GetName())
            continue;
        renamed.push_back(object);
        ids.push_back(object->GetUniqueID());
        sceneNames.mNames.emplace(ids.back(), std::move(name));
    }
    // The names this scene had go with the names the file gives; those of
    // a scene prepared around it stay.
    preparation.Record([&sceneNames, ids = std::move(ids)] {
        for (const int id : ids)
            sceneNames.mNames.erase(id);
    });

    for (const KRudRenamingStrategyBase::KUncarriedName& name : strategy.GetUncarriedNames()) {
        // The text is added only when the warnings accept this kind of message.
        if (!warnings.Names("names that read back otherwise"))
            continue;
        warnings += "The name \"";
        warnings += KRudQuotedText(name.mGiven);
        warnings += "\" holds a clash marker that no file name can keep: it reads back as \"";
        warnings += KRudQuotedText(name.mReadBack);
        warnings += "\".\n";
    }
    return renamed;
}

}  // namespace rudsdk_20102
