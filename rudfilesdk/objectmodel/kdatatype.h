#ifndef RUDFILESDK_OBJECTMODEL_KDATATYPE_H
#define RUDFILESDK_OBJECTMODEL_KDATATYPE_H

// KDataType: what an animation channel holds, with the text forms of its
// values.
//
// Five family roots define the values and their text forms:
//
//   root              value                 text form (N decimals)
//   KDataTypeNumber   1 double              "3.14"
//   KDataTypeTime     1 KTime               the time's frame text, "30"
//   KDataTypeVector   3 doubles             "{1.00,2.50,-3.00}"
//   KDataTypeVector4  4 doubles             "{1.00,2.00,3.00,4.00}"
//   KDataTypeMatrix   16 doubles, by rows   "{...}" with all 16 numbers
//
// The named kinds ("Lcl Translation", "Intensity" ...) derive from a root
// and differ from it only in the names of their components. There is one
// object of each class, 47 in all, created on first use of the registry and
// kept until the process ends. N is KDataTypeDecimals(). The decimal mark
// of the texts, written and read, is a point whatever the locale.

namespace rudsdk_20102 {

class KDataType
{
public:
    KDataType(const KDataType&) = delete;
    KDataType& operator=(const KDataType&) = delete;
    virtual ~KDataType() = default;

    // Each returns false when the type has no values (the plain KDataType)
    // or a pointer is null.
    // Writes the default value (zeros, time 0).
    virtual bool SetDefault(void* value) const;
    // Reads a value from text; false when the text does not hold one.
    virtual bool FromText(const char* text, void* value) const;
    // Writes the value's text into buffer, cut to bufferSize - 1 characters
    // and always terminated; false for a buffer size below 1.
    virtual bool ToText(char* buffer, int bufferSize, const void* value) const;
    // The name of component index: null when the type names none, "?" past
    // its names.
    virtual const char* GetComponentName(int index) const;

