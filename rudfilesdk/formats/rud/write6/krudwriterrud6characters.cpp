// Characters and constraints of an RUD 6 file: character poses, control set
// plugs, constraints with a parent constraint's offsets, and characters with
// their floor-contact links and groups of links.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterwords.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcontrolsetblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintparent.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

// The value of a bool property of the object; false without one.
bool BoolProperty(const KRudObject& object, const char* name)
{
    // Starts as false and is read after Get has succeeded, so a missing property or a failed read
    // both give false.
    rudBool1 value = false;
    const KRudProperty property = object.FindProperty(name);
    return property.IsValid() && property.Get(&value, eRUD_BOOL) && value;
}

// "<prefix>X", "<prefix>Y" and "<prefix>Z" with the first three values.
void WriteAxes(KRud& rud, const char* prefix, const KRudVector4& vector)
{
    // With the prefix "TOFFSET" the fields become "TOFFSETX", "TOFFSETY" and "TOFFSETZ". The
    // fourth component of the vector is not written.
    const char* const axes[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis)
        rud.FieldWriteNamedDouble((KString(prefix) + axes[axis]).Buffer(), vector[axis]);
}

void WriteTriple(KRud& rud, const char* name, const KRudVector4& vector)
{
    // Copies the three values into an array because the field writer takes plain doubles; the
    // fourth component is dropped, as in WriteAxes.
    const double values[3] = {vector[0], vector[1], vector[2]};
    rud.FieldWriteNamed3Doubles(name, values);
}

}  // namespace

// Writes one "Pose" object per character pose of the scene. Its content sits in a nested
// "PoseScene" block, which must be closed before EndObject closes the object around it.
void KRudWriterRud6::WriteCharacterPoses(KRudScene& scene)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCharacterPose>(&scene); ++i) {
        KRudCharacterPose& pose = *KRudObject::GetSrcObject<KRudCharacterPose>(&scene, i);
        BeginObject("Pose", pose);
        mFileObject->FieldWriteBegin("PoseScene");
        mFileObject->FieldWriteBlockBegin();
        WritePoseScene(pose);
        mFileObject->FieldWriteBlockEnd();
        mFileObject->FieldWriteEnd();
        EndObject();
    }
}

void KRudWriterRud6::WritePoseScene(KRudCharacterPose& pose)
{
    KRudExportPoseScene(*mManager, *mFileObject, pose);
}

void KRudWriterRud6::WriteControlSetPlugs(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudControlSetPlug>(&scene); ++i) {
        KRudControlSetPlug& plug = *KRudObject::GetSrcObject<KRudControlSetPlug>(&scene, i);
        BeginObject("ControlSetPlug", plug);
        rud.FieldWriteNamedKString("Type", plug.GetTypeName());
        rud.FieldWriteNamedInt("MultiLayer", 0);
        WriteTail(plug);
        EndObject();
    }
}

// Walks all constraints of the scene, characters included, since a character is a constraint as
// well. The two flags choose which of the two kinds this call writes, so a caller can place
// characters and other constraints separately.
void KRudWriterRud6::WriteConstraints(KRudScene& scene, bool characters, bool constraints)
{
    KRud& rud = *mFileObject;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudConstraint>(&scene); ++i) {
        KRudConstraint& constraint = *KRudObject::GetSrcObject<KRudConstraint>(&scene, i);
        auto* character = KRudCast<KRudCharacter>(&constraint);
        // The flag that counts depends on the kind of object. With characters false and
        // constraints true, a character is skipped and a parent constraint is written; with the
        // flags swapped it is the other way round.
        if (!(character ? characters : constraints))
            continue;
        BeginObject("Constraint", constraint);
        rud.FieldWriteNamedKString("Type", constraint.GetTypeName());
        rud.FieldWriteNamedInt("MultiLayer", 0);
        WriteTail(constraint);
        if (character) {
            WriteCharacter(*character);
        } else if (auto* parent = KRudCast<KRudConstraintParent>(&constraint)) {
            // The offsets are stored per source, and those of the first source are the ones
            // written. A parent constraint without a source gets neither "Version" nor "Offset".
            if (const KRudObject* source = parent->GetConstraintSource(0)) {
                const KRudVector4 rotation = parent->GetRotationOffset(source);
                const KRudVector4 translation = parent->GetTranslationOffset(source);
                // Rotation comes first, then translation, then three zeros. A rotation of (0, 90,
                // 0) with a translation of (1, 2, 3) is written as 0, 90, 0, 1, 2, 3, 0, 0, 0.
                const double offset[9] = {rotation[0],    rotation[1],    rotation[2],
                                          translation[0], translation[1], translation[2],
                                          0.0,            0.0,            0.0};
                rud.FieldWriteNamedInt("Version", 101);
                rud.FieldWriteNamedDoubles("Offset", offset, 9);
            }
        }
        EndObject();
    }
}

