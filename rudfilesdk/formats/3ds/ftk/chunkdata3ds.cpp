#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {
namespace {

// A record's layout is the list of its fields in file order; reading,
// skipping, writing, copying and releasing a record all walk that list.
enum class Op : uint8_t {
    eValues,      // mCount values of mWidth bytes at mOffset
    eText,        // owned text at mOffset, read through its zero (or to the body's
                  // end without one), written of at most mCount characters (0: any)
    eFixedText,   // owned text at mOffset in a field of mCount bytes
    eArray,       // word count at mOffset, then count items of mCount values of
                  // mWidth bytes, owned at mBlock
    eRestDwords,  // word count at mOffset of the dwords at mBlock filling the body
    eRaw,         // dword size at mOffset of the bytes at mBlock: mCount bytes
                  // (0: the body)
    eTrack        // a Track3ds: per key a key header and a value of mCount
                  // floats, or a morph name when mWidth is kMorphValue, or
                  // nothing when mWidth is 0
};

constexpr uint8_t kMorphValue = sizeof(MorphName3ds);
// Bytes of a morph name in the file, its zero included.
constexpr size_t kMorphNameBytes = 10;

struct Field {
    Op mOp;
    uint8_t mWidth;
    uint16_t mCount;
    uint16_t mOffset;
    uint16_t mBlock;
};

constexpr int kMaxBlocks = 6;
constexpr size_t kNotPlain = ~size_t{0};

struct Layout {
    uint16_t mRecordSize;
    uint8_t mFieldCount;
    bool mBlocksBesideTexts;   // some field is an array, raw bytes or a track, whose
                               // blocks never stand in a reader's storage
    const Field* mFields;
    // Where the record's owned blocks stand, for releasing them without a
    // walk of the fields.
    uint8_t mBlockCount;
    uint16_t mBlocks[kMaxBlocks];
    // For a record of values only that stand in it as in the file, one
    // after the other from its start: their bytes; else 0.
    uint16_t mPlainBytes;
};

// Every record fits the storage a caller gives ReadChunkDataInto3ds.
template <size_t RecordSize, size_t N>
constexpr Layout MakeLayout(const Field (&fields)[N])
{
    static_assert(RecordSize <= kRecordStorage3ds, "a record fits a caller's storage");
    Layout layout{static_cast<uint16_t>(RecordSize), static_cast<uint8_t>(N), false, fields, 0, {}, 0};
    size_t plainBytes = 0;
    for (const Field& field : fields)
        plainBytes = field.mOp == Op::eValues && field.mOffset == plainBytes && plainBytes != kNotPlain
                         ? plainBytes + size_t{field.mWidth} * field.mCount
                         : kNotPlain;
    layout.mPlainBytes = plainBytes == kNotPlain ? 0 : static_cast<uint16_t>(plainBytes);
    const auto add = [&layout](size_t offset) {
        layout.mBlocks[layout.mBlockCount < kMaxBlocks ? layout.mBlockCount : throw "too many blocks"] =
            static_cast<uint16_t>(offset);
        ++layout.mBlockCount;
    };
    for (const Field& field : fields) {
        layout.mBlocksBesideTexts = layout.mBlocksBesideTexts || (field.mOp != Op::eValues &&
                                                                  field.mOp != Op::eText &&
                                                                  field.mOp != Op::eFixedText);
        switch (field.mOp) {
        case Op::eValues:
            break;
        case Op::eText:
        case Op::eFixedText:
            add(field.mOffset);
            break;
        case Op::eArray:
        case Op::eRestDwords:
        case Op::eRaw:
            add(field.mBlock);
            break;
        case Op::eTrack:
            add(offsetof(Track3ds<float>, mKeys));
            if (field.mWidth)
                add(offsetof(Track3ds<float>, mValues));
            break;
        }
    }
    return layout;
}

constexpr Field Values(size_t offset, uint8_t width, uint16_t count)
{
    return Field{Op::eValues, width, count, static_cast<uint16_t>(offset), 0};
}

constexpr Field Text(size_t offset, uint16_t limit)
{
    return Field{Op::eText, 0, limit, static_cast<uint16_t>(offset), 0};
}

// Fixed text fields are read through a buffer of this size.
constexpr uint16_t kFixedTextLimit = 32;

constexpr Field FixedText(size_t offset, uint16_t width)
{
    return width <= kFixedTextLimit ? Field{Op::eFixedText, 0, width, static_cast<uint16_t>(offset), 0}
                                    : throw "a fixed text field fits its read buffer";
}

constexpr Field Array(size_t countOffset, size_t blockOffset, uint8_t width, uint16_t perItem)
{
    return Field{Op::eArray, width, perItem, static_cast<uint16_t>(countOffset),
                 static_cast<uint16_t>(blockOffset)};
}

constexpr Field RestDwords(size_t countOffset, size_t blockOffset)
{
    return Field{Op::eRestDwords, 4, 0, static_cast<uint16_t>(countOffset),
                 static_cast<uint16_t>(blockOffset)};
}

constexpr Field Raw(uint16_t bytes)
{
    return Field{Op::eRaw, 1, bytes, offsetof(RawData3ds, mSize), offsetof(RawData3ds, mBytes)};
}

constexpr Field Track(uint8_t valueKind, uint16_t floats)
{
    return Field{Op::eTrack, valueKind, floats, 0, 0};
}

// Every Track3ds shares one layout; the hide track stops after its keys.
constexpr size_t kTrackKeys = offsetof(PosTrack3ds, mKeys);
constexpr size_t kTrackValues = offsetof(PosTrack3ds, mValues);
static_assert(offsetof(RotTrack3ds, mValues) == kTrackValues &&
                  offsetof(FloatTrack3ds, mValues) == kTrackValues &&
                  offsetof(MorphTrack3ds, mValues) == kTrackValues &&
                  offsetof(HideTrack3ds, mKeys) == kTrackKeys,
              "tracks share one layout");

constexpr Field kDwordFields[] = {Values(0, 4, 1)};
constexpr Field kFloatFields[] = {Values(0, 4, 1)};
constexpr Field kWordFields[] = {Values(0, 2, 1)};
constexpr Field kByteFields[] = {Values(0, 1, 1)};
constexpr Field kText10Fields[] = {Text(0, 10)};
constexpr Field kText12Fields[] = {Text(0, 12)};
constexpr Field kText16Fields[] = {Text(0, 16)};
constexpr Field kBodyTextFields[] = {Text(0, 0)};
constexpr Field kFloats3Fields[] = {Values(0, 4, 3)};
constexpr Field kColor24Fields[] = {Values(0, 1, 3)};
constexpr Field kFloats4Fields[] = {Values(0, 4, 4)};
constexpr Field kViewStandardFields[] = {Values(offsetof(ViewStandard3ds, mWidth), 4, 1),
                                         Values(offsetof(ViewStandard3ds, mTarget), 4, 3)};
constexpr Field kViewUserFields[] = {Values(offsetof(ViewUser3ds, mWidth), 4, 4),
                                     Values(offsetof(ViewUser3ds, mTarget), 4, 3)};
constexpr Field kPointArrayFields[] = {
    Array(offsetof(PointArray3ds, mCount), offsetof(PointArray3ds, mPoints), 4, 3)};
constexpr Field kPointFlagArrayFields[] = {
    Array(offsetof(PointFlagArray3ds, mCount), offsetof(PointFlagArray3ds, mFlags), 2, 1)};
constexpr Field kFaceArrayFields[] = {
    Array(offsetof(FaceArray3ds, mCount), offsetof(FaceArray3ds, mFaces), 2, 4)};
constexpr Field kMshMatGroupFields[] = {
    Text(offsetof(MshMatGroup3ds, mMaterialName), 16),
    Array(offsetof(MshMatGroup3ds, mCount), offsetof(MshMatGroup3ds, mFaces), 2, 1)};
constexpr Field kTexVertsFields[] = {
    Array(offsetof(TexVerts3ds, mCount), offsetof(TexVerts3ds, mTexVerts), 4, 2)};
constexpr Field kSmoothGroupFields[] = {
    RestDwords(offsetof(SmoothGroup3ds, mCount), offsetof(SmoothGroup3ds, mGroups))};
constexpr Field kMeshMatrixFields[] = {Values(0, 4, 12)};
constexpr Field kMeshTextureInfoFields[] = {
    Values(offsetof(MeshTextureInfo3ds, mMapType), 2, 1),
    Values(offsetof(MeshTextureInfo3ds, mTileX), 4, 21)};
constexpr Field kMshBoxmapFields[] = {
    Text(offsetof(MshBoxmap3ds, mMaterials) + 0 * sizeof(char*), 16),
    Text(offsetof(MshBoxmap3ds, mMaterials) + 1 * sizeof(char*), 16),
    Text(offsetof(MshBoxmap3ds, mMaterials) + 2 * sizeof(char*), 16),
    Text(offsetof(MshBoxmap3ds, mMaterials) + 3 * sizeof(char*), 16),
    Text(offsetof(MshBoxmap3ds, mMaterials) + 4 * sizeof(char*), 16),
    Text(offsetof(MshBoxmap3ds, mMaterials) + 5 * sizeof(char*), 16)};
constexpr Field kDlSpotlightFields[] = {Values(0, 4, 5)};
constexpr Field kDlLocalShadow2Fields[] = {
    Values(0, 4, 2), Values(offsetof(DlLocalShadow2_3ds, mMapSize), 2, 1)};
constexpr Field kNCameraFields[] = {Values(0, 4, 8)};
constexpr Field kFloats2Fields[] = {Values(0, 4, 2)};
constexpr Field kViewportLayoutFields[] = {Values(0, 2, 7)};
constexpr Field kViewportDataFields[] = {Values(0, 2, 7),
                                         Values(offsetof(ViewportData3ds, mZoom), 4, 6),
                                         FixedText(offsetof(ViewportData3ds, mCameraName), 11)};
constexpr Field kViewportSizeFields[] = {Values(0, 2, 4)};
constexpr Field kMatAcubicFields[] = {Values(0, 1, 2),
                                      Values(offsetof(MatAcubic3ds, mFlags), 2, 1),
                                      Values(offsetof(MatAcubic3ds, mMapSize), 4, 2)};
constexpr Field kKfHdrFields[] = {Values(offsetof(KfHdr3ds, mRevision), 2, 1),
                                  Text(offsetof(KfHdr3ds, mSceneName), 512),
                                  Values(offsetof(KfHdr3ds, mAnimationLength), 4, 1)};
constexpr Field kNodeHdrFields[] = {Text(offsetof(NodeHdr3ds, mObjectName), 10),
                                    Values(offsetof(NodeHdr3ds, mFlags1), 2, 3)};
constexpr Field kBoundBoxFields[] = {Values(0, 4, 6)};
constexpr Field kPointTrackFields[] = {Track(4, 3)};
constexpr Field kRotTrackFields[] = {Track(4, 4)};
constexpr Field kFloatTrackFields[] = {Track(4, 1)};
constexpr Field kMorphTrackFields[] = {Track(kMorphValue, 0)};
constexpr Field kHideTrackFields[] = {Track(0, 0)};
constexpr Field kRawBodyFields[] = {Raw(0)};
constexpr Field kRaw4Fields[] = {Raw(4)};

static_assert(offsetof(NodeHdr3ds, mParentIndex) == offsetof(NodeHdr3ds, mFlags1) + 4 &&
                  offsetof(MeshTextureInfo3ds, mCylinderIconHeight) ==
                      offsetof(MeshTextureInfo3ds, mTileX) + 20 * sizeof(float) &&
                  offsetof(ViewportData3ds, mVerticalAngle) ==
                      offsetof(ViewportData3ds, mZoom) + 5 * sizeof(float) &&
                  sizeof(LayerFog3ds) == 16 && sizeof(DlSpotlight3ds) == 20 &&
                  sizeof(NCamera3ds) == 32 && sizeof(BoundBox3ds) == 24,
              "runs of values stand together as the file holds them");

constexpr Layout kDword = MakeLayout<sizeof(DwordValue3ds)>(kDwordFields);
constexpr Layout kFloat = MakeLayout<sizeof(FloatValue3ds)>(kFloatFields);
constexpr Layout kWord = MakeLayout<sizeof(WordValue3ds)>(kWordFields);
constexpr Layout kShort = MakeLayout<sizeof(ShortValue3ds)>(kWordFields);
constexpr Layout kByte = MakeLayout<sizeof(ByteValue3ds)>(kByteFields);
constexpr Layout kColorF = MakeLayout<sizeof(ColorF3ds)>(kFloats3Fields);
constexpr Layout kColor24 = MakeLayout<sizeof(Color24_3ds)>(kColor24Fields);
constexpr Layout kText10 = MakeLayout<sizeof(Text3ds)>(kText10Fields);
constexpr Layout kText12 = MakeLayout<sizeof(Text3ds)>(kText12Fields);
constexpr Layout kText16 = MakeLayout<sizeof(Text3ds)>(kText16Fields);
constexpr Layout kBodyText = MakeLayout<sizeof(Text3ds)>(kBodyTextFields);
constexpr Layout kPoint = MakeLayout<sizeof(Point3ds)>(kFloats3Fields);
constexpr Layout kFog = MakeLayout<sizeof(Fog3ds)>(kFloats4Fields);
constexpr Layout kLayerFog = MakeLayout<sizeof(LayerFog3ds)>(kFloats4Fields);
constexpr Layout kViewStandard = MakeLayout<sizeof(ViewStandard3ds)>(kViewStandardFields);
constexpr Layout kViewUser = MakeLayout<sizeof(ViewUser3ds)>(kViewUserFields);
constexpr Layout kPointArray = MakeLayout<sizeof(PointArray3ds)>(kPointArrayFields);
constexpr Layout kPointFlagArray = MakeLayout<sizeof(PointFlagArray3ds)>(kPointFlagArrayFields);
constexpr Layout kFaceArray = MakeLayout<sizeof(FaceArray3ds)>(kFaceArrayFields);
constexpr Layout kMshMatGroup = MakeLayout<sizeof(MshMatGroup3ds)>(kMshMatGroupFields);
constexpr Layout kTexVerts = MakeLayout<sizeof(TexVerts3ds)>(kTexVertsFields);
constexpr Layout kSmoothGroup = MakeLayout<sizeof(SmoothGroup3ds)>(kSmoothGroupFields);
constexpr Layout kMeshMatrix = MakeLayout<sizeof(MeshMatrix3ds)>(kMeshMatrixFields);
constexpr Layout kMeshTextureInfo = MakeLayout<sizeof(MeshTextureInfo3ds)>(kMeshTextureInfoFields);
constexpr Layout kMshBoxmap = MakeLayout<sizeof(MshBoxmap3ds)>(kMshBoxmapFields);
constexpr Layout kDlSpotlight = MakeLayout<sizeof(DlSpotlight3ds)>(kDlSpotlightFields);
constexpr Layout kDlLocalShadow2 = MakeLayout<sizeof(DlLocalShadow2_3ds)>(kDlLocalShadow2Fields);
constexpr Layout kNCamera = MakeLayout<sizeof(NCamera3ds)>(kNCameraFields);
constexpr Layout kCamRanges = MakeLayout<sizeof(CamRanges3ds)>(kFloats2Fields);
constexpr Layout kViewportLayout = MakeLayout<sizeof(ViewportLayout3ds)>(kViewportLayoutFields);
constexpr Layout kViewportData = MakeLayout<sizeof(ViewportData3ds)>(kViewportDataFields);
constexpr Layout kViewportSize = MakeLayout<sizeof(ViewportSize3ds)>(kViewportSizeFields);
constexpr Layout kMatAcubic = MakeLayout<sizeof(MatAcubic3ds)>(kMatAcubicFields);
constexpr Layout kKfSeg = MakeLayout<sizeof(KfSeg3ds)>(kFloats2Fields);
constexpr Layout kKfHdr = MakeLayout<sizeof(KfHdr3ds)>(kKfHdrFields);
constexpr Layout kNodeHdr = MakeLayout<sizeof(NodeHdr3ds)>(kNodeHdrFields);
constexpr Layout kBoundBox = MakeLayout<sizeof(BoundBox3ds)>(kBoundBoxFields);
constexpr Layout kPointTrack = MakeLayout<sizeof(PosTrack3ds)>(kPointTrackFields);
constexpr Layout kRotTrack = MakeLayout<sizeof(RotTrack3ds)>(kRotTrackFields);
constexpr Layout kFloatTrack = MakeLayout<sizeof(FloatTrack3ds)>(kFloatTrackFields);
constexpr Layout kMorphTrack = MakeLayout<sizeof(MorphTrack3ds)>(kMorphTrackFields);
constexpr Layout kHideTrack = MakeLayout<sizeof(HideTrack3ds)>(kHideTrackFields);
constexpr Layout kRawBody = MakeLayout<sizeof(RawData3ds)>(kRawBodyFields);
constexpr Layout kRaw4 = MakeLayout<sizeof(RawData3ds)>(kRaw4Fields);

// The layout of a tag the toolkit decodes, or null.
const Layout* LayoutOfTag(uint16_t tag)
{
    switch (tag) {
    case M3D_VERSION: case MESH_VERSION: case SHADOW_RANGE: case KFCURTIME:
        return &kDword;
    case FLOAT_PERCENTAGE: case MASTER_SCALE: case V_GRADIENT: case LO_SHADOW_BIAS:
    case HI_SHADOW_BIAS: case SHADOW_FILTER: case RAY_BIAS: case DL_SPOT_ROLL:
    case DL_SPOT_ASPECT: case DL_RAY_BIAS: case DL_INNER_RANGE: case DL_OUTER_RANGE:
    case DL_MULTIPLIER: case MAT_WIRESIZE: case MAT_MAP_TEXBLUR: case MAT_MAP_USCALE:
    case MAT_MAP_VSCALE: case MAT_MAP_UOFFSET: case MAT_MAP_VOFFSET: case MAT_MAP_ANG:
    case MORPH_SMOOTH:
        return &kFloat;
    case SHADOW_MAP_SIZE: case SHADOW_SAMPLES: case MAT_SHADING: case MAT_BUMP_PERCENT:
    case MAT_MAP_TILING:
        return &kWord;
    case INT_PERCENTAGE: case NODE_ID:
        return &kShort;
    case MESH_COLOR:
        return &kByte;
    case COLOR_F: case LIN_COLOR_F:
        return &kColorF;
    case COLOR_24: case LIN_COLOR_24: case MAT_MAP_COL1: case MAT_MAP_COL2: case MAT_MAP_RCOL:
    case MAT_MAP_GCOL: case MAT_MAP_BCOL:
        return &kColor24;
    case NAMED_OBJECT: case VIEW_CAMERA: case DL_EXCLUDE: case INSTANCE_NAME:
        return &kText10;
    case BIT_MAP: case PROC_NAME: case DL_SPOT_PROJECTOR: case MAT_MAPNAME:
        return &kText12;
    case MAT_NAME:
        return &kText16;
    case XDATA_APPNAME: case XDATA_STRING: case PARENT_NAME:
        return &kBodyText;
    case O_CONSTS: case N_DIRECT_LIGHT: case PIVOT:
        return &kPoint;
    case FOG: case DISTANCE_CUE:
        return &kFog;
    case LAYER_FOG:
        return &kLayerFog;
    case VIEW_TOP: case VIEW_BOTTOM: case VIEW_LEFT: case VIEW_RIGHT: case VIEW_FRONT:
    case VIEW_BACK:
        return &kViewStandard;
    case VIEW_USER:
        return &kViewUser;
    case POINT_ARRAY:
        return &kPointArray;
    case POINT_FLAG_ARRAY:
        return &kPointFlagArray;
    case FACE_ARRAY:
        return &kFaceArray;
    case MSH_MAT_GROUP:
        return &kMshMatGroup;
    case TEX_VERTS:
        return &kTexVerts;
    case SMOOTH_GROUP:
        return &kSmoothGroup;
    case MESH_MATRIX:
        return &kMeshMatrix;
    case MESH_TEXTURE_INFO:
        return &kMeshTextureInfo;
    case MSH_BOXMAP:
        return &kMshBoxmap;
    case DL_SPOTLIGHT:
        return &kDlSpotlight;
    case DL_LOCAL_SHADOW2:
        return &kDlLocalShadow2;
    case N_CAMERA:
        return &kNCamera;
    case CAM_RANGES:
        return &kCamRanges;
    case VIEWPORT_LAYOUT:
        return &kViewportLayout;
    case VIEWPORT_DATA: case VIEWPORT_DATA_3:
        return &kViewportData;
    case VIEWPORT_SIZE:
        return &kViewportSize;
    case MAT_ACUBIC:
        return &kMatAcubic;
    case KFSEG:
        return &kKfSeg;
    case KFHDR:
        return &kKfHdr;
    case NODE_HDR:
        return &kNodeHdr;
    case BOUNDBOX:
        return &kBoundBox;
    case POS_TRACK_TAG: case SCL_TRACK_TAG: case COL_TRACK_TAG:
        return &kPointTrack;
    case ROT_TRACK_TAG:
        return &kRotTrack;
    case FOV_TRACK_TAG: case ROLL_TRACK_TAG: case HOT_TRACK_TAG: case FALL_TRACK_TAG:
        return &kFloatTrack;
    case MORPH_TRACK_TAG:
        return &kMorphTrack;
    case HIDE_TRACK_TAG:
        return &kHideTrack;
    case PROC_DATA: case XDATA_ENTRY: case MAT_SXP_TEXT_DATA: case MAT_SXP_TEXT2_DATA:
    case MAT_SXP_OPAC_DATA: case MAT_SXP_BUMP_DATA: case MAT_SXP_SPEC_DATA:
    case MAT_SXP_SHIN_DATA: case MAT_SXP_SELFI_DATA: case MAT_SXP_TEXT_MASKDATA:
    case MAT_SXP_TEXT2_MASKDATA: case MAT_SXP_OPAC_MASKDATA: case MAT_SXP_BUMP_MASKDATA:
    case MAT_SXP_SPEC_MASKDATA: case MAT_SXP_SHIN_MASKDATA: case MAT_SXP_SELFI_MASKDATA:
    case MAT_SXP_REFL_MASKDATA:
        return &kRawBody;
    case VPDATA:
        return &kRaw4;
    default:
        return nullptr;
    }
}

// True for the tags whose chunks carry children after their own data.
bool CarriesChildren(uint16_t tag)
{
    switch (tag) {
    // No own data.
    case M3DMAGIC: case CMAGIC: case MLIBMAGIC: case MATMAGIC: case SMAGIC: case LMAGIC:
    case MDATA: case SOLID_BGND: case AMBIENT_LIGHT: case DEFAULT_VIEW: case N_TRI_OBJECT:
    case XDATA_SECTION: case XDATA_ENTRY: case MAT_ENTRY: case MAT_AMBIENT: case MAT_DIFFUSE:
    case MAT_SPECULAR: case MAT_SHININESS: case MAT_SHIN2PCT: case MAT_SHIN3PCT:
    case MAT_TRANSPARENCY: case MAT_XPFALL: case MAT_REFBLUR: case MAT_SELF_ILPCT:
    case MAT_TEXMAP: case MAT_TEX2MAP: case MAT_OPACMAP: case MAT_BUMPMAP: case MAT_SPECMAP:
    case MAT_SHINMAP: case MAT_SELFIMAP: case MAT_REFLMAP: case MAT_TEXMASK: case MAT_TEX2MASK:
    case MAT_OPACMASK: case MAT_BUMPMASK: case MAT_SPECMASK: case MAT_SHINMASK:
    case MAT_SELFIMASK: case MAT_REFLMASK: case KFDATA: case AMBIENT_NODE_TAG:
    case OBJECT_NODE_TAG: case CAMERA_NODE_TAG: case TARGET_NODE_TAG: case LIGHT_NODE_TAG:
    case L_TARGET_NODE_TAG: case SPOTLIGHT_NODE_TAG:
    // Own data first, by their layouts.
    case INT_PERCENTAGE: case SHADOW_MAP_SIZE: case SHADOW_SAMPLES: case NODE_ID:
    case COLOR_24: case M3D_VERSION: case FLOAT_PERCENTAGE: case MASTER_SCALE:
    case V_GRADIENT: case LO_SHADOW_BIAS: case HI_SHADOW_BIAS: case MESH_VERSION:
    case KFCURTIME: case MORPH_SMOOTH: case VPDATA: case KFSEG: case DL_LOCAL_SHADOW2:
    case COLOR_F: case O_CONSTS: case N_DIRECT_LIGHT: case MAT_ACUBIC: case PIVOT:
    case VIEWPORT_LAYOUT: case FOG: case DISTANCE_CUE: case LAYER_FOG: case VIEW_TOP:
    case VIEW_BOTTOM: case VIEW_LEFT: case VIEW_RIGHT: case VIEW_FRONT: case VIEW_BACK:
    case DL_SPOTLIGHT: case BOUNDBOX: case VIEW_USER: case N_CAMERA: case MESH_MATRIX:
    case NAMED_OBJECT: case VIEW_CAMERA: case INSTANCE_NAME: case NODE_HDR: case BIT_MAP:
    case PROC_NAME: case MAT_MAPNAME: case MAT_NAME: case KFHDR: case FACE_ARRAY:
        return true;
    default:
        return false;
    }
}

constexpr uint32_t kNotFixed = kNotFixedOwnData3ds;

// The bytes of own data a chunk of the tag has in front of its children,
// when that is the same for every chunk.
uint32_t FixedOwnData(uint16_t tag, bool hasChildren, const Layout* layout)
{
    if (!hasChildren || tag == XDATA_ENTRY)
        return kNotFixed;
    uint32_t bytes = 0;
    for (uint8_t i = 0; layout && i < layout->mFieldCount; ++i) {
        const Field& field = layout->mFields[i];
        if (field.mOp != Op::eValues)
            return kNotFixed;
        bytes += uint32_t{field.mWidth} * field.mCount;
    }
    return bytes;
}

using TagInfo = ChunkTagInfo3ds;

inline const TagInfo& InfoOf(uint16_t tag)
{
    return ChunkTagInfoOf3ds(tag);
}

const Layout* LayoutOf(const TagInfo& info)
{
    return static_cast<const Layout*>(info.mLayout);
}

// The layout of a tag the toolkit decodes, or null.
const Layout* DecodedLayout(uint16_t tag)
{
    return LayoutOf(InfoOf(tag));
}

// The layout in which a chunk of this tag and length is read: decoded, or
// the raw body of a leaf that has one.
const Layout* LayoutForReading(uint16_t tag, uint32_t length)
{
    const TagInfo& info = InfoOf(tag);
    if (info.mLayout)
        return LayoutOf(info);
    if (info.mHasChildren || length <= 6)
        return nullptr;
    return &kRawBody;
}

// The layout of a record a chunk holds: whatever a tag does not decode is
// raw bytes.
const Layout& LayoutOfRecord(uint16_t tag)
{
    const Layout* decoded = DecodedLayout(tag);
    return decoded ? *decoded : kRawBody;
}

template <typename T>
T& At(void* record, size_t offset)
{
    return *reinterpret_cast<T*>(static_cast<uint8_t*>(record) + offset);
}

template <typename T>
const T& At(const void* record, size_t offset)
{
    return *reinterpret_cast<const T*>(static_cast<const uint8_t*>(record) + offset);
}

// The owned blocks of a record are pointers of many types; they are moved
// as bytes.
void* GetBlock(const void* record, size_t offset)
{
    void* block;
    std::memcpy(&block, static_cast<const uint8_t*>(record) + offset, sizeof block);
    return block;
}

void SetBlock(void* record, size_t offset, void* block)
{
    std::memcpy(static_cast<uint8_t*>(record) + offset, &block, sizeof block);
}

// Memory bytes of one track value.
size_t TrackValueSize(const Field& field)
{
    return field.mWidth == kMorphValue ? sizeof(MorphName3ds) : size_t{field.mWidth} * field.mCount;
}

// A chunk's own data as it is read: the rest of its body and, within it,
// of its file. A request for more than the body holds is
// ERR_INVALID_CHUNK, for more than the file holds ERR_READING_FILE; both
// are found before anything is allocated or read. Values are taken where
// they stand when the file is held whole in memory, else through the
// file's window at the body's position.
class Body {
public:
    Body(const File3ds* file, uint32_t start, uint64_t body)
        : mWhole(WholeFileBytes3ds(file)),
          mAt(start),
          mBodyEnd(start + body),
          mFileEnd(file && file->mSize > start ? file->mSize : start),
          mEnd(mBodyEnd < mFileEnd ? mBodyEnd : mFileEnd)
    {
    }

