// Reads arbitrary bytes as a mesh's content record (control points, then
// layer records of every element type), then writes whatever was read out
// again.

#include <cstddef>
#include <cstdint>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

namespace {

// One manager for the whole run (making one registers every class),
// destroyed at exit.
struct KManager {
    KRudSdkManager* mManager = KRudSdkManager::Create();
    ~KManager() { mManager->Destroy(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    if (pSize == 0) return 0;  // the memory stream takes no empty fixed block
    static KManager manager;
    KRudMesh* mesh = KRudMesh::Create(manager.mManager, "fuzzed");

    KMemoryFile input;
    input.SetBuffer(const_cast<uint8_t*>(pData), pSize, false);
    mesh->ContentReadFrom(input);
    input.Close();

    KMemoryFile output;
    output.SetBuffer(nullptr, 0, true);
    mesh->ContentWriteTo(output);
    size_t written = 0;
    KFree(output.GetMemoryBuffer(&written));
    output.Close();
    mesh->MemoryUsage();
    mesh->Destroy();
    return 0;
}
