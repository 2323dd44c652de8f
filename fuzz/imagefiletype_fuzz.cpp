// Tells arbitrary bytes apart as images or not, the check that stands
// before a texture copy or an embedded medium: from memory, and from an
// open file read through its window. Both must give the same answer. The
// seeds are the images of tests/base/kimagesamples.h.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rudfilesdk/base/kimagefiletype.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const rudsdk_20102::KImageFileType inMemory = rudsdk_20102::KImageFileGetType(data, size);
    const int descriptor = memfd_create("imagefiletype_fuzz", 0);
    if (descriptor < 0)
        return 0;
    if (write(descriptor, data, size) == ssize_t(size) && rudsdk_20102::KImageFileGetType(descriptor) != inMemory)
        std::abort();
    close(descriptor);
    return 0;
}
