// The "Definitions" block of an RUD 6 file: the types of the objects
// written, counted and ordered, with the property templates of the
// "RUD200900v7" variant.

#include <algorithm>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/formats/rud/write6/internal/rud6typewritetables.h"
#include "rudfilesdk/krudplugins/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/krudbindingtable.h"
#include "rudfilesdk/krudplugins/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/krudcollection.h"
#include "rudfilesdk/krudplugins/krudcollectionexclusive.h"
#include "rudfilesdk/krudplugins/krudconstraint.h"
#include "rudfilesdk/krudplugins/krudcontainer.h"
#include "rudfilesdk/krudplugins/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/kruddocument.h"
#include "rudfilesdk/krudplugins/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/krudgenericnode.h"
#include "rudfilesdk/krudplugins/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/krudimplementation.h"
#include "rudfilesdk/krudplugins/krudlayer/krudcache.h"
#include "rudfilesdk/krudplugins/krudlayer/krudcluster.h"
#include "rudfilesdk/krudplugins/krudlayer/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayercontainer.h"
#include "rudfilesdk/krudplugins/krudlayer/krudpose.h"
#include "rudfilesdk/krudplugins/krudlayer/krudskin.h"
#include "rudfilesdk/krudplugins/krudlayer/krudvertexcachedeformer.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/krudplugins/krudselectionnode.h"
#include "rudfilesdk/krudplugins/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/krudtexture.h"
#include "rudfilesdk/krudplugins/krudthumbnail.h"
#include "rudfilesdk/krudplugins/krudvideo.h"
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

bool HasOwnBlock(const KRudClassId& classId)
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

constexpr int kProducerCameraCount = 7;

}  // namespace

void KRudWriterRud6::CountObjectTypes(KRudDocument& document, Rud6TypeDefinition& definitions)
{
    mInlineAttributeClasses.clear();
    if (const KRudDocumentInfo* info = document.GetDocumentInfo())
        definitions.AddObject(*info);
    const KRudNode* root = mScene ? mScene->GetRootNode() : nullptr;
    const KRudProperty members(document.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        KRudObject* object = members.GetSrcObject(i);
        if (object == root || (object->GetObjectFlags() & 1u) != 0)
            continue;
        if (const auto* attribute = KRudCast<KRudNodeAttribute>(object)) {
            if (IsShapeOfGeometry(*attribute))
                continue;
            if (IsWrittenInModel(*attribute)) {
                const KRudClassId classId = attribute->GetRuntimeClassId();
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
    const char* const first[] = {"Model", "Material", "Texture", "Video"};
    for (int i = 0; i < 4; ++i)
        definitions.MoveTo(first[i], i);
    for (const char* last : {"Constraint", "TimelineX", "TimelineXTrack", "Clip", "Folder"})
        definitions.MoveTo(last, -1);
    for (int i = 0; i < definitions.GetEntryCount(); ++i) {
        Rud6TypeDefinition::Entry& entry = definitions.GetEntry(i);
        entry.mGeneric = !HasOwnBlock(entry.mClass);
    }
}

void KRudWriterRud6::WriteDefinitions(Rud6TypeDefinition& definitions)
{
    KRud& rud = *mFileObject;
    const int plugins = mManager->GetPluginCount();
    WriteSectionComments(" Object definitions");
    rud.FieldWriteBegin("Definitions");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    rud.FieldWriteNamedInt("Count", definitions.GetTotal() + (plugins > 0 ? 1 : 0));
    for (int i = 0; i < definitions.GetEntryCount(); ++i) {
        const Rud6TypeDefinition::Entry& entry = definitions.GetEntry(i);
        rud.FieldWriteBegin("ObjectType");
        rud.FieldWriteKString(entry.mTypeName);
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Count", entry.mCount);
        if (mWriteTemplates) {
            WritePropertyTemplate(entry.mClass);
            // The attributes whose properties model blocks hold go with the
            // nodes' template.
            if (entry.mClass.IsA(KRudNode::ClassId)) {
                for (const KRudClassId& classId : mInlineAttributeClasses)
                    WritePropertyTemplate(classId);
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

void KRudWriterRud6::WritePropertyTemplate(const KRudClassId& classId)
{
    const KRudPropertyHandle* classRoot = classId.IsValid() ? classId.GetClassRootProperty() : nullptr;
    if (!classRoot || !classRoot->IsValid())
        return;
    KRud& rud = *mFileObject;
    const bool attributeClass = classId.IsA(KRudNodeAttribute::ClassId);
    rud.FieldWriteBegin("PropertyTemplate");
    rud.FieldWriteString(classId.GetName());
    rud.FieldWriteBlockBegin();
    rud.FieldWriteBegin("Properties70");
    rud.FieldWriteBlockBegin();
    const KRudProperty root(*classRoot);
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
