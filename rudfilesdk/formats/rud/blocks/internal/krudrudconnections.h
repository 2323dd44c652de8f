#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONNECTIONS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONNECTIONS_H

// Internal to the RUD readers: one connection of a "Connections" block.
//
// Every version stores a connection as two ends, each an object and
// optionally one of its properties; they differ only in how the ends are
// named. Making the connection is the same for all: the source (its
// property, else the object) becomes a source of the destination's property
// (else its root property), once. A file may connect its nodes in a
// circle, which would make every walk of the hierarchy endless: a node is
// never hung below itself or one of its descendants.

#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudObject;

// One end of a connection: an object and, optionally, one of its
// properties (invalid when the end is the object itself).
struct KRudConnectionEnd {
    KRudObject* mObject = nullptr;
    KRudProperty mProperty;
};

// The property of object at the '|'-separated path, names compared
// exactly; invalid when either is missing.
KRudProperty KRudFindPropertyPath(KRudObject* object, const char* path);

// Connects source to destination unless either object is missing, they are
// connected already, or the connection would close a cycle of nodes.
void KRudConnect(const KRudConnectionEnd& source, const KRudConnectionEnd& destination);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONNECTIONS_H
