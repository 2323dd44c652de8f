// Reads arbitrary bytes as the XML files the scene library is given: as a
// localisation file of a language, then as a container template file.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rudfilesdk/krudplugins/documents/krudcontainertemplate.h"
#include "rudfilesdk/objectmodel/krudlocalizationmanager.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtranslationmap.h"

namespace {

// One scratch folder per process, named so that the file is the "fr" file
// of the prefix "T".
const std::string& ScratchFolder() {
    static const std::string folder = "/tmp/sdkxml_fuzz_" + std::to_string(getpid());
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    using namespace rudsdk_20102;
    mkdir(ScratchFolder().c_str(), 0700);
    const std::string path = ScratchFolder() + "/T-fr.xlf";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(pData, 1, pSize, file) == pSize;
    std::fclose(file);
    if (written) {
        KRudLocalizationManager localization;
        localization.SetFolder(ScratchFolder().c_str());
        localization.SetPrefix("T");
        if (KRudTranslationMap* map = localization.GetTranslation("fr"))
            map->Lookup("id", nullptr);

        KRudSdkManager* manager = KRudSdkManager::Create();
        KRudContainerTemplate* containerTemplate = KRudContainerTemplate::Create(manager, "T");
        containerTemplate->SetTemplatePath(path.c_str());
        if (containerTemplate->ParseTemplateFile()) {
            for (int index = 0; index < containerTemplate->GetExtendsCount(); ++index)
                containerTemplate->GetExtends(index);
        }
        manager->Destroy();  // the template with it
    }
    std::remove(path.c_str());
    rmdir(ScratchFolder().c_str());
    return 0;
}
