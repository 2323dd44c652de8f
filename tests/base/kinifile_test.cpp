#include "rudfilesdk/base/kinifile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rudsdk_20102 {
namespace {

std::string ReadFile(const std::string& path) {
    std::string content;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        int c;
        // Bounded: a file replaced by a device must not read forever.
        while (content.size() < 65536 && (c = fgetc(file)) != EOF)
            content += static_cast<char>(c);
        fclose(file);
    }
    return content;
}

void WriteFile(const std::string& path, const std::string& content) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs(content.c_str(), file);
    fclose(file);
}

// Points the process's settings folder at a fresh folder for each test.
class KIniFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kinifile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mFolder = pattern;
        KIniGetSettingsFolder() = pattern;
    }
    void TearDown() override {
        KIniGetSettingsFolder().Clear();
        std::system(("rm -rf '" + mFolder + "'").c_str());
    }
    std::string Path(const char* name) const { return mFolder + "/" + name; }

    // The value through both look-ups, "loaded|direct" ("-" for none).
    std::string BothLookups(const char* section, const char* key, const char* defaultValue) {
        KIniFile loaded("settings.txt", true);
        KIniFile direct("settings.txt", false);
        const char* a = loaded.GetValue(section, key, defaultValue);
        const char* b = direct.GetValue(section, key, defaultValue);
        return std::string(a ? a : "-") + "|" + (b ? b : "-");
    }

    std::string mFolder;
};

TEST_F(KIniFileTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(BothLookups("NumericField", "Decimal", "2"), "2|2");
    EXPECT_EQ(BothLookups("NumericField", "Decimal", nullptr), "-|-");
}

TEST_F(KIniFileTest, LookupsAgreeOnWholeNames) {
    WriteFile(Path("settings.txt"),
              "Decimal = 9\n"                     // before any section: ignored
              "[Other]\n"
              "Decimal = 8\n"
              "\n"
              "; a comment line\n"
              "[NumericField]   ; trailing comment\n"
              "Decimal = 4 ; four\r\n"
              "   Width=5\n"
              "Name ==  two words  \n"
              "no equals sign here\n");
    EXPECT_EQ(BothLookups("NumericField", "Decimal", "2"), "4|4");
    EXPECT_EQ(BothLookups("numericfield", "WIDTH", "2"), "5|5");
    EXPECT_EQ(BothLookups("NumericField", "Name", "2"), "two words|two words");
    EXPECT_EQ(BothLookups("Other", "Decimal", "2"), "8|8");
    EXPECT_EQ(BothLookups("Missing", "Decimal", "2"), "2|2");
}

TEST_F(KIniFileTest, SpacedSectionAndPrefixKeys) {
    WriteFile(Path("settings.txt"),
              "[ NumericField]\n"
              "Decimal = 7\n"
              "[NumericField]\n"
              "Decimal = 3\n");
    KIniFile loaded("settings.txt", true);
    KIniFile direct("settings.txt", false);
    // "[ NumericField]" is a section of another name for both look-ups.
    EXPECT_STREQ(loaded.GetValue("NumericField", "Decimal", "2"), "3");
    EXPECT_STREQ(direct.GetValue("NumericField", "Decimal", "2"), "3");
    EXPECT_STREQ(loaded.GetValue(" NumericField", "Decimal", "2"), "7");
    // Only reading the file directly matches names by prefix.
    EXPECT_STREQ(direct.GetValue("NumericField", "Dec", "2"), "3");
    EXPECT_STREQ(loaded.GetValue("NumericField", "Dec", "2"), "2");
    EXPECT_STREQ(direct.GetValue("Numeric", "Decimal", "2"), "3");
    EXPECT_STREQ(loaded.GetValue("Numeric", "Decimal", "2"), "2");
}

TEST_F(KIniFileTest, PersonalNamesCarryTheComputerName) {
    char computer[255];
    KIniGetComputerName(computer, sizeof computer);
    ASSERT_NE(computer[0], '\0');
    KIniFile personal("@Application.txt", false);
    EXPECT_EQ(std::string(personal.GetFileName().Buffer()),
              mFolder + "/" + computer + ".Application.txt");
    EXPECT_EQ(std::string(personal.GetBackupFileName().Buffer()),
              mFolder + "/" + computer + ".backupfile.txt");

    KIniFile shared("Application.txt", false);
    EXPECT_EQ(std::string(shared.GetFileName().Buffer()), mFolder + "/Application.txt");
    EXPECT_EQ(std::string(shared.GetBackupFileName().Buffer()), mFolder + "/backupfile.txt");

    // A name that does not fit reads as unknown.
    char tiny[2];
    EXPECT_FALSE(KIniGetComputerName(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "?");
}

TEST_F(KIniFileTest, SaveReplacesTheFileThroughTheBackup) {
    WriteFile(Path("settings.txt"),
              "[b]\n"
              "z = 1\n"
              "A = 2 ; comment\n"
              "[a]\n"
              "k=v\n");
    const std::string written = "[a]\nk = v\n\n[b]\nA = 2\nz = 1\n";
    {
        KIniFile settings("settings.txt", true);
        EXPECT_TRUE(settings.Save());
    }
    EXPECT_EQ(ReadFile(Path("settings.txt")), written);
    EXPECT_NE(access(Path("backupfile.txt").c_str(), F_OK), 0);

    // When the backup cannot be written the old file stays as it was.
    ASSERT_EQ(mkdir(Path("backupfile.txt").c_str(), 0755), 0);
    WriteFile(Path("settings.txt"), "[c]\nx = 1\n");
    KIniFile blocked("settings.txt", true);
    EXPECT_FALSE(blocked.Save());
    EXPECT_EQ(ReadFile(Path("settings.txt")), "[c]\nx = 1\n");
    EXPECT_EQ(access(Path("backupfile.txt").c_str(), F_OK), 0);

    // Neither does a backup that cannot take all of the text.
    if (access("/dev/full", W_OK) == 0) {
        ASSERT_EQ(rmdir(Path("backupfile.txt").c_str()), 0);
        ASSERT_EQ(symlink("/dev/full", Path("backupfile.txt").c_str()), 0);
        EXPECT_FALSE(blocked.Save());
        EXPECT_EQ(ReadFile(Path("settings.txt")), "[c]\nx = 1\n");
    }

    // A new settings file is written directly; an unloaded one never.
    KIniFile fresh("fresh.txt", true);
    EXPECT_TRUE(fresh.Save());
    EXPECT_EQ(ReadFile(Path("fresh.txt")), "");
    KIniFile unloaded("settings.txt", false);
    EXPECT_FALSE(unloaded.Save());
    EXPECT_EQ(ReadFile(Path("settings.txt")), "[c]\nx = 1\n");
}

}  // namespace
}  // namespace rudsdk_20102
