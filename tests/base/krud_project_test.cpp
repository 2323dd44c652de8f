// Field file lifecycle: opening files, project folders and memory blocks,
// creating files, sections, the password, encryption with its CRC trailer,
// and the in-place upgrade of read-write files.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstring.h"
#include "tests/base/krud_test_support.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

// Writes a file with the fields A = 1 and Name = "Torus::Mesh".
void WriteSample(KRud& pRud) {
    // One value of each kind that ExpectSample compares: an int, a string with a "::" in it, and a
    // double inside a nested block. A change here needs the same change there.
    pRud.FieldWriteNamedInt("A", 1);
    pRud.FieldWriteNamedString("Name", "Mesh::Torus");
    // FieldWriteBegin names the field and FieldWriteBlockBegin opens its nested block, so D
    // belongs to Block and not to the top level. The two closings run in the reverse order.
    pRud.FieldWriteBegin("Block");
    pRud.FieldWriteBlockBegin();
    pRud.FieldWriteNamedDouble("D", 2.5);
    pRud.FieldWriteBlockEnd();
    pRud.FieldWriteEnd();
}

// Reads back what WriteSample wrote, from the top level of an opened file. A failed ASSERT leaves
// only this helper, not the calling test, and then skips the two closing calls at the end.
void ExpectSample(KRud& pRud) {
    EXPECT_EQ(pRud.FieldReadNamedInt("A"), 1);
    EXPECT_STREQ(pRud.FieldReadNamedString("Name").Buffer(), "Mesh::Torus");
    ASSERT_TRUE(pRud.FieldReadBegin("Block"));
    ASSERT_TRUE(pRud.FieldReadBlockBegin());
    EXPECT_EQ(pRud.FieldReadNamedDouble("D"), 2.5);
    pRud.FieldReadBlockEnd();
    pRud.FieldReadEnd();
}

// Writes a whole sample file in the form the two flags choose. A null pPassword leaves the file
// unprotected; otherwise the password goes in ahead of the sample fields, while no block is open.
void CreateSample(const std::string& pPath, bool pBinary, bool pEncrypted,
                  const char* pPassword = nullptr) {
    KRud rud;
    ASSERT_TRUE(rud.ProjectCreate(pPath.c_str(), nullptr, pBinary, pEncrypted, nullptr));
    if (pPassword) {
        ASSERT_TRUE(rud.WritePassword(pPassword));
    }
    WriteSample(rud);
    ASSERT_TRUE(rud.ProjectClose());
    // The error stays readable after the close, and -1 means that none occurred. The text is
    // streamed only when the comparison fails.
    ASSERT_EQ(rud.GetLastErrorID(), -1) << rud.GetLastErrorString();
}

// Two requests are adjusted: version 6000 reads back as 6100, and a path with another extension
// gets ".rud" appended, not swapped in, so "x_scene.dat" becomes "x_scene.dat.rud".
TEST(KRudCreate, VersionAndExtensionAreNormalised) {
    const std::string base = TempPath("_scene");
    const std::string dat = base + ".dat";
    {
        KRud rud;
        ASSERT_TRUE(rud.ProjectCreateFile(dat.c_str(), 6000, true));
        ASSERT_TRUE(rud.ProjectWriteHeader());
        rud.ProjectClose();
    }
    const std::string created = dat + ".rud";
    // TempPath never returned this name, since the extension was added during creation, so it is
    // put on the list of temporary files by hand.
    sTempFiles.mPaths.push_back(created);
    ASSERT_TRUE(KFileExists(created.c_str()));
    EXPECT_FALSE(KFileExists(dat.c_str()));
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(created.c_str()));
    EXPECT_EQ(rud.GetSectionVersion(0), 6100);
}

