/*
 * Checks how a document info object starts out, clears, copies and clones. The fixture creates one
 * thumbnail per test and fills an info with known values; the tests read these back through
 * hierarchical property paths and through the public text members. Each text property is filled
 * with its own path, so a value that lands in the wrong property shows up as a mismatch. All
 * objects are created on the fixture's manager, which is why the base set-up runs before the
 * thumbnail is made.
 */
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudpropertyiterator.h"
#include "rudfilesdk/objectmodel/ruddatetime.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

// Nested properties are reached by a path such as Original|FileName, where the bar separates the
// parent property from its child.
class DocumentInfoTest : public SceneManagerTest {
protected:
    // Every text, the thumbnail and every property set to something.
    KRudDocumentInfo* MakeFilled(const char* name)
    {
        KRudDocumentInfo* info = KRudDocumentInfo::Create(mManager, name);
        EXPECT_NE(info, nullptr);
        info->mTitle = "title";
        info->mSubject = "subject";
        info->mAuthor = "author";
        info->mKeywords = "keywords";
        info->mRevision = "revision";
        info->mComment = "comment";
        info->SetSceneThumbnail(mThumbnail);
        for (const char* path : kTextPaths)
            SetText(info, path, path);
        rudDateTime date;
        EXPECT_TRUE(date.FromText("31/12/2009 23:59:59.999"));
        // The type tag has to match the object pointed to: a rudDateTime goes with eRUD_DATETIME
        // here, a KString with eRUD_KSTRING in SetText.
        for (const char* path : {"Original|DateTime_GMT", "LastSaved|DateTime_GMT"})
            EXPECT_TRUE(info->FindPropertyHierarchical(path).Set(&date, eRUD_DATETIME)) << path;
        return info;
    }

    static void SetText(KRudDocumentInfo* info, const char* path, const char* text)
    {
        const KString value(text);
        EXPECT_TRUE(info->FindPropertyHierarchical(path).Set(&value, eRUD_KSTRING)) << path;
    }

    // Copying into a std::string lets the tests compare contents instead of character pointers,
    // and the result does not depend on the KString afterwards.
    static std::string Text(const KRudDocumentInfo* info, const char* path)
    {
        return KRudGet<KString>(info->FindPropertyHierarchical(path)).Buffer();
    }

    // A date counts as zero when it equals a default-constructed rudDateTime, so the filled date
    // of 31/12/2009 gives false.
    static bool DateIsZero(const KRudDocumentInfo* info, const char* path)
    {
        return KRudGet<rudDateTime>(info->FindPropertyHierarchical(path)) == rudDateTime();
    }

    // Holds the text properties only: the two DateTime_GMT properties need another type tag and
    // are checked with DateIsZero.
    static constexpr const char* kTextPaths[] = {
        "DocumentUrl",
        "SrcDocumentUrl",
        "Original|ApplicationVendor",
        "Original|ApplicationName",
        "Original|ApplicationVersion",
        "Original|FileName",
        "LastSaved|ApplicationVendor",
        "LastSaved|ApplicationName",
        "LastSaved|ApplicationVersion",
        "DocumentEmbeddedUrl",
    };

    void SetUp() override
    {
        SceneManagerTest::SetUp();
        mThumbnail = KRudThumbnail::Create(mManager, "Thumbnail");
    }

    // Held as a plain pointer; the tests compare this address to see whether an info still refers
    // to the thumbnail.
    KRudThumbnail* mThumbnail = nullptr;
};

}  // namespace

