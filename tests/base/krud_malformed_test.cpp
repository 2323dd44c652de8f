// Damaged field files: each gives a clear error or empty reads, never a read
// outside the data, a crash or a hang.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "krud_test_support.h"
#include "krud_walk.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstring.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

// A writer-made file with nested blocks, texts, raw bytes and the footer.
Bytes WrittenFile(bool pBinary) {
    const std::string path = TempPath(pBinary ? ".bin.rud" : ".txt.rud");
    {
        KRud rud;
        rud.ProjectCreateFile(path.c_str(), 6100, pBinary);
        rud.ProjectWriteHeader();
        rud.FieldWriteNamedInt("Version", 1003);
        rud.FieldWriteBegin("Model");
        rud.FieldWriteString("Model::Cube");
        rud.FieldWriteDouble(2.5);
        rud.FieldWriteBlockBegin();
        const unsigned char raw[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        rud.FieldWriteBegin("Raw");
        rud.FieldWriteRaw(raw, 9);
        rud.FieldWriteEnd();
        rud.FieldWriteBegin("Inner");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedString("Name", "a \"quoted\" {text}");
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
        rud.FieldWriteNamedInt("After", 7);
        rud.ProjectClose();
    }
    return ReadFile(path);
}

// Opens pBytes and reads everything in it; returns whether it opened.
bool OpenAndWalk(const Bytes& pBytes, int* pError = nullptr) {
    const std::string path = TempPath(".damaged.rud");
    WriteFile(path, pBytes);
    OpenedFile file(path);
    if (file.IsOpened()) WalkFile(file.Rud(), 8);
    if (pError) *pError = file.Rud().GetLastErrorID();
    return file.IsOpened();
}

// Whether pBytes, opened, say that they end unfinished.
bool EndsUnfinished(const Bytes& pBytes) {
    const std::string path = TempPath(".cut.rud");
    WriteFile(path, pBytes);
    OpenedFile file(path);
    return file.IsOpened() && file.Rud().EndsUnfinished();
}

class KRudDamagedWrittenFile : public ::testing::TestWithParam<bool> {};

TEST_P(KRudDamagedWrittenFile, EveryTruncationAndByteFlipIsReadSafely) {
    const Bytes original = WrittenFile(GetParam());
    ASSERT_TRUE(OpenAndWalk(original));
    for (size_t size = 0; size < original.size(); ++size) {
        int error = -1;
        const Bytes truncated(original.begin(), original.begin() + static_cast<long>(size));
        const bool opened = OpenAndWalk(truncated, &error);
        // A binary file cut before the end of its null record (at most 176
        // footer bytes follow it) cannot be opened.
        if (GetParam() && size > 27 && size + 176 < original.size()) {
            EXPECT_FALSE(opened) << "size " << size;
            EXPECT_EQ(error, KRud::eFILE_CORRUPTED) << "size " << size;
        }
        // Cut inside its footer, or an ASCII file inside a line, it opens
        // only to say that it ends unfinished.
        if (opened && (GetParam() ? size > 27 : size > 0 && truncated.back() != '\n')) {
            EXPECT_TRUE(EndsUnfinished(truncated)) << "size " << size;
        }
    }
    EXPECT_FALSE(EndsUnfinished(original));
    for (size_t at = 0; at < original.size(); ++at) {
        Bytes damaged = original;
        damaged[at] ^= 0xFF;
        OpenAndWalk(damaged);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSyntaxes, KRudDamagedWrittenFile, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                             return pInfo.param ? "Binary" : "Ascii";
                         });

// --- Crafted binary records ------------------------------------------------------

struct DamagedRecord {
    const char* mName;
    std::function<Bytes()> mBuild;
};

void PrintTo(const DamagedRecord& pCase, std::ostream* pOut) { *pOut << pCase.mName; }

// The file: "A" (int 1), "B" (the damaged value or record), null record.
Bytes TwoRecords(const std::function<void(BinaryBuilder&)>& pDamage) {
    BinaryBuilder builder;
    builder.Field("A", {builder.Int(1)});
    pDamage(builder);
    builder.NullRecord();
    return builder.GetBytes();
}

const DamagedRecord kDamagedRecords[] = {
    {"EndOffsetPointingBackwards",
     [] {
         return TwoRecords([](BinaryBuilder& b) {
             const size_t at = b.Size();
             b.Field("B", {b.Int(2)});
             b.Store32(at, 27);
         });
     }},
    {"EndOffsetOntoItself",
     [] {
         return TwoRecords([](BinaryBuilder& b) {
             const size_t at = b.Size();
             b.Field("B", {b.Int(2)});
             b.Store32(at, static_cast<uint32_t>(at));
         });
     }},
    {"EndOffsetPastTheFile",
     [] {
         return TwoRecords([](BinaryBuilder& b) {
             const size_t at = b.Size();
             b.Field("B", {b.Int(2)});
             b.Store32(at, 0xFFFFFFF0u);
         });
     }},
    {"NoNullRecord",
     [] {
         BinaryBuilder b;
         b.Field("A", {b.Int(1)});
         return b.GetBytes();
     }},
    {"TextLengthPastTheRecord",
     [] {
         return TwoRecords([](BinaryBuilder& b) {
             const size_t at = b.Size();
             b.Field("B", {b.Text("abc"), b.Int(2)});
             b.Store32(at + 13 + 1 + 1, 0xFFFFFFFFu);
         });
     }},
    // Only the last value of a record may claim more than the record holds:
    // after any other one the next value could not be found.
    {"ArrayLengthPastTheRecordBeforeAnotherValue",
     [] {
         return TwoRecords([](BinaryBuilder& b) {
             const double values[2] = {1, 2};
             const size_t at = b.Size();
             b.Field("B", {b.Array('d', values, 2, 8, false), b.Int(3)});
             b.Store32(at + 13 + 1 + 1 + 8, 40);
         });
     }},
    {"MoreValuesThanTheBytesHold",
     [] {
         return TwoRecords([](BinaryBuilder& b) {
             const size_t at = b.Size();
             b.Field("B", {b.Int(2)});
             b.Store32(at + 4, 0x7FFFFFFFu);
         });
     }},
    {"UnknownTypeCode",
     [] {
         return TwoRecords([](BinaryBuilder& b) {
             const size_t at = b.Size();
             b.Field("B", {b.Int(2)});
             b.GetBytes()[at + 13 + 1] = 'Q';
         });
     }},
    {"ValueBytesPastTheRecord",
     [] {
         return TwoRecords([](BinaryBuilder& b) {
             const size_t at = b.Size();
             b.Field("B", {b.Int(2)});
             b.Store32(at + 8, 1000);
         });
     }},
    {"TruncatedHeader",
     [] {
         Bytes bytes = BinaryBuilder().GetBytes();
         bytes.resize(24);
         return bytes;
     }},
};

class KRudDamagedRecord : public ::testing::TestWithParam<DamagedRecord> {};

TEST_P(KRudDamagedRecord, FailsTheOpenWithFileIsCorrupted) {
    int error = -1;
    EXPECT_FALSE(OpenAndWalk(GetParam().mBuild(), &error));
    EXPECT_EQ(error, KRud::eFILE_CORRUPTED);
}

INSTANTIATE_TEST_SUITE_P(Cases, KRudDamagedRecord, ::testing::ValuesIn(kDamagedRecords),
                         [](const ::testing::TestParamInfo<DamagedRecord>& pInfo) {
                             return pInfo.param.mName;
                         });

TEST(KRudDamagedNestedBlock, ARecordPassingItsOwnerFailsOnlyThatBlock) {
    BinaryBuilder b;
    b.Record("Owner", {b.Int(1)});
    const size_t child = b.Size();
    b.Field("Child", {b.Int(2)});
    b.NullRecord();
    b.EndRecord();
    b.Field("After", {b.Int(3)});
    b.NullRecord();
    // The child's end offset reaches into "After": inside the file but past
    // the block that owns it.
    b.Store32(child, static_cast<uint32_t>(b.Size() - 13 - 5));
    const std::string path = TempPath(".rud");
    WriteFile(path, b.GetBytes());

    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("Owner"));
    EXPECT_FALSE(rud.FieldReadBlockBegin());
    EXPECT_EQ(rud.GetLastErrorID(), KRud::eFILE_CORRUPTED);
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();
    EXPECT_EQ(rud.FieldReadNamedInt("After"), 3);
}

