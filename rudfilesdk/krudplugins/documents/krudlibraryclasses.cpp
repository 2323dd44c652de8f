// The rows of libraries and containers in the built-in class list, and how
// the SDK manager makes its libraries.

#include "rudfilesdk/krudplugins/documents/krudcontainer.h"
#include "rudfilesdk/krudplugins/documents/krudcontainertemplate.h"
#include "rudfilesdk/krudplugins/documents/krudlibrary.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"
#include "rudfilesdk/objectmodel/krudlibraryservices.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// Names the allocator instantiated for a class; undefined again after the table, whose rows alone
// use it.
#define KRUD_OWN(Class) KRudAllocateObject<Class>

const KRudBuiltInClassRow kLibraryClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(42, KRudLibrary, &KRudDocument::ClassId, nullptr, nullptr, nullptr,
                           KRUD_OWN(KRudLibrary)),
    KRUD_BUILTIN_CLASS_ROW(43, KRudContainer, &KRudObject::ClassId, "Container", nullptr,
                           "Container::", KRUD_OWN(KRudContainer)),
    KRUD_BUILTIN_CLASS_ROW(44, KRudContainerTemplate, &KRudObject::ClassId, nullptr, nullptr,
                           nullptr, KRUD_OWN(KRudContainerTemplate)),
};

#undef KRUD_OWN

// The count is computed from the array, so a new row needs no second edit. Nothing here calls this
// object by name: its constructor does the work during static initialisation.
const KRudBuiltInClassRows kLibraryRows(kLibraryClasses,
                                        int(sizeof kLibraryClasses / sizeof *kLibraryClasses));

// The parent arrives as a plain KRudObject and the cast is unchecked, so it must really be a
// KRudLibrary. With a parent, the new library joins it as a member and manager goes unused;
// without one, it is made directly with manager.
KRudObject* CreateLibrary(KRudSdkManager& manager, KRudObject* parent, const char* name)
{
    return parent ? KRudLibrary::Create(static_cast<KRudLibrary*>(parent), name)
                  : KRudLibrary::Create(&manager, name);
}

// The lambda captures nothing and so converts to a plain function pointer. Its cast is unchecked
// too, though null stays null.
const KRudLibraryServices kLibraryServices = {
    CreateLibrary,
    [](KRudObject* object) { return static_cast<KRudLibrary*>(object); },
};

const KRudLibraryServicesRegistration kLibraryRegistration(kLibraryServices);

}  // namespace

}  // namespace rudsdk_20102
