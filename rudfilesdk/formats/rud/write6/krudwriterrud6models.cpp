// "Model" blocks of an RUD 6 file, the node attributes written on their own
// ("Geometry", "NodeAttribute") and the data of every attribute type.

#include <cstring>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudgeometrywrite.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsharedblocks.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/formats/rud/write6/internal/rud6typewritetables.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudscenepreparation.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Writes one field holding as many strings as the list has entries. An empty list still produces
// the field, with no values in it.
void WriteTypeFlags(KRud& rud, const KStringList& flags)
{
    rud.FieldWriteBegin("TypeFlags");
    for (int i = 0; i < flags.GetCount(); ++i)
        rud.FieldWriteString(flags[i]);
    rud.FieldWriteEnd();
}

// The array starts at zero, so the field gets three numbers even if Get leaves it untouched. The
// field and the property may differ in name, as with "Up", which is filled from "UpVector".
void WriteVectorProperty(KRud& rud, const char* field, const KRudObject& object, const char* name)
{
    double xyz[3] = {0.0, 0.0, 0.0};
    object.FindProperty(name).Get(xyz, eRUD_VECTOR);
    rud.FieldWriteNamedDoubles(field, xyz, 3);
}

// Get fills the value through a plain pointer, so T has to be the storage that the type code
// stands for: bool with eRUD_BOOL, double with eRUD_NUMBER, KString with eRUD_KSTRING. The
// compiler does not check the pairing. Where Get writes nothing, the caller receives false, 0 or
// an empty string.
template <typename T>
T PropertyValue(const KRudObject& object, const char* name, int type)
{
    T value{};
    object.FindProperty(name).Get(&value, type);
    return value;
}

// The node's transform properties for the length of its block: they take
// the pivots and limits the node is evaluated with, which the file holds,
// and get their own values back afterwards.
class KNodeTransformProperties {
public:
    // The order matters: the node's own values are recorded first, then read, then overwritten
    // from the pivots and limits, then read again. Recording after the update would keep the wrong
    // values for the return. The two lists are compared index by index, which relies on the update
    // changing values without adding, removing or reordering properties.
    explicit KNodeTransformProperties(KRudNode& node)
    {
        mKept.RecordProperties(node);
        const std::vector<KValue> before = Values(node);
        node.UpdatePropertiesFromPivotsAndLimits();
        const std::vector<KValue> after = Values(node);
        for (size_t i = 0; i < before.size() && !mDisagreed; ++i) {
            // The comparison is bytewise, with no tolerance: a difference in the last bit of a
            // double counts, and so does 0.0 against -0.0. The switches of the limits are read
            // here after the update, so whether a bound matters depends on the limits the node is
            // evaluated with. For example, "ScalingMin" going from 0 to 1 is ignored while
            // "ScalingActive" is now false, but counts once it is true.
            mDisagreed = std::memcmp(before[i].mBytes, after[i].mBytes, sizeof before[i].mBytes) != 0 &&
                         !BoundsNothing(node, before[i].mProperty);
        }
    }
    // The recorded values belong to one object and go back once, at the end of its scope, so a
    // copy must not exist.
    KNodeTransformProperties(const KNodeTransformProperties&) = delete;
    KNodeTransformProperties& operator=(const KNodeTransformProperties&) = delete;

    // The properties held other values than the pivots and limits, beyond
    // the bounds of a limit that is off.
    bool Disagreed() const { return mDisagreed; }

private:
    struct KValue {
        KRudProperty mProperty;
        // A bool or an int covers only the first bytes. The zero fill makes the remaining ones
        // equal on both sides, so memcmp over the whole array sees differences in the value alone.
        // Three doubles are enough for the largest type accepted, the vector.
        double mBytes[3];  // the value as its own type stores it, zero-filled
    };

