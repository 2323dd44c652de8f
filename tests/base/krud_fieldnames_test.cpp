// Field names are looked up without regard to the letter case of ASCII
// letters: spellings that differ only in case are one field whose
// instances stay in file order, other bytes compare as they are, and a
// name is found only whole, never by a prefix or an extension of it.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "krud_test_support.h"
#include "rudfilesdk/base/krud.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

// Written in this order, each with its value, inside the block "Names".
struct WrittenField {
    const char* mName;
    int mValue;
};
const WrittenField kWritten[] = {
    {"Version", 1}, {"Properties60", 2}, {"version", 3}, {"Version5", 4}, {"Vers", 5},
    {"A_", 6},      {"AB", 7},           {"a[", 8},      {"Z", 9},        {"\xC4x", 10},
    {"\xE4x", 11},  {"Shading", 12},     {"shading", 13}, {"Shading", 14},
    {"VERSION", 15}, {"\xA1x", 16}};

struct Lookup {
    const char* mName;
    int mInstances;
    int mFirstValue;  // of the first instance; ignored when there is none
};
const Lookup kLookups[] = {
    {"Version", 3, 1},  {"VERSION", 3, 1},  {"vErSiOn", 3, 1}, {"Version5", 1, 4},
    {"VERSION5", 1, 4}, {"Vers", 1, 5},     {"vers", 1, 5},    {"Ver", 0, 0},
    {"Versions", 0, 0}, {"Version50", 0, 0}, {"a_", 1, 6},     {"ab", 1, 7},
    {"A[", 1, 8},       {"z", 1, 9},        {"\xC4x", 1, 10},  {"\xC4X", 1, 10},
    {"\xE4x", 1, 11},   {"\xC4", 0, 0},     {"SHADING", 3, 12}, {"Shadin", 0, 0},
    {"", 0, 0},         {"Property", 0, 0}, {"~", 0, 0},       {"properties60", 1, 2},
    {"\xA1X", 1, 16},  {"\xA1", 0, 0},    {"!x", 0, 0},      {"6ersion", 0, 0}};

void WriteNames(const std::string& pPath, bool pBinary) {
    KRud rud;
    ASSERT_TRUE(rud.ProjectCreateFile(pPath.c_str(), 6100, pBinary));
    ASSERT_TRUE(rud.ProjectWriteHeader());
    rud.FieldWriteBegin("Names");
    rud.FieldWriteBlockBegin();
    for (const WrittenField& field : kWritten) rud.FieldWriteNamedInt(field.mName, field.mValue);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    EXPECT_TRUE(rud.ProjectClose());
    EXPECT_EQ(rud.GetLastErrorID(), -1) << rud.GetLastErrorString();
}

// Each test reads inside the block "Names" of a file written in its syntax.
class KRudFieldNames : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        const std::string path = TempPath(GetParam() ? ".bin.rud" : ".txt.rud");
        WriteNames(path, GetParam());
        mFile = std::make_unique<OpenedFile>(path);
        ASSERT_TRUE(mFile->IsOpened()) << Rud().GetLastErrorString();
        ASSERT_TRUE(Rud().FieldReadBegin("names"));
        ASSERT_TRUE(Rud().FieldReadBlockBegin());
    }
    KRud& Rud() { return mFile->Rud(); }
    std::unique_ptr<OpenedFile> mFile;
};

TEST_P(KRudFieldNames, AreFoundWholeWithoutRegardToLetterCase) {
    KRud& rud = Rud();
    for (const Lookup& lookup : kLookups) {
        SCOPED_TRACE(lookup.mName);
        EXPECT_EQ(rud.FieldGetInstanceCount(lookup.mName), lookup.mInstances);
        EXPECT_EQ(rud.FieldReadBeginInstance(lookup.mName, 0), lookup.mInstances > 0);
        EXPECT_EQ(rud.FieldReadBegin(lookup.mName), lookup.mInstances > 0);
        if (lookup.mInstances > 0) {
            EXPECT_EQ(rud.FieldReadInt(), lookup.mFirstValue);
        }
    }
}

TEST_P(KRudFieldNames, InstancesOfEverySpellingFollowFileOrder) {
    KRud& rud = Rud();
    EXPECT_EQ(rud.FieldReadNamedInt("VERSION", -1), 1);
    EXPECT_EQ(rud.FieldReadNamedInt("version", -1), 3);
    EXPECT_EQ(rud.FieldReadNamedInt("Version", -1), 15);
    EXPECT_EQ(rud.FieldReadNamedInt("vERSION", -1), -1);
    for (int value : {12, 13, 14}) EXPECT_EQ(rud.FieldReadNamedInt("Shading", -1), value);
    // A failed look-up leaves the selected field and instance as they were.
    ASSERT_TRUE(rud.FieldReadBeginInstance("VeRsIoN", 1));
    EXPECT_FALSE(rud.FieldReadBegin("Versio"));
    EXPECT_FALSE(rud.FieldReadBeginInstance("Version", 3));
    EXPECT_EQ(rud.FieldReadInt(), 3);

    // Set back, the block selects the first of its names in the order of
    // their lower-case forms: "a[" before "a_" before "ab".
    rud.FieldReadResetPosition();
    EXPECT_EQ(rud.FieldReadInt(), 8);
}

INSTANTIATE_TEST_SUITE_P(BothSyntaxes, KRudFieldNames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                             return pInfo.param ? std::string("Binary") : std::string("Ascii");
                         });

}  // namespace
