// Peak memory of one operation in a process of its own. The benchmark runs
// itself again with arguments naming the operation (bench/childrun.h); the
// child resets its peak resident size, does the operation once and prints
// how far the peak rose above what it held just before. A fresh process
// keeps the parent's heap (freed blocks it would reuse) out of the figure,
// and counts every allocator alike: the SDK's, libxml2's and a peer's.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/childrun.h"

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
    std::string output;
    if (!RunInChild(kPeakChildFlag, args, output))
        return -1;
    // The figure is the last line: the operation may have printed before it.
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    const size_t lineStart = output.rfind('\n');
    return std::atoll(output.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1));
}

}  // namespace bench