    bool Fits(uint64_t bytes) const
    {
        if (bytes <= mEnd - mAt)
            return true;
        PushError3ds(bytes > mBodyEnd - mAt ? ERR_INVALID_CHUNK : ERR_READING_FILE);
        return false;
    }

    bool Take(uint64_t bytes)
    {
        if (!Fits(bytes))
            return false;
        mAt += bytes;
        return true;
    }

    uint64_t BodyLeft() const { return mBodyEnd - mAt; }
    uint64_t Left() const { return mEnd - mAt; }
    uint32_t Position() const { return static_cast<uint32_t>(mAt); }

    // Takes count values of width bytes into values, in host order; false
    // after a failure.
    bool TakeValues(void* values, size_t count, size_t width)
    {
        const uint32_t at = Position();
        if (!Take(uint64_t{count} * width))
            return false;
        if (mWhole) {
            ValuesAt3ds(values, mWhole + at, count, width);
            return true;
        }
        SetFilePosition3ds(at);
        ReadValues3ds(values, count, width);
        return !HasErrors3ds();
    }

    bool TakeTrackHeader(TrackHeader3ds* header)
    {
        const uint32_t at = Position();
        if (!Take(14))
            return false;
        if (mWhole) {
            *header = TrackHeaderAt3ds(mWhole + at);
            return true;
        }
        SetFilePosition3ds(at);
        ReadTrackHeader3ds(header);
        return !HasErrors3ds();
    }

