// Every 3DS record family put into a database, written, loaded and read
// back: the record read equals the record put.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/formats/3ds/k3dsrecords.h"
#include "tests/formats/3ds/k3dstestsupport.h"

namespace k3dstest {
namespace {

// The coordinates are expected to stay floats from put to get, so they must match exactly.
void ExpectSame(const Point3ds& a, const Point3ds& b)
{
    EXPECT_EQ(a.mX, b.mX);
    EXPECT_EQ(a.mY, b.mY);
    EXPECT_EQ(a.mZ, b.mZ);
}

// Colours may pass through bytes and be divided by 255 again on reading, so a difference of up to
// four units in the last place is let through.
void ExpectSame(const ColorF3ds& a, const ColorF3ds& b)
{
    EXPECT_FLOAT_EQ(a.mRed, b.mRed);
    EXPECT_FLOAT_EQ(a.mGreen, b.mGreen);
    EXPECT_FLOAT_EQ(a.mBlue, b.mBlue);
}

// Compares the key headers field by field and then the raw bytes of each value, so one body serves
// points, rotations, single floats and morph names. It relies on the track types naming their
// members alike.
template <typename Track>
void ExpectSameTrack(const Track& a, const Track& b)
{
    // A failed ASSERT leaves this function but not its caller, which goes on with its other
    // checks. Without it a shorter b would be read past its last key.
    ASSERT_EQ(a.mHeader.mKeyCount, b.mHeader.mKeyCount);
    EXPECT_EQ(a.mHeader.mFlags, b.mHeader.mFlags);
    for (uint32_t i = 0; i < a.mHeader.mKeyCount; ++i) {
        const KeyHeader3ds& x = a.mKeys[i];
        const KeyHeader3ds& y = b.mKeys[i];
        EXPECT_EQ(x.mFrame, y.mFrame);
        EXPECT_EQ(x.mSplineFlags, y.mSplineFlags);
        EXPECT_EQ(x.mTension, y.mTension);
        EXPECT_EQ(x.mContinuity, y.mContinuity);
        EXPECT_EQ(x.mBias, y.mBias);
        EXPECT_EQ(x.mEaseTo, y.mEaseTo);
        EXPECT_EQ(x.mEaseFrom, y.mEaseFrom);
        // Hide tracks have no values to compare, and the test at compile time keeps the access to
        // mValues from being instantiated for them.
        if constexpr (!std::is_same_v<Track, HideTrack3ds>) {
            EXPECT_EQ(std::memcmp(&a.mValues[i], &b.mValues[i], sizeof a.mValues[i]), 0) << "key " << i;
        }
    }
}

void ExpectSame(const MeshSettings3ds& a, const MeshSettings3ds& b)
{
    EXPECT_EQ(a.mMasterScale, b.mMasterScale);
    EXPECT_EQ(a.mShadowBias, b.mShadowBias);
    EXPECT_EQ(a.mRayBias, b.mRayBias);
    EXPECT_EQ(a.mShadowMapSize, b.mShadowMapSize);
    EXPECT_EQ(a.mShadowFilter, b.mShadowFilter);
    ExpectSame(a.mAmbientLight, b.mAmbientLight);
    ExpectSame(a.mConstPoint, b.mConstPoint);
}

void ExpectSame(const Background3ds& a, const Background3ds& b)
{
    EXPECT_STREQ(a.mBitmapName, b.mBitmapName);
    ExpectSame(a.mSolidColor, b.mSolidColor);
    EXPECT_EQ(a.mGradientMidpoint, b.mGradientMidpoint);
    for (int i = 0; i < 3; ++i)
        ExpectSame(a.mGradientColors[i], b.mGradientColors[i]);
    EXPECT_EQ(a.mActive, b.mActive);
}

void ExpectSame(const Camera3ds& a, const Camera3ds& b)
{
    EXPECT_STREQ(a.mName, b.mName);
    ExpectSame(a.mPosition, b.mPosition);
    ExpectSame(a.mTarget, b.mTarget);
    EXPECT_EQ(a.mRoll, b.mRoll);
    EXPECT_FLOAT_EQ(a.mFieldOfView, b.mFieldOfView);
    EXPECT_EQ(a.mShowCone, b.mShowCone);
    EXPECT_EQ(a.mNearRange, b.mNearRange);
    EXPECT_EQ(a.mFarRange, b.mFarRange);
}

void ExpectSame(const Light3ds& a, const Light3ds& b)
{
    EXPECT_STREQ(a.mName, b.mName);
    ExpectSame(a.mPosition, b.mPosition);
    ExpectSame(a.mColor, b.mColor);
    EXPECT_EQ(a.mMultiplier, b.mMultiplier);
    EXPECT_EQ(a.mOff, b.mOff);
    EXPECT_EQ(a.mAttenuate, b.mAttenuate);
    EXPECT_EQ(a.mInnerRange, b.mInnerRange);
    EXPECT_EQ(a.mOuterRange, b.mOuterRange);
    // The loop indexes both lists by a's count, so the counts must agree first. The names are
    // compared in order, so a reordered list fails too.
    ASSERT_EQ(a.mExcludes->mCount, b.mExcludes->mCount);
    for (uint32_t i = 0; i < a.mExcludes->mCount; ++i)
        EXPECT_STREQ(a.mExcludes->mItems[i], b.mExcludes->mItems[i]);
    // Both lights must have a spotlight part or neither; after this and the return below, both
    // pointers can be dereferenced.
    ASSERT_EQ(a.mSpot == nullptr, b.mSpot == nullptr);
    if (!a.mSpot)
        return;
    const Spotlight3ds& x = *a.mSpot;
    const Spotlight3ds& y = *b.mSpot;
    ExpectSame(x.mTarget, y.mTarget);
    EXPECT_EQ(x.mHotspot, y.mHotspot);
    EXPECT_EQ(x.mFalloff, y.mFalloff);
    EXPECT_EQ(x.mRoll, y.mRoll);
    EXPECT_EQ(x.mAspect, y.mAspect);
    EXPECT_EQ(x.mShadowed, y.mShadowed);
    EXPECT_EQ(x.mRayShadows, y.mRayShadows);
    EXPECT_EQ(x.mLocalShadow, y.mLocalShadow);
    EXPECT_EQ(x.mShadowBias, y.mShadowBias);
    EXPECT_EQ(x.mShadowFilter, y.mShadowFilter);
    EXPECT_EQ(x.mShadowMapSize, y.mShadowMapSize);
    EXPECT_EQ(x.mRayBias, y.mRayBias);
    EXPECT_EQ(x.mRectangular, y.mRectangular);
    EXPECT_EQ(x.mShowCone, y.mShowCone);
    EXPECT_EQ(x.mOvershoot, y.mOvershoot);
    EXPECT_EQ(x.mProjector, y.mProjector);
    EXPECT_STREQ(x.mProjectorBitmap, y.mProjectorBitmap);
}

// Takes one count for both arrays, so the caller first asserts that the counts agree. Two null
// arrays pass; one null and one not stops here, before memcmp. Because bytes are compared, floats
// must be identical bit for bit.
template <typename Item>
void ExpectSameItems(const Item* a, const Item* b, size_t count)
{
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a) {
        EXPECT_EQ(std::memcmp(a, b, count * sizeof(Item)), 0);
    }
}

void ExpectSame(const MeshObject3ds& a, const MeshObject3ds& b)
{
    EXPECT_STREQ(a.mName, b.mName);
    EXPECT_EQ(a.mHidden, b.mHidden);
    EXPECT_EQ(a.mVisibleInLofter, b.mVisibleInLofter);
    EXPECT_EQ(a.mMatte, b.mMatte);
    EXPECT_EQ(a.mDoesntCastShadows, b.mDoesntCastShadows);
    EXPECT_EQ(a.mFast, b.mFast);
    EXPECT_EQ(a.mDoesntGetShadows, b.mDoesntGetShadows);
    EXPECT_EQ(a.mFrozen, b.mFrozen);
    // Each count is asserted ahead of its array; on a mismatch the rest of the mesh is not
    // compared, as the array check would run past the shorter one.
    ASSERT_EQ(a.mVertexCount, b.mVertexCount);
    ExpectSameItems(a.mVertices, b.mVertices, a.mVertexCount);
    ASSERT_EQ(a.mPointFlagCount, b.mPointFlagCount);
    ExpectSameItems(a.mPointFlags, b.mPointFlags, a.mPointFlagCount);
    ASSERT_EQ(a.mTexVertexCount, b.mTexVertexCount);
    ExpectSameItems(a.mTexVertices, b.mTexVertices, a.mTexVertexCount);
    EXPECT_EQ(a.mHasMapping, b.mHasMapping);
    // One compare covers 21 floats, 84 bytes, starting at mTileX. It needs these members to lie
    // one after another without a gap, so reordering them or putting another type between them
    // would break it.
    EXPECT_EQ(std::memcmp(&a.mMapping.mTileX, &b.mMapping.mTileX, 21 * sizeof(float)), 0);
    EXPECT_EQ(a.mMapping.mMapType, b.mMapping.mMapType);
    EXPECT_EQ(std::memcmp(&a.mLocalAxes, &b.mLocalAxes, sizeof a.mLocalAxes), 0);
    ASSERT_EQ(a.mFaceCount, b.mFaceCount);
    ExpectSameItems(a.mFaces, b.mFaces, a.mFaceCount);
    // The smoothing array has no count of its own: there is one mask per face.
    ExpectSameItems(a.mSmoothing, b.mSmoothing, a.mFaceCount);
    EXPECT_EQ(a.mHasBoxMap, b.mHasBoxMap);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(a.mBoxMaps[i], b.mBoxMaps[i]);
    EXPECT_EQ(a.mMeshColor, b.mMeshColor);
    ASSERT_EQ(a.mMatGroupCount, b.mMatGroupCount);
    for (uint16_t i = 0; i < a.mMatGroupCount; ++i) {
        EXPECT_STREQ(a.mMatGroups[i].mName, b.mMatGroups[i].mName);
        ASSERT_EQ(a.mMatGroups[i].mFaceCount, b.mMatGroups[i].mFaceCount);
        ExpectSameItems(a.mMatGroups[i].mFaces, b.mMatGroups[i].mFaces, a.mMatGroups[i].mFaceCount);
    }
    EXPECT_EQ(a.mProcedural, b.mProcedural);
    EXPECT_STREQ(a.mProcName, b.mProcName);
    ASSERT_EQ(a.mProcDataSize, b.mProcDataSize);
    ExpectSameItems(a.mProcData, b.mProcData, a.mProcDataSize);
}

void ExpectSame(const Bitmap3ds& a, const Bitmap3ds& b)
{
    EXPECT_STREQ(a.mName, b.mName);
    // The strength is kept in whole percentages, so it is worked out again on reading and may be
    // off in the last places.
    EXPECT_FLOAT_EQ(a.mStrength, b.mStrength);
    EXPECT_EQ(a.mTiling, b.mTiling);
    EXPECT_EQ(a.mIgnoreAlpha, b.mIgnoreAlpha);
    EXPECT_EQ(a.mFilter, b.mFilter);
    EXPECT_EQ(a.mBlur, b.mBlur);
    EXPECT_EQ(a.mMirror, b.mMirror);
    EXPECT_EQ(a.mNegative, b.mNegative);
    EXPECT_EQ(a.mUScale, b.mUScale);
    EXPECT_EQ(a.mVScale, b.mVScale);
    EXPECT_EQ(a.mUOffset, b.mUOffset);
    EXPECT_EQ(a.mVOffset, b.mVOffset);
    EXPECT_EQ(a.mRotation, b.mRotation);
    // SampleMaterial fills the tint colours of a slot whatever its mode, so comparing them without
    // regard to the mode would fail wherever the file leaves them out.
    EXPECT_EQ(a.mTint, b.mTint);
    // Tints are written only for the tint modes that use them.
    if (a.mTint == 2 || a.mTint == 3) {
        ExpectSame(a.mTint1, b.mTint1);
        ExpectSame(a.mTint2, b.mTint2);
    }
    if (a.mTint == 4) {
        ExpectSame(a.mRedTint, b.mRedTint);
        ExpectSame(a.mGreenTint, b.mGreenTint);
        ExpectSame(a.mBlueTint, b.mBlueTint);
    }
    ASSERT_EQ(a.mDataSize, b.mDataSize);
    ExpectSameItems(a.mData, b.mData, a.mDataSize);
}

void ExpectSame(const Material3ds& a, const Material3ds& b)
{
    EXPECT_STREQ(a.mName, b.mName);
    ExpectSame(a.mAmbient, b.mAmbient);
    ExpectSame(a.mDiffuse, b.mDiffuse);
    ExpectSame(a.mSpecular, b.mSpecular);
    EXPECT_FLOAT_EQ(a.mShininess, b.mShininess);
    EXPECT_FLOAT_EQ(a.mShinStrength, b.mShinStrength);
    EXPECT_FLOAT_EQ(a.mBlur, b.mBlur);
    EXPECT_FLOAT_EQ(a.mTransparency, b.mTransparency);
    EXPECT_FLOAT_EQ(a.mTransFalloff, b.mTransFalloff);
    EXPECT_FLOAT_EQ(a.mSelfIllumPct, b.mSelfIllumPct);
    EXPECT_EQ(a.mWireSize, b.mWireSize);
    EXPECT_EQ(a.mShading, b.mShading);
    EXPECT_EQ(a.mUseBlur, b.mUseBlur);
    EXPECT_EQ(a.mUseFalloff, b.mUseFalloff);
    EXPECT_EQ(a.mTwoSided, b.mTwoSided);
    EXPECT_EQ(a.mSelfIllum, b.mSelfIllum);
    EXPECT_EQ(a.mAdditive, b.mAdditive);
    EXPECT_EQ(a.mWireAbsolute, b.mWireAbsolute);
    EXPECT_EQ(a.mFaceMap, b.mFaceMap);
    EXPECT_EQ(a.mSoften, b.mSoften);
    for (int slot = 0; slot < kMapSlotCount3ds; ++slot) {
        // The trace adds the slot number to a failure inside the nested compare, which would
        // otherwise not tell which map differed.
        SCOPED_TRACE(slot);
        ExpectSame(a.mMaps[slot], b.mMaps[slot]);
    }
    EXPECT_EQ(a.mCube.mInUse, b.mCube.mInUse);
    EXPECT_EQ(a.mCube.mOption1, b.mCube.mOption1);
    EXPECT_EQ(a.mCube.mOption2, b.mCube.mOption2);
    EXPECT_EQ(a.mCube.mMapSize, b.mCube.mMapSize);
    EXPECT_EQ(a.mCube.mFrameInterval, b.mCube.mFrameInterval);
}

// The checks that the four node types have in common. It is a template because it needs nothing
// from the types but these member names.
template <typename Motion>
void ExpectSameNode(const Motion& a, const Motion& b)
{
    EXPECT_STREQ(a.mName, b.mName);
    EXPECT_STREQ(a.mParent, b.mParent);
    EXPECT_EQ(a.mFlags1, b.mFlags1);
    EXPECT_EQ(a.mFlags2, b.mFlags2);
    ExpectSameTrack(a.mPosition, b.mPosition);
}

// Used for cameras and spotlights, whose nodes have a second, target part with its own parent,
// flags and position track.
template <typename Motion>
void ExpectSameTarget(const Motion& a, const Motion& b)
{
    EXPECT_STREQ(a.mTargetParent, b.mTargetParent);
    EXPECT_EQ(a.mTargetFlags1, b.mTargetFlags1);
    EXPECT_EQ(a.mTargetFlags2, b.mTargetFlags2);
    ExpectSameTrack(a.mTargetPosition, b.mTargetPosition);
}

void ExpectSame(const CameraMotion3ds& a, const CameraMotion3ds& b)
{
    ExpectSameNode(a, b);
    ExpectSameTrack(a.mFieldOfView, b.mFieldOfView);
    ExpectSameTrack(a.mRoll, b.mRoll);
    ExpectSameTarget(a, b);
}

void ExpectSame(const SpotlightMotion3ds& a, const SpotlightMotion3ds& b)
{
    ExpectSameNode(a, b);
    ExpectSameTrack(a.mColor, b.mColor);
    ExpectSameTrack(a.mHotspot, b.mHotspot);
    ExpectSameTrack(a.mFalloff, b.mFalloff);
    ExpectSameTrack(a.mRoll, b.mRoll);
    ExpectSameTarget(a, b);
}

void ExpectSame(const OmnilightMotion3ds& a, const OmnilightMotion3ds& b)
{
    ExpectSameNode(a, b);
    ExpectSameTrack(a.mColor, b.mColor);
}

void ExpectSame(const ObjectMotion3ds& a, const ObjectMotion3ds& b)
{
    ExpectSameNode(a, b);
    ExpectSame(a.mPivot, b.mPivot);
    EXPECT_STREQ(a.mInstance, b.mInstance);
    ExpectSame(a.mBoundMin, b.mBoundMin);
    ExpectSame(a.mBoundMax, b.mBoundMax);
    ExpectSameTrack(a.mRotation, b.mRotation);
    ExpectSameTrack(a.mScale, b.mScale);
    // A morph value holds a name array, so the bytes after the terminator are compared too.
    ExpectSameTrack(a.mMorph, b.mMorph);
    ExpectSameTrack(a.mHide, b.mHide);
    EXPECT_EQ(a.mMorphSmooth, b.mMorphSmooth);
}

// One family: its record made and put into a new database; after the
// database was written and loaded, the record read back through get, from
// a file held whole in memory and from one too large for that, whose
// records are read through the file's window.
template <typename Record>
struct Family {
    // These are plain function pointers, so a lambda passed for one must capture nothing.
    Record* (*mMake)();
    void (*mPut)(Database3ds*, const Record*);
    // Sets the pointer to the record read; RoundTrip treats a pointer left null as nothing read.
    void (*mGet)(Database3ds*, Record**);
    void (*mRelease)(Record**);
};

// Takes one family through put, write, load and get, with the helpers of Toolkit3dsTest turning a
// database into file bytes and back.
class Records3dsTest : public Toolkit3dsTest {
protected:
    template <typename Record>
    void RoundTrip(const Family<Record>& family)
    {
        Database3ds* built = nullptr;
        InitDatabase3ds(&built);
        CreateNewDatabase3ds(built, eDB3DS_MESH_FILE);
        // The record is kept until the end of the function, because it is the expected value for
        // both files.
        Record* put = family.mMake();
        family.mPut(built, put);
        const std::string bytes = Write(built);
        // The built database is released before the loads, so what get returns has to come from
        // the file's bytes.
        ReleaseDatabase3ds(&built);
        for (const std::string& file : {bytes, Padded(bytes)}) {
            SCOPED_TRACE(file.size());
            Record* read = nullptr;
            family.mGet(Load(file), &read);
            EXPECT_TRUE(Errors().empty());
            // A null record is reported as a failure instead of being dereferenced, and the loop
            // goes on to the other file.
            if (read)
                ExpectSame(*put, *read);
            else
                ADD_FAILURE() << "nothing read back";
            family.mRelease(&read);
        }
        family.mRelease(&put);
    }

