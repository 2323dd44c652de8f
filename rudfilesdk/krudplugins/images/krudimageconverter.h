#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGECONVERTER_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGECONVERTER_H

// KRudImageConverter: conversion routines for embedded media, chosen by the
// media file's extension.
//
// The SDK manager files every converter it creates in its image-converter
// list (KRudSdkManager::GetImageConverter). The RUD readers offer each
// decoded media file to the converters with context 1, the writers each
// file they store with context 0; both stop at the first converter that
// converts it.

#include "rudfilesdk/base/ksortedstringmap.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudImageBuffer;

// A conversion routine: 0 on success.
using KRudImageConversionRoutine = int (*)(int context, KString* fileName, KRudImageBuffer* buffer);

class KRudImageConverter : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudImageConverter)

public:
    // Files routine for file names ending in "." + extension (any case);
    // a routine already filed for the extension is replaced. False for a
    // null extension or routine, or when memory runs out.
    bool AddRoutine(const char* extension, KRudImageConversionRoutine routine);
    // Calls the routine of the file name's extension (the text after its
    // last '.') with the three arguments; true only when there is one and
    // it returns 0.
    bool Convert(int context, KString* fileName, KRudImageBuffer* buffer) const;
    // Replaces this converter's routines by copies of other's.
    void CopyRoutines(const KRudImageConverter& other);

    // Clone type 1: an instance sharing this converter's property page;
    // type 2: a new converter; either with this converter's name and
    // routines and, with a container, connected to it as a source. Null for
    // other types.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudImageConverter(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name)
    {
    }
    ~KRudImageConverter() override = default;

private:
    KSortedStringMap mRoutines{20};
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGECONVERTER_H
