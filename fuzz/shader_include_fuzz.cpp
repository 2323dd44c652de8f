// Arbitrary bytes as a shader source beside two include files that include
// each other, gathered by the shader dependency processor. A source without
// "#include" must be copied byte for byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/krudprocessorshaderdependency.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace {

using namespace rudsdk_20102;

void WriteFile(const std::string& path, std::string_view content)
{
    std::ofstream(path, std::ios::binary).write(content.data(), std::streamsize(content.size()));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

KRudSdkManager* Manager()
{
    static KRudSdkManager* manager = [] {
        KRudSdkManager* made = KRudSdkManager::Create();
        atexit([] { Manager()->Destroy(); });
        return made;
    }();
    return manager;
}

}  // namespace

// Each input in a private folder of its own: "src/" holds the shader and
// its neighbours, "root/" the copies.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KRudSdkManager* manager = Manager();
    const std::string folder = KPathCreateTempDirectory("shader_include_fuzz.").Buffer();
    if (folder.empty() || !KDirectoryCreate((folder + "src/").c_str()))
        return 0;
    WriteFile(folder + "src/a.fxh", "#include \"b.fxh\"\nfloat a;\n");
    WriteFile(folder + "src/b.fxh", "#include <a.fxh>\nfloat b;\n");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string source = folder + "src/main.fx";
    WriteFile(source, input);

    KRudBindingTable* table = KRudBindingTable::Create(manager, "Table");
    auto* processor = KRudProcessorShaderDependency::Create(manager, "Shaders");
    const KString root((folder + "root").c_str());
    const KString urls(source.c_str());
    processor->mRootProcessPath.Set(&root, eRUD_KSTRING);
    table->GetDescAbsoluteURL().Set(&urls, eRUD_KSTRING);

    if (processor->ProcessObject(table) && input.find("#include") == std::string_view::npos &&
        ReadFile(folder + "root/main.fx") != input)
        std::abort();

    processor->Destroy();
    table->Destroy();
    KDirectoryRemove(folder.c_str(), true);
    return 0;
}