// A file whose "Owner" block holds "Good" (int 7) and "Bad", whose third
// value has an unknown code.
std::string OwnerWithAnUnknownValueCode() {
    BinaryBuilder b;
    b.Record("Owner", {b.Int(1)});
    b.Field("Good", {b.Int(7)});
    b.Field("Bad", {b.Int(5), b.Raw(Bytes(4, 0xEE)), Bytes{'Q', 0}});
    b.NullRecord();
    b.EndRecord();
    b.NullRecord();
    const std::string path = TempPath(".rud");
    WriteFile(path, b.GetBytes());
    return path;
}

// A nested block that failed stays the current block until FieldReadBlockEnd;
// a record whose value list could not be indexed whole shows no values there
// rather than the ones before the damage.
TEST(KRudDamagedNestedBlock, ARecordWithAnUnknownValueCodeShowsNoValues) {
    const std::string path = OwnerWithAnUnknownValueCode();
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("Owner"));
    EXPECT_FALSE(rud.FieldReadBlockBegin());
    EXPECT_EQ(rud.GetLastErrorID(), KRud::eFILE_CORRUPTED);
    EXPECT_EQ(rud.FieldReadNamedInt("Good"), 7);
    ASSERT_TRUE(rud.FieldReadBegin("Bad"));
    EXPECT_EQ(rud.FieldReadGetCount(), 0);
    int size = -1;
    EXPECT_EQ(rud.FieldReadRaw(size), nullptr);
    EXPECT_EQ(size, 0);
    rud.FieldReadEnd();
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();
}

