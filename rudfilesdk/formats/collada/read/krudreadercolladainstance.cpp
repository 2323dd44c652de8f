// KRudReaderCollada: what a node instances, and the materials it binds.
//
// A node's instance names an element read before (a geometry, ...); the
// node gets an attribute of its own made like it. A mesh numbers its
// materials by the material symbols of its primitive groups; the node's
// <bind_material> says which material each symbol stands for, and the
// node's materials then follow the mesh's numbering, and the polygons of
// each material show the textures of its effect, each on the layer of the
// UV set the binding gives its "texcoord".

#include <cctype>
#include <cstring>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladaentrynames.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladaprimitives.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudnotifiedwarning.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudusernotification.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;
using ColladaXml::IsNamed;

// The user-notification entry of materials and textures not found.
constexpr int kMissingMaterialEntry = 7;

// The shading mode of a node that instances a mesh.
constexpr int kMeshShadingMode = 5;

// Whether element is of the kinds the document tree lists, whose
// instances were counted.
bool IsInstance(const Element* element)
{
    const auto& names = ColladaXml::Tree::kInstanceNames;
    return ColladaXml::IsNamedAnyOf(element, {names[0], names[1], names[2]});
}

}  // namespace

void KRudReaderCollada::CountGeometryInstances(Element* root)
{
    mRead->mHasAnimations = false;
    bool hasGeometries = false;
    for (Element* child = ColladaXml::FirstChild(root); child;
         child = ColladaXml::NextSibling(child)) {
        const ColladaText type(ColladaXml::FindAttribute(child, "type"));
        // A controller library without a controller (exporters write an
        // empty one) deforms nothing.
        if ((IsNamed(child, "library_controllers") || std::strcmp(type.Begin(), "CONTROLLER") == 0) &&
            ColladaXml::FindChild(child, "controller"))
            mRead->mHasControllers = true;
        if (IsNamed(child, "library_geometries") || std::strcmp(type.Begin(), "GEOMETRY") == 0)
            hasGeometries = true;
        if (IsNamed(child, "library_animations") || std::strcmp(type.Begin(), "ANIMATION") == 0)
            mRead->mHasAnimations = true;
    }
    mRead->mMayUseGeometry = hasGeometries || mRead->mHasControllers;
    // The instances of the visual scene libraries (those typed as
    // controllers aside), an instance within another aside.
    const Element* top = nullptr;
    bool counted = false;
    for (const ColladaXml::Tree::Instance& instance : mRead->mDocument->GetInstances()) {
        if (instance.mTop != top) {
            top = instance.mTop;
            const ColladaText type(ColladaXml::FindAttribute(top, "type"));
            counted = IsNamed(top, "library_visual_scenes") &&
                      std::strcmp(type.Begin(), "CONTROLLER") != 0;
        }
        if (!counted)
            continue;
        const ColladaText url(ColladaXml::FindAttribute(instance.mElement, "url"));
        const char* id = ColladaXml::UrlFragment(url.Begin());
        if (int* count = mRead->mInstancesLeft.Find(id))
            ++*count;
        else
            mRead->mInstancesLeft.Insert(id, 1);
    }
}

