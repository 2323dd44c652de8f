// Field file read speed against floors measured in the same run.
//
// Binary: a file of plain double and int arrays (over 200 MB) is opened and
// every array read; the floor is one fread of the whole file into memory. A
// second file holds the same kind of arrays zlib-compressed; its floor is one
// fread of the file plus zlib's uncompress of each array. The goal is a read
// time of at most 1.5 x the floor.
//
// ASCII: 4,000,000 doubles in fields of 1,000 are written with the field file
// against a floor of std::to_chars of the same values into one buffer, and
// read back against a floor of one fread of the file plus std::from_chars
// over its text in one pass. The reading goal is at most 2 x its floor.
//
// The field file never writes arrays, so the binary files are encoded here in
// the layout other writers produce: header, one record per array, null record.

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/krud.h"

using namespace rudsdk_20102;

namespace {

constexpr uint32_t kElements = 1u << 20;  // per array
constexpr int kPlainDoubleArrays = 13;    // 104 MB
constexpr int kPlainIntArrays = 25;       // 100 MB
constexpr int kCompressedArrays = 6;      // of each type
constexpr int kRepeats = 5;

using Bytes = std::vector<unsigned char>;

double Once(const std::function<void()>& pRun) {
    const auto start = std::chrono::steady_clock::now();
    pRun();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

double Seconds(const std::function<void()>& pRun) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) best = std::min(best, Once(pRun));
    return best;
}

// The best times of pRun and of its floor, run alternately so that a busy
// machine slows both alike.
void SecondsAgainstFloor(const std::function<void()>& pRun, const std::function<void()>& pFloor,
                         double& pSeconds, double& pFloorSeconds) {
    pSeconds = pFloorSeconds = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        pFloorSeconds = std::min(pFloorSeconds, Once(pFloor));
        pSeconds = std::min(pSeconds, Once(pRun));
    }
}

void Put32(Bytes& pTo, uint32_t pValue) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&pValue);
    pTo.insert(pTo.end(), bytes, bytes + 4);
}

// One record holding one array value (little-endian, as this host).
void PutArrayRecord(Bytes& pFile, const char* pName, char pCode, const void* pData,
                    uint32_t pCount, size_t pSize, bool pCompress) {
    Bytes payload(static_cast<const unsigned char*>(pData),
                  static_cast<const unsigned char*>(pData) + pCount * pSize);
    if (pCompress) {
        uLongf length = compressBound(payload.size());
        Bytes packed(length);
        compress2(packed.data(), &length, payload.data(), payload.size(), Z_DEFAULT_COMPRESSION);
        packed.resize(length);
        payload.swap(packed);
    }
    const size_t nameLength = strlen(pName);
    const uint32_t valueBytes = static_cast<uint32_t>(13 + payload.size());
    const uint32_t end = static_cast<uint32_t>(pFile.size() + 13 + nameLength + valueBytes);
    Put32(pFile, end);
    Put32(pFile, 1);
    Put32(pFile, valueBytes);
    pFile.push_back(static_cast<unsigned char>(nameLength));
    pFile.insert(pFile.end(), pName, pName + nameLength);
    pFile.push_back(static_cast<unsigned char>(pCode));
    Put32(pFile, pCount);
    Put32(pFile, pCompress ? 1 : 0);
    Put32(pFile, static_cast<uint32_t>(payload.size()));
    pFile.insert(pFile.end(), payload.begin(), payload.end());
}

Bytes BinaryFile(int pDoubleArrays, int pIntArrays, bool pCompress) {
    std::vector<double> doubles(kElements);
    std::vector<int> ints(kElements);
    for (uint32_t i = 0; i < kElements; ++i) {
        doubles[i] = 0.001 * (i % 4096);
        ints[i] = static_cast<int>(i % 1000);
    }
    Bytes file;
    const char magic[] = "Durider RUD Binary  ";
    file.insert(file.end(), magic, magic + 20);
    file.push_back(0);
    file.push_back(0x1A);
    file.push_back(0);
    Put32(file, 6100);
    for (int i = 0; i < pDoubleArrays; ++i) {
        PutArrayRecord(file, "Doubles", 'd', doubles.data(), kElements, 8, pCompress);
    }
    for (int i = 0; i < pIntArrays; ++i) {
        PutArrayRecord(file, "Ints", 'i', ints.data(), kElements, 4, pCompress);
    }
    file.insert(file.end(), 13, 0);
    return file;
}

