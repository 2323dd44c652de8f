// Internal header of rudio: what a reader does, when its read ends, with
// the objects it made that the imported scene does not hold.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDREADLEFTOVERS_H
#define RUDFILESDK_IO_INTERNAL_KRUDREADLEFTOVERS_H

namespace rudsdk_20102 {

class KRudObject;
class KRudScene;

// Whether object is connected to scene or to one of its objects.
bool KRudIsHeldBy(const KRudScene& scene, const KRudObject& object);

// Destroys object (nothing when null) unless scene holds it. For the
// materials a read made: the texture converter gives the nodes clones of
// those whose polygons show textures, and nothing else holds the replaced
// ones.
void KRudDestroyUnlessHeldBy(const KRudScene& scene, KRudObject* object);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDREADLEFTOVERS_H