// A created file takes its path's place only when it is complete: a discard
// or a write the disk refuses leaves the file that was there, and no
// private file either.
TEST(KRudCreate, AnIncompleteFileNeverReplacesTheOldOne) {
    const std::string path = TempPath(".rud");
    CreateSample(path, true, false);
    // Reference for both halves of the test: after the discard and after the failed write the file
    // must still hold exactly these bytes.
    const Bytes old = ReadFile(path);
    {
        KRud rud;
        // The new file is ASCII where the old one is binary, so a replacement could not pass the
        // byte comparison by chance.
        ASSERT_TRUE(rud.ProjectCreate(path.c_str(), nullptr, false, false, nullptr));
        WriteSample(rud);
        rud.ProjectDiscard();
    }
    EXPECT_EQ(ReadFile(path), old);
    {
        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Only the soft limit is lowered, so the process may raise it again afterwards. The 20000
        // doubles below need at least 160000 bytes in binary, four times the 40000 allowed, so the
        // disk is sure to refuse part of them.
        rlimit small = previous;
        small.rlim_cur = 40000;
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the library can report, so this must come before the limit
        // is set.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        KRud rud;
        // The results are kept and checked only after the limit and the signal handler are
        // restored. An ASSERT in between would return early and leave the 40000 byte limit on
        // every later test in the process.
        const bool created = rud.ProjectCreate(path.c_str(), nullptr, true, false, nullptr);
        const std::vector<double> values(20000, 1.5);
        rud.FieldWriteNamedDoubles("Values", values.data(), static_cast<int>(values.size()));
        const bool closed = rud.ProjectClose();
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
        EXPECT_TRUE(created);
        EXPECT_FALSE(closed);
        EXPECT_EQ(rud.GetLastErrorID(), KRud::eNO_SPACE_LEFT);
    }
    EXPECT_EQ(ReadFile(path), old);
    const std::filesystem::path file(path);
    // rfind with position 0 tests for a prefix: it gives 0 only when the entry's name starts with
    // a dot and the target's file name. For "a.rud", a leftover such as ".a.rud1" would fail here.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind("." + file.filename().string(), 0), 0u);
}

TEST(KRudOpen, FilesWithoutAHeaderAndProjectFolders) {
    const std::string path = TempPath(".rud");
    WriteText(path, "A: 3\n");
    KRud rud;
    // Text without a header line is refused by ProjectOpen, while ProjectOpenFolderOrFile takes
    // the same file and gives its section version 1000.
    EXPECT_FALSE(rud.ProjectOpen(path.c_str()));
    EXPECT_EQ(rud.GetLastErrorID(), KRud::eFILE_CORRUPTED);
    EXPECT_EQ(std::string(rud.GetLastErrorString()), "File is corrupted " + path);
    // The same object is used for the next open, so the error left by the refused one is cleared
    // first.
    rud.GetError().ClearLastError();
    ASSERT_TRUE(rud.ProjectOpenFolderOrFile(path.c_str()));
    EXPECT_EQ(rud.GetSectionVersion(0), 1000);
    EXPECT_EQ(rud.FieldReadNamedInt("A"), 3);
    rud.ProjectClose();

    // A project folder beside the file is read instead.
    const std::string folder = path.substr(0, path.size() - 4) + ".rdd";
    // The folder's name is the file's with its last four characters exchanged, "x.rud" giving
    // "x.rdd". Its A is 4 where the file has 3, so the value read tells which of the two was
    // opened.
    ASSERT_TRUE(KDirectoryCreate((folder + "/").c_str()));
    WriteText(folder + "/Project.txt", "A: 4\n");
    ASSERT_TRUE(rud.ProjectOpenFolderOrFile(path.c_str()));
    EXPECT_EQ(rud.FieldReadNamedInt("A"), 4);
    rud.ProjectClose();
    // Creating the file removes its project folder.
    CreateSample(path, true, false);
    EXPECT_FALSE(KDirectoryExists(folder.c_str()));
}

