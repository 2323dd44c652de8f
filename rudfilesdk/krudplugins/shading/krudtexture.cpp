/*
 * Keeps a texture's state in two places: properties, set up by ConstructProperties, and plain
 * members such as the cropping, the file names and the older mapping codes, most of which Init
 * resets. Construct builds the properties first and then calls Init. The older mapping setters
 * store their code in a member and also write the matching "CurrentMappingType" value, so the two
 * are meant to be changed through them. Setting a file name also passes it on to the connected
 * video. Copy and IsEqual have to deal with the plain members one by one.
 */
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

#include <cctype>

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/internal/krudenumproperty.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudTexture::ClassId;

namespace {

// Animatable, and bit 8.
constexpr uint32_t kAnimatedFlags = 9;

// A word's position is the value the property stores, so kTextureUseWord depends on this order.
const char* const kTextureUseWords[] = {"Color",     "Spherical Reflection Map", "Sphere Map",
                                        "Shadow Map", "Light Map", "Bump Map (NormalMap)"};
// PlanarMappingValue and SetMappingType write positions in this list as bare numbers, so inserting
// or moving a word changes what they select.
const char* const kMappingWords[] = {"None",        "UV",         "Z",   "X",  "Y",   "Spherical",
                                     "Cylindrical", "Environment", "Projection", "Box", "Face"};
const char* const kWrapWords[] = {"Repeat", "Clamp"};
const char* const kBlendWords[] = {"Translucent", "Additive", "Modulate", "Modulate2"};

const rudDouble3 kZero{};
const rudDouble3 kOne{{1.0, 1.0, 1.0}};

// The "CurrentMappingType" value of a planar mapping along normal; -1 for
// a normal other than X, Y or Z.
int PlanarMappingValue(int normal)
{
    switch (normal) {
    case KRudTexture::ePLANAR_NORMAL_X: return 2;  // "Z"
    case KRudTexture::ePLANAR_NORMAL_Y: return 3;  // "X"
    case KRudTexture::ePLANAR_NORMAL_Z: return 1;  // "UV"
    default: return -1;
    }
}

// The "TextureTypeUse" position of each ETextureUse. The pairing is its
// own inverse, so the same table reads the use of a position.
const int kTextureUseWord[] = {0, 3, 4, 1, 2, 5};

// The name without its trailing run of digits and white space. Bytes are
// classified as unsigned char: names read from files hold UTF-8.
KString TrimTrailingNumber(const char* name)
{
    // "Wood 12" and "Wood3" both become "Wood", "Brick2b" stays whole because its last character
    // is a letter, and a name made only of digits becomes empty.
    const KString text(name);
    int length = text.GetLen();
    while (length > 0) {
        const unsigned char c = static_cast<unsigned char>(text[length - 1]);
        if (!std::isdigit(c) && !std::isspace(c))
            break;
        --length;
    }
    return text.Left(length);
}

void SetTriple(KRudTypedProperty<rudDouble3>& property, double x, double y, double z)
{
    // Set takes an address and a type tag, so the value needs a local of exactly the type that the
    // tag names.
    const rudDouble3 value{{x, y, z}};
    property.Set(&value, eRUD_VECTOR);
}

KRudVector4 GetVector(const KRudTypedProperty<rudDouble3>& property)
{
    const rudDouble3 value = property.Get();
    // The property holds three numbers, so the fourth component is filled in as 1. The vector
    // setters ignore that component, and a vector read here can be passed back to them unchanged.
    return KRudVector4(value[0], value[1], value[2], 1.0);
}

}  // namespace

KRudTexture::KRudTexture(KRudObjectRegistrar* manager, const char* name)
    : KRudShadingNode(manager, name)
{
}

bool KRudTexture::Construct(KRudObject* source)
{
    const bool result = KRudShadingNode::Construct(source);
    // Runs with or without a source and does not read the source's plain members: an object made
    // from a source starts with these defaults, and only Copy brings such members over.
    Init();
    return result;
}