// Writes the body of a character inside the object that WriteConstraints has opened: three
// switches, the single links, the groups of links and last the control set. It opens and closes
// its own blocks but not that object.
void KRudWriterRud6::WriteCharacter(KRudCharacter& character)
{
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedBool("CHARACTERIZE", BoolProperty(character, "Characterize"));
    rud.FieldWriteNamedBool("LOCK_XFORM", BoolProperty(character, "LockXForm"));
    rud.FieldWriteNamedBool("LOCK_PICK", BoolProperty(character, "LockPick"));
    // Each single link gets its block even when the character does not use it; WriteCharacterLink
    // then writes nothing and the block stays empty.
    for (const KRudCharacterLinkBlock& link : kRudCharacterSingleLinks) {
        rud.FieldWriteBegin(link.mName);
        rud.FieldWriteBlockBegin();
        WriteCharacterLink(character, link.mLinkId);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    for (int g = 0; g < kRudCharacterGroupBlockCount; ++g) {
        const KRudCharacterGroupBlock& group = kRudCharacterGroups[g];
        rud.FieldWriteBegin(group.mName);
        rud.FieldWriteBlockBegin();
        for (int i = 0; i < KRudCharacter::GetCharacterGroupCount(group.mGroup); ++i) {
            const int linkId = KRudCharacter::GetCharacterGroupElementByIndex(group.mGroup, i);
            // Unlike the single links, unused links of a group leave no trace. The test must
            // precede the "LINK" field, or an empty block would be written. The group's own block
            // is written even if all its links are skipped.
            if (!IsCharacterLinkUsed(character, linkId))
                continue;
            rud.FieldWriteBegin("LINK");
            // The name comes from the group table by position in the group, while the link itself
            // is looked up by its id.
            rud.FieldWriteString(KRudCharacter::GetCharacterGroupNameByIndex(group.mGroup, i));
            rud.FieldWriteBlockBegin();
            WriteCharacterLink(character, linkId);
            rud.FieldWriteBlockEnd();
            rud.FieldWriteEnd();
        }
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    KRudWriteControlSet(rud, *mScene, character.GetControlSet());
}

// A link counts as used if its node belongs to the scene being written, or if it has a template
// name. A link to a node of another document without a template name is therefore left out, as is
// one the character does not have.
bool KRudWriterRud6::IsCharacterLinkUsed(const KRudCharacter& character, int linkId) const
{
    KRudCharacterLink link;
    if (!character.GetCharacterLink(linkId, &link))
        return false;
    return (link.mNode && link.mNode->GetDocument() == mScene) || !link.mTemplateName.IsEmpty();
}

void KRudWriterRud6::WriteCharacterLink(const KRudCharacter& character, int linkId)
{
    // WriteCharacter calls this for single links without testing them first. Past this point the
    // link is known to exist, so the result of the second GetCharacterLink need not be tested.
    if (!IsCharacterLinkUsed(character, linkId))
        return;
    KRud& rud = *mFileObject;
    KRudCharacterLink link;
    character.GetCharacterLink(linkId, &link);
    if (!link.mTemplateName.IsEmpty())
        rud.FieldWriteNamedKString("NAME", link.mTemplateName);
    WriteAxes(rud, "TOFFSET", link.mOffsetT);
    WriteAxes(rud, "ROFFSET", link.mOffsetR);
    WriteAxes(rud, "SOFFSET", link.mOffsetS);
    WriteAxes(rud, "PARENTROFFSET", link.mParentROffset);
    // A rotation space whose limits are off keeps its rotations too; the
    // switch tells readers which.
    if (!link.mHasRotSpace && !link.mRLimits.GetActive())
        return;
    rud.FieldWriteBegin("ROTATIONSPACE");
    rud.FieldWriteBlockBegin();
    WriteTriple(rud, "PRE", link.mPreRotation);
    WriteTriple(rud, "POST", link.mPostRotation);
    rud.FieldWriteNamedDouble("AXISLEN", link.mAxisLen);
    rud.FieldWriteNamedInt("ORDER", link.mRotOrder);
    rud.FieldWriteNamedInt("ACTIVE", link.mRLimits.GetActive() ? 1 : 0);
    bool min[3];
    bool max[3];
    // Fills all three flags through its arguments, as the next call does for the maximum; the
    // arrays hold no values before that.
    link.mRLimits.GetMinEnabled(min[0], min[1], min[2]);
    link.mRLimits.GetMaxEnabled(max[0], max[1], max[2]);
    const char* const minNames[3] = {"XMINENABLE", "YMINENABLE", "ZMINENABLE"};
    const char* const maxNames[3] = {"XMAXENABLE", "YMAXENABLE", "ZMAXENABLE"};
    // The three minimum switches come before the three maximum ones, not in pairs per axis.
    for (int axis = 0; axis < 3; ++axis)
        rud.FieldWriteNamedInt(minNames[axis], min[axis] ? 1 : 0);
    for (int axis = 0; axis < 3; ++axis)
        rud.FieldWriteNamedInt(maxNames[axis], max[axis] ? 1 : 0);
    WriteTriple(rud, "MIN", link.mRLimits.GetMin());
    WriteTriple(rud, "MAX", link.mRLimits.GetMax());
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace rudsdk_20102
