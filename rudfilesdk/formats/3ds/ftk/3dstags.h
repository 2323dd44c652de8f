#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSTAGS_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSTAGS_H

// The tags of 3DS chunks: their catalogue, their names and the order in
// which the toolkit places siblings.
//
// A file is one tree of chunks, each a 16-bit tag, a 32-bit length counting
// the 6 header bytes, the chunk's own data and its children, then the data
// and the children. The top tag says what the file is: M3DMAGIC a mesh
// file, CMAGIC a project file, MLIBMAGIC a material library. Two tags never
// stand in a file: NULL_CHUNK marks a chunk that was cleared, PARENT_NAME
// names a keyframe node's parent in memory; neither is written.

#include <cstdint>

namespace rudsdk_20102 {

// Every tag the toolkit knows. A tag outside the list (a value such as
// 0x1234) is still a valid ChunkTag3ds and keeps its raw bytes.
enum ChunkTag3ds : uint16_t {
#define RUD3DS_TAG(identifier, value) identifier = value,
#define RUD3DS_TAG_NAMED(identifier, value, name) identifier = value,
#include "rudfilesdk/formats/3ds/ftk/3dstaglist.h"
#undef RUD3DS_TAG_NAMED
#undef RUD3DS_TAG
};

// The catalogue name of a tag ("MDATA"), "UNKNOWN_CHUNK" for one outside it.
const char* GetChunkName3ds(uint16_t tag);

// The sort value of a tag among its siblings: a child built in memory goes
// in front of the first sibling with a lower value, else last. Tags without
// a rank have 0.
int GetChunkOrder3ds(uint16_t tag);

// True for the keyframe node tags AMBIENT_NODE_TAG to SPOTLIGHT_NODE_TAG.
bool IsNodeTag3ds(uint16_t tag);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSTAGS_H
