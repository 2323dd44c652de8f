// Peak memory of one operation in a process of its own. The benchmark runs
// itself again with arguments naming the operation (the child's body hands
// them to its own code); the child resets its peak resident size, does the
// operation once and prints how far the peak rose above what it held just
// before. A fresh process keeps the parent's heap (freed blocks it would
// reuse) out of the figure, and counts every allocator alike: the SDK's,
// libxml2's and a peer's.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchregistry.h"

extern char** environ;

namespace bench {

// The flag that tells a benchmark's body it runs as such a child.
constexpr const char* kPeakChildFlag = "--peak-of";

// A field of /proc/self/status in bytes (VmRSS: resident now, VmHWM: the
// peak); -1 when it cannot be read.
inline long long StatusBytes(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long long kilobytes = -1;
    const size_t length = std::strlen(field);
    while (kilobytes < 0 && std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            kilobytes = std::atoll(line + length + 1);
    }
    std::fclose(status);
    return kilobytes < 0 ? -1 : kilobytes * 1024;
}

// In the child: body once, then the rise of the peak printed. The exit code.
template <typename Body>
int PrintPeakRise(Body body)
{
    // Writing 5 sets the peak back to the resident size now.
    const int refs = open("/proc/self/clear_refs", O_WRONLY);
    const bool reset = refs >= 0 && write(refs, "5", 1) == 1;
    if (refs >= 0)
        close(refs);
    const long long before = StatusBytes("VmRSS");
    if (!reset || before < 0)
        return 1;
    if (!body())
        return 1;
    std::printf("%lld\n", StatusBytes("VmHWM") - before);
    return 0;
}

// In the parent: this benchmark run again as
// "rudbench <this benchmark> --peak-of args...";
// the rise of the peak it printed last, or -1 when it failed.
inline long long PeakRiseInChild(const std::vector<std::string>& args)
{
    std::vector<std::string> words = {"/proc/self/exe", RunningBenchmark(), kPeakChildFlag};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = -1;
    const bool spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t got; spawned && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 1;
    if (!spawned || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // The figure is the last line: the operation may have printed before it.
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    const size_t lineStart = output.rfind('\n');
    return std::atoll(output.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1));
}

}  // namespace bench
