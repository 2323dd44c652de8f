// Reads arbitrary bytes as an IO-settings preset file, then saves the tree:
// whatever a preset does to the options must leave a tree that writes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace {

// One scratch file per process: presets are read from files.
const std::string& ScratchPath() {
    static const std::string path = "/tmp/iopreset_fuzz_" + std::to_string(getpid()) + ".xml";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    using namespace rudsdk_20102;
    FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(pData, 1, pSize, file) == pSize;
    std::fclose(file);
    if (!written) return 0;

    // A manager per input: every input starts from the fresh option trees.
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    if (settings && settings->ReadXmlFile(KString(ScratchPath().c_str())))
        settings->WriteXmlFile(KString(ScratchPath().c_str()));
    manager->Destroy();
    std::remove(ScratchPath().c_str());
    return 0;
}