    // The file with an unknown chunk of 5 MB first under its top chunk.
    static std::string Padded(const std::string& bytes)
    {
        const std::string pad = Chunk(0x1234, std::string(5000000, '\x5A'));
        uint32_t length = 0;
        // The top chunk's length stands in bytes 2 to 5, after the two-byte tag. memcpy reads it
        // without regard to alignment, but takes the host to be little-endian like the file.
        std::memcpy(&length, bytes.data() + 2, 4);
        // The length has to grow by the pad's size, or the last records would fall outside the top
        // chunk: a length of 1000 becomes 1000 + pad.size(). The old length is dropped, and the
        // body from byte 6 on follows the pad unchanged. bytes must therefore hold at least six
        // bytes.
        return Bytes()
            .Append(bytes.substr(0, 2))
            .Dword(static_cast<uint32_t>(length + pad.size()))
            .Append(pad)
            .Append(bytes.substr(6))
            .Str();
    }
};

TEST_F(Records3dsTest, EveryFamilyReadsBackWhatWasPut)
{
    // The cases are closures, since Family is a different type for each kind of record and the
    // table needs one type; the label becomes the trace in failures.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"mesh settings",
         [&] {
             RoundTrip(Family<MeshSettings3ds>{SampleMeshSettings, PutMeshSettings3ds, GetMeshSettings3ds,
                                               ReleaseMeshSettings3ds});
         }},
        {"background",
         [&] {
             RoundTrip(Family<Background3ds>{SampleBackground, PutBackground3ds, GetBackground3ds,
                                             ReleaseBackground3ds});
         }},
        {"camera",
         [&] {
             // SampleCamera is wrapped because its default argument is not part of the function's
             // type, and GetCameraByIndex3ds because it takes an index. Index 0 is the one camera
             // put into the new database.
             RoundTrip(Family<Camera3ds>{[] { return SampleCamera(); }, PutCamera3ds,
                                         [](Database3ds* d, Camera3ds** r) { GetCameraByIndex3ds(d, 0, r); },
                                         ReleaseCamera3ds});
         }},
        {"omni light with excludes",
         [&] {
             RoundTrip(Family<Light3ds>{[] { return SampleOmni("OMNI1"); }, PutLight3ds,
                                        [](Database3ds* d, Light3ds** r) { GetOmnilightByIndex3ds(d, 0, r); },
                                        ReleaseLight3ds});
         }},
        {"spotlight with excludes and projector",
         [&] {
             // Omni lights and spotlights are both put with PutLight3ds but are indexed apart, so
             // index 0 here is the first spotlight.
             RoundTrip(Family<Light3ds>{[] { return SampleSpot("SPOT1"); }, PutLight3ds,
                                        [](Database3ds* d, Light3ds** r) { GetSpotlightByIndex3ds(d, 0, r); },
                                        ReleaseLight3ds});
         }},
        {"mesh with every array and two material groups",
         [&] {
             RoundTrip(Family<MeshObject3ds>{
                 [] { return SampleMesh("BOX"); }, PutMesh3ds,
                 [](Database3ds* d, MeshObject3ds** r) { GetMeshByIndex3ds(d, 0, r); }, ReleaseMeshObject3ds});
         }},
        {"material with every map slot",
         [&] {
             RoundTrip(Family<Material3ds>{
                 [] { return SampleMaterial("STEEL"); }, PutMaterial3ds,
                 [](Database3ds* d, Material3ds** r) { GetMaterialByIndex3ds(d, 0, r); }, ReleaseMaterial3ds});
         }},
        {"camera motion",
         [&] {
             RoundTrip(Family<CameraMotion3ds>{
                 [] { return SampleCameraMotion("CAM1"); }, PutCameraMotion3ds,
                 [](Database3ds* d, CameraMotion3ds** r) { GetCameraMotionByIndex3ds(d, 0, r); },
                 ReleaseCameraMotion3ds});
         }},
        {"spotlight motion",
         [&] {
             RoundTrip(Family<SpotlightMotion3ds>{
                 [] { return SampleSpotMotion("SPOT1"); }, PutSpotlightMotion3ds,
                 [](Database3ds* d, SpotlightMotion3ds** r) { GetSpotlightMotionByIndex3ds(d, 0, r); },
                 ReleaseSpotlightMotion3ds});
         }},
        {"omni light motion",
         [&] {
             RoundTrip(Family<OmnilightMotion3ds>{
                 [] { return SampleOmniMotion("OMNI1"); }, PutOmnilightMotion3ds,
                 [](Database3ds* d, OmnilightMotion3ds** r) { GetOmnilightMotionByIndex3ds(d, 0, r); },
                 ReleaseOmnilightMotion3ds});
         }},
        {"object motion",
         [&] {
             RoundTrip(Family<ObjectMotion3ds>{
                 [] { return SampleObjectMotion("BOX", "1"); }, PutObjectMotion3ds,
                 [](Database3ds* d, ObjectMotion3ds** r) { GetObjectMotionByIndex3ds(d, 0, r); },
                 ReleaseObjectMotion3ds});
         }},
    };
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        run();
    }
}

