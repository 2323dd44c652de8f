// Characters of an RUD 5 file: the "CHARACTER" blocks with their links,
// parameters and control set, the characters listed as "Constraints", and
// the character poses with their scenes embedded.

#include <cstring>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterwords.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Groups of control-set links below this version are written in complete
// mode even without a link.
constexpr int kCompleteVersion = 4000;

// Writes three fields whose names are the prefix plus an axis letter, so "TOFFSET" yields
// TOFFSETX, TOFFSETY and TOFFSETZ. The vector's fourth component is left out.
void WriteAxes(KRud& rud, const char* prefix, const KRudVector4& vector)
{
    const char* const kAxes[] = {"X", "Y", "Z"};
    // The joined name is a temporary, so its buffer is valid only until this statement ends.
    for (int axis = 0; axis < 3; ++axis)
        rud.FieldWriteNamedDouble((KString(prefix) + kAxes[axis]).Buffer(), vector[axis]);
}

// Null yields false, so a caller may dereference the node once this returns true.
bool BelongsTo(const KRudNode* node, const KRudScene& scene)
{
    return node && node->GetDocument() == &scene;
}

// A character link that the file names: its node is in the scene, or it
// has a template name. False without a link.
bool IsLinkUsed(const KRudScene& scene, const KRudCharacter& character, int linkId,
                KRudCharacterLink& link)
{
    // The link is filled by the first call, and the rest is tested only if that call succeeds. It
    // can hold data even when the result is false, as with a node of another document and no
    // template name.
    return character.GetCharacterLink(linkId, &link) &&
           (BelongsTo(link.mNode, scene) || !link.mTemplateName.IsEmpty());
}

// The link's "MODEL", "NAME" and offsets; in complete mode default offsets
// for a link the file does not name.
void WriteLinkBody(KRud& rud, const KRudScene& scene, const KRudCharacter& character, int linkId,
                   bool complete)
{
    KRudCharacterLink link;
    if (IsLinkUsed(scene, character, linkId, link)) {
        // A link can count as used through its template name alone, so the node may still be null
        // here.
        if (link.mNode)
            rud.FieldWriteNamedKString("MODEL", link.mNode->GetNameWithTypePrefix());
        if (!link.mTemplateName.IsEmpty())
            rud.FieldWriteNamedKString("NAME", link.mTemplateName);
    } else if (complete) {
        // The failed test may have left data in the link. A fresh one makes the offsets below the
        // defaults and not those of a link the file leaves out.
        link = KRudCharacterLink();
    } else {
        return;
    }
    WriteAxes(rud, "TOFFSET", link.mOffsetT);
    WriteAxes(rud, "ROFFSET", link.mOffsetR);
    WriteAxes(rud, "SOFFSET", link.mOffsetS);
}

// Unlike a character link this has no offsets, and its two fields are tested separately: both, one
// or neither may appear. Without a link the caller's block stays empty.
void WriteControlSetLinkBody(KRud& rud, const KRudScene& scene, const KRudControlSet& controlSet,
                             int linkId)
{
    KRudControlSetLink link;
    if (!controlSet.GetControlSetLink(linkId, &link))
        return;
    if (BelongsTo(link.mNode, scene))
        rud.FieldWriteNamedKString("MODEL", link.mNode->GetNameWithTypePrefix());
    if (!link.mTemplateName.IsEmpty())
        rud.FieldWriteNamedKString("NAME", link.mTemplateName);
}

// Opens a field and its block, with the label, if there is one, written between name and block.
// Each call needs a matching EndBlock, or the nesting of what follows is off.
void BeginBlock(KRud& rud, const char* name, const char* label = nullptr)
{
    rud.FieldWriteBegin(name);
    if (label)
        rud.FieldWriteString(label);
    rud.FieldWriteBlockBegin();
}

