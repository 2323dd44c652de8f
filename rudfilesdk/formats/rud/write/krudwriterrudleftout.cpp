// KRudWriterRud: what of the scene an RUD 5 file does not keep, named in
// the warnings.
//
// The file has blocks for nodes and the attributes it types, for
// materials and textures, skins and shapes, characters and poses, and the
// scene's settings and information. Every other object of the scene is
// left out, named per class with its count and its first names, and so
// are the materials and textures that no geometry written shows. Of the
// objects it writes, it keeps some properties only (an object's others,
// set off their defaults, are named with it), no names of node attributes,
// skins and clusters, and no animation of node attributes (only
// nodes, materials and textures write channels in the takes); a node
// writes its default attribute only. What readers make of what it keeps
// in another form (materials, user properties, textures' files and UV
// sets, characters' control sets) is named too. Of a producer camera,
// readers give back its camera's fields, its lens as the value its
// aperture mode frames by gives it, and nothing of its node: what else
// differs from a new scene's is named.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshapenormals.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/internal/krudscenemembers.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudopticalreference.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// How many names a class's warning shows.
constexpr int kNamesShown = 32;

// Whether the file has a block for the object.
bool IsWritten(const KRudObject& object)
{
    // An attribute is written with its node, as the node's default one;
    // shapes with their geometry.
    if (const auto* attribute = KRudCast<KRudNodeAttribute>(const_cast<KRudObject*>(&object))) {
        const KRudNode* node = attribute->GetNode();
        if (!object.Is(KRudShape::ClassId) && (!node || node->GetNodeAttribute() != attribute))
            return false;
    }
    if (object.Is(KRudLayeredTexture::ClassId))
        return false;
    // A character is the one constraint the file keeps.
    if (object.Is(KRudConstraint::ClassId))
        return object.Is(KRudCharacter::ClassId);
    for (const KRudClassId& written :
         {KRudNode::ClassId, KRudNull::ClassId, KRudMarker::ClassId, KRudSkeleton::ClassId, KRudMesh::ClassId,
          KRudNurb::ClassId, KRudNurbsSurface::ClassId, KRudPatch::ClassId, KRudCamera::ClassId,
          KRudCameraSwitcher::ClassId, KRudLight::ClassId, KRudOpticalReference::ClassId,
          KRudSurfaceMaterial::ClassId, KRudTexture::ClassId, KRudSkin::ClassId, KRudCluster::ClassId,
          KRudShape::ClassId, KRudCharacterPose::ClassId, KRudPose::ClassId, KRudGlobalSettings::ClassId,
          KRudDocumentInfo::ClassId, KRudThumbnail::ClassId}) {
        if (object.Is(written))
            return true;
    }
    return false;
}

// The names of the properties of the object that a take animates, each
// once, in property order.
std::vector<std::string> AnimatedProperties(KRudTakeNodeContainer& object)
{
    std::vector<std::string> animated;
    for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
         property = object.GetNextProperty(property)) {
        for (int take = 0; take < object.GetTakeNodeCount(); ++take) {
            const KFCurveNode* curves = property.GetKFCurveNode(false, object.GetTakeNodeName(take));
            if (curves && curves->KeyGetCount() > 0) {
                animated.emplace_back(property.GetName().Buffer());
                break;
            }
        }
    }
    return animated;
}

bool Named(const char* name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [name](const char* kept) { return std::strcmp(kept, name) == 0; });
}

// Whether the file keeps the property of that name of a node: its local
// transform, visibility, attribute and targets, what places it (written by
// its placement, KRudWriterRud::PlaceNodes) and, while its rotation is
// active, its rotation space.
bool KeepsNodeProperty(const KRudNode& node, const char* name)
{
    return Named(name, {"Lcl Translation", "Lcl Rotation", "Lcl Scaling", "Visibility", "Show",
                        "DefaultAttributeIndex", "LookAtProperty", "UpVectorProperty", "RotationOffset",
                        "RotationPivot", "ScalingOffset", "ScalingPivot", "GeometricTranslation",
                        "GeometricRotation", "GeometricScaling", "InheritType", "RotationActive"}) ||
           (node.GetRotationActive() &&
            Named(name, {"PreRotation", "PostRotation", "RotationOrder", "RotationSpaceForLimitOnly"}));
}

