#ifndef RUDFILESDK_IO_KRUDPROCESSORXREFCOPYUSERLIBRARY_H
#define RUDFILESDK_IO_KRUDPROCESSORXREFCOPYUSERLIBRARY_H

// KRudProcessorXRefCopyUserLibrary: KRudProcessorXRefCopy for assets taken
// from libraries, copying only the files that belong to the user.
//
// A file that a system library provides is left where it is: an asset of a
// system library, or an object made as an instance of one (through any
// chain of instances) whose URL resolves in that library. Settings
// (properties), beside those of KRudProcessorXRefCopy:
//   "CopyAllAssets"          copy every URL property's files (false)
//   "CopyExternalAssets"     copy files found anywhere, not only beside the
//                            object's document or in its media folder (true)
//   "CopyAbsoluteUrlAssets"  copy files named by an absolute URL (false)

#include "rudfilesdk/io/krudprocessorxrefcopy.h"

namespace rudsdk_20102 {

class KRudDocument;

class KRudProcessorXRefCopyUserLibrary : public KRudProcessorXRefCopy {
    KRUD_OBJECT_DECLARE(KRudProcessorXRefCopyUserLibrary)

public:
    // The base test first; then, unless "CopyAllAssets": an absolute URL by
    // "CopyAbsoluteUrlAssets"; without "CopyExternalAssets" only a URL that
    // resolves against the object's document; else none of a system
    // library's document, nor one that resolves in the system library of
    // an object this one is an instance of (up the chain while those
    // objects have a property of this one's name and data type).
    bool ValidPropertyForXRefCopy(const KRudObject* object,
                                  const KRudProperty& property) const override;

    // Whether the document is a KRudLibrary whose "SystemLibrary" is set.
    static bool IsSystemLibrary(const KRudDocument* document);

    KRudTypedProperty<rudBool1> mCopyAllAssets;
    KRudTypedProperty<rudBool1> mCopyExternalAssets;
    KRudTypedProperty<rudBool1> mCopyAbsoluteUrlAssets;

protected:
    KRudProcessorXRefCopyUserLibrary(KRudObjectRegistrar* manager, const char* name)
        : KRudProcessorXRefCopy(manager, name)
    {
    }
    ~KRudProcessorXRefCopyUserLibrary() override = default;

    bool ConstructProperties(bool forceSet) override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDPROCESSORXREFCOPYUSERLIBRARY_H
