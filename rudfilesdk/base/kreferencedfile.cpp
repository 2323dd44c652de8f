/*
 * Finds the file a stored name means by probing the disk for each candidate, and falls back to an
 * unchecked name when none is there.
 */
#include "rudfilesdk/base/kreferencedfile.h"

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"

namespace rudsdk_20102 {

KString KFileResolveReference(const char* folder, const char* fileName, const char* relativeName)
{
    const char* const names[2] = {fileName, relativeName};
    for (const char* name : names) {
        if (!name || !*name)
            continue;
        // An absolute name passes through here too, so a hit comes back cleaned.
        const KString path = KPathJoinAndClean(folder, name);
        if (KFileExists(path.Buffer()))
            return path;
    }
    if (fileName && *fileName)
        return KPathIsRelative(fileName) ? KPathJoinAndClean(folder, fileName) : KString(fileName);
    return relativeName && *relativeName ? KPathJoinAndClean(folder, relativeName) : KString();
}

}  // namespace rudsdk_20102
