// Top-level blocks entered again, in any order and across a section closed
// from inside a block and reopened, read as on their first entry: the parse
// a section root keeps past the close, the large blocks kept past their
// closing and the blocks entered beside them never overwrite each other.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "krud_test_support.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfieldblock.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

// Entries of the large block in "Nest": enough for it to be kept past its
// closing, and so its parent with it.
constexpr int kNestedEntries = KRudFieldBlock::kKeptRecordCount;

// "Small" holds one value and a nested block, "Big" three strings, "Bigger"
// five ints, "Nest" a value and a nested block of kNestedEntries ints and a
// value; "Tail" follows at the top level.
void WriteBlocks(const std::string& pPath, bool pBinary) {
    KRud rud;
    ASSERT_TRUE(rud.ProjectCreateFile(pPath.c_str(), 6100, pBinary));
    ASSERT_TRUE(rud.ProjectWriteHeader());
    rud.FieldWriteBegin("Small");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Value", 7);
    rud.FieldWriteBegin("Inner");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Deep", 9);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    rud.FieldWriteBegin("Big");
    rud.FieldWriteBlockBegin();
    for (const char* item : {"alpha", "beta", "gamma"}) rud.FieldWriteNamedString("Item", item);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    rud.FieldWriteBegin("Bigger");
    rud.FieldWriteBlockBegin();
    for (int i = 1; i <= 5; ++i) rud.FieldWriteNamedInt("Entry", i * 11);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    rud.FieldWriteBegin("Nest");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Value", 3);
    rud.FieldWriteBegin("Inner");
    rud.FieldWriteBlockBegin();
    for (int i = 0; i < kNestedEntries; ++i) rud.FieldWriteNamedInt("Entry", i);
    rud.FieldWriteNamedInt("Deep", 8);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    rud.FieldWriteNamedInt("Tail", 42);
    EXPECT_TRUE(rud.ProjectClose());
}

// Enters the top-level block pName, checks that it starts with no field
// selected, and gives back its values as text.
std::string ReadBlock(KRud& pRud, const char* pName) {
    pRud.FieldReadResetPosition();
    if (!pRud.FieldReadBegin(pName) || !pRud.FieldReadBlockBegin()) return "not entered";
    std::string values = pRud.FieldReadGetCount() == 0 ? "" : "a field was selected ";
    for (int i = 0; pRud.FieldReadBeginInstance("Item", i); ++i) values += pRud.FieldReadString() + std::string(" ");
    for (int i = 0; pRud.FieldReadBeginInstance("Entry", i); ++i) values += std::to_string(pRud.FieldReadInt()) + " ";
    if (pRud.FieldReadBegin("Value")) values += std::to_string(pRud.FieldReadInt()) + " ";
    if (pRud.FieldReadBegin("Inner") && pRud.FieldReadBlockBegin()) {
        values += std::to_string(pRud.FieldReadNamedInt("Deep", -1));
        int sum = 0;
        for (int i = 0; pRud.FieldReadBeginInstance("Entry", i); ++i) sum += pRud.FieldReadInt();
        if (sum) values += " " + std::to_string(sum);
        pRud.FieldReadBlockEnd();
    }
    pRud.FieldReadBlockEnd();
    pRud.FieldReadEnd();
    return values;
}

class KRudReentry : public ::testing::TestWithParam<bool> {};

TEST_P(KRudReentry, BlocksReadTheSameWhateverWasEnteredBefore) {
    const std::string path = TempPath(GetParam() ? ".rud" : ".ascii.rud");
    WriteBlocks(path, GetParam());
    const std::string nested =
        "3 8 " + std::to_string(kNestedEntries * (kNestedEntries - 1) / 2);
    const std::vector<std::string> expected = {"alpha beta gamma ", "11 22 33 44 55 ", "7 9",
                                               nested};
    const std::vector<const char*> names = {"Big", "Bigger", "Small", "Nest"};
    // Halfway, the section closes from inside the order's last block: each
    // order keeps a different block past the close (in place of "Nest",
    // kept from its first closing, in the last two) and enters others
    // beside it before entering it again.
    const std::vector<std::vector<int>> orders = {{0, 2, 0, 1, 0, 1, 2, 1},
                                                  {1, 0, 1, 2, 0, 2, 1},
                                                  {2, 2, 0, 0, 1, 1, 2, 0},
                                                  {3, 0, 3, 1, 3, 2, 3, 1},
                                                  {0, 3, 1, 3, 2, 3, 0, 3}};
    for (const std::vector<int>& order : orders) {
        OpenedFile file(path);
        ASSERT_TRUE(file.IsOpened());
        KRud& rud = file.Rud();
        for (size_t step = 0; step < order.size(); ++step) {
            if (step == order.size() / 2) {
                rud.FieldReadResetPosition();
                ASSERT_TRUE(rud.FieldReadBegin(names[order.back()]));
                ASSERT_TRUE(rud.FieldReadBlockBegin());
                ASSERT_TRUE(rud.ProjectCloseSection());
                ASSERT_TRUE(rud.ProjectOpenMainSection());
            }
            const int block = order[step];
            EXPECT_EQ(ReadBlock(rud, names[block]), expected[block]) << "step " << step;
        }
        rud.FieldReadResetPosition();
        EXPECT_EQ(rud.FieldReadNamedInt("Tail", -1), 42);
    }
}

INSTANTIATE_TEST_SUITE_P(Syntaxes, KRudReentry, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                             return pInfo.param ? "Binary" : "Ascii";
                         });

}  // namespace
