// Internal header of rudio: the one warning a read gives of the faces it
// left out of its meshes.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDDROPPEDFACES_H
#define RUDFILESDK_IO_INTERNAL_KRUDDROPPEDFACES_H

#include <cstdint>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

// Files with broken faces hold them by the thousand: the faces are counted
// by why they were dropped and told in one line, so that the warnings stay
// readable and a user can still tell a short file from a broken one.
//
// counts[r] faces were dropped for why[r], a text that follows a count
// ("of fewer than 3 corners"). The line names the reasons of the faces
// dropped, in their order: "Not imported: 2 faces of fewer than 3
// corners\n", "Not imported: 3 faces (2 of fewer than 3 corners, 1 with a
// corner 0)\n"; empty when no face was dropped.
KString KRudDroppedFacesWarning(const int64_t* counts, const char* const* why, int reasonCount);

template <int N>
KString KRudDroppedFacesWarning(const int64_t (&counts)[N], const char* const (&why)[N])
{
    return KRudDroppedFacesWarning(counts, why, N);
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDDROPPEDFACES_H
