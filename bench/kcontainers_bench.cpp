// KString, the dynamic array and the text hash table against the work their
// semantics require, measured in the same run.
//
// Exact-fit strings make every copy and every growing append one
// allocation, one copy and one release: the floor is that sequence written
// out with malloc, memcpy and free over the same bytes. Comparisons and
// searches are held against the C routines they wrap; the array against a
// plain block grown by doubling with realloc and a raw pointer loop; the
// text hash table against the standard library's hash map keyed by views
// of the same texts.

#include "bench/benchcompare.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktexthashtable.h"

using rudsdk_20102::KArrayTemplate;
using rudsdk_20102::KString;
using rudsdk_20102::KTextHashTable;

using bench::Compare;
using bench::Escape;

namespace {

// The length leaves out the terminator, which is allocated and copied as one byte more. The caller
// releases the copy with free.
char* RawCopy(const char* text, size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void StringCopy() {
    const int n = 1000000;
    const KString source("Model::Skeleton|Lcl Translation|X");  // a typical property path
    // The 33 characters and the terminator make up the 34 bytes.
    Compare("string copy (34 bytes)", n,
            [&] {
                for (int i = 0; i < n; ++i) {
                    KString copy(source);
                    Escape(copy);
                }
            },
            [&] {
                for (int i = 0; i < n; ++i) {
                    // Handing over the source in each pass keeps its length and bytes from being
                    // treated as constant, so the copy stays inside the loop.
                    Escape(source);
                    char* copy = RawCopy(source.Buffer(), source.GetLen());
                    Escape(copy);
                    std::free(copy);
                }
            });
}

// Each round grows a string from empty to 200 characters. As the floor copies the old text on each
// append, it moves 0 + 1 + ... + 199 = 19,900 characters per round, so cost per append depends on
// the number of appends.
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
                        // Room for the old characters, the new one and the terminator: 2 bytes on
                        // the first append, 201 on the last.
                        char* grown = static_cast<char*>(std::malloc(length + 2));
                        // On the first append data is still null, and memcpy must not be given a
                        // null pointer.
                        if (length) std::memcpy(grown, data, length);
                        grown[length++] = 'a';
                        grown[length] = '\0';
                        // The old block goes only after its text has been copied; on the first
                        // append this is free(nullptr), which does nothing.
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
                    // The lengths are read anew in each pass, since the strings know them and the
                    // floor needs no strlen.
                    const size_t lengthA = a.GetLen(), lengthB = b.GetLen();
                    char* joined = static_cast<char*>(std::malloc(lengthA + lengthB + 1));
                    // The first text is copied without its terminator and the second with it, so 7
                    // + 8 characters fill a block of 16 bytes.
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
    // Equal texts are the longest case for a comparison: no early mismatch ends it, so all 33
    // characters are looked at.
    const KString same(s);
    const char* pattern = "X";
    // Collects the results of all four bodies and is used at the end, so none of the comparisons
    // or searches can be dropped as dead code.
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
                    // The only X is the last character, at index 32, so a search from index 3
                    // passes over 29 others first.
                    hits += s.Find(pattern, 3);
                }
            },
            [&] {
                for (int i = 0; i < n; ++i) {
                    Escape(s);
                    Escape(pattern);
                    // The search starts at index 3 but the result is counted from the start of the
                    // text, giving 32. The subtraction needs a match, which this fixed text and
                    // pattern provide.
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
                // The array is built anew in each round, so every round pays for the whole growth
                // from empty and for the release.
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
                            // Capacities run 4, 8, 16 and so on up to 1,048,576, which is exactly
                            // kItems: 19 calls to realloc per round. The first passes a null
                            // pointer and so acts as malloc.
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
    // The count is set first because the loop below assigns by index and does not append.
    numbers.SetCount(kItems);
    for (int i = 0; i < kItems; ++i) numbers[i] = i;
    const int rounds = 50;
    // One round adds up to 549,755,289,600, far beyond 32 bits, so the sum needs a 64-bit type.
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
                    // Pointer and count are fetched once per round, which leaves one load and one
                    // addition per item in the loop.
                    const int* items = numbers.GetArray();
                    const int count = numbers.GetCount();
                    for (int i = 0; i < count; ++i) total += items[i];
                }
            });
    Escape(total);
}

// The ids of a document, filed once and each looked up a few times (the
// references to it), against the standard library's hash map keyed by
// views of the same texts.
void TextTable() {
    const int idCount = 10000;
    const int lookUps = 4;
    std::vector<std::string> ids;
    // All ids are in place before any table is built. The standard map keeps views into these
    // strings, so they must not move or change while it exists.
    for (int i = 0; i < idCount; ++i) ids.push_back("geometry_" + std::to_string(i) + "-mesh");
    long found = 0;
    // Counts one filing and four searches per id, 50,000 operations per run.
    Compare("text table: file, find 4 times", long{idCount} * (lookUps + 1),
            [&] {
                // Built inside the timed body, so growth and release of the table are measured
                // too, as they are for the map below.
                KTextHashTable<int> table;
                for (int i = 0; i < idCount; ++i) table.Insert(ids[size_t(i)].c_str(), i);
                // The result is dereferenced without a test, which holds because each id searched
                // for was inserted just above.
                for (int r = 0; r < lookUps; ++r)
                    for (const std::string& id : ids) found += *table.Find(id.c_str());
            },
            [&] {
                std::unordered_map<std::string_view, int> table;
                for (int i = 0; i < idCount; ++i) table.emplace(ids[size_t(i)], i);
                // Passing c_str() makes the view measure the text again on each search, as the
                // text table, too, gets only a bare pointer.
                for (int r = 0; r < lookUps; ++r)
                    for (const std::string& id : ids) found += table.find(id.c_str())->second;
            });
    Escape(found);
}

}  // namespace

RUD_BENCHMARK("kcontainers") {
    StringCopy();
    StringAppend();
    StringConcat();
    StringSearch();
    ArrayAppend();
    ArrayRead();
    TextTable();
    return 0;
}
