// Benchmark helper: the floor's way of reading a text file, in blocks of
// one megabyte into one buffer, handing each line (without its "\n") to a
// callback. Lines must fit in a block.
#ifndef BENCH_TEXTLINES_H
#define BENCH_TEXTLINES_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

template <typename OnLine>
void ForEachLine(const std::string& path, OnLine onLine)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return;
    std::vector<char> buffer(1 << 20);
    size_t held = 0;
    for (;;) {
        const size_t read = std::fread(buffer.data() + held, 1, buffer.size() - held, file);
        held += read;
        const char* p = buffer.data();
        const char* end = p + held;
        while (const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) {
            onLine(p, lineEnd);
            p = lineEnd + 1;
        }
        if (read == 0) {
            if (p < end)
                onLine(p, end);
            break;
        }
        held = size_t(end - p);
        std::memmove(buffer.data(), p, held);
    }
    std::fclose(file);
}

}  // namespace bench

#endif  // BENCH_TEXTLINES_H
