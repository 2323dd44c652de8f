// The filter objects: the bare base and the wrappers that own a filter.

#include "rudfilesdk/animation/krudkfcurvefilters.h"

#include "rudfilesdk/animation/kfcurvefilter.h"
#include "rudfilesdk/animation/kfcurvefilterconstantkeyreducer.h"
#include "rudfilesdk/animation/kfcurvefiltermatrixconverter.h"
#include "rudfilesdk/animation/kfcurvefilterresample.h"
#include "rudfilesdk/animation/kfcurvefiltertimeshiftandscale.h"
#include "rudfilesdk/animation/kfcurvefilterunroll.h"

namespace rudsdk_20102 {

// Storage for the class ids whose addresses the class table takes. A new filter class needs its
// definition here as well as its row there; the shared wrapper has neither, as it is not created
// by class.
KRudClassId KRudKFCurveFilters::ClassId;
KRudClassId KRudKFCurveFilterConstantKeyReducer::ClassId;
KRudClassId KRudKFCurveFilterMatrixConverter::ClassId;
KRudClassId KRudKFCurveFilterResample::ClassId;
KRudClassId KRudKFCurveFilterUnroll::ClassId;
KRudClassId KRudKFCurveFilterTSS::ClassId;

// --- Without a filter ----------------------------------------------------------

KRudKFCurveFilters::KRudKFCurveFilters(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name)
{
}

// Null even when the object was constructed with a name, so code that lists objects by name has to
// test the result.
const char* KRudKFCurveFilters::GetName() const { return nullptr; }
KTime KRudKFCurveFilters::GetStartTime() const { return KTime(0); }
void KRudKFCurveFilters::SetStartTime(KTime) {}
KTime KRudKFCurveFilters::GetStopTime() const { return KTime(0); }
void KRudKFCurveFilters::SetStopTime(KTime) {}
int KRudKFCurveFilters::GetStartKeyIndex(const KFCurve&) const { return 0; }
int KRudKFCurveFilters::GetStopKeyIndex(const KFCurve&) const { return 0; }
// False here means there is nothing to apply, which is also what a real filter may answer; a
// caller cannot tell the bare class from an idle filter by it. GetError tells them apart.
bool KRudKFCurveFilters::NeedApply(KFCurve&) { return false; }
bool KRudKFCurveFilters::NeedApplyToCurves(KFCurve**, int) { return false; }
bool KRudKFCurveFilters::NeedApplyToCurveNode(KFCurveNode&, bool) { return false; }
bool KRudKFCurveFilters::Apply(KFCurve&) { return false; }
bool KRudKFCurveFilters::ApplyToCurves(KFCurve**, int) { return false; }
bool KRudKFCurveFilters::ApplyToCurveNode(KFCurveNode&, bool) { return false; }
void KRudKFCurveFilters::Reset() {}
// The wrappers answer with the address of a reference and so never with null; only the bare class
// does.
KError* KRudKFCurveFilters::GetError() { return nullptr; }

// --- Forwarding to the owned filter -----------------------------------------------

KRudKFCurveFilterWrapper::KRudKFCurveFilterWrapper(KRudObjectRegistrar* manager, const char* name,
                                                   KFCurveFilter* filter)
    : KRudKFCurveFilters(manager, name), mFilter(filter)
{
}

// This is where the wrapper frees its filter: the destructor is defaulted and does not.
void KRudKFCurveFilterWrapper::Destruct(bool recursive, bool dependents)
{
    // The filter goes first, while the object is still whole. The base call carries out the
    // object's own destruction, so no member should be touched after it.
    delete mFilter;
    mFilter = nullptr;
    KRudKFCurveFilters::Destruct(recursive, dependents);
}

// The forwarding methods use mFilter without a null test. They rely on each concrete constructor
// passing a new filter, and must not be called once Destruct has cleared the pointer.
const char* KRudKFCurveFilterWrapper::GetName() const { return mFilter->GetName(); }
KTime KRudKFCurveFilterWrapper::GetStartTime() const { return mFilter->GetStartTime(); }
void KRudKFCurveFilterWrapper::SetStartTime(KTime start) { mFilter->SetStartTime(start); }
KTime KRudKFCurveFilterWrapper::GetStopTime() const { return mFilter->GetStopTime(); }
void KRudKFCurveFilterWrapper::SetStopTime(KTime stop) { mFilter->SetStopTime(stop); }

int KRudKFCurveFilterWrapper::GetStartKeyIndex(const KFCurve& curve) const
{
    return mFilter->GetStartKeyIndex(curve);
}

int KRudKFCurveFilterWrapper::GetStopKeyIndex(const KFCurve& curve) const
{
    return mFilter->GetStopKeyIndex(curve);
}

bool KRudKFCurveFilterWrapper::NeedApply(KFCurve& curve) { return mFilter->NeedApply(curve); }

bool KRudKFCurveFilterWrapper::NeedApplyToCurves(KFCurve** curves, int count)
{
    return mFilter->NeedApplyToCurves(curves, count);
}

bool KRudKFCurveFilterWrapper::NeedApplyToCurveNode(KFCurveNode& node, bool recursive)
{
    return mFilter->NeedApplyToCurveNode(node, recursive);
}

bool KRudKFCurveFilterWrapper::Apply(KFCurve& curve) { return mFilter->Apply(curve); }

bool KRudKFCurveFilterWrapper::ApplyToCurves(KFCurve** curves, int count)
{
    return mFilter->ApplyToCurves(curves, count);
}

bool KRudKFCurveFilterWrapper::ApplyToCurveNode(KFCurveNode& node, bool recursive)
{
    return mFilter->ApplyToCurveNode(node, recursive);
}

void KRudKFCurveFilterWrapper::Reset() { mFilter->Reset(); }
// The error object belongs to the filter, so the pointer ends with it in Destruct and is not to be
// kept or deleted by the caller.
KError* KRudKFCurveFilterWrapper::GetError() { return &mFilter->GetError(); }

// --- The wrappers -------------------------------------------------------------------

KRudKFCurveFilterConstantKeyReducer::KRudKFCurveFilterConstantKeyReducer(
    KRudObjectRegistrar* manager, const char* name)
    : KRudKFCurveFilterWrapper(manager, name, new KFCurveFilterConstantKeyReducer)
{
}

KRudKFCurveFilterMatrixConverter::KRudKFCurveFilterMatrixConverter(KRudObjectRegistrar* manager,
                                                                   const char* name)
    : KRudKFCurveFilterWrapper(manager, name, new KFCurveFilterMatrixConverter)
{
}

KRudKFCurveFilterResample::KRudKFCurveFilterResample(KRudObjectRegistrar* manager,
                                                     const char* name)
    : KRudKFCurveFilterWrapper(manager, name, new KFCurveFilterResample)
{
}

KRudKFCurveFilterUnroll::KRudKFCurveFilterUnroll(KRudObjectRegistrar* manager, const char* name)
    : KRudKFCurveFilterWrapper(manager, name, new KFCurveFilterUnroll)
{
}

// SetShift depends on the type made here; another filter class in this place would break its cast.
KRudKFCurveFilterTSS::KRudKFCurveFilterTSS(KRudObjectRegistrar* manager, const char* name)
    : KRudKFCurveFilterWrapper(manager, name, new KFCurveFilterTimeShiftAndScale)
{
}

// The shift is not part of the common filter interface, so it is reached through the concrete type
// and cannot be set through a KRudKFCurveFilters pointer.
void KRudKFCurveFilterTSS::SetShift(KTime shift)
{
    // The static cast checks nothing at run time. It holds because the constructor is the one
    // place that fills mFilter for this class, with a KFCurveFilterTimeShiftAndScale.
    static_cast<KFCurveFilterTimeShiftAndScale*>(mFilter)->SetShift(shift);
}

}  // namespace rudsdk_20102
