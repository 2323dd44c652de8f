#ifndef RUDFILESDK_OBJECTMODEL_KRUDLIBRARYSERVICES_H
#define RUDFILESDK_OBJECTMODEL_KRUDLIBRARYSERVICES_H

// How the SDK manager makes its libraries.
//
// Every manager holds three libraries from its construction on: the root
// library "Rud Libraries" and, under it, "Rud System Libraries" and
// "Rud User   Libraries". The library class is built in the scene library,
// above the object model, which knows it by declaration only. So the scene
// library hands in how to make a library and how to see one as a library,
// once, through a KRudLibraryServicesRegistration at namespace scope (the
// SDK's libraries are linked whole, so it always runs before main). A
// program linked without the scene library has managers without libraries.

namespace rudsdk_20102 {

class KRudLibrary;
class KRudObject;
class KRudSdkManager;

struct KRudLibraryServices {
    // A new library named name, made through manager and, when parent is
    // not null, connected under it; null when it cannot be made.
    KRudObject* (*mCreateLibrary)(KRudSdkManager& manager, KRudObject* parent, const char* name);
    // Given an object of the library class.
    KRudLibrary* (*mLibraryOf)(KRudObject* object);
};

// Hands the scene library's table to the managers. Construct one at
// namespace scope; the table must outlive every manager.
class KRudLibraryServicesRegistration {
public:
    explicit KRudLibraryServicesRegistration(const KRudLibraryServices& services);
};

// The table handed in, or null.
const KRudLibraryServices* KRudGetLibraryServices();

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDLIBRARYSERVICES_H
