#ifndef RUDFILESDK_IO_KRUDPROCESSOR_H
#define RUDFILESDK_IO_KRUDPROCESSOR_H

// KRudProcessor: an object that does some work on each object of a
// collection (a document, a scene or a library).
//
// A processor is made through the SDK manager like any object, given its
// settings through its properties, and run by the program: ProcessCollection
// hands every member of a collection, in connection order, to ProcessObject,
// which the processor classes override with their work. Nothing in the
// import and export roads runs a processor. The classes are
// KRudProcessorXRefCopy (copies referenced files into one folder), its
// KRudProcessorXRefCopyUserLibrary (narrowed to what user libraries own) and
// KRudProcessorShaderDependency (gathers shader sources and their includes).

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudCollection;

class KRudProcessor : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudProcessor)

public:
    // Type 1: an instance sharing this processor's properties; type 2: a new
    // processor of the same class and name with a copy of its property
    // values (its records of work done stay behind). Other types: null. A
    // container receives the clone as a source object.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

    // Hooks around a collection's processing, for callers that want them:
    // ProcessCollection itself calls neither. True here.
    virtual bool ProcessCollectionBegin(KRudCollection* collection);
    virtual bool ProcessCollectionEnd(KRudCollection* collection);
    // The work on one object; false here.
    virtual bool ProcessObject(KRudObject* object);
    // ProcessObject on each member of the collection, counted once before
    // the first; stops early at a member that can no longer be fetched.
    // True whatever the objects' results.
    virtual bool ProcessCollection(KRudCollection* collection);

protected:
    KRudProcessor(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
    ~KRudProcessor() override = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDPROCESSOR_H
