// KRudReaderCollada: libraries, the scene element and visual scenes.

#include <cstring>
#include <unordered_set>

#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;
using ColladaXml::IsNamed;

bool Equals(const char* text, const char* other)
{
    return text && other && std::strcmp(text, other) == 0;
}

// Whether a later sibling of the scene's child instances the visual scene
// id too.
bool IsInstancedLater(const Element* child, const KString& id)
{
    for (Element* later = ColladaXml::NextSibling(child); later;
         later = ColladaXml::NextSibling(later)) {
        if (IsNamed(later, "instance_visual_scene") && ColladaXml::GetUrl(later).mFragment == id)
            return true;
    }
    return false;
}

// What a library's elements become.
enum class LibraryContent {
    eGEOMETRIES,     // a mesh each
    eCONTROLLERS,    // a skin or morph record each
    eIMAGES,         // a texture each
    eEFFECTS,        // a material each
    eMATERIALS,      // a copy of an effect's material each
    eCAMERAS,        // a camera each
    eLIGHTS,         // a light each, or ambient colour
    eANIMATIONS,     // listed, read once the scene's nodes exist
    eVISUAL_SCENES,  // a scene each
    eNODES,          // read where an <instance_node> names them
    eUNSUPPORTED,    // reported once, not read
};

// A kind of library: its Collada 1.4 name and Collada 1.3 "type" (either
// may be null), the name of the elements it holds, and what they become.
struct LibraryKind {
    const char* mName;
    const char* mType;
    const char* mElement;
    LibraryContent mContent;
};

// Tested in this order, by name or by type.
constexpr LibraryKind kLibraryKinds[] = {
    {"library_geometries", "GEOMETRY", "geometry", LibraryContent::eGEOMETRIES},
    {"library_controllers", "CONTROLLER", "controller", LibraryContent::eCONTROLLERS},
    {"library_animations", "ANIMATION", "animation", LibraryContent::eANIMATIONS},
    {"library_materials", "MATERIAL", "material", LibraryContent::eMATERIALS},
    {"library_effects", nullptr, "effect", LibraryContent::eEFFECTS},
    {"library_images", "IMAGE", "image", LibraryContent::eIMAGES},
    {"library_cameras", "CAMERA", "camera", LibraryContent::eCAMERAS},
    {"library_lights", "LIGHT", "light", LibraryContent::eLIGHTS},
    {nullptr, "PHYSICS", nullptr, LibraryContent::eUNSUPPORTED},
    {"library_visual_scenes", nullptr, "visual_scene", LibraryContent::eVISUAL_SCENES},
    {"library_animation_clips", nullptr, nullptr, LibraryContent::eUNSUPPORTED},
    {"library_force_fields", nullptr, nullptr, LibraryContent::eUNSUPPORTED},
    {"library_nodes", nullptr, nullptr, LibraryContent::eNODES},
    {"library_physics_materials", nullptr, nullptr, LibraryContent::eUNSUPPORTED},
    {"library_physics_models", nullptr, nullptr, LibraryContent::eUNSUPPORTED},
    {"library_physics_scenes", nullptr, nullptr, LibraryContent::eUNSUPPORTED},
};

// The order in which the libraries are read, whatever their place in the
// document: those not supported are reported first; then what an element
// refers to is read before it. Effects name images, materials effects,
// nodes all the others but animations, which drive the nodes: the read
// lists them, and reads them once the scene's nodes exist.
constexpr LibraryContent kReadOrder[] = {
    LibraryContent::eUNSUPPORTED, LibraryContent::eIMAGES,      LibraryContent::eEFFECTS,
    LibraryContent::eMATERIALS,   LibraryContent::eGEOMETRIES,  LibraryContent::eCONTROLLERS,
    LibraryContent::eCAMERAS,     LibraryContent::eLIGHTS,      LibraryContent::eANIMATIONS,
    LibraryContent::eNODES,       LibraryContent::eVISUAL_SCENES};

// The kind of a library, by its name or its Collada 1.3 "type"; null for
// none.
const LibraryKind* KindOf(const Element* library)
{
    const char* name = ColladaXml::GetName(library);
    const ColladaText type(ColladaXml::FindAttribute(library, "type"));
    for (const LibraryKind& candidate : kLibraryKinds) {
        if (Equals(name, candidate.mName) || Equals(type.Begin(), candidate.mType))
            return &candidate;
    }
    return nullptr;
}

// The element kinds whose lengths and directions an <asset> of theirs
// measures, and which are read as the document measures them.
bool IsMeasured(LibraryContent content)
{
    return content == LibraryContent::eGEOMETRIES || content == LibraryContent::eCONTROLLERS ||
           content == LibraryContent::eCAMERAS || content == LibraryContent::eLIGHTS ||
           content == LibraryContent::eANIMATIONS;
}

}  // namespace

