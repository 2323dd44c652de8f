// The character objects of an RUD 5 file: constraints, characters with
// their links, filter sets and control sets, bind, rest and character
// poses, and light gobos.

#include <climits>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcontrolsetblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudgoboinfo.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/kname.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The constraint sub-types of the object encoding that have a class.
const char* const kConstraintSubTypes[] = {"Position From Positions", "Rotation From Rotations",
                                           "Scale From Scales",       "Parent-Child",
                                           "Single Chain IK",         "Aim"};

// On unless the settings say otherwise: without settings, or without a value at the path, the
// answer is true.
bool OptionOn(const char* path)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    return !settings || settings->GetBoolProp(path, true);
}

}  // namespace

// ---------------------------------------------------------------- dispatch

bool KRudReaderRud::ReadCharacterObject(KRudScene& scene, const KString& typeWord,
                                        const KString& subType, const KString& name,
                                        const KString& fullName)
{
    // True means the type word belongs here, not that an object was made: a "Pose" of an unknown
    // sub-type returns true and adds nothing. False leaves the object to the caller.
    if (typeWord == "Pose") {
        if (subType == "CharacterPose")
            ReadCharacterPoseObject(scene, name);
        else if (subType == "BindPose" || subType == "RestPose")
            ReadPoseObject(scene, name, subType == "BindPose");
    } else if (typeWord == "Constraint") {
        ReadConstraintObject(scene, subType, name, fullName);
    } else if (typeWord == "ControlSetPlug") {
        // Another sub-type leaves the index at -1, which names no plug, so nothing is read or
        // registered.
        const int index =
            subType == "ControlSetPlug" ? scene.CreateControlSetPlug(name.Buffer()) : -1;
        if (KRudControlSetPlug* plug = KRudObject::GetSrcObject<KRudControlSetPlug>(&scene, index)) {
            mRud->FieldReadNamedInt("Version", 100);
            ReadProperties(*plug);
            Register(fullName, plug);
        }
    } else {
        return false;
    }
    return true;
}

// A "Character" is created by the scene. The sub-types listed above are created through the class
// registered for them, and the others are passed over without an object.
void KRudReaderRud::ReadConstraintObject(KRudScene& scene, const KString& subType,
                                         const KString& name, const KString& fullName)
{
    if (subType == "Character") {
        const int index = scene.CreateCharacter(name.Buffer());
        if (KRudCharacter* character = KRudObject::GetSrcObject<KRudCharacter>(&scene, index)) {
            // ReadCharacter reports the input for ReadCharacters, which links the legacy
            // characters afterwards. Here the two values are dropped.
            int inputType = 0, inputIndex = 0;
            ReadCharacter(*character, inputType, inputIndex);
            Register(fullName, character);
        }
        return;
    }
    for (const char* known : kConstraintSubTypes) {
        if (!(subType == known))
            continue;
        // The file's class name and sub-type together choose the class. Creation can give null, or
        // an object that is no constraint, and both are handled below.
        KRudObject* object = KRudObjectRegistrar::CreateClass(
            mManager, mManager->FindRudFileClass("Constraint", known), name.Buffer());
        KRudConstraint* constraint = KRudCast<KRudConstraint>(object);
        // Only a constraint that was read joins the scene and the object table. One that the
        // import settings turn down, or an object of another class, is destroyed while nothing
        // refers to it yet.
        if (constraint && ReadConstraint(*constraint)) {
            KRudProperty(scene.GetRootProperty()).ConnectSrcObject(constraint);
            Register(fullName, constraint);
        } else if (object) {
            object->Destroy();
        }
        return;
    }
}

bool KRudReaderRud::ReadConstraint(KRudConstraint& constraint)
{
    // Asked before any property is read, so a constraint that is not wanted costs no parsing. The
    // caller destroys it on false.
    if (!KRudConstraintImportAsked())
        return false;
    ReadProperties(constraint);
    KRudReadParentConstraintOffsets(*mRud, constraint);
    return true;
}

// ---------------------------------------------------------------- characters

