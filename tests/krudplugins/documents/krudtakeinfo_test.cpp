/*
 * Checks what a take info starts with and what assignment, copy construction and self-assignment
 * do to it. Its layer infos are heap objects held by pointer in a list, so the second test
 * compares pointers as well as values: equal values alone would not show that two take infos have
 * separate layers. The thumbnail is the opposite case, where both take infos must hold the same
 * pointer.
 */
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using TakeInfoTest = SceneManagerTest;

// Appends count new layer infos named by prefix and index, with ids from 10 up: "source" and 3
// give source0 with 10, source1 with 11 and source2 with 12. The test deletes none of them itself.
void AddLayers(KRudTakeInfo& info, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i)
        info.mLayerInfoList.Add(new KRudTakeLayerInfo{KString((std::string(prefix) + std::to_string(i)).c_str()), 10 + i});
}

}  // namespace

TEST(KRudTakeInfo, StartsSelectedWithEmptySpansAndNoLayers)
{
    const KRudTakeInfo info;
    EXPECT_TRUE(info.mName.IsEmpty());
    EXPECT_TRUE(info.mImportName.IsEmpty());
    EXPECT_TRUE(info.mDescription.IsEmpty());
    EXPECT_TRUE(info.mSelect);
    for (const KRudTimeSpan* span : {&info.mLocalTimeSpan, &info.mReferenceTimeSpan}) {
        EXPECT_EQ(span->mStart.Get(), 0);
        EXPECT_EQ(span->mStop.Get(), 0);
    }
    EXPECT_EQ(info.mImportOffset.Get(), 0);
    EXPECT_EQ(info.mImportOffsetType, 1);
    EXPECT_EQ(info.mLayerInfoList.GetCount(), 0);
    // An index of -1 goes with the empty list, since 0 would name a first layer that is not there.
    EXPECT_EQ(info.mCurrentLayer, -1);
    EXPECT_EQ(info.GetTakeThumbnail(), nullptr);
}

TEST_F(TakeInfoTest, AssignmentCopiesEveryMemberAndOwnLayers)
{
    KRudThumbnail* thumbnail = KRudThumbnail::Create(mManager, "Thumbnail");
    KRudTakeInfo source;
    source.mName = "Take 001";
    source.mImportName = "Take 001 read";
    source.mDescription = "a walk";
    source.mSelect = false;
    source.mLocalTimeSpan = {KTime(1), KTime(2)};
    source.mReferenceTimeSpan = {KTime(3), KTime(4)};
    source.mImportOffset = KTime(5);
    source.mImportOffsetType = 0;
    source.SetTakeThumbnail(thumbnail);
    AddLayers(source, "source", 3);
    source.mCurrentLayer = 2;

    KRudTakeInfo target;
    // The target starts with more layers than the source. Leftovers would show as a count above 3,
    // and the old index 4 would lie past the end of the new list.
    AddLayers(target, "target", 5);
    target.mCurrentLayer = 4;
    target = source;
    ASSERT_EQ(target.mLayerInfoList.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(target.mLayerInfoList[i], source.mLayerInfoList[i]);
        EXPECT_STREQ(target.mLayerInfoList[i]->mName.Buffer(), ("source" + std::to_string(i)).c_str());
        EXPECT_EQ(target.mLayerInfoList[i]->mId, 10 + i);
    }
    EXPECT_EQ(target.mCurrentLayer, 2);
    EXPECT_STREQ(target.mName.Buffer(), "Take 001");
    EXPECT_STREQ(target.mImportName.Buffer(), "Take 001 read");
    EXPECT_STREQ(target.mDescription.Buffer(), "a walk");
    EXPECT_FALSE(target.mSelect);
    EXPECT_EQ(target.mLocalTimeSpan.mStop.Get(), 2);
    EXPECT_EQ(target.mReferenceTimeSpan.mStart.Get(), 3);
    EXPECT_EQ(target.mImportOffset.Get(), 5);
    EXPECT_EQ(target.mImportOffsetType, 0);
    EXPECT_EQ(target.GetTakeThumbnail(), thumbnail);

    // A copy shares the thumbnail; deleting take infos leaves it alive.
    {
        const KRudTakeInfo copy(target);
        EXPECT_EQ(copy.GetTakeThumbnail(), thumbnail);
        EXPECT_EQ(copy.mLayerInfoList.GetCount(), 3);
        EXPECT_EQ(copy.mCurrentLayer, 2);
    }
    target = target;  // assigning itself keeps everything
    EXPECT_EQ(target.mLayerInfoList.GetCount(), 3);
    // Clearing the list before reading from it would leave 0 layers here instead of 3.
    target.CopyLayers(target);
    EXPECT_EQ(target.mLayerInfoList.GetCount(), 3);
    EXPECT_STREQ(thumbnail->GetName(), "Thumbnail");
}