// A damaged top-level block is parsed, and refused, on every entry, even
// when the section closed while it was entered.
TEST(KRudDamagedNestedBlock, FailsOnEveryEntry) {
    OpenedFile file(OwnerWithAnUnknownValueCode());
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(rud.FieldReadBegin("Owner"));
        EXPECT_FALSE(rud.FieldReadBlockBegin());
        ASSERT_TRUE(rud.FieldReadBegin("Bad"));
        EXPECT_EQ(rud.FieldReadGetCount(), 0);
        rud.ProjectCloseSection();  // false: the damage is still reported
        ASSERT_TRUE(rud.ProjectOpenMainSection());
    }
}

// --- Arrays whose sizes do not add up ------------------------------------------

TEST(KRudDamagedArray, SizesThatDoNotAddUpReadAsEmptyAndSayWhy) {
    const double values[3] = {1, 2, 3};
    BinaryBuilder b;
    Bytes overflow = b.Array('d', values, 1, 8, false);
    // 0x20000001 x 8 bytes is 8 in 32-bit arithmetic.
    overflow[1] = 0x01;
    overflow[4] = 0x20;
    Bytes hugeCompressed = b.Array('d', values, 3, 8, true);
    hugeCompressed[1] = 0xFF;
    hugeCompressed[2] = 0xFF;
    hugeCompressed[3] = 0xFF;
    hugeCompressed[4] = 0x7F;
    Bytes oneMore = b.Array('d', values, 3, 8, true);
    oneMore[1] = 2;  // the stream yields 24 bytes for 16
    Bytes oneLess = b.Array('d', values, 3, 8, true);
    oneLess[1] = 4;  // the stream yields 24 bytes for 32
    Bytes badEncoding = b.Array('d', values, 3, 8, false);
    badEncoding[5] = 2;
    // The record's last value, claiming 8 bytes more than the record holds.
    Bytes pastTheRecord = b.Array('d', values, 3, 8, false);
    pastTheRecord[9] = 32;
    const Bytes empty = b.Array('d', values, 0, 8, false);
    b.Field("Arrays", {overflow, hugeCompressed, oneMore, oneLess,
                       b.Array('d', values, 3, 8, true, {0, 0}), badEncoding,
                       b.Array('i', values, 2, 4, false), empty, b.Array('d', values, 3, 8, true),
                       b.Int(9), pastTheRecord});
    b.NullRecord();
    const std::string path = TempPath(".rud");
    WriteFile(path, b.GetBytes());

    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("Arrays"));
    const KRud::EArrayRead expected[] = {
        KRud::eARRAY_BAD_SIZE,     KRud::eARRAY_BAD_INFLATE, KRud::eARRAY_BAD_INFLATE,
        KRud::eARRAY_BAD_INFLATE,  KRud::eARRAY_BAD_INFLATE, KRud::eARRAY_BAD_ENCODING,
        KRud::eARRAY_OTHER_TYPE,   KRud::eARRAY_READ};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        int count = -1;
        KRud::EArrayRead read = KRud::eARRAY_NONE;
        EXPECT_EQ(rud.FieldReadDoubleArray(count, &read), nullptr) << "value " << i;
        EXPECT_EQ(count, 0) << "value " << i;
        EXPECT_EQ(read, expected[i]) << "value " << i;
    }
    int count = 0;
    KRud::EArrayRead read = KRud::eARRAY_NONE;
    const double* sound = rud.FieldReadDoubleArray(count, &read);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(read, KRud::eARRAY_READ);
    EXPECT_EQ(sound[2], 3.0);
    EXPECT_EQ(rud.FieldReadInt(), 9);
    EXPECT_EQ(rud.FieldReadDoubleArray(count, &read), nullptr);
    EXPECT_EQ(read, KRud::eARRAY_PAST_RECORD);
    EXPECT_EQ(rud.FieldReadDoubleArray(count, &read), nullptr);
    EXPECT_EQ(read, KRud::eARRAY_NONE);
}