void KRudReaderRud::ReadCharacter(KRudCharacter& character, int& inputType, int& inputIndex)
{
    // The two encodings keep a character in different places. The object encoding has it in
    // properties and links. The legacy one has named fields for the input, then links, a filter
    // set and a control set in blocks of their own.
    const bool legacy = mRud->IsLegacyEncoding();
    if (!legacy)
        ReadProperties(character);
    // The character's own type is the default for a legacy file that gives none. The index stays
    // -1 unless a legacy input of type 0 or 1 names an actor or a character.
    inputType = character.GetInputType();
    inputIndex = -1;
    if (legacy) {
        inputType = mRud->FieldReadNamedInt("INPUTOUTPUTTYPE", inputType);
        if (inputType == 0)
            inputIndex = mRud->FieldReadNamedInt("ACTORINDEX", -1);
        else if (inputType == 1)
            inputIndex = mRud->FieldReadNamedInt("CHARACTERINDEX", -1);
    }
    // Both encodings hold their links in blocks, and the kind passed here tells which layout to
    // look for. The callback runs with the link's id and reads that link's fields.
    KRudReadCharacterLinkBlocks(
        *mRud, legacy ? KRudLinkBlocks::eLEGACY_CHARACTER : KRudLinkBlocks::eCHARACTER,
        [&](int linkId) { ReadCharacterLink(character, linkId); });
    if (!legacy)
        return;
    KRudReadInBlock(*mRud, "FILTERSET", [&] { ReadCharacterFilterSet(character); });
    // The control set stands under one of two block names. "CONTROLSET" is preferred, and
    // "MB_CONTROLSET" is tried when there is no instance of the first.
    const char* controlSetBlock =
        mRud->FieldGetInstanceCount("CONTROLSET") > 0 ? "CONTROLSET" : "MB_CONTROLSET";
    KRudReadInBlock(*mRud, controlSetBlock, [&] { ReadControlSet(character.GetControlSet()); });
}

void KRudReaderRud::ReadCharacterLink(KRudCharacter& character, int linkId)
{
    // Only the legacy encoding names the model inside the link. It is looked up in mNodeTable, so
    // the models must have been read before the characters. In the object encoding the node stays
    // null.
    KRudNode* node = nullptr;
    if (mRud->IsLegacyEncoding()) {
        const KString model = KRudRemoveNamePrefix(mRud->FieldReadNamedString("MODEL", ""));
        node = model.IsEmpty() ? nullptr : mNodeTable.Find(model.Buffer());
    }
    KRudReadCharacterLink(*mRud, character, linkId, node);
}

