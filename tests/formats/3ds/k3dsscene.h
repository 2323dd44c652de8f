/*
 * BuildScene creates a new mesh database and hangs chunks under its top chunk, leaving the
 * toolkit's record-level put functions aside. The small helpers make a chunk, link it under its
 * parent and return its record to be filled; the larger ones use them to build one branch each.
 * Names tie the branches together: the face groups refer to materials RED and BLUE, the views and
 * a keyframer node to camera CAM1, and the light and a node to mesh BOX. As the chunks are added
 * directly, the database's object, material and node lists are marked dirty at the end.
 */
#ifndef TESTS_FORMATS_3DS_K3DSSCENE_H
#define TESTS_FORMATS_3DS_K3DSSCENE_H

// A 3DS mesh file built in memory through the toolkit, with a chunk of
// nearly every data layout: settings and views, a mesh with every array, a
// light, a camera, a material with a map, a keyframer with tracks of every
// kind, extra data and a tag the toolkit does not know. For the round-trip
// tests and the fuzz seeds.

#include <cstring>
#include <initializer_list>

#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace k3dstest {

using namespace rudsdk_20102;

// A new chunk with its record under parent, in the toolkit's order.
template <typename Record = void>
Record* Add(Chunk3ds* parent, ChunkTag3ds tag, Chunk3ds** made = nullptr)
{
    // InitChunkAndData3ds makes the chunk and the record that belongs to the tag. The cast below
    // is unchecked, so the caller must name the Record type that fits the tag; the default void
    // suits calls that ignore the record. The record stays attached to the chunk and is not the
    // caller's to free.
    Chunk3ds* chunk = nullptr;
    void* record = InitChunkAndData3ds(&chunk, tag);
    AddChildOrdered3ds(parent, chunk);
    if (made)
        *made = chunk;
    return static_cast<Record*>(record);
}

// For chunks that matter only by being there, such as OBJ_HIDDEN, or as parents of other chunks;
// it returns the chunk where Add returns the record.
inline Chunk3ds* AddEmpty(Chunk3ds* parent, ChunkTag3ds tag)
{
    Chunk3ds* chunk = nullptr;
    Add(parent, tag, &chunk);
    return chunk;
}

// Records hold their strings by pointer, so each gets a copy of its own and not the literal, which
// could not be freed.
inline char* Text(const char* text)
{
    return DuplicateString3ds(text);
}

// Copies the list into a block from the toolkit's allocator, because the list itself is gone after
// the call. The copy is bytewise, so Item must be trivially copyable. The length is not kept: the
// caller sets the matching count by hand.
template <typename Item>
Item* Items(std::initializer_list<Item> items)
{
    Item* block = static_cast<Item*>(AllocMemory3ds(items.size() * sizeof(Item)));
    std::memcpy(block, items.begin(), items.size() * sizeof(Item));
    return block;
}

inline void AddText(Chunk3ds* parent, ChunkTag3ds tag, const char* text)
{
    Add<Text3ds>(parent, tag)->mText = Text(text);
}

// The colour sits one level down: tag becomes an empty chunk under parent, and a COLOR_24 chunk
// below it holds the three bytes.
inline void AddColor24(Chunk3ds* parent, ChunkTag3ds tag, uint8_t red, uint8_t green, uint8_t blue)
{
    *Add<Color24_3ds>(AddEmpty(parent, tag), COLOR_24) = Color24_3ds{red, green, blue};
}

