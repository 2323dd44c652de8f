/*
 * Checks libraries as documents that carry their own settings and translations. Two properties on
 * a library's document info say whether it is a system library and which prefix its translation
 * files use; the localization manager is created on first request from that prefix and from files
 * found in the project folders. Creating it also registers it with the manager, so the tests
 * follow the translation of one id through both and confirm that it disappears when the library is
 * destroyed. The rest covers the libraries a new manager holds and the cloning of libraries.
 */
#include "rudfilesdk/krudplugins/documents/krudlibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/objectmodel/krudlocalizationmanager.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudtranslationmap.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"
#include "tests/objectmodel/kxlifftestfiles.h"

using namespace rudsdk_20102;

namespace {

class LibraryTest : public SceneManagerTest {
protected:
    // Without a prefix the library keeps the default one. A prefix has to be set before the
    // localization manager is first requested, as that call makes the manager which later calls
    // return.
    KRudLibrary* MakeLibrary(const char* name, const char* prefix = nullptr)
    {
        KRudLibrary* library = KRudLibrary::Create(mManager, name);
        EXPECT_NE(library, nullptr);
        if (library && prefix) {
            const KString text(prefix);
            EXPECT_TRUE(PrefixOf(library).Set(&text, eRUD_KSTRING, false));
        }
        return library;
    }

    // Needs a library that still has its document info, since the property is looked up on it.
    static KRudProperty PrefixOf(KRudLibrary* library)
    {
        return library->GetDocumentInfo()->FindProperty("LocalizationPrefix");
    }

    // A project folder holding Shop-en.xlf.
    void AddEnglishFiles()
    {
        // The file name is the prefix, a dash and the language, so a library finds this file only
        // when its prefix is Shop.
        WriteXliff(mFolder, "Shop-en.xlf", XliffUnit("ID_BUY", "Buy", "Purchase"));
        ASSERT_TRUE(mManager->GetXRefManager()->AddXRefProjectUrl("Lang", mFolder.Path("").c_str()));
    }

    KTestDirectory mFolder;
};

TEST_F(LibraryTest, DocumentInfoCarriesTheTwoLibraryProperties)
{
    KRudLibrary* library = MakeLibrary("Assets");
    EXPECT_FALSE(library->IsSystemLibrary());
    EXPECT_STREQ(library->GetLocalizationPrefix().Buffer(), "RUDASSET");
    KRudProperty system = library->GetDocumentInfo()->FindProperty("SystemLibrary");
    ASSERT_TRUE(system.IsValid());
    const rudBool1 yes = true;
    ASSERT_TRUE(system.Set(&yes, eRUD_BOOL, false));
    EXPECT_TRUE(library->IsSystemLibrary());

    const KString prefix("Shop");
    ASSERT_TRUE(PrefixOf(library).Set(&prefix, eRUD_KSTRING, false));
    EXPECT_STREQ(library->GetLocalizationPrefix().Buffer(), "Shop");

    // Both properties live on the document info, so without it the getters fall back to false and
    // an empty text instead of the default prefix.
    library->SetDocumentInfo(nullptr);
    EXPECT_FALSE(library->IsSystemLibrary());
    EXPECT_STREQ(library->GetLocalizationPrefix().Buffer(), "");
}

TEST_F(LibraryTest, LocalizationFolderIsSearchedWithADash)
{
    KTestDirectory other;
    KTestDirectory::SetContent(other.Path("Library.xlf"), "");  // "Lib" but not "Lib-"
    WriteXliff(mFolder, "Lib-en.xlf", "");
    KRudXRefManager* xref = mManager->GetXRefManager();
    // This folder is added first, so a search for plain Lib would stop at Library.xlf and return
    // the wrong folder.
    ASSERT_TRUE(xref->AddXRefProjectUrl("First", other.Path("").c_str()));
    ASSERT_TRUE(xref->AddXRefProjectUrl("Second", mFolder.Path("").c_str()));
    KRudLibrary* library = MakeLibrary("Assets");
    // Taking the parent of a made-up entry gives the folder path without a trailing separator, the
    // form the library returns.
    const std::string expected = std::filesystem::path(mFolder.Path("x")).parent_path().string();
    EXPECT_EQ(library->GetLocalizationFolder("Lib").Buffer(), expected);
    // A prefix that already ends in a dash finds the same folder, so no second dash may be added
    // to it.
    EXPECT_EQ(library->GetLocalizationFolder("Lib-").Buffer(), expected);
    EXPECT_STREQ(library->GetLocalizationFolder("Nothing").Buffer(), "");
}

TEST_F(LibraryTest, LocalizationIsMadeOnceRegisteredAndTranslates)
{
    AddEnglishFiles();
    KRudLibrary* library = MakeLibrary("Shop", "Shop");
    KRudLocalizationManager* localization = library->GetLocalizationManager();
    ASSERT_NE(localization, nullptr);
    EXPECT_EQ(library->GetLocalizationManager(), localization);
    EXPECT_STREQ(localization->GetPrefix().Buffer(), "Shop");
    EXPECT_STREQ(library->Localize("ID_BUY", "Buy"), "Purchase");
    // Kept in a variable because the check with a null default compares addresses: Localize has to
    // hand back the very pointer it was given.
    const char* id = "ID_SELL";
    EXPECT_STREQ(library->Localize(id, "Sell"), "Sell");
    EXPECT_EQ(library->Localize(id, nullptr), id);
    EXPECT_STREQ(mManager->Localize("ID_BUY", "Buy"), "Purchase");  // registered

    library->Destroy();
    EXPECT_STREQ(mManager->Localize("ID_BUY", "Buy"), "Buy");  // gone with the library
}

TEST_F(LibraryTest, NewManagerHoldsTheThreeLibrariesUnderTheRoot)
{
    KRudLibrary* root = mManager->GetRootLibrary();
    KRudLibrary* system = mManager->GetSystemLibraries();
    KRudLibrary* user = mManager->GetUserLibraries();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(user, nullptr);
    EXPECT_STREQ(root->GetName(), "Rud Libraries");
    EXPECT_STREQ(system->GetName(), "Rud System Libraries");
    EXPECT_STREQ(user->GetName(), "Rud User   Libraries");
    // The system and user libraries are sources of the root library, in that order.
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudLibrary>(root), 2);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudLibrary>(root, 0), system);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudLibrary>(root, 1), user);
    EXPECT_EQ(user->GetDocument(), root);
    // The three libraries count as documents themselves, and nothing else has been created yet.
    EXPECT_EQ(KRudSdkManager::GetDocumentCount(mManager), 3);

    // Passing a library as the container makes the new one its member, while CreateInDocument
    // below ties a library to any document.
    KRudLibrary* mine = KRudLibrary::Create(user, "Mine");
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(user->IsMember(mine));
    KRudDocument* scene = KRudDocument::Create(mManager, "Scene");
    KRudLibrary* inScene = KRudLibrary::CreateInDocument(scene, "InScene");
    ASSERT_NE(inScene, nullptr);
    EXPECT_EQ(inScene->GetDocument(), scene);
    EXPECT_EQ(KRudLibrary::CreateInDocument(nullptr, "None"), nullptr);

    mManager->DestroyAllObjects(nullptr, false);
    EXPECT_EQ(mManager->GetRootLibrary(), root);
    EXPECT_EQ(mManager->GetUserLibraries(), user);
    // Mine, Scene and InScene had been added to the three start-up libraries; a count back at 3
    // shows that just those three survive.
    EXPECT_EQ(KRudSdkManager::GetDocumentCount(mManager), 3);  // "Mine" went
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudLibrary>(user), 0);
    EXPECT_STREQ(system->GetName(), "Rud System Libraries");
}

