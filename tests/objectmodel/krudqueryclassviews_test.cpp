// Views of class queries on an object's root property, kept up as objects
// connect: each lists, in connection order, the connections of objects
// whose runtime class is its class or derives from it, judged when they
// connect.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudquery.h"
#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "tests/objectmodel/krudtestregistrar.h"

using namespace rudsdk_20102;

namespace {

class ClassViewTest : public ::testing::Test {
protected:
    void SetUp() override { mHub = KRudObject::Create(&mManager, "hub"); }

    // Classes made for the test: class i derives from class (i - 1) / 2,
    // class 0 from KRudObject, so that the views' classes share ancestors.
    void MakeClasses(int count) {
        for (int i = 0; i < count; ++i) {
            const KRudClassId parent = i == 0 ? KRudObject::ClassId : mClasses[(i - 1) / 2];
            const std::string name = "ViewTestClass" + std::to_string(i);
            mClasses.push_back(
                mManager.mClasses.RegisterClass(name.c_str(), parent, nullptr, nullptr, nullptr));
        }
    }
    KRudObject* MakeObject(const KRudClassId& runtimeClass) {
        KRudObject* object = KRudObject::Create(&mManager, "o");
        EXPECT_TRUE(object->SetRuntimeClassId(runtimeClass));
        return object;
    }
    // What the view of classId lists, through the property's class calls.
    std::vector<KRudObject*> Viewed(const KRudClassId& classId) const {
        const KRudProperty members(mHub->GetRootProperty());
        std::vector<KRudObject*> out;
        for (int i = 0; i < members.GetSrcObjectCountOfClass(classId); ++i)
            out.push_back(members.GetSrcObjectOfClass(classId, i));
        return out;
    }
    bool Connect(KRudObject* object) {
        return KRudProperty(mHub->GetRootProperty()).ConnectSrcObject(object);
    }

    KRudTestRegistrar mManager;
    KRudObject* mHub = nullptr;
    std::vector<KRudClassId> mClasses;
};

}  // namespace

// Objects of related classes connect at random; views made before the
// connects (kept up one connect at a time) and views made after them
// (filled in one walk) list exactly the objects of their class and its
// descendants, in order, duplicates included. Fifteen classes, half of
// them viewed before; and eighty, all viewed before (more views than a
// point with many connections keeps answers for), each object connecting
// a few times in a row (so that the answers kept for its class are used).
TEST_F(ClassViewTest, ViewsOfManyClassesListTheirClassesInOrder) {
    struct Case {
        int classes;
        int viewedBeforeStride;
        int connects;
        int inARow;
    };
    MakeClasses(80);
    for (const Case& test : {Case{15, 2, 200, 1}, Case{80, 1, 400, 4}}) {
        SCOPED_TRACE(test.classes);
        mHub = KRudObject::Create(&mManager, "hub");
        std::vector<KRudObject*> objects;
        for (int i = 0; i < 2 * test.classes; ++i)
            objects.push_back(MakeObject(mClasses[i % test.classes]));
        objects.push_back(KRudObject::Create(&mManager, "plain"));
        // The hub's first connection gives it the point that keeps views.
        std::vector<KRudObject*> connected{objects.back()};
        ASSERT_TRUE(Connect(objects.back()));
        for (int c = 0; c < test.classes; c += test.viewedBeforeStride) Viewed(mClasses[c]);

        std::minstd_rand random(11);
        for (int i = 0; i < test.connects; i += test.inARow) {
            KRudObject* object = objects[random() % objects.size()];
            for (int again = 0; again < test.inARow; ++again) {
                ASSERT_TRUE(Connect(object));
                connected.push_back(object);
            }
        }
        KRudQueryClassId::MakeViews(mHub->GetRootProperty(), &mClasses[1], test.classes - 1);
        for (int c = 0; c < test.classes; ++c) {
            std::vector<KRudObject*> expected;
            for (KRudObject* object : connected)
                if (object->GetRuntimeClassId().IsA(mClasses[c])) expected.push_back(object);
            EXPECT_EQ(Viewed(mClasses[c]), expected) << "class " << c;
        }
        EXPECT_EQ(Viewed(KRudObject::ClassId), connected);
    }
}

