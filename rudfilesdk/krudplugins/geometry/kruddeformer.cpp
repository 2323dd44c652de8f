/*
 * Holds the state that deformers and sub-deformers share and the default answers their concrete
 * classes override; subclasses call CopyDeformerState when copying, and CloneTyped leaves the
 * copying to the clone helper.
 */
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"

namespace rudsdk_20102 {

KRudClassId KRudDeformer::ClassId;
KRudClassId KRudSubDeformer::ClassId;

namespace {

const char* const kDeformerErrors[] = {"Error"};

}  // namespace

KRudDeformerCommon::KRudDeformerCommon(KRudObjectRegistrar* manager, const char* name)
    : KRudTakeNodeContainer(manager, name), mError(kDeformerErrors, 1)
{
}

KRudDeformerCommon::~KRudDeformerCommon() = default;

void KRudDeformerCommon::CopyDeformerState(const KRudDeformerCommon& other)
{
    // The takes come over first; the error state and the flag are members of this class, so each
    // is set by hand.
    Copy(other);
    mError.SetLastError(other.mError.GetLastErrorID(), other.mError.GetLastErrorString());
    mMultiLayer = other.mMultiLayer;
}

KString KRudDeformerCommon::GetTypeName() const
{
    return KString("");
}

KStringList KRudDeformerCommon::GetTypeFlags() const
{
    return KStringList();
}

KRudDeformer::EDeformerType KRudDeformer::GetDeformerType() const
{
    // This value is 0, which KRudGeometry's type queries read as "all deformers", so a deformer
    // keeping this default cannot be asked for by its own type.
    return eUNIDENTIFIED;
}

KRudDeformer* KRudDeformer::CloneTyped(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

KRudSubDeformer::ESubDeformerType KRudSubDeformer::GetSubDeformerType() const
{
    return eUNIDENTIFIED;
}

KRudSubDeformer* KRudSubDeformer::CloneTyped(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
