// KRudReaderCollada: the plug-in side and the read driver.

#include "rudfilesdk/formats/collada/read/krudreadercollada.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/formats/collada/internal/krudcolladamessages.h"
#include "rudfilesdk/formats/collada/krudcolladaformat.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudinflationlimit.h"
#include "rudfilesdk/io/internal/krudoptionvalues.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/internal/krudreadleftovers.h"
#include "rudfilesdk/io/krudscenerenamer.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// What every failed read reports.
constexpr const char* kReadFailure = "Unable to parse xml/dae file";
// The renaming case of a Collada read.
constexpr int kColladaReadRenaming = 16;

// The default of the read's instancing option (krudcolladaformat.h).
constexpr double kDefaultInstancingLimit = 16e6;

}  // namespace

KRudReaderCollada::KRudReaderCollada(KRudSdkManager& manager, int formatIndex)
    : KRudFileReaderBase(manager, formatIndex), mRead(std::make_unique<KRudColladaReadState>())
{
}

KRudReaderCollada::~KRudReaderCollada() = default;

bool KRudReaderCollada::DoFileClose()
{
    if (!IsFileOpen()) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    return KRudFileReaderBase::DoFileClose();
}

KRudStreamOptions* KRudReaderCollada::DoGetReadOptions(bool /*parseFile*/)
{
    if (!IsFileOpen()) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return nullptr;
    }
    return KRudStreamOptionsColladaReader::Create(mManager, "");
}

bool KRudReaderCollada::DoRead(KRudDocument* document, KRudStreamOptions* options)
{
    KRudScene* target = SceneToRead(document);
    if (!target)
        return false;
    KRudScene& scene = *target;
    scene.SetCurrentTakeName("Take 001");
    if (!options) {
        mError.SetLastErrorID(eSTREAM_OPTIONS_NOT_SET);
        return false;
    }

    *mRead = KRudColladaReadState();
    mWarnings.Clear();
    mRead->mInstancingLeft = static_cast<long long>(KRudReadNumberOption(
        {kColladaImportInstancedControlPointLimit, kDefaultInstancingLimit, 0.0, kRudLargestInt64Double}, mWarnings));
    const char* path = GetFileName().Buffer();
    // A compressed file inflates to a thousand times its size at most, and
    // to 2 GiB: a plain document takes any size.
    const uint64_t limit = KRudInflationLimit(kColladaImportInflatedSizeLimit, kColladaImportInflationRatioLimit,
                                              uint64_t(std::max<int64_t>(KFileGetSize(path), 0)), mWarnings);
    ColladaXml::ReadRefusal refusal;
    mRead->mDocument = ColladaXml::ReadFile(path, limit, refusal);
    if (refusal.mDeclaresEntities)
        Error("the document declares entities, which are not read");
    else if (refusal.mInflatedPastLimit)
        Error(KString("the compressed document inflates past ") + KString(std::to_string(limit).c_str()) +
              " bytes, the smaller of " + kColladaImportInflatedSizeLimit + " and " + kColladaImportInflationRatioLimit +
              " times the file's size: not read");
    else if (!refusal.mSyntaxError.empty())
        Error(KString("the document is not well-formed XML: ") + refusal.mSyntaxError.c_str());
    else if (!mRead->mDocument)
        Error("the file cannot be read");
    const bool read =
        mRead->mDocument && ReadDocument(scene, mRead->mDocument->GetRoot());
    if (mRead->mInstancesCut > 0) {
        KString cut("instances left out: ");
        cut.AppendInt(int(std::min<long long>(mRead->mInstancesCut, INT_MAX)));
        cut += KString(", past the control points that instancing may make (") + kColladaImportInstancedControlPointLimit + ")";
        Warn(cut);
    }
    if (read) {
        KRudGlobalTimeSettings& time = scene.GetGlobalTimeSettings();
        time.SetTimeMode(0);
        time.SetTimelineDefaultTimeSpan(mRead->mAnimationStart, mRead->mAnimationStop);
        KRudTakeInfo take;
        take.mName = scene.GetCurrentTakeName();
        take.mLocalTimeSpan = {mRead->mAnimationStart, mRead->mAnimationStop};
        take.mReferenceTimeSpan = take.mLocalTimeSpan;
        scene.SetTakeInfo(take);
        KRudSceneRenamer(&scene).RenameFor(kColladaReadRenaming);
        // The pass works on the geometries the scene's nodes use: where
        // there can be none, it would walk every node for nothing.
        if (mRead->mMayUseGeometry)
            KRudTextureLayerConverter(mManager).ConnectTexturesToMaterials(&scene);
    }
    DiscardReadObjects(scene);
    if (!read) {
        // The text says why: the last error reported, where it was found.
        const KString why = mRead->mLastError.IsEmpty() ? KString("the document is not a Collada document")
                                                         : mRead->mLastError;
        mError.SetLastError(eFILE_CORRUPTED, (KString(kReadFailure) + ": " + why).Buffer());
        Error(KString(kReadFailure) + "\n");
    }
    *mRead = KRudColladaReadState();
    return read;
}

void KRudReaderCollada::AbandonRead(KRudDocument* document)
{
    if (KRudScene* scene = KRudCast<KRudScene>(document))
        DiscardReadObjects(*scene);
    *mRead = KRudColladaReadState();
}

