#ifndef TESTS_ANIMATION_KFCURVENODE_TEST_SUPPORT_H
#define TESTS_ANIMATION_KFCURVENODE_TEST_SUPPORT_H

// Helpers of the channel-node tests: transform channels whose "X", "Y",
// "Z" curves hold linear keys at 0, 1, 2 ... seconds.

#include <initializer_list>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "tests/animation/kfcurve_test_support.h"

namespace kfcurvetest {

using rudsdk_20102::KFCurveNode;

using Values = std::initializer_list<double>;

// Linear keys at 0, 1, 2 ... seconds.
inline rudsdk_20102::KFCurve* LinearCurve(Values values)
{
    KFCurve* curve = KFCurve::Create();
    double seconds = 0.0;
    for (double value : values) {
        curve->KeyAdd(Seconds(seconds), MakeKey({seconds, float(value),
                                                 rudsdk_20102::eKFCURVE_INTERPOLATION_LINEAR, 0}));
        seconds += 1.0;
    }
    return curve;
}

// Keys of value 0 at the given times.
inline void AddKeysAt(KFCurve& curve, Values seconds)
{
    for (double at : seconds)
        curve.KeyAdd(Seconds(at), MakeKey({at, 0.0f, rudsdk_20102::eKFCURVE_INTERPOLATION_LINEAR, 0}));
}

// A channel with the children "X", "Y", "Z", each with a curve.
inline KFCurveNode* TransformChannel(const char* name, int layerType, Values x, Values y, Values z)
{
    static const char* const kTypes[] = {nullptr, "Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
    const char* typeName = layerType >= 1 && layerType <= 3 ? kTypes[layerType] : nullptr;
    KFCurveNode* node = KFCurveNode::Create(
        name, typeName ? rudsdk_20102::KDataTypeFindByName(typeName) : nullptr, layerType);
    const Values* axes[3] = {&x, &y, &z};
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        KFCurveNode* child = KFCurveNode::Create(names[i]);
        child->FCurveReplace(LinearCurve(*axes[i]));
        node->Add(child);
    }
    return node;
}

inline KFCurveNode* RotationNode(Values x, Values y, Values z)
{
    return TransformChannel("R", KFCurveNode::eLAYER_EULER_ROTATION, x, y, z);
}

}  // namespace kfcurvetest

#endif  // TESTS_ANIMATION_KFCURVENODE_TEST_SUPPORT_H