bool KRudReaderCollada::ReadInstance(Element* instance, KRudNode& node)
{
    const ColladaText url(ColladaXml::FindAttribute(instance, "url"));
    const char* id = ColladaXml::UrlFragment(url.Begin());
    // The animations of what the node instances find it by that id.
    if (mRead->mHasAnimations)
        mRead->mInstancingNodes.Insert(id, node.GetName());
    KRudNodeAttribute** attribute = mRead->mGeometries.Find(id);
    KRudColladaController* const* controller = attribute ? nullptr : mRead->mControllers.Find(id);
    if (!attribute && !controller) {
        // What the document lacks leaves the node without it.
        Warn(KString("<") + KRudQuotedText(ColladaXml::GetName(instance)) + "> of node " + KRudQuotedText(node.GetName()) + " names " +
             KRudQuotedText(url.Begin()) + ", which the document lacks: skipped");
        return true;
    }
    const long long cutBefore = mRead->mInstancesCut;
    // Node instances read nodes again: every instance is a copy then.
    int* left = IsInstance(instance) ? mRead->mInstancesLeft.Find(id) : nullptr;
    const bool last = left && --*left == 0;
    if (controller) {
        if (!InstanceController(instance, node, **controller, last))
            return false;
        // A controller of a mesh the document lacks gave none: nothing to
        // bind.
        if (!node.GetMesh())
            return true;
    } else if (!*attribute) {
        // An ambient light: its colour is the scene's already.
        WarnOnce("instance_light ambient",
                 "Ambient lights are read into the scene's ambient colour: nodes that instance "
                 "one get no light.");
        return true;
    } else {
        if (last && (*attribute)->GetAttributeType() == KRudNodeAttribute::eMESH && !MeshUsedLater(id)) {
            // No node will use the mesh after this one: it takes the mesh.
            mRead->mTakenTemplates.push_back(*attribute);
            SetAttribute(node, **attribute);
            *attribute = nullptr;
        } else {
            // What cannot be instanced is reported; the node goes without it.
            InstanceNodeAttribute(instance, node, **attribute);
        }
    }
    // An instance left out binds nothing.
    if (mRead->mInstancesCut > cutBefore)
        return true;
    for (Element* child = ColladaXml::FirstChild(instance); child;
         child = ColladaXml::NextSibling(child)) {
        if (IsNamed(child, "bind_material") && !BindMaterials(child, node))
            return false;
    }
    return true;
}

bool KRudReaderCollada::BindMaterials(Element* bindMaterial, KRudNode& node)
{
    Element* common = ColladaXml::FindTechniqueCommon(bindMaterial);
    if (!common) {
        Error("no <technique_common> node found for bind_material node ");
        return true;
    }
    KRudMesh* mesh = node.GetMesh();
    const KRudColladaMeshMaterials* found = mesh ? mRead->mMeshMaterials.Find(mesh) : nullptr;
    const KRudColladaMeshMaterials list = found ? *found : KRudColladaMeshMaterials();
    // Nothing below adds entries, which would move them.
    KRudColladaMeshMaterial* materials = mRead->mMeshMaterialEntries.data() + list.mFirst;
    // An entry goes by the name of its material, bound or placeholder.
    const auto nameOf = [this](const KRudColladaMeshMaterial& entry) {
        return entry.mBound
                   ? entry.mBound->GetName()
                   : mRead->PlaceholderSymbol(entry.mPlaceholder);
    };
    // Entries bound go by their material's name from then on.
    const bool byName = list.mCount > KRudColladaEntryNames::kWalkedEntries;
    KRudColladaEntryNames names;
    for (size_t i = 0; byName && i < list.mCount; ++i)
        names.Add(nameOf(materials[i]), static_cast<int>(i));
    for (Element* child = ColladaXml::FirstChild(common); child;
         child = ColladaXml::NextSibling(child)) {
        if (!IsNamed(child, "instance_material"))
            continue;
        const ColladaText symbol(ColladaXml::FindAttribute(child, "symbol"));
        int index = static_cast<int>(list.mCount) - 1;
        if (byName) {
            index = names.FindLast(symbol.Begin());
        } else {
            while (index >= 0 && std::strcmp(symbol.Begin(), nameOf(materials[index])) != 0)
                --index;
        }
        if (index < 0) {
            ReportMissingMaterial(KString(symbol.Begin(), symbol.GetLength()), node);
            continue;
        }
        const ColladaText target(ColladaXml::FindAttribute(child, "target"));
        const char* id = *target.Begin() != '\0' ? target.Begin() + 1 : "";
        KRudSurfaceMaterial* const* material = mRead->mMaterials.Find(id);
        if (!material) {
            // The symbol keeps its placeholder.
            Warn(KString("<instance_material> ") + KRudQuotedText(symbol.Begin()) + " of node " + KRudQuotedText(node.GetName()) + " names " +
                 KRudQuotedText(target.Begin()) + ", which the document lacks: skipped");
            continue;
        }
        KRudLayer* layer = mesh->GetLayer(0);
        KRudLayerElement* element = layer ? layer->GetMaterials() : nullptr;
        if (layer && !element)
            element = layer->CreateLayerElementOfType(KRudLayerElement::eMATERIAL);
        if (element)
            element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        if (byName)
            names.Rename(index, nameOf(materials[index]), (*material)->GetName());
        materials[index].mBound = *material;
        if (const std::vector<KRudColladaTextureRecord>* textures = mRead->mTextureChannels.Find(id))
            AddMaterialTextures(*mesh, index, *textures, child, node);
    }
    // The node's material i is the one its mesh's index i means; a material
    // bound to two symbols is held once, at its first. Once the former
    // materials are gone, the node holds only those of the entries before,
    // which tell what AddMaterial would find by looking up the connections
    // of each material, scattered objects that are far apart. A long list
    // is left to AddMaterial, whose look-up does not grow with it.
    const bool emptied = node.RemoveAllMaterials();
    KRudProperty sources(node.GetRootProperty());
    const auto materialOf = [&](const KRudColladaMeshMaterial& entry) {
        return entry.mBound ? entry.mBound : Placeholder(entry.mPlaceholder);
    };
    for (size_t i = 0; i < list.mCount; ++i) {
        KRudSurfaceMaterial* material = materialOf(materials[i]);
        if (!material)
            return false;
        if (!emptied || byName) {
            node.AddMaterial(material);
            continue;
        }
        size_t before = 0;
        while (before < i && materialOf(materials[before]) != material)
            ++before;
        if (before == i)
            sources.ConnectSrcObject(material);
    }
    return true;
}

