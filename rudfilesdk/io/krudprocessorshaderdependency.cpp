/*
 * Copies the shader sources a binding table lists, and the files they include, into one folder,
 * and points the table at the copies. ProcessObject prepares the folder, then ProcessFile walks
 * the includes depth first: each file is read, given a reserved copy, scanned for directives and,
 * once its includes are done, written with the names of their copies. The list of processed files
 * ties these steps together, as it yields both the new include names and the table's new list.
 * Files written and folders made stay on record across calls until Cleanup, which Destruct runs
 * when CleanupOnDestroy is set.
 */
#include "rudfilesdk/io/krudprocessorshaderdependency.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "rudfilesdk/base/kconfinedfile.h"
#include "rudfilesdk/base/kfilereplacement.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"

namespace rudsdk_20102 {

KRudClassId KRudProcessorShaderDependency::ClassId;

namespace {

// Sources of this size or more are refused.
constexpr size_t kSourceLimit = 5242880;
// Numbered copy names run from 1 to this.
constexpr int kLastCopyNumber = 9997;
constexpr std::string_view kInclude = "#include";
// No place in mProcessedFiles.
constexpr size_t kNone = size_t(-1);

std::string_view ViewOf(const KString& text) { return {text.Buffer(), size_t(text.GetLen())}; }

// The whole of a regular file, when it is below the limit.
bool ReadSource(const KString& path, std::string& content)
{
    // Not blocking: a pipe at the name must not wait for a writer.
    const int descriptor = open(path.Buffer(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status;
    bool whole = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    content.clear();
    // The size is only a hint for the buffer: the loop below reads to the end of the file, even if
    // the file has grown since.
    if (whole)
        content.reserve(std::min(size_t(status.st_size) + 1, kSourceLimit));
    char buffer[65536];
    while (whole && content.size() < kSourceLimit) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            whole = count == 0;
            break;
        }
        content.append(buffer, size_t(count));
    }
    close(descriptor);
    // The loop also ends on reaching the limit with the file not read to its end, so whole alone
    // would accept the first part of a longer file.
    return whole && content.size() < kSourceLimit;
}

// Puts bytes in path's place whole, or leaves path as it was. The path is
// a copy's name the processor chose: a link put there meanwhile is
// replaced, not written through.
bool WriteWhole(const KString& path, std::string_view bytes)
{
    KFileReplacement replacement;
    if (!replacement.Begin(path.Buffer(), KFileReplacement::eREPLACE_LINK))
        return false;
    // The private file is the replacement's own, made new: never a link.
    const int descriptor =
        open(replacement.GetPath().Buffer(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool written = KFileWriteAll(descriptor, bytes.data(), bytes.size());
    // A close can report a write that failed late, so its result counts too. It runs before the
    // results are tested, which releases the descriptor after a failed write as well.
    const bool closed = close(descriptor) == 0;
    return written && closed && replacement.Commit();
}

// The folders of path that do not exist yet, innermost first.
std::vector<KString> MissingFolders(const KString& path)
{
    std::vector<KString> missing;
    // With only /a present, /a/b/c gives /a/b/c and then /a/b, the order in which Cleanup can
    // remove them.
    for (KString folder = KPathClean(path.Buffer());
         !folder.IsEmpty() && !KDirectoryExists(folder.Buffer());) {
        missing.push_back(folder);
        const KString parent = KPathGetFolder(folder.Buffer());
        // A folder that is its own parent would keep the loop going for ever.
        if (parent == folder)
            break;
        folder = parent;
    }
    return missing;
}

// Finds the delimiters after each "#include" without searching the same
// bytes twice, so that a source of many directives without names takes one
// pass: a search that failed from some place fails from every later one.
class KDelimiterSearch {
public:
    explicit KDelimiterSearch(std::string_view text) : mText(text) {}

    // The first '<' or '"' at or after from.
    size_t Opening(size_t from)
    {
        // The last answer holds for a start between mOpeningFrom and mOpening. After a search from
        // 10 that found 25, a call from 18 gets 25 at once, and one from 26 searches again. The
        // initial values make the first call search.
        if (from < mOpeningFrom || from > mOpening) {
            mOpeningFrom = from;
            mOpening = mText.find_first_of("<\"", from);
        }
        return mOpening;
    }
    // The '>' or '"' that closes the one at opening.
    size_t Closing(size_t opening)
    {
        const bool angle = mText[opening] == '<';
        // Each kind of delimiter has its own mark, as a failed search for '>' says nothing about
        // '"'.
        size_t& failedFrom = mClosingFailedFrom[angle ? 1 : 0];
        if (opening + 1 >= failedFrom)
            return std::string_view::npos;
        const size_t closing = mText.find(angle ? '>' : '"', opening + 1);
        if (closing == std::string_view::npos)
            failedFrom = opening + 1;
        return closing;
    }

private:
    std::string_view mText;
    size_t mOpeningFrom = std::string_view::npos;
    size_t mOpening = 0;
    size_t mClosingFailedFrom[2] = {std::string_view::npos, std::string_view::npos};
};

}  // namespace

bool KRudProcessorShaderDependency::ConstructProperties(bool forceSet)
{
    KRudProcessor::ConstructProperties(forceSet);
    const KRudDataType& text = KRudGetDataType(eDT_KSTRING);
    mRootProcessPath.StaticInit(this, "RootProcessPath", text, KString(), forceSet);
    mCleanupOnDestroy.StaticInit(this, "CleanupOnDestroy", KRudGetDataType(eDT_BOOL), true,
                                 forceSet);
    mAdditionalIncludePaths.StaticInit(this, "AdditionalIncludePaths", text, KString(), forceSet);
    return true;
}

void KRudProcessorShaderDependency::Destruct(bool recursive, bool dependents)
{
    // Cleanup still uses the object's properties, so it comes before the base class's Destruct.
    if (mCleanupOnDestroy.Get())
        Cleanup();
    KRudProcessor::Destruct(recursive, dependents);
}

void KRudProcessorShaderDependency::Cleanup()
{
    // Files go before folders, as rmdir removes only an empty folder. A made folder that holds
    // something else stays.
    for (const KString& file : mWrittenFiles)
        unlink(file.Buffer());
    for (const KString& folder : mMadeFolders)
        rmdir(folder.Buffer());
    if (!mOwnFolder.IsEmpty())
        KDirectoryRemove(mOwnFolder.Buffer(), true);
    mWrittenFiles.clear();
    mMadeFolders.clear();
    mOwnFolder = KString();
    // An empty path makes the next PrepareRootFolder create a temporary folder, instead of going
    // on with the one just cleaned up.
    if (!mRootProcessPath.Get().IsEmpty()) {
        const KString empty;
        mRootProcessPath.Set(&empty, eRUD_KSTRING);
    }
}

bool KRudProcessorShaderDependency::ProcessObject(KRudObject* object)
{
    KRudBindingTable* table = KRudCast<KRudBindingTable>(object);
    // An object of another class is passed over, and that counts as success.
    if (!table)
        return true;
    if (PrepareRootFolder().IsEmpty())
        return false;
    // The index's keys are views into the texts of mProcessedFiles, so it is emptied first.
    // mWrittenFiles is kept, as Cleanup still needs the copies of earlier tables.
    mProcessedIndex.clear();
    mProcessedFiles.clear();
    mIncludeSearch.RemoveAllXRefProjects();

    KRudProperty& urls = table->GetDescAbsoluteURL();
    // On failure the table keeps its URLs, and the copies made so far wait for Cleanup.
    if (!ProcessUrls(urls))
        return false;
    // The list takes its order from the old URLs, so it is built before they are overwritten.
    const KString list = CopiesList(urls);
    urls.Set(&list, eRUD_KSTRING);
    return true;
}

KString KRudProcessorShaderDependency::PrepareRootFolder()
{
    KString root = mRootProcessPath.Get();
    if (root.IsEmpty()) {
        KString prefix("rud.shader.temp.");
        prefix += KString(GetUniqueID());
        prefix += '.';
        prefix += KString(int(getpid()));
        prefix += '.';
        root = KPathCreateTempDirectory(prefix.Buffer());
        if (root.IsEmpty())
            return root;
        mOwnFolder = root;
        // Stored in the property so that later calls use the same folder.
        mRootProcessPath.Set(&root, eRUD_KSTRING);
    }
    // Looked up before the folder is created, as afterwards nothing would be missing to record.
    std::vector<KString> missing = MissingFolders(root);
    if (missing.empty())
        return root;
    KString folder = root;
    folder += '/';
    if (!KDirectoryCreate(folder.Buffer()))
        return KString();
    // New folders go in front, as they may lie inside ones recorded earlier and Cleanup removes
    // from the start of the list.
    mMadeFolders.insert(mMadeFolders.begin(), missing.begin(), missing.end());
    return root;
}

bool KRudProcessorShaderDependency::ProcessUrls(const KRudProperty& urls)
{
    const int count = KRudXRefManager::GetUrlCount(urls);
    for (int index = 0; index < count; ++index) {
        if (!ProcessFile(KRudXRefManager::GetUrl(urls, index)))
            return false;
    }
    // A table without URLs counts as failed, so ProcessObject leaves it unchanged.
    return count > 0;
}

// True when path and all it includes were copied and rewritten, or path was processed before. If A
// includes B and C, A is opened first, B and C are opened and written in turn, and A is written
// last. When an include fails, the files that lead to it are left as plain copies and the result
// is false.
bool KRudProcessorShaderDependency::ProcessFile(const KString& path)
{
    // The files under way, the outermost first, each with its includes and
    // the next of them to process: a list of their own rather than the call
    // stack, as files include one another as deep as they like. A file is
    // rewritten once everything it includes is copied.
    struct Open {
        KString mPath;
        KString mCopy;
        std::string mSource;
        KRudShaderIncludes mIncludes;
        size_t mNext = 0;
        bool mProcessed = true;
    };
    std::vector<Open> open;
    // Opens file unless it was processed before (true); false when it
    // cannot be read or copied.
    const auto start = [&](const KString& file) {
        // This also finds files that are still open, as they are entered before their includes are
        // started. If A includes B and B includes A, B gets the name of A's copy and the walk
        // ends.
        if (FindProcessed(file) != kNone)
            return true;
        Open opened{file, KString(), std::string()};
        if (!ReadSource(file, opened.mSource))
            return false;
        opened.mCopy = ReserveCopy(file);
        if (opened.mCopy.IsEmpty())
            return false;
        const ProcessedFile& entry = mProcessedFiles.emplace_back(
            ProcessedFile{file, opened.mCopy, KPathGetFileName(opened.mCopy.Buffer(), true)});
        // The key has to view the entry's own text, since file belongs to the caller and may be
        // gone while the index is still in use.
        mProcessedIndex.emplace(ViewOf(entry.mSource), mProcessedFiles.size() - 1);
        // Includes are looked for next to this file while it is open.
        opened.mProcessed =
            mIncludeSearch.AddXRefProjectUrl(file.Buffer(), KPathGetFolder(file.Buffer()).Buffer()) &&
            GetIncludeFiles(opened.mSource, opened.mIncludes, mIncludeSearch);
        open.push_back(std::move(opened));
        // True even when an include was not found: mProcessed carries that failure, so the file
        // still gets its plain copy.
        return true;
    };
    bool processed = start(path);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.mProcessed && top.mNext < top.mIncludes.size()) {
            // Starting an include may grow the list and move its elements, so top must not be used
            // after it. The include's path is copied out, and the including file is reached by its
            // index.
            const size_t at = open.size() - 1;
            const KString include = top.mIncludes[top.mNext++].mResolvedPath;
            if (!start(include))
                open[at].mProcessed = false;
            continue;
        }
        processed = top.mProcessed && RewriteIncludePaths(top.mSource, top.mCopy, top.mIncludes);
        if (!processed)
            WriteWhole(top.mCopy, top.mSource);  // the plain copy, as far as it goes
        mIncludeSearch.RemoveXRefProject(top.mPath.Buffer());
        open.pop_back();
        if (!open.empty())
            open.back().mProcessed = processed;
    }
    return processed;
}

KString KRudProcessorShaderDependency::ReserveCopy(const KString& path)
{
    const KString root = mRootProcessPath.Get();
    const KString name = KPathGetFileName(path.Buffer(), true);
    const KString stem = KPathGetFileName(path.Buffer(), false);
    const KString extension = KPathGetExtension(path.Buffer());
    // When noise.glsl is taken, noise.1.glsl is tried next, then noise.2.glsl.
    for (int number = 0; number <= kLastCopyNumber; ++number) {
        KString candidateName = name;
        if (number > 0) {
            candidateName = stem;
            candidateName += '.';
            candidateName += KString(number);
            if (!extension.IsEmpty()) {
                candidateName += '.';
                candidateName += extension;
            }
        }
        const KString candidate = KPathJoin(root.Buffer(), candidateName.Buffer());
        // Creating the file, rather than testing for it, claims the name in one step, so two
        // sources of the same name get different copies.
        const int descriptor = KFileCreateNew(candidate.Buffer());
        if (descriptor >= 0) {
            close(descriptor);
            mWrittenFiles.push_back(candidate);
            return candidate;
        }
        // Only a taken name is worth another number; a different error ends the search with an
        // empty path.
        if (errno != EEXIST)
            break;
    }
    return KString();
}

size_t KRudProcessorShaderDependency::FindProcessed(const KString& source) const
{
    const auto found = mProcessedIndex.find(ViewOf(source));
    return found == mProcessedIndex.end() ? kNone : found->second;
}

KString KRudProcessorShaderDependency::CopiesList(const KRudProperty& urls) const
{
    // The copies of the URLs come first, in the URLs' order, then the rest in the order they were
    // opened. For URLs A and B where A includes C, the files were opened as A, C, B and the list
    // reads A, B, C. A file met twice is listed once.
    std::vector<bool> listed(mProcessedFiles.size(), false);
    KString list;
    const auto append = [&](size_t index) {
        if (listed[index])
            return;
        listed[index] = true;
        if (!list.IsEmpty())
            list += '|';
        list += mProcessedFiles[index].mCopy;
    };
    const int count = KRudXRefManager::GetUrlCount(urls);
    for (int index = 0; index < count; ++index) {
        const size_t found = FindProcessed(KRudXRefManager::GetUrl(urls, index));
        if (found != kNone)
            append(found);
    }
    for (size_t index = 0; index < mProcessedFiles.size(); ++index)
        append(index);
    return list;
}

bool KRudProcessorShaderDependency::GetIncludeFiles(std::string_view source,
                                                    KRudShaderIncludes& includes,
                                                    const KRudXRefManager& includeSearch) const
{
    // Names met before in this source, and what they resolved to.
    std::unordered_map<std::string_view, KString> resolved;
    KDelimiterSearch delimiters(source);
    // The search goes by plain text, so a directive inside a comment counts as well, and a name
    // that cannot be resolved fails the whole scan.
    for (size_t at = source.find(kInclude); at != std::string_view::npos;) {
        const size_t opening = delimiters.Opening(at + kInclude.size());
        if (opening == std::string_view::npos)
            break;
        const size_t closing = delimiters.Closing(opening);
        // Without a closing delimiter this directive is skipped, but a later one may use the other
        // delimiter and be complete.
        if (closing == std::string_view::npos) {
            at = source.find(kInclude, at + kInclude.size());
            continue;
        }
        const std::string_view name = source.substr(opening + 1, closing - opening - 1);
        auto known = resolved.find(name);
        if (known == resolved.end()) {
            // A folder is no file to include.
            KString path;
            // A null character would end the name early in Buffer(), and a file of the shorter
            // name could be found instead.
            if (name.find('\0') != std::string_view::npos ||
                !includeSearch.FindFileInProjects(KString(name.data(), name.size()).Buffer(), path) ||
                KDirectoryExists(path.Buffer()))
                return false;
            known = resolved.emplace(name, path).first;
        }
        // The directive is kept from '#' to its closing delimiter: in "#include <a.h>" at offset 0
        // the closing one is at 13, which gives 14 characters.
        includes.push_back(
            {KString(source.data() + at, closing + 1 - at), known->second, at});
        at = source.find(kInclude, closing + 1);
    }
    return true;
}

bool KRudProcessorShaderDependency::RewriteIncludePaths(std::string_view source,
                                                        const KString& copyPath,
                                                        const KRudShaderIncludes& includes)
{
    std::string rewritten;
    rewritten.reserve(source.size() + includes.size() * 8);
    size_t copied = 0;
    for (const KRudShaderInclude& include : includes) {
        const size_t file = FindProcessed(include.mResolvedPath);
        const size_t length = size_t(include.mDirective.GetLen());
        // The includes must follow one another in the source and still match its text. The size
        // test has to come before substr, which throws for an offset past the end.
        if (file == kNone || include.mOffset < copied || include.mOffset > source.size() ||
            source.substr(include.mOffset, length) !=
                std::string_view(include.mDirective.Buffer(), length))
            return false;
        rewritten.append(source, copied, include.mOffset - copied);
        rewritten += kInclude;
        rewritten += " \"";
        // The bare file name is enough, as the copies lie side by side in one folder. Angle
        // brackets become quotes: <lib/noise.glsl> turns into "noise.glsl" if its copy has that
        // name.
        rewritten += ViewOf(mProcessedFiles[file].mCopyName);
        rewritten += '"';
        copied = include.mOffset + length;
    }
    // The text after the last directive, or the whole source when there are no includes.
    rewritten.append(source, copied);
    return WriteWhole(copyPath, rewritten);
}

}  // namespace rudsdk_20102