TEST_F(LibraryTest, UserLibraryDestroyedDirectlyLeavesNothingBehind)
{
    AddEnglishFiles();
    KRudLibrary* user = mManager->GetUserLibraries();
    const KString prefix("Shop");
    ASSERT_TRUE(PrefixOf(user).Set(&prefix, eRUD_KSTRING, false));
    // Requested so that the library has a registered localization manager when it is destroyed;
    // the last check shows that the registration went with it.
    ASSERT_NE(user->GetLocalizationManager(), nullptr);
    user->Destroy();
    EXPECT_EQ(mManager->GetUserLibraries(), nullptr);
    EXPECT_NE(mManager->GetSystemLibraries(), nullptr);
    // No start-up entry is filed again, and the manager's own destruction
    // does not reach the library a second time (both would be caught by
    // the address sanitizer).
    mManager->DestroyAllObjects(nullptr, false);
    // Of the three start-up libraries the root and the system one remain.
    EXPECT_EQ(KRudSdkManager::GetDocumentCount(mManager), 2);
    EXPECT_STREQ(mManager->Localize("ID_BUY", "Buy"), "Buy");
}

TEST_F(LibraryTest, ClonesMakeTheirOwnLocalization)
{
    AddEnglishFiles();
    KRudLibrary* library = MakeLibrary("Shop", "Shop");
    KRudLocalizationManager* original = library->GetLocalizationManager();
    KRudLibrary* container = MakeLibrary("Container");
    for (int cloneType : {1, 2}) {
        SCOPED_TRACE(cloneType);
        KRudLibrary* clone = library->TypedClone(container, cloneType);
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(container->IsMember(clone));
        // A type 2 clone comes out unnamed, while type 1 keeps the source's name.
        EXPECT_STREQ(clone->GetName(), cloneType == 2 ? "" : "Shop");
        // Type 1 copies the document info, prefix included; type 2 does not.
        EXPECT_STREQ(clone->GetLocalizationPrefix().Buffer(), cloneType == 1 ? "Shop" : "RUDASSET");
        KRudLocalizationManager* own = clone->GetLocalizationManager();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, original);
        clone->Destroy();
        // Destroying the clone may remove only the clone's own localization manager, so the source
        // still has to translate.
        EXPECT_STREQ(library->Localize("ID_BUY", "Buy"), "Purchase");  // the source's stays
    }
    // Clone type 3 gives null here, with no container passed.
    EXPECT_EQ(library->Clone(nullptr, 3), nullptr);
}

}  // namespace
