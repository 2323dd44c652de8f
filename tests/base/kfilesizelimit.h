#ifndef TESTS_BASE_KFILESIZELIMIT_H
#define TESTS_BASE_KFILESIZELIMIT_H

// A full disk for the tests: while a KFileSizeLimit lives, no file of the
// process grows beyond its size. A write past it fails (EFBIG), as on a
// full disk, instead of stopping the process with SIGXFSZ.

#include <sys/resource.h>

#include <csignal>

namespace rudsdk_20102 {

class KFileSizeLimit {
public:
    explicit KFileSizeLimit(rlim_t bytes) : mHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        mSet = getrlimit(RLIMIT_FSIZE, &mPrevious) == 0;
        rlimit limit = mPrevious;
        limit.rlim_cur = bytes;
        mSet = mSet && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~KFileSizeLimit()
    {
        if (mSet)
            setrlimit(RLIMIT_FSIZE, &mPrevious);
        std::signal(SIGXFSZ, mHandler);
    }
    KFileSizeLimit(const KFileSizeLimit&) = delete;
    KFileSizeLimit& operator=(const KFileSizeLimit&) = delete;

    // Whether the limit is in force.
    bool IsSet() const { return mSet; }

private:
    void (*mHandler)(int);
    rlimit mPrevious{};
    bool mSet = false;
};

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KFILESIZELIMIT_H