// One budget for what all arrays decode to: charged by every array read,
// plain or compressed, of any element type; from the first that does not
// fit on, every array read is refused, until the limit is set again.
TEST(KRudArrayBudget, RefusesFromTheFirstArrayPastIt) {
    const double values[3] = {1, 2, 3};
    BinaryBuilder b;
    b.Field("Arrays", {b.Array('d', values, 3, 8, false), b.Array('d', values, 3, 8, true),
                       b.Array('i', values, 2, 4, false), b.Array('d', values, 3, 8, false)});
    b.NullRecord();
    const std::string path = TempPath(".rud");
    WriteFile(path, b.GetBytes());
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    // Reads the four arrays; what each read found.
    const auto readAll = [&rud] {
        std::vector<KRud::EArrayRead> reads(4, KRud::eARRAY_NONE);
        int count = 0;
        EXPECT_TRUE(rud.FieldReadBegin("Arrays"));
        rud.FieldReadDoubleArray(count, &reads[0]);
        rud.FieldReadDoubleArray(count, &reads[1]);
        rud.FieldReadIntArray(count, &reads[2]);
        rud.FieldReadDoubleArray(count, &reads[3]);
        return reads;
    };
    using R = std::vector<KRud::EArrayRead>;
    EXPECT_EQ(rud.GetArrayByteLimit(), -1);
    EXPECT_EQ(readAll(), R(4, KRud::eARRAY_READ));

    rud.SetArrayByteLimit(24 + 24 + 8);
    EXPECT_EQ(readAll(), (R{KRud::eARRAY_READ, KRud::eARRAY_READ, KRud::eARRAY_READ, KRud::eARRAY_PAST_LIMIT}));
    EXPECT_TRUE(rud.IsArrayLimitReached());
    EXPECT_EQ(readAll(), R(4, KRud::eARRAY_PAST_LIMIT));
    rud.NoteArrayLimitFault("the first");
    rud.NoteArrayLimitFault("the second");
    EXPECT_STREQ(rud.GetArrayLimitFault().Buffer(), "the first");

    rud.SetArrayByteLimit(24 + 24 + 8 + 24);
    EXPECT_FALSE(rud.IsArrayLimitReached());
    EXPECT_TRUE(rud.GetArrayLimitFault().IsEmpty());
    EXPECT_EQ(readAll(), R(4, KRud::eARRAY_READ));
}

// --- ASCII ---------------------------------------------------------------------

TEST(KRudDamagedAscii, NestedOffsetThatDoesNotMoveForwardIsRefused) {
    const std::string path = TempPath(".rud");
    // "X: 2@" inside the block names offset 2, before the block itself.
    WriteText(path, "A: {\n    X: 2@\n}\nB: 1\n");
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("A"));
    EXPECT_FALSE(rud.FieldReadBlockBegin());
    EXPECT_EQ(rud.GetLastErrorID(), KRud::eFILE_CORRUPTED);
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();
    EXPECT_EQ(rud.FieldReadNamedInt("B"), 1);
}

