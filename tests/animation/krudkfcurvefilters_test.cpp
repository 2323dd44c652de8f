/*
 * Runs the curve filter objects through their public interface and checks what they report and how
 * they change curves. Every test starts with a fresh SDK manager from the fixture. Filters come
 * from it either by class name through the registry or through a typed Create call, and are
 * destroyed by the test before the manager goes. The tests then compare the filter's state, or the
 * keys of the curves it worked on, with the expected outcome.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudkfcurvefilters.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

class FilterObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        ASSERT_NE(mManager, nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    // The cast is unchecked, so className must name KRudKFCurveFilters or a class derived from it.
    // An unknown name is only a non-fatal failure and the creation call still runs, which is why
    // callers check the result for null.
    KRudKFCurveFilters* Create(const char* className)
    {
        const KRudClassId classId = KRudClassRegistry::FindClass(className);
        EXPECT_TRUE(classId.IsValid()) << className;
        return static_cast<KRudKFCurveFilters*>(
            KRudObjectRegistrar::CreateClass(mManager, classId, "filter"));
    }

    KRudSdkManager* mManager = nullptr;
};

TEST_F(FilterObjectsTest, WrappersByClassName)
{
    struct Case {
        const char* className;
        const char* filterName;
    };
    const Case cases[] = {
        {"KRudKFCurveFilterConstantKeyReducer", "Constant Key Reducer"},
        {"KRudKFCurveFilterMatrixConverter", "FCurve Matrix Converter"},
        {"KRudKFCurveFilterResample", "FCurve Resample"},
        {"KRudKFCurveFilterUnroll", "Unroll Filter"},
        {"KRudKFCurveFilterTSS", "TimeShiftAndScaleFilter"},
    };
    for (const Case& c : cases) {
        KRudKFCurveFilters* filter = Create(c.className);
        ASSERT_NE(filter, nullptr) << c.className;
        EXPECT_EQ(filter->GetClassId().GetParent(), KRudKFCurveFilters::ClassId) << c.className;
        EXPECT_STREQ(filter->GetClassId().GetName(), c.className);
        EXPECT_STREQ(filter->GetName(), c.filterName);
        ASSERT_NE(filter->GetError(), nullptr);
        // An error object that has recorded nothing yet reports -1. A recorded error can have ID
        // 0, so 0 does not mean "no error".
        EXPECT_EQ(filter->GetError()->GetLastErrorID(), -1);

        filter->SetStartTime(Seconds(1.0));
        EXPECT_EQ(filter->GetStartTime(), Seconds(1.0)) << c.className;
        // Reset comes before the query so that the 1 s start time set above plays no part in it.
        // The keys at 0, 1 and 2 s then give index 2, the last key.
        filter->Reset();
        KFCurve curve;
        AddKeys(curve, {{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 2.0f}});
        EXPECT_EQ(filter->GetStopKeyIndex(curve), 2) << c.className;
        filter->Destroy();
    }
}

TEST_F(FilterObjectsTest, BareBaseHasNoFilter)
{
    KRudKFCurveFilters* filter = Create("KRudKFCurveFilters");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetClassId().GetParent(), KRudObject::ClassId);
    EXPECT_EQ(filter->GetName(), nullptr);
    EXPECT_EQ(filter->GetError(), nullptr);
    // With no filter behind the object there is nowhere to keep the time, so the setter has no
    // effect and the getter answers zero.
    filter->SetStartTime(Seconds(1.0));
    EXPECT_EQ(filter->GetStartTime(), KTime(0));
    KFCurve curve;
    AddKeys(curve, {{0.0, 0.0f}, {1.0, 1.0f}});
    EXPECT_FALSE(filter->Apply(curve));
    EXPECT_FALSE(filter->NeedApply(curve));
    // The last key here has index 1, so the 0 is a fixed answer and not one worked out from the
    // curve.
    EXPECT_EQ(filter->GetStopKeyIndex(curve), 0);
    filter->Destroy();
}

// Remembers whether one block went back through the free hook.
struct FreeWatch {
    // The hook is a plain function without a context argument, so what it watches has to be
    // static.
    inline static const void* sWatched = nullptr;
    inline static bool sFreed = false;
    static void Free(void* block)
    {
        // Without the null test, freeing a null pointer while nothing is watched would count as a
        // hit.
        if (block && block == sWatched)
            sFreed = true;
        std::free(block);
    }
};

TEST_F(FilterObjectsTest, DestroyingTheObjectDeletesItsFilter)
{
    const KMemoryHooks previous = KSetMemoryHooks({nullptr, nullptr, nullptr, &FreeWatch::Free, nullptr});
    KRudKFCurveFilters* filter = Create("KRudKFCurveFilterTSS");
    ASSERT_NE(filter, nullptr);
    // The filter's error message is a block of its own.
    KFCurve curve;
    // An empty curve makes Apply fail, which leaves the message whose block is watched next.
    EXPECT_FALSE(filter->Apply(curve));
    FreeWatch::sWatched = filter->GetError()->GetLastErrorString();
    // Cleared right before Destroy, so that only a free made by the destruction can set it.
    FreeWatch::sFreed = false;
    filter->Destroy();
    EXPECT_TRUE(FreeWatch::sFreed);
    FreeWatch::sWatched = nullptr;
    KSetMemoryHooks(previous);
}

TEST_F(FilterObjectsTest, TimeShiftObjectMovesEveryKeyOfATree)
{
    std::unique_ptr<KFCurveNode> tree(KFCurveNode::Create("Transform"));
    tree->Add(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {0, 1}, {0, 1, 2}, {5}));
    tree->Add(TransformChannel("R", KFCurveNode::eLAYER_EULER_ROTATION, {0, 1}, {}, {}));

    KRudKFCurveFilterTSS* shift = KRudKFCurveFilterTSS::Create(mManager, "shift");
    ASSERT_NE(shift, nullptr);
    // The range is opened at both ends so that no key falls outside it and stays unshifted.
    shift->SetStartTime(KTime(KTime::kMinusInfinite));
    shift->SetStopTime(KTime(KTime::kInfinite));
    shift->SetShift(Seconds(1.0));
    EXPECT_TRUE(shift->ApplyToCurveNode(*tree, true));
    shift->Destroy();

    const KFCurve& ty = *tree->Get(0)->Get(1)->GetCurve();
    ASSERT_EQ(ty.KeyGetCount(), 3);
    // Keys at 0, 1 and 2 s must end at 1, 2 and 3 s.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ty.KeyGetTime(i), Seconds(i + 1.0));
    // The 5 given for Z is a key value, not a time: its single key sat at 0 s and moves to 1 s.
    EXPECT_EQ(tree->Get(0)->Get(2)->GetCurve()->KeyGetTime(0), Seconds(1.0));
    EXPECT_EQ(tree->Get(1)->Get(0)->GetCurve()->KeyGetTime(1), Seconds(2.0));
}

TEST_F(FilterObjectsTest, ConstantKeyReducerObject)
{
    KRudKFCurveFilterConstantKeyReducer* reducer =
        KRudKFCurveFilterConstantKeyReducer::Create(mManager, "reducer");
    ASSERT_NE(reducer, nullptr);
    // X holds three equal keys, Y rises from 0 to 2 and Z has no keys, so only X is constant and
    // has keys to lose.
    std::unique_ptr<KFCurveNode> node(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION,
                                                       {2, 2, 2}, {0, 1, 2}, {}));
    EXPECT_TRUE(reducer->ApplyToCurveNode(*node, true));
    EXPECT_EQ(node->Get(0)->GetCurve()->KeyGetCount(), 0);
    // The keys are gone but the constant survives as the curve's own value, so X still evaluates
    // to 2.
    EXPECT_EQ(node->Get(0)->GetCurve()->GetValue(), 2.0f);
    EXPECT_EQ(node->Get(1)->GetCurve()->KeyGetCount(), 3);
    reducer->Destroy();
}

}  // namespace
