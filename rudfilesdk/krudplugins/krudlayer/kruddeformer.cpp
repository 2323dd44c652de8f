/*
 * Supplies the base behaviour of deformers and sub-deformers, two parallel classes built on the
 * take node container. Each owns the error object that its container reports through, and both
 * draw on the same one-entry error text table. Their type queries give neutral answers: an
 * unidentified type, an empty type name and no flags.
 */
#include "rudfilesdk/krudplugins/krudlayer/kruddeformer.h"

#include "rudfilesdk/krudplugins/krudcloneobject.h"

namespace rudsdk_20102 {

KRudClassId KRudDeformer::ClassId;
KRudClassId KRudSubDeformer::ClassId;

namespace {

const char* const kDeformerErrors[] = {"Error"};
// Must match the length of kDeformerErrors, as it is passed to both error objects as the table's
// size.
constexpr int kDeformerErrorCount = 1;

}  // namespace

// The error object is built before the container hands it its take errors:
// the container only keeps its address until then.
KRudDeformer::KRudDeformer(KRudObjectRegistrar* manager, const char* name)
    : KRudTakeNodeContainer(manager, name, &mError), mError(kDeformerErrors, kDeformerErrorCount)
{
}

KRudDeformer::~KRudDeformer() = default;

KRudDeformer::EDeformerType KRudDeformer::GetDeformerType() const
{
    return eUNIDENTIFIED;
}

KRudDeformer* KRudDeformer::CloneTyped(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

KString KRudDeformer::GetTypeName() const
{
    return KString("");
}

KStringList KRudDeformer::GetTypeFlags() const
{
    return KStringList();
}

// The container gets the address of mError before mError is built, just as in KRudDeformer.
KRudSubDeformer::KRudSubDeformer(KRudObjectRegistrar* manager, const char* name)
    : KRudTakeNodeContainer(manager, name, &mError), mError(kDeformerErrors, kDeformerErrorCount)
{
}

KRudSubDeformer::~KRudSubDeformer() = default;

KRudSubDeformer::ESubDeformerType KRudSubDeformer::GetSubDeformerType() const
{
    return eUNIDENTIFIED;
}

KRudSubDeformer* KRudSubDeformer::CloneTyped(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

KString KRudSubDeformer::GetTypeName() const
{
    return KString("");
}

KStringList KRudSubDeformer::GetTypeFlags() const
{
    return KStringList();
}

}  // namespace rudsdk_20102
