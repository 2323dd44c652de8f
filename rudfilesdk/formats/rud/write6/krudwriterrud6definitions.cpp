// The "Definitions" block of an RUD 6 file: the types of the objects
// written, counted and ordered, with the property templates of the
// "RUD200900v7" variant.

#include <algorithm>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/formats/rud/write6/internal/rud6typewritetables.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/krudplugins/documents/krudcollectionexclusive.h"
#include "rudfilesdk/krudplugins/documents/krudcontainer.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/geometry/krudcache.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/geometry/krudlayercontainer.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/geometry/krudvertexcachedeformer.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The classes whose objects have blocks of their own (with their
// subclasses); objects of other types are written as generic blocks.
const KRudClassId* const kOwnBlockClasses[] = {
    &KRudDocument::ClassId,     &KRudNode::ClassId,         &KRudNodeAttribute::ClassId,
    &KRudGlobalSettings::ClassId, &KRudSurfaceMaterial::ClassId, &KRudTexture::ClassId,
    &KRudVideo::ClassId,        &KRudSkin::ClassId,         &KRudCluster::ClassId,
    &KRudPose::ClassId,         &KRudSelectionNode::ClassId, &KRudCollection::ClassId,
    &KRudConstraint::ClassId,   &KRudCharacterPose::ClassId, &KRudControlSetPlug::ClassId,
    &KRudGenericNode::ClassId,  &KRudContainer::ClassId,    &KRudCache::ClassId,
    &KRudImplementation::ClassId, &KRudBindingTable::ClassId, &KRudBindingOperator::ClassId,
    &KRudThumbnail::ClassId,
    &KRudVertexCacheDeformer::ClassId, &KRudGeometryWeightedMap::ClassId,
    &KRudLayerContainer::ClassId};

// The number of models CountObjectTypes adds for the producer cameras, on top of the nodes it
// meets among the members of the document.
constexpr int kProducerCameraCount = 7;

// Whether the export options leave the object out: characters with their
// poses and control sets by one option, the other constraints by another.
bool IsLeftOutByOption(const KRudObject& object)
{
    // Characters are constraints as well, so they are tested first and decided here for good. With
    // characters on and constraints off, a character stays in; were the order reversed, the
    // constraint option would drop it.
    if (object.Is(KRudCharacter::ClassId) || object.Is(KRudCharacterPose::ClassId) ||
        object.Is(KRudControlSetPlug::ClassId))
        return !KRudExportOption(kRudExportCharacter, true);
    return object.Is(KRudConstraint::ClassId) && !KRudExportOption(kRudExportConstraint, true);
}

}  // namespace

// Tells whether objects of the class are written in a block made for their type. IsA also accepts
// subclasses, so exclusive collections must be turned away before the list, where KRudCollection
// would match them.
bool KRudWriterRud6::HasOwnBlock(const KRudClassId& classId)
{
    // Exclusive collections have no block of their own.
    if (classId.IsA(KRudCollectionExclusive::ClassId))
        return false;
    for (const KRudClassId* own : kOwnBlockClasses) {
        if (classId.IsA(*own))
            return true;
    }
    return false;
}

