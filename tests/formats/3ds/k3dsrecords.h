/*
 * Builds filled-in records for the toolkit's families and can put a whole set of them into a
 * database. A builder calls the family's Init, overwrites chosen fields and returns the record,
 * which the caller owns and hands to the matching Release. FillLight and FillKeys set the parts
 * that several builders have in common. Arrays need their counts before they are filled, so counts
 * go into Init or are set ahead of an allocation call. PutSampleRecords runs the builders in turn
 * and releases each record after its put, with names that let the nodes refer to the objects.
 */
#ifndef TESTS_FORMATS_3DS_K3DSRECORDS_H
#define TESTS_FORMATS_3DS_K3DSRECORDS_H

// Records of every 3DS toolkit family with their fields set away from the
// defaults, for the round-trip tests and the fuzz seeds. Values that a file
// keeps in bytes or whole percentages are chosen on those steps (k / 255,
// k / 100) so that they read back equal.

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "rudfilesdk/formats/3ds/ftk/3dsbgnd.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamm.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamr.h"
#include "rudfilesdk/formats/3ds/ftk/3dskey.h"
#include "rudfilesdk/formats/3ds/ftk/3dslites.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmobj.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmset.h"
#include "rudfilesdk/formats/3ds/ftk/3dsobjm.h"
#include "rudfilesdk/formats/3ds/ftk/3dsomnm.h"
#include "rudfilesdk/formats/3ds/ftk/3dssptm.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace k3dstest {

using namespace rudsdk_20102;

// 127 becomes about 0.498, which scales back to 127, so a colour kept in bytes survives the trip.
// The channels are expected to lie in 0 to 255.
inline ColorF3ds Bytes255(int red, int green, int blue)
{
    return ColorF3ds{red / 255.0f, green / 255.0f, blue / 255.0f};
}

// The values go in by position, in the order MeshSettings3ds declares its fields, so a field
// inserted there would shift the ones after it.
inline MeshSettings3ds* SampleMeshSettings()
{
    MeshSettings3ds* settings = nullptr;
    InitMeshSettings3ds(&settings);
    *settings = MeshSettings3ds{2.5f, 0.5f, 0.25f, 1024, 2.0f, ColorF3ds{0.1f, 0.2f, 0.3f}, Point3ds{1, 2, 3}};
    return settings;
}

inline Background3ds* SampleBackground()
{
    Background3ds* background = nullptr;
    InitBackground3ds(&background);
    // A toolkit copy instead of the literal, so that the record can own its name.
    background->mBitmapName = DuplicateString3ds("SKY.TGA");
    background->mSolidColor = ColorF3ds{0.1f, 0.2f, 0.3f};
    background->mGradientMidpoint = 0.4f;
    background->mGradientColors[0] = ColorF3ds{1, 0, 0};
    background->mGradientColors[1] = ColorF3ds{0, 1, 0};
    background->mGradientColors[2] = ColorF3ds{0, 0, 1};
    // Bitmap, solid colour and gradient are all filled in but one is active, which lets a
    // comparison catch a choice lost in the file.
    background->mActive = eBGND3DS_GRADIENT;
    return background;
}

inline Camera3ds* SampleCamera(const char* name = "CAM1")
{
    Camera3ds* camera = nullptr;
    InitCamera3ds(&camera);
    SetName3ds(camera->mName, name);
    camera->mPosition = Point3ds{0, -10, 2};
    camera->mTarget = Point3ds{0, 0, 1};
    camera->mRoll = 5;
    camera->mFieldOfView = 60;
    camera->mShowCone = true;
    camera->mNearRange = 2;
    camera->mFarRange = 500;
    return camera;
}

// Sets what omni lights and spotlights share, and leaves mExcludes and mSpot to the callers.
inline void FillLight(Light3ds* light, const char* name)
{
    SetName3ds(light->mName, name);
    light->mPosition = Point3ds{1, 2, 3};
    light->mColor = ColorF3ds{1, 0.5f, 0.25f};
    light->mMultiplier = 1.5f;
    light->mOff = true;
    light->mAttenuate = true;
    light->mInnerRange = 20;
    light->mOuterRange = 200;
}

inline Light3ds* SampleOmni(const char* name)
{
    Light3ds* light = nullptr;
    InitLight3ds(&light);
    FillLight(light, name);
    AddToStringList3ds(light->mExcludes, "BOX");
    return light;
}

