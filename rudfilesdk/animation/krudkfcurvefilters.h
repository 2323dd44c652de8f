#ifndef RUDFILESDK_ANIMATION_KRUDKFCURVEFILTERS_H
#define RUDFILESDK_ANIMATION_KRUDKFCURVEFILTERS_H

// Curve filters as SDK objects.
//
// KRudKFCurveFilters is an object that stands for one curve filter
// (kfcurvefilter.h), so that a filter can be created by class through the
// SDK manager, named and destroyed like any other object. The bare class
// owns no filter: its operations answer false, 0 or null. Each wrapper
// class owns one filter, made with the object and deleted when the object
// is destroyed, and forwards every operation to it.

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KError;
class KFCurve;
class KFCurveFilter;
class KFCurveNode;

class KRudKFCurveFilters : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudKFCurveFilters)

public:
    // The filter's name in place of the object's; null without a filter.
    const char* GetName() const override;
    virtual KTime GetStartTime() const;
    virtual void SetStartTime(KTime start);
    virtual KTime GetStopTime() const;
    virtual void SetStopTime(KTime stop);
    virtual int GetStartKeyIndex(const KFCurve& curve) const;
    virtual int GetStopKeyIndex(const KFCurve& curve) const;
    virtual bool NeedApply(KFCurve& curve);
    virtual bool NeedApplyToCurves(KFCurve** curves, int count);
    virtual bool NeedApplyToCurveNode(KFCurveNode& node, bool recursive);
    virtual bool Apply(KFCurve& curve);
    virtual bool ApplyToCurves(KFCurve** curves, int count);
    virtual bool ApplyToCurveNode(KFCurveNode& node, bool recursive);
    virtual void Reset();
    // The filter's error object; null without a filter.
    virtual KError* GetError();

protected:
    KRudKFCurveFilters(KRudObjectRegistrar* manager, const char* name);
    ~KRudKFCurveFilters() override = default;
};

// The part shared by the wrappers: ownership of the filter and the
// forwarding.
class KRudKFCurveFilterWrapper : public KRudKFCurveFilters {
public:
    const char* GetName() const override;
    KTime GetStartTime() const override;
    void SetStartTime(KTime start) override;
    KTime GetStopTime() const override;
    void SetStopTime(KTime stop) override;
    int GetStartKeyIndex(const KFCurve& curve) const override;
    int GetStopKeyIndex(const KFCurve& curve) const override;
    bool NeedApply(KFCurve& curve) override;
    bool NeedApplyToCurves(KFCurve** curves, int count) override;
    bool NeedApplyToCurveNode(KFCurveNode& node, bool recursive) override;
    bool Apply(KFCurve& curve) override;
    bool ApplyToCurves(KFCurve** curves, int count) override;
    bool ApplyToCurveNode(KFCurveNode& node, bool recursive) override;
    void Reset() override;
    KError* GetError() override;

protected:
    // Takes ownership of filter.
    KRudKFCurveFilterWrapper(KRudObjectRegistrar* manager, const char* name, KFCurveFilter* filter);
    ~KRudKFCurveFilterWrapper() override = default;
    // Deletes the filter, then the object's own destruction.
    void Destruct(bool recursive, bool dependents) override;

    KFCurveFilter* mFilter;
};

// Owns a KFCurveFilterConstantKeyReducer.
class KRudKFCurveFilterConstantKeyReducer : public KRudKFCurveFilterWrapper {
    KRUD_OBJECT_DECLARE(KRudKFCurveFilterConstantKeyReducer)
protected:
    KRudKFCurveFilterConstantKeyReducer(KRudObjectRegistrar* manager, const char* name);
};

// Owns a KFCurveFilterMatrixConverter.
class KRudKFCurveFilterMatrixConverter : public KRudKFCurveFilterWrapper {
    KRUD_OBJECT_DECLARE(KRudKFCurveFilterMatrixConverter)
protected:
    KRudKFCurveFilterMatrixConverter(KRudObjectRegistrar* manager, const char* name);
};

// Owns a KFCurveFilterResample.
class KRudKFCurveFilterResample : public KRudKFCurveFilterWrapper {
    KRUD_OBJECT_DECLARE(KRudKFCurveFilterResample)
protected:
    KRudKFCurveFilterResample(KRudObjectRegistrar* manager, const char* name);
};

// Owns a KFCurveFilterUnroll.
class KRudKFCurveFilterUnroll : public KRudKFCurveFilterWrapper {
    KRUD_OBJECT_DECLARE(KRudKFCurveFilterUnroll)
protected:
    KRudKFCurveFilterUnroll(KRudObjectRegistrar* manager, const char* name);
};

// Owns a KFCurveFilterTimeShiftAndScale.
class KRudKFCurveFilterTSS : public KRudKFCurveFilterWrapper {
    KRUD_OBJECT_DECLARE(KRudKFCurveFilterTSS)
public:
    // The filter's time shift.
    void SetShift(KTime shift);

protected:
    KRudKFCurveFilterTSS(KRudObjectRegistrar* manager, const char* name);
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KRUDKFCURVEFILTERS_H
