#ifndef RUDFILESDK_BASE_INTERNAL_KMEMORYPAGES_H
#define RUDFILESDK_BASE_INTERNAL_KMEMORYPAGES_H

// Internal to the SDK: the pages of fresh memory asked for in bulk. The
// first write to each page of memory just mapped faults it in; on a virtual
// machine a fault costs 10 to 40 us, the same pages asked for in one call
// about a tenth of that. Blocks that are about to be filled are made
// present at once.

#include <cstddef>

namespace rudsdk_20102 {

// Whether the pages of block are present already: memory the runtime hands
// out again has them, memory it has just mapped or added to its heap has
// none. The page in the middle of the block tells them apart, since the
// runtime writes its own headers at a block's ends.
bool KArePagesPresent(const void* block, size_t size);
// Asks for the whole pages of block (its neighbours on its first and last
// pages included) to be present and written, in one call. Writes nothing:
// the contents stay as they are. A request only: where the system refuses
// it, pages come as they are touched.
void KMakePagesPresent(void* block, size_t size);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_INTERNAL_KMEMORYPAGES_H
