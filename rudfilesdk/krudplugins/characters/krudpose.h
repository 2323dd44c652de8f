#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDPOSE_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDPOSE_H

// KRudPose: one transform matrix for each node of a set. A bind pose holds
// the transforms at the moment a skin was bound, a rest pose any other
// reference pose. Scenes hold poses as source objects.
//
// The bind poses of all the scenes of one SDK manager agree: a bind pose
// refuses a node whose matrix differs from the one another bind pose
// already holds for it. Nodes are not told about the poses that hold them;
// a node's destruction looks them up (GetPosesContaining) and removes its
// entries.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/objectmodel/kname.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudNode;
class KRudScene;
class KRudSdkManager;

class KRudPose : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudPose)

public:
    // Error codes of GetError; no operation here sets 1 to 6.
    enum EError {
        eERROR = 0,
        eNOT_A_BIND_POSE,
        eROOT_IS_NULL,
        eMISSING_PARENTS,
        eMISSING_DEFORMERS,
        eMISSING_DEFORMER_PARENTS,
        eRELATIVE_MATRICES_MISMATCH,
        eERROR_COUNT
    };
    // Filters of the per-scene look-up.
    enum EPoseFilter { eALL_POSES = 0, eBIND_POSES = 1, eREST_POSES = 2 };

    // A new pose is a rest pose.
    void SetIsBindPose(bool isBindPose) { mType = isBindPose ? 'b' : 'r'; }
    bool IsBindPose() const { return mType == 'b'; }
    bool IsRestPose() const { return mType == 'r'; }

    int GetCount() const { return mEntries.GetCount(); }
    // Records matrix for node (local: in the parent's space). When the node
    // has an entry already, its index, with nothing changed. -1 for null
    // and when the node's entry holds another matrix; a bind pose also
    // refuses a node that another bind pose of any scene of the manager
    // holds with another matrix. With multipleBindPose only this pose's
    // entry counts, and its matrix does not matter.
    int Add(KRudNode* node, const KRudMatrix& matrix, bool local = false, bool multipleBindPose = false);
    // Nothing outside 0..count-1.
    void Remove(int index);
    // The first entry of node; -1 when none.
    int Find(const KRudNode* node) const;
    // Null outside the range.
    KRudNode* GetNode(int index) const;
    // The identity outside the range.
    const KRudMatrix& GetMatrix(int index) const;
    // False outside the range.
    bool IsLocalMatrix(int index) const;
    // The node's initial and current names and name space; an empty name
    // outside the range.
    KName GetNodeName(int index) const;

    // For every scene of the manager and every pose of that scene, in
    // order, that holds an entry for node: the pose appended to poses and
    // the entry's index to indices. True when any was found.
    static bool GetPosesContaining(KRudSdkManager* manager, const KRudNode* node,
                                   KArrayTemplate<KRudPose*>& poses, KArrayTemplate<int>& indices);
    // The same over the poses of one scene that pass filter (EPoseFilter;
    // another value passes none).
    static bool GetPosesContaining(const KRudScene* scene, const KRudNode* node,
                                   KArrayTemplate<KRudPose*>& poses, KArrayTemplate<int>& indices,
                                   int filter = eALL_POSES);
    static bool GetBindPoseContaining(const KRudScene* scene, const KRudNode* node,
                                      KArrayTemplate<KRudPose*>& poses, KArrayTemplate<int>& indices);

    KError& GetError() { return mError; }

    // "BindPose" or "RestPose".
    KString GetTypeName() const override;
    // Type 1 (an instance) or 2 (a plain new pose) with this name and pose
    // type, without entries; other types null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudPose(KRudObjectRegistrar* manager, const char* name);
    ~KRudPose() override;
    // Frees the entries, then destructs the object.
    void Destruct(bool recursive, bool dependents) override;

private:
    struct Entry {
        KRudMatrix mMatrix;
        bool mLocal;
        KRudNode* mNode;  // not owned
    };

    // Whether this pose agrees with matrix for node; index receives the
    // node's first entry, -1 when none.
    bool Check(const KRudNode* node, const KRudMatrix& matrix, int& index) const;
    // Whether every other bind pose of every scene of the manager agrees.
    bool CheckOtherBindPoses(const KRudNode* node, const KRudMatrix& matrix) const;
    void FreeEntries();

    KArrayTemplate<Entry*> mEntries;  // owned
    char mType = 'r';
    KError mError;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDPOSE_H
