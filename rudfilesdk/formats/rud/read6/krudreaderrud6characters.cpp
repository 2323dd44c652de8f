// The character objects of an RUD 6 file: constraints, characters with
// their links, bind and rest poses, character poses with their embedded
// scene, control-set plugs, selections and containers.

#include <vector>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcontrolsetblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnumberlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudcontainer.h"
#include "rudfilesdk/krudplugins/documents/krudcontainertemplate.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/documents/krudselectionset.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// Reads the character-related objects of a scene, one per call of ReadCharacterObject, which picks
// the branch by type word and sub type. A branch creates its object, fills it from the current
// position of the shared field file mRud, and then registers it under its full name, connects it
// or adds it to the scene, as its kind needs. Links to nodes are resolved by name through
// FindObject while a block is being read. Embedded content is handled on the way: a character pose
// imports a whole scene, and a container extracts its template files.
void SetBoolProperty(KRudObject& object, const char* name, bool value)
{
    KRudProperty property = object.FindProperty(name);
    if (property.IsValid())
        property.Set(&value, eRUD_BOOL);
}

// Every int of the field's list appended to array.
void ReadIndices(KRud& rud, const KRudObject& owner, const char* name, KArrayTemplate<int>& array)
{
    // KRudReadNumbers fills a std::vector, so the values are copied over one by one; indices
    // already in array stay in front of them.
    std::vector<int> values;
    KRudReadNumbers(rud, name, owner, values);
    for (const int value : values)
        array.Add(value);
}

// The last '.'-separated token of name, with ".template".
KString TemplateFileName(const KString& name)
{
    // For "a.b.Arm" the last dot is at 3, so the text from 4 on gives "Arm.template". A name
    // without a dot is used whole.
    const int dot = name.ReverseFindChar('.');
    return (dot >= 0 ? name.MidToEnd(dot + 1) : name) + ".template";
}

}  // namespace

// True means the type word was dealt with, even when no object could be created for it. False
// leaves the object to the caller: the word is none of these, or it needs a scene and the document
// is not one.
bool KRudReaderRud6::ReadCharacterObject(KRudDocument& document, const KString& typeWord,
                                         const KString& subType, const KString& name,
                                         const KString& fullName, KRudObject* referenceObject)
{
    // Null when the document is no scene. Selection nodes and sets do not need one, which is why
    // they are handled before the check for it.
    KRudScene* scene = KRudCast<KRudScene>(&document);
    if (typeWord == "SelectionNode") {
        if (auto* node = static_cast<KRudSelectionNode*>(
                GetOrCreate(KRudSelectionNode::ClassId, referenceObject, name.Buffer()))) {
            ReadSelectionNode(*node);
            Register(fullName, node);
            Connect(document, node);
        }
        return true;
    }
    if (typeWord == "Collection" && subType == "SelectionSet") {
        if (KRudObject* set =
                GetOrCreate(KRudSelectionSet::ClassId, referenceObject, name.Buffer())) {
            mRud->FieldReadNamedInt("Collection", 100);
            ReadPropertiesAndFlags(set, *mRud, true);
            Register(fullName, set);
            Connect(document, set);
        }
        return true;
    }
    // Poses belong to scenes; elsewhere they are not read at all.
    if (typeWord == "Pose" && !scene)
        return true;
    if (!scene)
        return false;
    if (typeWord == "Pose") {
        ReadPoseObject(*scene, subType, name);
    } else if (typeWord == "Container") {
        if (KRudContainer* container = KRudContainer::Create(mManager, name.Buffer())) {
            // The result is not looked at: a container whose template could not be extracted is
            // still registered and connected.
            ReadContainer(*container);
            Register(fullName, container);
            Connect(document, container);
        }
    } else if (typeWord == "Constraint") {
        ReadConstraintObject(*scene, subType, name, fullName, referenceObject);
    } else if (typeWord == "ControlSetPlug") {
        // Another sub type creates no plug and asks for index -1 below; the type word still counts
        // as handled.
        const int index =
            subType == "ControlSetPlug" ? scene->CreateControlSetPlug(name.Buffer()) : -1;
        if (KRudControlSetPlug* plug = KRudObject::GetSrcObject<KRudControlSetPlug>(scene, index)) {
            ReadPlainObject(*plug);
            Register(fullName, plug);
        }
    } else {
        return false;
    }
    return true;
}

