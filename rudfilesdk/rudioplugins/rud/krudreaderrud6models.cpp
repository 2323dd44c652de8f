// "Model" blocks of an RUD 6 file and the node attributes they refer to or
// hold inline: markers, skeletons, cameras and geometry by sub-type.

#include <cstring>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/kruddocument.h"
#include "rudfilesdk/krudplugins/krudcamera.h"
#include "rudfilesdk/krudplugins/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/krudlayer/krudboundary.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurb.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/krudlayer/krudpatch.h"
#include "rudfilesdk/krudplugins/krudlayer/krudsubdiv.h"
#include "rudfilesdk/krudplugins/krudlayer/krudtrimnurbssurface.h"
#include "rudfilesdk/krudplugins/krudlight.h"
#include "rudfilesdk/krudplugins/krudlodgroup.h"
#include "rudfilesdk/krudplugins/krudmarker.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudnull.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/krudplugins/krudopticalreference.h"
#include "rudfilesdk/krudplugins/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"
#include "rudfilesdk/rudioplugins/rud/krudrudattributeblocks.h"
#include "rudfilesdk/rudioplugins/rud/krudrudscenesettings.h"
#include "rudfilesdk/rudioplugins/rud/krudrudsharedblocks.h"
#include "rudfilesdk/rudioplugins/rud/rud6typereadreferences.h"

namespace rudsdk_20102 {

namespace {

// The position, up vector and look-at position of the camera block read
// last; producer cameras are restored from them.
struct KLegacyCameraVectors {
    KRudVector4 mPosition, mUp, mLookAt;
};
// Shared by all readers in the program, not kept per reader. ReadCamera overwrites it with each
// camera block, and RestoreProducerCamera, near the end of ReadModel, compares against it.
KLegacyCameraVectors sLegacyCamera;

// Models with a version below this get mCorrectInheritType set; a block without "Version" counts
// as 100 and so falls below.
constexpr int kLegacyModelVersion = 232;

// "Model::Sun" has its separator at 5, so the text from 7 on, "Sun", is returned; a name without
// "::" comes back whole.
KString TextAfterPrefix(const KString& fullName)
{
    const int separator = fullName.Find("::");
    return separator >= 0 ? fullName.MidToEnd(separator + 2) : fullName;
}

// A property the object lacks is passed over in silence. Set takes the value by address, so the
// type constant must match what it points to, here a double.
void SetDouble(const KRudObject& object, const char* name, double value)
{
    KRudProperty property = object.FindProperty(name);
    if (property.IsValid())
        property.Set(&value, eRUD_NUMBER);
}

void SetVector(const KRudObject& object, const char* name, const double* xyz)
{
    rudDouble3 value;
    for (int i = 0; i < 3; ++i)
        value[i] = xyz[i];
    KRudProperty property = object.FindProperty(name);
    if (property.IsValid())
        property.Set(&value, eRUD_VECTOR);
}

KRudVector4 GetVector(const KRudObject& object, const char* name)
{
    rudDouble3 value;
    object.FindProperty(name).Get(&value, eRUD_VECTOR);
    return KRudVector4(value[0], value[1], value[2], 0.0);
}

}  // namespace

// Reads one "Model" block into a node: fields of the node itself, then its attribute, then the
// properties, then what depends on those. The node is registered and connected at the end, once it
// is filled.
void KRudReaderRud6::ReadModel(KRudDocument& document, const KString& subType,
                               const KString& name, const KString& fullName,
                               KRudObject* referenceObject, Rud6TypeReadReferences& references)
{
    KRudNode* node = KRudCast<KRudNode>(GetOrCreate(KRudNode::ClassId, referenceObject,
                                                    name.Buffer()));
    if (!node)
        return;
    mNodeTable.Add(name.Buffer(), node);
    // Without a sub-type the model's name tells the attribute's type.
    KString impliedType;
    if (subType.IsEmpty())
        impliedType = name == "Camera Switcher" ? "CameraSwitcher" : "Mesh";
    const KString& attributeType = subType.IsEmpty() ? impliedType : subType;
    if (mRud->FieldReadNamedInt("Version", 100) < kLegacyModelVersion)
        node->mCorrectInheritType = true;
    KRudReadVisibilityAndShading(*mRud, *node);
    KRudReadCulling(*mRud, *node);
    ReadTargetRotations(*node);
    bool inline_ = false;
    ReadModelNodeAttribute(*node, attributeType, references, inline_);
    // inline_ is false when the attribute was read before as an object of its own or when there is
    // none; it tells the property reader whether the attribute shares this block.
    ReadPropertiesAndFlags(node, *mRud, inline_);
    // Must follow the property read, since the pivots and limits are taken from the properties
    // just set.
    node->UpdatePivotsAndLimitsFromProperties();
    node->SetMultiLayer(mRud->FieldReadNamedBool("MultiLayer", true));
    node->SetMultiTakeMode(mRud->FieldReadNamedInt("MultiTake", 0));
    if (KRudNodeAttribute* attribute = node->GetNodeAttribute()) {
        mAttributeCopy.Copy(*node, *attribute);
        // Comes after the property read because the file names it needs are properties of the
        // camera. The type check is what makes the cast valid.
        if (mRud->IsBinary() && attribute->GetAttributeType() == KRudNodeAttribute::eCAMERA_STEREO)
            ReadCameraStereoPrecompFile(*static_cast<KRudCameraStereo*>(attribute));
    }
    // Runs after the properties and the attribute copy, so that the vectors of the camera block
    // win over what those put in place.
    RestoreProducerCamera(*node);
    Register(fullName, node);
    Connect(document, node);
}

// Reads an attribute that stands as an object of its own. ReadNodeAttribute already registers it
// under its full name, which lets a later model find it through "NodeAttributeName"; what remains
// here is its properties and the connection.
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

// Gets or creates an object of the wanted class and lets the given member function fill it. That
// function's result is not looked at, so null means that no object of the class was obtained.
template <class Attribute>
Attribute* KRudReaderRud6::ReadAttributeOf(KRudObject* referenceObject, const KString& name,
                                           bool (KRudReaderRud6::*read)(Attribute&))
{
    auto* attribute =
        KRudCast<Attribute>(GetOrCreate(Attribute::ClassId, referenceObject, name.Buffer()));
    if (attribute)
        (this->*read)(*attribute);
    return attribute;
}

// Each sub-type named here has its own reader; any other goes to ReadGenericObject, and nothing
// after the chain runs for it.
void KRudReaderRud6::ReadGeometry(KRudDocument& document, const KString& subType,
                                  const KString& name, const KString& fullName,
                                  KRudObject* referenceObject)
{
    KRudGeometry* geometry = nullptr;
    if (subType == "Mesh")
        geometry = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadMesh);
    else if (subType == "Subdiv")
        geometry = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadSubdiv);
    else if (subType == "Nurb")
        geometry = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadNurb);
    else if (subType == "NurbsSurface")
        geometry = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadNurbsSurface);
    else if (subType == "Patch")
        geometry = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadPatch);
    else if (subType == "NurbsCurve")
        geometry = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadNurbsCurve);
    else if (subType == "TrimNurbsSurface")
        geometry = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadTrimNurbsSurface);
    else if (subType == "Boundary")
        geometry = ReadAttributeOf(referenceObject, name, &KRudReaderRud6::ReadBoundary);
    else
        return ReadGenericObject(document, "Geometry", subType.Buffer(), name, fullName,
                                 referenceObject);
    if (!geometry)
        return;
    Register(fullName, geometry);
    if (KRudScene* scene = KRudCast<KRudScene>(&document))
        scene->AddMember(geometry);
    else
        Connect(document, geometry);
}

