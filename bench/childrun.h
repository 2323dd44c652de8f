// The running benchmark run again in a fresh process, for what a process
// of its own measures: the first use of a process (nothing made, no block
// freed to reuse), or a peak that the parent's heap would hide. The child
// is "rudbench <this benchmark> <flag> args..."; its body tells it by the
// flag and hands the args to its own code.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/benchregistry.h"

extern char** environ;

namespace bench {

// What the child printed, once it ended with exit code 0; false, with
// output left empty, when it could not be run or failed.
inline bool RunInChild(const char* flag, const std::vector<std::string>& args, std::string& output)
{
    output.clear();
    std::vector<std::string> words = {"/proc/self/exe", RunningBenchmark(), flag};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = -1;
    const bool spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char buffer[256];
    for (ssize_t got; spawned && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 1;
    if (!spawned || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        output.clear();
        return false;
    }
    return true;
}

}  // namespace bench
