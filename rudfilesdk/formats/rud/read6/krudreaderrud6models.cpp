// "Model" blocks of an RUD 6 file and the node attributes they refer to or
// hold inline: markers, skeletons, cameras and geometry by sub-type.

#include <cstring>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudattributeblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmedia.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyvalue.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsharedblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/formats/rud/read6/internal/rud6typereadreferences.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "rudfilesdk/krudplugins/nodes/krudlodgroup.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudopticalreference.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

namespace {

// The position, up vector and look-at position of the camera block read
// last; producer cameras are restored from them.
struct KLegacyCameraVectors {
    KRudVector4 mPosition, mUp, mLookAt;
};
// File-scope state rather than reader state: ReadCamera overwrites it and RestoreProducerCamera
// compares against it later, so any camera read in between replaces the values.
KLegacyCameraVectors sLegacyCamera;

// Models below this version get the inherit-type correction in KRudReadModelHead. 231 is corrected
// and 232 is not.
constexpr int kLegacyModelVersion = 232;

// Reads a property as three doubles and sets the fourth component to 0, so two vectors obtained
// here differ only if x, y or z does.
KRudVector4 GetVector(const KRudObject& object, const char* name)
{
    rudDouble3 value;
    object.FindProperty(name).Get(&value, eRUD_VECTOR);
    return KRudVector4(value[0], value[1], value[2], 0.0);
}

}  // namespace

// Reads the block in file order: head, node attribute, properties, tail. The steps after that rely
// on the properties being in place. A node that cannot be created ends the read before any field
// is consumed.
void KRudReaderRud6::ReadModel(KRudDocument& document, const KString& subType,
                               const KString& name, const KString& fullName,
                               KRudObject* referenceObject, Rud6TypeReadReferences& references)
{
    KRudNode* node = KRudCast<KRudNode>(GetOrCreate(KRudNode::ClassId, referenceObject,
                                                    name.Buffer()));
    if (!node)
        return;
    // This table is keyed by the short name, while Register below uses the full name.
    mNodeTable.Add(name.Buffer(), node);
    // Without a sub-type the model's name tells the attribute's type.
    KString impliedType;
    // Only the exact name "Camera Switcher" implies a switcher. Any other model without a
    // sub-type, such as one named "Cube", is read as a mesh.
    if (subType.IsEmpty())
        impliedType = name == "Camera Switcher" ? "CameraSwitcher" : "Mesh";
    const KString& attributeType = subType.IsEmpty() ? impliedType : subType;
    KRudReadModelHead(*mRud, *node);
    bool inline_ = false;
    // The result is ignored on purpose of keeping the model: if the attribute name belongs to some
    // other kind of object, the node simply gets no attribute and the rest of the block is still
    // read.
    ReadModelNodeAttribute(*node, attributeType, references, inline_);
    // The flag says whether an attribute was read from this very block. It is false when the node
    // uses an attribute read earlier or has none.
    ReadPropertiesAndFlags(node, *mRud, inline_);
    KRudReadModelTail(*mRud, *node);
    // Runs for inline and separate attributes alike, and only after the properties are read. An
    // attribute shared by several models passes through here once for each of them.
    if (KRudNodeAttribute* attribute = node->GetNodeAttribute()) {
        mAttributeCopy.Copy(*node, *attribute);
        if (mRud->IsBinary() && attribute->GetAttributeType() == KRudNodeAttribute::eCAMERA_STEREO)
            ReadCameraStereoPrecompFile(*static_cast<KRudCameraStereo*>(attribute));
    }
    // Must follow ReadPropertiesAndFlags: ReadCamera saved the vectors before the block's
    // properties were read, and this step puts them back if the position has changed since.
    RestoreProducerCamera(*node);
    Register(fullName, node);
    Connect(document, node);
}

void KRudReadModelHead(KRud& rud, KRudNode& node)
{
    // A block without a version counts as 100, which is below the limit, so it is treated as
    // legacy too.
    if (rud.FieldReadNamedInt("Version", 100) < kLegacyModelVersion)
        node.mCorrectInheritType = true;
    KRudReadVisibilityAndShading(rud, node);
    KRudReadCulling(rud, node);
    KRudReadTargetRotations(rud, node);
}

// Call this after the node's properties are read, because the pivots and limits are derived from
// them. Absent fields give multi-layer true and multi-take mode 0.
void KRudReadModelTail(KRud& rud, KRudNode& node)
{
    node.UpdatePivotsAndLimitsFromProperties();
    node.SetMultiLayer(rud.FieldReadNamedBool("MultiLayer", true));
    node.SetMultiTakeMode(rud.FieldReadNamedInt("MultiTake", 0));
}

// ReadNodeAttribute registers the object under its full name, which is how a later model finds it
// through its "NodeAttributeName". An unknown sub-type creates nothing, so there is nothing to
// connect.
void KRudReaderRud6::ReadSeparateNodeAttribute(KRudDocument& document, const KString& subType,
                                               const KString& name, const KString& fullName,
                                               KRudObject* referenceObject)
{
    KRudNodeAttribute* attribute = ReadNodeAttribute(subType, name, fullName, referenceObject);
    if (!attribute)
        return;
    ReadPropertiesAndFlags(attribute, *mRud, true);
    Connect(document, attribute);
}