// A put that takes the record's arrays writes what a copying put writes,
// and leaves the record without the arrays it gave away; a counted array
// that is missing fails as it does for the copying put.
TEST_F(Records3dsTest, APutTakingTheArraysWritesWhatACopyingPutWrites)
{
    // Puts the mesh into a new database one way or the other and returns the file's bytes, or an
    // empty string when there are toolkit errors after the put. The mesh stays the caller's to
    // release in both cases.
    const auto written = [&](bool take, MeshObject3ds* mesh) {
        Database3ds* built = nullptr;
        InitDatabase3ds(&built);
        CreateNewDatabase3ds(built, eDB3DS_MESH_FILE);
        if (take)
            PutMeshTakingArrays3ds(built, mesh);
        else
            PutMesh3ds(built, mesh);
        const std::string bytes = Errors().empty() ? Write(built) : std::string();
        ReleaseDatabase3ds(&built);
        return bytes;
    };
    MeshObject3ds* copied = SampleMesh("BOX");
    MeshObject3ds* taken = SampleMesh("BOX");
    const std::string expected = written(false, copied);
    // Stops here if nothing was written, since two empty results would otherwise pass as equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(written(true, taken), expected);
    EXPECT_TRUE(Errors().empty());
    for (const void* array : {static_cast<const void*>(taken->mVertices), static_cast<const void*>(taken->mTexVertices),
                              static_cast<const void*>(taken->mPointFlags), static_cast<const void*>(taken->mFaces),
                              static_cast<const void*>(taken->mSmoothing), static_cast<const void*>(taken->mProcData),
                              static_cast<const void*>(taken->mMatGroups[0].mFaces),
                              static_cast<const void*>(taken->mMatGroups[1].mFaces)})
        EXPECT_EQ(array, nullptr);
    // The face count stays although the face array is gone.
    EXPECT_EQ(taken->mFaceCount, copied->mFaceCount);
    // Comparing the copied record with a new sample shows that the copying put changed none of the
    // compared fields.
    MeshObject3ds* fresh = SampleMesh("BOX");
    ExpectSame(*copied, *fresh);
    ReleaseMeshObject3ds(&fresh);
    ReleaseMeshObject3ds(&taken);

    // Without its faces neither put succeeds.
    for (const bool take : {false, true}) {
        MeshObject3ds* faceless = SampleMesh("BOX");
        // The faces are freed while the record still counts two of them, which both puts must
        // refuse.
        FreeMeshArrays3ds(faceless, eMESH3DS_FACES);
        EXPECT_TRUE(written(take, faceless).empty());
        const std::vector<int32_t> errors = Errors();
        EXPECT_NE(std::find(errors.begin(), errors.end(), ERR_INVALID_DATA), errors.end()) << take;
        // written looks at the error list after its put, so errors left from this pass would make
        // the next one return an empty string for the wrong reason.
        ClearErrors3ds();
        ReleaseMeshObject3ds(&faceless);
    }
    ReleaseMeshObject3ds(&copied);
}