KRudSurfaceMaterial* KRudReaderCollada::Placeholder(int placeholder)
{
    KRudColladaPlaceholder& entry = mRead->mPlaceholders[static_cast<size_t>(placeholder)];
    if (!entry.mMaterial)
        entry.mMaterial = KRudSurfaceMaterial::Create(mManager, mRead->PlaceholderSymbol(placeholder));
    return entry.mMaterial;
}

int KRudReaderCollada::UvSetLayer(Element* binding, const KString& texcoord, const KRudNode& node)
{
    bool bound = false;
    long long set = 0;
    for (Element* child = ColladaXml::FirstChild(binding); child && !bound;
         child = ColladaXml::NextSibling(child)) {
        if (!IsNamed(child, "bind_vertex_input") ||
            !(ColladaXml::GetAttribute(child, "semantic") == texcoord))
            continue;
        const ColladaText inputSemantic(ColladaXml::FindAttribute(child, "input_semantic"));
        if (std::strcmp(inputSemantic.Begin(), "TEXCOORD") != 0 && std::strcmp(inputSemantic.Begin(), "UV") != 0) {
            Warn(KString("<bind_vertex_input> ") + KRudQuotedText(texcoord) + " of node " + KRudQuotedText(node.GetName()) +
                 " binds input " + KRudQuotedText(inputSemantic.Begin()) + ", not UVs: skipped");
            continue;
        }
        const ColladaText inputSet(ColladaXml::FindAttribute(child, "input_set"));
        const char* cursor = inputSet.Begin();
        set = ColladaXml::ParseInt(cursor);
        bound = true;
    }
    // Else the number in the texcoord, read no further than a set can go.
    const char* digit = texcoord.Buffer();
    while (!bound && *digit && !std::isdigit(static_cast<unsigned char>(*digit)))
        ++digit;
    for (; !bound && std::isdigit(static_cast<unsigned char>(*digit)) && set < ColladaPrimitiveGroups::kMaxLayers;
         ++digit)
        set = set * 10 + (*digit - '0');
    if (set < 0 || set >= ColladaPrimitiveGroups::kMaxLayers) {
        Warn(KString("texcoord ") + KRudQuotedText(texcoord) + " of node " + KRudQuotedText(node.GetName()) +
             " names a UV set outside those a mesh may have: read as set 0");
        return 0;
    }
    return int(set);
}

