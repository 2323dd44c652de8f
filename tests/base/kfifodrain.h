#ifndef TESTS_BASE_KFIFODRAIN_H
#define TESTS_BASE_KFIFODRAIN_H

// The reading end of a named pipe, on a thread of its own, for tests that
// write into one: it opens the pipe (which lets the writer's open go on)
// and keeps everything written until the writer closes. With leaveAtOnce
// it closes as soon as it is open, as a reader that quits early does.
//
//     ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
//     KFifoDrain drain(path);
//     ... write into path, close ...
//     EXPECT_EQ(drain.Received(), "content");

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace rudsdk_20102 {

class KFifoDrain {
public:
    explicit KFifoDrain(std::string path, bool leaveAtOnce = false)
        : mPath(std::move(path)), mThread([this, leaveAtOnce] { Drain(leaveAtOnce); })
    {
    }
    ~KFifoDrain() { Finish(); }
    KFifoDrain(const KFifoDrain&) = delete;
    KFifoDrain& operator=(const KFifoDrain&) = delete;

    // Everything read, once every writer closed.
    const std::string& Received()
    {
        Finish();
        return mReceived;
    }

private:
    // Waits for the reader to end; one still waiting for a writer (as after
    // a write that never came) is let go by writers that write nothing.
    void Finish()
    {
        while (!mDone) {
            const int writer = open(mPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                close(writer);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (mThread.joinable())
            mThread.join();
    }

    void Drain(bool leaveAtOnce)
    {
        const int reader = open(mPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (reader < 0) {
            mDone = true;
            return;
        }
        char buffer[4096];
        for (ssize_t count; !leaveAtOnce && (count = read(reader, buffer, sizeof buffer)) != 0;) {
            if (count > 0)
                mReceived.append(buffer, size_t(count));
            else if (errno != EINTR)
                break;
        }
        close(reader);
        mDone = true;
    }

    std::string mPath;
    std::string mReceived;
    std::atomic<bool> mDone{false};
    std::thread mThread;
};

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KFIFODRAIN_H
