/*
 * Checks a translation map by itself, then the localization manager that fills such maps from
 * XLIFF files found by folder, prefix and language. The map tests call AddTranslation, Lookup,
 * Contains and Intern directly and touch no files. Most manager tests write files into a test
 * directory, set the folder and the prefix, and then ask for a language or scan. A table of small
 * XLIFF bodies pins down which units reach a map.
 */
#include "rudfilesdk/objectmodel/krudlocalizationmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/objectmodel/krudtranslationmap.h"
#include "tests/objectmodel/kxlifftestfiles.h"

using namespace rudsdk_20102;

namespace {

// Both fallbacks are tried in order: "ID_NO" has no entry and gives the default, and with a null
// default the id comes back. A null id with a null default gives null, so callers must be ready
// for that.
TEST(KRudTranslationMapTest, LookupFallsBackToTheDefaultThenToTheVeryId)
{
    KRudTranslationMap map("fr");
    ASSERT_TRUE(map.AddTranslation("ID_YES", "Yes", "Oui"));
    EXPECT_STREQ(map.Lookup("ID_YES", "default"), "Oui");
    EXPECT_STREQ(map.Lookup("ID_NO", "default"), "default");
    // Held in a variable so that the address passed in is the one compared; two equal literals
    // need not share an address.
    const char* id = "ID_NO";
    EXPECT_EQ(map.Lookup(id, nullptr), id);
    EXPECT_EQ(map.Lookup(nullptr, nullptr), nullptr);
}

TEST(KRudTranslationMapTest, EntriesAreKeyedByIdElseBySourceAndReplaced)
{
    KRudTranslationMap map("fr");
    // A null target is refused with false, while an entry without a key returns true and stores
    // nothing. True is therefore no proof that an entry exists.
    EXPECT_FALSE(map.AddTranslation("ID", "Source", nullptr));
    EXPECT_TRUE(map.AddTranslation("", "", "Nothing"));  // no key: nothing stored
    EXPECT_FALSE(map.Contains(""));
    EXPECT_FALSE(map.Contains("Nothing"));

    ASSERT_TRUE(map.AddTranslation(nullptr, "Open", "Ouvrir"));
    EXPECT_TRUE(map.Contains("Open"));
    // The id "Open" meets the key that the entry before took from its source text. Ids and source
    // texts share one key space, and the later target wins.
    ASSERT_TRUE(map.AddTranslation("Open", "", "Ouvrir le fichier"));  // same key
    EXPECT_STREQ(map.Lookup("Open", nullptr), "Ouvrir le fichier");

    // Contains wants a target that is not empty, while Lookup wants just an entry. So Lookup gives
    // "" here and not the default.
    ASSERT_TRUE(map.AddTranslation("ID_EMPTY", "", ""));
    EXPECT_FALSE(map.Contains("ID_EMPTY"));  // an entry, but no target text
    EXPECT_STREQ(map.Lookup("ID_EMPTY", "default"), "");
}

TEST(KRudTranslationMapTest, EachDistinctTextIsPooledOnce)
{
    KRudTranslationMap map("fr");
    // The string's buffer has an address of its own, so a different pooled pointer shows that
    // Intern copied the text. The temporary in the second call lies elsewhere and still gives the
    // same pointer: matching goes by content.
    const std::string text = "Fichier";
    const char* pooled = map.Intern(text.c_str());
    ASSERT_NE(pooled, nullptr);
    EXPECT_NE(pooled, text.c_str());
    EXPECT_EQ(map.Intern(std::string("Fichier").c_str()), pooled);
    EXPECT_EQ(map.Intern(nullptr), nullptr);
    // Targets go through the same pool, so this entry's target is the very pointer Intern gave
    // before the entry existed.
    ASSERT_TRUE(map.AddTranslation("ID_FILE", "File", "Fichier"));
    EXPECT_EQ(map.Lookup("ID_FILE", nullptr), pooled);
}

// One XLIFF file read into a "fr" map, and what the map then holds.
struct XliffCase {
    // Becomes part of the generated test name, so it must be unique and made of letters, digits
    // and underscores.
    const char* mName;
    std::string mFileAttributes;
    std::string mBody;
    std::vector<std::pair<const char*, const char*>> mHeld;  // key, target
    // Keys that Contains must deny.
    std::vector<const char*> mAbsent;
};

// Empty on purpose: a row's folder and manager are built in the test body, so rows share no state.
class XliffTable : public ::testing::TestWithParam<XliffCase> {};

// Takes each row through the whole path, from text on disk to map. The map must exist even where
// it holds nothing, since a well-formed file whose units are all skipped still gives one.
TEST_P(XliffTable, ReadsWhatTheElementRulesAllow)
{
    const XliffCase& c = GetParam();
    KTestDirectory folder;
    KTestDirectory::SetContent(folder.Path("T-fr.xlf"), XliffText(c.mFileAttributes, c.mBody));
    KRudLocalizationManager manager;
    manager.SetFolder(folder.Path("").c_str());
    manager.SetPrefix("T");
    KRudTranslationMap* map = manager.GetTranslation("fr");
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->GetLanguage().Buffer(), "fr");
    for (const auto& held : c.mHeld) {
        EXPECT_TRUE(map->Contains(held.first)) << held.first;
        // With a null default a missing key comes back as itself, so a failed lookup shows up as
        // the key in the failure text.
        EXPECT_STREQ(map->Lookup(held.first, nullptr), held.second) << held.first;
    }
    for (const char* absent : c.mAbsent)
        EXPECT_FALSE(map->Contains(absent)) << absent;
}