void KRudReaderRud6::ReadPoseObject(KRudScene& scene, const KString& subType, const KString& name)
{
    if (subType == "CharacterPose") {
        // The scene creates the pose and gives back its index. The same index serves to destroy it
        // again when its embedded scene cannot be read, so that no empty pose stays behind.
        const int index = scene.CreateCharacterPose(name.Buffer());
        KRudCharacterPose* pose = KRudObject::GetSrcObject<KRudCharacterPose>(&scene, index);
        if (pose && !ReadCharacterPose(*pose))
            scene.DestroyCharacterPose(index);
    } else if (subType == "BindPose" || subType == "RestPose") {
        if (KRudPose* pose = KRudPose::Create(mManager, name.Buffer())) {
            pose->SetIsBindPose(subType == "BindPose");
            ReadPose(*pose);
            // The pose joins the scene directly. It is not registered under a full name, which
            // this method is not given.
            scene.AddMember(pose);
        }
    }
}

// Has three outcomes: a character made by the scene, a constraint of the class found for the sub
// type, or a generic object when no constraint class fits.
void KRudReaderRud6::ReadConstraintObject(KRudScene& scene, const KString& subType,
                                          const KString& name, const KString& fullName,
                                          KRudObject* referenceObject)
{
    if (subType == "Character") {
        const int index = scene.CreateCharacter(name.Buffer());
        if (KRudCharacter* character = KRudObject::GetSrcObject<KRudCharacter>(&scene, index)) {
            ReadCharacter(*character);
            Register(fullName, character);
        }
        return;
    }
    const KRudClassId classId = mManager->FindRudFileClass("Constraint", subType.Buffer());
    KRudObject* object =
        classId.IsValid() ? KRudObjectRegistrar::CreateClass(mManager, classId, name.Buffer())
                          : nullptr;
    KRudConstraint* constraint = KRudCast<KRudConstraint>(object);
    if (!constraint) {
        // The class found may be something other than a constraint. That object is destroyed
        // before the generic one is read in its place, or it would be left over beside it.
        if (object)
            object->Destroy();
        ReadGenericObject(scene, "Constraint", subType.Buffer(), name, fullName, referenceObject);
        return;
    }
    // Fails when the import of constraints was not asked for. The object is then dropped before it
    // is connected or registered, so nothing refers to it.
    if (!ReadConstraint(*constraint)) {
        constraint->Destroy();
        return;
    }
    Connect(scene, constraint);
    Register(fullName, constraint);
}

// The import option is checked before any field is read. Once past it the result is true, whatever
// the property block gives.
bool KRudReaderRudBase::ReadConstraint(KRudConstraint& constraint)
{
    if (!KRudConstraintImportAsked())
        return false;
    ReadObjectProperties(constraint, true);
    KRudReadParentConstraintOffsets(*mRud, constraint);
    return true;
}

void KRudReaderRud6::ReadCharacter(KRudCharacter& character)
{
    ReadPropertiesAndFlags(&character, *mRud, true);
    // These three ints are read after the property block and overwrite what it set: CHARACTERIZE 1
    // gives true, while an absent field falls back to 0 and gives false.
    SetBoolProperty(character, "Characterize", mRud->FieldReadNamedInt("CHARACTERIZE", 0) != 0);
    SetBoolProperty(character, "LockXForm", mRud->FieldReadNamedInt("LOCK_XFORM", 0) != 0);
    SetBoolProperty(character, "LockPick", mRud->FieldReadNamedInt("LOCK_PICK", 0) != 0);
    KRudReadCharacterLinkBlocks(*mRud, KRudLinkBlocks::eCHARACTER,
                                [&](int linkId) {
                                    KRudReadCharacterLink(*mRud, character, linkId, nullptr);
                                });
    // The control set names its nodes, and the callback turns each name into a node. An object of
    // another class found under the name gives null through the cast.
    KRudReadInBlock(*mRud, kRudControlSetBlock, [&] {
        KRudReadControlSet(*mRud, character.GetControlSet(), [this](const KString& name) {
            return KRudCast<KRudNode>(FindObject(name.Buffer()));
        });
    });
}