bool Save(const std::string& pPath, const Bytes& pBytes) {
    FILE* file = fopen(pPath.c_str(), "wb");
    if (!file) return false;
    const bool ok = fwrite(pBytes.data(), 1, pBytes.size(), file) == pBytes.size();
    return fclose(file) == 0 && ok;
}

// A block of memory as a reader gets it: allocated, not initialised.
struct Block {
    std::unique_ptr<unsigned char[]> mData;
    size_t mSize = 0;
};

// The floor's first part: the whole file into memory with one fread.
Block Slurp(const std::string& pPath) {
    Block block;
    FILE* file = fopen(pPath.c_str(), "rb");
    if (!file) return block;
    fseek(file, 0, SEEK_END);
    const size_t size = static_cast<size_t>(ftell(file));
    fseek(file, 0, SEEK_SET);
    block.mData.reset(new unsigned char[size]);
    if (fread(block.mData.get(), 1, size, file) == size) block.mSize = size;
    fclose(file);
    return block;
}

// Opens the file and reads every array; returns the elements read.
uint64_t ReadArrays(const std::string& pPath) {
    KFile stream;
    KRud rud;
    uint64_t elements = 0;
    if (!stream.OpenModeString(pPath.c_str(), "rb") || !rud.ProjectOpenStream(&stream)) return 0;
    int count = 0;
    while (rud.FieldReadBegin("Doubles")) {
        if (rud.FieldReadDoubleArray(count)) elements += static_cast<uint64_t>(count);
        rud.FieldReadEnd();
    }
    while (rud.FieldReadBegin("Ints")) {
        if (rud.FieldReadIntArray(count)) elements += static_cast<uint64_t>(count);
        rud.FieldReadEnd();
    }
    rud.ProjectClose();
    return elements;
}

// The compressed floor's second part: zlib's uncompress of each array of the
// slurped file into memory of its own, walking the file's records.
uint64_t UncompressAll(const Block& pFile) {
    const unsigned char* file = pFile.mData.get();
    std::vector<std::unique_ptr<unsigned char[]>> arrays;
    uint64_t elements = 0;
    size_t position = 27;
    while (position + 13 <= pFile.mSize) {
        uint32_t end = 0;
        memcpy(&end, file + position, 4);
        if (end == 0) break;
        const size_t value = position + 13 + file[position + 12];
        uint32_t count = 0, length = 0;
        memcpy(&count, file + value + 1, 4);
        memcpy(&length, file + value + 9, 4);
        const size_t size = file[value] == 'd' ? 8 : 4;
        uLongf outLength = count * size;
        arrays.emplace_back(new unsigned char[outLength]);
        if (uncompress(arrays.back().get(), &outLength, file + value + 13, length) == Z_OK) {
            elements += outLength / size;
        }
        position = end;
    }
    return elements;
}

// pGoal: the largest ratio to the floor that meets the goal; 0 for none.
void Report(const char* pWhat, double pMegabytes, double pSeconds, double pFloor, double pGoal) {
    printf("%-34s %8.1f MB  time %7.3f s  %8.1f MB/s  floor %7.3f s  ratio %.2f", pWhat,
           pMegabytes, pSeconds, pMegabytes / pSeconds, pFloor, pSeconds / pFloor);
    if (pGoal > 0) {
        printf(" (goal <= %.1f: %s)", pGoal, pSeconds <= pGoal * pFloor ? "met" : "MISSED");
    }
    printf("\n");
}

constexpr int kAsciiFields = 4000;
constexpr int kAsciiFieldValues = 1000;

double AsciiValue(int pIndex) { return 0.001 * pIndex - 0.25; }

// Writes the ASCII file with the field file: fields of 1,000 doubles each.
bool WriteAscii(const std::string& pPath) {
    KRud rud;
    if (!rud.ProjectCreateFile(pPath.c_str(), 6100, false) || !rud.ProjectWriteHeader()) {
        return false;
    }
    double values[kAsciiFieldValues];
    for (int i = 0; i < kAsciiFieldValues; ++i) values[i] = AsciiValue(i);
    for (int field = 0; field < kAsciiFields; ++field) {
        rud.FieldWriteNamedDoubles("V", values, kAsciiFieldValues);
    }
    rud.ProjectClose();
    return rud.GetLastErrorID() == -1;
}

// The writing floor: the same values by std::to_chars into one buffer, each
// followed by a comma; returns the characters written.
size_t ToCharsAll() {
    static std::vector<char> buffer(static_cast<size_t>(kAsciiFields) * kAsciiFieldValues * 25);
    char* out = buffer.data();
    char* const end = out + buffer.size();
    for (int field = 0; field < kAsciiFields; ++field) {
        for (int i = 0; i < kAsciiFieldValues; ++i) {
            out = std::to_chars(out, end, AsciiValue(i)).ptr;
            *out++ = ',';
        }
    }
    return static_cast<size_t>(out - buffer.data());
}