TEST(KRudSections, ExtensionSectionsAreAddedAndReplaced) {
    const std::string path = TempPath(".rud");
    {
        KRud rud;
        ASSERT_TRUE(rud.ProjectCreate(path.c_str(), nullptr, true, false, nullptr));
        rud.FieldWriteNamedInt("Main", 0);
        // The main section is closed before the extension section starts, so Main and Take end up
        // in different sections.
        ASSERT_TRUE(rud.ProjectCloseSection());
        ASSERT_TRUE(rud.ProjectCreateExtensionSection(false));
        rud.FieldWriteNamedInt("Take", 1);
        ASSERT_TRUE(rud.ProjectClose());
    }
    {
        // Read-write: the last extension section is replaced.
        KRud rud;
        ASSERT_TRUE(rud.ProjectOpen(path.c_str(), false, false));
        ASSERT_TRUE(rud.ProjectCreateExtensionSection(true));
        rud.FieldWriteNamedInt("Take", 2);
        ASSERT_TRUE(rud.ProjectClose());
        ASSERT_EQ(rud.GetLastErrorID(), -1);
    }
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
    // A count of one shows that the old section was replaced: had the new one been added after it,
    // there would be two, and section 0 would still hold Take = 1.
    ASSERT_EQ(rud.ProjectGetExtensionSectionCount(), 1);
    // The stored value is 0, so the default of -1 tells a field that was found from one that is
    // missing.
    EXPECT_EQ(rud.FieldReadNamedInt("Main", -1), 0);
    ASSERT_TRUE(rud.ProjectCloseSection());
    ASSERT_TRUE(rud.ProjectOpenExtensionSection(0));
    EXPECT_EQ(rud.FieldReadNamedInt("Take"), 2);
    ASSERT_TRUE(rud.ProjectCloseSection());
    // The file has a main section and one extension section, so 3 lies past the last section
    // however they are numbered.
    EXPECT_FALSE(rud.ProjectOpenSection(3));
    EXPECT_EQ(rud.GetLastErrorID(), KRud::eSECTION_DOES_NOT_EXIST);
}

// --- Password ---------------------------------------------------------------------

TEST(KRudPassword, ProtectsUntilTheRightTextIsGivenInEveryForm) {
    // Scrambled, this text is "!::" and more: it is stored as it is, not
    // as an object name.
    const char password[] = "al2x";
    for (const auto& [binary, encrypted] : {std::pair{true, false}, {false, false}, {true, true}}) {
        SCOPED_TRACE(std::string(binary ? "binary" : "ASCII") + (encrypted ? " encrypted" : ""));
        const std::string path = TempPath(".rud");
        CreateSample(path, binary, encrypted, password);
        KRud rud;
        ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
        EXPECT_TRUE(rud.IsPasswordProtected());
        // "al2" is the password without its last character: a comparison that stopped at the end
        // of the shorter text would accept it, and the empty text too.
        EXPECT_FALSE(rud.CheckPassword("al2"));
        EXPECT_FALSE(rud.CheckPassword(""));
        EXPECT_TRUE(rud.IsPasswordProtected());
        EXPECT_TRUE(rud.CheckPassword(password));
        EXPECT_FALSE(rud.IsPasswordProtected());
        // The right text has lifted the protection, and from then on any text is accepted. Checks
        // with wrong texts therefore have to come before the right one.
        EXPECT_TRUE(rud.CheckPassword("anything"));
        ExpectSample(rud);
    }
}

// The text whose scrambled form is pScrambled.
std::string ScramblingTo(const std::string& pScrambled) {
    // The key repeats every five characters. Its first character is not used for the first
    // position, which is combined with 0x40 instead, but comes into play from the sixth on.
    const char key[] = "Iw2Jq";
    std::string text(pScrambled);
    // Each later character is chained to the scrambled one before it, so the loop reads pScrambled
    // and not the text it is changing. For "!:" the first is '!' ^ 0x40 = 'a' and the second ':' ^
    // '!' ^ 'w' = 'l'.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(pScrambled[i] ^ (i == 0 ? 0x40 : pScrambled[i - 1] ^ key[i % 5]));
    return text;
}

