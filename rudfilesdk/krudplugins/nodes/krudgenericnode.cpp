/*
 * Gives the generic node its type names, its one-entry error table and its cloning, in which
 * KRudNewClone makes the object and Clone then fills in a full copy.
 */
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/internal/krudwordlists.h"

namespace rudsdk_20102 {

KRudClassId KRudGenericNode::ClassId;

namespace {

const char* const kErrors[] = {"Error"};

}  // namespace

// The take-node container's construction makes the default take current.
KRudGenericNode::KRudGenericNode(KRudObjectRegistrar* manager, const char* name)
    : KRudTakeNodeContainer(manager, name), mError(kErrors, 1)
{
}

KString KRudGenericNode::GetTypeName() const
{
    return KString("GenericNode");
}

KStringList KRudGenericNode::GetTypeFlags() const
{
    return KRudTypeFlags({"GenericNode"});
}

KRudObject* KRudGenericNode::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    KRudGenericNode* node = KRudCast<KRudGenericNode>(clone);
    // Only a type 2 clone is filled here; for another type the result of KRudNewClone goes back as
    // it is. The last error is carried over as code and text into the clone's own mError.
    if (node && cloneType == 2) {
        node->Copy(*this);
        node->mError.SetLastError(mError.GetLastErrorID(), mError.GetLastErrorString());
    }
    return clone;
}

KRudGenericNode* KRudGenericNode::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
