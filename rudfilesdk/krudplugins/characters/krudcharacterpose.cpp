#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

const char kPoseCharacterName[] = "PoseCharacter";

// Copies the value of source's property name into destination's property
// of that name when both have one of the same data type; nothing for null.
void CopyNamedValue(const KRudCharacter& source, KRudCharacter& destination, const char* name)
{
    if (name)
        destination.FindProperty(name).CopyValue(source.FindProperty(name));
}

}  // namespace

KRudCharacterPose::KRudCharacterPose(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name)
{
}

KRudCharacterPose* KRudCharacterPose::Create(KRudObject* container, const char* name)
{
    return KRudCreateInContainer<KRudCharacterPose>(container, name);
}

bool KRudCharacterPose::Construct(KRudObject* source)
{
    const bool constructed = KRudObject::Construct(source);
    mPoseScene = KRudScene::Create(GetObjectRegistrar(), "");
    if (mPoseScene) {
        mPoseSceneId = mPoseScene->GetUniqueID();
        mPoseScene->Clear();
        mPoseScene->CreateCharacter(kPoseCharacterName);
    }
    return constructed;
}

KRudScene* KRudCharacterPose::GetPoseScene() const
{
    // The manager destroys every scene before the other objects, and
    // nothing stops a caller from destroying the pose scene either: the
    // pointer is trusted only while the manager still files that scene.
    const KRudSdkManager* manager = GetRudSdkManager();
    for (int index = 0; mPoseScene && index < KRudSdkManager::GetSceneCount(manager); ++index) {
        const KRudObject* scene = KRudSdkManager::GetScene(manager, index);
        if (scene == mPoseScene && scene->GetUniqueID() == mPoseSceneId)
            return mPoseScene;
    }
    return nullptr;
}

KRudCharacter* KRudCharacterPose::GetPoseCharacter() const
{
    return GetSrcObject<KRudCharacter>(GetPoseScene(), 0);
}

KString KRudCharacterPose::GetTypeName() const
{
    return KString("CharacterPose");
}

// ---------------------------------------------------------------- copies

void KRudCharacterPose::CopyNodeHierarchy(const KRudNode* sourceNode, KRudNode* destinationNode)
{
    if (!sourceNode || !destinationNode)
        return;
    // The source subtree is listed in full before anything is cloned, so a
    // destination inside it cannot make the copy chase its own clones. The
    // lists live on the heap: hierarchies read from files can be deeper
    // than the call stack allows.
    struct Entry {
        const KRudNode* mSource;
        int mParent;  // the parent's entry; -1 for the children of sourceNode
    };
    KArrayTemplate<Entry> entries;  // parents before children, children in order
    KArrayTemplate<Entry> pending;  // last one next
    const auto queueChildren = [&pending](const KRudNode* node, int entry) {
        for (int index = node->GetChildCount() - 1; index >= 0; --index) {
            if (const KRudNode* child = node->GetChild(index))
                pending.Add({child, entry});
        }
    };
    queueChildren(sourceNode, -1);
    while (pending.GetCount() > 0) {
        const Entry entry = pending.RemoveLast();
        entries.Add(entry);
        queueChildren(entry.mSource, entries.GetCount() - 1);
    }

    KArrayTemplate<KRudNode*> clones;  // by entry; null where left out
    for (const Entry& entry : entries) {
        KRudNode* parent = entry.mParent < 0 ? destinationNode : clones[entry.mParent];
        KRudNode* clone = parent ? entry.mSource->TypedClone(nullptr, 2) : nullptr;
        if (clone && !parent->AddChild(clone)) {
            clone->Destroy();
            clone = nullptr;
        }
        clones.Add(clone);
    }
}

void KRudCharacterPose::CopyCharacter(const KRudCharacter* source, KRudCharacter* destination,
                                      const KRudNode* root)
{
    if (!source || !destination || !root)
        return;
    destination->SetInput(source->GetInputType(), source->GetInputObject());

    for (int linkId = 0; linkId < KRudCharacter::eLINK_COUNT; ++linkId) {
        KRudCharacterLink link;
        if (!source->GetCharacterLink(linkId, &link) || !link.mNode)
            continue;
        if (KRudNode* node = root->FindChild(link.mNode->GetName())) {
            link.mNode = node;
            link.mTemplateName.Clear();
            destination->SetCharacterLink(linkId, link, true);
        }
    }

    for (int row = 0; row < KRudCharacter::GetCharacterPropertyCount(); ++row) {
        const char* valueProperty = nullptr;
        const char* modeProperty = nullptr;
        const char* parameter = nullptr;
        int unitCode = 0;
        int component = 0;
        KRudCharacter::GetCharacterPropertyInfo(valueProperty, modeProperty, unitCode, component,
                                                parameter, row);
        CopyNamedValue(*source, *destination, valueProperty);
        CopyNamedValue(*source, *destination, modeProperty);
    }

    const KRudControlSet& sourceSet = source->GetControlSet();
    KRudControlSet& destinationSet = destination->GetControlSet();
    destinationSet.SetLockTransform(sourceSet.GetLockTransform());
    destinationSet.SetLockPick(sourceSet.GetLockPick());
    destinationSet.CopyFrom(sourceSet, root);
}

KRudCharacterPose& KRudCharacterPose::Copy(const KRudCharacterPose& source)
{
    if (this == &source)
        return *this;
    KRudObject::operator=(source);
    const KRudScene* sourceScene = source.GetPoseScene();
    KRudScene* scene = GetPoseScene();
    if (!sourceScene || !scene)
        return *this;
    CopyNodeHierarchy(sourceScene->GetRootNode(), scene->GetRootNode());
    CopyCharacter(source.GetPoseCharacter(), GetPoseCharacter(), scene->GetRootNode());
    return *this;
}

KRudObject* KRudCharacterPose::Clone(KRudObject* container, int cloneType) const
{
    if (cloneType != 2)
        return nullptr;
    KRudCharacterPose* clone =
        KRudCast<KRudCharacterPose>(KRudNewClone(*this, ClassId, container, cloneType));
    if (clone)
        clone->Copy(*this);
    return clone;
}

// ---------------------------------------------------------------- lifetime

void KRudCharacterPose::Destruct(bool recursive, bool dependents)
{
    if (KRudScene* scene = GetPoseScene())
        scene->Destroy(true, true);
    mPoseScene = nullptr;
    KRudObject::Destruct(recursive, dependents);
}

}  // namespace rudsdk_20102
