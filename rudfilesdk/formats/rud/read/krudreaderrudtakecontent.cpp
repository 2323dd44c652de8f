// The content of an RUD 5 take: time warps, thumbnail and the channels of
// the animated models, generic nodes, textures, materials and constraints.

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakeblocks.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The scene's member of class T named name.
template <class T>
T* FindMember(KRudScene& scene, const KString& name)
{
    const int count = KRudObject::GetSrcObjectCount<T>(&scene);
    for (int i = 0; i < count; ++i) {
        T* member = KRudObject::GetSrcObject<T>(&scene, i);
        if (member && name == member->GetName())
            return member;
    }
    return nullptr;
}

// Every "Channel" field of the current block into the take node current
// on container.
void ReadContainerChannels(KRud& rud, KRudTakeNodeContainer& container)
{
    KRudTakeNode* take = container.GetCurrentTakeNode();
    KFCurveNode* tree = take ? take->GetKFCurveNode() : nullptr;
    if (!tree)
        return;
    while (KFCurveNode::RudRetrieveChannel(rud, tree, false, true, true)) {
    }
}

}  // namespace

bool KRudReaderRud::ReadTakeContent(KRud& rud, KRudScene& scene, KRudTakeInfo& info)
{
    const KString& takeName = info.mImportName;
    KRudTimeWarpSet* timeWarps = scene.AddTakeTimeWarpSet(takeName.Buffer());
    if (timeWarps)
        KRudReadTimeWarps(rud, *timeWarps);
    KRudTimeWarpRegistryScope registry(timeWarps);
    info.SetTakeThumbnail(ReadThumbnail(rud));
    const bool merge = KRudMergeLayersAndTimeWarpsAsked();
    const bool legacy = rud.IsLegacyEncoding();
    // One animated object of each field of the word: the channels of its
    // block into a take node of this take.
    const auto readObjects = [&](const char* word, bool mergeAllowed, auto find) {
        while (rud.FieldReadBegin(word)) {
            const KString name(rud.FieldReadString());
            if (KRudTakeNodeContainer* container = find(name)) {
                KRudReadTakeNode(*container, takeName, false, merge && mergeAllowed, mManager,
                                 [&] {
                                     if (!rud.FieldReadBlockBegin())
                                         return;
                                     ReadContainerChannels(rud, *container);
                                     rud.FieldReadBlockEnd();
                                     KRudNode* node = KRudCast<KRudNode>(container);
                                     KRudTakeNode* take = container->GetCurrentTakeNode();
                                     if (node && take && take->GetKFCurveNode())
                                         NameChannelsAsTypedUserProperties(*node, *take->GetKFCurveNode());
                                     // Older files name shape channels their
                                     // own way.
                                     KRudGeometry* geometry = node ? node->GetGeometry() : nullptr;
                                     if (legacy && geometry)
                                         geometry->ConvertLegacyShapeChannels(takeName.Buffer());
                                 });
            }
            rud.FieldReadEnd();
        }
    };
    readObjects("Model", true, [&](const KString& name) { return FindTakeModel(scene, name); });
    readObjects("GenericNode", false, [&](const KString& name) {
        return FindMember<KRudGenericNode>(scene, KRudRemoveNamePrefix(name));
    });
    readObjects("Texture", true, [&](const KString& name) {
        return FindMember<KRudTexture>(scene, KRudRemoveNamePrefix(name));
    });
    readObjects("Material", true, [&](const KString& name) {
        return FindMember<KRudSurfaceMaterial>(scene, KRudRemoveNamePrefix(name));
    });
    readObjects("Constraint", false, [&](const KString& name) {
        return FindMember<KRudConstraint>(scene, KRudRemoveNamePrefix(name));
    });
    return true;
}

KRudTakeNodeContainer* KRudReaderRud::FindTakeModel(KRudScene& scene, const KString& name) const
{
    const KString bare = KRudRemoveNamePrefix(name);
    if (bare == "Camera Switcher") {
        KRudCameraSwitcher* switcher = scene.GetGlobalCameraSettings().GetCameraSwitcher();
        return switcher ? switcher->GetNode() : nullptr;
    }
    // The object encoding registers models under their full names, the
    // legacy one under their bare names; a take may write either.
    const KString registered =
        mRud->IsLegacyEncoding() ? bare : KString("Model::") + bare;
    return KRudCast<KRudTakeNodeContainer>(FindObject(registered.Buffer()));
}

}  // namespace rudsdk_20102