    // The values of the numbers, switches and vectors, in property order.
    static std::vector<KValue> Values(const KRudNode& node)
    {
        std::vector<KValue> values;
        for (KRudProperty property = node.GetFirstProperty(); property.IsValid();
             property = node.GetNextProperty(property)) {
            // Only types that fit the fixed buffer as plain bytes pass. A string property, for
            // instance, would be an object that can neither be stored there nor compared by
            // memcmp.
            const int type = property.GetPropertyDataType().GetType();
            if (type != eRUD_BOOL && type != eRUD_INTEGER && type != eRUD_ENUM && type != eRUD_NUMBER &&
                type != eRUD_VECTOR)
                continue;
            KValue value{property, {0.0, 0.0, 0.0}};
            property.Get(value.mBytes, type);
            values.push_back(value);
        }
        return values;
    }

    // A bound or switch of a limit that is off ("ScalingMin" while
    // "ScalingActive" is false): it bounds nothing.
    static bool BoundsNothing(const KRudNode& node, const KRudProperty& property)
    {
        const KString name = property.GetName();
        for (const char* kind : {"Translation", "Rotation", "Scaling"}) {
            const int length = static_cast<int>(std::strlen(kind));
            if (std::strncmp(name.Buffer(), kind, length) != 0)
                continue;
            // The rest of the name decides: "RotationMinX" leaves "MinX" and is a bound, so
            // "RotationActive" is looked up. "RotationActive" itself leaves "Active" and returns
            // false, so that switching a limit on or off always counts as a disagreement.
            const KString rest = name.MidToEnd(length);
            if (!(rest.Left(3) == "Min") && !(rest.Left(3) == "Max"))
                return false;
            return !PropertyValue<bool>(node, (KString(kind) + "Active").Buffer(), eRUD_BOOL);
        }
        return false;
    }

    // This class has no destructor of its own; the node's values return when this member is
    // destroyed.
    KRudScenePreparation mKept;
    bool mDisagreed = false;
};

}  // namespace

// Meshes, patches and nurbs are the geometries that may sit inside a "Model" block. Any other
// geometry gets a block of its own, even when it hangs on a node.
bool KRudWriterRud6::IsSeparateGeometry(const KRudNodeAttribute& attribute)
{
    return attribute.Is(KRudGeometry::ClassId) && !attribute.Is(KRudMesh::ClassId) &&
           !attribute.Is(KRudPatch::ClassId) && !attribute.Is(KRudNurb::ClassId);
}

// WriteModel and WriteSeparateNodeAttributes both ask this, so that the second skips what the
// first puts inside the model. A change that lets them use different tests could write an
// attribute twice. An attribute without a node has no model to go into and is therefore separate.
bool KRudWriterRud6::IsWrittenInModel(const KRudNodeAttribute& attribute)
{
    const KRudNode* node = attribute.GetNode();
    if (!node || IsSeparateGeometry(attribute))
        return false;
    // A subdivision surface's meshes are written on their own.
    const KRudNodeAttribute* shown = node->GetNodeAttribute();
    return !shown || shown->GetAttributeType() != KRudNodeAttribute::eSUBDIV;
}

// Answers from the set that ListGeometryShapes fills, so that has to run on the same document
// beforehand; with an empty set every shape would be taken for a free one.
bool KRudWriterRud6::IsShapeOfGeometry(const KRudNodeAttribute& attribute) const
{
    return mGeometryShapes.count(&attribute) > 0;
}

void KRudWriterRud6::ListGeometryShapes(KRudDocument& document)
{
    // The set holds bare pointers, so those from an earlier document must go before new ones are
    // added.
    mGeometryShapes.clear();
    const int count = KRudObject::GetSrcObjectCount<KRudGeometry>(&document);
    for (int i = 0; i < count; ++i) {
        KRudGeometry* geometry = KRudObject::GetSrcObject<KRudGeometry>(&document, i);
        for (int s = 0; s < geometry->GetShapeCount(); ++s)
            mGeometryShapes.insert(geometry->GetShape(s));
    }
}