// A view judges an object by its runtime class when it connects: an object
// whose class changes after the views answered for it is judged by its new
// class at its next connect, and a view made afterwards judges every entry
// by the class the object has then. On the bare graph, without the owners'
// connect notifications.
TEST_F(ClassViewTest, ViewsFollowARuntimeClassThatChanges) {
    MakeClasses(3);  // 1 and 2 both derive from 0
    KRudPropertyHandle hub = mHub->GetRootProperty();
    using Objects = std::vector<KRudObject*>;
    const auto viewed = [&hub](const KRudClassId& classId) {
        KRudQueryRef query = KRudQueryClassId::Make(classId);
        Objects out;
        for (int i = 0; i < hub.GetSrcCount(query->GetFilter()); ++i) {
            const KRudPropertyHandle source = hub.GetSrc(query->GetFilter(), i);
            out.push_back(source.GetPage()->GetOwner()->GetOwnerObject());
        }
        return out;
    };
    const KRudClassId& base = mClasses[0];
    const KRudClassId& first = mClasses[1];
    const KRudClassId& second = mClasses[2];
    KRudObject* changing = MakeObject(first);
    KRudObject* other = MakeObject(first);
    const auto connect = [&hub](KRudObject* object) {
        return hub.ConnectSrc(object->GetRootProperty(), 0);
    };
    ASSERT_TRUE(connect(other));
    viewed(first);
    viewed(second);

    ASSERT_TRUE(connect(changing));
    ASSERT_TRUE(connect(other));
    ASSERT_TRUE(changing->SetRuntimeClassId(second));
    ASSERT_TRUE(connect(changing));
    ASSERT_TRUE(connect(other));

    EXPECT_EQ(viewed(first), (Objects{other, changing, other, other}));
    EXPECT_EQ(viewed(second), (Objects{changing}));
    // Made now: both entries of the changed object are of its new class.
    EXPECT_EQ(viewed(base), (Objects{other, changing, other, changing, other}));
    ASSERT_TRUE(changing->SetRuntimeClassId(KRudObject::ClassId));
    ASSERT_TRUE(connect(changing));
    EXPECT_EQ(viewed(base), (Objects{other, changing, other, changing, other}));
    EXPECT_EQ(viewed(second), (Objects{changing}));
    EXPECT_EQ(viewed(KRudObject::ClassId).size(), 6u);
}

namespace {

// A view of its own (not made by its parent) that changes an object's
// runtime class when it is asked to accept a source.
class ClassChangingView : public KRudConnectionPoint {
public:
    bool ConnectionNotify(int code, KRudConnectionPoint* point, int index,
                          KRudConnectionPoint* other, uint8_t type, int extra) override {
        if (code == eACCEPT_AS_SOURCE && mObject) {
            mObject->SetRuntimeClassId(mTo);
            mObject = nullptr;
        }
        return KRudConnectionPoint::ConnectionNotify(code, point, index, other, type, extra);
    }
    KRudObject* mObject = nullptr;
    KRudClassId mTo;
};

}  // namespace

// The views of a point ask the class of a connecting object once for all
// of them, but a view's hook that changes the class in between is seen by
// the views asked after it; also on a point with many connections, which
// keeps its views' answers for the class the object had before the hook.
TEST_F(ClassViewTest, ViewsAskedAfterAHookThatChangesTheClassSeeTheNewClass) {
    MakeClasses(3);  // 1 and 2 both derive from 0
    KRudQueryRef any = KRudQueryClassId::Make(KRudObject::ClassId);
    KRudQueryRef first = KRudQueryClassId::Make(mClasses[1]);
    KRudQueryRef second = KRudQueryClassId::Make(mClasses[2]);
    for (int before : {0, 80}) {  // objects of the first class connected before
        SCOPED_TRACE(before);
        KRudPropertyHandle hub = KRudObject::Create(&mManager, "hub")->GetRootProperty();
        KRudObject* changing = MakeObject(mClasses[1]);
        ASSERT_TRUE(hub.ConnectSrc(MakeObject(mClasses[0])->GetRootProperty(), 0));
        KRudConnectionPoint& point = hub.GetPage()->GetLocalEntry(0)->mConnect->mPoint;

        ClassChangingView hook;
        ASSERT_TRUE(hook.SetParent(&point));
        ASSERT_TRUE(hook.SetFilter(any->GetFilter(), true));
        // The view of the new class right after the hook's: it refused the
        // class the object had before.
        KRudConnectionPoint* secondView = point.GetSubConnectionPoint(second->GetFilter());
        KRudConnectionPoint* firstView = point.GetSubConnectionPoint(first->GetFilter());
        ASSERT_EQ(point.GetViewCount(), 3);  // the hook's view is asked first
        for (int i = 0; i < before; ++i)
            ASSERT_TRUE(hub.ConnectSrc(MakeObject(mClasses[1])->GetRootProperty(), 0));

        hook.mObject = changing;
        hook.mTo = mClasses[2];
        ASSERT_TRUE(hub.ConnectSrc(changing->GetRootProperty(), 0));
        EXPECT_EQ(changing->GetRuntimeClassId(), mClasses[2]);
        EXPECT_EQ(hook.GetSrcCount(), before + 2);
        EXPECT_EQ(firstView->GetSrcCount(), before);
        ASSERT_EQ(secondView->GetSrcCount(), 1);
        EXPECT_EQ(secondView->GetSrc(0)->GetOwner()->GetPage(), changing->GetRootProperty().GetPage());
    }
}

