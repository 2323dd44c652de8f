/*
 * Opens the source once, copies from that same descriptor, and sorts a failure into one of three
 * warnings by whether the open or the copy failed.
 */
#include "rudfilesdk/io/krudtexturefilecopy.h"

#include <unistd.h>

#include <cerrno>

#include "rudfilesdk/base/kimagefiletype.h"
#include "rudfilesdk/base/kpath.h"

namespace rudsdk_20102 {

KString KRudCopyTextureFile(const char* source, const char* folder, KFileNamingRule rule, KRudWarnings& warnings)
{
    const KString fileName = KPathGetFileName(source, true);
    const int descriptor = KImageFileOpen(source);
    const bool image = descriptor >= 0;
    // Reads errno before another call can change it: EINVAL counts as found but not an image, any
    // other error, such as ENOENT, as not located.
    const bool present = image || errno == EINVAL;
    KString name;
    const bool copied = image && KFileCopyToFolder(folder, descriptor, fileName.Buffer(), rule, name);
    if (descriptor >= 0)
        close(descriptor);
    if (copied)
        return name;
    // Overwrites whatever a failed copy left in name, so the warning below and the caller get the
    // same one.
    name = rule(fileName.Buffer(), 0);
    if (!present) {
        warnings += "Unable to locate texture file \"";
        warnings += source;
        warnings += "\".\n";
    } else if (!image) {
        warnings += "Texture file \"";
        warnings += source;
        warnings += "\" is not an image; it is not copied.\n";
    } else {
        warnings += "Error writing texture file \"";
        warnings += KPathJoinAndClean(folder, name.Buffer());
        warnings += "\".\n";
    }
    return name;
}

}  // namespace rudsdk_20102