// An attribute is written in two parts here: its properties go along with the node's in
// WriteProperties, its data follows at the end through WriteNodeAttribute. If it is written
// separately, both parts are left out of this block.
void KRudWriterRud6::WriteModel(KRudNode& node)
{
    KRud& rud = *mFileObject;
    BeginObject("Model", node);
    rud.FieldWriteNamedInt("Version", 232);
    KRudNodeAttribute* attribute = node.GetNodeAttribute();
    const bool attributeHere = !attribute || IsWrittenInModel(*attribute);
    {
        // The inner scope limits the borrowed values to WriteProperties; everything after it sees
        // the node with its own values again.
        const KNodeTransformProperties transform(node);
        if (transform.Disagreed()) {
            mWarnings += "The node \"";
            mWarnings += KRudQuotedText(node.GetName());
            mWarnings += "\" is written with the pivots and limits it is evaluated with, which its "
                         "transform properties did not hold.\n";
        }
        WriteProperties(node, attributeHere ? attribute : nullptr);
    }
    WriteObjectFlags(node);
    rud.FieldWriteNamedBool("MultiLayer", node.GetMultiLayer());
    rud.FieldWriteNamedInt("MultiTake", node.GetMultiTakeMode());
    KRudWriteVisibilityAndShading(rud, node);
    KRudWriteCulling(rud, node);
    KRudWriteTargetRotations(rud, node);
    if (attributeHere) {
        // Tells WriteNodeAttribute which node is being written, in place of the one
        // attribute->GetNode() gives. It must be cleared afterwards, because the separate
        // attributes rely on it being null.
        mCurrentNode = &node;
        // A node without an attribute also comes here, with a null pointer, and gets the type flag
        // "Null".
        WriteNodeAttribute(attribute);
        mCurrentNode = nullptr;
    }
    EndObject();
}

void KRudWriterRud6::WriteSeparateNodeAttributes(KRudDocument& document)
{
    const int count = KRudObject::GetSrcObjectCount<KRudNodeAttribute>(&document);
    for (int i = 0; i < count; ++i) {
        KRudNodeAttribute* attribute = KRudObject::GetSrcObject<KRudNodeAttribute>(&document, i);
        // Shapes that a geometry owns are passed over; a shape no geometry lists still gets its
        // own block.
        if (IsWrittenInModel(*attribute) || IsShapeOfGeometry(*attribute))
            continue;
        BeginObject(attribute->Is(KRudGeometryBase::ClassId) ? "Geometry" : "NodeAttribute",
                    *attribute);
        WriteTail(*attribute);
        WriteNodeAttribute(attribute);
        EndObject();
    }
}

// Accepts null, since a separately written attribute may have no node; no field is written then.
void KRudWriterRud6::WriteNodeTypeFlags(const KRudNode* node)
{
    if (node)
        WriteTypeFlags(*mFileObject, node->GetTypeFlags());
}