// Reads every field back; returns the number of fields whose values all
// came back bit for bit.
int ReadAscii(const std::string& pPath) {
    KFile stream;
    KRud rud;
    if (!stream.OpenModeString(pPath.c_str(), "rb") || !rud.ProjectOpenStream(&stream)) return 0;
    int fields = 0;
    double values[kAsciiFieldValues];
    while (rud.FieldReadBegin("V")) {
        rud.FieldReadDoubles(values, kAsciiFieldValues);
        bool same = true;
        for (int i = 0; i < kAsciiFieldValues; ++i) same = same && values[i] == AsciiValue(i);
        if (same) ++fields;
        rud.FieldReadEnd();
    }
    rud.ProjectClose();
    return fields;
}

// The reading floor: the file into memory with one fread, then one pass of
// std::from_chars over its text, stepping over every byte that cannot start
// a number; returns the sum of the numbers read, so that none is skipped.
double FromCharsAll(const std::string& pPath) {
    const Block file = Slurp(pPath);
    const char* text = reinterpret_cast<const char*>(file.mData.get());
    const char* const end = text + file.mSize;
    double sum = 0;
    while (text < end) {
        const char c = *text;
        double value = 0;
        if (((c >= '0' && c <= '9') || c == '-' || c == '.')) {
            const std::from_chars_result result = std::from_chars(text, end, value);
            if (result.ec == std::errc()) {
                sum += value;
                text = result.ptr;
                continue;
            }
        }
        ++text;
    }
    return sum;
}

}  // namespace

RUD_BENCHMARK("krud") {
    const std::string plainPath = "/tmp/krud_bench_plain.rud";
    const std::string packedPath = "/tmp/krud_bench_compressed.rud";
    const std::string asciiPath = "/tmp/krud_bench_ascii.rud";
    const uint64_t plainElements = static_cast<uint64_t>(kPlainDoubleArrays + kPlainIntArrays) * kElements;
    const uint64_t packedElements = 2ull * kCompressedArrays * kElements;

    int status = 0;
    if (!Save(plainPath, BinaryFile(kPlainDoubleArrays, kPlainIntArrays, false)) ||
        !Save(packedPath, BinaryFile(kCompressedArrays, kCompressedArrays, true))) {
        fprintf(stderr, "cannot write the benchmark files under /tmp\n");
        status = 1;
    } else {
        uint64_t checked = 0;
        const double plainFloor = Seconds([&] { checked = Slurp(plainPath).mSize; });
        const double plainMegabytes = static_cast<double>(checked) / 1e6;
        const double plain = Seconds([&] { checked = ReadArrays(plainPath); });
        if (checked != plainElements) status = 1;
        Report("binary, plain arrays", plainMegabytes, plain, plainFloor, 1.5);

        const double packedFloor = Seconds([&] { checked = UncompressAll(Slurp(packedPath)); });
        if (checked != packedElements) status = 1;
        const double packed = Seconds([&] { checked = ReadArrays(packedPath); });
        if (checked != packedElements) status = 1;
        const double decodedMegabytes = static_cast<double>(kCompressedArrays * kElements * 12) / 1e6;
        Report("binary, compressed (decoded MB)", decodedMegabytes, packed, packedFloor, 1.5);

        bool written = true;
        size_t characters = 0;
        double write = 0, writeFloor = 0;
        SecondsAgainstFloor([&] { written = written && WriteAscii(asciiPath); },
                            [&] { characters = ToCharsAll(); }, write, writeFloor);
        const double asciiMegabytes = static_cast<double>(Slurp(asciiPath).mSize) / 1e6;
        Report("ascii write, 4,000,000 doubles", asciiMegabytes, write, writeFloor, 0);

        double sum = 0;
        int fields = 0;
        double read = 0, readFloor = 0;
        SecondsAgainstFloor([&] { fields = ReadAscii(asciiPath); },
                            [&] { sum = FromCharsAll(asciiPath); }, read, readFloor);
        Report("ascii read, 4,000,000 doubles", asciiMegabytes, read, readFloor, 2.0);
        if (!written || characters == 0 || sum == 0 || fields != kAsciiFields) status = 1;
        if (status != 0) fprintf(stderr, "values written or read back incomplete\n");
    }
    std::remove(plainPath.c_str());
    std::remove(packedPath.c_str());
    std::remove(asciiPath.c_str());
    return status;
}