// Whether the file keeps the property of that name of a node attribute
// (cameras apart) or a texture.
bool KeepsProperty(const KRudObject& object, const char* name)
{
    if (object.Is(KRudLight::ClassId))
        return Named(name, {"LightType", "CastLightOnObject", "Color", "Intensity", "Cone angle", "Fog", "FileName",
                            "DrawVolumetricLight", "DrawGroundProjection", "DrawFrontFacingVolumetricLight"});
    if (object.Is(KRudMarker::ClassId))
        return Named(name, {"Look", "Size", "Color", "ShowLabel", "IK Reach Translation", "IK Reach Rotation"});
    if (object.Is(KRudSkeleton::ClassId))
        return Named(name, {"Size", "Color", "LimbLength"});
    if (object.Is(KRudNull::ClassId))
        return Named(name, {"Size"});
    if (object.Is(KRudCameraSwitcher::ClassId))
        return Named(name, {"Camera Index"});
    if (object.Is(KRudTexture::ClassId))
        return Named(name, {"Translation", "Rotation", "Scaling", "Texture alpha", "TextureTypeUse",
                            "CurrentMappingType", "WrapModeU", "WrapModeV", "UVSwap", "UseMaterial",
                            "CurrentTextureBlendMode"});
    return false;
}

// Whether the settings hold what a new scene's do: the default axis
// system, no original one, a unit and an original unit of 1 cm.
bool HasNewSceneAxesAndUnit(const KRudGlobalSettings& settings)
{
    const KRudAxisSystem axes = settings.GetAxisSystem();
    const KRudAxisSystem& plain = KRudAxisSystem::SceneDefault;
    const auto number = [&settings](const char* name, double fallback) {
        double value = fallback;
        settings.FindProperty(name).Get(&value, eRUD_NUMBER);
        return value;
    };
    return axes.mUpAxis == plain.mUpAxis && axes.mUpSign == plain.mUpSign && axes.mFrontAxis == plain.mFrontAxis &&
           axes.mFrontSign == plain.mFrontSign && axes.mCoorAxis == plain.mCoorAxis &&
           axes.mCoorSign == plain.mCoorSign && number("OriginalUpAxis", -1.0) == -1.0 &&
           number("OriginalUpAxisSign", 1.0) == 1.0 && number("UnitScaleFactor", 1.0) == 1.0 &&
           number("OriginalUnitScaleFactor", 1.0) == 1.0;
}

// Appends to names, quoted, the properties of object whose values or
// sources differ from those of plain, the same object of a new scene, and
// that readers do not give back (kept, when given, names those they do).
void AppendDiffering(std::string& names, const KRudObject& object, const KRudObject& plain,
                     bool (*kept)(const char*))
{
    for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
         property = object.GetNextProperty(property)) {
        const KString name = property.GetName();
        if (kept && kept(name.Buffer()))
            continue;
        const bool differs = property.GetSrcObjectCount() > 0 ||
                             (property.GetPropertyDataType().GetType() != eRUD_REFERENCE &&
                              !property.CompareValue(plain.FindProperty(name.Buffer())));
        if (!differs)
            continue;
        names += names.empty() ? " \"" : ", \"";
        names += name.Buffer();
        names += '"';
    }
}

// Whether the camera's focal length and field of view frame one view, to
// a rounding.
bool FramesOneView(const KRudCamera& camera)
{
    const double focalLength = camera.mFocalLength.Get();
    return std::fabs(focalLength - camera.ComputeFocalLength(camera.mFieldOfView.Get())) <=
           1e-9 * std::fabs(focalLength);
}

}  // namespace

void KRudWriterRud::WarnProducerCamerasLeftOut(const KRudScene& scene)
{
    // Readers fill the producer cameras of a new scene with the fields of
    // their blocks, their nodes with nothing.
    const KRudGlobalCameraSettings fresh(mManager);
    for (const char* name : kRudProducerCameraNames) {
        const KRudCamera* camera = KRudFindProducerCamera(scene.GetGlobalCameraSettings(), name);
        const KRudCamera* plain = KRudFindProducerCamera(fresh, name);
        const KRudNode* node = camera ? camera->GetNode() : nullptr;
        if (!node || !plain || !plain->GetNode())
            continue;
        std::string leftOut;
        AppendDiffering(leftOut, *camera, *plain, &KeepsProducerCameraProperty);
        // The lens comes back as the value the aperture mode frames by
        // gives it: the other value is lost where it frames another view.
        if (!FramesOneView(*camera)) {
            leftOut += leftOut.empty() ? " \"" : ", \"";
            leftOut += ProducerFramesByFocalLength(*camera, KBody::ePRODUCER) ? "FieldOfView\"" : "FocalLength\"";
        }
        AppendDiffering(leftOut, *node, *plain->GetNode(), nullptr);
        if (!leftOut.empty())
            Warn(*node, ("has settings that RUD 5 files do not keep of a producer camera, left out:" + leftOut).c_str());
        if (camera->GetBackgroundFileName() || camera->GetBackgroundMediaName())
            Warn(*node, "has its background left out, which RUD 5 files do not keep of a producer camera");
    }
}

void KRudWriterRud::WarnPropertiesLeftOut(const KRudObject& object, const KRudObject* namedBy)
{
    const KRudNode* node = KRudCast<KRudNode>(const_cast<KRudObject*>(&object));
    std::string leftOut;
    for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
         property = object.GetNextProperty(property)) {
        const KString name = property.GetName();
        // A node's user properties have warnings of their own; the file
        // keeps no other object's. Another property is named when it holds
        // a value of its own or objects.
        const bool user = property.GetFlag(eFLAG_USER_DEFINED);
        if (user ? node != nullptr : !property.IsValueModified() && property.GetSrcObjectCount() == 0)
            continue;
        const bool kept = node                                   ? KeepsNodeProperty(*node, name.Buffer())
                          : object.Is(KRudCamera::ClassId)      ? KeepsCameraProperty(name.Buffer())
                          : object.Is(KRudCharacter::ClassId)   ? KeepsCharacterProperty(property)
                                                                : KeepsProperty(object, name.Buffer());
        if (kept)
            continue;
        leftOut += leftOut.empty() ? " \"" : ", \"";
        leftOut += name.Buffer();
        leftOut += '"';
    }
    if (!leftOut.empty())
        Warn(namedBy ? *namedBy : object, ("has properties that RUD 5 files do not keep, left out:" + leftOut).c_str());
}

void KRudWriterRud::Warn(const KRudObject& object, const char* text)
{
    mWarnings += '"';
    mWarnings += SceneName(object);
    mWarnings += "\" ";
    mWarnings += text;
    mWarnings += '\n';
}

void KRudWriterRud::WarnClass(const char* what, const std::vector<const KRudObject*>& objects)
{
    if (objects.empty())
        return;
    mWarnings.AppendInt(int(objects.size()));
    mWarnings += ' ';
    mWarnings += what;
    mWarnings += ':';
    for (size_t i = 0; i < objects.size() && i < size_t(kNamesShown); ++i) {
        mWarnings += i == 0 ? " \"" : ", \"";
        mWarnings += SceneName(*objects[i]);
        mWarnings += '"';
    }
    mWarnings += objects.size() > size_t(kNamesShown) ? " ...\n" : "\n";
}

void KRudWriterRud::WarnLeftOut(KRudScene& scene)
{
    // The objects left out, by class, in the order the classes come.
    std::vector<std::string> classes;
    std::map<std::string, std::vector<const KRudObject*>> leftOut;
    KRudForEachSceneMember(scene, [&](KRudObject& object) {
        if (IsWritten(object))
            return;
        std::vector<const KRudObject*>& objects = leftOut[object.GetClassId().GetName()];
        if (objects.empty())
            classes.emplace_back(object.GetClassId().GetName());
        objects.push_back(&object);
    });
    for (const std::string& name : classes) {
        const std::string what = "objects of the class " + name + " left out, which RUD 5 files have no block for";
        WarnClass(what.c_str(), leftOut[name]);
    }
    WarnSceneLeftOut(scene);
    if (KRudExportOption(kRudExportGlobalSettings, true))
        WarnProducerCamerasLeftOut(scene);
    KRudNode& root = *scene.GetRootNode();
    std::vector<const KRudObject*> losingNames;
    std::vector<const KRudObject*> nulls;
    std::unordered_set<const KRudSurfaceMaterial*> materials;
    KRudVisitNodes(root, [&](KRudNode& node) {
        if (&node == &root)
            return;
        WarnNodeLeftOut(node);
        KRudNodeAttribute* attribute = node.GetNodeAttribute();
        if (!attribute)
            nulls.push_back(&node);
        else if (*SceneName(*attribute) != '\0')
            losingNames.push_back(attribute);
        for (int m = 0; m < node.GetMaterialCount(); ++m) {
            if (const KRudSurfaceMaterial* material = node.GetMaterial(m)) {
                if (materials.insert(material).second)
                    WarnMaterialLeftOut(*material);
            }
        }
        if (KRudGeometry* geometry = node.GetGeometry())
            WarnGeometryLeftOut(node, *geometry, losingNames);
    });
    WarnClass("nodes without an attribute are written with a null, which readers give them", nulls);
    WarnClass("objects lose their names, which RUD 5 files keep for nodes, materials and textures only",
              losingNames);
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCharacter>(&scene); ++i)
        Warn(*KRudObject::GetSrcObject<KRudCharacter>(&scene, i),
             "keeps neither its links' parent rotation offsets and rotation spaces nor its control set's "
             "use-axis flag and second auxiliary effectors; readers give its control set a plug of their own");
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCharacterPose>(&scene); ++i)
        Warn(*KRudObject::GetSrcObject<KRudCharacterPose>(&scene, i),
             "has its scene written as RUD 5 pose scenes are: its nodes with their transforms, attributes "
             "without geometry and characters, nothing else");
}

void KRudWriterRud::WarnShadingLeftOut(KRudScene& scene)
{
    // Layered textures are named with the classes left out.
    std::vector<const KRudObject*> materials;
    std::vector<const KRudObject*> textures;
    KRudForEachSceneMember(scene, [&](KRudObject& object) {
        if (mShadingWritten.count(&object) > 0)
            return;
        if (object.Is(KRudSurfaceMaterial::ClassId))
            materials.push_back(&object);
        else if (object.Is(KRudTexture::ClassId) && !object.Is(KRudLayeredTexture::ClassId))
            textures.push_back(&object);
    });
    WarnClass("materials left out, which RUD 5 files keep only with the geometries of the nodes they show on",
              materials);
    WarnClass("textures left out, which RUD 5 files keep only with the geometries whose diffuse layers show them",
              textures);
}

void KRudWriterRud::WarnSceneLeftOut(KRudScene& scene)
{
    if (*SceneName(scene) != '\0')
        Warn(scene, "is read back without its name, which RUD 5 files do not keep");
    KTime start, stop;
    scene.GetGlobalTimeSettings().GetTimelineDefaultTimeSpan(start, stop);
    if (start.Get() != 0 || stop.Get() != KTime::kTicksPerSecond)
        Warn(scene, "has its timeline span left out, which RUD 5 files do not keep");
    // Readers hang the nodes below the root in the order of their names.
    KRudNode& root = *scene.GetRootNode();
    for (int i = 1; i < root.GetChildCount(); ++i) {
        if (std::strcmp(root.GetChild(i - 1)->GetName(), root.GetChild(i)->GetName()) > 0) {
            Warn(root, "has its children read back in the order of their names");
            break;
        }
    }
    if (KRudDocumentInfo* info = scene.GetDocumentInfo())
        WarnPropertiesLeftOut(*info, &scene);
    // Readers leave a scene's axis system and unit as a new scene has them.
    if (const KRudGlobalSettings* settings = scene.GetGlobalSettings()) {
        if (!HasNewSceneAxesAndUnit(*settings))
            Warn(*settings, "has an axis system or a unit (or original ones) of its own, which RUD 5 files keep "
                            "neither of: read back Y up, front Z, right-handed, in centimetres");
    }
}

void KRudWriterRud::WarnNodeLeftOut(KRudNode& node)
{
    WarnPropertiesLeftOut(node);
    WarnUserPropertiesLeftOut(node);
    KRudNodeAttribute* attribute = node.GetNodeAttribute();
    if (attribute)
        WarnPropertiesLeftOut(*attribute);
    const auto* skeleton = KRudCast<KRudSkeleton>(attribute);
    if (skeleton && skeleton->GetSkeletonType() == KRudSkeleton::eEFFECTOR)
        Warn(node, "holds a skeleton effector, written as a skeleton root");
    // The file lists the cameras a switcher switches between by the
    // cameras themselves; readers give the switcher no names.
    const auto* switcher = KRudCast<KRudCameraSwitcher>(attribute);
    if (switcher && switcher->GetCameraNameCount() > 0)
        Warn(*switcher, "has its list of camera names left out, which RUD 5 files do not keep");
    for (int i = 0; i < node.GetNodeAttributeCount(); ++i) {
        KRudNodeAttribute* each = node.GetNodeAttributeByIndex(i);
        if (!each)
            continue;
        if (each != attribute) {
            const std::string text = std::string("holds \"") + SceneName(*each) + "\" past its default attribute, left out";
            Warn(node, text.c_str());
        }
        for (const std::string& property : AnimatedProperties(*each)) {
            const std::string text = "has the animation of \"" + property + "\" of its attribute \"" +
                                     SceneName(*each) + "\" left out: RUD 5 files animate nodes, materials and textures only";
            Warn(node, text.c_str());
        }
    }
}