void KRudTexture::Init()
{
    for (int& value : mCropping)
        value = 0;
    mAlphaSource = eALPHA_NONE;
    // Agrees with the property's default: SetMappingType writes 0 for eUV, and
    // "CurrentMappingType" starts at 0.
    mMappingType = eUV;
    mPlanarMappingNormal = ePLANAR_NORMAL_X;
    mUVScaling.Set(1.0, 1.0);
    mUVTranslation.Set(0.0, 0.0);
}

bool KRudTexture::ConstructProperties(bool forceSet)
{
    KRudShadingNode::ConstructProperties(forceSet);
    const KRudDataType& vector = KRudGetDataType(eDT_VECTOR);
    const KRudDataType& boolean = KRudGetDataType(eDT_BOOL);
    KRudInitEnumProperty(mTextureTypeUse, this, "TextureTypeUse", kTextureUseWords, eSTANDARD,
                         forceSet);
    mTextureAlpha.StaticInit(this, "Texture alpha", KRudGetDataType(eDT_NUMBER), 1.0, forceSet,
                             kAnimatedFlags);
    // The default is given as a list position, "None", and not as one of the older mapping codes.
    KRudInitEnumProperty(mCurrentMappingType, this, "CurrentMappingType", kMappingWords, 0,
                         forceSet);
    KRudInitEnumProperty(mWrapModeU, this, "WrapModeU", kWrapWords, eREPEAT, forceSet);
    KRudInitEnumProperty(mWrapModeV, this, "WrapModeV", kWrapWords, eREPEAT, forceSet);
    mUVSwap.StaticInit(this, "UVSwap", boolean, false, forceSet);
    mTranslation.StaticInit(this, "Translation", vector, kZero, forceSet, kAnimatedFlags);
    mRotation.StaticInit(this, "Rotation", vector, kZero, forceSet, kAnimatedFlags);
    mScaling.StaticInit(this, "Scaling", vector, kOne, forceSet, kAnimatedFlags);
    mRotationPivot.StaticInit(this, "TextureRotationPivot", vector, kZero, forceSet);
    mScalingPivot.StaticInit(this, "TextureScalingPivot", vector, kZero, forceSet);
    mUseMaterial.StaticInit(this, "UseMaterial", boolean, false, forceSet);
    mUseMipMap.StaticInit(this, "UseMipMap", boolean, false, forceSet);
    KRudInitEnumProperty(mCurrentTextureBlendMode, this, "CurrentTextureBlendMode", kBlendWords,
                         eADDITIVE, forceSet);
    mUVSet.StaticInit(this, "UVSet", KRudGetDataType(eDT_KSTRING), KString("default"), forceSet);
    return true;
}

// ---------------------------------------------------------------- copies

KRudTexture& KRudTexture::Copy(const KRudTexture& other)
{
    if (&other == this)
        return *this;
    KRudTakeNodeContainer::Copy(other);
    CopyPropertiesFrom(other);
    // CopyPropertiesFrom covers properties only, so a plain member added to the class must be
    // added here too, or copies and type 2 clones will lack it.
    for (int index = 0; index < 4; ++index)
        mCropping[index] = other.mCropping[index];
    mAlphaSource = other.mAlphaSource;
    mMappingType = other.mMappingType;
    mPlanarMappingNormal = other.mPlanarMappingNormal;
    mFileName = other.mFileName;
    mRelativeFileName = other.mRelativeFileName;
    mMediaName = other.mMediaName;
    mUVScaling = other.mUVScaling;
    mUVTranslation = other.mUVTranslation;
    return *this;
}

KRudObject* KRudTexture::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, GetClassId(), container, cloneType);
    KRudTexture* texture = KRudCast<KRudTexture>(clone);
    // For type 2 the new texture gets the properties and the plain members through Copy; for other
    // types the result of KRudNewClone is returned as it is.
    if (texture && cloneType == 2)
        texture->Copy(*this);
    return clone;
}

KRudTexture* KRudTexture::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

