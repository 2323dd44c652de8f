#include "rudfilesdk/objectmodel/krudsdkmanagerobjectlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "rudfilesdk/objectmodel/krudobject.h"
#include "tests/objectmodel/krudtestregistrar.h"

using namespace rudsdk_20102;

namespace {

std::vector<KRudObject*> Items(const KRudSdkManagerObjectList& list) {
    std::vector<KRudObject*> out(list.begin(), list.end());
    EXPECT_EQ(static_cast<int>(out.size()), list.GetCount());
    for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list[i], out[static_cast<size_t>(i)]);
    return out;
}

// Objects made through a test registrar, for the lists to file; the
// registrar destroys them.
class TestObjects {
public:
    explicit TestObjects(size_t count) {
        for (size_t i = 0; i < count; ++i) mObjects.push_back(KRudObject::Create(&mRegistrar, ""));
    }
    KRudObject* operator[](size_t i) const { return mObjects[i]; }

private:
    KRudTestRegistrar mRegistrar;
    std::vector<KRudObject*> mObjects;
};

}  // namespace

// A random history of adds and removals, some objects listed more than
// once, removed from the front, the back and anywhere: the list keeps the
// order of a plain vector that erases the first occurrence.
TEST(KRudSdkManagerObjectList, RemovesTheFirstOccurrenceAndKeepsTheOrder) {
    TestObjects objects(200);
    auto object = [&objects](size_t i) { return objects[i]; };
    KRudSdkManagerObjectList list;
    std::vector<KRudObject*> model;
    std::minstd_rand random(11);

    auto remove = [&](KRudObject* item) {
        const auto found = std::find(model.begin(), model.end(), item);
        const bool listed = found != model.end();
        if (listed) model.erase(found);
        EXPECT_EQ(list.Remove(item), listed);
        ASSERT_EQ(Items(list), model);
    };
    for (size_t i = 0; i < 500; ++i) {
        KRudObject* item = object(i < 150 ? i : random() % 200);
        ASSERT_TRUE(list.Add(item));
        model.push_back(item);
    }
    for (int step = 0; step < 300; ++step) ASSERT_NO_FATAL_FAILURE(remove(object(random() % 200)));
    for (int step = 0; !model.empty(); ++step) {
        const size_t at = step % 3 == 0 ? 0 : step % 3 == 1 ? model.size() - 1 : model.size() / 2;
        ASSERT_NO_FATAL_FAILURE(remove(model[at]));
    }
    EXPECT_FALSE(list.Remove(object(0)));
    ASSERT_TRUE(list.Add(object(1)));
    EXPECT_EQ(Items(list), std::vector<KRudObject*>{object(1)});
}

// Emptied from the front and filled again, repeatedly: the first item read
// is always the oldest one still listed.
TEST(KRudSdkManagerObjectList, EmptiedAndFilledAgainReadsTheOldestFirst) {
    TestObjects objects(16);
    auto object = [&objects](size_t i) { return objects[i]; };
    KRudSdkManagerObjectList list;
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(list.Add(object(i)));
        ASSERT_EQ(list[0], object(0));
        ASSERT_TRUE(list.Remove(object(0)));
        ASSERT_EQ(list[0], object(1));
        ASSERT_TRUE(list.Remove(object(2)));
        ASSERT_TRUE(list.Remove(object(1)));
        ASSERT_EQ(list.GetCount(), 0);
    }
    for (size_t i = 0; i < 8; ++i) ASSERT_TRUE(list.Add(object(i)));
    ASSERT_TRUE(list.Remove(object(3)));
    ASSERT_TRUE(list.Remove(object(1)));
    EXPECT_EQ(Items(list), (std::vector<KRudObject*>{object(0), object(2), object(4), object(5),
                                                     object(6), object(7)}));
}
