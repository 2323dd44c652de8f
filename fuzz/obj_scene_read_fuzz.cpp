// Reads arbitrary bytes as an OBJ scene with one material library: the
// bytes up to a line "#mtl" are the OBJ file "scene.obj", the rest its
// library "scene.mtl", both in a private folder. One manager, made before
// fuzzing starts, serves every input; all that an input made is destroyed
// after it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/textfuzzfolder.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/obj/krudreaderobj.h"

using namespace rudsdk_20102;

namespace {

KRudSdkManager* gManager = nullptr;

void DestroyManager() { gManager->Destroy(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzfolder::Make("objfuzz"))
        abort();
    gManager = KRudSdkManager::Create();
    atexit(DestroyManager);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    const std::string_view input(reinterpret_cast<const char*>(pData), pSize);
    const size_t marker = input.find("\n#mtl\n");
    const std::string_view obj = input.substr(0, marker);
    const std::string_view mtl =
        marker == std::string_view::npos ? std::string_view() : input.substr(marker + 6);
    fuzzfolder::Write("scene.mtl", mtl.data(), mtl.size());
    const std::string path = fuzzfolder::Write("scene.obj", obj.data(), obj.size());
    KRudSdkManager* manager = gManager;
    {
        KRudScene* scene = KRudScene::Create(manager, "");
        KRudReaderObj reader(*manager, 0);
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