    // A key header is read before its bytes are taken: one that runs past
    // the file is ERR_READING_FILE, one that runs past the body only
    // ERR_INVALID_CHUNK.
    bool TakeKeyHeader(KeyHeader3ds* key)
    {
        size_t size = 0;
        if (mWhole) {
            const uint8_t* bytes = mWhole + Position();
            const uint64_t inFile = mFileEnd - mAt;
            if (inFile < 6 || inFile < (size = KeyHeaderSize3ds(WordAt3ds(bytes + 4)))) {
                PushError3ds(ERR_READING_FILE);
                return false;
            }
            KeyHeaderAt3ds(bytes, key);
        } else {
            SetFilePosition3ds(Position());
            ReadKeyHeader3ds(key);
            if (HasErrors3ds())
                return false;
            size = KeyHeaderSize3ds(key->mSplineFlags);
        }
        return Take(size);
    }

    // The text at the position, the position not moved: length receives
    // its characters, up to its zero byte or, without one, every byte to
    // the body's end; terminated whether a zero ends them. False where the
    // body has no byte left (ERR_INVALID_CHUNK) or the file ends before the
    // zero and the body's end (ERR_READING_FILE).
    bool MeasureText(uint64_t* length, bool* terminated) const
    {
        const uint64_t left = Left();
        if (left == 0)
            return Fits(1);
        if (mWhole) {
            const auto* start = mWhole + Position();
            if (const void* zero = std::memchr(start, 0, left))
                return Ended(static_cast<uint64_t>(static_cast<const uint8_t*>(zero) - start), length, terminated);
        } else {
            // Through the window, a piece at a time: a text is short, but
            // its chunk's body may not be.
            uint8_t piece[kTextPiece];
            for (uint64_t at = 0; at < left;) {
                const size_t step = static_cast<size_t>(left - at < kTextPiece ? left - at : kTextPiece);
                SetFilePosition3ds(static_cast<uint32_t>(mAt + at));
                const uint8_t* view = ReadFileInPlace3ds(step);
                if (!view && ReadFileBytes3ds(piece, step) == step)
                    view = piece;
                if (!view) {
                    PushError3ds(ERR_READING_FILE);
                    return false;
                }
                if (const void* zero = std::memchr(view, 0, step))
                    return Ended(at + static_cast<uint64_t>(static_cast<const uint8_t*>(zero) - view), length,
                                 terminated);
                at += step;
            }
        }
        if (left < BodyLeft()) {
            PushError3ds(ERR_READING_FILE);
            return false;
        }
        *length = left;
        *terminated = false;
        return true;
    }