void KRudReaderCollada::AddMaterialTextures(KRudMesh& mesh, int material,
                                            const std::vector<KRudColladaTextureRecord>& textures,
                                            Element* binding, const KRudNode& node)
{
    KRudLayerElementMaterial* materials = mesh.GetLayer(0) ? mesh.GetLayer(0)->GetMaterials() : nullptr;
    if (!materials)
        return;
    KRudLayerElementArrayTemplate<int>& materialIndices = materials->GetIndexArray();
    const bool byPolygon = materials->GetMappingMode() == KRudLayerElement::eBY_POLYGON;
    const int polygons = mesh.GetPolygonCount();
    for (const KRudColladaTextureRecord& record : textures) {
        // The set's layer, made with those before it when missing.
        const int set = UvSetLayer(binding, record.mTexcoord, node);
        while (mesh.GetLayerCount() <= set && mesh.CreateLayer() >= 0) {
        }
        KRudLayer* layer = mesh.GetLayer(set);
        // (Set 0 missing is most often a mesh without UVs, whose textures
        // have always shown without them: not warned.)
        if (layer && set > 0 && !layer->GetUVs()) {
            KString lacking = KString("texture ") + KRudQuotedText(record.mTexture->GetName()) + " of node " +
                              KRudQuotedText(node.GetName()) + " uses UV set ";
            lacking.AppendInt(set);
            Warn(lacking + ", which its mesh lacks");
        }
        KRudLayerElementTexture* element = layer ? layer->GetTextures(record.mChannel) : nullptr;
        if (layer && !element)
            element = static_cast<KRudLayerElementTexture*>(
                layer->CreateLayerElementOfType(record.mChannel));
        if (!element)
            continue;
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        element->SetBlendMode(record.mTranslucent ? KRudLayerElementTexture::eTRANSLUCENT
                                                  : KRudLayerElementTexture::eADD);
        // Textures of one name are one texture of the element.
        KRudLayerElementArrayTemplate<KRudTexture*>& direct = element->GetDirectArray();
        int index = 0;
        for (; index < direct.GetCount(); ++index) {
            const KRudTexture* texture = direct.GetAt(index);
            if (texture && std::strcmp(texture->GetName(), record.mTexture->GetName()) == 0)
                break;
        }
        if (index == direct.GetCount())
            direct.Add(record.mTexture);
        // The polygons of the material show the texture.
        KRudLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
        if (byPolygon) {
            element->SetMappingMode(KRudLayerElement::eBY_POLYGON);
            while (indices.GetCount() < polygons)
                indices.Add(-1);
            for (int polygon = 0; polygon < polygons && polygon < materialIndices.GetCount(); ++polygon) {
                if (materialIndices.GetAt(polygon) == material)
                    indices.SetAt(polygon, index);
            }
        } else if (materialIndices.GetCount() > 0 && materialIndices.GetAt(0) == material) {
            element->SetMappingMode(KRudLayerElement::eALL_SAME);
            if (indices.GetCount() == 0)
                indices.Add(index);
            else
                indices.SetAt(0, index);
        }
    }
}

void KRudReaderCollada::ReportMissingMaterial(const KString& symbol, const KRudNode& node)
{
    if (KRudUserNotification* notification = mManager->GetUserNotification())
        notification->AddEntry(kMissingMaterialEntry, "Missing material/texture",
                               "The plug-in has detected the following problems while reading or "
                               "writing the file: ",
                               2);
    KRudWarnAndNotify(*mManager, kMissingMaterialEntry,
                      KString("Material named ") + KRudQuotedText(symbol) + " not found for node " +
                          KRudQuotedText(node.GetName()),
                      mWarnings);
}