// A spotlight with more excluded objects than a new list has room for.
inline Light3ds* SampleSpot(const char* name)
{
    Light3ds* light = nullptr;
    InitSpotlight3ds(&light);
    FillLight(light, name);
    for (const char* excluded : {"BOX", "PLANE", "CONE", "A", "B", "C"})
        AddToStringList3ds(light->mExcludes, excluded);
    // The reference needs mSpot to be set, which is why this light starts from InitSpotlight3ds
    // and not from InitLight3ds.
    Spotlight3ds& spot = *light->mSpot;
    spot.mTarget = Point3ds{0, 0, -1};
    spot.mHotspot = 30;
    spot.mFalloff = 40;
    spot.mRoll = 10;
    spot.mAspect = 2;
    spot.mShadowed = true;
    spot.mRayShadows = true;
    spot.mLocalShadow = true;
    spot.mShadowBias = 0.5f;
    spot.mShadowFilter = 4;
    spot.mShadowMapSize = 256;
    spot.mRayBias = 0.75f;
    spot.mRectangular = true;
    spot.mShowCone = true;
    spot.mOvershoot = true;
    spot.mProjector = true;
    spot.mProjectorBitmap = DuplicateString3ds("PROJ.TGA");
    return light;
}

// A quad of two faces with every array, two material groups, a box map and
// procedural data.
inline MeshObject3ds* SampleMesh(const char* name)
{
    MeshObject3ds* mesh = nullptr;
    InitMeshObject3ds(&mesh, 4, 2, eMESH3DS_TEX_VERTICES | eMESH3DS_POINT_FLAGS | eMESH3DS_SMOOTHING);
    SetName3ds(mesh->mName, name);
    mesh->mHidden = mesh->mFrozen = mesh->mMatte = true;
    // The corners are (0, 0, 0), (1, 0, 0.5), (0, 1, 1) and (1, 1, 1.5): bit 0 of i gives x, bit 1
    // gives y, and z rises by a half. Halves are exact in a float, so they can be compared bit for
    // bit.
    for (uint16_t i = 0; i < 4; ++i) {
        mesh->mVertices[i] = Point3ds{float(i & 1), float(i >> 1), 0.5f * i};
        mesh->mTexVertices[i] = TexVert3ds{float(i & 1), float(i >> 1)};
        mesh->mPointFlags[i] = static_cast<uint16_t>(i + 1);
    }
    mesh->mFaces[0] = Face3ds{0, 1, 2, 7};
    mesh->mFaces[1] = Face3ds{2, 1, 3, 3};
    mesh->mSmoothing[0] = 1;
    // Bits 1 and 31 are set, so a step that kept fewer than 32 bits of the mask would show.
    mesh->mSmoothing[1] = 0x80000002u;
    mesh->mHasMapping = true;
    mesh->mMapping.mMapType = 2;
    mesh->mMapping.mTileX = 3;
    mesh->mMapping.mIconPosition = Point3ds{1, 1, 1};
    // Entries 0, 4 and 8, the diagonal of the first nine, are 1; the others are eighths of their
    // index, such as 1.375 for entry 11, so swapped entries show and no rounding creeps in.
    for (int i = 0; i < 12; ++i)
        mesh->mLocalAxes.mMatrix[i] = i % 4 == 0 ? 1.0f : 0.125f * i;
    mesh->mHasBoxMap = true;
    for (int i = 0; i < 6; ++i)
        std::snprintf(mesh->mBoxMaps[i], sizeof mesh->mBoxMaps[i], "SIDE%d", i);
    mesh->mMeshColor = 9;
    mesh->mMatGroupCount = 2;
    AllocMeshArrays3ds(mesh, eMESH3DS_MAT_GROUPS);
    // Face 0 goes to RED and face 1 to BLUE, so each face belongs to one group.
    for (uint16_t group = 0; group < 2; ++group) {
        SetName3ds(mesh->mMatGroups[group].mName, group == 0 ? "RED" : "BLUE");
        AllocMatGroupFaces3ds(mesh, group, 1);
        mesh->mMatGroups[group].mFaces[0] = group;
    }
    mesh->mProcedural = true;
    std::strcpy(mesh->mProcName, "WAVE");
    mesh->mProcDataSize = 3;
    AllocMeshArrays3ds(mesh, eMESH3DS_PROC_DATA);
    // Three bytes without a terminator: the size field, set before the allocation, is what bounds
    // this data.
    std::memcpy(mesh->mProcData, "xyz", 3);
    return mesh;
}

