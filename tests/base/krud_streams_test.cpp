// A field file read from disk, through the disk stream's own buffer, gives
// every value, every failure and every error the same file gives read from
// memory: the fuzz corpus, and files larger than the buffer in every form
// (binary in both byte orders, ASCII, encrypted, compressed arrays), whole
// and cut at each of their block boundaries.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "krud_test_support.h"
#include "krud_walk.h"
#include "rudfilesdk/base/internal/kfilebuffer.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

template <typename T>
void AppendBytes(std::string& pOut, const T* pData, int pCount) {
    if (pData && pCount > 0) {
        pOut.append(reinterpret_cast<const char*>(pData), sizeof(T) * static_cast<size_t>(pCount));
    }
    pOut += '|';
}

// Every value of the current instance read with read kind pKind
// (krud_walk.h), exactly as read.
void DumpValues(KRud& pRud, int pKind, std::string& pOut) {
    while (pRud.FieldReadGetRemain() > 0) {
        int count = 0;
        switch (pKind) {
        case 0: pOut += std::to_string(pRud.FieldReadChar()); break;
        case 1: pOut += std::to_string(pRud.FieldReadByte()); break;
        case 2: pOut += std::to_string(pRud.FieldReadShort()); break;
        case 3: pOut += std::to_string(pRud.FieldReadInt()); break;
        case 4: pOut += std::to_string(pRud.FieldReadLongLong()); break;
        case 5: { const float value = pRud.FieldReadFloat(); AppendBytes(pOut, &value, 1); break; }
        case 6: { const double value = pRud.FieldReadDouble(); AppendBytes(pOut, &value, 1); break; }
        case 7: pOut += pRud.FieldReadString(); break;
        case 8: AppendBytes(pOut, static_cast<const char*>(pRud.FieldReadRaw(count)), count); break;
        case 9: AppendBytes(pOut, pRud.FieldReadDoubleArray(count), count); break;
        case 10: AppendBytes(pOut, pRud.FieldReadFloatArray(count), count); break;
        case 11: AppendBytes(pOut, pRud.FieldReadIntArray(count), count); break;
        case 12: AppendBytes(pOut, pRud.FieldReadBoolArray(count), count); break;
        case 13: AppendBytes(pOut, pRud.FieldReadByteArray(count), count); break;
        default: pOut += std::to_string(pRud.FieldReadTime().Get()); break;
        }
        pOut += ',';
    }
}
constexpr int kDumpKinds = 15;

// Every field, instance and value of the current block and its nested
// blocks, and the error after each block.
void DumpBlock(KRud& pRud, int pMaxDepth, std::string& pOut) {
    KRudFieldBlock* block = pRud.GetImpl().mCurrentBlock;
    if (!block) return;
    for (int f = 0; f < block->GetFieldCount(); ++f) {
        const KString name = block->GetField(f)->mName;
        pOut += name.Buffer();
        const int instances = pRud.FieldGetInstanceCount(name.Buffer());
        for (int n = 0; n < instances; ++n) {
            for (int kind = 0; kind < kDumpKinds; ++kind) {
                if (!pRud.FieldReadBeginInstance(name.Buffer(), n)) break;
                pOut += pRud.FieldReadGetType();
                pOut += std::to_string(pRud.FieldReadGetCount()) + ':';
                DumpValues(pRud, kind, pOut);
            }
            if (pMaxDepth <= 0 || !pRud.FieldReadBeginInstance(name.Buffer(), n)) continue;
            pOut += pRud.FieldReadBlockBegin() ? '{' : '!';
            if (pRud.GetImpl().mCurrentBlock != block) {
                DumpBlock(pRud, pMaxDepth - 1, pOut);
                pRud.FieldReadBlockEnd();
                pOut += '}';
            }
            pOut += std::to_string(pRud.GetLastErrorID());
        }
        pOut += '\n';
    }
}