void KRudReaderCollada::PlaceCamera(Element* nodeElement, KRudNode& node, KRudCamera& camera)
{
    // The node's <lookat>, composed into its transform, also places the
    // camera's own position, interest and up vector.
    if (Element* lookAt = ColladaXml::FindChild(nodeElement, "lookat")) {
        // Nine numbers: the position, the interest, the up vector.
        const KString text = ColladaXml::GetContent(lookAt);
        const char* cursor = text.Buffer();
        KRudVector4 read[3];
        for (KRudVector4& vector : read) {
            for (int i = 0; i < 3; ++i)
                vector[i] = ColladaXml::ParseFloat(cursor);
        }
        const KRudVector4& position = read[0];
        const KRudVector4& interest = read[1];
        KRudVector4 up = read[2];
        up.Normalize();
        const double distance = (position - interest).Length();
        const auto setVector = [&](const char* name, const KRudVector4& value) {
            const rudDouble3 xyz{{value[0], value[1], value[2]}};
            camera.FindProperty(name).Set(&xyz, eRUD_VECTOR);
        };
        setVector("Position", position);
        setVector("InterestPosition", interest);
        setVector("UpVector", up);
        const int cameraInterest = 0;
        camera.FindProperty("FocusSource").Set(&cameraInterest, eRUD_INTEGER);
        camera.FindProperty("FocusDistance").Set(&distance, eRUD_NUMBER);
    }
    // A Collada camera looks down its node's -Z axis, ours down +X.
    node.SetPostRotation(KRudNode::eSOURCE_SET, KRudVector4(0.0, -90.0, 0.0));
    node.SetRotationActive(true);
}

bool KRudReaderCollada::InstanceNodeAttribute(Element* instance, KRudNode& node,
                                              const KRudNodeAttribute& source)
{
    KRudNodeAttribute* attribute = nullptr;
    switch (source.GetAttributeType()) {
    case KRudNodeAttribute::eNULL:
        attribute = KRudNull::Create(mManager, "");
        break;
    case KRudNodeAttribute::eSKELETON:
        attribute = KRudSkeleton::Create(mManager, "");
        break;
    case KRudNodeAttribute::eLIGHT:
        if (KRudLight* light = KRudLight::Create(mManager, "")) {
            const auto& template_ = static_cast<const KRudLight&>(source);
            CopyLightProperties(*light, template_);
            // A Collada light shines down its node's -Z axis, ours down -Y.
            const int type = template_.LightType.Get();
            if (type == KRudLight::eINFINITE || type == KRudLight::eSPOT) {
                node.SetPostRotation(KRudNode::eSOURCE_SET, KRudVector4(-90.0, 0.0, 0.0));
                node.SetRotationActive(true);
            }
            attribute = light;
        }
        break;
    case KRudNodeAttribute::eCAMERA:
        if (KRudCamera* camera = KRudCamera::Create(mManager, "")) {
            CopyCameraProperties(*camera, static_cast<const KRudCamera&>(source));
            PlaceCamera(instance ? instance->parent : nullptr, node, *camera);
            attribute = camera;
        }
        break;
    case KRudNodeAttribute::eMESH:
        // A copy counts, but for a geometry's first instance where no
        // instance takes the geometry's own mesh.
        if ((TakesTemplates() || !mRead->mInstancedTemplates.insert(&source).second) &&
            !TakeInstancing(static_cast<const KRudMesh&>(source).GetControlPointsCount()))
            return true;
        if (KRudMesh* mesh = KRudMesh::Create(mManager, "")) {
            CopyMesh(*mesh, static_cast<const KRudMesh&>(source));
            attribute = mesh;
        }
        break;
    case KRudNodeAttribute::eMARKER:
        Error("bad geometry: marker not implemented.");
        return false;
    case KRudNodeAttribute::eCAMERA_SWITCHER:
        Error("bad node attributed: camera switcher not implemented.");
        return false;
    case KRudNodeAttribute::eNURB:
    case KRudNodeAttribute::ePATCH:
        Error(KString("bad geometry in node ") + KRudQuotedText(node.GetName()) +
              ": nurb and patches not implemented.\n");
        return false;
    default:
        Warn(KString("unknown geometry for node ") + KRudQuotedText(node.GetName()));
        return true;
    }
    if (attribute)
        SetAttribute(node, *attribute);
    return true;
}

bool KRudReaderCollada::TakesTemplates() const
{
    return !mRead->mHasControllers && !(mRead->mDocument && mRead->mDocument->HasNodeInstances());
}

void KRudReaderCollada::SetAttribute(KRudNode& node, KRudNodeAttribute& attribute)
{
    if (KRudNodeAttribute* former = node.SetNodeAttribute(&attribute))
        former->Destroy();
    if (attribute.GetAttributeType() == KRudNodeAttribute::eMESH)
        node.SetShadingMode(kMeshShadingMode);
}

}  // namespace rudsdk_20102
