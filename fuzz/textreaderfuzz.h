// Fuzz helper for the readers of text formats, which open their files by
// name: a private folder for the input's files, made once and removed at
// exit, and one manager serving every input.
#ifndef FUZZ_TEXTREADERFUZZ_H
#define FUZZ_TEXTREADERFUZZ_H

#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace textreaderfuzz {

using namespace rudsdk_20102;

inline std::string& Folder()
{
    static std::string folder;
    return folder;
}

inline KRudSdkManager*& Manager()
{
    static KRudSdkManager* manager = nullptr;
    return manager;
}

// The manager goes before the statics it was built on.
inline void TearDown()
{
    Manager()->Destroy();
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

// Makes the folder and the manager; aborts when the folder cannot be made.
inline void SetUp(const char* prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        abort();
    Folder() = pattern;
    Manager() = KRudSdkManager::Create();
    atexit(TearDown);
}

// Writes the bytes as name in the folder; its path.
inline std::string Write(const char* name, const char* data, size_t size)
{
    const std::string path = Folder() + "/" + name;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

// Reads the file at path into a new scene with a Reader, then destroys all
// that the read made.
template <typename Reader>
void ReadScene(const std::string& path)
{
    KRudSdkManager* manager = Manager();
    {
        KRudScene* scene = KRudScene::Create(manager, "");
        Reader reader(*manager, 0);
        if (reader.FileOpen(path.c_str())) {
            if (KRudStreamOptions* options = reader.GetReadOptions(false)) {
                reader.Read(scene, options);
                options->Destroy();
            }
        }
    }
    manager->DestroyAllObjects(nullptr, false);
}

}  // namespace textreaderfuzz

#endif  // FUZZ_TEXTREADERFUZZ_H
