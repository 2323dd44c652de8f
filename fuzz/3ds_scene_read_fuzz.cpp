// Reads arbitrary bytes as a 3DS scene, handed to the reader as a memory
// stream (which it copies to a file for the toolkit), with the options
// that change the scene's build (smoothing groups, the reference node,
// animation) set as the input's length decides.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/3ds/krudreader3ds.h"

using namespace rudsdk_20102;

namespace {

KRudSdkManager*& Manager()
{
    static KRudSdkManager* manager = nullptr;
    return manager;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Manager() = KRudSdkManager::Create();
    atexit([] { Manager()->Destroy(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    if (pSize == 0) return 0;  // the memory stream takes no empty fixed block
    KMemoryFile* stream = new (std::nothrow) KMemoryFile;
    if (!stream || !stream->SetBuffer(const_cast<uint8_t*>(pData), pSize, false)) {
        delete stream;
        return 0;
    }
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Max_3ds|Smoothgroup", pSize % 2 == 0);
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Max_3ds|ReferenceNode", pSize / 2 % 2 == 0);
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Max_3ds|Animation", pSize / 4 % 2 == 0);
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Max_3ds|Filter", pSize / 8 % 2 == 0);
    KRudSdkManager* manager = Manager();
    {
        KRudScene* scene = KRudScene::Create(manager, "");
        KRudReader3DS reader(*manager, 0);
        if (reader.FileOpenStream(stream)) {
            if (KRudStreamOptions* options = reader.GetReadOptions(false)) {
                reader.Read(scene, options);
                options->Destroy();
            }
        }
    }
    manager->DestroyAllObjects(nullptr, false);
    return 0;
}
