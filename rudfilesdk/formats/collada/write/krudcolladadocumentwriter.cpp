// KRudColladaDocumentWriter: the document frame (root, asset, visual scene,
// libraries), the ids and the messages.

#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/formats/collada/internal/krudcolladamessages.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/krudrenamingstrategy.h"
#include "rudfilesdk/krudplugins/documents/krudaxissystem.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/kname.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"

namespace rudsdk_20102 {

using ColladaXml::AddChild;
using ColladaXml::AddTextChild;
using ColladaXml::Reference;
using ColladaXml::SetAttribute;
using ColladaXml::XmlText;

namespace {

// The namespace of the Collada 1.4.1 schema.
constexpr const char* kColladaNamespace = "http://www.collada.org/2005/11/COLLADASchema";

// The current time in UTC as the schema's dateTime ("2026-12-13T18:54:57Z").
KString UtcTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the local struct and returns null for a time whose year does not fit it; the
    // fixed date below keeps the text a valid dateTime even then.
    if (!gmtime_r(&now, &utc))
        return KString("1970-01-01T00:00:00Z");
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as 2026-12.
    std::snprintf(text, sizeof(text), "%d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return KString(text);
}

}  // namespace

KRudColladaDocumentWriter::KRudColladaDocumentWriter(KRudSdkManager& manager, KRudWarnings& warnings,
                                                     bool triangulate, bool singleMatrix, KTime framePeriod)
    : mManager(manager),
      mMessages(manager, warnings),
      mTriangulate(triangulate),
      mSingleMatrix(singleMatrix),
      mFramePeriod(framePeriod)
{
}

// Destroys the materials TextureMaterial made for textures shown without one. They belong to this
// writer and not to the scene. An entry can be null, since the map slot exists before Create is
// called.
KRudColladaDocumentWriter::~KRudColladaDocumentWriter()
{
    for (const auto& made : mTextureMaterials) {
        if (made.second)
            made.second->Destroy();
    }
}

// Takes the node ids, then writes the asset, the visual scene, the ambient light and the
// animations, in that order. The caller owns the returned tree; on failure the result is null and
// mFailure holds the reason.
xmlDoc* KRudColladaDocumentWriter::Build(KRudScene& scene, const char* documentPath)
{
    static const char kNotBuilt[] = "Could not build the document: out of memory, or a text longer than 2 GB.";
    mDocumentPath = documentPath && *documentPath ? documentPath : "./";
    // Most calls that add elements go unchecked along the way; BuildFailed gives one verdict on
    // them at the end.
    ColladaXml::BeginBuild();
    mFailure = KString();
    // Freed unless it is handed out whole, also when an exception leaves.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> document(xmlNewDoc(XmlText("1.0")), xmlFreeDoc);
    xmlNode* root = document ? ColladaXml::NewElement("COLLADA") : nullptr;
    if (!root) {
        mFailure = kNotBuilt;
        Error(mFailure);
        return nullptr;
    }
    xmlDocSetRootElement(document.get(), root);
    SetAttribute(root, "xmlns", kColladaNamespace);
    SetAttribute(root, "version", "1.4.1");

    // Nodes take their ids before anything else does, so they get first claim on their names: a
    // material "Wood" beside a node "Wood" becomes "Wood-2". The root node is not listed here;
    // ExportScene takes its id for the visual scene.
    if (KRudNode* rootNode = scene.GetRootNode()) {
        for (int i = 0; i < rootNode->GetChildCount(); ++i) {
            if (KRudNode* child = rootNode->GetChild(i))
                TakeNodeIds(*child);
        }
    }
    mScene = &scene;
    // Must be set before ExportScene, because Library places the libraries after this element and
    // makes none without it.
    mAsset = ExportAsset(root, scene);
    xmlNode* visualScene = mAsset ? ExportScene(root, scene) : nullptr;
    if (visualScene) {
        ExportSceneAmbientLight();
        if (KRudNode* rootNode = scene.GetRootNode())
            ExportAnimation(*rootNode);
    }
    // The libraries are the document's.
    std::fill(std::begin(mLibraries), std::end(mLibraries), nullptr);
    // Remembered because mAsset is cleared next, and the failure text depends on which step
    // failed.
    const bool assetMade = mAsset != nullptr;
    mAsset = nullptr;
    if (!visualScene) {
        // A failed ExportScene has already reported its error, so here the text is only stored.
        mFailure = assetMade ? "Could not export scene node." : kNotBuilt;
        return nullptr;
    }
    if (ColladaXml::BuildFailed()) {
        mFailure = kNotBuilt;
        Error(mFailure);
        return nullptr;
    }
    return document.release();
}

xmlNode* KRudColladaDocumentWriter::ExportAsset(xmlNode* root, KRudScene& scene)
{
    xmlNode* asset = AddChild(root, "asset");
    xmlNode* contributor = AddChild(asset, "contributor");
    const KRudDocumentInfo* info = scene.GetDocumentInfo();
    if (info)
        AddTextChild(contributor, "author", info->mAuthor.Buffer());
    AddTextChild(contributor, "authoring_tool", "RUD COLLADA exporter");
    if (info)
        AddTextChild(contributor, "comments", info->mComment.Buffer());

    // The schema's order: created, keywords, modified, revision, subject,
    // title.
    const KString now = UtcTimestamp();
    // One reading of the clock serves created and modified, so the two agree.
    AddTextChild(asset, "created", now.Buffer());
    if (info)
        AddTextChild(asset, "keywords", info->mKeywords.Buffer());
    AddTextChild(asset, "modified", now.Buffer());
    if (info) {
        AddTextChild(asset, "revision", info->mRevision.Buffer());
        AddTextChild(asset, "subject", info->mSubject.Buffer());
        AddTextChild(asset, "title", info->mTitle.Buffer());
    }

    const KRudGlobalSettings* settings = scene.GetGlobalSettings();
    // Centimetres per unit, as metres per unit.
    const double centimetres = settings ? settings->GetSystemUnit().GetScaleFactor() : 1.0;
    // A factor of 1 gives 0.01 and 2.54 gives 0.0254. The unit is only declared here; no
    // coordinates are scaled.
    ColladaXml::SetNumberAttribute(AddChild(asset, "unit"), "meter", centimetres / 100.0);

    const KRudAxisSystem axes = settings ? settings->GetAxisSystem() : KRudAxisSystem::SceneDefault;
    int sign = 1;
    // The axis comes back as 1, 2 or 3 for X, Y or Z, its direction in sign. Since up_axis can
    // name only positive axes, a downward Z (3, -1) is written as Z_UP with a warning, and nothing
    // is converted.
    const int up = axes.GetUpVector(sign);
    const char* upAxis = "Y_UP";
    if (up == 1)
        upAxis = "X_UP";
    else if (up == 3)
        upAxis = "Z_UP";
    else if (up != 2)
        Warning("Invalid up-axis: default Y up is used");
    if (sign < 0)
        Warning("Invalid direction for up-axis: exporter should convert scene.");
    if (axes.GetCoorSystem() != 0)
        Warning("Axis system is Left Handed: exporter should convert scene.");
    AddTextChild(asset, "up_axis", upAxis);
    return asset;
}

// The root node itself becomes the visual_scene element, and its children become the nodes in it.
// Returns null, with the error reported, when there is no root node or the element cannot be made.
xmlNode* KRudColladaDocumentWriter::ExportScene(xmlNode* root, KRudScene& scene)
{
    KRudNode* rootNode = scene.GetRootNode();
    xmlNode* visualScene = rootNode ? AddChild(Library(eVISUAL_SCENES), "visual_scene") : nullptr;
    if (!visualScene) {
        Error("Could not export scene node.");
        return nullptr;
    }
    // Only the id may gain a suffix. With a root and a child both named "Scene", the visual scene
    // gets id "Scene-2", name "Scene" and url "#Scene-2".
    const KString id = TakeId(rootNode->GetNameWithNameSpacePrefix());
    SetAttribute(visualScene, "id", id.Buffer());
    SetAttribute(visualScene, "name", rootNode->GetNameWithNameSpacePrefix().Buffer());
    for (int i = 0; i < rootNode->GetChildCount(); ++i) {
        if (KRudNode* child = rootNode->GetChild(i))
            ExportNodeRecursive(visualScene, *child);
    }
    // Libraries made after this, such as those for lights or animations, still land before the
    // scene element, because Library inserts them next to the asset or an earlier library.
    xmlNode* instance = AddChild(AddChild(root, "scene"), "instance_visual_scene");
    SetAttribute(instance, "url", Reference(id).Buffer());
    return visualScene;
}

// Makes a library on first use, so unused ones never appear. If only visual_scenes exists and
// geometries is asked for, it goes right after the asset; materials, asked for next, goes between
// the asset and geometries.
xmlNode* KRudColladaDocumentWriter::Library(ELibrary library)
{
    // Indexed by ELibrary, so the two orders must match; this is also the order of the libraries
    // in the document.
    static const char* const kNames[eLIBRARY_COUNT] = {
        "library_images",      "library_materials",  "library_effects", "library_geometries",
        "library_controllers", "library_animations", "library_lights",  "library_cameras",
        "library_visual_scenes"};
    if (mLibraries[library] || !mAsset)
        return mLibraries[library];
    // In the document from the start, so that every element made below it
    // is the document's as it is made: libxml2 hands a tree that joins a
    // document the document by a walk that recurses as deep as the tree
    // (the nodes of a visual scene) goes.
    xmlNode* previous = mAsset;
    // Ends at the nearest earlier library that exists, or at the asset when there is none.
    for (int earlier = 0; earlier < library; ++earlier)
        previous = mLibraries[earlier] ? mLibraries[earlier] : previous;
    if (xmlNode* made = ColladaXml::NewElement(kNames[library]))
        mLibraries[library] = xmlAddNextSibling(previous, made);
    return mLibraries[library];
}

// Ids are unique over all kinds of element. The first taker keeps the plain name and later ones
// get "-2", "-3" and so on. The whole candidate is checked, so after "Cube" and a real "Cube-2",
// another "Cube" becomes "Cube-3".
KString KRudColladaDocumentWriter::TakeId(const KString& base)
{
    if (mIds.Insert(base.Buffer(), true))
        return base;
    for (int suffix = 2;; ++suffix) {
        char text[krudnumbertext::kMaxNumberText];
        const size_t length = krudnumbertext::FormatNumber(text, int64_t(suffix));
        const KString id = base + "-" + KString(text, int(length));
        if (mIds.Insert(id.Buffer(), true))
            return id;
    }
}

// Renames a local copy, so the object that bears the name keeps it.
KString KRudColladaDocumentWriter::DocumentName(const KString& name)
{
    KRudRenamingStrategy strategy(false);
    strategy.SetOutNameSpaceSymbol("_");
    strategy.SetPrefixLeadingDigit(true);
    strategy.SetNameUnnamed(true);
    strategy.SetClashMode(KRudRenamingStrategy::eEXACT_CLASHES);
    KName cleaned(name.Buffer());
    strategy.Rename(cleaned);
    return cleaned.GetCurrentName();
}

// Keyed by address, so the nodes must stay alive while their ids are looked up.
void KRudColladaDocumentWriter::TakeNodeIds(KRudNode& node)
{
    KRudVisitNodes(node, [this](KRudNode& each) { mNodeIds[&each] = TakeId(each.GetNameWithNameSpacePrefix()); });
}

const KString& KRudColladaDocumentWriter::NodeId(const KRudNode& node) const
{
    // Throws std::out_of_range for a node TakeNodeIds did not visit, so ids must be taken first.
    return mNodeIds.at(&node);
}

void KRudColladaDocumentWriter::Error(const KString& text)
{
    mMessages.Error(text);
}

void KRudColladaDocumentWriter::Warning(const KString& text)
{
    mMessages.Warning(text);
}

}  // namespace rudsdk_20102
