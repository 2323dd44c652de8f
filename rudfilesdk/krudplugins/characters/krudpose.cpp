/*
 * Keeps a list of heap-allocated entries, a node with its matrix and local flag, and answers
 * look-ups by index or by node. Add is the gate: it compares a new matrix with this pose and, for
 * a bind pose, with the other bind poses of the scenes before it allocates. Look-ups by node are
 * linear, and the static ones run Find over the poses of a scene or of a manager's scenes. The
 * node pointers are borrowed, so an entry has to be removed before its node is gone.
 */
#include "rudfilesdk/krudplugins/characters/krudpose.h"

#include <new>

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

KRudClassId KRudPose::ClassId;

namespace {

const char* const kPoseErrors[] = {
    "Error",
    "This object is not a BindPose.",
    "The pRoot pointer is NULL.",
    "Not all the parents are stored in this BindPose.",
    "Not all the deformers are stored in this BindPose.",
    "Not all the deformers parents are stored in this BindPose.",
    "The relative matrices do not match.",
};
// A code added to EError without a text in the table, or a text without a code, stops the build
// here.
static_assert(sizeof kPoseErrors / sizeof *kPoseErrors == KRudPose::eERROR_COUNT, "one text per code");

// GetMatrix returns a reference, so its answer for a bad index must be an object that outlives the
// call.
const KRudMatrix kIdentity;

bool PassesFilter(const KRudPose& pose, int filter)
{
    switch (filter) {
    case KRudPose::eALL_POSES: return true;
    case KRudPose::eBIND_POSES: return pose.IsBindPose();
    case KRudPose::eREST_POSES: return pose.IsRestPose();
    default: return false;
    }
}

}  // namespace

KRudPose::KRudPose(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name), mError(kPoseErrors, eERROR_COUNT)
{
}

KRudPose::~KRudPose()
{
    FreeEntries();
}

void KRudPose::FreeEntries()
{
    mEntries.DeleteAllAndClear();
}

void KRudPose::Destruct(bool recursive, bool dependents)
{
    // The entries go before the base class takes the object apart; the destructor's own call then
    // finds an empty list.
    FreeEntries();
    KRudObject::Destruct(recursive, dependents);
}

KString KRudPose::GetTypeName() const
{
    return KString(IsBindPose() ? "BindPose" : "RestPose");
}

KRudObject* KRudPose::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    // A new pose starts as a rest pose, so a bind pose's type has to be carried over by hand.
    if (KRudPose* pose = KRudCast<KRudPose>(clone)) pose->SetIsBindPose(IsBindPose());
    return clone;
}

// --- Entries -----------------------------------------------------------------

bool KRudPose::Check(const KRudNode* node, const KRudMatrix& matrix, int& index) const
{
    index = Find(node);
    // A node without an entry counts as agreement, with index -1. The matrix alone is compared,
    // not the local flag.
    return index < 0 || mEntries[index]->mMatrix == matrix;
}

bool KRudPose::CheckOtherBindPoses(const KRudNode* node, const KRudMatrix& matrix) const
{
    const KRudSdkManager* manager = GetRudSdkManager();
    for (int s = 0; s < KRudSdkManager::GetSceneCount(manager); ++s) {
        const KRudObject* scene = KRudSdkManager::GetScene(manager, s);
        for (int p = 0; p < GetSrcObjectCount<KRudPose>(scene); ++p) {
            const KRudPose* pose = GetSrcObject<KRudPose>(scene, p);
            int index;
            // This pose is left out because Add tests it separately, and rest poses have no say.
            // The index is needed just for the call to Check.
            if (pose && pose != this && pose->IsBindPose() && !pose->Check(node, matrix, index))
                return false;
        }
    }
    return true;
}

