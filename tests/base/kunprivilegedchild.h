#ifndef TESTS_BASE_KUNPRIVILEGEDCHILD_H
#define TESTS_BASE_KUNPRIVILEGEDCHILD_H

// Runs a piece of a test as a user without root's rights: root may write
// any file, so what a plain user meets (a read-only file refused) shows
// only in a process that is one. A root test process runs the piece in a
// child that drops to the unprivileged user "nobody" (65534) first; any
// other runs it in place. The piece reports in the text it returns, which
// the caller checks: the child's failures cannot reach the test itself.
//
//     const std::optional<std::string> report = KRunUnprivileged([&] { return Check(); });
//     if (!report) GTEST_SKIP() << "no unprivileged user to run as";

#include <sys/types.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace rudsdk_20102 {

constexpr uid_t kUnprivilegedUser = 65534;

// The report of piece run unprivileged; none when a root process could
// not make a child that drops its rights.
template <class Piece>
std::optional<std::string> KRunUnprivileged(Piece piece)
{
    if (geteuid() != 0)
        return piece();
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const bool dropped = setgroups(0, nullptr) == 0 && setgid(kUnprivilegedUser) == 0 &&
                             setuid(kUnprivilegedUser) == 0 && geteuid() != 0;
        const std::string report = dropped ? piece() : std::string();
        ssize_t sent = 0;
        while (dropped && sent < static_cast<ssize_t>(report.size())) {
            const ssize_t part = write(channel[1], report.data() + sent, report.size() - size_t(sent));
            if (part <= 0)
                break;
            sent += part;
        }
        _exit(dropped ? 0 : 1);
    }
    close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t part; child > 0 && (part = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(part));
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KUNPRIVILEGEDCHILD_H
