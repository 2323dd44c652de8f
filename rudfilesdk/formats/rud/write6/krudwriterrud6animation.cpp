// The animation of a take in an RUD 6 file: the curve nodes of every
// node, generic node, texture, material and constraint animated in it, as
// "Channel" fields. An object without a take of its own plays its default
// take there, which its block then holds.

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakelist.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudsdk_20102 {

namespace {

// Written under the title of each section by the lambda in WriteTakeAnimation, as the last of its
// three comment lines.
const char kDashes52[] = "----------------------------------------------------";

}  // namespace

// Writes the channels grouped by kind of object: the models go through WriteTakeModels, then the
// members of the document are walked once per remaining kind, so one section ends before the next
// begins.
void KRudWriterRud6::WriteTakeAnimation(KRudDocument& document, const KString& take)
{
    KRud& rud = *mFileObject;
    const auto comments = [&](const char* title) {
        rud.WriteComment("");
        rud.WriteComment(title);
        rud.WriteComment(kDashes52);
    };
    comments("Models animation");
    if (KRudNode* switcher = KRudCameraSwitcherNode(mScene)) {
        if (const char* played = KRudPlayedTake(*switcher, take.Buffer()))
            KRudWriteObjectChannels(rud, *switcher, played, false, false);
    }
    WriteTakeModels(document, take);

    // The other animated objects, each a block of its channels.
    const auto objects = [&](const char* title, const KRudClassId& classId, const char* word,
                             bool extraComment) {
        // The title goes out before the members are looked at, so it stands in the file even when
        // no object of that kind is animated.
        comments(title);
        if (extraComment)
            rud.WriteComment("");
        const KRudProperty members(document.GetRootProperty());
        for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
            KRudObject* object = members.GetSrcObject(i);
            // The class test filters by kind, and the cast gives the take container that
            // KRudPlayedTake needs. Objects of other kinds leave it null, which leaves the played
            // take null as well.
            auto* container = object->Is(classId) ? KRudCast<KRudTakeNodeContainer>(object) : nullptr;
            const char* played = container ? KRudPlayedTake(*container, take.Buffer()) : nullptr;
            // The null test has to come first, since KRudHasKeys is asked about the played take.
            // Objects with a take but no keys in it get no block.
            if (!played || !KRudHasKeys(*object, played))
                continue;
            rud.FieldWriteBegin(word);
            rud.FieldWriteKString(object->GetNameWithTypePrefix());
            rud.FieldWriteBlockBegin();
            rud.FieldWriteNamedDouble("Version", 1.1);
            KRudWriteObjectChannels(rud, *object, played, false, false);
            rud.FieldWriteBlockEnd();
            rud.FieldWriteEnd();
        }
    };
    objects("Generic nodes animation", KRudGenericNode::ClassId, "GenericNode", false);
    objects("Textures animation", KRudTexture::ClassId, "Texture", false);
    objects("Materials animation", KRudSurfaceMaterial::ClassId, "Material", true);
    // Characters are constraints too (WriteConstraints casts one to the other), so an animated
    // character is written here as a "Constraint".
    objects("Constraints animation", KRudConstraint::ClassId, "Constraint", false);
}

void KRudWriterRud6::WriteTakeModels(KRudDocument& document, const KString& take)
{
    KRud& rud = *mFileObject;
    const int count = KRudObject::GetSrcObjectCount<KRudNode>(&document);
    for (int i = 0; i < count; ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&document, i);
        KRudNodeAttribute* attribute = node->GetNodeAttribute();
        // The node and its attribute each play a take of their own, else
        // their default take; the block holds both in the take.
        const char* nodeTake = KRudPlayedTake(*node, take.Buffer());
        // Stays null for a node without an attribute, and the tests below rely on that before they
        // dereference the attribute.
        const char* attributeTake = attribute ? KRudPlayedTake(*attribute, take.Buffer()) : nullptr;
        // Keys on either side are enough for a block. If the node has none but its attribute does,
        // the node is still written; it is left out when neither has keys.
        if (!(nodeTake && KRudHasKeys(*node, nodeTake)) &&
            !(attributeTake && KRudHasKeys(*attribute, attributeTake)))
            continue;
        rud.FieldWriteBegin("Model");
        rud.FieldWriteKString(node->GetNameWithTypePrefix());
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedDouble("Version", 1.1);
        // Tests the take and not the keys: once the block exists, a node without keys still writes
        // its channels ahead of those of its attribute.
        if (nodeTake)
            KRudWriteObjectChannels(rud, *node, nodeTake, false, false);
        if (attributeTake)
            KRudWriteObjectChannels(rud, *attribute, attributeTake, false, false);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
}

}  // namespace rudsdk_20102