// Every map slot named, with settings in the file's steps, and procedural
// data where the slot has a chunk for it.
inline Material3ds* SampleMaterial(const char* name)
{
    Material3ds* material = nullptr;
    InitMaterial3ds(&material);
    SetName3ds(material->mName, name);
    material->mAmbient = Bytes255(255, 127, 0);
    material->mDiffuse = Bytes255(10, 20, 30);
    material->mSpecular = Bytes255(200, 201, 202);
    material->mShininess = 0.53f;
    material->mShinStrength = 0.59f;
    material->mBlur = 0.1f;
    material->mTransparency = 0.25f;
    material->mTransFalloff = -0.3f;
    material->mSelfIllumPct = 0.75f;
    material->mWireSize = 2;
    material->mShading = 2;
    material->mUseBlur = material->mUseFalloff = material->mTwoSided = material->mSelfIllum = true;
    material->mAdditive = material->mWireAbsolute = material->mFaceMap = material->mSoften = true;
    for (int slot = 0; slot < kMapSlotCount3ds; ++slot) {
        Bitmap3ds& map = material->mMaps[slot];
        char mapName[kMapNameSize3ds];
        std::snprintf(mapName, sizeof mapName, "MAP%02d.TGA", slot);
        SetName3ds(map.mName, mapName);
        // Strengths run 0.10, 0.11, 0.12 and so on, in whole percentages and different in each
        // slot.
        map.mStrength = (10 + slot) / 100.0f;
        // The reflection slot gets a name and a strength; its other fields stay as InitMaterial3ds
        // left them.
        if (slot == eMAP3DS_REFLECTION)
            continue;
        // The remainders spread the settings over the slots: an index of 3 works out as tiling 1,
        // filter 1, neither mirrored nor negative, and tint mode 3. The tint modes run from 0 to
        // 4, and the tint colours are set whatever the mode.
        map.mTiling = 1 + slot % 3;
        map.mIgnoreAlpha = slot % 2 == 0;
        map.mFilter = slot % 2;
        map.mBlur = 0.5f;
        map.mMirror = slot % 4 == 1;
        map.mNegative = slot % 4 == 2;
        map.mUScale = 2;
        map.mVOffset = 0.25f;
        map.mRotation = 45;
        map.mTint = slot % 5;
        map.mTint1 = Bytes255(1, 2, 3);
        map.mTint2 = Bytes255(4, 5, 6);
        map.mRedTint = Bytes255(7, 8, 9);
        map.mGreenTint = Bytes255(10, 11, 12);
        map.mBlueTint = Bytes255(13, 14, 15);
        map.mDataSize = 2;
        map.mData = static_cast<uint8_t*>(AllocMemory3ds(2));
        // The slot number in the first byte tells one slot's data from another's.
        map.mData[0] = static_cast<uint8_t>(slot);
        map.mData[1] = 0xAB;
    }
    material->mCube = ReflectionCube3ds{true, true, false, 256, 4};
    return material;
}

// Keys at frames 0, 10, 20 ...: the first without spline values, the
// others with all five.
inline void FillKeys(KeyHeader3ds* keys, uint32_t count)
{
    // With a count of 2 the keys fall at frames 0 and 10. 0x1F has its five low bits set, as many
    // as there are values after it, and those values are exact in binary, so they can be compared
    // for equality.
    for (uint32_t i = 0; i < count; ++i)
        keys[i] = i == 0 ? KeyHeader3ds{0, 0, 0, 0, 0, 0, 0}
                         : KeyHeader3ds{10 * i, 0x1F, 0.25f, -0.5f, 0.75f, 1, 0.5f};
}

inline CameraMotion3ds* SampleCameraMotion(const char* name, const char* parent = "")
{
    CameraMotion3ds* motion = nullptr;
    // Two position, two field of view, one roll and two target keys; the indices used below must
    // stay within these counts.
    InitCameraMotion3ds(&motion, 2, 2, 1, 2);
    SetName3ds(motion->mName, name);
    SetName3ds(motion->mParent, parent);
    motion->mFlags1 = 0x4000;
    motion->mTargetFlags2 = 3;
    FillKeys(motion->mPosition.mKeys, 2);
    FillKeys(motion->mFieldOfView.mKeys, 2);
    FillKeys(motion->mTargetPosition.mKeys, 2);
    // Value 0 of the two-key tracks keeps what Init gave it; the second value is the one set here.
    motion->mPosition.mValues[1] = Point3ds{1, 2, 3};
    motion->mFieldOfView.mValues[1] = 30;
    motion->mRoll.mValues[0] = 15;
    motion->mTargetPosition.mValues[1] = Point3ds{4, 5, 6};
    return motion;
}

inline SpotlightMotion3ds* SampleSpotMotion(const char* name)
{
    SpotlightMotion3ds* motion = nullptr;
    InitSpotlightMotion3ds(&motion, 2, 1, 1, 1, 1, 1);
    SetName3ds(motion->mName, name);
    motion->mFlags2 = 1;
    FillKeys(motion->mPosition.mKeys, 2);
    motion->mPosition.mValues[1] = Point3ds{7, 8, 9};
    // Colour tracks hold their red, green and blue in a Point3ds.
    motion->mColor.mValues[0] = Point3ds{1, 0.5f, 0};
    motion->mHotspot.mValues[0] = 20;
    motion->mFalloff.mValues[0] = 25;
    motion->mTargetPosition.mValues[0] = Point3ds{0, 0, -5};
    return motion;
}

