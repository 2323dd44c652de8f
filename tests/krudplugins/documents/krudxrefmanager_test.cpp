/*
 * Checks how a URL is turned into the path of an existing file. The places searched are the
 * document's folder and media folders, named by URLs in its document info, and project folders
 * registered with the manager under a name. The tests build small trees of empty files below the
 * test folder, point the document info or a project at them and compare the path found with the
 * one made. They also check what a failed lookup returns and leaves in the result.
 */
#include "rudfilesdk/objectmodel/krudxrefmanager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "tests/base/kfile_test_directory.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

class XRefManagerTest : public SceneManagerTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the lines below already use its mManager.
        SceneManagerTest::SetUp();
        mXRef = mManager->GetXRefManager();
        mDocument = KRudDocument::Create(mManager, "Doc");
        ASSERT_NE(mDocument, nullptr);
    }

    // An empty file at the path below the test folder, with its folders.
    std::string Touch(const std::string& relative)
    {
        const std::string path = mFolder.Path(relative);
        // Folders that exist already are no error here, so several files can be made in the same
        // folder.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        KTestDirectory::SetContent(path, "");
        return path;
    }

    // The assertion leaves only this helper when it fails: the failure is recorded, but the
    // calling test goes on. It also needs a function that returns void.
    void SetInfoUrl(KRudProperty& url, const std::string& value)
    {
        const KString text(value.c_str());
        ASSERT_TRUE(url.Set(&text, eRUD_KSTRING, false));
    }

    // Looks the URL up for mDocument, checks the returned flag and hands back the text. The result
    // starts as "stale", so a lookup that never writes to it cannot pass for one that gives an
    // empty string. The check is an EXPECT since a function with a return value cannot use ASSERT.
    std::string Resolve(const char* url, bool expected)
    {
        KString result("stale");
        EXPECT_EQ(mXRef->GetResolvedUrl(url, mDocument, result), expected) << url;
        return result.Buffer();
    }

    KTestDirectory mFolder;
    KRudXRefManager* mXRef = nullptr;
    KRudDocument* mDocument = nullptr;
};

TEST_F(XRefManagerTest, RelativePathNextToTheDocumentElseInItsMediaFolder)
{
    SetInfoUrl(mDocument->GetDocumentInfo()->mDocumentUrl, mFolder.Path("scenes/scene.rud"));
    // The media folder takes its name from the document, with .rdm in place of .rud:
    // scenes/scene.rud has scenes/scene.rdm. The file exists only there at first.
    const std::string media = Touch("scenes/scene.rdm/tex/wood.png");
    EXPECT_EQ(Resolve("tex/wood.png", true), media);
    // From here on both files exist, and the one beside the document has to win.
    const std::string beside = Touch("scenes/tex/wood.png");
    EXPECT_EQ(Resolve("tex/wood.png", true), beside);
    EXPECT_EQ(Resolve("tex/./../tex/wood.png", true), beside);  // cleaned
}

TEST_F(XRefManagerTest, SourceDocumentAndEmbeddedMediaFoldersAreSearchedToo)
{
    SetInfoUrl(mDocument->GetDocumentInfo()->mSrcDocumentUrl, mFolder.Path("src/scene.rud"));
    const std::string fromSource = Touch("src/scene.rdm/a.png");
    EXPECT_EQ(Resolve("a.png", true), fromSource);
    // This URL names the media folder itself, so no .rdm name is derived from it and a.png lies
    // directly inside.
    SetInfoUrl(mDocument->GetDocumentInfo()->mDocumentEmbeddedUrl, mFolder.Path("embedded"));
    const std::string embedded = Touch("embedded/a.png");
    EXPECT_EQ(Resolve("a.png", true), embedded);  // the embedded media come first
}

