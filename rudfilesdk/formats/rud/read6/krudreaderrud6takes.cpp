// The content of a take of an RUD 6 or RUD 7 file: layer names, time warps
// and the animated objects' channels.

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakeblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The object words of a take, read in this order before the RUD type
// names of the registered classes.
const char* const kTakeObjectWords[] = {"Model",      "Shader",     "Renderer", "Texture",
                                        "Material",   "Constraint", "Video",    "Device",
                                        "Instrument", "Set",        "Story Take", "GenericObject"};

// The property a channel name stands for; inside "Transform" the short
// names of the local transform.
const char* ChannelPropertyName(const KString& channel, bool transformMode)
{
    if (transformMode) {
        if (channel == "T")
            return "Lcl Translation";
        if (channel == "R")
            return "Lcl Rotation";
        if (channel == "S")
            return "Lcl Scaling";
    }
    // The pointer returned here points into the caller's string, so that string must outlive it.
    // Names with no short form pass through unchanged, and so does "T" outside a "Transform"
    // channel.
    return channel.Buffer();
}

}  // namespace

// ---------------------------------------------------------------- take content

bool KRudReaderRud6::ReadTakes(KRudDocument& document)
{
    // A document that is not a scene has no takes to fill: the cast gives null and the read counts
    // as a success.
    KRudScene* scene = KRudCast<KRudScene>(&document);
    return !scene || KRudReaderRudBase::ReadTakes(*scene, [this](KRud& rud, KRudScene& s,
                                                                 KRudTakeInfo& info) {
        return ReadTakeContent(rud, s, info);
    });
}

// Runs once for a take, as the callback of the shared take reading. Blocks whose object or
// property is not found are passed over, so the result is true whatever the take holds.
bool KRudReaderRudBase::ReadTakeContent(KRud& rud, KRudScene& scene, KRudTakeInfo& info)
{
    const KString& takeName = info.mImportName;
    KRudReadLayerNames(rud, info);
    KRudTimeWarpSet* timeWarps = scene.AddTakeTimeWarpSet(takeName.Buffer());
    if (timeWarps)
        KRudReadTimeWarps(rud, *timeWarps);
    // Stays in scope until the method returns, so the time warps read above are registered while
    // the objects' channels below are read. It is handed null when the scene gave no set.
    KRudTimeWarpRegistryScope registry(timeWarps);
    info.SetTakeThumbnail(ReadThumbnail(rud));

    for (const char* word : kTakeObjectWords)
        ReadTakeObjects(rud, scene, word, takeName);
    // An invalid id starts the walk through the registry, and an invalid id ends it.
    for (KRudClassId classId = KRudClassRegistry::GetNextClassId(KRudClassId()); classId.IsValid();
         classId = KRudClassRegistry::GetNextClassId(classId)) {
        const KString word = classId.GetRudFileTypeName(false);
        if (!word.IsEmpty())
            ReadTakeObjects(rud, scene, word.Buffer(), takeName);
    }
    return true;
}

// Each block of this word is opened, matched to an object and closed.
void KRudReaderRudBase::ReadTakeObjects(KRud& rud, KRudScene& scene, const char* word,
                                        const KString& takeName)
{
    const bool merge = KRudMergeLayersAndTimeWarpsAsked();
    while (rud.FieldReadBegin(word)) {
        KString fullName;
        KRudObject* object = ReadTakeObject(rud, fullName);
        if (KRudTakeNodeContainer* container = FindTakeObject(scene, object, fullName)) {
            // The channels are read inside this callback, which leaves the handling of layers and
            // time warps around them to KRudReadTakeNode.
            KRudReadTakeNode(*container, takeName, true, merge, mManager, [&] {
                if (rud.FieldReadBlockBegin()) {
                    ReadChannels(rud, *container, takeName, false);
                    rud.FieldReadBlockEnd();
                }
            });
        }
        // Closes the field even when no object was found; the loop needs this to get past the
        // block.
        rud.FieldReadEnd();
    }
}

// A virtual step, since RUD 7 blocks name their object by id. An override must still fill
// fullName, because FindTakeObject chooses by its text.
KRudObject* KRudReaderRudBase::ReadTakeObject(KRud& rud, KString& fullName)
{
    fullName = rud.FieldReadString();
    return FindObject(fullName.Buffer());
}

KRudTakeNodeContainer* KRudReaderRudBase::FindTakeObject(KRudScene& scene, KRudObject* object,
                                                         const KString& name)
{
    // The switcher comes from the scene's global camera settings, so the object passed in is not
    // used and may be null.
    if (name == "Camera Switcher" || name == "Model::Camera Switcher") {
        KRudCameraSwitcher* switcher = scene.GetGlobalCameraSettings().GetCameraSwitcher();
        return switcher ? switcher->GetNode() : nullptr;
    }
    // The prefixes are looked for anywhere in the name. "Material::Red" has one, so any take node
    // container will do; "Model::Cube" has none, so its object must be a node or a generic node.
    const bool nodeName = name.Find("Constraint::") < 0 && name.Find("GenericNode::") < 0 &&
                          name.Find("Texture::") < 0 && name.Find("Material::") < 0;
    // A generic node's class has no name prefix: its take block names it
    // bare, so the object named tells it apart from a node.
    if (nodeName && !KRudCast<KRudGenericNode>(object))
        return KRudCast<KRudNode>(object);
    return KRudCast<KRudTakeNodeContainer>(object);
}

void KRudReaderRudBase::ReadChannels(KRud& rud, KRudObject& object, const KString& takeName,
                                     bool transformMode)
{
    while (rud.FieldReadBegin("Channel")) {
        const KString channel(rud.FieldReadString());
        if (channel == "Transform") {
            // The transform's channels are one level down; a "Transform"
            // inside one means nothing.
            if (!transformMode && rud.FieldReadBlockBegin()) {
                // For example, "Transform" holding "T" comes back here with transformMode true,
                // and "T" is then looked up as "Lcl Translation".
                ReadChannels(rud, object, takeName, true);
                rud.FieldReadBlockEnd();
            }
        } else {
            const char* name = ChannelPropertyName(channel, transformMode);
            KRudProperty property = object.FindProperty(name, true);
            KRudNode* node = KRudCast<KRudNode>(&object);
            // The object's own property wins; the node attribute is asked only when the node has
            // none of that name.
            if (!property.IsValid() && node && node->GetNodeAttribute())
                property = node->GetNodeAttribute()->FindProperty(name, true);
            if (property.IsValid())
                ReadPropertyCurveNode(rud, property, takeName);
        }
        rud.FieldReadEnd();
    }
}

void KRudReaderRudBase::ReadPropertyCurveNode(KRud& rud, KRudProperty& property,
                                              const KString& takeName)
{
    // Children the channel already has are read in place, by name.
    if (KFCurveNode* curveNode = property.GetKFCurveNode(true, takeName.Buffer()))
        curveNode->RudRetrieve(rud, false, true, true);
}

}  // namespace rudsdk_20102