void KRudReaderRud6::ReadPose(KRudPose& pose)
{
    ReadPropertiesAndFlags(&pose, *mRud, true);
    // Each pose entry names its node in a "Node" field, which the callback reads from the field
    // file passed to it and looks up among the objects known to the reader.
    KRudReadPoseNodes(*mRud, pose, [this](KRud& rud) {
        return KRudCast<KRudNode>(FindObject(rud.FieldReadNamedString("Node", "").Buffer()));
    });
}

// False when "PoseScene" is absent, has no block or fails to import; ReadPoseObject then destroys
// the pose.
bool KRudReaderRudBase::ReadCharacterPose(KRudCharacterPose& pose)
{
    if (!mRud->FieldReadBegin("PoseScene"))
        return false;
    bool result = false;
    if (mRud->FieldReadBlockBegin()) {
        result = KRudImportPoseScene(*mManager, *mRud, pose);
        mRud->FieldReadBlockEnd();
    }
    // Closes the field even when it had no block, so that reading goes on after it.
    mRud->FieldReadEnd();
    return result;
}

void KRudReaderRud6::ReadSelectionNode(KRudSelectionNode& node)
{
    mRud->FieldReadNamedInt("SelectionNode", 100);
    ReadPropertiesAndFlags(&node, *mRud, true);
    // Stored as an int: any value but 0 counts as true, and an absent field as false.
    node.mIsTheNodeInSet = mRud->FieldReadNamedInt("IsTheNodeInSet", 0) != 0;
    ReadIndices(*mRud, node, "VertexIndexArray", node.mVertexIndexArray);
    ReadIndices(*mRud, node, "EdgeIndexArray", node.mEdgeIndexArray);
    ReadIndices(*mRud, node, "PolygonIndexArray", node.mPolygonIndexArray);
}

// The first "Content" holds the container's own template, and each further one a template it
// extends, in the order the parsed template lists them. A container without "Content" is complete
// as it is and gives true.
bool KRudReaderRud6::ReadContainer(KRudContainer& container)
{
    mRud->FieldReadNamedInt("Version", 100);
    ReadPropertiesAndFlags(&container, *mRud, true);
    if (!mRud->FieldReadBegin("Content"))
        return true;
    KString templateName;
    // The template name is a property of the container, so the property block has to be read
    // before this.
    container.mTemplateName.Get(&templateName, eRUD_KSTRING);
    KString path;
    bool result = ExtractContainerTemplate(templateName, path);
    // The field is closed before the result is checked, so a failed extraction does not leave it
    // open.
    mRud->FieldReadEnd();
    if (!result)
        return false;
    container.mTemplatePath.Set(&path, eRUD_KSTRING);
    KRudContainerTemplate* containerTemplate = container.GetContainerTemplate();
    if (!containerTemplate || !containerTemplate->SetTemplatePath(path.Buffer()))
        return false;
    // The list of extended templates comes from the file just extracted; without parsing it first
    // the loop would have no count to go by.
    containerTemplate->ParseTemplateFile();
    for (int i = 0; i < containerTemplate->GetExtendsCount(); ++i) {
        // Ends early when the file holds fewer contents than the template extends: with two
        // extended templates and one content left, the second round stops here.
        if (!mRud->FieldReadBegin("Content"))
            break;
        KString extensionPath;
        result = ExtractContainerTemplate(KString(containerTemplate->GetExtends(i)), extensionPath);
        mRud->FieldReadEnd();
    }
    return result;
}

bool KRudReaderRud6::ExtractContainerTemplate(const KString& templateName, KString& path)
{
    // The folder comes from the name's parts; a part that could leave the
    // media folder gives none, and nothing is written.
    const KString folder = mRud->GetTemplateFolder(templateName.Buffer(), true);
    if (folder.IsEmpty())
        return false;
    // Goes into the extraction as the bare file name and comes back naming the extracted file,
    // which ReadContainer then stores as the template path.
    path = TemplateFileName(templateName);
    KString relativeName;
    return mRud->FieldReadEmbeddedFile(path, relativeName, folder.Buffer());
}

}  // namespace rudsdk_20102