void KRudWriterRud6::WriteNodeAttribute(KRudNodeAttribute* attribute)
{
    KRud& rud = *mFileObject;
    if (!attribute) {
        rud.FieldWriteNamedString("TypeFlags", "Null");
        return;
    }
    KRudContentScope content(*attribute);
    const KRudNode* node = mCurrentNode ? mCurrentNode : attribute->GetNode();
    // Wraps the data that depends on mWriteModels. With models off, it writes "Null" as the type
    // flag and returns false, which also suppresses the name fields below. With models on it
    // returns true even if the callback left early, so the name follows an attribute that had no
    // data to write.
    const auto modelData = [&](auto write) {
        if (!mWriteModels) {
            rud.FieldWriteNamedString("TypeFlags", "Null");
            return false;
        }
        write();
        return true;
    };
    // Stays true for the types that bypass modelData, such as markers, cameras and lights: they
    // are written the same way whether or not models are.
    bool nameFollows = true;
    switch (attribute->GetAttributeType()) {
    case KRudNodeAttribute::eNULL:
        WriteTypeFlags(rud, attribute->GetTypeFlags());
        break;
    case KRudNodeAttribute::eMARKER:
    case KRudNodeAttribute::eSKELETON:
        WriteNodeTypeFlags(node);
        break;
    case KRudNodeAttribute::eMESH:
        nameFollows = modelData([&] { WriteMesh(*static_cast<KRudMesh*>(attribute)); });
        break;
    case KRudNodeAttribute::eNURB:
        nameFollows = modelData([&] { WriteNurb(*static_cast<KRudNurb*>(attribute)); });
        break;
    case KRudNodeAttribute::ePATCH:
        nameFollows = modelData([&] { WritePatch(*static_cast<KRudPatch*>(attribute)); });
        break;
    case KRudNodeAttribute::eCAMERA:
        WriteCameraFields(*static_cast<KRudCamera*>(attribute));
        break;
    case KRudNodeAttribute::eCAMERA_STEREO:
        nameFollows = modelData([&] { WriteCameraStereoFields(*attribute); });
        break;
    case KRudNodeAttribute::eCAMERA_SWITCHER:
        nameFollows = modelData(
            [&] { KRudWriteCameraSwitcher(rud, *static_cast<KRudCameraSwitcher*>(attribute)); });
        break;
    case KRudNodeAttribute::eLIGHT:
        rud.FieldWriteNamedString("TypeFlags", "Light");
        rud.FieldWriteNamedInt("GeometryVersion", 124);
        break;
    case KRudNodeAttribute::eNURBS_CURVE:
        nameFollows = modelData([&] { WriteNurbsCurve(*static_cast<KRudNurbsCurve*>(attribute)); });
        break;
    case KRudNodeAttribute::eTRIM_NURBS_SURFACE:
        nameFollows = modelData([&] {
            auto& surface = *static_cast<KRudTrimNurbsSurface*>(attribute);
            // The region count is checked first, so that GetBoundary is not asked for a region
            // that does not exist. A surface without a base surface or without curves in its first
            // boundary gets only its name.
            const KRudBoundary* first = surface.GetTrimRegionCount() > 0 ? surface.GetBoundary(0, 0) : nullptr;
            if (!surface.GetNurbsSurface() || !first || first->GetCurveCount() == 0)
                return;
            rud.FieldWriteNamedInt("TrimmedNurbVersion", 100);
            rud.FieldWriteNamedString("Type", "TrimNurbsSurface");
            rud.FieldWriteNamedBool("FlipNormals", surface.GetFlipNormals());
            WriteGeometryLayers(surface, false);
        });
        break;
    case KRudNodeAttribute::eBOUNDARY:
        nameFollows = modelData([&] {
            auto& boundary = *static_cast<KRudBoundary*>(attribute);
            if (boundary.GetCurveCount() == 0)
                return;
            WriteGeometryLayers(boundary, true);
            rud.FieldWriteNamedString("Type", "Boundary");
            rud.FieldWriteNamedInt("BoundaryVersion", 100);
            WriteTail(boundary);
        });
        break;
    case KRudNodeAttribute::eNURBS_SURFACE:
        nameFollows =
            modelData([&] { WriteNurbsSurface(*static_cast<KRudNurbsSurface*>(attribute)); });
        break;
    case KRudNodeAttribute::eSUBDIV:
        nameFollows = modelData([&] { WriteSubdivFields(*static_cast<KRudSubdiv*>(attribute)); });
        break;
    case KRudNodeAttribute::eSHAPE:
        // The empty callback leaves just the name with models on, and "Null" with models off.
        nameFollows = modelData([] {});
        break;
    case KRudNodeAttribute::eLOD_GROUP:
    case KRudNodeAttribute::eOPTICAL_REFERENCE:
        break;
    default:
        // An attribute type without data of its own.
        modelData([] {});
        return;
    }
    if (!nameFollows)
        return;
    rud.FieldWriteNamedKString("NodeAttributeName", attribute->GetNameWithTypePrefix());
    KString referenceName;
    const KRudObject* reference = attribute->GetReferenceTo();
    // The reference is written only if the table exists and knows a name for the object; otherwise
    // the field is omitted.
    if (reference && mReferences && mReferences->GetReferenceName(reference, referenceName))
        rud.FieldWriteNamedKString("NodeAttributeRefTo", referenceName);
}