int KRudPose::Add(KRudNode* node, const KRudMatrix& matrix, bool local, bool multipleBindPose)
{
    if (!node) return -1;
    int index = -1;
    if (multipleBindPose) {
        // Check runs for the index alone; its verdict is dropped, so a differing matrix is no
        // obstacle here.
        Check(node, matrix, index);
    } else {
        if (IsBindPose() && !CheckOtherBindPoses(node, matrix)) return -1;
        if (!Check(node, matrix, index)) return -1;
    }
    // With the node at entry 3 and an equal matrix, Add returns 3. With another matrix it has
    // already returned -1, unless multipleBindPose is set: then it returns 3 too, and the stored
    // matrix stays.
    if (index >= 0) return index;

    Entry* entry = new (std::nothrow) Entry{matrix, local, node};
    if (!entry) return -1;
    index = mEntries.Add(entry);
    // The list did not take the entry, so nothing else would free it.
    if (index < 0) delete entry;
    return index;
}

void KRudPose::Remove(int index)
{
    if (index < 0 || index >= GetCount()) return;
    // The list owned the entry, so the pointer it hands back is freed here. The count drops by
    // one, and an index obtained earlier may no longer fit.
    delete mEntries.RemoveAt(index);
}

int KRudPose::Find(const KRudNode* node) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (mEntries[i]->mNode == node) return i;
    }
    return -1;
}

KRudNode* KRudPose::GetNode(int index) const
{
    return index >= 0 && index < GetCount() ? mEntries[index]->mNode : nullptr;
}

const KRudMatrix& KRudPose::GetMatrix(int index) const
{
    return index >= 0 && index < GetCount() ? mEntries[index]->mMatrix : kIdentity;
}

bool KRudPose::IsLocalMatrix(int index) const
{
    return index >= 0 && index < GetCount() && mEntries[index]->mLocal;
}

KName KRudPose::GetNodeName(int index) const
{
    KName name;
    if (const KRudNode* node = GetNode(index)) {
        name.SetInitialAndCurrentName(node->GetInitialName());
        // Has to follow the call above, which sets both names and would overwrite the current one.
        name.SetCurrentName(node->GetName());
        name.SetNameSpace(node->GetNameSpaceOnly());
    }
    return name;
}

// --- Look-ups ----------------------------------------------------------------

bool KRudPose::GetPosesContaining(KRudSdkManager* manager, const KRudNode* node,
                                  KArrayTemplate<KRudPose*>& poses, KArrayTemplate<int>& indices)
{
    // Without a live pose no scene is asked for its poses: the first such
    // question on a scene walks all its members, which every node destroyed
    // then (those of a reader's scratch scene) would pay for.
    if (ClassId.GetInstanceCount() == 0)
        return false;
    bool found = false;
    for (int s = 0; s < KRudSdkManager::GetSceneCount(manager); ++s) {
        const KRudScene* scene = KRudCast<KRudScene>(KRudSdkManager::GetScene(manager, s));
        // The |= makes the call for later scenes even after a hit; a short-circuiting || would
        // leave their poses out.
        found |= GetPosesContaining(scene, node, poses, indices, eALL_POSES);
    }
    return found;
}

bool KRudPose::GetPosesContaining(const KRudScene* scene, const KRudNode* node,
                                  KArrayTemplate<KRudPose*>& poses, KArrayTemplate<int>& indices,
                                  int filter)
{
    bool found = false;
    for (int p = 0; p < GetSrcObjectCount<KRudPose>(scene); ++p) {
        KRudPose* pose = GetSrcObject<KRudPose>(scene, p);
        // A null pose, a filtered one and one without the node all end as -1 and share the skip
        // below. Find stops at the first entry, so a pose adds at most one pair.
        const int index = pose && PassesFilter(*pose, filter) ? pose->Find(node) : -1;
        if (index < 0) continue;
        // Both arrays grow together, so poses[i] belongs to indices[i] if they had equal lengths
        // on entry. What they held before stays in front.
        poses.Add(pose);
        indices.Add(index);
        found = true;
    }
    return found;
}

bool KRudPose::GetBindPoseContaining(const KRudScene* scene, const KRudNode* node,
                                     KArrayTemplate<KRudPose*>& poses, KArrayTemplate<int>& indices)
{
    return GetPosesContaining(scene, node, poses, indices, eBIND_POSES);
}

}  // namespace rudsdk_20102