bool KRudReaderCollada::ReadLibraries(KRudScene& scene, const std::vector<Element*>& libraries)
{
    bool hasMaterials = false;
    bool hasEffects = false;
    for (Element* library : libraries) {
        if (!KindOf(library)) {
            Error(KString("Unrecognized library element: ") + KRudQuotedText(ColladaXml::GetName(library)), library);
            return false;
        }
        hasMaterials = hasMaterials || IsNamed(library, "library_materials");
        hasEffects = hasEffects || IsNamed(library, "library_effects");
    }
    for (LibraryContent content : kReadOrder) {
        for (Element* library : libraries) {
            if (KindOf(library)->mContent != content)
                continue;
            if (IsNamed(library, "library_effects") && !hasMaterials) {
                Warn("library_effects exists but there is no library_materials using it."
                     " This library will not be read.");
            } else if (IsNamed(library, "library_images") && !hasEffects) {
                Warn("library_images exists but there is no library_effects using it."
                     " This library will not be read.");
            } else if (!ReadLibrary(scene, library)) {
                return false;
            }
        }
    }
    return true;
}

bool KRudReaderCollada::ReadLibrary(KRudScene& scene, Element* library)
{
    const char* name = ColladaXml::GetName(library);
    const LibraryKind* kind = KindOf(library);
    if (!kind) {
        Error(KString("Unrecognized library element: ") + KRudQuotedText(name), library);
        return false;
    }
    if (kind->mContent == LibraryContent::eNODES)
        return true;
    if (kind->mContent == LibraryContent::eUNSUPPORTED) {
        const char* what = kind->mName ? name : kind->mType;
        WarnOnce(what, KString("library type not supported: ") + KRudQuotedText(what));
        return true;
    }
    const KRudColladaFrame libraryFrame =
        IsMeasured(kind->mContent) ? FrameOf(library, mRead->mDocumentFrame) : mRead->mDocumentFrame;
    for (Element* child = ColladaXml::FirstChild(library); child;
         child = ColladaXml::NextSibling(child)) {
        if (!IsNamed(child, kind->mElement))
            continue;
        if (IsMeasured(kind->mContent) && FrameOf(child, libraryFrame) != mRead->mDocumentFrame)
            Warn(KString("<") + kind->mElement + "> " + KRudQuotedText(ColladaXml::GetAttribute(child, "id")) +
                 ": its <asset> gives another unit or up axis than the document's, which is not "
                 "applied");
        bool read = true;
        switch (kind->mContent) {
        case LibraryContent::eGEOMETRIES:
            read = ReadGeometryElement(child);
            break;
        case LibraryContent::eCONTROLLERS:
            read = ReadControllerElement(child);
            break;
        case LibraryContent::eIMAGES:
            read = ReadImageElement(child);
            break;
        case LibraryContent::eEFFECTS:
            read = ReadEffectElement(child);
            break;
        case LibraryContent::eMATERIALS:
            read = ReadMaterialElement(child);
            break;
        case LibraryContent::eCAMERAS:
            read = ReadCameraElement(child);
            break;
        case LibraryContent::eLIGHTS:
            read = ReadLightElement(scene, child);
            break;
        case LibraryContent::eANIMATIONS:
            mRead->mAnimations.Add(child);
            break;
        case LibraryContent::eVISUAL_SCENES:
            mRead->mCurrentVisualScene = child;
            read = ReadVisualScene(scene, child);
            break;
        default:
            break;
        }
        if (!read) {
            PlaceLastError(child);
            return false;
        }
    }
    return true;
}

bool KRudReaderCollada::ReadSceneElement(KRudScene& scene, Element* element)
{
    // The scene comes last: every node that instances a geometry is read.
    DiscardTemplates();
    std::unordered_set<const KRudScene*> mergedScenes;
    for (Element* child = ColladaXml::FirstChild(element); child;
         child = ColladaXml::NextSibling(child)) {
        const char* name = ColladaXml::GetName(child);
        if (IsNamed(child, "instance_visual_scene")) {
            const ColladaXml::Url url = ColladaXml::GetUrl(child);
            KRudScene* const* visualScene = mRead->mVisualScenes.Find(url.mFragment.Buffer());
            if (!visualScene) {
                Warn(KString("Scene not found: ") + KRudQuotedText(url.mUrl) + "; nothing is read from it");
                continue;
            }
            mRead->mLastMerge = !IsInstancedLater(child, url.mFragment);
            mRead->mRepeatMerge = !mergedScenes.insert(*visualScene).second;
            const bool merged = MergeVisualScene(scene, **visualScene);
            mRead->mLastMerge = false;
            if (!merged)
                return false;
        } else if (IsNamed(child, "instance_physics_scene")) {
            Warn(KString("structure ") + KRudQuotedText(name) + " is not supported.");
        } else if (IsNamed(child, "extra")) {
            WarnOnce("extra", "Extra node is not supported in COLLADA");
        } else {
            Error(KString("structure ") + KRudQuotedText(name) + " unknown", child);
            return false;
        }
    }
    // Every node that instances a controller is read and merged: the
    // records' clusters and poses go before the animations add their keys,
    // so that a skinned character never holds them beside its copies.
    DiscardControllers();
    return true;
}

