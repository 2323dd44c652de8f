// Reads arbitrary bytes as a 3DS file through the toolkit: load the chunk
// tree, read every chunk's data record, read every record of every family
// by index and put each back, write the tree and load what was written. A
// mesh file, project file or material library that loaded and read without
// an error (extra data aside, which is written back as the bytes it stands
// on) must take its records back and be written and loaded again without
// one, unless it holds a text longer than its field, which reads whole but
// is refused on writing (ERR_STRING_TOO_LONG). The toolkit opens files by
// path, so each input goes through a file in a private folder.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "tests/formats/3ds/k3dsrecordset.h"

using namespace rudsdk_20102;

namespace {

// A private folder, in memory where there is one (a file rewritten on a
// disk costs a flush), with the two files of a run; removed at exit.
class Folder {
public:
    Folder()
    {
        const char* base = getenv("TMPDIR");
        if (!base || !*base)
            base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/fuzz3dsXXXXXX";
        if (!mkdtemp(pattern.data()))
            abort();
        mPath = pattern;
        mInput = mPath + "/in.3ds";
        mOutput = mPath + "/out.3ds";
    }
    ~Folder()
    {
        std::remove(mInput.c_str());
        std::remove(mOutput.c_str());
        rmdir(mPath.c_str());
    }
    std::string mPath, mInput, mOutput;
};

// Reads the data of every chunk, clearing the errors of the ones that fail
// so that the rest are read as well; true when none failed. An extra-data
// entry is written back as the bytes it stands on, unchecked, so what its
// chunks hold does not count.
bool ReadEveryRecord(Chunk3ds* chunk, bool counted = true)
{
    bool clean = true;
    for (; chunk; chunk = chunk->mNext) {
        ReadChunkData3ds(chunk);
        if (HasErrors3ds()) {
            clean = !counted && clean;
            ClearErrors3ds();
        }
        clean = ReadEveryRecord(chunk->mChildren, counted && chunk->mTag != XDATA_ENTRY) && clean;
    }
    return clean;
}

// Loads the file; true when the load and every record read cleanly.
bool Load(const std::string& path, Database3ds** database)
{
    InitDatabase3ds(database);
    CreateDatabase3ds(OpenFile3ds(path.c_str(), "r"), *database);
    const bool loaded = !HasErrors3ds();
    ClearErrors3ds();
    return ReadEveryRecord((*database)->mTop) && loaded;
}

void Finish(Database3ds** database)
{
    ReleaseDatabase3ds(database);
    CloseAllFiles3ds();
    ClearErrors3ds();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Folder folder;
    const std::string& input = folder.mInput;
    const std::string& output = folder.mOutput;
    FILE* file = std::fopen(input.c_str(), "wb");
    if (!file)
        abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Database3ds* database = nullptr;
    const bool loaded = Load(input, &database) && GetDatabaseType3ds(database) != eDB3DS_UNKNOWN;
    k3dstest::RecordSet3ds records;
    // A material whose colour chunk holds no colour reads with an error
    // from a file whose chunks are whole.
    const bool clean = records.Read(database) && loaded;
    records.Put(database);
    if (clean && HasErrors3ds())
        abort();
    WriteDatabase3ds(OpenFile3ds(output.c_str(), "w"), database);
    const bool written = !HasErrors3ds();
    const bool tooLong = GetErrorEntry3ds(0).mCode == ERR_STRING_TOO_LONG;
    records.Release();
    Finish(&database);
    if (clean && !tooLong && (!written || !Load(output, &database)))
        abort();
    Finish(&database);
    return 0;
}
