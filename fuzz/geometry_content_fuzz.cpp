// Reads arbitrary bytes as a mesh's content record (control points, then
// layer records of every element type) and as a patch's (its grid record,
// then the same), then writes whatever was read out again.

#include <cstddef>
#include <cstdint>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

namespace {

// One manager for the whole run (making one registers every class),
// destroyed at exit.
struct KManager {
    KRudSdkManager* mManager = KRudSdkManager::Create();
    ~KManager() { mManager->Destroy(); }
};

// Reads the bytes into geometry, writes it out again and destroys it.
void ReadAndWrite(KRudGeometry* geometry, const uint8_t* pData, size_t pSize) {
    KMemoryFile input;
    input.SetBuffer(const_cast<uint8_t*>(pData), pSize, false);
    geometry->ContentReadFrom(input);
    input.Close();

    KMemoryFile output;
    output.SetBuffer(nullptr, 0, true);
    geometry->ContentWriteTo(output);
    size_t written = 0;
    KFree(output.GetMemoryBuffer(&written));
    output.Close();
    geometry->MemoryUsage();
    geometry->Destroy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    if (pSize == 0) return 0;  // the memory stream takes no empty fixed block
    static KManager manager;
    ReadAndWrite(KRudMesh::Create(manager.mManager, "fuzzed"), pData, pSize);
    ReadAndWrite(KRudPatch::Create(manager.mManager, "fuzzed patch"), pData, pSize);
    return 0;
}