bool KRudTexture::IsEqual(const KRudTexture& other) const
{
    // Names count only up to their trailing number, so "Wood 1" and "Wood 2" can still be equal
    // textures.
    if (TrimTrailingNumber(GetName()) != TrimTrailingNumber(other.GetName()))
        return false;

    const rudDouble3 translation = mTranslation.Get();
    const rudDouble3 otherTranslation = other.mTranslation.Get();
    const rudDouble3 rotation = mRotation.Get();
    const rudDouble3 otherRotation = other.mRotation.Get();
    const rudDouble3 scaling = mScaling.Get();
    const rudDouble3 otherScaling = other.mScaling.Get();
    // The third components of translation and scaling do not count.
    if (translation[0] != otherTranslation[0] || translation[1] != otherTranslation[1] ||
        rotation[0] != otherRotation[0] || rotation[1] != otherRotation[1] ||
        rotation[2] != otherRotation[2] || scaling[0] != otherScaling[0] ||
        scaling[1] != otherScaling[1] || !(GetTextureAlpha() == other.GetTextureAlpha()))
        return false;

    for (int index = 0; index < 4; ++index) {
        if (mCropping[index] != other.mCropping[index])
            return false;
    }
    if (mAlphaSource != other.mAlphaSource || mMappingType != other.mMappingType ||
        mPlanarMappingNormal != other.mPlanarMappingNormal)
        return false;

    // The wrap modes, blend mode, UV set, pivots and mipmap switch are not compared, so textures
    // that differ only in those are equal. The same holds for the relative file name.
    if (mUseMaterial.Get() != other.mUseMaterial.Get() ||
        mTextureTypeUse.Get() != other.mTextureTypeUse.Get() || GetSwapUV() != other.GetSwapUV())
        return false;

    return mFileName == other.mFileName && mMediaName == other.mMediaName &&
           !(mUVScaling != other.mUVScaling) && !(mUVTranslation != other.mUVTranslation);
}

// ---------------------------------------------------------------- file names

KRudVideo* KRudTexture::GetVideo() const
{
    return GetSrcObject<KRudVideo>(this, 0);
}

bool KRudTexture::SetFileName(const char* name)
{
    // A null or empty name is refused before anything changes, so a stored name cannot be cleared
    // through this method.
    if (!name || !*name)
        return false;
    mFileName = name;
    KRudVideo* video = GetVideo();
    // The video is written only when its name differs. A texture without a video keeps the name
    // for itself and still returns true.
    if (video && video->GetFileName() != name)
        video->SetFileName(name);
    return true;
}

bool KRudTexture::SetRelativeFileName(const char* name)
{
    if (!name || !*name)
        return false;
    mRelativeFileName = name;
    KRudVideo* video = GetVideo();
    // Wrapping the video's name in a KString makes this a comparison of text, not of addresses.
    if (video && KString(video->GetRelativeFileName()) != name)
        video->SetRelativeFileName(name);
    return true;
}

// ---------------------------------------------------------------- older codes

void KRudTexture::SetCropping(int first, int second, int third, int fourth)
{
    mCropping[0] = first;
    // The two middle arguments are stored in swapped places: SetCropping(1, 2, 3, 4) keeps 1, 3,
    // 2, 4, and GetCropping(1) then returns 3.
    mCropping[1] = third;
    mCropping[2] = second;
    mCropping[3] = fourth;
}

int KRudTexture::GetCropping(int index) const
{
    // An index outside 0 to 3 gives 0, which cannot be told apart from a stored 0.
    return index >= 0 && index < 4 ? mCropping[index] : 0;
}

void KRudTexture::SetCurrentMappingType(int value)
{
    mCurrentMappingType.Set(&value, eRUD_INTEGER);
}

void KRudTexture::SetMappingType(EMappingType type)
{
    // Stored before the value is worked out, so a planar type whose normal is not X, Y or Z is
    // remembered while the property keeps its former value.
    mMappingType = type;
    int value;
    switch (type) {
    case ePLANAR:
        // Uses the normal set earlier, or X after Init, which gives 2. A normal changed later is
        // written by SetPlanarMappingNormal, so the two setters can be called in either order.
        value = PlanarMappingValue(mPlanarMappingNormal);
        if (value < 0)
            return;
        break;
    case eSPHERICAL: value = 4; break;    // "Y"
    case eCYLINDRICAL: value = 5; break;  // "Spherical"
    case eBOX: value = 8; break;          // "Projection"
    case eFACE: value = 9; break;         // "Box"
    case eUV: value = 0; break;           // "None"
    case eENVIRONMENT: value = 6; break;  // "Cylindrical"
    default: value = 10; break;           // "Face"
    }
    SetCurrentMappingType(value);
}

void KRudTexture::SetPlanarMappingNormal(EPlanarMappingNormal normal)
{
    mPlanarMappingNormal = normal;
    const int value = PlanarMappingValue(normal);
    // With another mapping type the normal is only remembered, and takes effect when
    // SetMappingType is called with ePLANAR.
    if (mMappingType == ePLANAR && value >= 0)
        SetCurrentMappingType(value);
}

void KRudTexture::SetTextureUse(ETextureUse use)
{
    // The range check guards the table index; a use outside the enumeration is written as 0,
    // "Color".
    const int word = use >= eSTANDARD && use <= eBUMP_NORMAL_MAP ? kTextureUseWord[use] : 0;
    mTextureTypeUse.Set(&word, eRUD_INTEGER);
}

KRudTexture::ETextureUse KRudTexture::GetTextureUse() const
{
    const int word = mTextureTypeUse.Get();
    // The same table serves for reading because it undoes itself: use 1 is written as 3, and 3
    // reads back as 1. A stored value outside 0 to 5 reads as eSTANDARD.
    return word >= 0 && word <= 5 ? ETextureUse(kTextureUseWord[word]) : eSTANDARD;
}

void KRudTexture::SetMaterialMode(int mode)
{
    // The code runs opposite to the flag: mode 0 turns "UseMaterial" on and any other value turns
    // it off. GetMaterialMode therefore returns 1 after a mode of 5.
    const bool useMaterial = mode == 0;
    mUseMaterial.Set(&useMaterial, eRUD_BOOL);
}

int KRudTexture::GetMaterialMode() const
{
    return mUseMaterial.Get() ? 0 : 1;
}

// ---------------------------------------------------------------- properties

void KRudTexture::SetSwapUV(bool swap)
{
    mUVSwap.Set(&swap, eRUD_BOOL);
}

void KRudTexture::SetWrapMode(EWrapMode modeU, EWrapMode modeV)
{
    // Copied into int variables because the eRUD_INTEGER tag makes Set read an int through the
    // pointer, and an enumeration need not have that type.
    const int u = modeU;
    const int v = modeV;
    mWrapModeU.Set(&u, eRUD_INTEGER);
    mWrapModeV.Set(&v, eRUD_INTEGER);
}

void KRudTexture::SetBlendMode(EBlendMode mode)
{
    const int value = mode;
    mCurrentTextureBlendMode.Set(&value, eRUD_INTEGER);
}

void KRudTexture::SetTextureAlpha(double alpha)
{
    mTextureAlpha.Set(&alpha, eRUD_NUMBER);
}

void KRudTexture::SetTranslation(double u, double v)
{
    // Resets the third component to 0 whatever it was; IsEqual ignores that component.
    SetTriple(mTranslation, u, v, 0.0);
}

void KRudTexture::SetRotation(double u, double v, double w)
{
    SetTriple(mRotation, u, v, w);
}

void KRudTexture::SetScale(double u, double v)
{
    // The third component goes back to 1, the neutral scale, so a value given earlier through
    // SetScalingVector is lost.
    SetTriple(mScaling, u, v, 1.0);
}

void KRudTexture::SetRotationVector(const KRudVector4& rotation)
{
    SetTriple(mRotation, rotation[0], rotation[1], rotation[2]);
}

void KRudTexture::SetScalingVector(const KRudVector4& scaling)
{
    SetTriple(mScaling, scaling[0], scaling[1], scaling[2]);
}

KRudVector4 KRudTexture::GetTranslationVector() const
{
    return GetVector(mTranslation);
}

KRudVector4 KRudTexture::GetRotationVector() const
{
    return GetVector(mRotation);
}

KRudVector4 KRudTexture::GetScalingVector() const
{
    return GetVector(mScaling);
}

}  // namespace rudsdk_20102