// Puts a producer camera's vectors back to those of the camera block. If the block gave position
// (0, 0, 400) and the properties left (0, 0, 0), all three are written back. The position alone
// decides: when it is unchanged, the up vector and the look-at position are left as they are too.
void KRudReaderRud6::RestoreProducerCamera(KRudNode& node)
{
    // The name first: it rules out nearly every node without a look-up.
    if (!KRudIsProducerCameraName(node.GetName()))
        return;
    KRudCamera* camera = node.GetCamera();
    if (!camera || !(GetVector(*camera, "Position") != sLegacyCamera.mPosition))
        return;
    SetVector(*camera, "Position", sLegacyCamera.mPosition.Data());
    SetVector(*camera, "UpVector", sLegacyCamera.mUp.Data());
    SetVector(*camera, "InterestPosition", sLegacyCamera.mLookAt.Data());
}

// An absent field gives zeros, so both rotations are set on the node in any case.
void KRudReaderRud6::ReadTargetRotations(KRudNode& node)
{
    static const double kZero[3] = {0.0, 0.0, 0.0};
    double rotation[3];
    mRud->FieldReadNamed3Doubles("PostTargetRotation", rotation, kZero);
    node.SetPostTargetRotation(KRudVector4(rotation[0], rotation[1], rotation[2], 0.0));
    mRud->FieldReadNamed3Doubles("UpTargetRotation", rotation, kZero);
    node.SetUpTargetRotation(KRudVector4(rotation[0], rotation[1], rotation[2], 0.0));
}

