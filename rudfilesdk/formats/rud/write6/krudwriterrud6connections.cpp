// The "Connections" and "Takes" blocks of an RUD 6 file.

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakelist.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/formats/rud/write6/internal/rud6typewritetables.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

namespace {

// One "Connect" field of the texts.
void Connect(KRud& rud, std::initializer_list<const char*> values)
{
    // Writes the values in the order given, the kind of connection first, then the source and the
    // destination. The pointers are used up before the call returns, so callers may pass buffers
    // of temporary strings, which live until the end of the calling expression.
    rud.FieldWriteBegin("Connect");
    for (const char* value : values)
        rud.FieldWriteString(value);
    rud.FieldWriteEnd();
}

// A subdivision surface's node keeps the connections to its attributes: its
// meshes are written on their own.
bool IsNodeSubdivided(const KRudNode& node)
{
    const KRudNodeAttribute* attribute = node.GetNodeAttribute();
    return attribute && attribute->GetAttributeType() == KRudNodeAttribute::eSUBDIV;
}

}  // namespace

// Renames the root node while the connections are written and restores its name at the end, so no
// early return may be added in between. Ordinary objects come first, then control set plugs, then
// constraints, and last the links of objects to other documents.
void KRudWriterRud6::WriteConnections(KRudDocument& document)
{
    KRud& rud = *mFileObject;
    WriteSectionComments(" Object connections");
    rud.FieldWriteBegin("Connections");
    rud.FieldWriteBlockBegin();
    // Connections to the root node read "Model::Scene".
    KRudNode* root = mScene ? mScene->GetRootNode() : nullptr;
    // A copy of its own, because the name on the node is replaced in the next step and is needed
    // again at the end.
    const KString rootName(root ? root->GetName() : "");
    if (root)
        root->SetName("Scene");
    const KRudProperty members(document.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        KRudObject* object = members.GetSrcObject(i);
        // Plugs and constraints wait for the loops below, where the export options decide whether
        // they are written.
        if (!object->Is(KRudControlSetPlug::ClassId) && !object->Is(KRudConstraint::ClassId))
            WriteConnectionsTo(document, *object);
    }
    const bool characters = KRudExportOption(kRudExportCharacter, true);
    const bool constraints = KRudExportOption(kRudExportConstraint, true);
    if (mScene && characters) {
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudControlSetPlug>(mScene); ++i)
            WriteConnectionsTo(document, *KRudObject::GetSrcObject<KRudControlSetPlug>(mScene, i));
    }
    if (mScene && (characters || constraints)) {
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudConstraint>(mScene); ++i) {
            KRudConstraint* constraint = KRudObject::GetSrcObject<KRudConstraint>(mScene, i);
            // Characters follow one option and other constraints the other, the same choice
            // WriteConstraints makes by its flags.
            if (constraint->Is(KRudCharacter::ClassId) ? characters : constraints)
                WriteConnectionsTo(document, *constraint);
        }
    }
    for (int i = 0; mObjectHierarchy && i < mObjectHierarchy->GetCount(); ++i) {
        const Rud6TypeObjectHierarchy::Record& record = mObjectHierarchy->GetRecord(i);
        // Objects whose recorded document is the one being written need no "OD" line; the others
        // name the document they belong to.
        if (record.mDocument != &document) {
            Connect(rud, {"OD", record.mObject->GetNameWithTypePrefix().Buffer(),
                          record.mDocument->GetNameWithTypePrefix().Buffer()});
        }
    }
    if (root)
        root->SetName(rootName.Buffer());
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Writes the connections that end at this object or its properties, never those that start from
// it; these appear when their destination has its turn. Sources are taken in three steps: objects
// to the object, anything to its properties, and properties to the object.
void KRudWriterRud6::WriteConnectionsTo(KRudDocument& document, KRudObject& object)
{
    KRud& rud = *mFileObject;
    const KRudProperty root(object.GetRootProperty());
    // May name the node in place of the attribute, unlike propertyOwner below. For an attribute A
    // written inside node N, an object connection ends at N, while a connection to a property of A
    // ends at A.
    const KString destination = ConnectionName(object);
    // A property is found on the object that owns it: an attribute written
    // inside its node's block is known to readers by its own name there
    // ("NodeAttributeName"), and its node has no such property.
    const KString propertyOwner = object.GetNameWithTypePrefix();
    const KRudNode* node = KRudCast<KRudNode>(&object);
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        KRudObject* source = root.GetSrcObject(i);
        // Sources from another document are left out here, as is an object connected to itself.
        if (!source || source == &object || source->GetDocument() != &document)
            continue;
        const auto* sourceAttribute = KRudCast<KRudNodeAttribute>(source);
        if (sourceAttribute && IsShapeOfGeometry(*sourceAttribute))
            continue;
        // Drops the line between a node and its attribute unless the node is subdivided, or models
        // are written and this attribute has a block of its own. With mWriteModels true, an
        // attribute inside the model block is skipped and a separate one is written; with
        // mWriteModels false, both are skipped.
        if (node && sourceAttribute && !IsNodeSubdivided(*node) &&
            !(mWriteModels && !IsWrittenInModel(*sourceAttribute)))
            continue;
        Connect(rud, {"OO", source->GetNameWithTypePrefix().Buffer(), destination.Buffer()});
    }
    for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
         property = object.GetNextProperty(property)) {
        const int sourceProperties = property.GetSrcPropertyCount();
        const int sourceObjects = property.GetSrcObjectCount();
        if (sourceProperties == 0 && sourceObjects == 0)
            continue;
        const KString name = property.GetHierarchicalName();
        for (int i = 0; i < sourceProperties; ++i) {
            const KRudProperty source = property.GetSrcPropertyByIndex(i);
            const KRudObject* owner = source.GetRudObject();
            if (!owner)
                continue;
            // Source owner and source property come first, then the destination owner and its
            // property. Hierarchical names keep nested properties apart.
            Connect(rud, {"PP", owner->GetNameWithTypePrefix().Buffer(),
                          source.GetHierarchicalName().Buffer(), propertyOwner.Buffer(),
                          name.Buffer()});
        }
        for (int i = 0; i < sourceObjects; ++i) {
            const KRudObject* source = property.GetSrcObject(i);
            // The document itself as a source gets its own kind of line and is named without a
            // type prefix.
            if (source == &document) {
                Connect(rud, {"EP", document.GetName(), propertyOwner.Buffer(), name.Buffer()});
            } else if (source) {
                Connect(rud, {"OP", source->GetNameWithTypePrefix().Buffer(), propertyOwner.Buffer(),
                              name.Buffer()});
            }
        }
    }
    const int sourceProperties = root.GetSrcPropertyCount();
    if (sourceProperties == 0)
        return;
    // A property's connection to an attribute goes to its node.
    const auto* attribute = KRudCast<KRudNodeAttribute>(&object);
    // Goes further than ConnectionName: an attribute with a node is replaced by that node even
    // when it has a block of its own. Without a node it keeps the destination found above.
    const KString propertyDestination = attribute && attribute->GetNode()
                                            ? attribute->GetNode()->GetNameWithTypePrefix()
                                            : destination;
    for (int i = 0; i < sourceProperties; ++i) {
        const KRudProperty source = root.GetSrcPropertyByIndex(i);
        const KRudObject* owner = source.GetRudObject();
        if (owner) {
            Connect(rud, {"PO", owner->GetNameWithTypePrefix().Buffer(),
                          source.GetHierarchicalName().Buffer(), propertyDestination.Buffer()});
        }
    }
}

// Gives the name under which readers find the object as the end of a connection. It relies on
// IsWrittenInModel being true only for attributes that have a node.
KString KRudWriterRud6::ConnectionName(KRudObject& object) const
{
    const auto* attribute = KRudCast<KRudNodeAttribute>(&object);
    if (attribute && IsWrittenInModel(*attribute))
        return attribute->GetNode()->GetNameWithTypePrefix();
    return object.GetNameWithTypePrefix();
}

void KRudWriterRud6::WriteTakes(KRudDocument& document)
{
    for (const KRudTakeNodeContainer* object : KRudShadowedDefaultTakes(document)) {
        mWarnings += "The object \"";
        mWarnings += KRudQuotedText(object->GetName());
        mWarnings += "\" has its default take written only in the takes it has none of: the file's take "
                     "\"Default\" holds its take \"\", which reads back as its default take.\n";
    }
    // KRudWriteTakes lays out the block and gets the animation part as a callback, which passes
    // the name of the take it is given on to WriteTakeAnimation.
    KRudWriteTakes(*mFileObject, document, mScene, this,
                   [&](KRudTakeInfo& take) { WriteTakeAnimation(document, take.mName); });
}

}  // namespace rudsdk_20102
