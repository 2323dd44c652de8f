/*
 * Resolves the image name a map gives against a folder and words the message for an image that is
 * not there, as a string or as a line added to a warnings list.
 */
#include "rudfilesdk/io/internal/krudmapimage.h"

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/kreferencedfile.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudwarnings.h"

namespace rudsdk_20102 {

KString KRudMapImagePath(const char* folder, const char* name, KString& missing)
{
    const KString path = KFileResolveReference(folder, name, nullptr);
    // Only a relative name whose resolved path has no file gives a message; in every other case
    // missing is emptied, whatever it held before.
    missing = !KPathIsRelative(name) || KFileExists(path.Buffer()) ? KString()
                                         : KString("The image \"") + KRudQuotedText(name) +
                                               "\" that a map names is not there: the map keeps the name, "
                                               "with no image.";
    return path;
}

KString KRudMapImagePath(const char* folder, const char* name, KRudWarnings& warnings)
{
    KString missing;
    const KString path = KRudMapImagePath(folder, name, missing);
    if (!missing.IsEmpty()) {
        warnings += missing;
        warnings += '\n';
    }
    return path;
}

}  // namespace rudsdk_20102
