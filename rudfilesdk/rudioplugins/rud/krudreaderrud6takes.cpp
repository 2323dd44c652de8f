// The "Takes" block: the take list for the read options, which every RUD
// reader reads alike, and each selected take's animation of an RUD 6 file
// (channels, time warps, layer names) read inline or from a take file
// beside the RUD file.

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvenodeimport.h"
#include "rudfilesdk/animation/kfcurveutilities.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/krudplugins/krudtakeinfo.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"
#include "rudfilesdk/rudioplugins/rud/krudrudconfinedpath.h"
#include "rudfilesdk/rudioplugins/rud/krudrudsummary.h"
#include "rudfilesdk/rudioplugins/rud/krudrudtakeoffset.h"

namespace rudsdk_20102 {

namespace {

const char kMergeLayersAndTimeWarps[] = "Import|AdvOptGrp|FileFormat|Rud|Merge_Layer_and_Timewarp";

// The object words of a take, read in this order before the RUD type
// names of the registered classes.
const char* const kTakeObjectWords[] = {"Model",      "Shader",     "Renderer", "Texture",
                                        "Material",   "Constraint", "Video",    "Device",
                                        "Instrument", "Set",        "Story Take", "GenericObject"};

// Channel nodes find their "TimeWarpID" in the take's set while one of
// these lives.
class KRudTimeWarpRegistryScope {
public:
    // Points the channel reader at the set's time warps, or at none when the set is null. The
    // destructor clears the registry instead of restoring an earlier one, so two of these must not
    // overlap: the inner one's end would leave the outer without its warps.
    explicit KRudTimeWarpRegistryScope(const KRudTimeWarpSet* set)
    {
        KFCurveNodeSetTimeWarpRegistry(set ? &set->mTimeWarps : nullptr);
    }
    ~KRudTimeWarpRegistryScope() { KFCurveNodeSetTimeWarpRegistry(nullptr); }
    KRudTimeWarpRegistryScope(const KRudTimeWarpRegistryScope&) = delete;
    KRudTimeWarpRegistryScope& operator=(const KRudTimeWarpRegistryScope&) = delete;
};

// The property a channel name stands for; inside "Transform" the short
// names of the local transform.
const char* ChannelPropertyName(const KString& channel, bool transformMode)
{
    // The short names count inside "Transform" alone: there "T" gives "Lcl Translation", while a
    // "T" outside it stays "T" and is looked up as a property of that name.
    if (transformMode) {
        if (channel == "T")
            return "Lcl Translation";
        if (channel == "R")
            return "Lcl Rotation";
        if (channel == "S")
            return "Lcl Scaling";
    }
    // This points into the caller's string, so the result may be used just as long as channel
    // lives and is unchanged.
    return channel.Buffer();
}

// The value of the current block's "FileName", when it has one.
bool ReadTakeFileName(KRud& rud, KString& fileName)
{
    // When the field is absent, fileName keeps its old value and the caller reads the take from
    // the block itself.
    if (!rud.FieldReadBegin("FileName"))
        return false;
    fileName = rud.FieldReadString();
    rud.FieldReadEnd();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- take list

void KRudReaderRudBase::ReadTakeInfos()
{
    // Starts from an empty list, so that a second read of the options does not add to the takes of
    // the first. The list built here decides later, through FindOptionTakeInfo and mSelect, which
    // takes ReadTakes loads.
    mStreamOptions->SetTakeInfos(KArrayTemplate<KRudTakeInfo*>());
    KString current;
    bool currentFound = false;
    if (mRud->FieldReadBegin("Takes")) {
        if (mRud->FieldReadBlockBegin()) {
            current = mRud->FieldReadNamedString("Current", "");
            while (mRud->FieldReadBegin("Take")) {
                KRudTakeInfo info;
                info.mName = mRud->FieldReadString();
                // The name stands before the block, so a take without a block is still listed,
                // with a name and the defaults of KRudTakeInfo.
                if (mRud->FieldReadBlockBegin()) {
                    ReadTakeInfo(info);
                    mRud->FieldReadBlockEnd();
                }
                // Both names start out equal but serve different ends: FindOptionTakeInfo matches
                // the file's takes by mName, while ReadTakeContent stores the animation under
                // mImportName. Changing the import name in the options therefore gives the take
                // another name on import without losing the match.
                info.mImportName = info.mName;
                mStreamOptions->AddTakeInfo(info);
                currentFound = currentFound || info.mName == current;
                mRud->FieldReadEnd();
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    // "Current" may be missing or name a take that is not listed. With the takes "Walk" and "Run"
    // and a current take "Jump", "Walk" is chosen; with no takes the name is empty. ReadTakes
    // takes this setting up again after the animation is read.
    if (!currentFound) {
        const KRudTakeInfo* first = mStreamOptions->GetTakeInfo(0);
        current = first ? first->mName : KString();
    }
    if (KRudIOSettings* settings = KRudIOSettings::GetInstance())
        settings->SetKStringProp(kRudImportCurrentTakeName, current);
}

void KRudReaderRudBase::ReadTakeInfo(KRudTakeInfo& info)
{
    // The description comes from the take file when the block names one that opens, else from the
    // block itself. In the first case no thumbnail is read at this stage; ReadTakeContent reads
    // one from the same source as the animation.
    KString fileName;
    if (ReadTakeFileName(*mRud, fileName)) {
        // Locals are destroyed in reverse order, so declaring the stream first keeps it alive
        // until takeFile, which was opened with it, is gone.
        KFile stream;
        KRud takeFile;
        if (KRudOpenTakeFile(*mRud, fileName.Buffer(), stream, takeFile)) {
            ReadTakeDescription(takeFile, info);
            takeFile.ProjectClose();
            return;
        }
        // A file older than version 2000 gets no fallback to the block's own fields, so its info
        // keeps just the name. Here that is no error; ReadTake reports one if the take is then
        // loaded.
        if (!mRud->IsVersion2000OrLater())
            return;
    }
    ReadTakeDescription(*mRud, info);
    info.SetTakeThumbnail(ReadThumbnail(*mRud));
}

void KRudReaderRudBase::ReadTakeDescription(KRud& rud, KRudTakeInfo& info)
{
    // Reads from rud and not from mRud, since the same fields stand in an inline take block and in
    // a take file.
    info.mDescription = rud.FieldReadNamedString("Comments", "");
    rud.FieldReadNamedTimeSpan("LocalTime", info.mLocalTimeSpan.mStart, info.mLocalTimeSpan.mStop);
    rud.FieldReadNamedTimeSpan("ReferenceTime", info.mReferenceTimeSpan.mStart,
                               info.mReferenceTimeSpan.mStop);
}

// ---------------------------------------------------------------- take content

bool KRudReaderRud6::ReadTakes(KRudDocument& document)
{
    // Takes belong to a scene, so for another kind of document there is nothing to read and the
    // call succeeds.
    KRudScene* scene = KRudCast<KRudScene>(&document);
    if (!scene)
        return true;
    bool result = true;
    if (mRud->FieldReadBegin("Takes")) {
        if (mRud->FieldReadBlockBegin()) {
            while (mRud->FieldReadBegin("Take")) {
                const KString name(mRud->FieldReadString());
                // A take with no name, missing from the options or not selected is passed over,
                // and its field is still closed below. FieldReadBlockBegin must stay the last
                // test: if it ran before a failing one, the block would be entered and not left.
                KRudTakeInfo* info = name.IsEmpty() ? nullptr : FindOptionTakeInfo(name);
                if (info && info->mSelect && mRud->FieldReadBlockBegin()) {
                    // A failed take makes the whole result false, but the loop goes on so that the
                    // remaining takes are still read. Its info is not handed to the scene.
                    if (ReadTake(*scene, *info))
                        scene->SetTakeInfo(*info);
                    else
                        result = false;
                    mRud->FieldReadBlockEnd();
                }
                mRud->FieldReadEnd();
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // The chosen take may not have reached the scene, for example because it was not selected. The
    // scene's current take name is then set to empty rather than to a take it does not have.
    const KString current =
        settings ? settings->GetKStringProp(kRudImportCurrentTakeName, KString()) : KString();
    scene->SetCurrentTakeName(scene->GetTakeInfo(current) ? current.Buffer() : "");
    return result;
}

KRudTakeInfo* KRudReaderRud6::FindOptionTakeInfo(const KString& name) const
{
    // The first entry with the name wins, so two takes of one name in the file share the same
    // options entry.
    for (int i = 0; i < mStreamOptions->GetTakeInfoCount(); ++i) {
        KRudTakeInfo* info = mStreamOptions->GetTakeInfo(i);
        if (info->mName == name)
            return info;
    }
    return nullptr;
}

bool KRudReaderRud6::ReadTake(KRudScene& scene, KRudTakeInfo& info)
{
    KString fileName;
    bool result = false;
    // There are three sources: the block itself when it names no file, the take file when it
    // opens, and the block again when the take file fails but the RUD file is version 2000 or
    // later. An older file has no such fallback, so there the failure is reported and the take is
    // lost.
    if (!ReadTakeFileName(*mRud, fileName)) {
        result = ReadTakeContent(*mRud, scene, info);
    } else {
        KFile stream;
        KRud takeFile;
        if (KRudOpenTakeFile(*mRud, fileName.Buffer(), stream, takeFile)) {
            result = ReadTakeContent(takeFile, scene, info);
            takeFile.ProjectClose();
        } else if (mRud->IsVersion2000OrLater()) {
            result = ReadTakeContent(*mRud, scene, info);
        } else {
            // The codes for a corrupted or unopened file are passed on as they are; others become
            // eFIELD_FILE_ERROR. The text is the take file's own in both cases, and it must be
            // copied to mError before takeFile goes out of scope.
            const int code = takeFile.GetLastErrorID();
            if (code == KRud::eFILE_CORRUPTED || code == KRud::eFILE_NOT_OPENED)
                mError.SetLastError(code, takeFile.GetLastErrorString());
            else
                mError.SetLastError(eFIELD_FILE_ERROR, takeFile.GetLastErrorString());
            return false;
        }
    }
    // The offset is applied once the curves are in the scene, and a failure there fails the take
    // as well.
    return result && KRudApplyTakeOffset(scene, info);
}

bool KRudReaderRud6::ReadTakeContent(KRud& rud, KRudScene& scene, KRudTakeInfo& info)
{
    // The order in here matters: time warps are read before the objects because channels look up
    // their "TimeWarpID" while they are being read. The steps work on rud, which is either the RUD
    // file at the take's block or the opened take file.
    const KString& takeName = info.mImportName;
    ReadLayerNames(rud, info);
    KRudTimeWarpSet* timeWarps = scene.AddTakeTimeWarpSet(takeName.Buffer());
    if (timeWarps)
        ReadTimeWarps(rud, *timeWarps);
    // Lives to the end of the function and so covers both object loops. When the scene gave no
    // set, the registry is null and channels find no warps.
    KRudTimeWarpRegistryScope registry(timeWarps);
    info.SetTakeThumbnail(ReadThumbnail(rud));

    for (const char* word : kTakeObjectWords)
        ReadTakeObjects(rud, scene, word, takeName);
    // An empty id starts the walk over the registered classes and an invalid one ends it. Classes
    // without a file type name are skipped, as there is no word to look for.
    for (KRudClassId classId = KRudClassRegistry::GetNextClassId(KRudClassId()); classId.IsValid();
         classId = KRudClassRegistry::GetNextClassId(classId)) {
        const KString word = classId.GetRudFileTypeName(false);
        if (!word.IsEmpty())
            ReadTakeObjects(rud, scene, word.Buffer(), takeName);
    }
    return true;
}

void KRudReaderRud6::ReadTakeObjects(KRud& rud, KRudScene& scene, const char* word,
                                     const KString& takeName)
{
    // Merging is off unless the import setting turns it on, and also when there are no settings.
    const bool merge = KRudIOSettings::GetInstance() &&
                       KRudIOSettings::GetInstance()->GetBoolProp(kMergeLayersAndTimeWarps, false);
    while (rud.FieldReadBegin(word)) {
        // An object that cannot be found has its field closed and is skipped; the loop goes on
        // with the next field of the same word.
        KRudTakeNodeContainer* container = FindTakeObject(scene, rud.FieldReadString());
        if (container) {
            container->CreateTakeNode(takeName.Buffer());
            container->SetCurrentTakeNodeByName(takeName.Buffer());
            KRudNode* node = KRudCast<KRudNode>(container);
            KRudNodeAttribute* attribute = node ? node->GetNodeAttribute() : nullptr;
            // The attribute needs the take too, because ReadChannels puts a node's channel on a
            // property of its attribute when the node itself has none of that name.
            if (attribute) {
                attribute->CreateTakeNode(takeName.Buffer());
                attribute->SetCurrentTakeNodeByName(takeName.Buffer());
            }
            if (rud.FieldReadBlockBegin()) {
                ReadChannels(rud, *container, takeName, false);
                rud.FieldReadBlockEnd();
            }
            // Merging has to wait until the channels are read, and it must come before the current
            // take is changed below, since it finds the curves through the current take node.
            KRudTakeNode* take = container->GetCurrentTakeNode();
            if (merge && take && take->GetKFCurveNode())
                KFCurveNodeMergeLayersAndTimeWarps(*take->GetKFCurveNode(), mManager);
            container->SetCurrentTakeNodeByIndex(0);
        }
        rud.FieldReadEnd();
    }
}

KRudTakeNodeContainer* KRudReaderRud6::FindTakeObject(KRudScene& scene, const KString& name) const
{
    // The camera switcher is reached through the scene's global camera settings, with or without
    // the "Model::" prefix, and not by the general name lookup.
    if (name == "Camera Switcher" || name == "Model::Camera Switcher") {
        KRudCameraSwitcher* switcher = scene.GetGlobalCameraSettings().GetCameraSwitcher();
        return switcher ? switcher->GetNode() : nullptr;
    }
    KRudObject* object = FindObject(name.Buffer());
    // Find gives a negative index when the text is absent, so a name with none of these four
    // prefixes has to be a node: "Model::Cube" that resolves to something else yields null.
    // "Material::Skin" may be any object that holds takes.
    const bool nodeName = name.Find("Constraint::") < 0 && name.Find("GenericNode::") < 0 &&
                          name.Find("Texture::") < 0 && name.Find("Material::") < 0;
    if (nodeName)
        return KRudCast<KRudNode>(object);
    return KRudCast<KRudTakeNodeContainer>(object);
}

void KRudReaderRud6::ReadChannels(KRud& rud, KRudObject& object, const KString& takeName,
                                  bool transformMode)
{
    while (rud.FieldReadBegin("Channel")) {
        const KString channel(rud.FieldReadString());
        if (channel == "Transform") {
            // The transform's channels are one level down; a "Transform"
            // inside one means nothing.
            if (!transformMode && rud.FieldReadBlockBegin()) {
                ReadChannels(rud, object, takeName, true);
                rud.FieldReadBlockEnd();
            }
        } else {
            const char* name = ChannelPropertyName(channel, transformMode);
            // The object's own property wins over one of the same name on the node's attribute. A
            // channel that matches neither is skipped without an error.
            KRudProperty property = object.FindProperty(name, true);
            KRudNode* node = KRudCast<KRudNode>(&object);
            if (!property.IsValid() && node && node->GetNodeAttribute())
                property = node->GetNodeAttribute()->FindProperty(name, true);
            if (property.IsValid())
                ReadPropertyCurveNode(rud, property, takeName);
        }
        rud.FieldReadEnd();
    }
}

void KRudReaderRud6::ReadPropertyCurveNode(KRud& rud, KRudProperty& property,
                                           const KString& takeName)
{
    // Children the channel already has are read in place, by name.
    if (KFCurveNode* curveNode = property.GetKFCurveNode(true, takeName.Buffer()))
        curveNode->RudRetrieve(rud, false, true, true);
}

void KRudReaderRud6::ReadTimeWarps(KRud& rud, KRudTimeWarpSet& timeWarps)
{
    if (!rud.FieldReadBegin("TimeWarps"))
        return;
    if (rud.FieldReadBlockBegin()) {
        rud.FieldReadNamedInt("Version", 0);
        while (rud.FieldReadBegin("TW")) {
            // The id is the field's first value and is read before RudRetrieve takes the curve
            // data from the same field.
            const int id = rud.FieldReadInt();
            KFCurveNode* warp = KFCurveNode::Create("TimeWarp", KDataTypeFindByName("TimeWarp"));
            if (warp) {
                warp->RudRetrieve(rud, false, true, true);
                // A warp that was added belongs to the set. One that Add refuses is still owned
                // here and has to be released, or it would leak.
                if (!timeWarps.Add(id, warp))
                    KFCurveNode::ReleaseTimeWarp(warp);
            }
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReaderRud6::ReadLayerNames(KRud& rud, KRudTakeInfo& info)
{
    if (!rud.FieldReadBegin("LayerNames"))
        return;
    if (rud.FieldReadBlockBegin()) {
        rud.FieldReadNamedInt("Version", 0);
        while (rud.FieldReadBegin("LN")) {
            auto* layer = new (std::nothrow) KRudTakeLayerInfo;
            if (layer) {
                layer->mId = rud.FieldReadInt();
                layer->mName = rud.FieldReadString();
                // The list keeps the pointer once Add succeeds; a negative result means it was not
                // stored, so it is deleted here.
                if (info.mLayerInfoList.Add(layer) < 0)
                    delete layer;
            }
            rud.FieldReadEnd();
        }
        // An index outside the list would send its users out of it.
        const int current = rud.FieldReadNamedInt("CurrentLayer", -1);
        // The count is known once the loop above is done. With three layers a stored 2 is kept,
        // while 3 or a missing field gives -1, no current layer.
        info.mCurrentLayer =
            current >= 0 && current < info.mLayerInfoList.GetCount() ? current : -1;
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

}  // namespace rudsdk_20102
