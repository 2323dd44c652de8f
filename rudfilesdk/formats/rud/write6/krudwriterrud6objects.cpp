// The "Objects" block of an RUD 6 file: the object blocks in their order,
// and the blocks of sub-documents, plug-in parameters, the scene
// information, the global settings and the generic types.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/formats/rud/write6/internal/rud6typewritetables.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudplugin.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// Writes the object section of the file as one block, in an order fixed here: sub-documents first,
// then one of two sequences depending on whether there is a scene, and last the objects that no
// block of their own covers. The methods share the file object and append to it, so the order of
// calls is the order in the file, and a block left open would swallow what follows. Object blocks
// begun here go through BeginObject, WriteTail and EndObject, which puts the properties before the
// object flags.
void KRudWriterRud6::WriteObjects(KRudDocument& document, Rud6TypeDefinition& definitions)
{
    KRud& rud = *mFileObject;
    WriteSectionComments(" Object properties");
    rud.FieldWriteBegin("Objects");
    rud.FieldWriteBlockBegin();
    WriteSubDocuments(document);
    const auto writeModels = [&] {
        // The scene's root node is left out of the models. Without a scene the root is null, so no
        // node of the document is skipped.
        const KRudNode* root = mScene ? mScene->GetRootNode() : nullptr;
        const int count = KRudObject::GetSrcObjectCount<KRudNode>(&document);
        for (int i = 0; i < count; ++i) {
            KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&document, i);
            if (node != root)
                WriteModel(*node);
        }
    };
    const auto writeSceneInfo = [&] {
        if (KRudDocumentInfo* info = document.GetDocumentInfo())
            KRudWriteSceneInfo(rud, *info, this);
    };
    // A scene gets its models before the shading objects; a plain document gets them after,
    // together with its collections and thumbnails and without the scene-only blocks.
    if (mScene) {
        WritePluginParameters();
        writeModels();
        // This switch holds back separate attributes and weighted maps only: the models themselves
        // were already requested in the line above.
        if (mWriteModels) {
            WriteSeparateNodeAttributes(document);
            WriteWeightedMaps(*mScene);
        }
        // The producer cameras are reached through the camera settings and written as models by
        // way of their nodes. One that is null or has no node is passed over.
        const KRudGlobalCameraSettings& cameras = mScene->GetGlobalCameraSettings();
        for (KRudCamera* camera :
             {cameras.GetCameraProducerPerspective(), cameras.GetCameraProducerTop(),
              cameras.GetCameraProducerBottom(), cameras.GetCameraProducerFront(),
              cameras.GetCameraProducerBack(), cameras.GetCameraProducerRight(),
              cameras.GetCameraProducerLeft()}) {
            if (camera && camera->GetNode())
                WriteModel(*camera->GetNode());
        }
        WriteGenericNodes(*mScene);
        WriteContainers(*mScene);
        writeSceneInfo();
        WritePoses(*mScene);
        WriteSelectionNodes(*mScene);
        WriteSelectionSets(*mScene);
        WriteMaterials(document);
        WriteDeformers(*mScene);
        WriteVideos(document);
        WriteTextures(document);
        WriteCaches(*mScene);
        WriteImplementations(document);
        WriteBindingTables(document);
        WriteBindingOperators(document);
        const bool characters = KRudExportOption(kRudExportCharacter, true);
        const bool constraints = KRudExportOption(kRudExportConstraint, true);
        if (characters) {
            WriteCharacterPoses(*mScene);
            WriteControlSetPlugs(*mScene);
        }
        // Called even when both options are off: the two flags are handed on, so the choice of
        // what to write is made inside.
        WriteConstraints(*mScene, characters, constraints);
        WriteGlobalSettings(*mScene);
    } else {
        writeSceneInfo();
        WriteMaterials(document);
        WriteVideos(document);
        WriteTextures(document);
        WriteImplementations(document);
        WriteBindingTables(document);
        WriteBindingOperators(document);
        WritePlainCollections(document);
        WriteThumbnailObjects(document);
        writeModels();
        WriteSeparateNodeAttributes(document);
    }
    WriteGenericObjects(document, definitions);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Writes a header, a version and the sub-document's own properties and flags. The objects inside a
// sub-document are not walked here.
void KRudWriterRud6::WriteSubDocuments(KRudDocument& document)
{
    const int count = KRudObject::GetSrcObjectCount<KRudDocument>(&document);
    for (int i = 0; i < count; ++i) {
        KRudDocument* subDocument = KRudObject::GetSrcObject<KRudDocument>(&document, i);
        BeginObject("Document", *subDocument);
        mFileObject->FieldWriteNamedInt("Version", 100);
        WriteTail(*subDocument);
        EndObject();
    }
}

// Lets each plug-in fill a temporary object with its parameters, then writes that object's
// properties and flags as a block headed by the plug-in's name and version.
void KRudWriterRud6::WritePluginParameters()
{
    KArrayTemplate<KRudPlugin*> plugins;
    mManager->GetPlugins(plugins);
    KRud& rud = *mFileObject;
    for (KRudPlugin* plugin : plugins) {
        KString name = plugin->GetName();
        name += " Parameters";
        // The suffix serves the temporary object alone; the block below carries the bare plug-in
        // name. If no object can be created, the plug-in is skipped before anything is opened, so
        // the file stays balanced.
        KRudObject* parameters = KRudObject::Create(mManager, name.Buffer());
        if (!parameters)
            continue;
        plugin->WriteParameters(*parameters);
        rud.FieldWriteBegin("PluginParameters");
        rud.FieldWriteKString(plugin->GetName());
        rud.FieldWriteKString(plugin->GetVersion());
        rud.FieldWriteBlockBegin();
        WriteObjectExtra(parameters);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
        // The object exists just to carry the properties into the block, so it is destroyed once
        // they are written and does not pile up in the manager.
        parameters->Destroy();
    }
}

// The block is opened by hand instead of with BeginObject, so it has no object name or sub-type
// word. A scene without settings gets no block.
void KRudWriterRud6::WriteGlobalSettings(KRudScene& scene)
{
    KRudGlobalSettings* settings = scene.GetGlobalSettings();
    if (!settings)
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin("GlobalSettings");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 1000);
    WriteTail(*settings);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Catches the document's remaining members: an object is written if its first flag bit is clear,
// its class has no block of its own, and its file type name is found in the definitions.
void KRudWriterRud6::WriteGenericObjects(KRudDocument& document, Rud6TypeDefinition& definitions)
{
    const KRudProperty members(document.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        KRudObject* object = members.GetSrcObject(i);
        if ((object->GetObjectFlags() & 1u) != 0)
            continue;
        const KRudClassId classId = object->GetRuntimeClassId();
        const char* typeName = classId.GetRudFileTypeName(true);
        // The null test must stay ahead of the lookup, which then never receives a null name.
        if (HasOwnBlock(classId) || !typeName || !definitions.Find(typeName))
            continue;
        BeginObject(typeName, *object);
        WriteTail(*object);
        EndObject();
    }
}

}  // namespace rudsdk_20102
