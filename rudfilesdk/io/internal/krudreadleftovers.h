// Internal header of rudio: what a reader does, when its read ends, with
// the objects it made that the imported scene does not hold.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDREADLEFTOVERS_H
#define RUDFILESDK_IO_INTERNAL_KRUDREADLEFTOVERS_H

#include <vector>

namespace rudsdk_20102 {

class KRudObject;
class KRudScene;

// Whether object is connected to scene or to one of its objects.
bool KRudIsHeldBy(const KRudScene& scene, const KRudObject& object);

// Destroys each object of objects (null ones aside) that scene does not
// hold, taking it off the list once it is dealt with: a discard cut short
// (memory ran out) and run again meets only the objects it has not dealt
// with. For the materials a read made: the texture converter gives the
// nodes clones of those whose polygons show textures, and nothing else
// holds the replaced ones.
template <class Object>
void KRudDiscardUnheld(const KRudScene& scene, std::vector<Object*>& objects)
{
    while (!objects.empty()) {
        Object* object = objects.back();
        const bool held = !object || KRudIsHeldBy(scene, *object);
        objects.pop_back();
        if (!held)
            object->Destroy();
    }
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDREADLEFTOVERS_H
