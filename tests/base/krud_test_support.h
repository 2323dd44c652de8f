#ifndef TESTS_BASE_KRUD_TEST_SUPPORT_H
#define TESTS_BASE_KRUD_TEST_SUPPORT_H

// Helpers of the field file tests: temporary files, and a builder of binary
// field files byte by byte for the value kinds the writer does not produce
// (arrays) and for damaged files.

#include <unistd.h>
#include <zlib.h>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/krud.h"

namespace krudtest {

using Bytes = std::vector<unsigned char>;

// The temporary files handed out, removed when the test program ends.
inline struct TempFiles {
    ~TempFiles() {
        for (const std::string& path : mPaths) std::remove(path.c_str());
    }
    std::vector<std::string> mPaths;
} sTempFiles;

// A file name in the temporary folder, unique per test and per process.
inline std::string TempPath(const char* pSuffix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "krud_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" +
                       info->name() + pSuffix;
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::string path = ::testing::TempDir() + name;
    if (std::find(sTempFiles.mPaths.begin(), sTempFiles.mPaths.end(), path) == sTempFiles.mPaths.end()) {
        sTempFiles.mPaths.push_back(path);
    }
    return path;
}

// The name of a test run on a byte order (the parameter: big-endian).
inline std::string ByteOrderName(const ::testing::TestParamInfo<bool>& pInfo) {
    return pInfo.param ? "BigEndian" : "LittleEndian";
}

inline Bytes ReadFile(const std::string& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& pPath, const Bytes& pBytes) {
    std::ofstream out(pPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
}

inline void WriteText(const std::string& pPath, const std::string& pText) {
    WriteFile(pPath, Bytes(pText.begin(), pText.end()));
}

// Opens a field file on disk for reading through a caller-owned stream.
class OpenedFile {
public:
    explicit OpenedFile(const std::string& pPath) {
        mOpened = mStream.OpenModeString(pPath.c_str(), "rb") && mRud.ProjectOpenStream(&mStream);
    }
    ~OpenedFile() { mRud.ProjectClose(); }
    bool IsOpened() const { return mOpened; }
    rudsdk_20102::KRud& Rud() { return mRud; }

private:
    rudsdk_20102::KFile mStream;
    rudsdk_20102::KRud mRud;
    bool mOpened = false;
};

// Builds a binary field file: the header, then records whose values are
// given as encoded bytes, with nested blocks, each block ended by a null
// record. End offsets are filled in when a record is closed.
class BinaryBuilder {
public:
    explicit BinaryBuilder(bool pBigEndian = false, int pVersion = 6100) : mBigEndian(pBigEndian) {
        const char magic[] = "Durider RUD Binary  ";
        mBytes.assign(magic, magic + 20);
        mBytes.push_back(0);
        mBytes.push_back(0x1A);
        mBytes.push_back(pBigEndian ? 1 : 0);
        Put32(static_cast<uint32_t>(pVersion));
    }

    // --- Values (code byte and payload) ---
    Bytes Int(int32_t pValue) const { return Scalar('I', &pValue, 4); }
    Bytes Double(double pValue) const { return Scalar('D', &pValue, 8); }
    Bytes Float(float pValue) const { return Scalar('F', &pValue, 4); }
    Bytes Long(int64_t pValue) const { return Scalar('L', &pValue, 8); }
    Bytes Char(char pValue) const { return Scalar('C', &pValue, 1); }
    Bytes Text(const std::string& pText) const { return Sized('S', pText.data(), pText.size()); }
    Bytes Raw(const Bytes& pData) const { return Sized('R', pData.data(), pData.size()); }

    // An array of count elements of pSize bytes (host order), plain or
    // zlib-compressed. pExtra bytes are appended to the compressed stream.
    Bytes Array(char pCode, const void* pElements, uint32_t pCount, size_t pSize,
                bool pCompressed, const Bytes& pExtra = {}) const {
        Bytes data(static_cast<const unsigned char*>(pElements),
                   static_cast<const unsigned char*>(pElements) + pCount * pSize);
        if (mBigEndian) {
            for (size_t i = 0; i < pCount; ++i) Reverse(data.data() + i * pSize, pSize);
        }
        if (pCompressed) {
            uLongf length = compressBound(data.size());
            Bytes packed(length);
            compress(packed.data(), &length, data.data(), data.size());
            packed.resize(length);
            packed.insert(packed.end(), pExtra.begin(), pExtra.end());
            data = packed;
        }
        Bytes value{static_cast<unsigned char>(pCode)};
        Append32(value, pCount);
        Append32(value, pCompressed ? 1 : 0);
        Append32(value, static_cast<uint32_t>(data.size()));
        value.insert(value.end(), data.begin(), data.end());
        return value;
    }

    // --- Structure ---
    // A record with its values; call EndRecord after any nested block.
    BinaryBuilder& Record(const std::string& pName, const std::vector<Bytes>& pValues = {}) {
        mOpen.push_back(mBytes.size());
        size_t total = 0;
        for (const Bytes& value : pValues) total += value.size();
        Put32(0);
        Put32(static_cast<uint32_t>(pValues.size()));
        Put32(static_cast<uint32_t>(total));
        mBytes.push_back(static_cast<unsigned char>(pName.size()));
        mBytes.insert(mBytes.end(), pName.begin(), pName.end());
        for (const Bytes& value : pValues) mBytes.insert(mBytes.end(), value.begin(), value.end());
        return *this;
    }
    BinaryBuilder& NullRecord() {
        mBytes.insert(mBytes.end(), 13, 0);
        return *this;
    }
    BinaryBuilder& EndRecord() {
        const size_t start = mOpen.back();
        mOpen.pop_back();
        Store32(start, static_cast<uint32_t>(mBytes.size()));
        return *this;
    }
    // A record without a nested block.
    BinaryBuilder& Field(const std::string& pName, const std::vector<Bytes>& pValues) {
        return Record(pName, pValues).EndRecord();
    }

    // A section footer: the footer code, padding to the next multiple of 16,
    // the block with the section length (0 for section 0) and version, and
    // the footer magic.
    BinaryBuilder& Footer(uint32_t pSectionStart, uint32_t pVersion,
                          const Bytes& pCode = Bytes(16, 0x11)) {
        mBytes.insert(mBytes.end(), pCode.begin(), pCode.end());
        mBytes.insert(mBytes.end(), 16 - mBytes.size() % 16, 0);
        const size_t block = mBytes.size();
        mBytes.insert(mBytes.end(), 128, 0);
        Store32(block, pSectionStart ? static_cast<uint32_t>(block) - pSectionStart : 0);
        Store32(block + 4, pVersion);
        const unsigned char magic[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                         0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};
        mBytes.insert(mBytes.end(), magic, magic + 16);
        return *this;
    }

    Bytes& GetBytes() { return mBytes; }
    size_t Size() const { return mBytes.size(); }
    void Store32(size_t pAt, uint32_t pValue) {
        Bytes word = Word(pValue);
        std::copy(word.begin(), word.end(), mBytes.begin() + static_cast<long>(pAt));
    }

private:
    static void Reverse(unsigned char* pData, size_t pSize) {
        for (size_t i = 0, j = pSize - 1; i < j; ++i, --j) std::swap(pData[i], pData[j]);
    }
    Bytes Word(uint32_t pValue) const {
        Bytes word(4);
        memcpy(word.data(), &pValue, 4);
        if (mBigEndian) Reverse(word.data(), 4);
        return word;
    }
    void Append32(Bytes& pTo, uint32_t pValue) const {
        Bytes word = Word(pValue);
        pTo.insert(pTo.end(), word.begin(), word.end());
    }
    void Put32(uint32_t pValue) { Append32(mBytes, pValue); }
    Bytes Scalar(char pCode, const void* pValue, size_t pSize) const {
        Bytes value{static_cast<unsigned char>(pCode)};
        value.insert(value.end(), static_cast<const unsigned char*>(pValue),
                     static_cast<const unsigned char*>(pValue) + pSize);
        if (mBigEndian) Reverse(value.data() + 1, pSize);
        return value;
    }
    Bytes Sized(char pCode, const void* pData, size_t pSize) const {
        Bytes value{static_cast<unsigned char>(pCode)};
        Append32(value, static_cast<uint32_t>(pSize));
        value.insert(value.end(), static_cast<const unsigned char*>(pData),
                     static_cast<const unsigned char*>(pData) + pSize);
        return value;
    }

    bool mBigEndian;
    Bytes mBytes;
    std::vector<size_t> mOpen;
};

}  // namespace krudtest

#endif  // TESTS_BASE_KRUD_TEST_SUPPORT_H
