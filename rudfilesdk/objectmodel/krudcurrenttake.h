#ifndef RUDFILESDK_OBJECTMODEL_KRUDCURRENTTAKE_H
#define RUDFILESDK_OBJECTMODEL_KRUDCURRENTTAKE_H

// KRudCurrentTake: the name of a scene's current take, which a property's
// animation look-ups use when no take is named. The document class
// implements it.

namespace rudsdk_20102 {

class KRudObject;

class KRudCurrentTake {
public:
    // The name of the current take; null or "" when there is none.
    virtual const char* GetCurrentTakeName() const = 0;

protected:
    ~KRudCurrentTake() = default;
};

// The current take's name of the scene object belongs to; null when it
// belongs to none, or its scene names no take.
const char* KRudCurrentTakeNameOf(const KRudObject& object);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDCURRENTTAKE_H