    // Copies count bytes from the position into into, the position not
    // moved; false after a short read (ERR_READING_FILE).
    bool CopyBytes(char* into, uint64_t count) const
    {
        if (mWhole) {
            std::memcpy(into, mWhole + Position(), count);
            return true;
        }
        SetFilePosition3ds(Position());
        if (ReadFileBytes3ds(into, count) == count)
            return true;
        PushError3ds(ERR_READING_FILE);
        return false;
    }

    // The text at the position whose zero comes within bytes bytes (no
    // more than Left()), the position not moved: where it stands in
    // memory, else read into buffer (room for bytes) when one is given;
    // consumed receives its bytes with the zero. Null without a zero
    // (ERR_READING_FILE), and without a buffer for a text the window
    // cannot give.
    const char* PeekText(size_t bytes, char* buffer, size_t* consumed) const
    {
        const uint8_t* view = mWhole ? mWhole + Position() : nullptr;
        if (!view) {
            SetFilePosition3ds(Position());
            view = ReadFileInPlace3ds(bytes);
        }
        if (view) {
            const void* zero = std::memchr(view, 0, bytes);
            if (!zero) {
                PushError3ds(ERR_READING_FILE);
                return nullptr;
            }
            *consumed = static_cast<size_t>(static_cast<const uint8_t*>(zero) - view) + 1;
            return reinterpret_cast<const char*>(view);
        }
        if (!buffer)
            return nullptr;
        SetFilePosition3ds(Position());
        *consumed = ReadString3ds(buffer, bytes);
        return HasErrors3ds() ? nullptr : buffer;
    }

private:
    // A text is looked for in pieces of this many bytes where the file is
    // not held whole.
    static constexpr size_t kTextPiece = 512;

