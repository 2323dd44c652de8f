#ifndef RUDFILESDK_OBJECTMODEL_KRUDXREFMANAGER_H
#define RUDFILESDK_OBJECTMODEL_KRUDXREFMANAGER_H

// KRudXRefManager: where the files that objects refer to lie.
//
// Objects name external files (textures, videos, referenced documents) by
// URL properties, which may hold several URLs separated by "|". A URL may be
// absolute, relative to the document that holds it, relative to that
// document's ".rdm" media folder, or relative to a named project folder.
// The SDK manager owns one XRef manager; readers, writers and libraries ask
// it for the existing file a URL stands for.
//
// A document offers five folders, from its document info, in this order:
// its embedded-media folder ("DocumentEmbeddedUrl"), the folder of its file
// ("DocumentUrl") and that file's ".rdm" media folder, then the same two of
// the file it was read from ("SrcDocumentUrl"). Projects are tried after
// the document's folders, in the order they were added. A path "exists"
// when it names a file or a folder.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudDocument;
class KRudProperty;

class KRudXRefManager {
public:
    // The number of folders a document offers (see above).
    enum { eDOCUMENT_FOLDER_COUNT = 5 };

    KRudXRefManager() = default;
    virtual ~KRudXRefManager();
    KRudXRefManager(const KRudXRefManager&) = delete;
    KRudXRefManager& operator=(const KRudXRefManager&) = delete;

    // --- Projects ------------------------------------------------------------
    // Sets the project of that name (adding it when absent); the folder is
    // stored cleaned. False for a null name or when memory runs out.
    bool AddXRefProject(const char* name, const char* extension, const char* url);
    bool AddXRefProjectUrl(const char* name, const char* url) { return AddXRefProject(name, "", url); }
    // False when no project has that name.
    bool RemoveXRefProject(const char* name);
    void RemoveAllXRefProjects();
    // The folder of the project whose name equals name byte for byte, or
    // null. Valid until the project is changed or removed.
    const char* GetXRefProjectUrl(const char* name) const;

    // --- URL lists -----------------------------------------------------------
    // The "|"-separated URLs of the property's string value: how many (0
    // for an empty value), the one at index cleaned ("" out of range), and
    // whether it is relative.
    static int GetUrlCount(const KRudProperty& property);
    static KString GetUrl(const KRudProperty& property, int index);
    static bool IsRelativeUrl(const KRudProperty& property, int index);

    // --- Resolution ------------------------------------------------------------
    // The existing path url stands for, in result; true when one exists.
    // A relative url is tried in the document's folders (with no document,
    // or when none holds it, in the projects, then by its file name alone).
    // An absolute url that does not exist is made relative to each of the
    // document's folders in turn and looked for in the projects. On failure
    // result holds an absolute url as given, a relative one cleaned (its
    // file name alone when that was tried last); an empty url gives an
    // empty result.
    bool GetResolvedUrl(const char* url, KRudDocument* document, KString& result) const;
    // GetResolvedUrl of the property's URL at index, with the document of
    // the property's object.
    bool GetResolvedPropertyUrl(const KRudProperty& property, int index, KString& result) const;
    // The first file (never a folder) whose name begins with prefix's file
    // name, ignoring case, and has the extension (ignoring case and a
    // leading "."; any for null). A relative prefix is looked for below the
    // document's folders, then below the projects; an absolute one in its
    // own folder. The full path in result; false when nothing matches.
    bool GetFirstMatchingUrl(const char* prefix, const char* extension, KRudDocument* document,
                             KString& result) const;
    // The existing file or folder path stands for in the projects alone: a
    // relative path joined with each project's folder in order, then its
    // bare file name the same way; an absolute path as it is. The cleaned
    // path in result; false when none exists.
    bool FindFileInProjects(const char* path, KString& result) const;

private:
    struct Project {
        KString mName;
        KString mExtension;
        KString mUrl;
    };
    Project* Find(const char* name) const;

    KArrayTemplate<Project*> mProjects;  // owned
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDXREFMANAGER_H
