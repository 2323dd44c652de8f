// Reads arbitrary bytes as a Collada scene: the reader opens them from
// memory (through its temporary copy), answers its read options and reads
// the whole scene. One manager, made before fuzzing starts, serves every
// input; all that an input made is destroyed after it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudusernotification.h"

using namespace rudsdk_20102;

namespace {

KRudSdkManager* gManager = nullptr;

void DestroyManager() {
    gManager->Destroy();
}

}  // namespace

// The manager goes before the statics it was built on.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gManager = KRudSdkManager::Create();
    atexit(DestroyManager);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    if (pSize == 0) return 0;  // the memory stream takes no empty fixed block
    KMemoryFile* stream = new (std::nothrow) KMemoryFile;
    if (!stream || !stream->SetBuffer(const_cast<uint8_t*>(pData), pSize, false)) {
        delete stream;
        return 0;
    }
    KRudSdkManager* manager = gManager;
    // A notification of its own takes the input's messages, so that
    // reporting runs too.
    auto* notification = new KRudUserNotification;
    notification->AddEntry(6, "Collada", "", 2);
    manager->SetUserNotification(notification);
    {
        KRudScene* scene = KRudScene::Create(manager, "");
        KRudReaderCollada reader(*manager, 0);
        if (reader.FileOpenStream(stream)) {
            if (KRudStreamOptions* options = reader.GetReadOptions(false)) {
                reader.Read(scene, options);
                options->Destroy();
            }
        }
    }
    manager->DestroyAllObjects(nullptr, true);
    return 0;
}