// Gets the node's attribute in one of three ways. With a name and a reference, it is read here
// with the referenced object as its base; with a name alone that belongs to an object already
// read, that object is shared; otherwise it is read from this block. The result is false only when
// the name belongs to an object that is no node attribute.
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
        // An external reference comes back as an object, an internal one as a name to look up
        // among the registered objects. When neither yields one, the attribute is read without a
        // reference.
        if (references.GetReference(referenceName.Buffer(), objectName, external, resolved))
            referenceObject = external ? resolved : FindObject(objectName.Buffer());
    } else if (!attributeName.IsEmpty()) {
        // This needs the attribute's object to be read before the model. When it is not found, the
        // attribute is read from the model's block instead.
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
    // For "NodeAttribute::Lamp" the object is named "Lamp" but registered under the full text, the
    // key that the look-up above uses.
    KRudNodeAttribute* attribute = ReadNodeAttribute(subType, TextAfterPrefix(attributeName),
                                                     attributeName, referenceObject);
    if (attribute)
        node.SetNodeAttribute(attribute);
    else
        readInline = false;
    return true;
}

// Creates the attribute for a sub-type, reads the fields particular to it and registers it. An
// unknown sub-type or a failed creation gives null. The properties are left to the callers, which
// read them afterwards.
KRudNodeAttribute* KRudReaderRud6::ReadNodeAttribute(const KString& subType, const KString& name,
                                                     const KString& fullName,
                                                     KRudObject* referenceObject)
{
    const auto create = [&](const KRudClassId& classId) {
        return KRudCast<KRudNodeAttribute>(GetOrCreate(classId, referenceObject, name.Buffer()));
    };
    struct KMarkerRow { const char* mSubType; KRudMarker::EType mType; };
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
        // Of the sub-types ReadGeometry names, just mesh, nurb and patch can be read as a node
        // attribute. "Subdiv" or "Boundary", for example, match no branch and no table row and
        // give null.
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
        for (const KMarkerRow& row : kMarkers) {
            if (subType == row.mSubType) {
                if (auto* marker = KRudCast<KRudMarker>(create(KRudMarker::ClassId))) {
                    // Set before ReadMarker, which reads the reach values only for eIK_EFFECTOR.
                    marker->SetType(row.mType);
                    ReadMarker(*marker);
                    attribute = marker;
                }
            }
        }
        for (const KSkeletonRow& row : kSkeletons) {
            if (subType == row.mSubType) {
                if (auto* skeleton = KRudCast<KRudSkeleton>(create(KRudSkeleton::ClassId))) {
                    // The type goes in first, as ReadSkeleton chooses by it which fields to read.
                    skeleton->SetSkeletonType(row.mType);
                    ReadSkeleton(*skeleton);
                    attribute = skeleton;
                }
            }
        }
    }
    // An attribute without a full name is not registered; a model reaches it through its node.
    if (attribute && !fullName.IsEmpty())
        Register(fullName, attribute);
    return attribute;
}

