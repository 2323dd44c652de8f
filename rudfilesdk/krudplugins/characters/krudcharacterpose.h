#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCHARACTERPOSE_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCHARACTERPOSE_H

// KRudCharacterPose: a snapshot of a character together with the skeleton
// it is bound to. The pose owns a private scene whose node hierarchy is a
// copy of the posed skeleton and whose one character, "PoseCharacter", is a
// copy of the posed character bound to the copied nodes: every link,
// effector and parameter is re-bound by node name.
//
// Scenes hold character poses as source objects; files store a pose as a
// "Pose" block of type "CharacterPose" with the pose scene embedded. The
// pose scene goes with the pose and is never shared.

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudCharacter;
class KRudNode;
class KRudScene;

class KRudCharacterPose : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudCharacterPose)

public:
    // A new pose made with container's manager and connected as a source of
    // container's root property; null for null.
    static KRudCharacterPose* Create(KRudObject* container, const char* name);

    // The pose's own scene; null once it was destroyed by other means (the
    // manager destroying every scene, for one).
    KRudScene* GetPoseScene() const;
    // "CharacterPose".
    KString GetTypeName() const override;

    // Takes source's names, appends copies of its pose scene's nodes below
    // this pose scene's root node and copies its pose character onto this
    // one (CopyCharacter).
    KRudCharacterPose& Copy(const KRudCharacterPose& source);
    // Clone type 2 only: a new pose of this name, with a fresh scene, filled
    // by Copy and joined to container when one is given; null otherwise.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

    // Copies the hierarchy below sourceNode under destinationNode, after its
    // own children: each node a type-2 clone, children in order. A node
    // that cannot be cloned is left out with its subtree.
    static void CopyNodeHierarchy(const KRudNode* sourceNode, KRudNode* destinationNode);
    // Gives destination source's input; each of source's links that has a
    // node, re-bound to the node of the same name below root, with the
    // slot's offsets and rotation settings and no template name; the value
    // and mode property of every parameter table row; and the control set:
    // type, locks, FK/IK links, effectors and the first auxiliary slot of
    // each effector, re-bound the same way (KRudControlSet::CopyFrom).
    // Slots whose node is not found below root stay as they are.
    static void CopyCharacter(const KRudCharacter* source, KRudCharacter* destination,
                              const KRudNode* root);

    // The object's construction, then the pose scene, emptied, with its
    // "PoseCharacter".
    bool Construct(KRudObject* source) override;

protected:
    KRudCharacterPose(KRudObjectRegistrar* manager, const char* name);
    ~KRudCharacterPose() override = default;

    // Destroys the pose scene with all of its content, then the object.
    void Destruct(bool recursive, bool dependents) override;

private:
    // The pose character: the pose scene's first character; null when none.
    KRudCharacter* GetPoseCharacter() const;

    KRudScene* mPoseScene = nullptr;  // owned
    // The pose scene's unique id: tells the scene from a later object at
    // the same address once the scene was destroyed elsewhere.
    int mPoseSceneId = -1;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCHARACTERPOSE_H
