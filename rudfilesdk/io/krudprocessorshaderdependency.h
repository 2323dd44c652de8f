#ifndef RUDFILESDK_IO_KRUDPROCESSORSHADERDEPENDENCY_H
#define RUDFILESDK_IO_KRUDPROCESSORSHADERDEPENDENCY_H

// KRudProcessorShaderDependency: gathers the shader sources of binding
// tables, and every file they include, into one folder.
//
// A binding table's "DescAbsoluteURL" lists its shader sources, separated
// by "|". Processing a table copies each source into "RootProcessPath",
// then each file that its "#include" directives name (found next to the
// including file, and next to the files that include it), and so on down;
// rewrites the directives of the copies to name the other copies, always
// between double quotes; and sets "DescAbsoluteURL" to the copies, the
// table's own sources first:
//
//     shaders/main.fx:    #include <common.fxh>
//     ->  root/main.fx:   #include "common.fxh"
//         root/common.fxh
//         "DescAbsoluteURL": "root/main.fx|root/common.fxh"
//
// Copies keep every byte of their source but the rewritten directives. All
// copies lie side by side: a second file of a name already taken becomes
// "a.1.fx", "a.2.fx" ... ("name.1" without an extension). A file met again
// is copied once per table; include cycles end there.
//
// A table fails (false, "DescAbsoluteURL" unchanged) when a source or an
// included file is missing, cannot be read or copied, or holds 5,242,880
// bytes or more; the copies made so far stay.
//
// "RootProcessPath" left empty, the processor makes a folder of its own in
// the system's temporary folder that only this user may enter, and removes
// it whole at Cleanup. A folder the caller names is used as it is, and
// Cleanup removes from it only what the processor wrote there (and folders
// it made, when empty). Cleanup runs when the processor is destroyed while
// "CleanupOnDestroy" is set. "AdditionalIncludePaths" is kept for callers;
// the include search does not read it.

#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudprocessor.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"

namespace rudsdk_20102 {

// An include directive of a shader source.
struct KRudShaderInclude {
    KString mDirective;     // as written, from '#' to the closing delimiter
    KString mResolvedPath;  // the file it names
    size_t mOffset = 0;     // where the directive starts in the source
};
using KRudShaderIncludes = std::vector<KRudShaderInclude>;

class KRudProcessorShaderDependency : public KRudProcessor {
    KRUD_OBJECT_DECLARE(KRudProcessorShaderDependency)

public:
    // Gathers a binding table's shader files (see the top of this file).
    // True for objects that are not binding tables, untouched.
    bool ProcessObject(KRudObject* object) override;
    // Removes what processing made (see the top of this file) and empties
    // "RootProcessPath".
    void Cleanup();

    // The include directives of a shader source's bytes, in order: each
    // "#include" followed, anywhere after it, by a name between "<" and ">"
    // or between double quotes; the search goes on after the directive.
    // Names are resolved with includeSearch's FindFileInProjects. False
    // when a name resolves to nothing or to a folder.
    virtual bool GetIncludeFiles(std::string_view source, KRudShaderIncludes& includes,
                                 const KRudXRefManager& includeSearch) const;
    // Writes source to copyPath (through KFileReplacement) with each
    // directive of includes replaced by one naming its file's copy. False
    // when an included file has no copy, a directive is not where it says,
    // or the write fails.
    virtual bool RewriteIncludePaths(std::string_view source, const KString& copyPath,
                                     const KRudShaderIncludes& includes);

    KRudTypedProperty<KString> mRootProcessPath;
    KRudTypedProperty<rudBool1> mCleanupOnDestroy;
    KRudTypedProperty<KString> mAdditionalIncludePaths;

protected:
    KRudProcessorShaderDependency(KRudObjectRegistrar* manager, const char* name)
        : KRudProcessor(manager, name)
    {
    }
    ~KRudProcessorShaderDependency() override = default;

    bool ConstructProperties(bool forceSet) override;
    // Cleanup when "CleanupOnDestroy" is set, then the object's own
    // destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    struct ProcessedFile {
        KString mSource;
        KString mCopy;
        KString mCopyName;  // its file name, as directives name it
    };

    // The root folder, chosen and made when needed; "" when it cannot be.
    KString PrepareRootFolder();
    // Every source of the table processed, up to the first that fails;
    // false then, or when there is none.
    bool ProcessUrls(const KRudProperty& urls);
    // Copies one file and, first, everything it includes, up to the first
    // that fails.
    bool ProcessFile(const KString& path);
    // A new, empty file in the root folder named after path, made so that
    // the name stays taken; "" when none is free.
    KString ReserveCopy(const KString& path);
    // The place of source in mProcessedFiles; size_t(-1) when absent.
    size_t FindProcessed(const KString& source) const;
    // The table's new file list: its own sources' copies, then the others.
    KString CopiesList(const KRudProperty& urls) const;

    // The files met, in order, and their places by source path (a view of
    // the entry's own mSource, which stays where it is). Emptied for every
    // table.
    std::deque<ProcessedFile> mProcessedFiles;
    std::unordered_map<std::string_view, size_t> mProcessedIndex;
    // Its projects: the folders of the files being processed.
    KRudXRefManager mIncludeSearch;

    // What Cleanup removes: the folder this processor made for itself,
    // the copies it wrote and the folders it made for a caller's path.
    KString mOwnFolder;
    std::vector<KString> mWrittenFiles;
    std::vector<KString> mMadeFolders;  // innermost first
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDPROCESSORSHADERDEPENDENCY_H
