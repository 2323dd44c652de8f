// The animation of a take in an RUD 6 file: the time spans a take without
// any gets, and the curve nodes of every animated node, generic node,
// texture, material and constraint as "Channel" fields.

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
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

const char kDashes52[] = "----------------------------------------------------";

}  // namespace

void KRudWriterRud6::WriteTakeAnimation(KRudDocument& document, const KString& take)
{
    KRud& rud = *mFileObject;
    const auto comments = [&](const char* title) {
        rud.WriteComment("");
        rud.WriteComment(title);
        rud.WriteComment(kDashes52);
    };
    comments("Models animation");
    if (KRudNode* switcher = KRudCameraSwitcherNode(mScene))
        WriteObjectChannels(*switcher, take, "Model");
    WriteTakeModels(document, take);

    // The other animated objects, each a block of its channels.
    const auto objects = [&](const char* title, const KRudClassId& classId, const char* word,
                             bool extraComment) {
        comments(title);
        if (extraComment)
            rud.WriteComment("");
        const KRudProperty members(document.GetRootProperty());
        for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
            KRudObject* object = members.GetSrcObject(i);
            if (!object->Is(classId) || !ObjectHasAnimation(*object, take))
                continue;
            rud.FieldWriteBegin(word);
            rud.FieldWriteKString(object->GetNameWithTypePrefix());
            rud.FieldWriteBlockBegin();
            rud.FieldWriteNamedDouble("Version", 1.1);
            WriteObjectChannels(*object, take, word);
            rud.FieldWriteBlockEnd();
            rud.FieldWriteEnd();
        }
    };
    objects("Generic nodes animation", KRudGenericNode::ClassId, "GenericNode", false);
    objects("Textures animation", KRudTexture::ClassId, "Texture", false);
    objects("Materials animation", KRudSurfaceMaterial::ClassId, "Material", true);
    objects("Constraints animation", KRudConstraint::ClassId, "Constraint", false);
}

void KRudWriterRud6::WriteTakeModels(KRudDocument& document, const KString& take)
{
    KRud& rud = *mFileObject;
    const int count = KRudObject::GetSrcObjectCount<KRudNode>(&document);
    for (int i = 0; i < count; ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&document, i);
        KRudNodeAttribute* attribute = node->GetNodeAttribute();
        if (!ObjectHasAnimation(*node, take) && !(attribute && ObjectHasAnimation(*attribute, take)))
            continue;
        rud.FieldWriteBegin("Model");
        rud.FieldWriteKString(node->GetNameWithTypePrefix());
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedDouble("Version", 1.1);
        WriteObjectChannels(*node, take, "Model");
        if (attribute)
            WriteObjectChannels(*attribute, take, nullptr);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
}

bool KRudWriterRud6::WriteObjectChannels(KRudObject& object, const KString& take,
                                         const char* objectName)
{
    if (objectName) {
        auto* container = KRudCast<KRudTakeNodeContainer>(&object);
        if (!container || !container->SetCurrentTakeNodeByName(take.Buffer()))
            return false;
        if (!container->GetCurrentTakeNode())
            return true;
    }
    KRudWriteObjectChannels(*mFileObject, object, take.Buffer(), false, false);
    return true;
}

bool KRudWriterRud6::CurveNodeHasKeys(const KFCurveNode& curveNode)
{
    if (curveNode.GetCount() > 0) {
        for (int i = 0; i < curveNode.GetCount(); ++i) {
            if (KFCurveNode* child = curveNode.Get(i); child && CurveNodeHasKeys(*child))
                return true;
        }
        return false;
    }
    return curveNode.GetCurve() && curveNode.GetCurve()->KeyGetCount() > 0;
}

bool KRudWriterRud6::ObjectHasAnimation(KRudObject& object, const KString& take)
{
    for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
         property = object.GetNextProperty(property)) {
        const KFCurveNode* curveNode = property.GetKFCurveNode(false, take.Buffer());
        if (curveNode && CurveNodeHasKeys(*curveNode))
            return true;
    }
    return false;
}

}  // namespace rudsdk_20102