TEST_F(DocumentInfoTest, PropertiesStartEmptyInFileOrder)
{
    // A second info is checked too, so that a difference between the first creation and a later
    // one would show.
    for (const char* name : {"first", "second"}) {
        KRudDocumentInfo* info = KRudDocumentInfo::Create(mManager, name);
        ASSERT_NE(info, nullptr);
        std::vector<std::string> paths;
        KRudPropertyIterator iterator(info);
        // The end of the walk is marked by an invalid property, not by a count.
        for (iterator.First(); iterator.GetProperty().IsValid(); iterator.Next())
            paths.push_back(iterator.GetProperty().GetHierarchicalName().Buffer());
        // The walk is depth first: a parent comes before its children, and they come before the
        // next top-level property. The comparison covers order as well as names, so inserting or
        // moving a property breaks it.
        const std::vector<std::string> expected = {
            "DocumentUrl",
            "SrcDocumentUrl",
            "Original",
            "Original|ApplicationVendor",
            "Original|ApplicationName",
            "Original|ApplicationVersion",
            "Original|DateTime_GMT",
            "Original|FileName",
            "LastSaved",
            "LastSaved|ApplicationVendor",
            "LastSaved|ApplicationName",
            "LastSaved|ApplicationVersion",
            "LastSaved|DateTime_GMT",
            "DocumentEmbeddedUrl",
        };
        EXPECT_EQ(paths, expected) << name;
        for (const char* path : kTextPaths)
            EXPECT_EQ(Text(info, path), "") << name << " " << path;
        EXPECT_TRUE(DateIsZero(info, "Original|DateTime_GMT"));
        EXPECT_TRUE(DateIsZero(info, "LastSaved|DateTime_GMT"));
        EXPECT_EQ(info->GetSceneThumbnail(), nullptr);
        // The property is typed as a URL, although Text reads it as a KString like the others.
        EXPECT_EQ(info->mDocumentUrl.GetPropertyDataType(), KRudGetDataType(eDT_URL));
    }
}

TEST_F(DocumentInfoTest, ClearKeepsTheDocumentUrls)
{
    KRudDocumentInfo* info = MakeFilled("info");
    info->Clear();
    for (const KString* text : {&info->mTitle, &info->mSubject, &info->mAuthor, &info->mKeywords,
                                &info->mRevision, &info->mComment})
        EXPECT_TRUE(text->IsEmpty());
    EXPECT_EQ(info->GetSceneThumbnail(), nullptr);
    for (const char* path : kTextPaths) {
        // The two URLs keep their filled value, which is the path itself; Original|FileName, for
        // one, has to read as an empty text.
        const bool kept = std::string(path) == "DocumentUrl" || std::string(path) == "SrcDocumentUrl";
        EXPECT_EQ(Text(info, path), kept ? path : "") << path;
    }
    EXPECT_TRUE(DateIsZero(info, "Original|DateTime_GMT"));
    EXPECT_TRUE(DateIsZero(info, "LastSaved|DateTime_GMT"));
    // The thumbnail is not the document info's to destroy.
    EXPECT_STREQ(mThumbnail->GetName(), "Thumbnail");
}

TEST_F(DocumentInfoTest, CopyTakesTextsThumbnailAndProperties)
{
    KRudDocumentInfo* source = MakeFilled("source");
    KRudDocumentInfo* target = KRudDocumentInfo::Create(mManager, "target");
    target->Copy(*source);
    EXPECT_STREQ(target->mTitle.Buffer(), "title");
    EXPECT_STREQ(target->mComment.Buffer(), "comment");
    EXPECT_EQ(target->GetSceneThumbnail(), mThumbnail);
    for (const char* path : kTextPaths)
        EXPECT_EQ(Text(target, path), path) << path;
    EXPECT_FALSE(DateIsZero(target, "LastSaved|DateTime_GMT"));
    EXPECT_STREQ(target->GetName(), "target");

    // From itself nothing changes.
    source->Copy(*source);
    EXPECT_STREQ(source->mAuthor.Buffer(), "author");
    EXPECT_EQ(Text(source, "Original|FileName"), "Original|FileName");
}

TEST_F(DocumentInfoTest, ClonesAreCopies)
{
    KRudDocumentInfo* source = MakeFilled("SceneInfo");
    KRudObject* container = KRudObject::Create(mManager, "container");
    // Type 1 gives a clone that refers to its source, type 2 one that does not; the values read
    // the same through both.
    for (int cloneType : {1, 2}) {
        KRudDocumentInfo* clone = source->TypedClone(container, cloneType);
        ASSERT_NE(clone, nullptr) << cloneType;
        EXPECT_STREQ(clone->GetName(), "SceneInfo");
        EXPECT_EQ(clone->IsAReferenceTo(), cloneType == 1);
        EXPECT_STREQ(clone->mKeywords.Buffer(), "keywords");
        EXPECT_EQ(clone->GetSceneThumbnail(), mThumbnail);
        EXPECT_EQ(Text(clone, "LastSaved|ApplicationName"), "LastSaved|ApplicationName");
        EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(clone));
    }
    // A clone type such as 5 gives null instead of an object.
    EXPECT_EQ(source->TypedClone(container, 5), nullptr);
}