// Closes the block before the field that holds it, the reverse of opening. It also ends blocks
// opened by hand for a KString label.
void EndBlock(KRud& rud)
{
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace

// Scans the parameter table row by row, and the first row whose value or mode name matches
// decides: a match with an unlisted type returns false at once, without trying later rows. A name
// in no row is not kept.
bool KRudWriterRud::KeepsCharacterProperty(const KRudProperty& property)
{
    // The parameter table's values of numbers, enumerations and vectors,
    // and its modes of booleans and enumerations.
    const KString name = property.GetName();
    const int type = property.GetPropertyDataType().GetType();
    for (int index = 0; index < KRudCharacter::GetCharacterPropertyCount(); ++index) {
        const char* valueName = nullptr;
        const char* modeName = nullptr;
        const char* parameterName = "";
        int unitCode = 0;
        int component = 0;
        KRudCharacter::GetCharacterPropertyInfo(valueName, modeName, unitCode, component, parameterName, index);
        if (valueName && name == valueName)
            return type == eRUD_NUMBER || type == eRUD_ENUM || type == eRUD_VECTOR;
        if (modeName && name == modeName)
            return type == eRUD_BOOL || type == eRUD_ENUM;
    }
    return false;
}

namespace {

// "PARAM" of one row of the character's parameter table.
void WriteParameter(KRud& rud, const KRudCharacter& character, int index)
{
    const char* valueName = nullptr;
    const char* modeName = nullptr;
    const char* parameterName = "";
    int unitCode = 0;
    int component = 0;
    // Either property name may stay null for a row, hence the checks before each lookup below.
    KRudCharacter::GetCharacterPropertyInfo(valueName, modeName, unitCode, component,
                                            parameterName, index);
    // These zeros are what gets written when a property is absent or of a type not read, so each
    // table row still yields a complete PARAM.
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    int mode = 0;
    const KRudProperty valueProperty = valueName ? character.FindProperty(valueName) : KRudProperty();
    if (valueProperty.IsValid()) {
        switch (valueProperty.GetPropertyDataType().GetType()) {
        case eRUD_NUMBER:
            valueProperty.Get(&value, eRUD_NUMBER);
            break;
        case eRUD_ENUM:
        case eRUD_INTEGER: {
            // The value is read into an int because Get writes through the pointer as the type it
            // is told; it is then widened, so 2 is written as 2.0.
            int whole = 0;
            valueProperty.Get(&whole, eRUD_INTEGER);
            value = whole;
            break;
        }
        case eRUD_VECTOR: {
            double xyz[3] = {0.0, 0.0, 0.0};
            valueProperty.Get(xyz, eRUD_VECTOR);
            // A row takes one axis of the vector: with component 1, (10, 20, 30) gives 20. A
            // component outside 0 to 2 gives 0 and never indexes past the array.
            value = component >= 0 && component < 3 ? xyz[component] : 0.0;
            break;
        }
        default:
            break;
        }
        minimum = valueProperty.GetMinLimit();
        maximum = valueProperty.GetMaxLimit();
    }
    const KRudProperty modeProperty = modeName ? character.FindProperty(modeName) : KRudProperty();
    if (modeProperty.IsValid()) {
        const int type = modeProperty.GetPropertyDataType().GetType();
        // Both kinds are read as an integer so that they fit the one MODE field; another type
        // leaves the mode at 0.
        if (type == eRUD_BOOL || type == eRUD_ENUM)
            modeProperty.Get(&mode, eRUD_INTEGER);
    }
    BeginBlock(rud, "PARAM");
    rud.FieldWriteNamedString("NAME", parameterName ? parameterName : "");
    rud.FieldWriteNamedInt("MODE", mode);
    rud.FieldWriteNamedDouble("MIN", minimum);
    rud.FieldWriteNamedDouble("MAX", maximum);
    rud.FieldWriteNamedDouble("VALUE0", value);
    EndBlock(rud);
}

}  // namespace

// Blocks follow the scene's own character order, which is also the order that CHARACTERINDEX
// counts in.
void KRudWriterRud::WriteCharacters(KRudScene& scene)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCharacter>(&scene); ++i)
        WriteCharacter(scene, *KRudObject::GetSrcObject<KRudCharacter>(&scene, i));
}

