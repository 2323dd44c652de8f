// RUD 5 binary files damaged at a record's frame: a byte of a record's
// header flipped breaks what the bytes around it say of the record (its
// end, its value count, its value bytes, its name's length). Every such
// file is refused with an error, read with a warning, or read as the whole
// file reads; none reads in silence as a smaller scene.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "rudfilesdk/base/krudsyntax.h"
#include "tests/formats/rud/krudreadback.h"
#include "tests/formats/rud/krudrud5fullscene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

uint32_t Word(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// Where each record of a little-endian binary file starts, nested ones
// too, in file order: the records of the block from start up to limit,
// each followed by those of the block its values leave room for.
std::vector<size_t> RecordStarts(const std::string& bytes)
{
    using namespace krudsyntax;
    std::vector<size_t> starts;
    const std::function<void(size_t, size_t)> walk = [&](size_t position, size_t limit) {
        while (position + kRecordHeaderSize <= limit) {
            const size_t end = Word(bytes, position);
            if (end <= position || end > limit)
                return;
            starts.push_back(position);
            const size_t valuesEnd =
                position + kRecordHeaderSize + uint8_t(bytes[position + 12]) + Word(bytes, position + 8);
            if (valuesEnd < end)
                walk(valuesEnd, end);
            position = end;
        }
    };
    walk(kBinaryHeaderSize, bytes.size());
    return starts;
}

struct KDamagedForm {
    const char* mName;
    // The fixtures' RUD 5 scene in this encoding, written as a 5.8.0 file.
    Writer (*mFixture)(const char* media);
};

void PrintTo(const KDamagedForm& form, std::ostream* out) { *out << form.mName; }

class KRudReaderRud5Damaged : public KRudReadBack, public ::testing::WithParamInterface<KDamagedForm> {};

TEST_P(KRudReaderRud5Damaged, AFlippedRecordHeaderIsRefusedOrWarnedOf)
{
    const std::string path = Path((std::string("damaged_") + GetParam().mName + ".rud").c_str());
    ASSERT_TRUE(WriteFile(path, Form::eBINARY, GetParam().mFixture(nullptr), {}, nullptr, 5800));
    const std::string whole = Bytes(path);
    const KReadOutcome read = ReadBack(path, 5);
    ASSERT_TRUE(read.mRead) << read.mError;
    ASSERT_FALSE(read.mWarned);

    const std::vector<size_t> starts = RecordStarts(whole);
    ASSERT_GT(starts.size(), 50u);
    // Each record's header has four fields: the first byte of one of them,
    // in turn, is flipped.
    const size_t fieldOffsets[] = {0, 4, 8, 12};
    size_t silent = 0;
    for (size_t r = 0; r < starts.size(); ++r) {
        const size_t at = starts[r] + fieldOffsets[r % 4];
        std::string bytes = whole;
        bytes[at] = char(bytes[at] ^ 0xFF);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const KReadOutcome outcome = ReadBack(path, 5);
        if (!outcome.mRead) {
            EXPECT_NE(outcome.mError, -1) << "byte " << at;
        } else if (!outcome.mWarned && outcome.mScene != read.mScene) {
            ++silent;
            ADD_FAILURE() << "byte " << at << " of " << whole.size() << " flipped reads in silence:\n"
                          << ::testing::PrintToString(DiffDescriptions(read.mScene, outcome.mScene));
        }
    }
    EXPECT_EQ(silent, 0u) << "of " << starts.size() << " records";
}

INSTANTIATE_TEST_SUITE_P(Forms, KRudReaderRud5Damaged,
                         ::testing::Values(KDamagedForm{"objects", rud5test::ObjectFullScene}),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
