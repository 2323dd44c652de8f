/*
 * Checks KStringPool, which keeps one entry per distinct text, so that KPooledString objects with
 * equal text share one buffer. The pool is a single shared object with an explicit lifetime:
 * Create must run before texts can be interned, and after Destroy new pooled strings come out
 * null.
 */
#include "rudfilesdk/base/kstringpool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rudsdk_20102 {
namespace {

class KStringPoolTest : public ::testing::Test {
protected:
    // Each test starts with a pool of its own, so entries don't carry over between tests.
    void SetUp() override { KStringPool::Create(); }
    void TearDown() override { KStringPool::Destroy(); }
};

TEST_F(KStringPoolTest, EqualTextsShareOneEntry) {
    // Assembled at run time so that its address differs from the literal's; only a lookup by
    // content can then match them.
    std::string builtAtRunTime = "Lcl ";
    builtAtRunTime += "Translation";
    const KPooledString first("Lcl Translation");
    const int count = KStringPool::Get()->GetCount();
    const KPooledString second(builtAtRunTime.c_str());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.Buffer(), second.Buffer());
    EXPECT_EQ(KStringPool::Get()->GetCount(), count);
    EXPECT_STREQ(second.Buffer(), "Lcl Translation");
    EXPECT_NE(first, KPooledString("Lcl Rotation"));
}

// Enough texts to regrow the table several times: every text keeps its
// entry and its address, and finds it again after the growth.
TEST_F(KStringPoolTest, EntriesOutliveTheTableGrowing) {
    KStringPool& pool = *KStringPool::Get();
    // Counts are taken relative to this, so the test doesn't depend on a new pool being empty.
    const int before = pool.GetCount();
    const int textCount = 10000;
    std::vector<const KString*> entries;
    for (int i = 0; i < textCount; ++i) {
        const std::string text = "Property " + std::to_string(i);
        entries.push_back(pool.Intern(text.c_str()));
        ASSERT_NE(entries.back(), nullptr);
    }
    EXPECT_EQ(pool.GetCount(), before + textCount);
    for (int i = 0; i < textCount; ++i) {
        const std::string text = "Property " + std::to_string(i);
        // Interning again must return the address from the first pass, and the final count shows
        // that nothing was added.
        EXPECT_EQ(pool.Intern(text.c_str()), entries[i]);
        EXPECT_STREQ(entries[i]->Buffer(), text.c_str());
    }
    EXPECT_EQ(pool.GetCount(), before + textCount);
}

TEST_F(KStringPoolTest, NullTextsAndTheAbsentPool) {
    // The constructor turns null into the entry for "", while Assign with null below leaves a null
    // string that still reads as "".
    const KPooledString fromNull(nullptr);
    EXPECT_FALSE(fromNull.IsNull());
    EXPECT_EQ(fromNull, KPooledString(""));

    KPooledString assigned("x");
    assigned.Assign(nullptr);
    EXPECT_TRUE(assigned.IsNull());
    EXPECT_STREQ(assigned.Buffer(), "");

    KStringPool::Create();  // a second Create keeps the pool
    EXPECT_EQ(KPooledString("x"), KPooledString("x"));

    KStringPool::Destroy();
    EXPECT_EQ(KStringPool::Get(), nullptr);
    EXPECT_TRUE(KPooledString("x").IsNull());
    EXPECT_TRUE(KPooledString().Assign("x").IsNull());
    // Leaves a pool in place for TearDown to destroy.
    KStringPool::Create();
}

}  // namespace
}  // namespace rudsdk_20102