// The type decides what is read: nothing for an effector, a size for a root, length, size and
// colour for a limb, size and colour for a limb node.
void KRudReaderRud6::ReadSkeleton(KRudSkeleton& skeleton)
{
    const KRudSkeleton::ESkeletonType type = skeleton.GetSkeletonType();
    if (type == KRudSkeleton::eEFFECTOR)
        return;
    if (type == KRudSkeleton::eLIMB && mRud->FieldReadBegin("LimbLength")) {
        SetDouble(skeleton, "LimbLength", mRud->FieldReadDouble());
        mRud->FieldReadEnd();
    }
    // A size inside "Properties" is taken as it is. Without that field, a limb node alone looks
    // for a "Size" beside it and scales it: 0.5 becomes 50.
    if (mRud->FieldReadBegin("Properties")) {
        if (mRud->FieldReadBlockBegin()) {
            if (mRud->FieldReadBegin("Size")) {
                SetDouble(skeleton, "Size", mRud->FieldReadDouble());
                mRud->FieldReadEnd();
            }
            if (type != KRudSkeleton::eROOT && mRud->FieldReadBegin("Color")) {
                double rgb[3];
                mRud->FieldRead3Doubles(rgb);
                skeleton.SetLimbNodeColor(KRudColor(rgb[0], rgb[1], rgb[2], 1.0));
                mRud->FieldReadEnd();
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    } else if (type == KRudSkeleton::eLIMB_NODE && mRud->FieldReadBegin("Size")) {
        // Older limb nodes stored their size in hundredths.
        SetDouble(skeleton, "Size", mRud->FieldReadDouble() * 100.0);
        mRud->FieldReadEnd();
    }
}

bool KRudReaderRud6::ReadCamera(KRudCamera& camera)
{
    KRudReadCamera(*mRud, camera);
    // Recorded right after the camera's block, before the callers read the properties, which may
    // set the same three vectors anew.
    sLegacyCamera.mPosition = GetVector(camera, "Position");
    sLegacyCamera.mUp = GetVector(camera, "UpVector");
    sLegacyCamera.mLookAt = GetVector(camera, "InterestPosition");
    return true;
}

bool KRudReaderRud6::ReadCameraSwitcher(KRudCameraSwitcher& switcher)
{
    return KRudReadCameraSwitcher(*mRud, switcher);
}

bool KRudReaderRud6::ReadCameraStereo(KRudCameraStereo& /*camera*/)
{
    mRud->FieldReadNamedInt("Version", 0);
    return true;
}

// Extracts the file embedded in the model's block. An empty name or absent content is no error and
// gives true.
bool KRudReaderRud6::ReadCameraStereoPrecompFile(KRudCameraStereo& camera)
{
    KString fileName, relativeName;
    camera.FindProperty("PrecompFileName").Get(&fileName, eRUD_KSTRING);
    camera.FindProperty("RelativePrecompFileName").Get(&relativeName, eRUD_KSTRING);
    if (fileName.IsEmpty() || relativeName.IsEmpty() || !mRud->FieldReadBegin("PrecompFileContent"))
        return true;
    // The field file keeps the extracted file inside the media folder and
    // refuses a name that would leave it.
    const KString mediaFolder = mRud->GetMediaDirectory(true);
    mRud->FieldReadEmbeddedFile(fileName, relativeName, mediaFolder.Buffer());
    mRud->FieldReadEnd();
    return true;
}

// Reads one of two layouts: a "Properties" block or, without it, nested "Channel" fields, from
// which just the colour is taken. A look, size, label or colour the file lacks keeps the marker's
// present value.
bool KRudReaderRud6::ReadMarker(KRudMarker& marker)
{
    KRudVector4 color = GetVector(marker, "Color");
    if (mRud->FieldReadBegin("Properties")) {
        if (mRud->FieldReadBlockBegin()) {
            const int look = mRud->FieldReadNamedInt("Look", marker.mLook.Get());
            marker.mLook.Set(&look, eRUD_INTEGER);
            const double size = mRud->FieldReadNamedDouble("Size", marker.mSize.Get());
            marker.mSize.Set(&size, eRUD_NUMBER);
            if (mRud->FieldReadBegin("Color")) {
                double rgb[3];
                mRud->FieldRead3Doubles(rgb);
                color = KRudVector4(rgb[0], rgb[1], rgb[2], 0.0);
                mRud->FieldReadEnd();
            }
            if (mRud->FieldReadBegin("IKPivot")) {
                double pivot[3];
                mRud->FieldRead3Doubles(pivot);
                SetVector(marker, "IKPivot", pivot);
                mRud->FieldReadEnd();
            }
            // The property is a bool but the file holds a number: the present value goes in as 1
            // or 0, and any number but 0 comes back as true.
            const bool showLabel =
                mRud->FieldReadNamedInt("ShowLabel", marker.mShowLabel.Get() ? 1 : 0) != 0;
            marker.mShowLabel.Set(&showLabel, eRUD_BOOL);
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    } else {
        for (int i = 0; mRud->FieldReadBeginInstance("Channel", i); ++i) {
            if (!(TextAfterPrefix(KString(mRud->FieldReadString())) == "Color") ||
                !mRud->FieldReadBlockBegin())
                continue;
            const char* const kComponents[3] = {"X", "Y", "Z"};
            // The search starts again at instance 0 for each letter, so the component channels may
            // stand in any order. A channel "Y" with a "Default" of 0.5 sets color[1] to 0.5; a
            // missing channel leaves its component as it was.
            for (int c = 0; c < 3; ++c) {
                for (int j = 0; mRud->FieldReadBeginInstance("Channel", j); ++j) {
                    if (!(KString(mRud->FieldReadString()) == kComponents[c]) ||
                        !mRud->FieldReadBlockBegin())
                        continue;
                    color[c] = mRud->FieldReadNamedDouble("Default", color[c]);
                    mRud->FieldReadBlockEnd();
                    break;
                }
            }
            mRud->FieldReadBlockEnd();
            break;
        }
        // The channel search moved the read position; the reach fields below are sought from a
        // fresh start.
        mRud->FieldReadResetPosition();
    }
    SetVector(marker, "Color", color.Data());
    // A missing reach value counts as 0, unlike the fields above, which keep the present value.
    if (marker.GetType() == KRudMarker::eIK_EFFECTOR) {
        marker.SetIKReachTranslation(mRud->FieldReadNamedDouble("IKReachTranslation", 0.0));
        marker.SetIKReachRotation(mRud->FieldReadNamedDouble("IKReachRotation", 0.0));
    }
    return true;
}

}  // namespace rudsdk_20102