    static bool Ended(uint64_t at, uint64_t* length, bool* terminated)
    {
        *length = at;
        *terminated = true;
        return true;
    }

    const uint8_t* mWhole;   // the file's bytes, when it is held whole
    uint64_t mAt;            // where the next byte is taken in the file
    uint64_t mBodyEnd;
    uint64_t mFileEnd;       // the file's size; mAt for a body past it
    uint64_t mEnd;           // the nearer of the two ends
};

// Room for the short texts of a record read into a caller's storage, which
// then need no block of their own.
class TextRoom {
public:
    explicit TextRoom(RecordStorage3ds* storage)
        : mNext(storage ? storage->mTexts : nullptr), mEnd(storage ? storage->mTexts + sizeof storage->mTexts : nullptr)
    {
    }

    // Room for bytes bytes; null when they do not fit.
    char* Reserve(size_t bytes)
    {
        if (!mNext || bytes > static_cast<size_t>(mEnd - mNext)) {
            mSpilled = true;
            return nullptr;
        }
        char* kept = mNext;
        mNext += bytes;
        return kept;
    }

    // True once a text did not fit.
    bool Spilled() const { return mSpilled; }

private:
    char* mNext;
    char* mEnd;
    bool mSpilled = false;
};

// Room for a text of bytes bytes, its zero included: in the room when it
// fits there, else a new block (ERR_NO_MEM).
char* TextBlock(size_t bytes, TextRoom& room)
{
    char* block = room.Reserve(bytes);
    if (!block && !(block = static_cast<char*>(AllocMemory3ds(bytes))))
        PushError3ds(ERR_NO_MEM);
    return block;
}

// A copy of a text of bytes bytes, its zero included, in the room when it
// fits there, else in a new block (ERR_NO_MEM).
char* KeepText(const char* text, size_t bytes, TextRoom& room)
{
    char* kept = TextBlock(bytes, room);
    if (kept)
        std::memcpy(kept, text, bytes);
    return kept;
}

// Reads a text, through its zero byte or, without one, to the body's end,
// into the room when it fits there, else into a new block, at slot; past
// it when slot is null.
void ReadBodyText(Body& body, char** slot, TextRoom& room)
{
    uint64_t length = 0;
    bool terminated = false;
    if (!body.MeasureText(&length, &terminated))
        return;
    if (slot) {
        char* text = TextBlock(static_cast<size_t>(length) + 1, room);
        if (!text)
            return;
        text[0] = text[length] = '\0';
        *slot = text;
        if (!body.CopyBytes(text, length))
            return;
    }
    body.Take(length + (terminated ? 1 : 0));
}

// A block for count items of size bytes, none for 0; ERR_NO_MEM on
// exhaustion.
void* AllocItems(uint64_t count, size_t size)
{
    if (count == 0)
        return nullptr;
    void* block = AllocMemory3ds(count * size);
    if (!block)
        PushError3ds(ERR_NO_MEM);
    return block;
}

void ReadTrack(const Field& field, void* record, Body& body)
{
    TrackHeader3ds& header = At<TrackHeader3ds>(record, 0);
    if (!body.TakeTrackHeader(&header))
        return;
    const uint64_t keys = header.mKeyCount;
    // The arrays are sized by the count only once the body can hold that
    // many of the smallest keys.
    const size_t smallestValue = field.mWidth == kMorphValue ? 1 : size_t{field.mWidth} * field.mCount;
    if (!body.Fits(keys * (KeyHeaderSize3ds(0) + smallestValue)))
        return;
    KeyHeader3ds* keyArray = static_cast<KeyHeader3ds*>(AllocItems(keys, sizeof(KeyHeader3ds)));
    SetBlock(record, kTrackKeys, keyArray);
    uint8_t* values = nullptr;
    const size_t valueSize = TrackValueSize(field);
    if (field.mWidth != 0) {
        values = static_cast<uint8_t*>(AllocItems(keys, valueSize));
        SetBlock(record, kTrackValues, values);
    }
    for (uint64_t i = 0; i < keys && !HasErrors3ds(); ++i) {
        if (!body.TakeKeyHeader(&keyArray[i]))
            return;
        if (field.mWidth == kMorphValue) {
            MorphName3ds& name = reinterpret_cast<MorphName3ds*>(values)[i];
            std::memset(&name, 0, sizeof name);
            const size_t bytes = body.Left() < kMorphNameBytes ? static_cast<size_t>(body.Left())
                                                                : kMorphNameBytes;
            if (bytes == 0) {
                body.Take(1);
                return;
            }
            size_t consumed = 0;
            if (const char* text = body.PeekText(bytes, name.mName, &consumed)) {
                if (text != name.mName)
                    std::memcpy(name.mName, text, consumed);
                body.Take(consumed);
            }
        } else if (field.mWidth != 0) {
            body.TakeValues(values + i * valueSize, field.mCount, field.mWidth);
        }
    }
}

void ReadField(const Field& field, void* record, Body& body, TextRoom& room)
{
    switch (field.mOp) {
    case Op::eValues:
        body.TakeValues(&At<uint8_t>(record, field.mOffset), field.mCount, field.mWidth);
        return;
    case Op::eText: {
        char* text = nullptr;
        ReadBodyText(body, &text, room);
        SetBlock(record, field.mOffset, text);
        return;
    }
    case Op::eFixedText: {
        char* text = nullptr;
        char buffer[kFixedTextLimit];
        size_t consumed = 0;
        const char* stored = body.Fits(field.mCount) ? body.PeekText(field.mCount, buffer, &consumed) : nullptr;
        if (stored && body.Take(field.mCount))
            text = KeepText(stored, consumed, room);
        SetBlock(record, field.mOffset, text);
        return;
    }
    case Op::eArray: {
        uint16_t count = 0;
        const size_t itemSize = size_t{field.mWidth} * field.mCount;
        if (!body.TakeValues(&count, 1, 2) || !body.Fits(uint64_t{count} * itemSize))
            return;
        At<uint16_t>(record, field.mOffset) = count;
        void* items = AllocItems(count, itemSize);
        SetBlock(record, field.mBlock, items);
        if (items)
            body.TakeValues(items, size_t{count} * field.mCount, field.mWidth);
        else
            body.Take(uint64_t{count} * itemSize);
        return;
    }
    case Op::eRestDwords: {
        const uint64_t count = body.BodyLeft() / 4;
        if (count > 0xFFFF) {
            PushError3ds(ERR_INVALID_CHUNK);
            return;
        }
        if (!body.Fits(count * 4))
            return;
        At<uint16_t>(record, field.mOffset) = static_cast<uint16_t>(count);
        void* items = AllocItems(count, 4);
        SetBlock(record, field.mBlock, items);
        if (items)
            body.TakeValues(items, count, 4);
        else
            body.Take(count * 4);
        return;
    }
    case Op::eRaw: {
        const uint64_t size = field.mCount ? field.mCount : body.BodyLeft();
        if (!body.Fits(size))
            return;
        At<uint32_t>(record, field.mOffset) = static_cast<uint32_t>(size);
        void* bytes = AllocItems(size, 1);
        SetBlock(record, field.mBlock, bytes);
        if (bytes)
            body.TakeValues(bytes, size, 1);
        else
            body.Take(size);
        return;
    }
    case Op::eTrack:
        ReadTrack(field, record, body);
        return;
    }
}

// Moves past a field without keeping it; fixed runs are only counted.
void SkipField(const Field& field, Body& body)
{
    switch (field.mOp) {
    case Op::eValues:
        body.Take(uint64_t{field.mWidth} * field.mCount);
        return;
    case Op::eFixedText:
    case Op::eRaw:
        body.Take(field.mCount);
        return;
    case Op::eText: {
        TextRoom none(nullptr);
        ReadBodyText(body, nullptr, none);
        return;
    }
    case Op::eArray: {
        uint16_t count = 0;
        if (body.TakeValues(&count, 1, 2))
            body.Take(uint64_t{count} * field.mWidth * field.mCount);
        return;
    }
    case Op::eRestDwords:
    case Op::eTrack:
        // Only leaves hold these; a leaf's own data is its whole body.
        body.Take(body.BodyLeft());
        return;
    }
}

void WriteText(const char* text, uint16_t limit)
{
    if (!text)
        text = "";
    if (limit && std::strlen(text) > limit) {
        PushError3ds(ERR_STRING_TOO_LONG);
        return;
    }
    WriteString3ds(text);
}

// An array whose count is not backed by a block cannot be written.
bool Backed(uint64_t count, const void* block)
{
    if (count != 0 && !block) {
        PushError3ds(ERR_INVALID_DATA);
        return false;
    }
    return true;
}

void WriteTrack(const Field& field, const void* record)
{
    const TrackHeader3ds& header = At<TrackHeader3ds>(record, 0);
    const KeyHeader3ds* keys = static_cast<const KeyHeader3ds*>(GetBlock(record, kTrackKeys));
    const uint8_t* values =
        field.mWidth ? static_cast<const uint8_t*>(GetBlock(record, kTrackValues)) : nullptr;
    if (!Backed(header.mKeyCount, keys) || (field.mWidth && !Backed(header.mKeyCount, values)))
        return;
    WriteTrackHeader3ds(&header);
    for (uint32_t i = 0; i < header.mKeyCount && !HasErrors3ds(); ++i) {
        WriteKeyHeader3ds(&keys[i]);
        if (HasErrors3ds())
            return;
        if (field.mWidth == kMorphValue) {
            const char* name = reinterpret_cast<const MorphName3ds*>(values)[i].mName;
            if (strnlen(name, sizeof(MorphName3ds)) >= kMorphNameBytes) {
                PushError3ds(ERR_STRING_TOO_LONG);
                return;
            }
            WriteString3ds(name);
        } else if (field.mWidth != 0) {
            WriteValues3ds(values + i * TrackValueSize(field), field.mCount, field.mWidth);
        }
    }
}

void WriteField(const Field& field, const void* record)
{
    switch (field.mOp) {
    case Op::eValues:
        WriteValues3ds(&At<uint8_t>(record, field.mOffset), field.mCount, field.mWidth);
        return;
    case Op::eText:
        WriteText(static_cast<const char*>(GetBlock(record, field.mOffset)), field.mCount);
        return;
    case Op::eFixedText: {
        const char* text = static_cast<const char*>(GetBlock(record, field.mOffset));
        if (!text)
            text = "";
        if (std::strlen(text) >= field.mCount) {
            PushError3ds(ERR_STRING_TOO_LONG);
            return;
        }
        WriteFixedString3ds(text, field.mCount);
        return;
    }
    case Op::eArray: {
        const uint16_t count = At<uint16_t>(record, field.mOffset);
        const void* items = GetBlock(record, field.mBlock);
        if (!Backed(count, items))
            return;
        WriteWord3ds(count);
        if (!HasErrors3ds())
            WriteValues3ds(items, size_t{count} * field.mCount, field.mWidth);
        return;
    }
    case Op::eRestDwords: {
        const uint16_t count = At<uint16_t>(record, field.mOffset);
        const void* items = GetBlock(record, field.mBlock);
        if (Backed(count, items))
            WriteValues3ds(items, count, 4);
        return;
    }
    case Op::eRaw: {
        const uint32_t size = At<uint32_t>(record, field.mOffset);
        const void* bytes = GetBlock(record, field.mBlock);
        // Own data of a fixed size must keep it, or the children that
        // follow would be read from the wrong place.
        if (field.mCount && size != field.mCount) {
            PushError3ds(ERR_INVALID_DATA);
            return;
        }
        if (Backed(size, bytes))
            WriteVoid3ds(size, bytes);
        return;
    }
    case Op::eTrack:
        WriteTrack(field, record);
        return;
    }
}

// The size ForEachOwnedBlock gives a text, whose size is its length + 1.
constexpr size_t kTextBlock = static_cast<size_t>(-1);

// Calls visit(block, bytes) for every block a record owns, with its size in
// bytes, and stores the block visit returns in its place.
template <typename Visit>
void ForEachOwnedBlock(const Layout& layout, void* record, Visit visit)
{
    const auto visitAt = [&](size_t offset, size_t bytes) {
        SetBlock(record, offset, visit(GetBlock(record, offset), bytes));
    };
    for (const Field* field = layout.mFields; field != layout.mFields + layout.mFieldCount;
         ++field) {
        switch (field->mOp) {
        case Op::eValues:
            break;
        case Op::eText:
        case Op::eFixedText:
            visitAt(field->mOffset, kTextBlock);
            break;
        case Op::eArray:
            visitAt(field->mBlock,
                    size_t{At<uint16_t>(record, field->mOffset)} * field->mWidth * field->mCount);
            break;
        case Op::eRestDwords:
            visitAt(field->mBlock, size_t{At<uint16_t>(record, field->mOffset)} * 4);
            break;
        case Op::eRaw:
            visitAt(field->mBlock, size_t{At<uint32_t>(record, field->mOffset)});
            break;
        case Op::eTrack: {
            const size_t keys = At<TrackHeader3ds>(record, 0).mKeyCount;
            visitAt(kTrackKeys, keys * sizeof(KeyHeader3ds));
            if (field->mWidth)
                visitAt(kTrackValues, keys * TrackValueSize(*field));
            break;
        }
        }
    }
}

// Releases the blocks of a record in storage that are not in the storage.
void FreeStoredBlocks(const Layout& layout, RecordStorage3ds& storage)
{
    const auto first = reinterpret_cast<uintptr_t>(storage.mTexts);
    for (uint8_t i = 0; i < layout.mBlockCount; ++i) {
        void* block = GetBlock(storage.mBytes, layout.mBlocks[i]);
        if (block && reinterpret_cast<uintptr_t>(block) - first >= sizeof(RecordStorage3ds::mTexts))
            FreeMemory3ds(block);
    }
}

void FreeRecord(const Layout& layout, void* record)
{
    for (uint8_t i = 0; i < layout.mBlockCount; ++i)
        FreeMemory3ds(GetBlock(record, layout.mBlocks[i]));
    FreeMemory3ds(record);
}

void* CopyRecord(const Layout& layout, const void* source)
{
    void* copy = AllocMemory3ds(layout.mRecordSize);
    if (!copy) {
        PushError3ds(ERR_NO_MEM);
        return nullptr;
    }
    std::memcpy(copy, source, layout.mRecordSize);
    // Each owned block is replaced by a copy of its own; one that cannot be
    // had is left empty, with the error reported.
    ForEachOwnedBlock(layout, copy, [](void* block, size_t bytes) -> void* {
        if (!block || bytes == 0)
            return nullptr;
        void* duplicate = nullptr;
        if (bytes == kTextBlock) {
            duplicate = DuplicateString3ds(static_cast<const char*>(block));
        } else if ((duplicate = AllocMemory3ds(bytes))) {
            std::memcpy(duplicate, block, bytes);
        }
        if (!duplicate)
            PushError3ds(ERR_NO_MEM);
        return duplicate;
    });
    return copy;
}

// Decodes the own data of a chunk that holds no record from its read file:
// into storage when given (its short texts too), else into a new block.
// Null, with nothing kept, for a chunk without a record or whose read file
// is not open, and after a failure.
void* DecodeChunkData(const Chunk3ds* chunk, RecordStorage3ds* storage)
{
    File3ds* file = GetFileByIndex3ds(chunk->mReadIndex);
    if (!file || !file->mStream || file->mMode != eFILE3DS_READ)
        return nullptr;
    const Layout* layout = LayoutForReading(chunk->mTag, chunk->mLength);
    if (!layout)
        return nullptr;
    if (chunk->mLength < 6) {
        PushError3ds(ERR_INVALID_CHUNK);
        return nullptr;
    }
    Body body(file, chunk->mPosition + 6u, chunk->mLength - 6u);
    // Values that stand in the record as in the file are taken in one
    // step when they are all there.
    const bool plain = layout->mPlainBytes && layout->mPlainBytes <= body.Left() &&
                       __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    void* record = storage ? storage->mBytes : nullptr;
    if (record) {
        // Values that fill the record leave nothing to clear.
        if (!plain || layout->mPlainBytes != layout->mRecordSize)
            std::memset(record, 0, layout->mRecordSize);
    } else if (!(record = AllocZeroed3ds(1, layout->mRecordSize))) {
        PushError3ds(ERR_NO_MEM);
        return nullptr;
    }
    SetCurrentFile3ds(file);
    TextRoom room(storage);
    if (plain) {
        body.TakeValues(record, layout->mPlainBytes, 1);
    } else {
        for (const Field* field = layout->mFields; field != layout->mFields + layout->mFieldCount && !HasErrors3ds();
             ++field)
            ReadField(*field, record, body, room);
    }
    if (HasErrors3ds()) {
        if (storage)
            FreeStoredBlocks(*layout, *storage);
        else
            FreeRecord(*layout, record);
        return nullptr;
    }
    if (storage)
        storage->mLayout = layout->mBlocksBesideTexts || room.Spilled() ? layout : nullptr;
    return record;
}

// Where the own data of a layout's fields ends in a body from at to end
// that stands whole in memory, as a skip by fields finds it; false where a
// check of that skip would fail, which it then reports.
bool SkipInPlace(const Layout& layout, const uint8_t* whole, uint64_t at, uint64_t end, uint32_t* position)
{
    for (uint8_t i = 0; i < layout.mFieldCount; ++i) {
        const Field& field = layout.mFields[i];
        uint64_t size = 0;
        switch (field.mOp) {
        case Op::eValues:
            size = uint64_t{field.mWidth} * field.mCount;
            break;
        case Op::eFixedText:
        case Op::eRaw:
            size = field.mCount;
            break;
        case Op::eText: {
            // Through its zero, or to the body's end without one.
            if (end == at)
                return false;
            const void* zero = std::memchr(whole + at, 0, end - at);
            size = zero ? static_cast<uint64_t>(static_cast<const uint8_t*>(zero) - (whole + at)) + 1 : end - at;
            break;
        }
        case Op::eArray:
            if (end - at < 2)
                return false;
            size = 2 + uint64_t{WordAt3ds(whole + at)} * field.mWidth * field.mCount;
            break;
        case Op::eRestDwords:
        case Op::eTrack:
            size = end - at;
            break;
        }
        if (size > end - at)
            return false;
        at += size;
    }
    *position = static_cast<uint32_t>(at);
    return true;
}

}  // namespace