// A point with many connections keeps what its views' class filters
// answered for the classes connecting to it, by view position. A view whose
// filter changes, or a view that leaves (moving the ones after it), between
// two connects is asked again, not answered for from what was kept.
TEST_F(ClassViewTest, LongPointsAskViewsThatChangedBetweenConnects) {
    MakeClasses(3);  // 1 and 2 both derive from 0
    KRudObject* first = MakeObject(mClasses[1]);
    KRudObject* second = MakeObject(mClasses[2]);
    KRudQueryRef firstQuery = KRudQueryClassId::Make(mClasses[1]);
    KRudQueryRef secondQuery = KRudQueryClassId::Make(mClasses[2]);
    using Objects = std::vector<KRudObject*>;
    const auto listed = [](const KRudConnectionPoint& view) {
        Objects out;
        for (int i = 0; i < view.GetSrcCount(); ++i)
            out.push_back(view.GetSrc(i)->GetOwner()->GetPage()->GetOwner()->GetOwnerObject());
        return out;
    };
    constexpr int kPairs = 80;  // well past a short point's length

    enum class Change { eFILTER_CHANGES, eVIEW_LEAVES };
    for (Change change : {Change::eFILTER_CHANGES, Change::eVIEW_LEAVES}) {
        SCOPED_TRACE(change == Change::eFILTER_CHANGES ? "filter changes" : "view leaves");
        KRudPropertyHandle hub = KRudObject::Create(&mManager, "long hub")->GetRootProperty();
        ASSERT_TRUE(hub.ConnectSrc(first->GetRootProperty(), 0));
        KRudConnectionPoint& point = hub.GetPage()->GetLocalEntry(0)->mConnect->mPoint;
        // The changing view comes first: the view after it moves when it leaves.
        auto changing = std::make_unique<KRudConnectionPoint>();
        ASSERT_TRUE(changing->SetParent(&point));
        ASSERT_TRUE(changing->SetFilter(firstQuery->GetFilter(), true));
        KRudConnectionPoint* secondView = point.GetSubConnectionPoint(secondQuery->GetFilter());
        ASSERT_EQ(point.GetViewCount(), 2);

        Objects firsts{first};
        Objects seconds;
        for (int i = 0; i < kPairs; ++i) {
            ASSERT_TRUE(hub.ConnectSrc(second->GetRootProperty(), 0));
            ASSERT_TRUE(hub.ConnectSrc(first->GetRootProperty(), 0));
            seconds.push_back(second);
            firsts.push_back(first);
        }
        Objects changed = firsts;
        if (change == Change::eFILTER_CHANGES) {
            ASSERT_TRUE(changing->SetFilter(secondQuery->GetFilter(), true));
        } else {
            changing.reset();
            ASSERT_EQ(point.GetViewCount(), 1);
        }
        ASSERT_TRUE(hub.ConnectSrc(second->GetRootProperty(), 0));
        ASSERT_TRUE(hub.ConnectSrc(first->GetRootProperty(), 0));
        seconds.push_back(second);
        changed.push_back(second);

        EXPECT_EQ(listed(*secondView), seconds);
        if (changing) {
            EXPECT_EQ(listed(*changing), changed);
        }
    }
}