TEST(KRudPassword, StoredOnceAtTheTopLevelAndOnlyWhenItReadsBack) {
    KRud binary;
    binary.ProjectCreate(TempPath(".rud").c_str(), nullptr, true, false, nullptr);
    binary.FieldWriteBegin("Block");
    binary.FieldWriteBlockBegin();
    // Refused because Block is still open; the same call succeeds once the block and its field are
    // closed. Refusals show only in the return value, and the last error stays -1.
    EXPECT_FALSE(binary.WritePassword("pw"));
    binary.FieldWriteBlockEnd();
    binary.FieldWriteEnd();
    EXPECT_TRUE(binary.WritePassword("pw"));
    EXPECT_FALSE(binary.WritePassword("other"));
    EXPECT_EQ(binary.GetLastErrorID(), -1);

    // A zero byte ends a text: such texts are refused, nothing written.
    const struct {
        // The length of 2 is passed with each text because a constructor taking only the pointer
        // would stop at the zero byte. The password behind it is "Av", which has no zero itself,
        // so c_str() hands it over whole.
        bool mBinary;
        std::string mScrambled;
    } refusals[] = {{true, std::string("\x01\0", 2)}, {false, std::string("\x01\0", 2)}};
    for (const auto& refusal : refusals) {
        KRud refused;
        const std::string path = TempPath(".rud");
        refused.ProjectCreate(path.c_str(), nullptr, refusal.mBinary, false, nullptr);
        EXPECT_FALSE(refused.WritePassword(ScramblingTo(refusal.mScrambled).c_str())) << refusal.mScrambled;
        EXPECT_EQ(refused.GetLastErrorID(), -1);
        // The refusal does no harm to the file: it closes, opens again and is not protected.
        ASSERT_TRUE(refused.ProjectClose());
        ASSERT_TRUE(refused.ProjectOpen(path.c_str()));
        EXPECT_FALSE(refused.IsPasswordProtected());
    }
    // In an ASCII file, texts that hold escapes or the characters they
    // stand for read back as written.
    for (const char* scrambled : {"&amp;\"\n", "a&quot;", "&lf;", "x&cr;y", "&&amp;amp;"}) {
        const std::string path = TempPath(".rud");
        KRud ascii;
        ascii.ProjectCreate(path.c_str(), nullptr, false, false, nullptr);
        const std::string kept = ScramblingTo(scrambled);
        EXPECT_TRUE(ascii.WritePassword(kept.c_str())) << scrambled;
        ASSERT_TRUE(ascii.ProjectClose());
        ASSERT_TRUE(ascii.ProjectOpen(path.c_str()));
        // The wrong text is tried first, since after the right one it would be accepted as well.
        EXPECT_FALSE(ascii.CheckPassword("pw"));
        EXPECT_TRUE(ascii.CheckPassword(kept.c_str())) << scrambled;
    }
}

// --- Encryption ----------------------------------------------------------------------

TEST(KRudEncryption, EncryptedFilesRoundTripAndPassTheirCrcCheck) {
    const std::string plain = TempPath("_plain.rud");
    const std::string encrypted = TempPath("_encrypted.rud");
    CreateSample(plain, true, false, "pw");
    CreateSample(encrypted, true, true, "pw");

    // Past the key block, no text of the section shows.
    const Bytes plainBytes = ReadFile(plain);
    const Bytes encryptedBytes = ReadFile(encrypted);
    for (const char* name : {"FileId", "Mesh", "Block"}) {
        // Finding each name in the plain file shows that the search works and that the text is
        // stored readably there, which gives its absence from the encrypted file a meaning.
        EXPECT_NE(std::search(plainBytes.begin(), plainBytes.end(), name, name + strlen(name)),
                  plainBytes.end());
        EXPECT_EQ(std::search(encryptedBytes.begin(), encryptedBytes.end(), name,
                              name + strlen(name)),
                  encryptedBytes.end())
            << name;
    }

    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(encrypted.c_str(), true)) << rud.GetLastErrorString();
    EXPECT_TRUE(rud.IsBinary());
    // A wrong password leaves the file protected; nothing breaks.
    EXPECT_FALSE(rud.CheckPassword("wrong"));
    EXPECT_TRUE(rud.IsPasswordProtected());
    ASSERT_TRUE(rud.CheckPassword("pw"));
    ExpectSample(rud);
    rud.ProjectClose();

    // One changed byte anywhere fails the CRC check.
    Bytes damaged = encryptedBytes;
    // Flipping one bit is certain to change the byte, and the file keeps its length, so nothing
    // but the content differs from the file that passed the check above.
    damaged[damaged.size() / 2] ^= 0x40;
    WriteFile(encrypted, damaged);
    EXPECT_FALSE(rud.ProjectOpen(encrypted.c_str(), true));
    EXPECT_EQ(rud.GetLastErrorID(), KRud::eCRC_CHECK_FAILED);
}