// A std::string, so that rows can append a target-language attribute with a plus sign.
const std::string kEnglish = "source-language=\"en\"";

// The file's language attributes decide about all its units: FrenchSourceAddsNothing differs from
// EnglishSource in source-language alone and loses ID_OK. The xml:lang attribute decides about
// single elements: the German target of ID_OK is passed over for the French one, and ID_NO is left
// without a target.
INSTANTIATE_TEST_SUITE_P(
    Cases, XliffTable,
    ::testing::Values(
        XliffCase{"EnglishSource", kEnglish, XliffUnit("ID_OK", "OK", "D'accord"), {{"ID_OK", "D'accord"}}, {"OK"}},
        XliffCase{"FrenchSourceAddsNothing", "source-language=\"fr\"", XliffUnit("ID_OK", "OK", "D'accord"), {}, {"ID_OK"}},
        XliffCase{"TargetLanguageOfTheMap", kEnglish + " target-language=\"fr\"",
                  XliffUnit("ID_OK", "OK", "D'accord"), {{"ID_OK", "D'accord"}}, {}},
        XliffCase{"FileForAnotherLanguage", kEnglish + " target-language=\"de\"",
                  XliffUnit("ID_OK", "OK", "In Ordnung"), {}, {"ID_OK"}},
        XliffCase{"TargetInAnotherLanguageIgnored", kEnglish,
                  "<trans-unit id=\"ID_OK\"><source>OK</source>"
                  "<target xml:lang=\"de\">In Ordnung</target>"
                  "<target xml:lang=\"fr\">D'accord</target></trans-unit>"
                  "<trans-unit id=\"ID_NO\"><source>No</source><target xml:lang=\"de\">Nein</target></trans-unit>",
                  {{"ID_OK", "D'accord"}}, {"ID_NO"}},
        XliffCase{"UnitWithoutIdKeyedBySource", kEnglish,
                  "<trans-unit><source>Save</source><target>Enregistrer</target></trans-unit>",
                  {{"Save", "Enregistrer"}}, {}},
        XliffCase{"SourceInAnotherLanguageGivesNoKey", kEnglish,
                  "<trans-unit><source xml:lang=\"de\">Sichern</source><target>Enregistrer</target></trans-unit>",
                  {}, {"Sichern", "Enregistrer"}},
        // A unit with neither id nor source must not overwrite the unit
        // before it through that unit's source text.
        XliffCase{"UnitWithoutKeyKeepsThePreviousEntry", kEnglish,
                  "<trans-unit><source>Save</source><target>Enregistrer</target></trans-unit>"
                  "<trans-unit><target>Autre chose</target></trans-unit>",
                  {{"Save", "Enregistrer"}}, {}}),
    [](const ::testing::TestParamInfo<XliffCase>& info) { return std::string(info.param.mName); });

TEST(KRudLocalizationManagerTest, EntityDeclarationsAreNotExpanded)
{
    KTestDirectory folder;
    KTestDirectory::SetContent(folder.Path("secret.txt"), "top secret");
    // The unit's one target text is a reference to an entity that names a file which does exist.
    // Had its content been read in, ID_X would have a target and Contains would be true. The map
    // itself must still be made.
    KTestDirectory::SetContent(
        folder.Path("T-fr.xlf"),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE xliff [<!ENTITY secret SYSTEM \"" + folder.Path("secret.txt") +
            "\">]>\n<xliff><file source-language=\"en\"><body>"
            "<trans-unit id=\"ID_X\"><source>X</source><target>&secret;</target></trans-unit>"
            "</body></file></xliff>\n");
    KRudLocalizationManager manager;
    manager.SetFolder(folder.Path("").c_str());
    manager.SetPrefix("T");
    KRudTranslationMap* map = manager.GetTranslation("fr");
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->Contains("ID_X"));
}