TEST_F(XRefManagerTest, OnlyAFileResolvesAFolderOfTheNameIsPassedOver)
{
    SetInfoUrl(mDocument->GetDocumentInfo()->mDocumentUrl, mFolder.Path("scenes/scene.rud"));
    ASSERT_TRUE(mXRef->AddXRefProjectUrl("Textures", mFolder.Path("project").c_str()));
    const std::string media = Touch("scenes/scene.rdm/tex/wood.png");
    // The folder stands exactly where a file would win over the media folder. A test for mere
    // existence would return it.
    std::filesystem::create_directories(mFolder.Path("scenes/tex/wood.png"));
    EXPECT_EQ(Resolve("tex/wood.png", true), media);

    std::filesystem::create_directories(mFolder.Path("project/maps"));
    // A failed lookup still leaves text in the result, here the name looked for, so callers have
    // to go by the returned flag.
    EXPECT_EQ(Resolve("maps", false), "maps");
    const std::string folder = mFolder.Path("scenes/tex");
    EXPECT_EQ(Resolve(folder.c_str(), false), folder);
    KString result;
    EXPECT_FALSE(mXRef->GetResolvedUrl(folder.c_str(), nullptr, result));  // no document
}

TEST_F(XRefManagerTest, EmptyUrlGivesFalseAndAnEmptyResult)
{
    EXPECT_EQ(Resolve("", false), "");
    EXPECT_EQ(Resolve(nullptr, false), "");
}

TEST_F(XRefManagerTest, RelativeUrlFoundByItsFileNameInAProject)
{
    SetInfoUrl(mDocument->GetDocumentInfo()->mDocumentUrl, mFolder.Path("scenes/scene.rud"));
    // The trailing "./" is cleaned off when the project is added, as the next check shows. The
    // folder does not exist yet, which adding it does not mind.
    ASSERT_TRUE(mXRef->AddXRefProjectUrl("Textures", mFolder.Path("project/./").c_str()));
    EXPECT_STREQ(mXRef->GetXRefProjectUrl("Textures"), mFolder.Path("project").c_str());
    EXPECT_EQ(Resolve("maps/stone.png", false), "stone.png");  // the last tried
    // Only the file name leads to this file: the "maps" part of the URL is dropped and stone.png
    // is found directly in the project folder.
    const std::string inProject = Touch("project/stone.png");
    EXPECT_EQ(Resolve("maps/stone.png", true), inProject);
    KString result;
    EXPECT_TRUE(mXRef->GetResolvedUrl("maps/stone.png", nullptr, result));  // no document
    EXPECT_EQ(std::string(result.Buffer()), inProject);
}

TEST_F(XRefManagerTest, MissingAbsoluteUrlIsMadeRelativeToTheDocumentAndFoundInAProject)
{
    SetInfoUrl(mDocument->GetDocumentInfo()->mDocumentUrl, mFolder.Path("scenes/scene.rud"));
    const std::string missing = mFolder.Path("scenes/tex/brick.png");
    EXPECT_EQ(Resolve(missing.c_str(), false), missing);
    ASSERT_TRUE(mXRef->AddXRefProject("Elsewhere", "png", mFolder.Path("moved").c_str()));
    // Relative to the scenes folder the missing path is tex/brick.png. That folder part is kept
    // below the project, which gives moved/tex/brick.png.
    const std::string moved = Touch("moved/tex/brick.png");
    EXPECT_EQ(Resolve(missing.c_str(), true), moved);
    KString result;
    // With no document there is no folder to make the path relative to, so the project that helped
    // before does not help now, and the URL comes back as given.
    EXPECT_FALSE(mXRef->GetResolvedUrl(missing.c_str(), nullptr, result));  // no document
    EXPECT_EQ(std::string(result.Buffer()), missing);
    EXPECT_EQ(Resolve(moved.c_str(), true), moved);  // existing absolute url
}

TEST_F(XRefManagerTest, ProjectsAreSetReplacedAndRemovedByName)
{
    EXPECT_FALSE(mXRef->RemoveXRefProject("Unknown"));
    ASSERT_TRUE(mXRef->AddXRefProjectUrl("P", "/a/b"));
    // A name in use gets the new URL in place of the old one, stored in cleaned form: /c/../d
    // becomes /d. That is why one removal below is enough and the second returns false.
    ASSERT_TRUE(mXRef->AddXRefProjectUrl("P", "/c/../d"));
    EXPECT_STREQ(mXRef->GetXRefProjectUrl("P"), "/d");
    EXPECT_EQ(mXRef->GetXRefProjectUrl("p"), nullptr);  // names compare exactly
    EXPECT_TRUE(mXRef->RemoveXRefProject("P"));
    EXPECT_FALSE(mXRef->RemoveXRefProject("P"));
    EXPECT_EQ(mXRef->GetXRefProjectUrl("P"), nullptr);
}

