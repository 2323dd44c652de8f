#include "rudfilesdk/io/krudtexturefilecopy.h"

#include "rudfilesdk/base/kpath.h"

namespace rudsdk_20102 {

KString KRudCopyTextureFile(const char* source, const char* folder, KFileNamingRule rule, KString& warnings)
{
    KString name;
    if (KFileCopyToFolder(folder, source, rule, name))
        return name;
    name = rule(KPathGetFileName(source, true).Buffer(), 0);
    if (!KFileExists(source)) {
        warnings += "Unable to locate texture file \"";
        warnings += source;
    } else {
        warnings += "Error writing texture file \"";
        warnings += KPathJoinAndClean(folder, name.Buffer());
    }
    warnings += "\".\n";
    return name;
}

}  // namespace rudsdk_20102
