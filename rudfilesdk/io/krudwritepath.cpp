#include "rudfilesdk/io/internal/krudwritepath.h"

#include <cstring>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

bool KRudCheckPathToWrite(const char* path, KError& error, int code)
{
    if (!path || !*path) {
        error.SetLastError(code, "No file name given");
        return false;
    }
    const char last = path[std::strlen(path) - 1];
    if (last != '/' && last != '\\' && !KDirectoryExists(path))
        return true;
    KString text("Unable to create file ");
    text += path;
    text += ": it names a folder";
    error.SetLastError(code, text.Buffer());
    return false;
}

}  // namespace rudsdk_20102
