#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODELIMITSACCESSOR_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODELIMITSACCESSOR_H

// KRudNodeLimitsAccessor: a node's limits as a file's "Limits" block sees
// them.
//
// Files describe limits per kind (translation, rotation, scaling) as "auto"
// (not active), "enable" (all six bounds on or off), a default vector, the
// bounds, and for rotation a rotation type and an axis. Readers and writers
// build an accessor on the stack over the node's limits and map the
// block's fields onto it. The rotation "default" is the source set's
// pre-rotation and the rotation "axis" its post-rotation.
//
// kind is KRudLimits::EKind; other kinds do nothing and read as neutral
// values.

#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

class KRudLimits;
class KRudNodeLimits;

class KRudNodeLimitsAccessor {
public:
    // Axis length 1.0.
    explicit KRudNodeLimitsAccessor(KRudNodeLimits& limits) : mLimits(limits) {}

    // The kind's active bit becomes !isAuto; rotation limits that become
    // active also make the source set use its rotation space for limits
    // only.
    void SetAuto(int kind, bool isAuto);
    // True for other kinds.
    bool GetAuto(int kind) const;
    // All six bounds of the kind on or off.
    void SetEnable(int kind, bool enable);
    bool GetEnable(int kind) const;
    // Translation and scaling: both bounds; rotation: the pre-rotation.
    void SetDefault(int kind, const KRudVector4& vector);
    KRudVector4 GetDefault(int kind) const;
    KRudVector4 GetMin(int kind) const;
    void SetMax(int kind, const KRudVector4& max);
    KRudVector4 GetMax(int kind) const;

    // Non-zero: "Euler XYZ"; 0: "Spheric XYZ" (clamped rotation).
    void SetRotationType(int type);
    // The source set's order is not "Spheric XYZ".
    bool GetRotationType() const;
    bool GetRotationClampType() const;
    void SetAxis(const KRudVector4& axis);
    KRudVector4 GetAxis() const;
    void SetAxisLength(double length) { mAxisLength = length; }
    double GetAxisLength() const { return mAxisLength; }

private:
    KRudLimits* Limits(int kind) const;
    int SourceRotationOrder() const;

    KRudNodeLimits& mLimits;
    double mAxisLength = 1.0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODELIMITSACCESSOR_H