inline void AddTriangleMesh(Chunk3ds* meshData, const char* name)
{
    Chunk3ds* object = nullptr;
    Add<Text3ds>(meshData, NAMED_OBJECT, &object)->mText = Text(name);
    AddEmpty(object, OBJ_HIDDEN);
    Chunk3ds* mesh = AddEmpty(object, N_TRI_OBJECT);
    PointArray3ds* points = Add<PointArray3ds>(mesh, POINT_ARRAY);
    // The point, flag and texture arrays run in parallel, so each has a count of 4, equal to the
    // items given below it.
    points->mCount = 4;
    points->mPoints = Items<Point3ds>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}});
    PointFlagArray3ds* flags = Add<PointFlagArray3ds>(mesh, POINT_FLAG_ARRAY);
    flags->mCount = 4;
    flags->mFlags = Items<uint16_t>({0, 1, 2, 3});
    TexVerts3ds* uvs = Add<TexVerts3ds>(mesh, TEX_VERTS);
    uvs->mCount = 4;
    uvs->mTexVerts = Items<TexVert3ds>({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    MeshTextureInfo3ds* mapping = Add<MeshTextureInfo3ds>(mesh, MESH_TEXTURE_INFO);
    mapping->mMapType = 1;
    mapping->mTileX = mapping->mTileY = 2;
    mapping->mIconScaling = 1.5f;
    mapping->mMatrix[0] = mapping->mMatrix[4] = mapping->mMatrix[8] = 1;
    MeshMatrix3ds* matrix = Add<MeshMatrix3ds>(mesh, MESH_MATRIX);
    // Entries 0, 4 and 8 become 1 and the others a quarter of their index, from 0.25 at 1 to 2.75
    // at 11. The others all differ, so a mixed-up order would show, and each value is exact in
    // binary.
    for (int i = 0; i < 12; ++i)
        matrix->mMatrix[i] = i % 4 == 0 ? 1.0f : 0.25f * i;
    Add<ByteValue3ds>(mesh, MESH_COLOR)->mValue = 7;
    Chunk3ds* faceChunk = nullptr;
    FaceArray3ds* faces = Add<FaceArray3ds>(mesh, FACE_ARRAY, &faceChunk);
    faces->mCount = 2;
    // Two triangles over points 0 to 3 that share the edge from 0 to 2.
    faces->mFaces = Items<Face3ds>({{0, 1, 2, 7}, {0, 2, 3, 7}});
    for (const char* material : {"RED", "BLUE"}) {
        MshMatGroup3ds* group = Add<MshMatGroup3ds>(faceChunk, MSH_MAT_GROUP);
        group->mMaterialName = Text(material);
        group->mCount = 1;
        // RED takes face 0 and BLUE face 1, so each of the two faces belongs to exactly one group.
        group->mFaces = Items<uint16_t>({static_cast<uint16_t>(material[0] == 'R' ? 0 : 1)});
    }
    SmoothGroup3ds* smoothing = Add<SmoothGroup3ds>(faceChunk, SMOOTH_GROUP);
    smoothing->mCount = 2;
    // One 32-bit mask per face. The second sets the lowest and the highest bit, so it needs the
    // full unsigned range.
    smoothing->mGroups = Items<uint32_t>({1, 0x80000001u});
    MshBoxmap3ds* box = Add<MshBoxmap3ds>(faceChunk, MSH_BOXMAP);
    // Even sides get BLUE and odd ones RED. Text is called for each side, so no two entries share
    // a string.
    for (int i = 0; i < 6; ++i)
        box->mMaterials[i] = Text(i % 2 ? "RED" : "BLUE");
}

inline void AddLightAndCamera(Chunk3ds* meshData)
{
    Chunk3ds* lightObject = nullptr;
    Add<Text3ds>(meshData, NAMED_OBJECT, &lightObject)->mText = Text("SPOT1");
    Chunk3ds* light = nullptr;
    *Add<Point3ds>(lightObject, N_DIRECT_LIGHT, &light) = Point3ds{1, 2, 3};
    *Add<ColorF3ds>(light, COLOR_F) = ColorF3ds{1, 0.5f, 0.25f};
    // The shadow, projector and roll chunks go under the spotlight chunk, while the colour,
    // exclusion and multiplier go under the light itself.
    Chunk3ds* spot = nullptr;
    *Add<DlSpotlight3ds>(light, DL_SPOTLIGHT, &spot) = DlSpotlight3ds{{0, 0, 0}, 30, 45};
    *Add<DlLocalShadow2_3ds>(spot, DL_LOCAL_SHADOW2) = DlLocalShadow2_3ds{1, 3, 512};
    AddText(spot, DL_SPOT_PROJECTOR, "PROJ.TGA");
    Add<FloatValue3ds>(spot, DL_SPOT_ROLL)->mValue = 15;
    AddText(light, DL_EXCLUDE, "BOX");
    Add<FloatValue3ds>(light, DL_MULTIPLIER)->mValue = 1.25f;

    Chunk3ds* cameraObject = nullptr;
    Add<Text3ds>(meshData, NAMED_OBJECT, &cameraObject)->mText = Text("CAM1");
    Chunk3ds* camera = nullptr;
    *Add<NCamera3ds>(cameraObject, N_CAMERA, &camera) = NCamera3ds{{0, -10, 2}, {0, 0, 0}, 5, 48};
    *Add<CamRanges3ds>(camera, CAM_RANGES) = CamRanges3ds{1, 1000};
}

// The name must be one that AddTriangleMesh uses in its face groups, or those groups would refer
// to a material that is not there.
inline void AddMaterial(Chunk3ds* meshData, const char* name)
{
    Chunk3ds* entry = AddEmpty(meshData, MAT_ENTRY);
    AddText(entry, MAT_NAME, name);
    AddColor24(entry, MAT_AMBIENT, 255, 127, 0);
    AddColor24(entry, MAT_DIFFUSE, 10, 20, 30);
    // The value is not in the MAT_SHININESS chunk but in a percentage chunk below it; the texture
    // map keeps its strength the same way.
    Add<ShortValue3ds>(AddEmpty(entry, MAT_SHININESS), INT_PERCENTAGE)->mValue = 45;
    Add<WordValue3ds>(entry, MAT_SHADING)->mValue = 3;
    AddEmpty(entry, MAT_TWO_SIDE);
    Chunk3ds* map = AddEmpty(entry, MAT_TEXMAP);
    Add<ShortValue3ds>(map, INT_PERCENTAGE)->mValue = 100;
    AddText(map, MAT_MAPNAME, "WOOD.TGA");
    Add<WordValue3ds>(map, MAT_MAP_TILING)->mValue = 0x00D1;
    Add<FloatValue3ds>(map, MAT_MAP_USCALE)->mValue = 2;
    *Add<MatAcubic3ds>(entry, MAT_ACUBIC) = MatAcubic3ds{1, 2, 3, 256, 1};
    RawData3ds* procedure = Add<RawData3ds>(entry, MAT_SXP_TEXT_DATA);
    // Must equal the number of bytes listed below, since the block carries no length of its own.
    procedure->mSize = 3;
    procedure->mBytes = Items<uint8_t>({1, 2, 3});
}

inline void AddSettings(Chunk3ds* meshData)
{
    Add<FloatValue3ds>(meshData, MASTER_SCALE)->mValue = 1;
    Add<FloatValue3ds>(meshData, LO_SHADOW_BIAS)->mValue = 1;
    Add<WordValue3ds>(meshData, SHADOW_MAP_SIZE)->mValue = 512;
    Add<DwordValue3ds>(meshData, SHADOW_RANGE)->mValue = 3;
    *Add<Point3ds>(meshData, O_CONSTS) = Point3ds{0, 0, 0};
    *Add<ColorF3ds>(AddEmpty(meshData, AMBIENT_LIGHT), COLOR_F) = ColorF3ds{0.1f, 0.1f, 0.1f};
    AddText(meshData, BIT_MAP, "SKY.TGA");
    Chunk3ds* gradient = nullptr;
    // The gradient has a value in its own record and also a child chunk for the colour, so both
    // the record and the chunk are needed.
    Add<FloatValue3ds>(meshData, V_GRADIENT, &gradient)->mValue = 0.5f;
    *Add<ColorF3ds>(gradient, COLOR_F) = ColorF3ds{1, 1, 1};
    Chunk3ds* fog = nullptr;
    *Add<Fog3ds>(meshData, FOG, &fog) = Fog3ds{1, 0, 100, 1};
    AddEmpty(fog, FOG_BGND);
    *Add<LayerFog3ds>(meshData, LAYER_FOG) = LayerFog3ds{0, 10, 0.5f, 3};
    Chunk3ds* view = AddEmpty(meshData, DEFAULT_VIEW);
    *Add<ViewStandard3ds>(view, VIEW_TOP) = ViewStandard3ds{{1, 2, 3}, 40};
    *Add<ViewUser3ds>(view, VIEW_USER) = ViewUser3ds{{0, 0, 0}, 50, 10, 20, 30};
    // Only a name: the camera CAM1 is added later by AddLightAndCamera, so the order of the two
    // calls does not matter here.
    AddText(view, VIEW_CAMERA, "CAM1");
}

// Fills the keyframer a new database has.
inline void AddKeyframer(Chunk3ds* top)
{
    Chunk3ds* keyframer = nullptr;
    // KFDATA and its KFHDR come with the new database, so they are looked up and changed; adding
    // them again would give the file two.
    FindChunk3ds(top, KFDATA, &keyframer);
    Chunk3ds* headerChunk = nullptr;
    FindChunk3ds(keyframer, KFHDR, &headerChunk);
    KfHdr3ds* header = static_cast<KfHdr3ds*>(headerChunk->mData);
    // The header already owns a scene name, which would leak if the pointer were just overwritten.
    FreeMemory3ds(header->mSceneName);
    header->mSceneName = Text("SCENE");
    header->mAnimationLength = 100;
    *Add<KfSeg3ds>(keyframer, KFSEG) = KfSeg3ds{0, 100};
    Add<DwordValue3ds>(keyframer, KFCURTIME)->mValue = 12;

    Chunk3ds* node = AddEmpty(keyframer, OBJECT_NODE_TAG);
    Add<ShortValue3ds>(node, NODE_ID)->mValue = 0;
    NodeHdr3ds* nodeHeader = Add<NodeHdr3ds>(node, NODE_HDR);
    nodeHeader->mObjectName = Text("BOX");
    nodeHeader->mFlags1 = 0x4000;
    nodeHeader->mParentIndex = -1;
    // Object name BOX and instance name 1 together form BOX.1, the parent name that the camera
    // node gives below.
    AddText(node, INSTANCE_NAME, "1");
    *Add<Point3ds>(node, PIVOT) = Point3ds{0.5f, 0.5f, 0};
    *Add<BoundBox3ds>(node, BOUNDBOX) = BoundBox3ds{{0, 0, 0}, {1, 1, 0.5f}};
    Add<FloatValue3ds>(node, MORPH_SMOOTH)->mValue = 30;
    PosTrack3ds* position = Add<PosTrack3ds>(node, POS_TRACK_TAG);
    // The last number is the key count and must match the lengths of mKeys and mValues, here two
    // each.
    position->mHeader = TrackHeader3ds{0, 0, 0, 2};
    // The second number of a key is a mask that tells which of the five numbers after it are in
    // use: 0x1F sets bits 0 to 4 and all five are given. In the rotation key 0x12 sets bits 1 and
    // 4, for 0.5 and 0.25, and in the hide key 0x04 sets bit 2, for 0.75.
    position->mKeys = Items<KeyHeader3ds>({{0, 0, 0, 0, 0, 0, 0}, {10, 0x1F, 1, 2, 3, 4, 5}});
    position->mValues = Items<Point3ds>({{0, 0, 0}, {5, 5, 5}});
    RotTrack3ds* rotation = Add<RotTrack3ds>(node, ROT_TRACK_TAG);
    rotation->mHeader = TrackHeader3ds{0, 0, 0, 1};
    rotation->mKeys = Items<KeyHeader3ds>({{0, 0x12, 0, 0.5f, 0, 0, 0.25f}});
    rotation->mValues = Items<RotKey3ds>({{1.5f, 0, 0, 1}});
    MorphTrack3ds* morph = Add<MorphTrack3ds>(node, MORPH_TRACK_TAG);
    morph->mHeader = TrackHeader3ds{0, 0, 0, 1};
    morph->mKeys = Items<KeyHeader3ds>({{5, 0, 0, 0, 0, 0, 0}});
    morph->mValues = Items<MorphName3ds>({MorphName3ds{"TARGET"}});
    // A hide track is given keys but no values; its two keys, at 3 and 9, are all it holds.
    HideTrack3ds* hide = Add<HideTrack3ds>(node, HIDE_TRACK_TAG);
    hide->mHeader = TrackHeader3ds{0, 0, 0, 2};
    hide->mKeys = Items<KeyHeader3ds>({{3, 0, 0, 0, 0, 0, 0}, {9, 0x04, 0, 0, 0.75f, 0, 0}});

    Chunk3ds* cameraNode = AddEmpty(keyframer, CAMERA_NODE_TAG);
    Add<ShortValue3ds>(cameraNode, NODE_ID)->mValue = 1;
    // The header's chunk is kept as well as its record, because the parent name is a child of the
    // header and not of the node.
    Chunk3ds* cameraHeaderChunk = nullptr;
    NodeHdr3ds* cameraHeader = Add<NodeHdr3ds>(cameraNode, NODE_HDR, &cameraHeaderChunk);
    cameraHeader->mObjectName = Text("CAM1");
    // In memory the parent is named; the write numbers it.
    AddText(cameraHeaderChunk, PARENT_NAME, "BOX.1");
    FloatTrack3ds* fov = Add<FloatTrack3ds>(cameraNode, FOV_TRACK_TAG);
    fov->mHeader = TrackHeader3ds{0, 0, 0, 1};
    fov->mKeys = Items<KeyHeader3ds>({{0, 0, 0, 0, 0, 0, 0}});
    fov->mValues = Items<float>({45});
}

// The whole file: a mesh file with version chunks, settings, two meshes,
// a light, a camera, a material, a keyframer, viewports, extra data and an
// unknown chunk of 10 bytes.
inline void BuildScene(Database3ds* database)
{
    // Must come first: it makes the top chunk and the MDATA and KFDATA sections that the steps
    // below look up.
    CreateNewDatabase3ds(database, eDB3DS_MESH_FILE);
    Chunk3ds* top = database->mTop;
    Chunk3ds* meshData = nullptr;
    FindChunk3ds(top, MDATA, &meshData);
    AddSettings(meshData);
    AddMaterial(meshData, "RED");
    AddMaterial(meshData, "BLUE");
    AddTriangleMesh(meshData, "BOX");
    AddTriangleMesh(meshData, "PLANE");
    AddLightAndCamera(meshData);
    AddKeyframer(top);
    Chunk3ds* layout = nullptr;
    ViewportLayout3ds* viewports = Add<ViewportLayout3ds>(top, VIEWPORT_LAYOUT, &layout);
    for (uint16_t i = 0; i < 7; ++i)
        viewports->mValues[i] = i;
    ViewportData3ds* viewport = Add<ViewportData3ds>(layout, VIEWPORT_DATA_3);
    viewport->mZoom = 1;
    viewport->mCameraName = Text("CAM1");
    *Add<ViewportSize3ds>(layout, VIEWPORT_SIZE) = ViewportSize3ds{0, 0, 640, 480};
    Chunk3ds* extra = AddEmpty(top, XDATA_SECTION);
    Chunk3ds* entry = AddEmpty(extra, XDATA_ENTRY);
    AddText(entry, XDATA_APPNAME, "APP");
    AddText(entry, XDATA_STRING, "some text");
    Chunk3ds* unknown = nullptr;
    // The tag has no record type of its own, so only the chunk is made here, and a RawData3ds is
    // allocated and attached by hand. It is linked with AddChild3ds, not through Add, which would
    // create a record from the tag.
    InitChunkAs3ds(&unknown, static_cast<ChunkTag3ds>(0x1234));
    RawData3ds* raw = static_cast<RawData3ds*>(AllocMemory3ds(sizeof(RawData3ds)));
    raw->mSize = 10;
    raw->mBytes = Items<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    unknown->mData = raw;
    AddChild3ds(top, unknown);
    // The chunks were added behind the database's back, so its lists of objects, materials and
    // nodes must be rebuilt before a lookup by name or index can find them.
    MarkObjectListDirty3ds(database);
    MarkMaterialListDirty3ds(database);
    MarkNodeListDirty3ds(database);
}

}  // namespace k3dstest

#endif  // TESTS_FORMATS_3DS_K3DSSCENE_H
