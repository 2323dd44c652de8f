// KString and the dynamic array against the work their semantics require,
// measured in the same run.
//
// Exact-fit strings make every copy and every growing append one
// allocation, one copy and one release: the floor is that sequence written
// out with malloc, memcpy and free over the same bytes. Comparisons and
// searches are held against the C routines they wrap; the array against a
// plain block grown by doubling with realloc and a raw pointer loop.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"

using rudsdk_20102::KArrayTemplate;
using rudsdk_20102::KString;

namespace {

// Keeps the optimiser from discarding a value or assuming it unchanged.
template <typename T>
void Escape(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

struct Timing {
    double mMeasured;
    double mFloor;
};

template <typename Body>
double NsPerOp(long operations, Body& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / operations;
}

// Alternates the operation and its floor (so a busy machine slows both
// alike) and keeps the best run of each.
template <typename Measured, typename Floor>
void Compare(const char* name, long operations, Measured measured, Floor floor) {
    Timing best = {1e300, 1e300};
    for (int run = 0; run < 9; ++run) {
        const double m = NsPerOp(operations, measured);
        const double f = NsPerOp(operations, floor);
        if (m < best.mMeasured) best.mMeasured = m;
        if (f < best.mFloor) best.mFloor = f;
    }
    std::printf("%-30s %8.3f ns   floor %8.3f ns   ratio %5.2f\n", name, best.mMeasured, best.mFloor,
                best.mMeasured / best.mFloor);
}

char* RawCopy(const char* text, size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void StringCopy() {
    const int n = 1000000;
    const KString source("Model::Skeleton|Lcl Translation|X");  // a typical property path
    Compare("string copy (34 bytes)", n,
            [&] {
                for (int i = 0; i < n; ++i) {
                    KString copy(source);
                    Escape(copy);
                }
            },
            [&] {
                for (int i = 0; i < n; ++i) {
                    Escape(source);
                    char* copy = RawCopy(source.Buffer(), source.GetLen());
                    Escape(copy);
                    std::free(copy);
                }
            });
}

void StringAppend() {
    const int rounds = 1000;
    const int appends = 200;
    Compare("string append one char", long{rounds} * appends,
            [&] {
                for (int r = 0; r < rounds; ++r) {
                    KString s;
                    for (int i = 0; i < appends; ++i) s.AppendChar('a');
                    Escape(s);
                }
            },
            [&] {
                for (int r = 0; r < rounds; ++r) {
                    char* data = nullptr;
                    size_t length = 0;
                    for (int i = 0; i < appends; ++i) {
                        char* grown = static_cast<char*>(std::malloc(length + 2));
                        if (length) std::memcpy(grown, data, length);
                        grown[length++] = 'a';
                        grown[length] = '\0';
                        std::free(data);
                        data = grown;
                    }
                    Escape(data);
                    std::free(data);
                }
            });
}

void StringConcat() {
    const int n = 1000000;
    const KString a("Model::");
    const KString b("Skeleton");
    Compare("string concatenation", n,
            [&] {
                for (int i = 0; i < n; ++i) {
                    KString joined = a + b;
                    Escape(joined);
                }
            },
            [&] {
                for (int i = 0; i < n; ++i) {
                    Escape(a);
                    Escape(b);
                    const size_t lengthA = a.GetLen(), lengthB = b.GetLen();
                    char* joined = static_cast<char*>(std::malloc(lengthA + lengthB + 1));
                    std::memcpy(joined, a.Buffer(), lengthA);
                    std::memcpy(joined + lengthA, b.Buffer(), lengthB + 1);
                    Escape(joined);
                    std::free(joined);
                }
            });
}

void StringSearch() {
    const int n = 5000000;
    const KString s("Model::Skeleton|Lcl Translation|X");
    const KString same(s);
    const char* pattern = "X";
    long hits = 0;
    Compare("string equality", n,
            [&] {
                for (int i = 0; i < n; ++i) {
                    Escape(s);
                    hits += s == same;
                }
            },
            [&] {
                for (int i = 0; i < n; ++i) {
                    Escape(s);
                    hits += std::strcmp(s.Buffer(), same.Buffer()) == 0;
                }
            });
    Compare("string find", n,
            [&] {
                for (int i = 0; i < n; ++i) {
                    Escape(s);
                    Escape(pattern);
                    hits += s.Find(pattern, 3);
                }
            },
            [&] {
                for (int i = 0; i < n; ++i) {
                    Escape(s);
                    Escape(pattern);
                    hits += std::strstr(s.Buffer() + 3, pattern) - s.Buffer();
                }
            });
    Escape(hits);
}

constexpr int kItems = 1 << 20;

void ArrayAppend() {
    const int rounds = 10;
    Compare("array append an int", long{rounds} * kItems,
            [] {
                for (int r = 0; r < rounds; ++r) {
                    KArrayTemplate<int> numbers;
                    for (int i = 0; i < kItems; ++i) numbers.Add(i);
                    Escape(numbers);
                }
            },
            [] {
                for (int r = 0; r < rounds; ++r) {
                    int* items = nullptr;
                    int count = 0;
                    int capacity = 0;
                    for (int i = 0; i < kItems; ++i) {
                        if (count == capacity) {
                            capacity = capacity ? 2 * capacity : 4;
                            items = static_cast<int*>(std::realloc(items, capacity * sizeof(int)));
                        }
                        items[count++] = i;
                    }
                    Escape(items);
                    std::free(items);
                }
            });
}

void ArrayRead() {
    KArrayTemplate<int> numbers;
    numbers.SetCount(kItems);
    for (int i = 0; i < kItems; ++i) numbers[i] = i;
    const int rounds = 50;
    long long total = 0;
    Compare("array read by index", long{rounds} * kItems,
            [&] {
                for (int r = 0; r < rounds; ++r) {
                    Escape(numbers);
                    const int count = numbers.GetCount();
                    for (int i = 0; i < count; ++i) total += numbers[i];
                }
            },
            [&] {
                for (int r = 0; r < rounds; ++r) {
                    Escape(numbers);
                    const int* items = numbers.GetArray();
                    const int count = numbers.GetCount();
                    for (int i = 0; i < count; ++i) total += items[i];
                }
            });
    Escape(total);
}

}  // namespace

int main() {
    StringCopy();
    StringAppend();
    StringConcat();
    StringSearch();
    ArrayAppend();
    ArrayRead();
    return 0;
}
