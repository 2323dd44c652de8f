#ifndef RUDFILESDK_OBJECTMODEL_KRUDBUILTINCLASSES_H
#define RUDFILESDK_OBJECTMODEL_KRUDBUILTINCLASSES_H

// Registration of the SDK's built-in classes, run by the first SDK manager.

namespace rudsdk_20102 {

class KRudClassRegistry;

// Registers every built-in class with registry in table order: each class
// after its parent, its class id stored in the class's static handle, then
// its object type prefix set. Classes that files name also enter the
// registry's RUD-type index. Returns true.
bool KRudRegisterBuiltInClasses(KRudClassRegistry& registry);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDBUILTINCLASSES_H
