#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDLIMITS_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDLIMITS_H

// Transform limits: views on the limit blocks of a transform definition.
//
// A transform definition holds three limit blocks, for translation,
// rotation and scaling. Each has an active bit, which tells the evaluation
// whether the rotation space takes part, and per axis a minimum and a
// maximum, each with its own enable bit, which clamp values. KRudLimits
// views one block; KRudNodeLimits groups the three views on a node's
// definition.

#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

class KRudNode;
class KRudNodeLimitRange;
class KRudTransformDefinition;

class KRudLimits {
public:
    enum EKind { eTRANSLATION = 0, eROTATION = 1, eSCALING = 2 };

    // Views the block of kind in definition; with a null definition the
    // view makes a default one of its own. A kind other than EKind makes a
    // view on nothing: its setters do nothing and its getters give false
    // or a zero vector.
    explicit KRudLimits(KRudTransformDefinition* definition = nullptr, int kind = eTRANSLATION);
    virtual ~KRudLimits();
    KRudLimits(const KRudLimits&) = delete;
    KRudLimits& operator=(const KRudLimits&) = delete;

    int GetKind() const { return mKind; }
    KRudTransformDefinition* GetDefinition() const { return mDefinition; }

    void SetActive(bool active);
    bool GetActive() const;
    void SetMinEnabled(bool x, bool y, bool z);
    void SetMaxEnabled(bool x, bool y, bool z);
    void GetMinEnabled(bool& x, bool& y, bool& z) const;
    void GetMaxEnabled(bool& x, bool& y, bool& z) const;
    // Any of the six enable bits.
    bool GetAnyMinMaxEnabled() const;
    // x, y, z are stored; w is kept.
    void SetMin(const KRudVector4& min);
    void SetMax(const KRudVector4& max);
    KRudVector4 GetMin() const;
    KRudVector4 GetMax() const;

    // The vector clamped per axis by the enabled bounds, the minimum first;
    // the active bit takes no part.
    KRudVector4 Apply(const KRudVector4& vector) const;

private:
    KRudNodeLimitRange* Range() const;

    KRudTransformDefinition* mDefinition;
    bool mOwnsDefinition;
    int mKind;
};

// The limits of a node: views on the translation, rotation and scaling
// blocks of its transform definition.
class KRudNodeLimits {
public:
    // Turns every block off: active and enable bits cleared.
    KRudNodeLimits(KRudNode* node, KRudTransformDefinition& definition);
    KRudNodeLimits(const KRudNodeLimits&) = delete;
    KRudNodeLimits& operator=(const KRudNodeLimits&) = delete;

    void SetTranslationActive(bool active) { mTranslation.SetActive(active); }
    bool GetTranslationActive() const { return mTranslation.GetActive(); }
    void SetRotationActive(bool active) { mRotation.SetActive(active); }
    bool GetRotationActive() const { return mRotation.GetActive(); }
    void SetScalingActive(bool active) { mScaling.SetActive(active); }
    bool GetScalingActive() const { return mScaling.GetActive(); }

    KRudLimits& GetTranslationLimits() { return mTranslation; }
    KRudLimits& GetRotationLimits() { return mRotation; }
    KRudLimits& GetScalingLimits() { return mScaling; }
    const KRudLimits& GetTranslationLimits() const { return mTranslation; }
    const KRudLimits& GetRotationLimits() const { return mRotation; }
    const KRudLimits& GetScalingLimits() const { return mScaling; }
    // The view of KRudLimits::EKind kind; null for another kind.
    KRudLimits* GetLimits(int kind);

    // The other node's whole transform definition (offsets, pivots, inherit
    // type, rotation space, all limits) into this node's.
    void CopyFrom(const KRudNodeLimits& other);

    KRudNode* GetNode() const { return mNode; }

private:
    KRudLimits mTranslation;
    KRudLimits mRotation;
    KRudLimits mScaling;
    KRudNode* mNode;
    KRudTransformDefinition& mDefinition;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDLIMITS_H