bool KRudReaderCollada::ReadVisualScene(KRudScene& scene, Element* element)
{
    const KString id = ColladaXml::GetAttribute(element, "id");
    KRudScene* visualScene = KRudScene::Create(mManager, "");
    if (!visualScene || mRead->mMadeScenes.Add(visualScene) < 0) {
        if (visualScene)
            visualScene->Destroy();
        return false;
    }
    const bool inPlace = ReadsInPlace(element, id);
    KRudNode* root = inPlace ? scene.GetRootNode() : visualScene->GetRootNode();
    // What its nodes are measured in, its library's asset and its own
    // telling.
    const KRudColladaFrame frame = FrameAt(element);
    for (Element* child = ColladaXml::FirstChild(element); child;
         child = ColladaXml::NextSibling(child)) {
        const char* name = ColladaXml::GetName(child);
        if (IsNamed(child, "node")) {
            const KString nodeName = ColladaXml::GetAttribute(child, "name");
            const KString nodeId = ColladaXml::GetAttribute(child, "id");
            if (!IsImportedNode(child, nodeId.Buffer()))
                continue;
            // A node joins the visual scene before it is read, so that all
            // that a failed read made goes with the visual scene; one read
            // in place is listed to go alike.
            KRudNode* node = KRudNode::Create(mManager, nodeId.Buffer());
            if (!node)
                return false;
            node->SetTransformationInheritType(1);
            if (!root->AddChild(node)) {
                node->Destroy();
                Error(KString("could not add node ") + KRudQuotedText(nodeName) + "\nError: " +
                      root->GetError().GetLastErrorString());
                return false;
            }
            if (inPlace)
                mRead->mInPlaceNodes.push_back(node);
            if (!ReadNode(child, *node, frame))
                return false;
        } else if (IsNamed(child, "asset")) {
            // Read for the frame of its nodes.
        } else if (IsNamed(child, "extra")) {
            Warn(KString("Extra node is not supported in node ") + KRudQuotedText(name));
        } else if (IsNamed(child, "evaluate_scene")) {
            WarnOnce(name, "Scene evaluations (<evaluate_scene>) are not supported");
        } else if (IsNamed(child, "boundingbox")) {
            WarnOnce(name, "Bounding boxes are not supported");
        } else {
            Error(KString("structure ") + KRudQuotedText(name) + " unknown", child);
            return false;
        }
    }
    ResolveJoints(*root);
    // The bind poses made while its nodes were read belong to this visual
    // scene alone.
    for (KRudPose* pose : mRead->mBindPoses)
        visualScene->AddMember(pose);
    mRead->mBindPoses.Clear();
    mRead->mVisualScenes.Insert(id.Buffer(), visualScene);
    return true;
}

bool KRudReaderCollada::ReadsInPlace(Element* element, const KString& id) const
{
    // The first visual scene of an id is the one instanced.
    if (!mRead->mDocument || mRead->mHasControllers || mRead->mVisualScenes.Find(id.Buffer()))
        return false;
    Element* root = mRead->mDocument->GetRoot();
    // The first scene element is the one read.
    Element* sceneElement = ColladaXml::FirstChild(root);
    while (sceneElement && !IsNamed(sceneElement, "scene"))
        sceneElement = ColladaXml::NextSibling(sceneElement);
    int instances = 0;
    for (Element* child = ColladaXml::FirstChild(sceneElement); child;
         child = ColladaXml::NextSibling(child)) {
        if (IsNamed(child, "instance_visual_scene") &&
            (++instances > 1 || ColladaXml::GetUrl(child).mFragment != id))
            return false;
    }
    // Its library, the root's child holding it, instances nothing.
    Element* library = element;
    while (library->parent && library->parent != root)
        library = library->parent;
    return instances == 1 && !mRead->mDocument->HoldsInstances(library);
}

}  // namespace rudsdk_20102
