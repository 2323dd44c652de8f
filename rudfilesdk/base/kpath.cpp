/*
 * Handles paths as text: arguments become string views that are cut, split into components and
 * joined again into new strings. Making a path relative runs through nearly all of it: both paths
 * are made absolute, cleaned, stripped of their drive and compared component by component. Most
 * functions work on the text alone, without checking that anything exists; a few ask the system
 * for the current directory or create temporary files. Nothing is kept between calls, but results
 * built on the current directory change when the process changes it.
 */
#include "rudfilesdk/base/kpath.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "rudfilesdk/base/kconfinedfile.h"

namespace rudsdk_20102 {
namespace {

using Text = std::string_view;

Text View(const char* text) { return text ? Text(text) : Text(); }

// A view made from a null path has a null data(), so "" stands in for it.
KString Make(Text text) { return KString(text.data() ? text.data() : "", text.size()); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool EndsWithSeparator(Text text) { return !text.empty() && IsSeparator(text.back()); }

bool IsNetworkPath(Text path) {
    // Both separators must be the same character: "\\srv" and "//srv" qualify, "/\srv" does not.
    return path.size() >= 2 && IsSeparator(path[0]) && path[0] == path[1];
}

bool IsAbsolute(Text path) {
    return path.find(':') != Text::npos || IsNetworkPath(path) || (!path.empty() && path[0] == '/');
}

// Position just after the last component's separator (0 when there is none).
size_t LastComponentStart(Text path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == Text::npos ? 0 : separator + 1;
}

// Position of the extension's '.' in the last component, npos when none.
size_t ExtensionDot(Text path) {
    // The dot must lie in the last component: "a.b/c" has its dot at 1 but the component starts at
    // 4, so there is no extension. In ".profile" the dot at 0 counts.
    const size_t dot = path.rfind('.');
    return dot != Text::npos && dot >= LastComponentStart(path) ? dot : Text::npos;
}

// The cut of KPathRemoveLastComponent and KPathGetFolder: at the last '/',
// else at the last '\'; npos when the path has neither.
size_t FolderEnd(Text path) {
    // A '/' wins even when a '\' follows it: "a/b\c" is cut at 1, leaving "a".
    size_t separator = path.rfind('/');
    if (separator == Text::npos)
        separator = path.rfind('\\');
    // "/name" keeps its root.
    if (separator == 0 && path[0] == '/')
        return 1;
    return separator;
}

// The components are views into path, so the text behind it must outlive the returned vector. Runs
// of separators yield nothing: "//a//b/" gives "a" and "b".
std::vector<Text> SplitComponents(Text path) {
    std::vector<Text> components;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        if (end > start)
            components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

KString Upper(Text text) { return Make(text).Upper(); }

// KPathGetFullPath, keeping a trailing separator: a path ending with one
// names a folder, which the callers below need to know.
KString MakeAbsolute(const char* path) {
    KString full = KPathGetFullPath(path);
    // KPathClean drops the trailing separator, so it is put back here. An empty result means
    // failure and must stay empty; adding '/' would turn it into the root.
    if (!full.IsEmpty() && EndsWithSeparator(View(path)) && !EndsWithSeparator(View(full.Buffer())))
        full += '/';
    return full;
}

}  // namespace

KString KPathJoin(const char* folder, const char* name) {
    const Text folderText = View(folder);
    // A null name is not relative, so it gives "" whatever the folder; an empty name is relative,
    // so "a" and "" give "a/".
    if (folderText.empty() || !KPathIsRelative(name))
        return Make(View(name));
    KString joined(folderText.data(), folderText.size());
    if (!EndsWithSeparator(folderText))
        joined += '/';
    joined += name ? name : "";
    return joined;
}

KString KPathJoinAndClean(const char* folder, const char* name) {
    return KPathClean(KPathJoin(folder, name).Buffer());
}

KString KPathChangeExtension(const char* path, const char* newExtension) {
    const Text text = View(path);
    // Without an extension the npos keeps the whole text, so the new one is simply appended.
    // "x.tar.gz" with ".zip" gives "x.tar.zip".
    KString changed = Make(text.substr(0, ExtensionDot(text)));
    changed += newExtension ? newExtension : "";
    return changed;
}

KString KPathGetFileName(const char* path, bool keepExtension) {
    const Text name = View(path).substr(LastComponentStart(View(path)));
    // No dot gives npos and keeps the full name; ".profile" without its extension becomes "".
    return Make(keepExtension ? name : name.substr(0, name.rfind('.')));
}

KString KPathGetExtension(const char* path) {
    const Text text = View(path);
    const size_t dot = ExtensionDot(text);
    return dot == Text::npos ? KString() : Make(text.substr(dot + 1));
}

bool KPathHasExtension(const char* path, const char* extension) {
    // The extension is compared without its dot, so callers pass "png", not ".png".
    return KPathGetExtension(path).CompareNoCase(extension) == 0;
}

KString KPathRemoveLastComponent(const char* path) {
    const Text text = View(path);
    // FolderEnd's npos makes substr keep everything, which is how a path without a separator comes
    // back unchanged.
    return Make(text.substr(0, FolderEnd(text)));
}

KString KPathGetFolder(const char* path) {
    const Text text = View(path);
    const size_t end = FolderEnd(text);
    return end == Text::npos ? KString() : Make(text.substr(0, end));
}

KString KPathGetDrive(const char* path) {
    const Text text = View(path);
    const size_t colon = text.rfind(':');
    if (colon != Text::npos)
        return Upper(text.substr(0, colon + 1));
    if (text.size() < 3 || !IsNetworkPath(text))
        return KString();
    int separators = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // In "\\srv\share\dir" the separators lie at 0, 1, 5 and 11; the fourth ends the share, so
        // the cut is at 11.
        if (IsSeparator(text[i]) && ++separators == 4)
            return Upper(text.substr(0, i));
    }
    return separators == 3 ? Upper(text) : KString();
}

KString KPathGetFolderWithoutDrive(const char* path) {
    KString folder = KPathGetFolder(path);
    if (folder.IsEmpty())
        folder = KPathGetCurrentDirectory();
    folder += '/';
    const int driveLength = KPathGetDrive(path).GetLen();
    // The drive is measured on the full path and may be longer than the folder: "//srv/share" has
    // a drive of 11 characters but the folder "//srv/" only 6, so the cut is limited to 6 and
    // gives "".
    return folder.MidToEnd(driveLength <= folder.GetLen() ? driveLength : folder.GetLen());
}

bool KPathIsRelative(const char* path) { return path && !IsAbsolute(path); }

KString KPathClean(const char* path) {
    const Text text = View(path);
    std::vector<Text> components = SplitComponents(text);

    KString cleaned;
    bool absolute = true;
    if (text.find(':') != Text::npos) {
        // The first component is the drive, kept as written.
        cleaned = Make(components.front());
        cleaned += '/';
        // Taken out of the list so that no ".." can remove the drive.
        components.erase(components.begin());
    } else if (IsNetworkPath(text)) {
        cleaned = "//";
    } else if (!text.empty() && text[0] == '/') {
        cleaned = "/";
    } else {
        absolute = false;
    }

    std::vector<Text> kept;
    // kept works as a stack, and unresolved counts each ".." that finds it empty. In "a/../../b"
    // the first ".." removes "a", the second is counted, and the result is "../b".
    int unresolved = 0;
    for (const Text& component : components) {
        if (component == ".")
            continue;
        if (component != "..")
            kept.push_back(component);
        else if (!kept.empty())
            kept.pop_back();
        else
            ++unresolved;
    }
    // Only an absolute path fails here. A relative one such as "a/.." also ends as "", so the
    // empty text alone does not prove an error.
    if (absolute && unresolved > 0)
        return KString();

    // The prefix already ends with '/', so the first component gets none before it.
    bool first = true;
    auto append = [&](Text component) {
        if (!first)
            cleaned += '/';
        // The length is passed because a view is not zero-terminated.
        cleaned.AppendBuffer(component.size(), component.data());
        first = false;
    };
    for (int i = 0; i < unresolved; ++i)
        append("..");
    for (const Text& component : kept)
        append(component);
    return cleaned;
}

KString KPathGetCurrentDirectory() {
    std::vector<char> buffer(256);
    while (!getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer is too small, so it doubles from 256 until the path fits; other
        // errors, such as a removed directory, give "".
        if (errno != ERANGE)
            return KString();
        buffer.resize(buffer.size() * 2);
    }
    return KString(buffer.data());
}

KString KPathFixToCurrentDirectory(const char* path) {
    // Only a leading '/' counts as absolute here, unlike in KPathIsRelative: "c:\x" gets the
    // current directory in front, as the system takes it for an ordinary name.
    if (!path || !*path || *path == '/') return KString(path ? path : "");
    KString fixed = KPathGetCurrentDirectory();
    if (fixed.IsEmpty()) return KString(path);
    // The root alone ends with its separator; "//" would start a network path.
    if (fixed.Buffer()[fixed.GetLen() - 1] != '/') fixed += '/';
    fixed += path;
    return fixed;
}

KString KPathGetFullPath(const char* path) {
    if (!KPathIsRelative(path))
        return KPathClean(path);
    const KString current = KPathGetCurrentDirectory();
    // Needed because KPathJoin returns the name alone for an empty folder, which would pass a
    // relative path off as a full one.
    if (current.IsEmpty())
        return KString();
    return KPathClean(KPathJoin(current.Buffer(), path).Buffer());
}

KString KPathMakeRelative(const char* fromFolder, const char* toPath) {
    const KString from = MakeAbsolute(fromFolder);
    const KString to = MakeAbsolute(toPath);
    if (from.IsEmpty() || to.IsEmpty())
        return KString();
    if (KPathGetDrive(from.Buffer()) != KPathGetDrive(to.Buffer()))
        return to;

    // These two strings must stay named locals, since the component views below point into their
    // buffers.
    const KString fromFolderText = KPathGetFolderWithoutDrive(from.Buffer());
    const KString toFolderText = KPathGetFolderWithoutDrive(to.Buffer());
    const std::vector<Text> fromComponents = SplitComponents(View(fromFolderText.Buffer()));
    const std::vector<Text> toComponents = SplitComponents(View(toFolderText.Buffer()));
    size_t common = 0;
    // Components are compared with case, though drives are not. From "/a/b/c/" to "/a/d/f.txt" one
    // component is shared, two are left in the source and "d" in the target: "../../d/f.txt".
    while (common < fromComponents.size() && common < toComponents.size()
           && fromComponents[common] == toComponents[common])
        ++common;

    KString relative;
    for (size_t i = common; i < fromComponents.size(); ++i)
        relative += "../";
    for (size_t i = common; i < toComponents.size(); ++i) {
        relative.AppendBuffer(toComponents[i].size(), toComponents[i].data());
        relative += '/';
    }
    // Empty when the target ends with a separator, so a folder result ends with '/', or is "" when
    // both folders are the same.
    relative += KPathGetFileName(to.Buffer(), true);
    return relative;
}

KString KPathGetRelativeFilePath(const char* folder, const char* filePath) {
    KString fileFolder = KPathGetFolder(filePath);
    if (fileFolder.IsEmpty())
        fileFolder = KPathGetCurrentDirectory();
    // Marks the text as a folder; otherwise KPathMakeRelative would take its last component for a
    // file name.
    fileFolder += '/';
    const KString relativeFolder = KPathMakeRelative(folder, fileFolder.Buffer());
    return KPathJoinAndClean(relativeFolder.Buffer(), KPathGetFileName(filePath, true).Buffer());
}

KString KPathGetTempFileName(const char* folder, const char* prefix) {
    const KString directory = (folder && *folder) ? KString(folder) : KPathGetTempDirectory();
    // The prefix should be relative, as KPathJoin drops the folder in front of an absolute name.
    KString pattern = KPathJoin(directory.Buffer(), prefix ? prefix : "");
    pattern += "XXXXXX";
    // mkstemp replaces the six X in place, so it needs a writable copy including the terminator.
    std::vector<char> name(pattern.Buffer(), pattern.Buffer() + pattern.GetLen() + 1);
    const int descriptor = mkstemp(name.data());
    KString result;
    if (descriptor < 0) {
        result.Invalidate();
        return result;
    }
    // Only the descriptor is released; the empty file stays to hold the name, and removing it is
    // up to the caller.
    close(descriptor);
    result = name.data();
    return result;
}

KString KPathGetTempDirectory() {
    const char* directory = getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one.
    KString folder((directory && *directory) ? directory : "/tmp");
    if (!EndsWithSeparator(View(folder.Buffer())))
        folder += '/';
    return folder;
}

KString KPathCreateTempDirectory(const char* prefix) {
    return KDirectoryCreatePrivate(KPathGetTempDirectory().Buffer(), prefix);
}

}  // namespace rudsdk_20102
