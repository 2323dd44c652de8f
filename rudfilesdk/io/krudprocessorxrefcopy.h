#ifndef RUDFILESDK_IO_KRUDPROCESSORXREFCOPY_H
#define RUDFILESDK_IO_KRUDPROCESSORXREFCOPY_H

// KRudProcessorXRefCopy: gathers the files that objects refer to into one
// folder.
//
// For every URL property of a processed object (a video's "Path", a binding
// table's "DescAbsoluteURL" ...) each of its "|"-separated URLs that the SDK
// manager's XRef manager resolves to an existing file is copied into
// "OutputDirectory", and the URL becomes the copy's name relative to that
// folder:
//
//     "maps/wood.tga"      -> "out/maps/wood.tga", the URL kept
//     "/maps/wood.tga"     -> "out/wood.tga", the URL becomes "wood.tga"
//     "../../wood.tga"     -> "out/wood.tga", the URL becomes "wood.tga"
//
// A relative URL keeps its folders; an absolute one, and one that climbs
// out of its folder, keeps only its file name, so that no copy lands
// outside the output folder. A URL that names no file (or a folder) stays
// as it is. Copies go through KFileCopy: a copy cut short keeps the file
// that was there, a file is never copied onto itself (the output folder
// may lead back to the sources through a link), only regular files are
// read, and a link standing at a copy's name is replaced, not written
// through.
//
// Settings (properties):
//   "OutputDirectory"         the folder of the copies ("")
//   "UpdateProperties"        rewrite the URLs to the copies (true)
//   "TrackUpdatedProperties"  remember each rewritten property's first
//                             value, in GetUpdatedProperties (false)
//   "ForceCopy"               copy even over an existing file of the same
//                             size and modification time (true)
//   "CopyFileTimes"           give each copy its source's modification
//                             time (true)
// A copy that fails is reported as a "KRudLogMsg:Error" message through the
// SDK manager's message emitter, with the values "object", "property",
// "source" and "dest".

#include <map>
#include <string>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudprocessor.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

// Told of each URL that names no existing file.
class KRudMissingFileHandler {
public:
    virtual ~KRudMissingFileHandler() = default;
    // url: the URL as it stays in the property, cleaned.
    virtual void OnMissingFile(const KString& url, const KRudProperty& property) = 0;
};

// A property's value before the processor first rewrote it.
struct KRudUpdatedProperty {
    KRudProperty mProperty;
    KString mValue;
};
// Per object, its rewritten properties by hierarchical name.
using KRudUpdatedProperties =
    std::map<KRudObject*, std::map<std::string, KRudUpdatedProperty>>;

class KRudProcessorXRefCopy : public KRudProcessor {
    KRUD_OBJECT_DECLARE(KRudProcessorXRefCopy)

public:
    // Makes sure "OutputDirectory" exists, making its missing folders; true
    // when it can be listed afterwards.
    bool ProcessCollectionBegin(KRudCollection* collection) override;
    // CopyProperty on every property of the object that
    // ValidPropertyForXRefCopy accepts, in property order; true.
    bool ProcessObject(KRudObject* object) override;
    // A URL property (data type "XRefUrl") with a value.
    virtual bool ValidPropertyForXRefCopy(const KRudObject* object,
                                          const KRudProperty& property) const;
    // Copies the files the property's URLs name and rewrites the URLs, as
    // described at the top of this file.
    void CopyProperty(KRudProperty& property);

    // Not owned; null for none.
    void SetMissingFileHandler(KRudMissingFileHandler* handler) { mMissingFileHandler = handler; }
    const KRudUpdatedProperties& GetUpdatedProperties() const { return mUpdatedProperties; }

    KRudTypedProperty<KString> mOutputDirectory;
    KRudTypedProperty<rudBool1> mUpdateProperties;
    KRudTypedProperty<rudBool1> mTrackUpdatedProperties;
    KRudTypedProperty<rudBool1> mForceCopy;
    KRudTypedProperty<rudBool1> mCopyFileTimes;

protected:
    KRudProcessorXRefCopy(KRudObjectRegistrar* manager, const char* name)
        : KRudProcessor(manager, name)
    {
    }
    ~KRudProcessorXRefCopy() override = default;

    bool ConstructProperties(bool forceSet) override;
    // Whether source is to be copied to destination: always with
    // "ForceCopy", else when the destination is missing or differs in size
    // or modification time.
    bool ShouldCopy(const KString& destination, const KString& source) const;

private:
    // Copies source to destination, making its folders; reports a failure
    // (a destination that is the source itself is none).
    void CopyFile(const KRudProperty& property, const KString& source,
                  const KString& destination);

    KRudMissingFileHandler* mMissingFileHandler = nullptr;
    KRudUpdatedProperties mUpdatedProperties;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDPROCESSORXREFCOPY_H
