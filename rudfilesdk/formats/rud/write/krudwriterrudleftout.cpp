// KRudWriterRud: what of the scene an RUD 5 file does not keep, named in
// the warnings.
//
// The file has blocks for nodes and the attributes it types, for
// materials and textures, skins and shapes, characters and poses, and the
// scene's settings and information. Every other object of the scene is
// left out, named per class with its count and its first names. Node
// attributes keep their values but not their animation (only nodes,
// materials and textures write channels in the takes), and a node writes
// its default attribute only.

#include <map>
#include <unordered_set>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/internal/krudscenemembers.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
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

namespace rudsdk_20102 {

namespace {

// How many names a class's warning shows.
constexpr int kNamesShown = 3;

// Whether the file has a block for the object.
bool IsWritten(const KRudObject& object)
{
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

}  // namespace

void KRudWriterRud::Warn(const KRudObject& object, const char* text)
{
    mWarnings += '"';
    mWarnings += object.GetName();
    mWarnings += "\" ";
    mWarnings += text;
    mWarnings += '\n';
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
        const std::vector<const KRudObject*>& objects = leftOut[name];
        mWarnings.AppendInt(int(objects.size()));
        mWarnings += " objects of the class ";
        mWarnings += name.c_str();
        mWarnings += " left out, which RUD 5 files have no block for:";
        for (size_t i = 0; i < objects.size() && i < size_t(kNamesShown); ++i) {
            mWarnings += i == 0 ? " \"" : ", \"";
            mWarnings += objects[i]->GetName();
            mWarnings += '"';
        }
        mWarnings += objects.size() > size_t(kNamesShown) ? " ...\n" : "\n";
    }

    // Textures the layers could not take stay on the nodes' materials,
    // where the file keeps none.
    std::unordered_set<const KRudSurfaceMaterial*> materials;
    KRudVisitNodes(*scene.GetRootNode(), [&](KRudNode& node) {
        for (int m = 0; m < node.GetMaterialCount(); ++m) {
            const KRudSurfaceMaterial* material = node.GetMaterial(m);
            if (!material || !materials.insert(material).second)
                continue;
            for (const char* channel : kTextureChannelProperties) {
                const KRudProperty property = material->FindProperty(channel);
                if (property.IsValid() && property.GetSrcObjectCountOfClass(KRudTexture::ClassId) > 0 &&
                    mWarnings.Names("material channels whose textures are left out")) {
                    KString text("has the textures of its channel \"");
                    text += channel;
                    text += "\" left out: the layers of its geometries could not take them";
                    Warn(*material, text.Buffer());
                }
            }
        }
    });

    KRudVisitNodes(*scene.GetRootNode(), [&](KRudNode& node) {
        for (int i = 0; i < node.GetNodeAttributeCount(); ++i) {
            KRudNodeAttribute* attribute = node.GetNodeAttributeByIndex(i);
            if (!attribute)
                continue;
            if (attribute != node.GetNodeAttribute() && mWarnings.Names("attributes past a node's default one left out"))
                Warn(node, "holds an attribute past its default one, left out");
            for (const std::string& property : AnimatedProperties(*attribute)) {
                if (!mWarnings.Names("animations of node attributes left out"))
                    continue;
                KString text("has the animation of its attribute's \"");
                text += property.c_str();
                text += "\" left out: RUD 5 files animate nodes, materials and textures only";
                Warn(node, text.Buffer());
            }
        }
    });
}

}  // namespace rudsdk_20102
