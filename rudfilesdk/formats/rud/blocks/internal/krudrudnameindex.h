// Internal header of the RUD plug-in: when the readers look property names
// up through a name index.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDNAMEINDEX_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDNAMEINDEX_H

namespace rudsdk_20102 {

// A look-up without an index walks the object's properties; building the
// index costs about a dozen such walks. Readers build it for at least this
// many look-ups on one object.
constexpr int kRudIndexedLookupCount = 16;

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDNAMEINDEX_H