TEST(KRudLocalizationManagerTest, MissingOrMalformedFilesGiveNoMap)
{
    KTestDirectory folder;
    // Both elements are left open, so this is not well-formed XML, though the file exists and
    // names an accepted source language.
    KTestDirectory::SetContent(folder.Path("T-de.xlf"), "<xliff><file source-language=\"en\">");
    KRudLocalizationManager manager;
    manager.SetFolder(folder.Path("").c_str());
    manager.SetPrefix("T");
    EXPECT_EQ(manager.GetTranslation("de"), nullptr);
    EXPECT_EQ(manager.GetTranslation("it"), nullptr);
    EXPECT_EQ(manager.GetTranslation(""), nullptr);
    EXPECT_EQ(manager.GetTranslation(nullptr), nullptr);
    EXPECT_EQ(manager.GetCurrentTranslation(), nullptr);  // no "en" file
}

TEST(KRudLocalizationManagerTest, FileNamesJoinFolderPrefixLanguageAndExtension)
{
    KRudLocalizationManager manager;
    manager.SetFolder("/data/./lang");
    manager.SetPrefix("Lib");
    manager.SetPrefix("");  // ignored
    // Ignored like the empty prefix: the file name below still starts with the earlier folder,
    // whose "." step is gone.
    manager.SetFolder(nullptr);
    EXPECT_STREQ(manager.GetPrefix().Buffer(), "Lib");
    EXPECT_STREQ(manager.GetXlfFileName("fr").Buffer(), "/data/lang/Lib-fr.xlf");
}

TEST(KRudLocalizationManagerTest, ScanListsTheFolderOnceAndMakesEnglishCurrent)
{
    KTestDirectory folder;
    WriteXliff(folder, "Lib-en.xlf", XliffUnit("ID_OK", "OK", "Okay"));
    WriteXliff(folder, "LIB-fr.xlf", XliffUnit("ID_OK", "OK", "D'accord"));  // prefix ignores case
    WriteXliff(folder, "Lib-es.XLF", "");       // the extension is exact
    WriteXliff(folder, "Other-it.xlf", "");     // another prefix
    // If this folder or either of the two files before it were listed, the count below would
    // exceed 2.
    std::filesystem::create_directory(folder.Path("Lib-pt.xlf"));  // a folder
    KRudLocalizationManager manager;
    manager.SetFolder(folder.Path("").c_str());
    manager.SetPrefix("Lib");

    manager.Scan();
    EXPECT_EQ(manager.GetLanguageCount(), 2);
    KRudTranslationMap* current = manager.GetCurrentTranslation();
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(current->GetLanguage().Buffer(), "en");
    EXPECT_STREQ(current->Lookup("ID_OK", nullptr), "Okay");
    // The equal pointer shows that a repeated request gets the map already made.
    EXPECT_EQ(manager.GetTranslation("EN"), current);  // languages ignore case

    // Added after the first scan, so the second one leaves the count at 2. Asking for "de" finds
    // the file all the same and raises the count to 3.
    WriteXliff(folder, "Lib-de.xlf", XliffUnit("ID_OK", "OK", "In Ordnung"));
    manager.Scan();
    EXPECT_EQ(manager.GetLanguageCount(), 2);  // not listed again
    KRudTranslationMap* german = manager.GetTranslation("de");  // read all the same
    ASSERT_NE(german, nullptr);
    EXPECT_STREQ(german->Lookup("ID_OK", nullptr), "In Ordnung");
    EXPECT_EQ(manager.GetLanguageCount(), 3);
}

// A file the scan lists is the file read, though its name differs in case
// from the prefix or the language asked for.
TEST(KRudLocalizationManagerTest, AListedFileIsReadWhateverTheCaseOfItsName)
{
    KTestDirectory folder;
    WriteXliff(folder, "LIB-fr.xlf", XliffUnit("ID_OK", "OK", "D'accord"));
    WriteXliff(folder, "Lib-DE.xlf", XliffUnit("ID_OK", "OK", "In Ordnung"));
    KRudLocalizationManager manager;
    manager.SetFolder(folder.Path("").c_str());
    manager.SetPrefix("Lib");
    const std::pair<const char*, const char*> cases[] = {{"fr", "D'accord"}, {"de", "In Ordnung"}};
    for (const auto& [language, text] : cases) {
        // No scan is asked for beforehand; where file names are case-sensitive, a name joined from
        // "Lib" and the language asked for would match neither file.
        KRudTranslationMap* map = manager.GetTranslation(language);
        ASSERT_NE(map, nullptr) << language;
        EXPECT_STREQ(map->Lookup("ID_OK", nullptr), text);
    }
}

}  // namespace
