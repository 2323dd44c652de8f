#ifndef RUDFILESDK_KRUDPLUGINS_SHADING_KRUDTEXTURE_H
#define RUDFILESDK_KRUDPLUGINS_SHADING_KRUDTEXTURE_H

// KRudTexture: an image applied to a surface.
//
// A texture says which file it shows, how its UV coordinates are placed
// (translation, rotation, scaling, swap, wrap), how it is projected and how
// it blends with what lies below it. Nodes use textures by having them as
// sources; the texture layer elements of a geometry point at them.
//
// The state comes in two generations. The current one is the fifteen
// properties below. The older one is plain members holding numeric codes
// (mapping type, planar normal, alpha source, cropping) that older files
// and other formats carry; the setters of those codes also set the
// matching property ("CurrentMappingType", "TextureTypeUse",
// "UseMaterial").
//
// The image file is also described by a KRudVideo connected as a source of
// the texture (its first video source). The texture and its video keep
// their absolute and relative file names in step: each side stores a new
// name and hands it to the other only when the other's differs, so a
// change made on either side reaches the other once.

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/shading/krudshadingobject.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudVideo;

class KRudTexture : public KRudShadingNode {
    KRUD_OBJECT_DECLARE(KRudTexture)

public:
    // Every enumeration here holds any int, so that codes read from files
    // pass through unchanged.
    //
    // "WrapModeU", "WrapModeV".
    enum EWrapMode : int { eREPEAT = 0, eCLAMP = 1 };
    // "CurrentTextureBlendMode".
    enum EBlendMode : int { eTRANSLUCENT = 0, eADDITIVE = 1, eMODULATE = 2, eMODULATE2 = 3 };
    // The older codes of the plain members.
    enum EMappingType : int {
        eNONE = 0,
        ePLANAR = 1,
        eSPHERICAL = 2,
        eCYLINDRICAL = 3,
        eBOX = 4,
        eFACE = 5,
        eUV = 6,
        eENVIRONMENT = 7
    };
    enum EPlanarMappingNormal : int {
        ePLANAR_NORMAL_X = 0,
        ePLANAR_NORMAL_Y = 1,
        ePLANAR_NORMAL_Z = 2
    };
    enum EAlphaSource : int { eALPHA_NONE = 0, eRGB_INTENSITY = 1, eBLACK = 2 };
    // Kept only in "TextureTypeUse", whose words come in another order;
    // SetTextureUse and GetTextureUse convert.
    enum ETextureUse : int {
        eSTANDARD = 0,
        eSHADOW_MAP = 1,
        eLIGHT_MAP = 2,
        eSPHERICAL_REFLEXION_MAP = 3,
        eSPHERE_REFLEXION_MAP = 4,
        eBUMP_NORMAL_MAP = 5
    };

    // --- Copies --------------------------------------------------------------
    // The names and takes of other, every property value and every plain
    // member. Nothing when other is this texture.
    KRudTexture& Copy(const KRudTexture& other);
    // Type 1: an instance sharing this texture's properties; type 2: a new
    // texture of the same class and name that receives Copy. Other types:
    // null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudTexture* TypedClone(KRudObject* container, int cloneType) const;

    // The same picture placed the same way: the names with any trailing run
    // of digits and blanks cut off ("wood 12" and "wood3" are both "wood"),
    // the file and media names, the translation and scaling in U and V, the
    // rotation, the alpha, the older codes, "UseMaterial", "TextureTypeUse",
    // "UVSwap" and the UV vectors. The relative file name, wrap modes, blend
    // mode, "CurrentMappingType", pivots, "UseMipMap" and "UVSet" do not
    // count. The readers merge duplicate textures with it.
    bool IsEqual(const KRudTexture& other) const;

    // --- File names and media --------------------------------------------------
    const char* GetFileName() const { return mFileName.Buffer(); }
    const char* GetRelativeFileName() const { return mRelativeFileName.Buffer(); }
    // Store the name and hand it to the video when the video's differs.
    // False, with nothing changed, for a null or empty name.
    bool SetFileName(const char* name);
    bool SetRelativeFileName(const char* name);
    // The name of the video the texture shows, as the writers store it.
    const KString& GetMediaName() const { return mMediaName; }
    void SetMediaName(const char* name) { mMediaName = name; }
    // "TextureVideoClip".
    const char* GetTextureType() const { return "TextureVideoClip"; }

