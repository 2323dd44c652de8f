// Every writer leaves the scene it writes as it found it: the scene of
// every object kind, written by each writer the registry offers and by the
// RUD 5 writer in each of its forms, is described alike before and after
// the write, and a second write in the same process, driven in the order
// the writer's header gives (PreprocessScene and PostprocessScene around
// Write), succeeds at every call and gives the same file but for what the
// moment of writing decides (the time stamps); the file reads back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/krudsyntax.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverywriter.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

// The block of an encrypted RUD file that holds its key, just before the
// enciphered content.
constexpr size_t kRudKeyBlockSize = 160;

// Replaces the first occurrence of what in text by by, or every one when
// every.
void Replace(std::string& text, const std::string& what, const std::string& by, bool every)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size())) {
        text.replace(at, what.size(), by);
        if (!every)
            return;
    }
}

// The content of the RUD file at path as its writer put it down, but for
// the moment of its writing: the time stamp of the header extension (its
// seven numbers, as binary or as text), the creation time of each section
// and, in a binary file, the file id and the footer code made from it. An
// encrypted file's content counts deciphered, without its key block (drawn
// from the clock) and the check sum of the stored bytes that ends it.
std::string RudWithoutTimeStamps(const std::string& path)
{
    std::string bytes = KScratchFolder::Content(path);
    KRud rud;
    KRudFileHeaderInfo header;
    if (!rud.ProjectOpen(path.c_str(), false, true, &header, true) || !header.mCreationTimeStampPresent) {
        ADD_FAILURE() << path << " opens with no time stamp";
        return bytes;
    }
    KRudImpl& file = rud.GetImpl();
    if (file.mEncrypted) {
        const size_t data = file.mSections[0].mOffset;
        std::string plain;
        file.mStream->SetPosition(int64_t(data));
        char buffer[4096];
        for (size_t read; (read = file.mStream->Read(buffer, sizeof buffer)) > 0;)
            plain.append(buffer, read);
        // The file ends with the check sum of what it stores, key included.
        EXPECT_EQ(plain.size(), bytes.size() - data - krudsyntax::kCrcTrailerSize) << path << " deciphers short";
        bytes = bytes.substr(0, data - kRudKeyBlockSize) + plain;
    }
    const KRudTimeStamp& stamp = header.mCreationTimeStamp;
    const std::pair<const char*, int32_t> numbers[] = {
        {"Year", stamp.mYear},     {"Month", stamp.mMonth},   {"Day", stamp.mDay},
        {"Hour", stamp.mHour},     {"Minute", stamp.mMinute}, {"Second", stamp.mSecond},
        {"Millisecond", stamp.mMillisecond}};
    for (const auto& [name, value] : numbers) {
        if (file.mBinary) {
            // The record's name, the value's type and its four bytes.
            std::string record = char(std::strlen(name)) + std::string(name) + 'I';
            for (int shift = 0; shift < 32; shift += 8)
                record += char(uint32_t(value) >> shift);
            Replace(bytes, record, std::string(name) + " <time>", false);
        } else {
            Replace(bytes, std::string(name) + ": " + std::to_string(value), std::string(name) + ": <time>", false);
        }
    }
    Replace(bytes, KRud::FormatCreationTime(stamp).Buffer(), "<time>", true);
    unsigned char fileId[KRud::kFileIdSize];
    unsigned char footerCode[KRud::kFileIdSize];
    KRud::ComputeFileId(stamp, fileId);
    KRud::ComputeFooterCode(stamp, footerCode);
    Replace(bytes, std::string(reinterpret_cast<char*>(fileId), sizeof fileId), "<file id>", true);
    Replace(bytes, std::string(reinterpret_cast<char*>(footerCode), sizeof footerCode), "<footer code>", true);
    return bytes;
}

// The content of the Collada file at path without the dates of its asset.
std::string ColladaWithoutDates(const std::string& path)
{
    std::string text = KScratchFolder::Content(path);
    for (const char* tag : {"<created>", "<modified>"}) {
        const size_t start = text.find(tag);
        const size_t end = start == std::string::npos ? start : text.find('<', start + 1);
        if (end != std::string::npos)
            text.erase(start, end - start);
    }
    return text;
}

class KWriterHandsOffTest : public KEveryWriterTest {
protected:
    // Whether every call of a write to path, driven so, succeeded.
    bool Written(const std::string& path, KDriving driving)
    {
        const KWriteOutcome outcome = Write(path, driving);
        EXPECT_TRUE(outcome.mPreprocessed) << "PreprocessScene";
        EXPECT_TRUE(outcome.mWritten) << "Write: " << outcome.mErrorText;
        EXPECT_TRUE(outcome.mPostprocessed) << "PostprocessScene";
        EXPECT_TRUE(outcome.mClosed) << "FileClose";
        return outcome.mPreprocessed && outcome.mWritten && outcome.mPostprocessed && outcome.mClosed;
    }

    // Whether the file at path reads into a scene of its own, with nodes.
    bool ReadsBack(const std::string& path)
    {
        KRudScene* read = KRudScene::Create(mManager.get(), "");
        KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
        const bool imported = importer->Initialize(path.c_str()) && importer->Import(read);
        importer->Destroy();
        const bool withNodes = imported && read->GetRootNode()->GetChildCount() > 0;
        read->Destroy();
        return withNodes;
    }

    // The file at path but for what the moment of its writing decides; a
    // format whose files keep it adds its case here.
    std::string Timeless(const std::string& path) const
    {
        if (GetParam().mIsRud)
            return RudWithoutTimeStamps(path);
        if (GetParam().mExtension == "dae")
            return ColladaWithoutDates(path);
        return KScratchFolder::Content(path);
    }

};

TEST_P(KWriterHandsOffTest, LeavesTheSceneAsItWasAndWritesItAgainAlikeInTheHeadersOrder)
{
    // Both writes go to one path: some files name their neighbours.
    const std::string path = mFolder.Path("scene." + GetParam().mExtension);
    const std::vector<std::string> before = DescribeScene(*mScene);

    ASSERT_TRUE(Written(path, KDriving::eWRITE_ALONE));
    EXPECT_EQ(DiffDescriptions(before, DescribeScene(*mScene), 0.0), std::vector<std::string>());
    const std::string first = Timeless(path);
    ASSERT_TRUE(Written(path, KDriving::eHEADER_ORDER));
    EXPECT_EQ(DiffDescriptions(before, DescribeScene(*mScene), 0.0), std::vector<std::string>());
    const std::string second = Timeless(path);
    // Compared by the place of their first difference: the files are large.
    ASSERT_EQ(first.size(), second.size());
    const auto differs = std::mismatch(first.begin(), first.end(), second.begin());
    EXPECT_EQ(differs.first - first.begin(), first.end() - first.begin())
        << "first difference at " << (differs.first - first.begin());
    EXPECT_TRUE(ReadsBack(path));
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, KWriterHandsOffTest, ::testing::ValuesIn(EveryWriterRow()),
                         EveryWriterRowName);

}  // namespace
}  // namespace rudsdk_20102
