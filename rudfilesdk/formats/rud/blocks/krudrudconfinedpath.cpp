/*
 * Opens the take file a field file names, provided it lies inside the field file's folder.
 * KRudConfinedFullPath judges the name as text and returns an empty path on refusal;
 * KRudOpenTakeFile then judges the opened descriptor, and it is this same descriptor that the
 * stream adopts, so the file checked is the file read.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudconfinedpath.h"

#include <unistd.h>

#include <cerrno>

#include "rudfilesdk/base/kconfinedfile.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"

namespace rudsdk_20102 {

KString KRudConfinedFullPath(const KRud& rud, const char* name)
{
    if (!name || !*name || !KRudPathIsRelative(name) || KString(name).Find(":") >= 0)
        return KString();
    const KString cleaned = KRudPathClean(name);
    // Matching "../" with its slash lets a name such as "..b" through while "../b" is refused.
    if (cleaned.IsEmpty() || cleaned == ".." || cleaned.Left(3) == "../" ||
        cleaned.Left(1) == "/")
        return KString();
    return rud.GetFullPath(cleaned.Buffer());
}

bool KRudOpenTakeFile(const KRud& rud, const char* name, KFile& stream, KRud& takeFile)
{
    const KString path = KRudConfinedFullPath(rud, name);
    int descriptor = -1;
    bool refused = path.IsEmpty();
    if (!refused) {
        descriptor = KFileOpenRegular(path.Buffer());
        // Of the open errors, ELOOP and EINVAL count as a refusal; another, such as ENOENT, goes
        // on to AdoptDescriptor with the negative descriptor.
        refused = descriptor < 0 ? errno == ELOOP || errno == EINVAL
                                 : !KFileIsInsideFolder(descriptor, path.Buffer(),
                                                        rud.GetFullPath(".").Buffer());
    }
    if (refused) {
        if (descriptor >= 0)
            close(descriptor);
        KString text("Unsafe take file ");
        text += name ? name : "";
        takeFile.GetError().SetLastError(KRud::eFILE_NOT_OPENED, text.Buffer());
        return false;
    }
    if (!stream.AdoptDescriptor(descriptor, path.Buffer(), "rb")) {
        KString text("Unable to open file ");
        text += path;
        takeFile.GetError().SetLastError(KRud::eFILE_NOT_OPENED, text.Buffer());
        return false;
    }
    return takeFile.ProjectOpenStream(&stream, false, true, nullptr, /*pRequireHeader=*/true);
}

}  // namespace rudsdk_20102
