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
// as it is.
//
// Each distinct source has a copy of its own for as long as the process
// lives, whichever processor made it: a name that another source's copy
// took (in this run, or in an earlier run of any processor, a scene
// collected before into the same folder) is numbered as KFileNameKept
// numbers it ("a/wood.png" and "b/wood.png" become "wood.png" and
// "wood_1.png"), never copied over; a source met again keeps its copy,
// copied anew only when it changed since (size or modification time); and
// a copy named again is its own. A URL that a run rewrote, which no
// resolver finds, names its copy below the output folder: a later run
// finds it there and copies it anew from its source when that changed. A video's
// textures show the image of its first URL: when it is copied, they name
// the copy (its path in the output folder, and its name there as their
// relative file name), as the video's relative file name does.
//
// Copies go through KFileCopy: a copy cut short keeps the file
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
    // "ForceCopy", else when the destination Differs.
    bool ShouldCopy(const KString& destination, const KString& source) const;
    // The destination is missing or differs from source in size or
    // modification time.
    static bool Differs(const KString& destination, const KString& source);

private:
    // The copy of source (the existing file url stands for) below folder:
    // its name there in target, made or found as described at the top of
    // this file; false when no name below folder is left for it.
    bool CopySource(const KRudProperty& property, const KString& url, const KString& source,
                    const KString& folder, KString& target);
    // Copies source to destination, making its folders; reports a failure
    // (a destination that is the source itself is none).
    void CopyFile(const KRudProperty& property, const KString& source,
                  const KString& destination);

    KRudMissingFileHandler* mMissingFileHandler = nullptr;
    KRudUpdatedProperties mUpdatedProperties;
    // The copies made, by full path: each copy's name below the output
    // folder, and each source's copy.
    std::map<std::string, KString> mCopies;
    std::map<std::string, std::string> mCopiedSources;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDPROCESSORXREFCOPY_H
