/*
 * Builds the fixed set of channel types once and answers queries on it, by name or as a whole
 * list. The first query constructs the type objects, then the list in creation order, then a copy
 * of that list sorted by name. Name look-ups bisect the sorted copy, while the list query hands
 * out the unsorted one. Nothing changes the set once it is built, so callers can keep the pointers
 * they get and compare types by address until the process ends.
 */
#include "rudfilesdk/objectmodel/kdatatype.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace rudsdk_20102 {

namespace {

const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
// Two names for types that hold three doubles: asking a UV type for component 2 gives "?" rather
// than a name.
const char* const kUV[] = {"U", "V"};
const char* const kHSB[] = {"H", "S", "B"};

// The first two share the kXYZW array and differ only in the count: 3 stops before "w". The RGB
// pair does the same with "a".
constexpr KDataTypeComponentNames kXYZNames{kXYZW, 3};
constexpr KDataTypeComponentNames kXYZWNames{kXYZW, 4};
constexpr KDataTypeComponentNames kRGBNames{kRGBA, 3};
constexpr KDataTypeComponentNames kRGBANames{kRGBA, 4};
constexpr KDataTypeComponentNames kUVNames{kUV, 2};
constexpr KDataTypeComponentNames kHSBNames{kHSB, 3};

// The order is by byte, so upper case sorts before lower case and a space before any letter. The
// search in KDataTypeFindByName must compare in the same order, or the bisection misses names that
// are present.
bool NameLess(const KDataType* a, const KDataType* b)
{
    return std::strcmp(a->GetName(), b->GetName()) < 0;
}

// The 47 objects, constructed in member order, which is the creation order.
struct KDataTypeRegistry {
    KDataTypeNumber mNumber{"Number", nullptr};
    KDataTypeTime mTime{"Time", nullptr};
    KDataTypeVector mVector{"Vector", nullptr, kXYZNames};
    KDataTypeVector4 mVector4{"Vector4", nullptr, kXYZWNames};
    KDataTypeMatrix mMatrix{"Matrix", nullptr};
    KDataTypeReal mReal{"Real", &mNumber};
    KDataTypeInteger mInteger{"Integer", &mNumber};
    KDataTypeFloat mFloat{"Float", &mNumber};
    KDataTypeAction mAction{"Action", &mNumber};
    KDataTypeIntensity mIntensity{"Intensity", &mNumber};
    KDataTypeConeAngle mConeAngle{"Cone angle", &mNumber};
    KDataTypeFog mFog{"Fog", &mNumber};
    KDataTypeShape mShape{"Shape", &mNumber};
    KDataTypeFieldOfView mFieldOfView{"FieldOfView", &mNumber};
    KDataTypeFieldOfViewX mFieldOfViewX{"FieldOfViewX", &mNumber};
    KDataTypeFieldOfViewY mFieldOfViewY{"FieldOfViewY", &mNumber};
    KDataTypeOpticalCenterX mOpticalCenterX{"OpticalCenterX", &mNumber};
    KDataTypeOpticalCenterY mOpticalCenterY{"OpticalCenterY", &mNumber};
    KDataTypeRoll mRoll{"Roll", &mNumber};
    KDataTypeCameraIndex mCameraIndex{"Camera Index", &mNumber};
    KDataTypeTimeWarp mTimeWarp{"TimeWarp", &mNumber};
    KDataTypeVisibility mVisibility{"Visibility", &mNumber};
    KDataTypeBool mBool{"Bool", &mNumber};
    KDataTypeEnum mEnum{"Enum", &mNumber};
    KDataTypeColor mColor{"Color", &mVector, kRGBNames};
    KDataTypeColorAndAlpha mColorAndAlpha{"ColorAndAlpha", &mVector4, kRGBANames};
    KDataTypeTranslationUV mTranslationUV{"Translation UV", &mVector, kUVNames};
    KDataTypeScalingUV mScalingUV{"Scaling UV", &mVector, kUVNames};
    KDataTypeColorHSB mColorHSB{"HSB", &mVector, kHSBNames};
    KDataTypeTranslation mTranslation{"Translation", &mVector, kXYZNames};
    KDataTypeScaling mScaling{"Scaling", &mVector, kXYZNames};
    KDataTypeRotation mRotation{"Rotation", &mVector, kXYZNames};
    KDataTypeLclTranslation mLclTranslation{"Lcl Translation", &mVector, kXYZNames};
    KDataTypeLclScaling mLclScaling{"Lcl Scaling", &mVector, kXYZNames};
    KDataTypeLclRotation mLclRotation{"Lcl Rotation", &mVector, kXYZNames};
    KDataTypeMatrixTranslation mMatrixTranslation{"Matrix Translation", &mMatrix};
    KDataTypeMatrixScaling mMatrixScaling{"Matrix Scaling", &mMatrix};
    KDataTypeMatrixRotation mMatrixRotation{"Matrix Rotation", &mMatrix};
    KDataTypeMatrixTransformation mMatrixTransformation{"Matrix Transformation", &mMatrix};
    KDataTypeOrientation mOrientation{"Orientation", &mVector, kXYZNames};
    KDataTypeLookAt mLookAt{"Look at", &mVector, kXYZNames};
    KDataTypeQuaternion mQuaternion{"Quaternion", &mVector4, kXYZWNames};
    KDataTypeLclQuaternion mLclQuaternion{"Lcl Quaternion", &mVector4, kXYZWNames};
    KDataTypeOcclusion mOcclusion{"Occlusion", &mNumber};
    KDataTypeWeight mWeight{"Weight", &mNumber};
    KDataTypeIKReachTranslation mIKReachTranslation{"IK Reach Translation", &mNumber};
    KDataTypeIKReachRotation mIKReachRotation{"IK Reach Rotation", &mNumber};

    // Must name every member above once, in the same order. The length is fixed, so an entry left
    // out would leave a null at the end, which NameLess would dereference during the sort.
    const KDataType* mOrdered[kDataTypeCount] = {
        &mNumber, &mTime, &mVector, &mVector4, &mMatrix, &mReal, &mInteger, &mFloat,
        &mAction, &mIntensity, &mConeAngle, &mFog, &mShape, &mFieldOfView, &mFieldOfViewX,
        &mFieldOfViewY, &mOpticalCenterX, &mOpticalCenterY, &mRoll, &mCameraIndex, &mTimeWarp,
        &mVisibility, &mBool, &mEnum, &mColor, &mColorAndAlpha, &mTranslationUV, &mScalingUV,
        &mColorHSB, &mTranslation, &mScaling, &mRotation, &mLclTranslation, &mLclScaling,
        &mLclRotation, &mMatrixTranslation, &mMatrixScaling, &mMatrixRotation,
        &mMatrixTransformation, &mOrientation, &mLookAt, &mQuaternion, &mLclQuaternion,
        &mOcclusion, &mWeight, &mIKReachTranslation, &mIKReachRotation,
    };
    // By name in byte order, for the bisection search.
    const KDataType* mSorted[kDataTypeCount];

    // The body runs after the member initialisers, so mOrdered is full and every name is set when
    // the sort reads them. Sorting a copy keeps mOrdered in creation order.
    KDataTypeRegistry()
    {
        std::copy(std::begin(mOrdered), std::end(mOrdered), mSorted);
        std::sort(std::begin(mSorted), std::end(mSorted), NameLess);
    }
};

// Created on first use, so that no other static's initialisation order
// matters.
const KDataTypeRegistry& Registry()
{
    static const KDataTypeRegistry registry;
    return registry;
}

}  // namespace

bool KDataType::SetDefault(void*) const { return false; }
bool KDataType::FromText(const char*, void*) const { return false; }
bool KDataType::ToText(char*, int, const void*) const { return false; }
// The number and matrix families do not override this, so their components have no names at all,
// not even "?".
const char* KDataType::GetComponentName(int) const { return nullptr; }

// The array has no terminator: callers count to kDataTypeCount.
const KDataType* const* KDataTypeGetList() { return Registry().mOrdered; }

const KDataType* KDataTypeFindByName(const char* name)
{
    if (!name) return nullptr;
    const KDataTypeRegistry& registry = Registry();
    // An alias, not a registered name, so it is answered before the search, which would land on
    // "Vector" and give null.
    if (std::strcmp(name, "Trigger") == 0) return &registry.mAction;
    const auto end = std::end(registry.mSorted);
    const auto found = std::lower_bound(std::begin(registry.mSorted), end, name,
                                        [](const KDataType* type, const char* key) {
                                            return std::strcmp(type->GetName(), key) < 0;
                                        });
    // lower_bound gives the first name not below the key, which need not equal it: "Colour" lands
    // on "Cone angle", and "Zoom" on the end, past "Weight". The end must be ruled out before the
    // name is read.
    return found != end && std::strcmp((*found)->GetName(), name) == 0 ? *found : nullptr;
}

}  // namespace rudsdk_20102