ChunkTagInfo3ds gChunkTagMemo3ds[256];

const ChunkTagInfo3ds& LearnChunkTag3ds(ChunkTagInfo3ds& slot, uint16_t tag)
{
    const bool hasChildren = CarriesChildren(tag);
    const Layout* layout = LayoutOfTag(tag);
    slot = ChunkTagInfo3ds{layout, FixedOwnData(tag, hasChildren, layout), tag, true, hasChildren};
    return slot;
}

void* AllocChunkData3ds(Chunk3ds* chunk)
{
    if (!chunk) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    FreeChunkData3ds(chunk);
    // An extra-data entry built in memory holds its chunks as children.
    const Layout* layout = chunk->mTag == XDATA_ENTRY ? nullptr : DecodedLayout(chunk->mTag);
    const bool rawBody = !layout && !ChunkHasChildren3ds(chunk->mTag) && chunk->mLength > 6u;
    if (rawBody)
        layout = &kRawBody;
    if (!layout)
        return nullptr;
    void* record = AllocZeroed3ds(1, layout->mRecordSize);
    if (!record) {
        PushError3ds(ERR_NO_MEM);
        return nullptr;
    }
    if (rawBody) {
        RawData3ds* raw = static_cast<RawData3ds*>(record);
        raw->mBytes = static_cast<uint8_t*>(AllocZeroed3ds(chunk->mLength - 6u, 1));
        if (!raw->mBytes) {
            FreeMemory3ds(record);
            PushError3ds(ERR_NO_MEM);
            return nullptr;
        }
        raw->mSize = chunk->mLength - 6u;
    }
    chunk->mData = record;
    return record;
}

