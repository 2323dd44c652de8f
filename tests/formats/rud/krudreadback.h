#ifndef TESTS_FORMATS_RUD_KRUDREADBACK_H
#define TESTS_FORMATS_RUD_KRUDREADBACK_H

// A fixture that reads RUD files, whole or damaged, with the reader of
// their major version and tells what each read gave: read or refused with
// its error, warned or not, and the scene described.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/support/kruddescribescene.h"

namespace rudsdk_20102 {
namespace rud6test {

inline std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a read of a file gave.
struct KReadOutcome {
    bool mRead = false;
    int mError = -1;
    bool mWarned = false;
    std::vector<std::string> mScene;
};

// Reads files with the reader of their major version into scenes of their
// own.
class KRudReadBack : public KWriterRud5Fixture {
protected:
    std::unique_ptr<KRudReader> MakeReader(int version) const
    {
        switch (version) {
        case 5: return std::make_unique<KRudReaderRud>(*mManager, nullptr, 0);
        case 6: return std::make_unique<KRudReaderRud6>(*mManager, nullptr, 0);
        default: return std::make_unique<KRudReaderRud7>(*mManager, nullptr, 0);
        }
    }

    KReadOutcome ReadBack(const std::string& path, int version)
    {
        KReadOutcome outcome;
        const std::unique_ptr<KRudReader> reader = MakeReader(version);
        KRudScene* scene = KRudScene::Create(mManager, "");
        if (reader->FileOpen(path.c_str())) {
            KRudStreamOptions* options = reader->GetReadOptions(true);
            outcome.mRead = options && reader->Read(scene, options);
            if (options)
                options->Destroy();
        }
        outcome.mError = reader->GetLastErrorID();
        KString warnings;
        reader->GetWarnings(warnings);
        outcome.mWarned = !warnings.IsEmpty();
        if (outcome.mRead)
            outcome.mScene = DescribeScene(*scene);
        scene->Destroy();
        // The media the read extracted go, so that every read of the file
        // extracts them to the same place.
        std::filesystem::remove_all(std::filesystem::path(path).replace_extension(".rdm"));
        return outcome;
    }
};

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDREADBACK_H