// Reader is deduced separately from the class of this method because a pointer to an inherited
// method has the base's type: &KRudReaderRud6::ReadMesh points to a member of KRudReaderRudBase.
// Attribute follows from the method's parameter and selects the class to create.
template <class Attribute, class Reader>
Attribute* KRudReaderRud6::ReadAttributeOf(KRudObject* referenceObject, const KString& name,
                                           bool (Reader::*read)(Attribute&))
{
    auto* attribute =
        KRudCast<Attribute>(GetOrCreate(Attribute::ClassId, referenceObject, name.Buffer()));
    // The reader's result is dropped: an attribute whose block was read with errors is still
    // returned and used.
    if (attribute)
        (this->*read)(*attribute);
    return attribute;
}

// Picks one of three routes by sub-type: the subdivision reader, the common geometry block for
// classes GeometryClassOf knows, or a generic object for the rest. The generic route returns at
// once, so the registration below does not apply to it.
void KRudReaderRud6::ReadGeometry(KRudDocument& document, const KString& subType,
                                  const KString& name, const KString& fullName,
                                  KRudObject* referenceObject)
{
    KRudGeometry* geometry = nullptr;
    if (subType == "Subdiv") {
        geometry = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadSubdiv);
    } else if (const KRudClassId* classId = GeometryClassOf(subType)) {
        geometry = KRudCast<KRudGeometry>(GetOrCreate(*classId, referenceObject, name.Buffer()));
        if (geometry)
            ReadGeometryBlock(*geometry);
    } else {
        return ReadGenericObject(document, "Geometry", subType.Buffer(), name, fullName,
                                 referenceObject);
    }
    if (!geometry)
        return;
    Register(fullName, geometry);
    // A scene takes the geometry as a member, whereas a document that is no scene has it connected
    // directly.
    if (KRudScene* scene = KRudCast<KRudScene>(&document))
        scene->AddMember(geometry);
    else
        Connect(document, geometry);
}

// Writes the saved camera vectors back to a producer camera whose position no longer matches them.
void KRudReaderRud6::RestoreProducerCamera(KRudNode& node)
{
    // The name first: it rules out nearly every node without a look-up.
    if (!KRudIsProducerCameraName(node.GetName()))
        return;
    KRudCamera* camera = node.GetCamera();
    // The position alone decides. With (0, 0, 400) saved and (0, 50, 0) on the camera, all three
    // vectors are written back; with equal positions none is, even if the up vector or the look-at
    // position differs.
    if (!camera || !(GetVector(*camera, "Position") != sLegacyCamera.mPosition))
        return;
    KRudSetVectorProperty(*camera, "Position", sLegacyCamera.mPosition.Data());
    KRudSetVectorProperty(*camera, "UpVector", sLegacyCamera.mUp.Data());
    KRudSetVectorProperty(*camera, "InterestPosition", sLegacyCamera.mLookAt.Data());
}

// Finds or reads the attribute of a model. With both names present the attribute is created from a
// reference object; with only the attribute name an object already read is preferred; otherwise
// the attribute is read from the model's own block. Returns false only when the name belongs to an
// object that is no node attribute.
bool KRudReaderRud6::ReadModelNodeAttribute(KRudNode& node, const KString& subType,
                                            Rud6TypeReadReferences& references, bool& readInline)
{
    readInline = true;
    const KString referenceName = mRud->FieldReadNamedString("NodeAttributeRefTo", "");
    const KString attributeName = mRud->FieldReadNamedString("NodeAttributeName", "");
    KRudObject* referenceObject = nullptr;
    if (!attributeName.IsEmpty() && !referenceName.IsEmpty()) {
        KString objectName;
        bool external = false;
        KRudObject* resolved = nullptr;
        // An external reference delivers the object itself, an internal one only a name to look up
        // among the objects read. If neither gives an object, the attribute is created without a
        // reference.
        if (references.GetReference(referenceName.Buffer(), objectName, external, resolved))
            referenceObject = external ? resolved : FindObject(objectName.Buffer());
    } else if (!attributeName.IsEmpty()) {
        // If no object has this name, control falls through and the attribute is read inline under
        // that name.
        if (KRudObject* separate = FindObject(attributeName.Buffer())) {
            // A "NodeAttribute" object read before: nothing of the
            // attribute is inline.
            readInline = false;
            KRudNodeAttribute* attribute = KRudCast<KRudNodeAttribute>(separate);
            if (!attribute)
                return false;
            node.SetNodeAttribute(attribute);
            return true;
        }
    }
    // The object gets the name without its prefix, and the full name serves as the key it is
    // registered under.
    KRudNodeAttribute* attribute = ReadNodeAttribute(subType, KRudRemoveNamePrefix(attributeName),
                                                     attributeName, referenceObject);
    if (attribute)
        node.SetNodeAttribute(attribute);
    else
        readInline = false;
    // A sub-type that yields no attribute is not an error: the node stays without one and
    // readInline has been reset.
    return true;
}