void* ReadChunkData3ds(Chunk3ds* chunk)
{
    if (!chunk) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    if (chunk->mData || HasErrors3ds())
        return chunk->mData;
    chunk->mData = DecodeChunkData(chunk, nullptr);
    return chunk->mData;
}

const void* ReadChunkDataInto3ds(Chunk3ds* chunk, RecordStorage3ds& storage)
{
    if (!chunk) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    if (chunk->mData || HasErrors3ds())
        return chunk->mData;
    return DecodeChunkData(chunk, &storage);
}

void FreeStoredBlocks3ds(RecordStorage3ds& storage)
{
    FreeStoredBlocks(*static_cast<const Layout*>(storage.mLayout), storage);
}

bool ReadArrayInPlace3ds(Chunk3ds* chunk, uint16_t* count, void** items)
{
    if (chunk->mData || chunk->mLength < 6 || HasErrors3ds())
        return false;
    const Layout* layout = DecodedLayout(chunk->mTag);
    if (!layout || layout->mFieldCount != 1)
        return false;
    const Field& field = layout->mFields[0];
    if (field.mOp != Op::eArray && field.mOp != Op::eRestDwords)
        return false;
    File3ds* file = GetFileByIndex3ds(chunk->mReadIndex);
    const uint8_t* whole = WholeFileBytes3ds(file);
    const uint64_t end = uint64_t{chunk->mPosition} + chunk->mLength;
    uint64_t at = uint64_t{chunk->mPosition} + 6;
    if (!whole || end > file->mSize)
        return false;
    // Every check of the record's read passes here, against the body,
    // which lies in the file.
    uint64_t read = 0;
    size_t values = 0;
    if (field.mOp == Op::eArray) {
        if (end - at < 2)
            return false;
        read = WordAt3ds(whole + at);
        at += 2;
        values = field.mCount;
    } else {
        read = (end - at) / 4;
        values = 1;
    }
    if (read > 0xFFFF || read * values * field.mWidth > end - at)
        return false;
    void* block = read ? AllocMemory3ds(read * values * field.mWidth) : nullptr;
    if (read && !block)
        return false;
    if (block)
        ValuesAt3ds(block, whole + at, read * values, field.mWidth);
    // As a read through the record leaves it.
    SetCurrentFile3ds(file);
    *count = static_cast<uint16_t>(read);
    *items = block;
    return true;
}

