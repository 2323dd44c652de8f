/*
 * Gives the reader the objects and classes that a file's entries stand for. KRudGetOrCreate drops
 * a reference object of the wrong class and passes on to KRudGetOrCreateObject, which clones the
 * reference or creates a new object and then applies the property templates.
 * KRudGetOrRegisterClass supplies a class id for the type words of a file, registering a new class
 * when none is known.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudobjectcreation.h"

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyblocks.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

KRudObject* KRudGetOrCreateObject(KRudSdkManager& manager,
                                  const KRudPropertyTemplateTable& templates,
                                  KRudObject* referenceObject, const char* name,
                                  const KRudClassId& classId)
{
    KRudObject* object = nullptr;
    if (referenceObject) {
        // Content is loaded before cloning, so that the clone is taken from a filled object. If
        // loading fails, the reference object itself is returned under its own name, so the caller
        // may not take the result for a new object.
        const bool loaded = referenceObject->ContentIsLoaded() ||
                            referenceObject->ContentLoad() != KRudObject::eCONTENT_FAILED;
        object = loaded ? referenceObject->Clone(nullptr, 1) : referenceObject;
        if (object && loaded)
            object->SetNameAndInitialName(name);
    } else if (classId.IsValid()) {
        object = KRudObjectRegistrar::CreateClass(&manager, classId, name);
    }
    // object is null when there is neither a reference nor a valid class, or when cloning or
    // creation fails.
    if (object)
        templates.Apply(object);
    return object;
}

KRudObject* KRudGetOrCreate(KRudSdkManager& manager, const KRudPropertyTemplateTable& templates,
                            const KRudClassId& classId, KRudObject* referenceObject,
                            const char* name)
{
    if (referenceObject && !referenceObject->Is(classId))
        referenceObject = nullptr;
    return KRudGetOrCreateObject(manager, templates, referenceObject, name, classId);
}

KRudClassId KRudGetOrRegisterClass(KRudSdkManager& manager, const char* typeWord,
                                   const char* subType, const KRudClassId& parent)
{
    // The search goes from the narrowest match to the widest: both words together, then subType,
    // then typeWord. Only then is a class made, named for example "Foo_Bar" for the words "Foo"
    // and "Bar".
    KRudClassId classId = manager.FindRudFileClass(typeWord, subType);
    if (!classId.IsValid())
        classId = KRudClassRegistry::FindClass(subType);
    if (!classId.IsValid())
        classId = KRudClassRegistry::FindClass(typeWord);
    if (!classId.IsValid()) {
        const KString className = KString(typeWord) + "_" + subType;
        classId = manager.RegisterClass(className.Buffer(), parent, nullptr, typeWord, subType);
    }
    return classId;
}

}  // namespace rudsdk_20102
