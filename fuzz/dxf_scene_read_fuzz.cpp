// Reads arbitrary bytes as a DXF scene from a file of a private folder,
// deriving its nodes by layer, entity or block and welding or not as the
// input's length decides. One manager, made before fuzzing starts, serves
// every input; all that an input made is destroyed after it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/textfuzzfolder.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/dxf/krudreaderdxf.h"

using namespace rudsdk_20102;

namespace {

KRudSdkManager* gManager = nullptr;

void DestroyManager() { gManager->Destroy(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzfolder::Make("dxffuzz"))
        abort();
    gManager = KRudSdkManager::Create();
    atexit(DestroyManager);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    const std::string path =
        fuzzfolder::Write("scene.dxf", reinterpret_cast<const char*>(pData), pSize);
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    settings->SetIntProp("Import|AdvOptGrp|Dxf|ObjectDerivation", int(pSize % 3));
    settings->SetBoolProp("Import|AdvOptGrp|Dxf|WeldVertices", pSize / 3 % 2 == 0);
    KRudSdkManager* manager = gManager;
    {
        KRudScene* scene = KRudScene::Create(manager, "");
        KRudReaderDxf reader(*manager, 0);
        if (reader.FileOpen(path.c_str())) {
            if (KRudStreamOptions* options = reader.GetReadOptions(false)) {
                reader.Read(scene, options);
                options->Destroy();
            }
        }
    }
    manager->DestroyAllObjects(nullptr, false);
    return 0;
}
