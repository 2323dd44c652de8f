/*
 * Wraps a heap-allocated recursive mutex, which keeps the mutex header out of the class's own
 * header; the thread that entered must be the one that leaves.
 */
#include "rudfilesdk/base/kcriticalsection.h"

#include <mutex>

namespace rudsdk_20102 {

struct KCriticalSection::KSystemSection {
    std::recursive_mutex mMutex;
};

KCriticalSection::KCriticalSection() : mSection(new KSystemSection) {}

KCriticalSection::~KCriticalSection() {
    delete mSection;
    mSection = nullptr;
}

void KCriticalSection::Enter() { mSection->mMutex.lock(); }

void KCriticalSection::Leave() { mSection->mMutex.unlock(); }

}  // namespace rudsdk_20102
