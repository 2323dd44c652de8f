// Internal header of the io library: the clone rule its option classes share.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDIOCLONE_H
#define RUDFILESDK_IO_INTERNAL_KRUDIOCLONE_H

namespace rudsdk_20102 {

class KRudClassId;
class KRudObject;

// Type 1: an instance of object made through its manager (else the
// container's); type 2: a new object of classId with object's name and a
// copy of its properties; other types, or no way to make one: null. A
// container receives the clone as a source object.
KRudObject* KRudCloneOptionObject(const KRudObject& object, const KRudClassId& classId,
                                  KRudObject* container, int cloneType);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDIOCLONE_H
