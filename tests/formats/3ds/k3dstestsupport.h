#ifndef TESTS_FORMATS_3DS_K3DSTESTSUPPORT_H
#define TESTS_FORMATS_3DS_K3DSTESTSUPPORT_H

// What the 3DS toolkit tests share: chunk bytes written by hand for the
// cases a toolkit would never write, and a fixture that loads and writes
// through files in a private folder. The toolkit's files and error stack are
// process-wide, so every test starts with no error pending and ends with
// every toolkit file closed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "tests/base/kfile_test_directory.h"

namespace k3dstest {

using namespace rudsdk_20102;

// Little-endian values appended one after another.
class Bytes {
public:
    Bytes& Byte(uint8_t value) { return Raw(&value, 1); }
    Bytes& Word(uint16_t value) { return Raw(&value, 2); }
    Bytes& Dword(uint32_t value) { return Raw(&value, 4); }
    Bytes& Float(float value) { return Raw(&value, 4); }
    // The characters and a zero byte.
    Bytes& Text(const char* text) { return Raw(text, std::strlen(text) + 1); }
    Bytes& Append(const std::string& bytes)
    {
        mBytes += bytes;
        return *this;
    }
    operator const std::string&() const { return mBytes; }
    const std::string& Str() const { return mBytes; }

private:
    Bytes& Raw(const void* value, size_t size)
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "bytes are built on a little-endian host");
        mBytes.append(static_cast<const char*>(value), size);
        return *this;
    }
    std::string mBytes;
};

// A chunk with the length its body gives it, or the length given.
inline std::string Chunk(uint16_t tag, const std::string& body = std::string())
{
    return Bytes().Word(tag).Dword(static_cast<uint32_t>(6 + body.size())).Append(body);
}

inline std::string ChunkWithLength(uint16_t tag, uint32_t length, const std::string& body = std::string())
{
    return Bytes().Word(tag).Dword(length).Append(body);
}

// The codes on the error stack, in order.
inline std::vector<int32_t> Errors()
{
    std::vector<int32_t> codes;
    for (int i = 0; i < kErrorStackSize3ds; ++i)
        if (GetErrorEntry3ds(i).mCode != NO_FTK_ERRORS)
            codes.push_back(GetErrorEntry3ds(i).mCode);
    return codes;
}

// The tags of a subtree, depth first, with "(" and ")" around children.
inline std::string Shape(const Chunk3ds* chunk)
{
    std::string shape = GetChunkName3ds(chunk->mTag);
    if (shape == "UNKNOWN_CHUNK")
        shape += "#" + std::to_string(chunk->mTag);
    if (chunk->mChildren) {
        shape += "(";
        for (const Chunk3ds* child = chunk->mChildren; child; child = child->mNext)
            shape += Shape(child) + (child->mNext ? " " : "");
        shape += ")";
    }
    return shape;
}

inline Chunk3ds* Child(Chunk3ds* parent, ChunkTag3ds tag)
{
    Chunk3ds* found = nullptr;
    FindNextChunk3ds(parent->mChildren, tag, &found);
    return found;
}

inline Chunk3ds* Find(Chunk3ds* root, ChunkTag3ds tag)
{
    Chunk3ds* found = nullptr;
    FindChunk3ds(root, tag, &found);
    return found;
}

// The version chunks of release 2 under a mesh file's top, with the scene
// and length its keyframe header keeps.
inline void ExpectRelease2(Chunk3ds* top, const char* scene, uint32_t length)
{
    EXPECT_EQ(static_cast<DwordValue3ds*>(ReadChunkData3ds(Find(top, M3D_VERSION)))->mValue, 3u);
    EXPECT_EQ(static_cast<DwordValue3ds*>(ReadChunkData3ds(Find(top, MESH_VERSION)))->mValue, 3u);
    const auto* header = static_cast<KfHdr3ds*>(ReadChunkData3ds(Find(top, KFHDR)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->mRevision, 5);
    EXPECT_STREQ(header->mSceneName, scene);
    EXPECT_EQ(header->mAnimationLength, length);
}

class Toolkit3dsTest : public testing::Test {
protected:
    void SetUp() override { ClearErrors3ds(); }
    void TearDown() override
    {
        ReleaseDatabase3ds(&mDatabase);
        CloseAllFiles3ds();
        ClearErrors3ds();
    }

    std::string Path(const char* name) const { return mDirectory.Path(name); }

    // Writes the bytes to a file and loads it into mDatabase, in place of
    // the database and the files before; the file stays open for the
    // chunks' data.
    Database3ds* Load(const std::string& bytes, const char* name = "in.3ds")
    {
        ReleaseDatabase3ds(&mDatabase);
        CloseAllFiles3ds();
        KTestDirectory::SetContent(Path(name), bytes);
        File3ds* file = OpenFile3ds(Path(name).c_str(), "r");
        InitDatabase3ds(&mDatabase);
        CreateDatabase3ds(file, mDatabase);
        return mDatabase;
    }

    // The bytes WriteDatabase3ds gives a file.
    std::string Write(Database3ds* database, const char* name = "out.3ds", ChunkMaker3ds* maker = nullptr)
    {
        File3ds* file = OpenFile3ds(Path(name).c_str(), "w");
        WriteDatabase3ds(file, database, maker);
        CloseFile3ds(file);
        return KTestDirectory::Content(Path(name));
    }

    // The bytes WriteChunk3ds gives a file for one subtree.
    std::string WriteChunk(Chunk3ds* chunk, const char* name = "chunk.3ds")
    {
        File3ds* file = OpenFile3ds(Path(name).c_str(), "w");
        SetCurrentFile3ds(file);
        WriteChunk3ds(chunk, file->mIndex);
        CloseFile3ds(file);
        return KTestDirectory::Content(Path(name));
    }

    KTestDirectory mDirectory;
    Database3ds* mDatabase = nullptr;
};

}  // namespace k3dstest

#endif  // TESTS_FORMATS_3DS_K3DSTESTSUPPORT_H