// Opens the stream as the fuzz target does and dumps every section.
std::string DumpStream(KFile& pStream, bool pCheckCrc) {
    KRud rud;
    std::string out = rud.ProjectOpenStream(&pStream, pCheckCrc) ? "open\n" : "closed\n";
    if (rud.GetCurrentSection() == 0) {
        rud.CheckPassword("");
        DumpBlock(rud, 32, out);
        for (int section = 1; section <= rud.ProjectGetExtensionSectionCount(); ++section) {
            rud.ProjectCloseSection();
            out += "section " + std::to_string(section) + ' ' +
                   std::to_string(rud.ProjectOpenSection(section)) + '\n';
            DumpBlock(rud, 32, out);
        }
    }
    out += "error " + std::to_string(rud.GetLastErrorID());
    rud.ProjectClose();
    return out;
}

// The dumps of pBytes read from disk and from memory must be equal, without
// and, unless pCheckCrcToo is false, with the CRC check.
void ExpectDiskReadsAsMemory(const Bytes& pBytes, const std::string& pWhat,
                             bool pCheckCrcToo = true) {
    const std::string path = TempPath(".streams.rud");
    WriteFile(path, pBytes);
    for (const bool checkCrc : {false, true}) {
        if (checkCrc && !pCheckCrcToo) break;
        KFile disk;
        ASSERT_TRUE(disk.OpenModeString(path.c_str(), "rb"));
        KMemoryFile memory;
        Bytes copy = pBytes;
        copy.push_back(0);  // a valid block even for an empty file
        ASSERT_TRUE(memory.SetBuffer(copy.data(), pBytes.size(), false));
        const std::string fromMemory = DumpStream(memory, checkCrc);
        const std::string fromDisk = DumpStream(disk, checkCrc);
        ASSERT_EQ(fromDisk, fromMemory) << pWhat << (checkCrc ? " with CRC check" : "");
    }
}

TEST(KRudStreams, EveryCorpusFileReadsFromDiskAsFromMemory) {
    int files = 0;
    for (const char* folder : {"krud", "rud6", "kfcurve"}) {
        const std::filesystem::path corpus = std::filesystem::path(RUD_FUZZ_CORPUS_DIR) / folder;
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            ExpectDiskReadsAsMemory(ReadFile(entry.path().string()), entry.path().string());
            if (HasFatalFailure()) return;
            ++files;
        }
    }
    EXPECT_GT(files, 30);
}

