/*
 * Holds the base behaviour for running over a collection: the loop is complete here, while the
 * hooks and the work on one object are stubs for derived classes to override.
 */
#include "rudfilesdk/io/krudprocessor.h"

#include "rudfilesdk/io/internal/krudioclone.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"

namespace rudsdk_20102 {

KRudClassId KRudProcessor::ClassId;

KRudObject* KRudProcessor::Clone(KRudObject* container, int cloneType) const
{
    return KRudCloneOptionObject(*this, GetClassId(), container, cloneType);
}

bool KRudProcessor::ProcessCollectionBegin(KRudCollection*) { return true; }

bool KRudProcessor::ProcessCollectionEnd(KRudCollection*) { return true; }

bool KRudProcessor::ProcessObject(KRudObject*) { return false; }

bool KRudProcessor::ProcessCollection(KRudCollection* collection)
{
    // Members that ProcessObject adds past this count are not visited in this call.
    const int count = GetSrcObjectCount<KRudObject>(collection);
    for (int index = 0; index < count; ++index) {
        KRudObject* object = GetSrcObject<KRudObject>(collection, index);
        if (!object)
            break;
        ProcessObject(object);
    }
    return true;
}

}  // namespace rudsdk_20102
