#ifndef TESTS_BASE_KFIFODRAIN_H
#define TESTS_BASE_KFIFODRAIN_H

// The reading end of a named pipe, on a thread of its own, for tests that
// write into one: it is open from the start (so a writer's open goes on)
// and keeps everything written until the writer closes. With leaveAtOnce
// it closes as soon as a writer has written, as a reader that quits early
// does; the pipe then holds one page at most, so that a writer of more
// meets the leaving reader however short its content. A writer that never
// comes (one that replaced the pipe instead) leaves it with nothing
// received, never waiting.
//
//     ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
//     KFifoDrain drain(path);
//     ... write into path, close ...
//     EXPECT_EQ(drain.Received(), "content");

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace rudsdk_20102 {

class KFifoDrain {
public:
    explicit KFifoDrain(const std::string& path, bool leaveAtOnce = false)
        : mReader(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          mThread([this, leaveAtOnce] { Drain(leaveAtOnce); })
    {
        if (leaveAtOnce && mReader >= 0)
            fcntl(mReader, F_SETPIPE_SZ, 4096);
    }
    ~KFifoDrain() { Finish(); }
    KFifoDrain(const KFifoDrain&) = delete;
    KFifoDrain& operator=(const KFifoDrain&) = delete;

    // Everything read: after the writer closed, all it wrote.
    const std::string& Received()
    {
        Finish();
        return mReceived;
    }

private:
    void Finish()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        if (mReader >= 0)
            close(mReader);
        mReader = -1;
    }

    // A pipe shows nothing to poll until a writer has come: then its bytes,
    // and once it closed, the end (a read of 0).
    void Drain(bool leaveAtOnce)
    {
        char buffer[4096];
        pollfd watched{mReader, POLLIN, 0};
        while (mReader >= 0) {
            const int events = poll(&watched, 1, 20);
            if (events == 0 && mStop)
                return;
            if (events <= 0)
                continue;
            if (leaveAtOnce) {
                close(mReader);
                mReader = -1;
                return;
            }
            const ssize_t count = read(mReader, buffer, sizeof buffer);
            if (count == 0)
                return;
            if (count > 0)
                mReceived.append(buffer, size_t(count));
        }
    }

    int mReader;
    std::string mReceived;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KFIFODRAIN_H
