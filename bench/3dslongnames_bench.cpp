// The 3DS import of files whose object names are all longer than their
// field: 4,000 objects in one file (8 MB) against four files of 1,000
// (2 MB each), each object a triangle named by 2,000 characters, imported
// through the importer in the same run. Figures are per name; the floor is
// the four smaller files. Every name is read whole and told in the
// warnings, a few by name and the rest counted, so the warning text and
// whatever else a name costs are measured.
//
// Goal: a ratio near 1: nothing a name costs grows with the names read
// before it.
//
// Latest figures (Release, one core of a shared 8-core machine, five
// runs): 15.1 to 16.0 µs a name against 10.0 to 10.6 µs for 4 x 1,000,
// ratio 1.43 to 1.60. What is left of the ratio is the cache: under
// callgrind a name costs the same instructions at both sizes (79,400 a
// name with 1,000, 77,900 with 4,000, the files' writing included), while
// the larger import holds four times the objects and names.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/formats/3ds/ftk/3dstags.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

namespace {

constexpr size_t kNameLength = 2000;

void Append(std::string& bytes, const void* value, size_t size)
{
    bytes.append(static_cast<const char*>(value), size);
}

// A chunk: its tag, its length with the header's six bytes, its body.
std::string Chunk(uint16_t tag, const std::string& body)
{
    std::string chunk;
    const uint32_t length = static_cast<uint32_t>(6 + body.size());
    Append(chunk, &tag, 2);
    Append(chunk, &length, 4);
    return chunk + body;
}

// names objects, each a triangle named by kNameLength characters that
// begin with its number.
bool WriteFile(const std::string& path, int names)
{
    std::string points;
    const uint16_t three = 3;
    Append(points, &three, 2);
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        Append(points, &value, 4);
    std::string faces;
    for (uint16_t word : {1, 0, 1, 2, 0})
        Append(faces, &word, 2);
    const std::string triangle =
        Chunk(N_TRI_OBJECT, Chunk(POINT_ARRAY, points) + Chunk(FACE_ARRAY, faces));
    std::string objects;
    for (int i = 0; i < names; ++i) {
        std::string name = std::to_string(i);
        name.resize(kNameLength, 'n');
        objects += Chunk(NAMED_OBJECT, name + '\0' + triangle);
    }
    const std::string file = Chunk(M3DMAGIC, Chunk(MDATA, objects));
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return out && std::fclose(out) == 0 && written;
}

}  // namespace

RUD_BENCHMARK("3dslongnames")
{
    const char* base = std::getenv("TMPDIR");
    if (!base || !*base)
        base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string stem = std::string(base) + "/3dslongnames" + std::to_string(getpid());
    const std::string thousand = stem + "_1000.3ds";
    const std::string four = stem + "_4000.3ds";
    if (!WriteFile(thousand, 1000) || !WriteFile(four, 4000)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }

    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudIOSettings::GetInstance()->SetBoolProp("Import|AdvOptGrp|FileFormat|Max_3ds|Filter", false);
    std::printf("import of long names (figures per name)\n");
    bench::Compare("4,000 in one file vs 4 x 1,000", 4000,
                   [&] { rudbench::Import(manager, four)->Destroy(); },
                   [&] {
                       for (int file = 0; file < 4; ++file)
                           rudbench::Import(manager, thousand)->Destroy();
                   }, 3);
    manager->Destroy();
    std::remove(thousand.c_str());
    std::remove(four.c_str());
    return 0;
}