// A mesh made on write writes what a put of its record writes, each time
// the database is written, and holds no arrays between writes; without a
// maker the write fails.
TEST_F(Records3dsTest, AMeshMadeOnWriteWritesWhatAPutWrites)
{
    const auto newDatabase = [] {
        Database3ds* database = nullptr;
        InitDatabase3ds(&database);
        CreateNewDatabase3ds(database, eDB3DS_MESH_FILE);
        return database;
    };
    MeshObject3ds* sample = SampleMesh("BOX");
    Database3ds* put = newDatabase();
    PutMesh3ds(put, sample);
    const std::string expected = Write(put, "put.3ds");
    ReleaseDatabase3ds(&put);
    ASSERT_FALSE(expected.empty());

    // Builds the sample mesh afresh at each call and releases the record as soon as the triangle
    // chunk has its children, so no mesh is held between writes. mMade counts the calls.
    struct Maker final : ChunkMaker3ds {
        int mMade = 0;
        void MakeChildren(Chunk3ds* triangles) override
        {
            MeshObject3ds* mesh = SampleMesh("BOX");
            MakeMeshChildren3ds(triangles, mesh);
            ReleaseMeshObject3ds(&mesh);
            ++mMade;
        }
    } maker;
    Database3ds* made = newDatabase();
    // The chunk returned is the database's own; the pointer is kept to look at its children
    // between writes and must not be used after the database is released.
    Chunk3ds* triangles = PutMeshMadeOnWrite3ds(made, sample);
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->mChildren, nullptr);
    // Two writes show that making the children leaves nothing behind: each must give the same
    // bytes, call the maker once and leave the chunk without children again.
    for (int write = 1; write <= 2; ++write) {
        EXPECT_EQ(Write(made, "made.3ds", &maker), expected) << write;
        EXPECT_EQ(triangles->mChildren, nullptr) << write;
        EXPECT_EQ(maker.mMade, write);
    }
    EXPECT_TRUE(Errors().empty());
    // This write is meant to fail, so the check for no errors comes before it.
    Write(made, "unmade.3ds");
    const std::vector<int32_t> errors = Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), ERR_INVALID_ARG), errors.end());
    ClearErrors3ds();
    ReleaseDatabase3ds(&made);
    ReleaseMeshObject3ds(&sample);
}

}  // namespace
}  // namespace k3dstest