bool ReadTrackInPlace3ds(Chunk3ds* chunk, uint16_t floatsPerKey, TrackHeader3ds* header, KeyHeader3ds** keys,
                         void** values)
{
    if (chunk->mData || chunk->mLength < 6 || HasErrors3ds())
        return false;
    const Layout* layout = DecodedLayout(chunk->mTag);
    if (!layout || layout->mFieldCount != 1 || layout->mFields[0].mOp != Op::eTrack ||
        layout->mFields[0].mWidth != sizeof(float) || layout->mFields[0].mCount != floatsPerKey)
        return false;
    File3ds* file = GetFileByIndex3ds(chunk->mReadIndex);
    const uint8_t* whole = WholeFileBytes3ds(file);
    const uint64_t end = uint64_t{chunk->mPosition} + chunk->mLength;
    uint64_t at = uint64_t{chunk->mPosition} + 6 + 14;
    if (!whole || end > file->mSize || at > end)
        return false;
    const TrackHeader3ds read = TrackHeaderAt3ds(whole + at - 14);
    const uint64_t count = read.mKeyCount;
    const size_t valueBytes = size_t{floatsPerKey} * sizeof(float);
    // Every check of the record's read passes here, against the body,
    // which lies in the file.
    if (count * (KeyHeaderSize3ds(0) + valueBytes) > end - at)
        return false;
    auto* keyArray = static_cast<KeyHeader3ds*>(count ? AllocMemory3ds(count * sizeof(KeyHeader3ds)) : nullptr);
    auto* valueArray = static_cast<uint8_t*>(count ? AllocMemory3ds(count * valueBytes) : nullptr);
    bool sound = !count || (keyArray && valueArray);
    for (uint64_t i = 0; sound && i < count; ++i) {
        const uint8_t* bytes = whole + at;
        const size_t size = KeyHeaderSize3ds(WordAt3ds(bytes + 4));
        sound = end - at >= size + valueBytes;
        if (sound) {
            KeyHeaderAt3ds(bytes, &keyArray[i]);
            ValuesAt3ds(valueArray + i * valueBytes, bytes + size, floatsPerKey, sizeof(float));
            at += size + valueBytes;
        }
    }
    if (!sound) {
        FreeMemory3ds(keyArray);
        FreeMemory3ds(valueArray);
        return false;
    }
    // As a read through the record leaves it.
    SetCurrentFile3ds(file);
    *header = read;
    *keys = keyArray;
    *values = valueArray;
    return true;
}

void WriteChunkData3ds(Chunk3ds* chunk)
{
    if (!chunk) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!chunk->mData)
        return;
    const Layout& layout = LayoutOfRecord(chunk->mTag);
    for (uint8_t i = 0; i < layout.mFieldCount && !HasErrors3ds(); ++i)
        WriteField(layout.mFields[i], chunk->mData);
}

void CopyChunkData3ds(const Chunk3ds* source, Chunk3ds* destination)
{
    if (!source || !destination) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (source->mData && !destination->mData)
        destination->mData = CopyRecord(LayoutOfRecord(source->mTag), source->mData);
}

void FreeChunkData3ds(Chunk3ds* chunk)
{
    if (!chunk || !chunk->mData)
        return;
    FreeRecord(LayoutOfRecord(chunk->mTag), chunk->mData);
    chunk->mData = nullptr;
}

void* TakeChunkData3ds(Chunk3ds* chunk)
{
    void* record = ReadChunkData3ds(chunk);
    if (!record)
        return nullptr;
    if (IsFileIndexValid3ds(chunk->mReadIndex)) {
        chunk->mData = nullptr;
        return record;
    }
    return CopyRecord(LayoutOfRecord(chunk->mTag), record);
}

void FreeRecord3ds(uint16_t tag, void* record)
{
    if (record)
        FreeRecord(LayoutOfRecord(tag), record);
}

void FreeFileChunkData3ds(Chunk3ds* chunk)
{
    if (chunk && IsFileIndexValid3ds(chunk->mReadIndex))
        FreeChunkData3ds(chunk);
}

bool FirstChildPosition3ds(const Chunk3ds* chunk, const File3ds* file, uint32_t* position)
{
    if (chunk->mLength < 6) {
        PushError3ds(ERR_INVALID_CHUNK);
        return false;
    }
    const TagInfo& info = InfoOf(chunk->mTag);
    if (info.mFixedOwnData == 0) {
        // A container: its children start right behind its header.
        *position = chunk->mPosition + 6u;
        return !HasErrors3ds();
    }
    // In a file held whole the fields are skipped where they stand.
    const uint8_t* whole = WholeFileBytes3ds(file);
    if (whole && info.mHasChildren && chunk->mTag != XDATA_ENTRY && info.mLayout &&
        uint64_t{chunk->mPosition} + chunk->mLength <= file->mSize &&
        SkipInPlace(*LayoutOf(info), whole, chunk->mPosition + 6u, uint64_t{chunk->mPosition} + chunk->mLength,
                    position))
        return !HasErrors3ds();
    Body body(file, chunk->mPosition + 6u, chunk->mLength - 6u);
    if (!info.mHasChildren) {
        body.Take(body.BodyLeft());
    } else if (chunk->mTag != XDATA_ENTRY && info.mLayout) {
        // XDATA_ENTRY's record is its whole body, children included: its
        // children start right behind its header.
        const Layout* layout = LayoutOf(info);
        for (uint8_t i = 0; i < layout->mFieldCount && !HasErrors3ds(); ++i)
            SkipField(layout->mFields[i], body);
    }
    *position = body.Position();
    return !HasErrors3ds();
}

void SkipToFirstChild3ds(const Chunk3ds* chunk)
{
    if (!chunk) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    uint32_t position = 0;
    if (FirstChildPosition3ds(chunk, GetCurrentFile3ds(), &position))
        SetFilePosition3ds(position);
}

}  // namespace rudsdk_20102