// Creates the attribute for a sub-type and reads its fields from the current block. Returns null
// if the sub-type is unknown or the object cannot be created as the expected class. Properties are
// left to the caller, which reads them afterwards.
KRudNodeAttribute* KRudReaderRud6::ReadNodeAttribute(const KString& subType, const KString& name,
                                                     const KString& fullName,
                                                     KRudObject* referenceObject)
{
    const auto create = [&](const KRudClassId& classId) {
        return KRudCast<KRudNodeAttribute>(GetOrCreate(classId, referenceObject, name.Buffer()));
    };
    struct KMarkerRow { const char* mSubType; KRudMarker::EType mType; };
    // The table maps each sub-type to the marker type set on the one marker class; a further
    // marker sub-type needs only a row here.
    static const KMarkerRow kMarkers[] = {{"Marker", KRudMarker::eSTANDARD},
                                          {"OpticalMarker", KRudMarker::eOPTICAL},
                                          {"IKEffector", KRudMarker::eIK_EFFECTOR},
                                          {"FKEffector", KRudMarker::eFK_EFFECTOR}};
    struct KSkeletonRow { const char* mSubType; KRudSkeleton::ESkeletonType mType; };
    static const KSkeletonRow kSkeletons[] = {{"Root", KRudSkeleton::eROOT},
                                              {"Limb", KRudSkeleton::eLIMB},
                                              {"LimbNode", KRudSkeleton::eLIMB_NODE},
                                              {"Effector", KRudSkeleton::eEFFECTOR}};
    KRudNodeAttribute* attribute = nullptr;
    if (subType == "LodGroup") {
        // No fields are read here for this class, nor for "Optical" below; the caller's property
        // read still follows.
        attribute = create(KRudLodGroup::ClassId);
    } else if (subType == "Null") {
        if (auto* null = KRudCast<KRudNull>(create(KRudNull::ClassId))) {
            KRudReadNull(*mRud, *null);
            attribute = null;
        }
    } else if (subType == "Light") {
        if (auto* light = KRudCast<KRudLight>(create(KRudLight::ClassId))) {
            KRudReadLight(*mRud, *light);
            attribute = light;
        }
    } else if (subType == "Optical") {
        attribute = create(KRudOpticalReference::ClassId);
    } else if (subType == "Mesh") {
        attribute = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadMesh);
    } else if (subType == "Nurb") {
        attribute = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadNurb);
    } else if (subType == "Patch") {
        attribute = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadPatch);
    } else if (subType == "Camera") {
        attribute = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadCamera);
    } else if (subType == "CameraStereo") {
        attribute = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadCameraStereo);
    } else if (subType == "CameraSwitcher") {
        attribute = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadCameraSwitcher);
    } else {
        // Whole strings are compared and no sub-type occurs twice in the two tables, so at most
        // one row matches and the loops need no break. "LimbNode" does not match the "Limb" row.
        for (const KMarkerRow& row : kMarkers) {
            if (subType == row.mSubType) {
                if (auto* marker = KRudCast<KRudMarker>(create(KRudMarker::ClassId))) {
                    marker->SetType(row.mType);
                    KRudReadMarker(*mRud, *marker);
                    attribute = marker;
                }
            }
        }
        for (const KSkeletonRow& row : kSkeletons) {
            if (subType == row.mSubType) {
                if (auto* skeleton = KRudCast<KRudSkeleton>(create(KRudSkeleton::ClassId))) {
                    skeleton->SetSkeletonType(row.mType);
                    KRudReadSkeleton(*mRud, *skeleton);
                    attribute = skeleton;
                }
            }
        }
    }
    // An inline attribute without a name is not registered, since an empty key could not tell one
    // from another. It is reached through its node.
    if (attribute && !fullName.IsEmpty())
        Register(fullName, attribute);
    return attribute;
}

// Saves the vectors right after the camera's own fields, before the caller reads the properties
// that may replace them. Moving this after the property read would leave RestoreProducerCamera
// nothing to restore.
bool KRudReaderRud6::ReadCamera(KRudCamera& camera)
{
    KRudReadCamera(*mRud, camera);
    sLegacyCamera.mPosition = GetVector(camera, "Position");
    sLegacyCamera.mUp = GetVector(camera, "UpVector");
    sLegacyCamera.mLookAt = GetVector(camera, "InterestPosition");
    return true;
}

bool KRudReaderRud6::ReadCameraSwitcher(KRudCameraSwitcher& switcher)
{
    return KRudReadCameraSwitcher(*mRud, switcher);
}

// Only consumes the version field and ignores its value. ReadModel reads the precomp file later,
// for binary files only.
bool KRudReaderRud6::ReadCameraStereo(KRudCameraStereo& /*camera*/)
{
    mRud->FieldReadNamedInt("Version", 0);
    return true;
}

bool KRudReaderRud6::ReadCameraStereoPrecompFile(KRudCameraStereo& camera)
{
    KRudReadCameraStereoPrecompFile(*mRud, camera);
    return true;
}

}  // namespace rudsdk_20102