// Fills the definitions with the types to be written and gathers in mInlineAttributeClasses the
// attribute classes that model blocks take in. WriteDefinitions uses both, so this has to run
// before it for the same document.
void KRudWriterRud6::CountObjectTypes(KRudDocument& document, Rud6TypeDefinition& definitions)
{
    // Classes left from an earlier document would otherwise end up in the templates of this one.
    mInlineAttributeClasses.clear();
    if (const KRudDocumentInfo* info = document.GetDocumentInfo())
        definitions.AddObject(*info);
    const KRudNode* root = mScene ? mScene->GetRootNode() : nullptr;
    const KRudProperty members(document.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        KRudObject* object = members.GetSrcObject(i);
        // These tests decide what the counts cover: the root node, objects with the lowest flag
        // bit set and those dropped by an export option are not counted.
        if (object == root || (object->GetObjectFlags() & 1u) != 0 || IsLeftOutByOption(*object))
            continue;
        if (const auto* attribute = KRudCast<KRudNodeAttribute>(object)) {
            if (IsShapeOfGeometry(*attribute))
                continue;
            // An attribute inside a model block is no object of its own in the file, so its class
            // is noted and nothing is counted. Three nodes with such attributes of one class add
            // three to "Model" and a single class to the list.
            if (IsWrittenInModel(*attribute)) {
                const KRudClassId classId = attribute->GetRuntimeClassId();
                // Keeps the list free of duplicates, so that each class gets one template.
                if (std::find(mInlineAttributeClasses.begin(), mInlineAttributeClasses.end(),
                              classId) == mInlineAttributeClasses.end())
                    mInlineAttributeClasses.push_back(classId);
                continue;
            }
        }
        definitions.AddObject(*object);
    }
    if (mScene && mScene->GetGlobalCameraSettings().GetCameraProducerPerspective()) {
        for (int i = 0; i < kProducerCameraCount; ++i)
            definitions.Add("Model", KRudNode::ClassId, false);
    }
    // The index is the target place, so the loop has to run upwards: "Model" goes to 0, "Material"
    // to 1, "Texture" to 2 and "Video" to 3.
    const char* const first[] = {"Model", "Material", "Texture", "Video"};
    for (int i = 0; i < 4; ++i)
        definitions.MoveTo(first[i], i);
    // These are sent to the back one after another, so their order in the list is the order they
    // end in, with "Folder" last.
    for (const char* last : {"Constraint", "TimelineX", "TimelineXTrack", "Clip", "Folder"})
        definitions.MoveTo(last, -1);
}

// Writes one "ObjectType" block per entry, in the order CountObjectTypes has settled, and then one
// for the plug-ins if there are some.
void KRudWriterRud6::WriteDefinitions(Rud6TypeDefinition& definitions)
{
    KRud& rud = *mFileObject;
    const int plugins = mManager->GetPluginCount();
    WriteSectionComments(" Object definitions");
    rud.FieldWriteBegin("Definitions");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    // The plug-ins add one to the total however many there are, while their own block below gives
    // their number. A total of 12 with 3 plug-ins is written as 13, and the "PluginParameters"
    // block says 3.
    rud.FieldWriteNamedInt("Count", definitions.GetTotal() + (plugins > 0 ? 1 : 0));
    for (int i = 0; i < definitions.GetEntryCount(); ++i) {
        const Rud6TypeDefinition::Entry& entry = definitions.GetEntry(i);
        rud.FieldWriteBegin("ObjectType");
        rud.FieldWriteKString(entry.mTypeName);
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Count", entry.mCount);
        if (mWriteTemplates) {
            // The templates belong inside the block of their type, after its count. A class
            // without class properties adds nothing here.
            WritePropertyTemplate(entry.mClass);
            // The attributes whose properties model blocks hold go with the
            // nodes' template.
            if (entry.mClass.IsA(KRudNode::ClassId)) {
                for (const KRudClassId& classId : mInlineAttributeClasses)
                    WritePropertyTemplate(classId);
                // Emptied once written, so a further entry with a node class does not repeat these
                // templates.
                mInlineAttributeClasses.clear();
            }
        }
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    if (plugins > 0) {
        rud.FieldWriteBegin("ObjectType");
        rud.FieldWriteString("PluginParameters");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Count", plugins);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Writes the class's own properties, those under its class root property, as the template of the
// type. Called for the class of an entry and for the attribute classes that go with the nodes.
void KRudWriterRud6::WritePropertyTemplate(const KRudClassId& classId)
{
    // A class that is not valid has no root to ask for, and one without a valid root gets no block
    // at all, not an empty one.
    const KRudPropertyHandle* classRoot = classId.IsValid() ? classId.GetClassRootProperty() : nullptr;
    if (!classRoot || !classRoot->IsValid())
        return;
    KRud& rud = *mFileObject;
    // Passed on to WriteProperty with each property, so that it can tell attribute properties from
    // others.
    const bool attributeClass = classId.IsA(KRudNodeAttribute::ClassId);
    rud.FieldWriteBegin("PropertyTemplate");
    rud.FieldWriteString(classId.GetName());
    rud.FieldWriteBlockBegin();
    rud.FieldWriteBegin("Properties70");
    rud.FieldWriteBlockBegin();
    const KRudProperty root(*classRoot);
    // Walks all descendants and not just the direct children, so nested properties are written
    // too, in one flat list.
    for (KRudProperty property = root.GetFirstDescendent(); property.IsValid();
         property = root.GetNextDescendent(property)) {
        WriteProperty(property, attributeClass);
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace rudsdk_20102
