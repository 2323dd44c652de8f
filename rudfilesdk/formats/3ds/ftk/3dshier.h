#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSHIER_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSHIER_H

// The keyframe node hierarchy: parent numbers in a file, parent names in
// memory.
//
// In a file each keyframe node names its parent by number: the parent
// index of its NODE_HDR refers to the parent's NODE_ID (or, in a file where
// some node has none, to the parent's position among the nodes). In memory
// the parent is named by text, in a PARENT_NAME under the NODE_HDR, so that
// nodes can be added, replaced and reordered freely: an object node by its
// name, or by name.instance when it has an instance name ("box.1"), any
// other node by its name. A PARENT_NAME never reaches a file.
//
// The nodes that take part are the children of KFDATA tagged
// TARGET_NODE_TAG, OBJECT_NODE_TAG, CAMERA_NODE_TAG, LIGHT_NODE_TAG,
// L_TARGET_NODE_TAG and SPOTLIGHT_NODE_TAG; the ambient node does not.
// CreateDatabase3ds and WriteDatabase3ds run the two fix-ups, each in time
// linear in the nodes. Failures go to the error stack (3dserr.h).

#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

// The most nodes a file numbers: a number is 16 bits, and 0xFFFF names none.
constexpr uint32_t kMostNodes3ds = 65535;

// After a load: gives the NODE_HDR of every node whose parent number
// matches a node the name of that node, in a PARENT_NAME (replacing the
// text of one it has). A number that matches no node gives no name.
void FixHierarchyAfterLoad3ds(Database3ds* database);
// The same for the database whose KFDATA, found depth first from its top,
// is keyframer (null: none), as a load that found it gives it.
void FixHierarchyAfterLoadIn3ds(Chunk3ds* keyframer);
// Before a write: numbers the nodes 0, 1, 2, ... in KFDATA order in their
// NODE_ID (an ambient node's NODE_ID becomes -1) and sets every NODE_HDR's
// parent index to the number of the node its PARENT_NAME names, or -1 when
// it names none ("" included) or there is no PARENT_NAME. More than
// kMostNodes3ds nodes are ERR_INVALID_DATA, and nothing is numbered.
void FixHierarchyBeforeWrite3ds(Database3ds* database);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSHIER_H
