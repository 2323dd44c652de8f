/*
 * Maps file extensions to conversion routines and runs the one that fits a file name. AddRoutine
 * fills the map, Convert looks a routine up and reports success only for a zero result, and Clone
 * carries the map over to the new object. The map stores untyped pointers, so routines pass
 * through AsValue and AsRoutine on the way in and out.
 */
#include "rudfilesdk/krudplugins/images/krudimageconverter.h"

#include "rudfilesdk/krudplugins/common/internal/krudclonetemplate.h"

namespace rudsdk_20102 {

KRudClassId KRudImageConverter::ClassId;

namespace {

// Routines are kept in the map as untyped values.
void* AsValue(KRudImageConversionRoutine routine)
{
    return reinterpret_cast<void*>(routine);
}

KRudImageConversionRoutine AsRoutine(void* value)
{
    return reinterpret_cast<KRudImageConversionRoutine>(value);
}

}  // namespace

bool KRudImageConverter::AddRoutine(const char* extension, KRudImageConversionRoutine routine)
{
    if (!extension || !routine)
        return false;
    int index = -1;
    // Overwriting the value in place leaves one entry per extension.
    if (mRoutines.Find(extension, &index)) {
        *mRoutines.GetValueRefAt(index) = AsValue(routine);
        return true;
    }
    return mRoutines.Add(extension, AsValue(routine));
}

bool KRudImageConverter::Convert(int context, KString* fileName, KRudImageBuffer* buffer) const
{
    if (!fileName)
        return false;
    const int dot = fileName->ReverseFindChar('.');
    if (dot < 0)
        return false;
    // For "photo.small.tif" the key is "tif".
    const KString extension = fileName->MidToEnd(dot + 1);
    KRudImageConversionRoutine routine = AsRoutine(mRoutines.Find(extension.Buffer()));
    return routine && routine(context, fileName, buffer) == 0;
}

void KRudImageConverter::CopyRoutines(const KRudImageConverter& other)
{
    // Copying from itself would clear the map before it was read.
    if (&other == this)
        return;
    mRoutines.Clear();
    for (int index = 0; index < other.mRoutines.GetCount(); ++index) {
        const char* extension = nullptr;
        void* routine = other.mRoutines.GetFromIndex(index, &extension);
        mRoutines.Add(extension, routine);
    }
}

KRudObject* KRudImageConverter::Clone(KRudObject* container, int cloneType) const
{
    KRudImageConverter* clone =
        static_cast<KRudImageConverter*>(KRudCreateClone(*this, ClassId, cloneType));
    if (!clone)
        return nullptr;
    clone->CopyRoutines(*this);
    return KRudAttachClone(clone, container);
}

}  // namespace rudsdk_20102
