/*
 * Checks that the thread holding a critical section can enter it again while other threads stay
 * out.
 */
#include "rudfilesdk/base/kcriticalsection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace rudsdk_20102 {
namespace {

TEST(KCriticalSectionTest, ReentrantForItsOwnerAndExclusiveForOthers) {
    KCriticalSection section;
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            KCriticalSectionLock outer(section);
            KCriticalSectionLock inner(section);  // the holder enters again
            // Read and store are separate steps, so two threads inside together could lose an
            // increment and end below 4 * 10000.
            const int seen = counter;
            counter = seen + 1;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counter, 40000);
}

}  // namespace
}  // namespace rudsdk_20102