void KRudWriterRud6::WriteSubdivFields(const KRudSubdiv& subdiv)
{
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedInt("GeometryVersion", 100);
    rud.FieldWriteNamedInt("LevelCount", subdiv.GetLevelCount());
    rud.FieldWriteNamedInt("CurrentLevel", subdiv.GetCurrentLevel());
    rud.FieldWriteNamedInt("Smoothness", subdiv.GetSmoothness());
    // The meshes of the first and last levels by name, so that they come
    // back whatever their place among the node's attributes; a mesh the
    // file does not hold is named in the warnings.
    const KRudDocument* document = subdiv.GetDocument();
    const auto level = [&](const char* field, const KRudMesh* mesh) {
        if (!mesh)
            return;
        // A name is useful only if the mesh belongs to the same document as the subdivision. A
        // mesh from elsewhere costs a warning, and writing goes on.
        if (mesh->GetDocument() == document) {
            rud.FieldWriteNamedKString(field, mesh->GetNameWithTypePrefix());
            return;
        }
        mWarnings += "The subdivision \"";
        mWarnings += KRudQuotedText(subdiv.GetName());
        mWarnings += "\" loses its level mesh \"";
        mWarnings += KRudQuotedText(mesh->GetName());
        mWarnings += "\", which belongs to no document written.\n";
    };
    level("BaseMesh", subdiv.GetBaseMesh());
    // With a single level there is no separate last level to name, so "BaseMesh" stands alone;
    // with 3 levels both fields are written.
    if (subdiv.GetLevelCount() > 1)
        level("FinestMesh", subdiv.GetFinestMesh());
}

void KRudWriterRud6::WriteCameraFields(KRudCamera& camera)
{
    const KRudNode* node = camera.GetNode();
    // A camera without a node yields none of these fields. The stereo writer calls this for each
    // eye too, so the same holds there.
    if (!node)
        return;
    KRud& rud = *mFileObject;
    WriteNodeTypeFlags(node);
    rud.FieldWriteNamedInt("GeometryVersion", 124);
    WriteVectorProperty(rud, "Position", camera, "Position");
    WriteVectorProperty(rud, "Up", camera, "UpVector");
    WriteVectorProperty(rud, "LookAt", camera, "InterestPosition");
    rud.FieldWriteNamedBool("ShowInfoOnMoving", PropertyValue<bool>(camera, "ShowInfoOnMoving", eRUD_BOOL));
    rud.FieldWriteNamedBool("ShowAudio", PropertyValue<bool>(camera, "ShowAudio", eRUD_BOOL));
    WriteVectorProperty(rud, "AudioColor", camera, "AudioColor");
    rud.FieldWriteNamedDouble("CameraOrthoZoom", PropertyValue<double>(camera, "OrthoZoom", eRUD_NUMBER));
}

void KRudWriterRud6::WriteCameraStereoFields(KRudNodeAttribute& attribute)
{
    auto& camera = static_cast<KRudCameraStereo&>(attribute);
    const KRudNode* node = camera.GetNode();
    if (!node)
        return;
    KRud& rud = *mFileObject;
    WriteNodeTypeFlags(node);
    rud.FieldWriteNamedInt("Version", 100);
    if (IsEmbedding()) {
        // Both names stay in local strings because the pointers from Buffer() must remain valid
        // during the call that embeds the file.
        const KString fileName = PropertyValue<KString>(camera, "PrecompFileName", eRUD_KSTRING);
        const KString relativeName =
            PropertyValue<KString>(camera, "RelativePrecompFileName", eRUD_KSTRING);
        rud.FieldWriteBegin("PrecompFileContent");
        rud.FieldWriteEmbeddedFile(fileName.Buffer(), relativeName.Buffer());
        rud.FieldWriteEnd();
    }
    // The fields do not say which eye they describe, so left has to come before right.
    for (KRudCamera* eye : {camera.GetLeftCamera(), camera.GetRightCamera()}) {
        if (eye)
            WriteCameraFields(*eye);
    }
}

}  // namespace rudsdk_20102