void KRudReaderCollada::DiscardReadObjects(KRudScene& scene)
{
    // An object leaves the read's state once it is dealt with, or before a
    // destroy that cannot be undone: a discard cut short (memory ran out)
    // runs again from AbandonRead, and must meet the rest, and nothing it
    // has destroyed already.
    //
    // The materials the read made, placeholders and the document's, that
    // scene does not hold: those that nothing uses any more (never bound,
    // or replaced by the texture converter's clones), and those of the
    // visual scenes' nodes, which go first as the visual scenes would take
    // them. Then the effects' textures that no material of scene shows:
    // those of effects no node binds, and all of them when the read stopped
    // first. They wait in mDiscarding, where a discard cut short leaves the
    // rest (the lists are empty then), textures first and each once: it is
    // gone through from its end.
    std::vector<KRudObject*> discarding;
    for (int i = 0; i < mRead->mTextureChannels.GetCount(); ++i) {
        for (const KRudColladaTextureRecord& record : mRead->mTextureChannels.GetValue(i))
            discarding.push_back(record.mTexture);
    }
    std::sort(discarding.begin(), discarding.end());
    discarding.erase(std::unique(discarding.begin(), discarding.end()), discarding.end());
    discarding.reserve(discarding.size() + mRead->mPlaceholders.size() + size_t(mRead->mMaterials.GetCount()));
    for (const KRudColladaPlaceholder& placeholder : mRead->mPlaceholders)
        discarding.push_back(placeholder.mMaterial);
    for (int i = 0; i < mRead->mMaterials.GetCount(); ++i)
        discarding.push_back(mRead->mMaterials.GetValue(i));
    mRead->mTextureChannels.Clear();
    mRead->mPlaceholders.clear();
    mRead->mMaterials.Clear();
    mRead->mPlaceholderSymbols.clear();
    if (!discarding.empty())
        mRead->mDiscarding.swap(discarding);
    KRudDiscardUnheld(scene, mRead->mDiscarding);
    // The controllers' joint placeholders: every skin of a visual scene
    // links its joints' nodes, or placeholders of its own that the visual
    // scene holds.
    DiscardControllers();
    // Nodes read in place whose visual scene was never merged go as the
    // visual scene would take them.
    while (!mRead->mInPlaceNodes.empty()) {
        KRudNode* node = mRead->mInPlaceNodes.back();
        mRead->mInPlaceNodes.pop_back();
        node->Destroy(true);
    }
    while (mRead->mMadeScenes.GetCount() > 0) {
        KRudScene* visualScene = mRead->mMadeScenes[mRead->mMadeScenes.GetCount() - 1];
        // A material that the copied nodes use stays with them.
        KArrayTemplate<KRudObject*> held;
        const KRudProperty members(visualScene->GetRootProperty());
        for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
            KRudObject* member = members.GetSrcObject(i);
            if (member != visualScene->GetRootNode() && KRudIsHeldBy(scene, *member))
                held.Add(member);
        }
        for (KRudObject* member : held) {
            visualScene->RemoveMember(member);
            scene.AddMember(member);
        }
        mRead->mMadeScenes.RemoveLast();
        visualScene->Destroy();
    }
    DiscardTemplates();
    // Materials and textures are copied from the effects' and images'.
    while (mRead->mShadingTemplates.GetCount() > 0)
        mRead->mShadingTemplates.RemoveLast()->Destroy();
}

void KRudReaderCollada::DiscardTemplates()
{
    std::vector<const KRudNodeAttribute*>& taken = mRead->mTakenTemplates;
    std::sort(taken.begin(), taken.end());
    mRead->mGeometries.Clear();
    while (mRead->mTemplates.GetCount() > 0) {
        KRudNodeAttribute* attribute = mRead->mTemplates.RemoveLast();
        if (std::binary_search(taken.begin(), taken.end(), attribute))
            continue;
        mRead->mMeshMaterials.Forget(static_cast<const KRudMesh*>(KRudCast<KRudMesh>(attribute)));
        attribute->Destroy();
    }
    taken.clear();
}

KRudNode* KRudReaderCollada::CopyOf(KRudNode* node) const
{
    const auto copy = mRead->mNodeCopies.find(node);
    return copy != mRead->mNodeCopies.end() ? copy->second : node;
}

void KRudReaderCollada::Warn(const KString& text)
{
    KRudColladaMessages(*mManager, mWarnings).Warning(text);
}

void KRudReaderCollada::Error(const KString& text, const ColladaXml::Element* where)
{
    KRudColladaMessages(*mManager, mWarnings).Error(text);
    mRead->mLastError = text;
    mRead->mLastErrorPlaced = false;
    PlaceLastError(where);
}

void KRudReaderCollada::PlaceLastError(const ColladaXml::Element* where)
{
    if (!where || mRead->mLastErrorPlaced || mRead->mLastError.IsEmpty())
        return;
    mRead->mLastError += KString(" (") + ColladaXml::Where(where) + ")";
    mRead->mLastErrorPlaced = true;
}

bool KRudReaderCollada::TakeInstancing(long long cost)
{
    if (cost <= mRead->mInstancingLeft) {
        mRead->mInstancingLeft -= cost;
        return true;
    }
    ++mRead->mInstancesCut;
    return false;
}

void KRudReaderCollada::WarnOnce(const char* name, const KString& text)
{
    if (mRead->mReported.Insert(name, true))
        Warn(text);
}

void KRudReaderCollada::FileAttribute(ColladaXml::Element* element, const char* id, KRudNodeAttribute* attribute)
{
    if (mRead->mGeometries.Insert(id, attribute))
        return;
    KRudNodeAttribute*& filed = *mRead->mGeometries.Find(id);
    if (filed || !attribute) {
        WarnRepeatedId(element, id);
        return;
    }
    filed = attribute;
    WarnRepeatedId(element, id, "the one with content");
}

void KRudReaderCollada::WarnRepeatedId(ColladaXml::Element* element, const char* id, const char* used)
{
    Warn(KString("<") + ColladaXml::GetName(element) + "> id " + KRudQuotedText(id) + " is given to an element before: " + used +
         " is used");
}

}  // namespace rudsdk_20102