// A binary file of a main section holding "A" (1) with a block, and an
// extension section.
Bytes WrittenWithExtension() {
    const std::string path = TempPath(".ext.rud");
    {
        KRud rud;
        rud.ProjectCreateFile(path.c_str(), 6100, true);
        rud.ProjectWriteHeader();
        rud.FieldWriteNamedInt("A", 1);
        rud.FieldWriteBegin("Block");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedString("Inner", "text");
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
        rud.ProjectCloseSection();
        EXPECT_TRUE(rud.ProjectCreateExtensionSection(false));
        rud.FieldWriteNamedInt("X", 5);
        EXPECT_TRUE(rud.ProjectClose());
    }
    return ReadFile(path);
}

// A file cut short is refused where a block, a record or the code that
// opens a footer is cut, and opens saying that it ends unfinished where
// only the rest of a footer, a section after the main one or the last line
// is cut. A binary file of a section without a FileId that ends right
// after its null record was written before files had footers: it is whole.
TEST(KRudCutShortFile, IsRefusedOrSaysItEndsUnfinished) {
    const Bytes written = WrittenWithExtension();
    const unsigned char magic[] = {0xf8, 0x5a, 0x8c, 0x6a};
    const size_t mainFooterMagic =
        static_cast<size_t>(std::search(written.begin(), written.end(), magic, magic + 4) - written.begin());
    ASSERT_LT(mainFooterMagic + 16, written.size());
    // The main section's footer block starts 128 bytes before its magic,
    // after the footer code and 1 to 16 bytes of padding.
    const size_t insideFooterCode = mainFooterMagic - 128 - 17;
    const auto cut = [&](size_t pSize) { return Bytes(written.begin(), written.begin() + static_cast<long>(pSize)); };
    BinaryBuilder old;
    old.Field("A", {old.Int(1)}).NullRecord();
    const auto text = [](const std::string& pText) { return Bytes(pText.begin(), pText.end()); };
    const struct {
        const char* mName;
        Bytes mBytes;
        bool mOpens;
        bool mUnfinished;
    } cases[] = {
        {"binary", written, true, false},
        {"binary without footers", old.GetBytes(), true, false},
        {"binary last footer cut", cut(written.size() - 1), true, true},
        {"binary extension section cut", cut(mainFooterMagic + 40), true, true},
        {"binary main footer cut", cut(mainFooterMagic), true, true},
        {"binary main footer code cut", cut(insideFooterCode), false, false},
        {"binary record cut", cut(insideFooterCode - 20), false, false},
        {"ascii", text("A: 1 {\n    B: 2\n}\n"), true, false},
        {"ascii ending with a carriage return", text("A: 1\r"), true, false},
        {"ascii last line cut", text("A: 1 {\n    B: 2\n}\nC: 3"), true, true},
        {"ascii block left open", text("A: 1 {\n    B: 2\n"), false, false},
        {"ascii inner block left open", text("A: 1 {\n    B: {\n    }\n    C: {\n"), false, false},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.mName);
        const std::string path = TempPath(".rud");
        WriteFile(path, file.mBytes);
        OpenedFile opened(path);
        ASSERT_EQ(opened.IsOpened(), file.mOpens);
        if (!file.mOpens) {
            EXPECT_EQ(opened.Rud().GetLastErrorID(), KRud::eFILE_CORRUPTED);
            continue;
        }
        EXPECT_EQ(opened.Rud().EndsUnfinished(), file.mUnfinished);
        EXPECT_EQ(opened.Rud().FieldReadNamedInt("A"), 1);
    }
}

TEST(KRudDamagedFooter, SectionLengthsOutsideTheFileAreIgnored) {
    Bytes bytes = WrittenFile(true);
    ASSERT_GT(bytes.size(), 144u);
    // The footer block's section length, far beyond the footer's position.
    const size_t block = bytes.size() - 144;
    bytes[block + 3] = 0x7F;
    const std::string path = TempPath(".rud");
    WriteFile(path, bytes);
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    EXPECT_EQ(file.Rud().ProjectGetExtensionSectionCount(), 0);
    EXPECT_EQ(file.Rud().FieldReadNamedInt("After"), 7);
}

}  // namespace