    // --- Older numeric state ---------------------------------------------------
    void SetAlphaSource(EAlphaSource source) { mAlphaSource = source; }
    EAlphaSource GetAlphaSource() const { return mAlphaSource; }
    // The arguments are kept crosswise: GetCropping(0..3) reads first,
    // third, second, fourth.
    void SetCropping(int first, int second, int third, int fourth);
    // 0 outside 0..3.
    int GetCropping(int index) const;
    // Stores the type and sets "CurrentMappingType" to the value that files
    // hold for it; a planar type takes the value of the planar normal.
    void SetMappingType(EMappingType type);
    EMappingType GetMappingType() const { return mMappingType; }
    // Stores the normal; while the type is planar, "CurrentMappingType"
    // follows it (a normal other than X, Y or Z leaves it).
    void SetPlanarMappingNormal(EPlanarMappingNormal normal);
    EPlanarMappingNormal GetPlanarMappingNormal() const { return mPlanarMappingNormal; }
    // Through "TextureTypeUse"; a use outside the enumeration is stored as
    // eSTANDARD, and an unknown stored value reads as eSTANDARD.
    void SetTextureUse(ETextureUse use);
    ETextureUse GetTextureUse() const;
    // Mode 0 uses the material ("UseMaterial" true); any other mode does not
    // and reads back as 1.
    void SetMaterialMode(int mode);
    int GetMaterialMode() const;
    void SetUVTranslation(const KRudVector2& translation) { mUVTranslation = translation; }
    const KRudVector2& GetUVTranslation() const { return mUVTranslation; }
    void SetUVScaling(const KRudVector2& scaling) { mUVScaling = scaling; }
    const KRudVector2& GetUVScaling() const { return mUVScaling; }

    // --- Property access ---------------------------------------------------------
    void SetSwapUV(bool swap);
    bool GetSwapUV() const { return mUVSwap.Get(); }
    void SetWrapMode(EWrapMode modeU, EWrapMode modeV);
    EWrapMode GetWrapModeU() const { return EWrapMode(mWrapModeU.Get()); }
    EWrapMode GetWrapModeV() const { return EWrapMode(mWrapModeV.Get()); }
    void SetBlendMode(EBlendMode mode);
    EBlendMode GetBlendMode() const { return EBlendMode(mCurrentTextureBlendMode.Get()); }
    // Not clamped.
    void SetTextureAlpha(double alpha);
    double GetTextureAlpha() const { return mTextureAlpha.Get(); }
    // "Translation" (u, v, 0), "Rotation" (u, v, w), "Scaling" (u, v, 1).
    void SetTranslation(double u, double v);
    void SetRotation(double u, double v, double w);
    void SetScale(double u, double v);
    // x, y and z of the vector.
    void SetRotationVector(const KRudVector4& rotation);
    void SetScalingVector(const KRudVector4& scaling);
    // The three values with w = 1.
    KRudVector4 GetTranslationVector() const;
    KRudVector4 GetRotationVector() const;
    KRudVector4 GetScalingVector() const;
    double GetTranslationU() const { return mTranslation.Get()[0]; }
    double GetTranslationV() const { return mTranslation.Get()[1]; }
    double GetRotationW() const { return mRotation.Get()[2]; }
    double GetScaleU() const { return mScaling.Get()[0]; }
    double GetScaleV() const { return mScaling.Get()[1]; }

    // The take-node container's construction, then the plain members'
    // starting values (mapping type eUV, UV scaling (1, 1), the rest 0).
    bool Construct(KRudObject* source) override;
    using KRudObject::Construct;

protected:
    KRudTexture(KRudObjectRegistrar* manager, const char* name);
    ~KRudTexture() override = default;

    // The fifteen properties with their defaults: "TextureTypeUse" 0
    // ("Color"), "Texture alpha" 1, "CurrentMappingType" 0 ("None"),
    // "WrapModeU" and "WrapModeV" 0 ("Repeat"), "UVSwap" false,
    // "Translation" and "Rotation" (0, 0, 0), "Scaling" (1, 1, 1), the two
    // pivots (0, 0, 0), "UseMaterial" and "UseMipMap" false,
    // "CurrentTextureBlendMode" 1 ("Additive") and "UVSet" "default". The
    // alpha, translation, rotation and scaling are animatable. True.
    bool ConstructProperties(bool forceSet) override;

private:
    void Init();
    // The first KRudVideo source; null when none.
    KRudVideo* GetVideo() const;
    // Sets "CurrentMappingType" to a value that files hold.
    void SetCurrentMappingType(int value);

    KRudTypedProperty<rudInteger1> mTextureTypeUse;
    KRudTypedProperty<rudDouble1> mTextureAlpha;
    KRudTypedProperty<rudInteger1> mCurrentMappingType;
    KRudTypedProperty<rudInteger1> mWrapModeU;
    KRudTypedProperty<rudInteger1> mWrapModeV;
    KRudTypedProperty<rudBool1> mUVSwap;
    KRudTypedProperty<rudDouble3> mTranslation;
    KRudTypedProperty<rudDouble3> mRotation;
    KRudTypedProperty<rudDouble3> mScaling;
    KRudTypedProperty<rudDouble3> mRotationPivot;
    KRudTypedProperty<rudDouble3> mScalingPivot;
    KRudTypedProperty<rudBool1> mUseMaterial;
    KRudTypedProperty<rudBool1> mUseMipMap;
    KRudTypedProperty<rudInteger1> mCurrentTextureBlendMode;
    KRudTypedProperty<KString> mUVSet;

    int mCropping[4] = {0, 0, 0, 0};
    EAlphaSource mAlphaSource = eALPHA_NONE;
    EMappingType mMappingType = eNONE;
    EPlanarMappingNormal mPlanarMappingNormal = ePLANAR_NORMAL_X;
    KString mFileName;
    KString mRelativeFileName;
    KString mMediaName;
    KRudVector2 mUVScaling;
    KRudVector2 mUVTranslation;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_SHADING_KRUDTEXTURE_H