// --- Memory blocks ---------------------------------------------------------------------

// A file made in memory is handed out whole, after its last block and CRC
// trailer were written, and opens again from the block.
TEST(KRudMemory, CreatedBlocksOpenAgain) {
    for (const bool encrypted : {false, true}) {
        void* block = nullptr;
        size_t size = 0;
        {
            KRud rud;
            // With a null path the file is built in memory instead of on disk.
            ASSERT_TRUE(rud.ProjectCreate(nullptr, nullptr, true, encrypted, nullptr));
            WriteSample(rud);
            // The block passes to the caller here and outlives the KRud that made it. The test
            // frees it with KFree, after both the reading KRud and the stream are closed.
            ASSERT_TRUE(rud.ProjectClose(&block, &size));
            ASSERT_EQ(rud.GetLastErrorID(), -1);
        }
        ASSERT_NE(block, nullptr);
        KMemoryFile stream;
        ASSERT_TRUE(stream.SetBuffer(block, size, false));
        KRud rud;
        ASSERT_TRUE(rud.ProjectOpenStream(&stream, true)) << rud.GetLastErrorString();
        ExpectSample(rud);
        rud.ProjectClose();
        stream.Close();
        KFree(block);
    }
    // Not taken by the caller, the block is freed with the file.
    KRud rud;
    ASSERT_TRUE(rud.ProjectCreate(nullptr, nullptr, true, true, nullptr));
    WriteSample(rud);
}

// --- Upgrade in place -----------------------------------------------------------------------

TEST(KRudUpgrade, ReadWriteFilesWithoutFileIdGetOne) {
    // A minimal binary file put together by hand: one field and the closing null record, with no
    // FileId.
    BinaryBuilder b;
    b.Field("A", {b.Int(1)});
    b.NullRecord();
    const std::string path = TempPath(".rud");
    WriteFile(path, b.GetBytes());
    {
        KRud rud;
        // Opened with the default arguments the file is read-write, so reading one field and
        // closing is enough to make it grow.
        ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
        EXPECT_EQ(rud.FieldReadNamedInt("A"), 1);
        ASSERT_TRUE(rud.ProjectClose());
    }
    const Bytes upgraded = ReadFile(path);
    EXPECT_GT(upgraded.size(), b.Size());
    {
        KRud rud;
        ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
        EXPECT_EQ(rud.FieldReadNamedInt("A"), 1);
        EXPECT_EQ(rud.FieldGetInstanceCount("FileId"), 1);
        EXPECT_STREQ(rud.FieldReadNamedString("Creator").Buffer(),
                     "RUD SDK/RUD Plugins build 20090731");
    }
    // Once upgraded, the file is left as it is.
    EXPECT_EQ(ReadFile(path), upgraded);
}

}  // namespace

namespace {

// A read-only open never writes: no extension section can be started and
// closing the main section adds nothing, although the file is writable.
TEST(KRudSections, AReadOnlyOpenLeavesTheFileUntouched) {
    const std::string path = TempPath(".rud");
    {
        KRud rud;
        ASSERT_TRUE(rud.ProjectCreate(path.c_str(), nullptr, true, false, nullptr));
        rud.FieldWriteNamedInt("Main", 3);
        ASSERT_TRUE(rud.ProjectClose());
    }
    const Bytes before = ReadFile(path);
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str(), false, true, nullptr, true));
    EXPECT_EQ(rud.FieldReadNamedInt("Main"), 3);
    EXPECT_TRUE(rud.ProjectCloseSection());
    // The refused section does not count as a failure of the file: the ProjectClose that follows
    // still succeeds.
    EXPECT_FALSE(rud.ProjectCreateExtensionSection(false));
    EXPECT_TRUE(rud.ProjectClose());
    EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