    const char* GetName() const { return mName; }
    // Bytes of one value.
    int GetSize() const { return mSize; }
    int GetComponentCount() const { return mComponentCount; }
    // The root of the type's family; a root is its own parent.
    const KDataType* GetParent() const { return mParent; }

protected:
    // A null parent makes the type a root.
    KDataType(const char* name, int size, int componentCount, const KDataType* parent)
        : mName(name), mSize(size), mComponentCount(componentCount), mParent(parent ? parent : this)
    {
    }

private:
    const char* mName;
    int mSize;
    int mComponentCount;
    const KDataType* mParent;
};

// The names of a vector type's components.
struct KDataTypeComponentNames
{
    const char* const* mNames;
    int mCount;
};

class KDataTypeNumber : public KDataType
{
public:
    KDataTypeNumber(const char* name, const KDataType* parent) : KDataType(name, 8, 1, parent) {}
    bool SetDefault(void* value) const override;
    // The number at the start of the text, as atof reads it in the "C"
    // locale: any text gives a number.
    bool FromText(const char* text, void* value) const override;
    bool ToText(char* buffer, int bufferSize, const void* value) const override;
};

class KDataTypeTime : public KDataType
{
public:
    KDataTypeTime(const char* name, const KDataType* parent) : KDataType(name, 8, 0, parent) {}
    bool SetDefault(void* value) const override;
    // KTime::SetTimeString in the default mode and format; false, with the
    // time unchanged, when the text is no time.
    bool FromText(const char* text, void* value) const override;
    bool ToText(char* buffer, int bufferSize, const void* value) const override;
    // "?" for every index.
    const char* GetComponentName(int index) const override;
};

// Braces form: '{', the components separated by ',', '}', no spaces. When
// read, blanks may precede a number but not a ',' or the '}', and text
// after the '}' is ignored; components are stored as they are read.
class KDataTypeVector : public KDataType
{
public:
    KDataTypeVector(const char* name, const KDataType* parent, KDataTypeComponentNames names)
        : KDataType(name, 24, 3, parent), mNames(names)
    {
    }
    bool SetDefault(void* value) const override;
    bool FromText(const char* text, void* value) const override;
    bool ToText(char* buffer, int bufferSize, const void* value) const override;
    const char* GetComponentName(int index) const override;

private:
    KDataTypeComponentNames mNames;
};

class KDataTypeVector4 : public KDataType
{
public:
    KDataTypeVector4(const char* name, const KDataType* parent, KDataTypeComponentNames names)
        : KDataType(name, 32, 4, parent), mNames(names)
    {
    }
    bool SetDefault(void* value) const override;
    bool FromText(const char* text, void* value) const override;
    bool ToText(char* buffer, int bufferSize, const void* value) const override;
    const char* GetComponentName(int index) const override;

private:
    KDataTypeComponentNames mNames;
};

class KDataTypeMatrix : public KDataType
{
public:
    KDataTypeMatrix(const char* name, const KDataType* parent) : KDataType(name, 128, 16, parent) {}
    bool SetDefault(void* value) const override;
    bool FromText(const char* text, void* value) const override;
    bool ToText(char* buffer, int bufferSize, const void* value) const override;
};

// The named kinds: a class per kind, all behaviour from the root.
#define KDATATYPE_KIND(Class, Root) \
    class Class final : public Root \
    { \
    public: \
        using Root::Root; \
    }

KDATATYPE_KIND(KDataTypeReal, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeInteger, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeFloat, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeAction, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeIntensity, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeConeAngle, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeFog, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeShape, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeFieldOfView, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeFieldOfViewX, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeFieldOfViewY, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeOpticalCenterX, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeOpticalCenterY, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeRoll, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeCameraIndex, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeTimeWarp, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeVisibility, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeBool, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeEnum, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeOcclusion, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeWeight, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeIKReachTranslation, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeIKReachRotation, KDataTypeNumber);
KDATATYPE_KIND(KDataTypeColor, KDataTypeVector);
KDATATYPE_KIND(KDataTypeTranslationUV, KDataTypeVector);
KDATATYPE_KIND(KDataTypeScalingUV, KDataTypeVector);
KDATATYPE_KIND(KDataTypeColorHSB, KDataTypeVector);
KDATATYPE_KIND(KDataTypeTranslation, KDataTypeVector);
KDATATYPE_KIND(KDataTypeScaling, KDataTypeVector);
KDATATYPE_KIND(KDataTypeRotation, KDataTypeVector);
KDATATYPE_KIND(KDataTypeLclTranslation, KDataTypeVector);
KDATATYPE_KIND(KDataTypeLclScaling, KDataTypeVector);
KDATATYPE_KIND(KDataTypeLclRotation, KDataTypeVector);
KDATATYPE_KIND(KDataTypeOrientation, KDataTypeVector);
KDATATYPE_KIND(KDataTypeLookAt, KDataTypeVector);
KDATATYPE_KIND(KDataTypeColorAndAlpha, KDataTypeVector4);
KDATATYPE_KIND(KDataTypeQuaternion, KDataTypeVector4);
KDATATYPE_KIND(KDataTypeLclQuaternion, KDataTypeVector4);
KDATATYPE_KIND(KDataTypeMatrixTranslation, KDataTypeMatrix);
KDATATYPE_KIND(KDataTypeMatrixScaling, KDataTypeMatrix);
KDATATYPE_KIND(KDataTypeMatrixRotation, KDataTypeMatrix);
KDATATYPE_KIND(KDataTypeMatrixTransformation, KDataTypeMatrix);

#undef KDATATYPE_KIND

// Number of registered types.
constexpr int kDataTypeCount = 47;

// The registered types in creation order: the five roots ("Number",
// "Time", "Vector", "Vector4", "Matrix"), then the kinds.
const KDataType* const* KDataTypeGetList();

// The type of exactly that name (case matters); "Trigger" names the
// "Action" type. Null when no type has the name.
const KDataType* KDataTypeFindByName(const char* name);

// Decimals of the text forms: the "Decimal" key of section "NumericField"
// in the settings file "@Application.txt" (default 2), read once and held
// in 0..17.
int KDataTypeDecimals();
// The leading integer of a "Decimal" setting, held in 0..17; 0 without one.
int KDataTypeDecimalsFromSetting(const char* setting);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KDATATYPE_H