void KRudWriterRud::WarnUserPropertiesLeftOut(KRudNode& node)
{
    std::string names;
    for (KRudProperty property = node.GetFirstProperty(); property.IsValid();
         property = node.GetNextProperty(property)) {
        if (!property.GetFlag(eFLAG_USER_DEFINED))
            continue;
        names += names.empty() ? " \"" : ", \"";
        names += property.GetName().Buffer();
        names += '"';
    }
    if (!names.empty())
        Warn(node, ("has user properties that come back as RUD 5 files keep them: named with their type, "
                    "animatable, with values of booleans, integers, numbers and vectors only:" + names)
                       .c_str());
}

void KRudWriterRud::WarnMaterialLeftOut(const KRudSurfaceMaterial& material)
{
    Warn(material, "is written as RUD 5 files keep materials: colours times their factors, shininess, "
                   "reflectivity and alpha, read back as a Phong material of its shading model");
    // Textures the layers could not take stay on the material, where the
    // file keeps none.
    for (const char* channel : kTextureChannelProperties) {
        const KRudProperty property = material.FindProperty(channel);
        if (property.IsValid() && property.GetSrcObjectCountOfClass(KRudTexture::ClassId) > 0) {
            const std::string text = std::string("has the textures of its channel \"") + channel +
                                     "\" left out: the layers of its geometries could not take them";
            Warn(material, text.c_str());
        }
    }
}

void KRudWriterRud::WarnGeometryLeftOut(KRudNode& node, KRudGeometry& geometry,
                                        std::vector<const KRudObject*>& losingNames)
{
    const KRudMesh* mesh = KRudCast<KRudMesh>(&geometry);
    if (mesh && (mesh->GetMeshSmoothness() != 0 || mesh->GetMeshPreviewDivisionLevels() != 0 ||
                 mesh->GetMeshRenderDivisionLevels() != 0 || mesh->GetDisplaySubdivisions()))
        Warn(geometry, "has its smoothness and division levels left out, which RUD 5 files do not keep");
    for (int i = 0; i < geometry.GetDeformerCount(); ++i) {
        KRudDeformer* deformer = geometry.GetDeformer(i);
        if (!deformer)
            continue;
        if (deformer != geometry.GetDeformerOfType(0, KRudDeformer::eSKIN)) {
            if (deformer->Is(KRudSkin::ClassId))
                Warn(*deformer, "is a skin past its geometry's first, left out");
            continue;
        }
        const auto* skin = static_cast<const KRudSkin*>(deformer);
        if (skin->GetDeformAccuracy() != 50.0)
            Warn(*skin, "has its accuracy left out, which RUD 5 files do not keep");
        if (*SceneName(*skin) != '\0')
            losingNames.push_back(skin);
        for (int c = 0; c < skin->GetClusterCount(); ++c) {
            const KRudCluster* cluster = skin->GetCluster(c);
            if (cluster && *SceneName(*cluster) != '\0')
                losingNames.push_back(cluster);
        }
    }
    for (int i = 0; i < geometry.GetShapeCount(); ++i) {
        const KRudShape* shape = geometry.GetShape(i);
        if (shape && KRudShapeNormalsLost(*shape, geometry)) {
            const std::string text = std::string("has the normals of its shape \"") + geometry.GetShapeName(i) +
                                     "\" left out: RUD 5 files give a shape back with normals of its own only "
                                     "where its mesh's and its own are direct and by control point, one for each "
                                     "point";
            Warn(node, text.c_str());
        }
    }
    int textured = 0;
    for (int l = 0; l < geometry.GetLayerCount(); ++l) {
        KRudLayerElementTexture* textures = geometry.GetLayer(l)->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
        textured += textures ? 1 : 0;
        for (int t = 0; textures && t < textures->GetDirectArray().GetCount(); ++t) {
            KRudTexture* texture = textures->GetDirectArray().GetAt(t);
            if (texture && textures->GetDirectArray().Find(texture) == t && mTexturesWarned.insert(texture).second) {
                WarnPropertiesLeftOut(*texture);
                Warn(*texture, "comes back with its file named as readers find it beside the RUD file and its UV "
                               "set named after its layer");
            }
        }
    }
    if (textured > 1)
        Warn(node, "has textures in several layers, which readers join in layered textures of their own, "
                   "on copies of its materials");
}

}  // namespace rudsdk_20102