void KRudWriterRud::WriteCharacter(KRudScene& scene, KRudCharacter& character)
{
    KRud& rud = *mFileObject;
    BeginBlock(rud, "CHARACTER");
    rud.FieldWriteNamedBool("CHARACTERIZE", true);
    rud.FieldWriteNamedBool("LOCK_XFORM", false);
    rud.FieldWriteNamedBool("LOCK_PICK", false);
    rud.FieldWriteNamedKString("CONSTRAINT", character.GetNameWithTypePrefix());
    const int inputType = character.GetInputType();
    rud.FieldWriteNamedInt("INPUTOUTPUTTYPE", inputType);
    rud.FieldWriteNamedInt("ACTORINDEX", -1);
    // Stays -1 unless the input type is 1 and the input object is one of this scene's characters.
    // If it is the third of them, the index is 2.
    int characterIndex = -1;
    if (inputType == 1) {
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCharacter>(&scene); ++i) {
            if (KRudObject::GetSrcObject<KRudCharacter>(&scene, i) == character.GetInputObject())
                characterIndex = i;
        }
    }
    rud.FieldWriteNamedInt("CHARACTERINDEX", characterIndex);
    // Single links are always written in complete mode, so their blocks carry offsets even where
    // the character has no such link.
    for (const KRudCharacterLinkBlock& link : kRudCharacterSingleLinks) {
        BeginBlock(rud, link.mName);
        WriteLinkBody(rud, scene, character, link.mLinkId, true);
        EndBlock(rud);
    }
    // Shared by the groups before FILTERSET and the one after it, so both follow the same rule for
    // leaving links out.
    const auto writeGroup = [&](const KRudCharacterGroupBlock& group) {
        BeginBlock(rud, group.mName);
        for (int i = 0; i < KRudCharacter::GetCharacterGroupCount(group.mGroup); ++i) {
            const int linkId = KRudCharacter::GetCharacterGroupElementByIndex(group.mGroup, i);
            // The limit is inclusive: an element of version 4000 always gets a LINK, one of
            // version 4001 only if its link is used.
            const bool complete =
                KRudCharacter::GetCharacterGroupVersionByIndex(group.mGroup, i) <= kCompleteVersion;
            KRudCharacterLink link;
            // Tested before the block is opened, since WriteLinkBody could only leave an empty
            // LINK behind. The link fetched here serves the test alone; the body fetches its own.
            if (!complete && !IsLinkUsed(scene, character, linkId, link))
                continue;
            BeginBlock(rud, "LINK", KRudCharacter::GetCharacterGroupNameByIndex(group.mGroup, i));
            WriteLinkBody(rud, scene, character, linkId, complete);
            EndBlock(rud);
        }
        EndBlock(rud);
    };
    for (int g = 0; g < kRudCharacterGroupBlockCount; ++g)
        writeGroup(kRudCharacterGroups[g]);
    BeginBlock(rud, "FILTERSET");
    for (int i = 0; i < KRudCharacter::GetCharacterPropertyCount(); ++i)
        WriteParameter(rud, character, i);
    EndBlock(rud);
    // The entry just past the counted groups is written here, after the parameters, so the table
    // must hold at least one more entry than kRudCharacterGroupBlockCount.
    writeGroup(kRudCharacterGroups[kRudCharacterGroupBlockCount]);
    BeginBlock(rud, "MB_CONTROLSET");
    WriteControlSet(scene, character.GetControlSet());
    EndBlock(rud);
    EndBlock(rud);
}