void KRudReaderRud::ReadCharacterFilterSet(KRudCharacter& character)
{
    // Each "PARAM" field is ended even when it has no block, so the next search goes on behind it.
    // The loop stops when no further one is found.
    while (mRud->FieldReadBegin("PARAM")) {
        if (mRud->FieldReadBlockBegin()) {
            const KString name = mRud->FieldReadNamedString("NAME", "PARAM");
            const int mode = mRud->FieldReadNamedInt("MODE", 0);
            const double value = mRud->FieldReadNamedDouble("VALUE", 0.0);
            // "VALUE0" is the value that gets used, and "VALUE" stands in when it is absent: with
            // "VALUE" 2 alone the result is 2, with "VALUE" 2 and "VALUE0" 5 it is 5.
            const double value0 = mRud->FieldReadNamedDouble("VALUE0", value);
            const double min = mRud->FieldReadNamedDouble("MIN", 0.0);
            const double max = mRud->FieldReadNamedDouble("MAX", 0.0);
            // A name the character class does not know is skipped, and the parameters after it are
            // still read.
            if (const KRudCharacter::KPropertyInfo* info =
                    KRudCharacter::FindCharacterPropertyInfo(name.Buffer()))
                SetFilterSetParameter(character, *info, mode, value0, min, max);
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
}

// A parameter may stand for a value property, a mode property, or both, and each is set on its own
// if the character has it. The property's data type decides how the file's number is stored, and
// other types are left as they are.
void KRudReaderRud::SetFilterSetParameter(KRudCharacter& character,
                                          const KRudCharacter::KPropertyInfo& info, int mode,
                                          double value, double min, double max)
{
    KRudProperty valueProperty =
        info.mValuePropertyName ? character.FindProperty(info.mValuePropertyName) : KRudProperty();
    if (valueProperty.IsValid()) {
        const int type = valueProperty.GetPropertyDataType().GetType();
        bool set = true;
        if (type == eRUD_NUMBER) {
            valueProperty.Set(&value, eRUD_NUMBER);
        } else if (type == eRUD_ENUM || type == eRUD_INTEGER) {
            // A value out of an int's range, or no number, is not one.
            const bool inRange = value >= double(INT_MIN) && value <= double(INT_MAX);
            // The fraction is dropped: 7.9 gives 7. A value such as 3e9 does not fit an int and
            // gives 0, as does NaN, which fails both comparisons. Converting those directly would
            // be undefined behavior.
            const int whole = inRange ? static_cast<int>(value) : 0;
            valueProperty.Set(&whole, type == eRUD_ENUM ? eRUD_ENUM : eRUD_INTEGER);
        } else if (type == eRUD_VECTOR && info.mComponentIndex >= 0 && info.mComponentIndex < 3) {
            // The parameter holds a single component, so the vector is read, changed and written
            // back. With component 1 and value 9, (1, 2, 3) becomes (1, 9, 3).
            rudDouble3 vector;
            valueProperty.Get(&vector, eRUD_VECTOR);
            vector[info.mComponentIndex] = value;
            valueProperty.Set(&vector, eRUD_VECTOR);
        } else {
            // A property whose type took no value gets no limits either.
            set = false;
        }
        // Writers give a parameter without limits 0 for both: such a range
        // bounds nothing.
        if (set && (min != 0.0 || max != 0.0))
            valueProperty.SetLimits(min, max);
    }
    KRudProperty modeProperty =
        info.mModePropertyName ? character.FindProperty(info.mModePropertyName) : KRudProperty();
    if (modeProperty.IsValid()) {
        const int type = modeProperty.GetPropertyDataType().GetType();
        // Only mode 1 switches a bool on, so 2 leaves it off. An enum takes the number as it is.
        if (type == eRUD_BOOL) {
            const bool on = mode == 1;
            modeProperty.Set(&on, eRUD_BOOL);
        } else if (type == eRUD_ENUM) {
            modeProperty.Set(&mode, eRUD_ENUM);
        }
    }
}

void KRudReaderRud::ReadControlSet(KRudControlSet& controlSet)
{
    // Nodes by their names in the model table, with or without the prefix.
    KRudReadControlSet(*mRud, controlSet, [this](const KString& name) {
        // An empty name means no node and is not looked up.
        const KString model = KRudRemoveNamePrefix(name);
        return model.IsEmpty() ? nullptr : mNodeTable.Find(model.Buffer());
    });
}

// Works in two passes. The first creates and reads all characters and notes what input each asks
// for. The second makes the plugs and connects the inputs, because a character may take its input
// from one that stands later in the file.
void KRudReaderRud::ReadCharacters(KRudScene& scene)
{
    struct KInput {
        KRudCharacter* mCharacter;
        int mType;
        int mIndex;
    };
    std::vector<KInput> inputs;
    // Numbers the characters without a name: the first is "Character", the next "Character1", then
    // "Character2". Named ones in between do not count.
    int unnamed = 0;
    while (mRud->FieldReadBegin("CHARACTER")) {
        if (mRud->FieldReadBlockBegin()) {
            KString name;
            if (mRud->FieldGetInstanceCount("CONSTRAINT") > 0) {
                name = KRudRemoveNamePrefix(mRud->FieldReadNamedString("CONSTRAINT", ""));
            } else {
                name = "Character";
                if (unnamed > 0)
                    name += KString(unnamed);
                ++unnamed;
            }
            const int index = scene.CreateCharacter(name.Buffer());
            if (KRudCharacter* character = KRudObject::GetSrcObject<KRudCharacter>(&scene, index)) {
                // Type 0 and index -1 are placeholders that ReadCharacter overwrites through its
                // reference parameters.
                KInput input{character, 0, -1};
                ReadCharacter(*character, input.mType, input.mIndex);
                inputs.push_back(input);
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    for (KInput& input : inputs) {
        KRudCharacter& character = *input.mCharacter;
        // Type 0 means that the file gave no control set, so no plug is made. Otherwise the plug
        // takes over the set just read: a character "Hero" gets "Hero_Ctrl".
        if (character.GetControlSet().GetType() != 0) {
            // Named after the character as it reads back: the file's names
            // are decoded when the read ends, and the plug's is no such name.
            KName characterName(character.GetName());
            KRudRenamingStrategyRud5().DecodeName(characterName);
            const KString plugName = characterName.GetCurrentName() + "_Ctrl";
            const int index = scene.CreateControlSetPlug(plugName.Buffer());
            if (KRudControlSetPlug* plug =
                    KRudObject::GetSrcObject<KRudControlSetPlug>(&scene, index)) {
                character.GetControlSet().ToPlug(plug);
                input.mIndex = index;
            }
        }
        // An index naming nothing gives no input.
        if (input.mType == KRudCharacter::eINPUT_CHARACTER) {
            KRudCharacter* source = KRudObject::GetSrcObject<KRudCharacter>(&scene, input.mIndex);
            if (source)
                character.SetInput(KRudCharacter::eINPUT_CHARACTER, source);
        } else if (input.mType == KRudCharacter::eINPUT_CONTROLSET) {
            KRudControlSetPlug* plug =
                KRudObject::GetSrcObject<KRudControlSetPlug>(&scene, input.mIndex);
            if (plug)
                character.SetInput(KRudCharacter::eINPUT_CONTROLSET, plug);
        }
    }
}

// ---------------------------------------------------------------- poses

void KRudReaderRud::ReadPoseObject(KRudScene& scene, const KString& name, bool bindPose)
{
    // The pose belongs to the manager at first and joins the scene at the end, once its nodes are
    // read. If it cannot be created, the object is passed over.
    KRudPose* pose = KRudPose::Create(mManager, name.Buffer());
    if (!pose)
        return;
    pose->SetIsBindPose(bindPose);
    // Nodes are found in the object table by the name each entry gives, so a model must be
    // registered before a pose that refers to it. The cast yields null for a registered object
    // that is no node.
    KRudReadPoseNodes(*mRud, *pose, [this](KRud& rud) {
        // The legacy encoding registers models under their bare names.
        KString node = rud.FieldReadNamedString("Node", "");
        if (rud.IsLegacyEncoding())
            node = KRudRemoveNamePrefix(node);
        return KRudCast<KRudNode>(FindObject(node.Buffer()));
    });
    scene.AddMember(pose);
}

void KRudReaderRud::ReadCharacterPoseObject(KRudScene& scene, const KString& name)
{
    // The scene has to create the pose before its content can be read into it. If that reading
    // fails, the pose is destroyed again, so the scene keeps no empty or half-filled one.
    const int index = scene.CreateCharacterPose(name.Buffer());
    KRudCharacterPose* pose = KRudObject::GetSrcObject<KRudCharacterPose>(&scene, index);
    if (pose && !ReadCharacterPoseScene(*pose))
        scene.DestroyCharacterPose(index);
}

bool KRudReaderRud::ReadCharacterPoseScene(KRudCharacterPose& pose)
{
    // Stays false when there is no "PoseScene" block, since the callback then does not run. To the
    // caller a missing block is thus the same as a failed import.
    bool result = false;
    KRudReadInBlock(*mRud, "PoseScene", [&] { result = KRudImportPoseScene(*mManager, *mRud, pose, mWarnings); });
    return result;
}

// Reads the poses first and the scene information after them, all within one block. A file without
// the block changes nothing in the scene.
void KRudReaderRud::ReadSceneGenericPersistence(KRudScene& scene)
{
    if (!mRud->FieldReadBegin("SceneGenericPersistence"))
        return;
    if (mRud->FieldReadBlockBegin()) {
        // Without characters only the bind and rest poses are read.
        const bool characterPoses = OptionOn(kRudImportCharacter);
        while (mRud->FieldReadBegin("Pose")) {
            // The name is the field's own value and is read before the block opens, while the type
            // stands inside the block and picks the reader.
            const KString name = KRudRemoveNamePrefix(KString(mRud->FieldReadString()));
            if (mRud->FieldReadBlockBegin()) {
                const KString type = mRud->FieldReadNamedString("Type", "");
                // With character poses switched off, such a pose falls through to the next test,
                // matches neither type there, and is skipped.
                if (type == "CharacterPose" && characterPoses)
                    ReadCharacterPoseObject(scene, name);
                else if (type == "BindPose" || type == "RestPose")
                    ReadPoseObject(scene, name, type == "BindPose");
                mRud->FieldReadBlockEnd();
            }
            mRud->FieldReadEnd();
        }
        // A block without one keeps what the objects gave.
        if (KRudDocumentInfo* info = ReadSceneInfo())
            scene.SetDocumentInfo(info);
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
}

// ---------------------------------------------------------------- gobos

void KRudReaderRud::ReadGobos()
{
    // The gobos are collected first, since a "LightGobo" field only pairs a light's name with a
    // gobo's name. One gobo can therefore serve several lights.
    std::vector<KRudGoboInfo> gobos;
    while (mRud->FieldReadBegin("Gobo")) {
        if (mRud->FieldReadBlockBegin()) {
            gobos.push_back(ReadGobo());
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    while (mRud->FieldReadBegin("LightGobo")) {
        // The two strings are read in the order they are stored, the light before the gobo.
        // Swapping these lines would swap the names.
        const KString lightName = KRudRemoveNamePrefix(KString(mRud->FieldReadString()));
        const KString goboName = KRudRemoveNamePrefix(KString(mRud->FieldReadString()));
        mRud->FieldReadEnd();
        // The models of the read, by name: in the object encoding they
        // join the hierarchy only with the connections, after the gobos.
        KRudNode* node = mNodeTable.Find(lightName.Buffer());
        KRudLight* light = node ? node->GetLight() : nullptr;
        // A name that finds no node, or a node without a light, drops just this pairing.
        if (!light)
            continue;
        // The first gobo of the name wins, so a later one with the same name is not used. If none
        // matches, the light keeps its values.
        for (KRudGoboInfo& gobo : gobos) {
            if (!(gobo.mName == goboName))
                continue;
            light->FileName.Set(&gobo.mPath, eRUD_KSTRING);
            // The flags go by position: 0 is the ground projection, 1 the volumetric light, 2 the
            // front-facing volumetric light. ReadGobo fills them in the order of the file.
            light->DrawGroundProjection.Set(&gobo.mDrawFlags[0], eRUD_BOOL);
            light->DrawVolumetricLight.Set(&gobo.mDrawFlags[1], eRUD_BOOL);
            light->DrawFrontFacingVolumetricLight.Set(&gobo.mDrawFlags[2], eRUD_BOOL);
            gobo.mAssigned = true;
            break;
        }
    }
}

KRudGoboInfo KRudReaderRud::ReadGobo()
{
    KRudGoboInfo gobo(KRudRemoveNamePrefix(mRud->FieldReadNamedString("GoboName", "")));
    gobo.mPath = mRud->FieldReadNamedString("GoboPath", "");
    if (mRud->FieldReadBegin("DrawComponent")) {
        // Asks for remaining values before each read, so a short list turns the rest off: with two
        // values stored, the third flag becomes false. Without a "DrawComponent" field the flags
        // keep what the constructor gave them.
        for (bool& flag : gobo.mDrawFlags)
            flag = mRud->FieldReadGetRemain() > 0 && mRud->FieldReadBool();
        mRud->FieldReadEnd();
    }
    return gobo;
}

}  // namespace rudsdk_20102
