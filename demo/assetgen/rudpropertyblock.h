#pragma once
// The "Properties60" block of an object in a binary RUD 6 scene file: one
// "Property" entry per savable property, in the object's property order:
// hierarchical name, type word (the data type's name for animatable
// properties, its file type name otherwise), flag letters, then the value
// in the width of its value type. The properties of a node attribute kept
// inside its node's block follow the node's own, marked "N".
//
// The generator writes objects the SDK built with their class defaults:
// no user-defined properties (so no limits or enum names are written).
// Blobs and distances do not occur among them; an entry of such a type is
// refused.

#include <string>

namespace rudsdk_20102 {
class KRud;
class KRudObject;
} // namespace rudsdk_20102

namespace assetgen {

// False, with `error` set, when a property's value type is not written.
bool writePropertyBlock(rudsdk_20102::KRud& rud, const rudsdk_20102::KRudObject& object,
                        const rudsdk_20102::KRudObject* attribute, std::string& error);

// The common tail of an object block: the property block, then
// "ObjectFlags" (the low 20 bits of the object's flags) when not 0.
bool writeObjectTail(rudsdk_20102::KRud& rud, const rudsdk_20102::KRudObject& object,
                     const rudsdk_20102::KRudObject* attribute, std::string& error);

} // namespace assetgen