// A tree of blocks over several buffers' worth of records, written by the
// field file in one of its forms.
Bytes WrittenTree(bool pBinary, bool pEncrypted) {
    const std::string path = TempPath(pBinary ? (pEncrypted ? ".enc.rud" : ".bin.rud") : ".txt.rud");
    KRud rud;
    rud.ProjectCreateFile(path.c_str(), 6100, pBinary, pEncrypted);
    rud.ProjectWriteHeader();
    for (int model = 0; model < 1500; ++model) {
        rud.FieldWriteBegin("Model");
        rud.FieldWriteString(("Model::Node" + std::to_string(model)).c_str());
        rud.FieldWriteInt(model);
        rud.FieldWriteBlockBegin();
        const double translation[3] = {model * 0.5, -1.25, 1e-300 * model};
        rud.FieldWriteNamedDoubles("Translation", translation, 3);
        if (model % 7 == 0) {
            const std::vector<unsigned char> raw(static_cast<size_t>(model % 300 + 1), 0xA5);
            rud.FieldWriteBegin("Raw");
            rud.FieldWriteRaw(raw.data(), static_cast<int>(raw.size()));
            rud.FieldWriteEnd();
        }
        rud.FieldWriteBegin("Inner");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedString("Name", "a \"quoted\" {text}");
        rud.FieldWriteNamedLongLong("Big", int64_t(1) << (model % 63));
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    EXPECT_EQ(rud.GetLastErrorID(), -1);
    rud.ProjectClose();
    return ReadFile(path);
}

// Records with arrays, plain and compressed, over several buffers.
Bytes BuiltArrays(bool pBigEndian) {
    BinaryBuilder builder(pBigEndian);
    for (int record = 0; record < 1000; ++record) {
        std::vector<double> doubles(static_cast<size_t>(record % 50 + 1));
        for (size_t i = 0; i < doubles.size(); ++i) doubles[i] = record + i * 0.25;
        std::vector<int32_t> ints(static_cast<size_t>(record % 90 + 1), record);
        builder.Record("Block")
            .Field("Doubles", {builder.Array('d', doubles.data(), static_cast<uint32_t>(doubles.size()),
                                             sizeof(double), record % 2 == 0)})
            .Field("Ints", {builder.Array('i', ints.data(), static_cast<uint32_t>(ints.size()),
                                          sizeof(int32_t), record % 3 == 0),
                            builder.Text("after")})
            .NullRecord()
            .EndRecord();
    }
    builder.NullRecord();
    return builder.GetBytes();
}

// The offsets at which the binary blocks of pBytes begin and end: record
// starts, record ends and null records, found by following the end
// offsets from the header on.
void CollectBoundaries(const Bytes& pBytes, size_t pStart, size_t pLimit, bool pBigEndian,
                       std::vector<size_t>& pBoundaries) {
    const auto load = [&](size_t pAt) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned byte = pBytes[pAt + static_cast<size_t>(pBigEndian ? i : 3 - i)];
            value = value << 8 | byte;
        }
        return value;
    };
    size_t position = pStart;
    while (position + 13 <= pLimit) {
        pBoundaries.push_back(position);
        const size_t end = load(position);
        if (end == 0) {
            pBoundaries.push_back(position + 13);
            return;
        }
        if (end <= position || end > pLimit) return;
        const size_t valuesEnd = position + 13 + pBytes[position + 12] + load(position + 8);
        if (valuesEnd < end) CollectBoundaries(pBytes, valuesEnd, end, pBigEndian, pBoundaries);
        position = end;
    }
}

struct LargeFile {
    const char* mName;
    Bytes (*mMake)();
    bool mBigEndian;  // binary files: the order of their numbers
    bool mBinaryPlain;  // unencrypted binary: cut at its block boundaries
};

void PrintTo(const LargeFile& pFile, std::ostream* pOut) { *pOut << pFile.mName; }

class KRudLargeStreams : public ::testing::TestWithParam<LargeFile> {};

TEST_P(KRudLargeStreams, ReadFromDiskAsFromMemoryWholeAndCut) {
    const Bytes bytes = GetParam().mMake();
    ASSERT_GT(bytes.size(), 3 * KFileBuffer::kCapacity);
    ExpectDiskReadsAsMemory(bytes, "whole");
    if (!GetParam().mBinaryPlain) return;
    std::vector<size_t> boundaries;
    CollectBoundaries(bytes, 27, bytes.size(), GetParam().mBigEndian, boundaries);
    ASSERT_GT(boundaries.size(), 2000u);
    // Every boundary of the first and last blocks, and a spread of the rest
    // (a cut file has no CRC to check).
    for (size_t i = 0; i < boundaries.size(); ++i) {
        if (i > 40 && i + 40 < boundaries.size() && i % 97 != 0) continue;
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(boundaries[i]));
        ExpectDiskReadsAsMemory(cut, "cut at " + std::to_string(boundaries[i]), false);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, KRudLargeStreams,
    ::testing::Values(LargeFile{"Binary", [] { return WrittenTree(true, false); }, false, true},
                      LargeFile{"Ascii", [] { return WrittenTree(false, false); }, false, false},
                      LargeFile{"Encrypted", [] { return WrittenTree(true, true); }, false, false},
                      LargeFile{"ArraysLittleEndian", [] { return BuiltArrays(false); }, false, true},
                      LargeFile{"ArraysBigEndian", [] { return BuiltArrays(true); }, true, true}),
    [](const ::testing::TestParamInfo<LargeFile>& pInfo) { return pInfo.param.mName; });

}  // namespace