TEST_F(XRefManagerTest, UrlListsSplitAtBars)
{
    KRudCollection* member = KRudCollection::Create(mManager, "Textured");
    // Membership ties the property's object to the document. GetResolvedPropertyUrl further down
    // is given no document and has to find it this way.
    ASSERT_TRUE(mDocument->AddMember(member));
    KRudProperty urls = KRudProperty::CreateOnObject(member, "Urls", KRudGetDataType(eDT_URL));
    // One property holds two URLs, and each is cleaned when read: b/./c.png comes back as b/c.png.
    // Valid indices are 0 and 1; 2 and -1 give an empty string.
    SetInfoUrl(urls, "a.png|b/./c.png");
    EXPECT_EQ(KRudXRefManager::GetUrlCount(urls), 2);
    EXPECT_STREQ(KRudXRefManager::GetUrl(urls, 0).Buffer(), "a.png");
    EXPECT_STREQ(KRudXRefManager::GetUrl(urls, 1).Buffer(), "b/c.png");
    EXPECT_STREQ(KRudXRefManager::GetUrl(urls, 2).Buffer(), "");
    EXPECT_STREQ(KRudXRefManager::GetUrl(urls, -1).Buffer(), "");
    EXPECT_TRUE(KRudXRefManager::IsRelativeUrl(urls, 1));

    // The property's object belongs to the document, whose folder holds it.
    SetInfoUrl(mDocument->GetDocumentInfo()->mDocumentUrl, mFolder.Path("scene.rud"));
    const std::string second = Touch("b/c.png");
    KString result;
    EXPECT_TRUE(mXRef->GetResolvedPropertyUrl(urls, 1, result));
    EXPECT_EQ(std::string(result.Buffer()), second);

    SetInfoUrl(urls, "");
    // An empty property counts as no URL, not as one empty URL.
    EXPECT_EQ(KRudXRefManager::GetUrlCount(urls), 0);
    SetInfoUrl(urls, "/abs/d.png");
    EXPECT_FALSE(KRudXRefManager::IsRelativeUrl(urls, 0));
}

TEST_F(XRefManagerTest, FirstMatchingUrlByPrefixSkipsFolders)
{
    // Apart from case, the folder's name fits both the prefix and the extension, so it has to be
    // passed over for being a folder.
    std::filesystem::create_directories(mFolder.Path("lang/LIB-de.xlf"));
    const std::string match = Touch("lang/LIB-fr.XLF");
    Touch("lang/Lib-notes.txt");
    KString result;
    EXPECT_FALSE(mXRef->GetFirstMatchingUrl("Lib-", "xlf", nullptr, result));  // no folder yet
    ASSERT_TRUE(mXRef->AddXRefProjectUrl("Languages", mFolder.Path("lang").c_str()));
    // The extension may be given with or without its dot, and case is ignored in it as well as in
    // the prefix: "Lib-" finds LIB-fr.XLF.
    for (const char* extension : {"xlf", ".XLF"}) {
        ASSERT_TRUE(mXRef->GetFirstMatchingUrl("Lib-", extension, nullptr, result)) << extension;
        EXPECT_EQ(std::string(result.Buffer()), match);
    }
    EXPECT_FALSE(mXRef->GetFirstMatchingUrl("Lib-", "po", nullptr, result));
    EXPECT_FALSE(mXRef->GetFirstMatchingUrl(nullptr, "xlf", nullptr, result));
    // An absolute prefix brings its own folder, and "lib-f" is matched against the names inside.
    // With a null extension the prefix alone decides.
    ASSERT_TRUE(mXRef->GetFirstMatchingUrl(mFolder.Path("lang/lib-f").c_str(), nullptr, nullptr, result));
    EXPECT_EQ(std::string(result.Buffer()), match);

    // Below a document's folder, with a folder part in the prefix.
    ASSERT_TRUE(mXRef->RemoveXRefProject("Languages"));
    SetInfoUrl(mDocument->GetDocumentInfo()->mDocumentUrl, mFolder.Path("scene.rud"));
    ASSERT_TRUE(mXRef->GetFirstMatchingUrl("lang/Lib-", "xlf", mDocument, result));
    EXPECT_EQ(std::string(result.Buffer()), match);
}

}  // namespace