inline OmnilightMotion3ds* SampleOmniMotion(const char* name)
{
    OmnilightMotion3ds* motion = nullptr;
    InitOmnilightMotion3ds(&motion, 1, 2);
    SetName3ds(motion->mName, name);
    FillKeys(motion->mColor.mKeys, 2);
    motion->mColor.mValues[1] = Point3ds{0, 0, 1};
    return motion;
}

inline ObjectMotion3ds* SampleObjectMotion(const char* name, const char* instance = "",
                                           const char* parent = "")
{
    ObjectMotion3ds* motion = nullptr;
    // Counts of position, rotation, scale, morph and hide keys, in that order.
    InitObjectMotion3ds(&motion, 2, 2, 1, 1, 2);
    SetName3ds(motion->mName, name);
    SetName3ds(motion->mInstance, instance);
    SetName3ds(motion->mParent, parent);
    motion->mFlags2 = 1;
    motion->mMorphSmooth = 30;
    motion->mPivot = Point3ds{0.5f, 0.5f, 0};
    FillKeys(motion->mPosition.mKeys, 2);
    FillKeys(motion->mRotation.mKeys, 2);
    // Hide keys are filled without values, and ExpectSameTrack compares none for them.
    FillKeys(motion->mHide.mKeys, 2);
    motion->mPosition.mValues[1] = Point3ds{1, 1, 1};
    motion->mRotation.mValues[1] = RotKey3ds{1.5f, 0, 1, 0};
    motion->mScale.mValues[0] = Point3ds{2, 2, 2};
    std::strcpy(motion->mMorph.mValues[0].mName, "TARGET");
    return motion;
}

// Puts a record of every family into a new mesh file.
inline void PutSampleRecords(Database3ds* database)
{
    // The caller passes a database that went through InitDatabase3ds and keeps owning it; toolkit
    // errors are left for the caller to check.
    CreateNewDatabase3ds(database, eDB3DS_MESH_FILE);
    MeshSettings3ds* settings = SampleMeshSettings();
    PutMeshSettings3ds(database, settings);
    ReleaseMeshSettings3ds(&settings);
    Background3ds* background = SampleBackground();
    PutBackground3ds(database, background);
    ReleaseBackground3ds(&background);
    Material3ds* material = SampleMaterial("RED");
    PutMaterial3ds(database, material);
    ReleaseMaterial3ds(&material);
    MeshObject3ds* mesh = SampleMesh("BOX");
    PutMesh3ds(database, mesh);
    ReleaseMeshObject3ds(&mesh);
    Camera3ds* camera = SampleCamera();
    PutCamera3ds(database, camera);
    ReleaseCamera3ds(&camera);
    for (Light3ds* light : {SampleOmni("OMNI1"), SampleSpot("SPOT1")}) {
        PutLight3ds(database, light);
        ReleaseLight3ds(&light);
    }
    ObjectMotion3ds* object = SampleObjectMotion("BOX", "1");
    PutObjectMotion3ds(database, object);
    ReleaseObjectMotion3ds(&object);
    // "BOX.1" joins the name and the instance of the object node put above, so the camera's node
    // refers to that instance and not to a node named plain BOX.
    CameraMotion3ds* cameraMotion = SampleCameraMotion("CAM1", "BOX.1");
    PutCameraMotion3ds(database, cameraMotion);
    ReleaseCameraMotion3ds(&cameraMotion);
    SpotlightMotion3ds* spotMotion = SampleSpotMotion("SPOT1");
    PutSpotlightMotion3ds(database, spotMotion);
    ReleaseSpotlightMotion3ds(&spotMotion);
    OmnilightMotion3ds* omniMotion = SampleOmniMotion("OMNI1");
    PutOmnilightMotion3ds(database, omniMotion);
    ReleaseOmnilightMotion3ds(&omniMotion);
    KfSettings3ds* keyframer = nullptr;
    InitKfSettings3ds(&keyframer);
    keyframer->mAnimationLength = 100;
    // The segment lies inside the animation length set above, with both ends away from the limits.
    keyframer->mSegment = KfSegment3ds{true, 10, 90};
    PutKfSettings3ds(database, keyframer);
    ReleaseKfSettings3ds(&keyframer);
}

}  // namespace k3dstest

#endif  // TESTS_FORMATS_3DS_K3DSRECORDS_H
