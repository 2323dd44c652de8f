// Fuzz helper: a private folder for the files a text-format reader opens
// by name, made once and removed at exit.
#ifndef FUZZ_TEXTFUZZFOLDER_H
#define FUZZ_TEXTFUZZFOLDER_H

#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzzfolder {

inline std::string& Folder()
{
    static std::string folder;
    return folder;
}

inline void Remove()
{
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

// Makes the folder; false when it cannot be made.
inline bool Make(const char* prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        return false;
    Folder() = pattern;
    atexit(Remove);
    return true;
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

}  // namespace fuzzfolder

#endif  // FUZZ_TEXTFUZZFOLDER_H
