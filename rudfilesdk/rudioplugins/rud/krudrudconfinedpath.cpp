/*
 * Turns a side file's name into a full path, testing it as written and again after cleaning,
 * because a climb like "a/../../b" shows at the front only once reduced to "../b".
 */
#include "rudfilesdk/rudioplugins/rud/krudrudconfinedpath.h"

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"

namespace rudsdk_20102 {

KString KRudConfinedFullPath(const KRud& rud, const char* name)
{
    if (!name || !*name || !KRudPathIsRelative(name) || KString(name).Find(":") >= 0)
        return KString();
    const KString cleaned = KRudPathClean(name);
    if (cleaned.IsEmpty() || cleaned == ".." || cleaned.Left(3) == "../" ||
        cleaned.Left(1) == "/")
        return KString();
    return rud.GetFullPath(cleaned.Buffer());
}

}  // namespace rudsdk_20102