// Writes only the contents of MB_CONTROLSET; WriteCharacter opens and closes the block around it.
void KRudWriterRud::WriteControlSet(KRudScene& scene, KRudControlSet& controlSet)
{
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedInt("TYPE", controlSet.GetType());
    rud.FieldWriteNamedInt("LOCK_XFORM", controlSet.GetLockTransform());
    rud.FieldWriteNamedInt("LOCK_PICK", controlSet.GetLockPick());
    BeginBlock(rud, "REFERENCE");
    // Takes its id from the first single link, so reordering that table would change which link is
    // written as REFERENCE.
    WriteControlSetLinkBody(rud, scene, controlSet, kRudCharacterSingleLinks[0].mLinkId);
    EndBlock(rud);
    // Uses the same group table as the characters but with its own count, so the control set's
    // groups must stay at the front of it.
    for (int g = 0; g < kRudControlSetGroupBlockCount; ++g) {
        const KRudCharacterGroupBlock& group = kRudCharacterGroups[g];
        BeginBlock(rud, group.mName);
        for (int i = 0; i < KRudCharacter::GetCharacterGroupCount(group.mGroup); ++i) {
            const int linkId = KRudCharacter::GetCharacterGroupElementByIndex(group.mGroup, i);
            KRudControlSetLink link;
            const bool exists = controlSet.GetControlSetLink(linkId, &link);
            const bool named = exists && (BelongsTo(link.mNode, scene) || !link.mTemplateName.IsEmpty());
            const bool complete =
                KRudCharacter::GetCharacterGroupVersionByIndex(group.mGroup, i) <= kCompleteVersion;
            // A complete element without a usable link still gets its labelled LINK, with nothing
            // inside.
            if (!named && !complete)
                continue;
            BeginBlock(rud, "LINK", KRudCharacter::GetCharacterGroupNameByIndex(group.mGroup, i));
            WriteControlSetLinkBody(rud, scene, controlSet, linkId);
            EndBlock(rud);
        }
        EndBlock(rud);
    }
    BeginBlock(rud, "EFFECTOR");
    for (int id = 0; id < KRudControlSet::eEFFECTOR_COUNT; ++id) {
        KRudControlSetEffector effector;
        // Effectors without a node in this scene are skipped, so a LINK's position does not tell
        // its id; its NAME does.
        if (!controlSet.GetEffector(id, &effector) || !BelongsTo(effector.mNode, scene))
            continue;
        BeginBlock(rud, "LINK");
        rud.FieldWriteNamedString("NAME", KRudControlSet::GetEffectorNodeName(id));
        rud.FieldWriteNamedKString("MODEL", effector.mNode->GetNameWithTypePrefix());
        rud.FieldWriteNamedInt("SHOW", effector.mShow);
        rud.FieldWriteNamedInt("TACTIVE", effector.mTActive);
        rud.FieldWriteNamedInt("RACTIVE", effector.mRActive);
        rud.FieldWriteNamedInt("CANDIDATE_TACTIVE", effector.mCandidateTActive);
        rud.FieldWriteNamedInt("CANDIDATE_RACTIVE", effector.mCandidateRActive);
        EndBlock(rud);
    }
    EndBlock(rud);
    BeginBlock(rud, "EFFECTOR_AUX1");
    for (int id = 0; id < KRudControlSet::eEFFECTOR_COUNT; ++id) {
        // Starts as null so that the scene test rejects it if the call succeeds without setting a
        // node.
        KRudNode* node = nullptr;
        if (!controlSet.GetEffectorAux(id, &node, 1) || !BelongsTo(node, scene))
            continue;
        BeginBlock(rud, "LINK");
        rud.FieldWriteNamedString("NAME", KRudControlSet::GetEffectorNodeName(id));
        rud.FieldWriteNamedKString("MODEL", node->GetNameWithTypePrefix());
        EndBlock(rud);
    }
    EndBlock(rud);
}

// Lists each character under the same prefixed name that WriteCharacter puts in its CONSTRAINT
// field, so the two must change together. Without characters the whole section is left out.
void KRudWriterRud::WriteConstraints(KRudScene& scene)
{
    const int count = KRudObject::GetSrcObjectCount<KRudCharacter>(&scene);
    if (count == 0)
        return;
    KRud& rud = *mFileObject;
    BeginBlock(rud, "Constraints");
    rud.FieldWriteNamedDouble("Version", 4.0);
    BeginBlock(rud, "Group", "Constraint Group");
    for (int i = 0; i < count; ++i) {
        const KRudCharacter& character = *KRudObject::GetSrcObject<KRudCharacter>(&scene, i);
        // Opened step by step because BeginBlock takes a plain C string label and this one is a
        // KString; the order of calls is the same.
        rud.FieldWriteBegin("Constraint");
        rud.FieldWriteKString(character.GetNameWithTypePrefix());
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedString("Type", "Character");
        rud.FieldWriteNamedBool("MultiLayer", true);
        rud.FieldWriteNamedString("Flags", "Active");
        rud.FieldWriteNamedString("Description", "Character");
        EndBlock(rud);
    }
    EndBlock(rud);
    EndBlock(rud);
}

// Each pose becomes a Pose block with its scene nested in PoseScene, written to the same file
// object. Without poses nothing is written.
void KRudWriterRud::WriteCharacterPoses(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCharacterPose>(&scene); ++i) {
        KRudCharacterPose& pose = *KRudObject::GetSrcObject<KRudCharacterPose>(&scene, i);
        rud.FieldWriteBegin("Pose");
        rud.FieldWriteKString(pose.GetNameWithTypePrefix());
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedString("Type", "CharacterPose");
        BeginBlock(rud, "PoseScene");
        WritePoseScene(pose);
        EndBlock(rud);
        EndBlock(rud);
    }
}

// Must be called while PoseScene is open, as the export writes into the current file object at
// that point. It shares this writer's manager and mWarnings; the manager and file object are
// dereferenced, so both must be set.
void KRudWriterRud::WritePoseScene(KRudCharacterPose& pose)
{
    KRudExportPoseScene(*mManager, *mFileObject, pose, mWarnings);
}

}  // namespace rudsdk_20102
