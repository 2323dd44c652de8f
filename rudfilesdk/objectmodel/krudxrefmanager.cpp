/*
 * Turns the URLs that objects store into paths that exist on disk, by joining them with candidate
 * folders and testing each result. The projects are heap records owned by one list, and the order
 * of that list is the search order. GetResolvedPropertyUrl picks one URL out of a property's list
 * and hands it to GetResolvedUrl, which tries the document's folders and then falls back on
 * FindFileInProjects. GetFirstMatchingUrl goes through the same folders and projects, but reads
 * directories to match the start of a name.
 */
#include "rudfilesdk/objectmodel/krudxrefmanager.h"

#include <new>

#include "rudfilesdk/base/kdirectoryiterator.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/objectmodel/kruddocumentlink.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"

namespace rudsdk_20102 {

namespace {

const char kUrlSeparator = '|';

bool PathExists(const KString& path)
{
    return !path.IsEmpty() && (KFileExists(path.Buffer()) || KDirectoryExists(path.Buffer()));
}

// folder followed by path; path alone for an empty folder.
KString InFolder(const KString& folder, const char* path)
{
    return KPathJoinAndClean(folder.Buffer(), path);
}

// The folders of document, or none; each ends with "/" or is empty.
struct KDocumentFolders {
    // A null document leaves every folder empty, so callers can loop over the array without a
    // separate case.
    explicit KDocumentFolders(KRudDocument* document)
    {
        if (document)
            KRudDocumentLink::GetXRefFolders(document, mFolders);
    }
    KString mFolders[KRudXRefManager::eDOCUMENT_FOLDER_COUNT];
};

// The "|"-separated part of list at index; invalid when there is none.
KString UrlAt(const KString& list, int index)
{
    int start = 0;
    // Each pass skips one URL. For "a|b|c" and index 1, the separator at 1 moves start to 2; the
    // next separator is at 3, so Mid(2, 1) gives "b".
    for (; index > 0; --index) {
        const int separator = list.FindChar(kUrlSeparator, start);
        // Running out of separators gives an invalid string, which GetUrl can tell from a valid
        // but empty URL such as the middle one of "a||b".
        if (separator < 0)
            return KString(nullptr);
        start = separator + 1;
    }
    const int end = list.FindChar(kUrlSeparator, start);
    return end < 0 ? list.MidToEnd(start) : list.Mid(start, end - start);
}

// The first file of folder joined with prefix's folder part whose name
// begins with prefix's file name and has the extension (any for null).
bool FindByPrefix(const KString& folder, const char* prefix, const char* extension, KString& result)
{
    const KString folderPart = KPathRemoveLastComponent(prefix);
    const KString namePart = KPathGetFileName(prefix, true);
    // When removing the last component leaves prefix unchanged, prefix has no folder part and
    // folder itself is searched.
    const KString searchFolder =
        KPathGetFullPath(folderPart != prefix ? KPathJoin(folder.Buffer(), folderPart.Buffer()).Buffer()
                                              : folder.Buffer());
    KDirectoryIterator entries;
    if (!entries.Open(searchFolder.Buffer()))
        return false;
    // Open already stands on the first entry, so the entry is read before Next is called.
    do {
        const KString name(entries.GetEntryName());
        if (name.IsEmpty() || entries.IsDirectory())
            continue;
        // A name shorter than the prefix cannot match, as Left then gives the whole name. An empty
        // name part matches every file.
        if (name.Left(namePart.GetLen()).CompareNoCase(namePart.Buffer()) != 0)
            continue;
        // The extension is compared without its dot, which GetFirstMatchingUrl has stripped.
        if (extension && KString(entries.GetEntryExtension()).CompareNoCase(extension) != 0)
            continue;
        result = KPathJoin(searchFolder.Buffer(), name.Buffer());
        return true;
    } while (entries.Next());
    return false;
}

}  // namespace

KRudXRefManager::~KRudXRefManager() { RemoveAllXRefProjects(); }

// ---------------------------------------------------------------- projects

bool KRudXRefManager::AddXRefProject(const char* name, const char* extension, const char* url)
{
    if (!name)
        return false;
    // An existing project is updated in place, so it keeps its position in the search order.
    Project* project = Find(name);
    if (!project) {
        project = new (std::nothrow) Project{name, {}, {}};
        if (!project)
            return false;
        // Until the list has accepted the record nobody else owns it, so a failed Add must delete
        // it here.
        if (mProjects.Add(project) < 0) {
            delete project;
            return false;
        }
    }
    project->mExtension = extension ? extension : "";
    project->mUrl = KPathClean(url);
    return true;
}

bool KRudXRefManager::RemoveXRefProject(const char* name)
{
    Project* project = Find(name);
    if (!project)
        return false;
    // The record leaves the list before it is deleted, so the list never holds a dangling pointer.
    mProjects.Remove(project);
    delete project;
    return true;
}

void KRudXRefManager::RemoveAllXRefProjects() { mProjects.DeleteAllAndClear(); }

const char* KRudXRefManager::GetXRefProjectUrl(const char* name) const
{
    const Project* project = Find(name);
    return project ? project->mUrl.Buffer() : nullptr;
}

KRudXRefManager::Project* KRudXRefManager::Find(const char* name) const
{
    if (!name)
        return nullptr;
    for (Project* project : mProjects) {
        if (project->mName == name)
            return project;
    }
    return nullptr;
}

// ---------------------------------------------------------------- URL lists

int KRudXRefManager::GetUrlCount(const KRudProperty& property)
{
    const KString list = KRudGet<KString>(property);
    if (list.IsEmpty())
        return 0;
    int count = 1;
    // Counts separators, so empty URLs count too: "a||b" gives 3.
    for (int at = list.FindChar(kUrlSeparator); at >= 0; at = list.FindChar(kUrlSeparator, at + 1))
        ++count;
    return count;
}

KString KRudXRefManager::GetUrl(const KRudProperty& property, int index)
{
    // Without this check a negative index would skip the loop in UrlAt and give the first URL.
    if (index < 0)
        return KString();
    const KString url = UrlAt(KRudGet<KString>(property), index);
    return url.IsValid() ? KPathClean(url.Buffer()) : KString();
}

bool KRudXRefManager::IsRelativeUrl(const KRudProperty& property, int index)
{
    return KPathIsRelative(GetUrl(property, index).Buffer());
}

// ---------------------------------------------------------------- resolution

bool KRudXRefManager::FindFileInProjects(const char* path, KString& result) const
{
    if (!path)
        return false;
    // An absolute path is not joined with any project; result receives its cleaned form even when
    // nothing exists there.
    if (!KPathIsRelative(path)) {
        result = KPathClean(path);
        return PathExists(result);
    }
    for (const Project* project : mProjects) {
        const KString candidate = InFolder(project->mUrl, path);
        if (PathExists(candidate)) {
            result = candidate;
            return true;
        }
    }
    // After "tex/wood.png" has failed in every project, "wood.png" is tried in all of them again.
    // The recursion ends there, because a bare name equals its own file name, and on failure
    // result keeps that bare name.
    const KString fileName = KPathGetFileName(path, true);
    if (!fileName.IsEmpty() && fileName != path)
        return FindFileInProjects(fileName.Buffer(), result);
    result = KPathClean(path);
    return false;
}

bool KRudXRefManager::GetResolvedUrl(const char* url, KRudDocument* document, KString& result) const
{
    // The result is cleared before url is read, so url must not point into result's buffer.
    result = KString();
    if (!url || !*url)
        return false;
    const KDocumentFolders folders(document);
    if (KPathIsRelative(url)) {
        if (document) {
            // An empty embedded-media folder is skipped; the others, empty,
            // give the url as it stands.
            const int first = folders.mFolders[0].IsEmpty() ? 1 : 0;
            for (int index = first; index < eDOCUMENT_FOLDER_COUNT; ++index) {
                const KString candidate = InFolder(folders.mFolders[index], url);
                if (PathExists(candidate)) {
                    result = candidate;
                    return true;
                }
            }
        }
        return FindFileInProjects(url, result);
    }
    // Set first, so that a failed search leaves the absolute url in result. The project search
    // below writes to a separate string for the same reason.
    result = url;
    if (PathExists(result))
        return true;
    if (!document)
        return false;
    for (const KString& folder : folders.mFolders) {
        if (folder.IsEmpty())
            continue;
        KString found;
        // With folder "/work/" and url "/work/tex/a.png", the projects are searched for
        // "tex/a.png" and then for "a.png". This finds files that were moved from the document's
        // folder into a project.
        if (FindFileInProjects(KPathMakeRelative(folder.Buffer(), url).Buffer(), found)) {
            result = found;
            return true;
        }
    }
    return false;
}

bool KRudXRefManager::GetResolvedPropertyUrl(const KRudProperty& property, int index,
                                             KString& result) const
{
    // A property without an owner object has no document, so a relative URL is looked for in the
    // projects alone.
    KRudObject* owner = property.GetRudObject();
    return GetResolvedUrl(GetUrl(property, index).Buffer(), owner ? owner->GetDocument() : nullptr,
                          result);
}

bool KRudXRefManager::GetFirstMatchingUrl(const char* prefix, const char* extension,
                                          KRudDocument* document, KString& result) const
{
    if (!prefix)
        return false;
    if (extension && *extension == '.')
        ++extension;
    // An absolute prefix brings its own folder, so it is searched once, with an empty folder to
    // join to.
    if (!KPathIsRelative(prefix))
        return FindByPrefix(KString(), prefix, extension, result);
    const KDocumentFolders folders(document);
    for (const KString& folder : folders.mFolders) {
        if (!folder.IsEmpty() && FindByPrefix(folder, prefix, extension, result))
            return true;
    }
    for (const Project* project : mProjects) {
        if (FindByPrefix(project->mUrl, prefix, extension, result))
            return true;
    }
    return false;
}

}  // namespace rudsdk_20102
