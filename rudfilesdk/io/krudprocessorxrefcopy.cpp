#include "rudfilesdk/io/krudprocessorxrefcopy.h"

#include "rudfilesdk/base/kdirectoryiterator.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudlogmsg.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"

namespace rudsdk_20102 {

KRudClassId KRudProcessorXRefCopy::ClassId;

namespace {

const char kCopyFailed[] = "{object}.{property}: Unable to copy copy \"{source}\" to \"{dest}\".";

// A cleaned relative path that leaves its folder ("..", "../x").
bool Climbs(const KString& path)
{
    return path == ".." || path.Left(3) == "../";
}

// The copy's name below the output folder for the cleaned URL: the URL
// itself when it stays inside its folder, else its file name.
KString TargetName(const KString& url)
{
    return KPathIsRelative(url.Buffer()) && !Climbs(url) ? url
                                                         : KPathGetFileName(url.Buffer(), true);
}

// path (cleaned) names something strictly inside folder (cleaned).
bool IsInside(const KString& folder, const KString& path)
{
    if (folder.IsEmpty())
        return !path.IsEmpty() && KPathIsRelative(path.Buffer()) && !Climbs(path);
    KString prefix = folder;
    if (prefix[prefix.GetLen() - 1] != '/')
        prefix += '/';
    return path.GetLen() > prefix.GetLen() && path.Left(prefix.GetLen()) == prefix;
}

// The copies every processor of the process made, by the full path of
// each: the full path of its source. A later processor, collecting
// another scene into the same folder or the same scene again, tells by it
// a copy of another source, whose name it leaves to it, from one of its
// own source, and finds the source of a URL an earlier one rewrote.
std::map<std::string, std::string>& CopiesOfTheProcess()
{
    static std::map<std::string, std::string> copies;
    return copies;
}

// The copy at destination (a full path) was made of another source than
// source, and is there still; a file is its own source.
bool IsCopyOfAnother(const std::string& destination, const std::string& source)
{
    const auto made = CopiesOfTheProcess().find(destination);
    return destination != source && made != CopiesOfTheProcess().end() && made->second != source &&
           KFileExists(destination.c_str());
}

// The file a URL names that no resolver finds, but that names a file
// below the output folder: a URL a processor rewrote to its copy. Its
// source, when a processor of the process made it and the source is there
// still, else the copy itself, which a copy then leaves as it is.
bool FindCollected(const KString& folder, const KString& url, KString& source)
{
    const KString copy = KPathJoinAndClean(folder.Buffer(), url.Buffer());
    if (!KPathIsRelative(url.Buffer()) || !IsInside(folder, copy) || !KFileExists(copy.Buffer()) ||
        KDirectoryExists(copy.Buffer()))
        return false;
    const auto made = CopiesOfTheProcess().find(KPathGetFullPath(copy.Buffer()).Buffer());
    const bool sourceThere = made != CopiesOfTheProcess().end() && KFileExists(made->second.c_str());
    source = sourceThere ? KString(made->second.c_str()) : copy;
    return true;
}

}  // namespace

bool KRudProcessorXRefCopy::ConstructProperties(bool forceSet)
{
    KRudProcessor::ConstructProperties(forceSet);
    const KRudDataType& text = KRudGetDataType(eDT_KSTRING);
    const KRudDataType& flag = KRudGetDataType(eDT_BOOL);
    mOutputDirectory.StaticInit(this, "OutputDirectory", text, KString(), forceSet);
    mUpdateProperties.StaticInit(this, "UpdateProperties", flag, true, forceSet);
    mTrackUpdatedProperties.StaticInit(this, "TrackUpdatedProperties", flag, false, forceSet);
    mForceCopy.StaticInit(this, "ForceCopy", flag, true, forceSet);
    mCopyFileTimes.StaticInit(this, "CopyFileTimes", flag, true, forceSet);
    return true;
}

bool KRudProcessorXRefCopy::ProcessCollectionBegin(KRudCollection*)
{
    KString folder = mOutputDirectory.Get();
    if (folder.IsEmpty())
        folder = ".";
    KDirectoryIterator listing;
    if (listing.Open(folder.Buffer()))
        return true;
    folder += '/';
    return KDirectoryCreate(folder.Buffer()) && listing.Open(folder.Buffer());
}

bool KRudProcessorXRefCopy::ProcessObject(KRudObject* object)
{
    if (!object)
        return true;
    for (KRudProperty property = object->GetFirstProperty(); property.IsValid();
         property = object->GetNextProperty(property)) {
        if (ValidPropertyForXRefCopy(object, property))
            CopyProperty(property);
    }
    return true;
}

bool KRudProcessorXRefCopy::ValidPropertyForXRefCopy(const KRudObject*,
                                                     const KRudProperty& property) const
{
    return property.GetPropertyDataType() == KRudGetDataType(eDT_XREFURL) &&
           !KRudGet<KString>(property).IsEmpty();
}

void KRudProcessorXRefCopy::CopyProperty(KRudProperty& property)
{
    const KString value = KRudGet<KString>(property);
    const KRudSdkManager* manager = GetRudSdkManager();
    const KRudXRefManager* resolver = manager ? manager->GetXRefManager() : nullptr;
    const KString folder = KPathClean(mOutputDirectory.Get().Buffer());

    KString rewritten;
    // The first URL's copy: its name below the output folder, and its path.
    KString firstTarget, firstCopy;
    const int count = KRudXRefManager::GetUrlCount(property);
    for (int index = 0; index < count; ++index) {
        const KString url = KRudXRefManager::GetUrl(property, index);
        KString source, target;
        // A folder is no file to copy.
        const bool found = (resolver && resolver->GetResolvedPropertyUrl(property, index, source)) ||
                           FindCollected(folder, url, source);
        const bool resolved =
            found && !KDirectoryExists(source.Buffer()) && CopySource(property, url, source, folder, target);
        if (!resolved && mMissingFileHandler)
            mMissingFileHandler->OnMissingFile(url, property);
        if (index > 0)
            rewritten += '|';
        rewritten += resolved ? target : url;
        if (index == 0 && resolved) {
            firstTarget = target;
            firstCopy = KPathJoinAndClean(folder.Buffer(), target.Buffer());
        }
    }

    if (!mUpdateProperties.Get())
        return;
    if (mTrackUpdatedProperties.Get()) {
        // The first value recorded for a property stays.
        mUpdatedProperties[property.GetRudObject()].emplace(
            property.GetHierarchicalName().Buffer(), KRudUpdatedProperty{property, value});
    }
    // A video's textures show the image of its first URL: they name its
    // copy. They hand their names to the video, whose URL then takes the
    // rewritten list all the same.
    KRudVideo* video = KRudCast<KRudVideo>(property.GetRudObject());
    if (video && property.GetName() == "Path" && !firstTarget.IsEmpty()) {
        video->SetRelativeFileName(firstTarget.Buffer());
        const KRudProperty root(video->GetRootProperty());
        for (int t = 0; t < root.GetDstObjectCountOfClass(KRudTexture::ClassId); ++t) {
            if (KRudTexture* texture = KRudCast<KRudTexture>(root.GetDstObjectOfClass(KRudTexture::ClassId, t))) {
                texture->SetFileName(firstCopy.Buffer());
                texture->SetRelativeFileName(firstTarget.Buffer());
            }
        }
    }
    property.Set(&rewritten, eRUD_KSTRING);
}

bool KRudProcessorXRefCopy::CopySource(const KRudProperty& property, const KString& url, const KString& source,
                                       const KString& folder, KString& target)
{
    const std::string sourceKey = KPathGetFullPath(source.Buffer()).Buffer();
    // A source met before keeps its copy, copied again only when it
    // changed since; a copy made in this run, named again, is its own.
    const auto copied = mCopiedSources.find(sourceKey);
    const auto ownCopy = mCopies.find(sourceKey);
    if (copied != mCopiedSources.end() || ownCopy != mCopies.end()) {
        target = copied != mCopiedSources.end() ? mCopies[copied->second] : ownCopy->second;
        const KString destination = KPathJoinAndClean(folder.Buffer(), target.Buffer());
        if (copied != mCopiedSources.end() && Differs(destination, source))
            CopyFile(property, source, destination);
        return true;
    }
    // A name another source took, in this run or an earlier one of the
    // process, is numbered; no copy lands outside the output folder.
    const KString preferred = TargetName(url);
    const KString subfolder = KPathGetFolder(preferred.Buffer());
    const KString fileName = KPathGetFileName(preferred.Buffer(), true);
    for (int attempt = 0;; ++attempt) {
        const KString name = KFileNameKept(fileName.Buffer(), attempt);
        if (name.IsEmpty())
            return false;
        target = subfolder.IsEmpty() ? name : KPathJoin(subfolder.Buffer(), name.Buffer());
        const KString destination = KPathJoinAndClean(folder.Buffer(), target.Buffer());
        if (!IsInside(folder, destination))
            return false;
        const std::string destinationKey = KPathGetFullPath(destination.Buffer()).Buffer();
        if (mCopies.count(destinationKey) != 0 || IsCopyOfAnother(destinationKey, sourceKey))
            continue;
        mCopies.emplace(destinationKey, target);
        mCopiedSources.emplace(sourceKey, destinationKey);
        if (destinationKey != sourceKey)
            CopiesOfTheProcess()[destinationKey] = sourceKey;
        if (ShouldCopy(destination, source))
            CopyFile(property, source, destination);
        return true;
    }
}

bool KRudProcessorXRefCopy::ShouldCopy(const KString& destination, const KString& source) const
{
    return mForceCopy.Get() || Differs(destination, source);
}

bool KRudProcessorXRefCopy::Differs(const KString& destination, const KString& source)
{
    return !KFileExists(destination.Buffer()) ||
           KFileGetModifiedTime(source.Buffer()) != KFileGetModifiedTime(destination.Buffer()) ||
           KFileGetSize(source.Buffer()) != KFileGetSize(destination.Buffer());
}

void KRudProcessorXRefCopy::CopyFile(const KRudProperty& property, const KString& source,
                                     const KString& destination)
{
    // The destination's name comes from the URL, not from the caller: a
    // link found there is replaced, never written through.
    if (KDirectoryCreate(destination.Buffer()) &&
        KFileCopy(destination.Buffer(), source.Buffer(), KFileReplacement::eREPLACE_LINK)) {
        if (mCopyFileTimes.Get())
            KFileSetTime(destination.Buffer(), KFileGetModifiedTime(source.Buffer()));
        return;
    }
    // A file is not copied onto itself, and that is no failure.
    if (KFileIsSameFile(destination.Buffer(), source.Buffer()))
        return;
    KRudLogMsg* message = KRudLogMsg::Create(kCopyFailed, nullptr);
    if (!message)
        return;
    const KRudObject* owner = property.GetRudObject();
    message->SetProperty("object", owner ? owner->GetName() : "");
    message->SetProperty("property", property.GetHierarchicalName().Buffer());
    message->SetProperty("source", source.Buffer());
    message->SetProperty("dest", destination.Buffer());
    EmitMessage(message);
}

}  // namespace rudsdk_20102
