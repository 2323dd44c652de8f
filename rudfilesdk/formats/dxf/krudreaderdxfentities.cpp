// KRudReaderDxf: the entities that give geometry (3DFACE, polyface
// POLYLINE) and the blocks that INSERT places.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "rudfilesdk/formats/dxf/internal/kruddxfgeometry.h"
#include "rudfilesdk/formats/dxf/internal/kruddxfpairs.h"
#include "rudfilesdk/formats/dxf/krudreaderdxf.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/kname.h"

namespace rudsdk_20102 {

namespace {

// Bounds mInsertStack, and with it the recursion between ReadInsert and ReadBlockEntities. The
// warning text in ReadInsert spells the same number out, so the two change together.
constexpr int kMaxInsertDepth = 32;
// These are compared with the whole of a VERTEX's code 70, not bit by bit: a record with any other
// value adds neither a vertex nor a face.
constexpr int kPolyfaceVertex = 192;
constexpr int kPolyfaceFace = 128;

// The coordinate codes of a face's corners, 10 to 13, 20 to 23 and 30 to
// 33: the corner and axis of code kFirstCornerCode + i as corner * 3 +
// axis, -1 for the codes between.
constexpr unsigned kFirstCornerCode = 10;
// Code 21, for example, is entry 11, which holds 4: corner 1, axis 1 (y).
constexpr signed char kCornerSlots[] = {0,  3,  6,  9,  -1, -1, -1, -1, -1, -1, 1,  4,
                                        7,  10, -1, -1, -1, -1, -1, -1, 2,  5,  8,  11};

// A file point in the scene's axes: DXF is Z-up.
KRudVector4 SceneAxes(double x, double y, double z) { return KRudVector4(x, z, -y, 1.0); }

// A face's corners as the file lists them, each repeat of an earlier one
// left out: writers mark a triangle by repeating any of its corners. The
// corners kept, in order: three make a triangle, four a quad, fewer no
// face.
template <typename Corner, typename Same>
int DistinctCorners(Corner* corners, int count, Same same)
{
    // kept never passes i, so the compaction can work in place without overwriting a corner not
    // yet looked at. A, B, B, C becomes A, B, C and gives 3; the entries after the kept ones are
    // left over and must not be used.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        bool repeat = false;
        for (int j = 0; j < kept && !repeat; ++j)
            repeat = same(corners[j], corners[i]);
        if (!repeat)
            corners[kept++] = corners[i];
    }
    return kept;
}

}  // namespace

// Exactly one of the two targets is needed: layers is dereferenced when geometry is null. A face
// with too few corners is only counted and still returns true, since false ends the caller's read.
bool KRudReaderDxf::Add3DFace(KRudDxfGeometry* geometry, KSortedStringMap* layers)
{
    // A coordinate the file leaves out stays 0.
    double xyz[12] = {};  // corner * 3 + axis
    bool hasLayer = false;
    int ownColor = 0;
    bool hasColor = false;
    // The pairs are all gathered before anything is built, because the polygon needs the layer and
    // colour first and this loop accepts the codes in whatever order they come.
    while (mPairs->NextInEntity()) {
        const int code = mPairs->GetCode();
        if (code == 8) {
            SetEntityLayer(mPairs->GetValue(), mPairs->GetValueLength());
            hasLayer = true;
        } else if (unsigned(code) - kFirstCornerCode < sizeof kCornerSlots) {
            // The unsigned subtraction turns codes below 10 into huge numbers, so the single
            // comparison above keeps the index within the table at both ends.
            const int slot = kCornerSlots[unsigned(code) - kFirstCornerCode];
            if (slot >= 0)
                xyz[slot] = mPairs->GetDouble();
        } else if (code == 62) {
            ownColor = mPairs->GetInt();
            hasColor = true;
        }
    }
    // mEntityLayer outlives the entity, so one without code 8 would otherwise land on the layer of
    // the entity before it. This has to come before LayerGeometry and EntityColor, which both work
    // from that layer.
    if (!hasLayer)
        SetEntityLayer("", 0);
    // With a geometry given, as for a block, the layer still counts, but only for the colour.
    KRudDxfGeometry* target = geometry ? geometry : LayerGeometry(*layers);
    if (!target) {
        mError.SetLastError(eUNIDENTIFIED_ERROR, "Not enough memory for a layer");
        return false;
    }
    KRudVector4 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = SceneAxes(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    const int count = DistinctCorners(corners, 4, KRudDxfGeometry::SamePoint);
    if (count < 3) {
        ++mDroppedFaces[eTOO_FEW_CORNERS];
        return true;
    }
    // The polygon is begun only once the face is known to be kept, so a dropped face leaves no
    // empty polygon behind.
    if (!target->BeginPolygon(EntityColor(ownColor, hasColor)))
        return false;
    for (int i = 0; i < count; ++i) {
        const int vertex = target->AddVertex(corners[i]);
        if (vertex < 0 || !target->AddCorner(vertex)) {
            mError.SetLastError(eUNIDENTIFIED_ERROR, "Not enough memory for a face");
            return false;
        }
    }
    return true;
}

// Reads the POLYLINE's own pairs for layer and colour, then each VERTEX that follows. Vertex
// records go into the geometry at once and faces are checked against what is there, so a face can
// name only vertices listed before it.
bool KRudReaderDxf::AddPolyline(KRudDxfGeometry* geometry, KSortedStringMap* layers)
{
    bool hasLayer = false;
    int ownColor = 0;
    bool hasColor = false;
    while (mPairs->NextInEntity()) {
        if (mPairs->GetCode() == 8) {
            SetEntityLayer(mPairs->GetValue(), mPairs->GetValueLength());
            hasLayer = true;
        } else if (mPairs->GetCode() == 62) {
            ownColor = mPairs->GetInt();
            hasColor = true;
        }
    }
    if (!hasLayer)
        SetEntityLayer("", 0);
    // Worked out once, as the fallback for each face record that has no colour of its own.
    const int polylineColor = EntityColor(ownColor, hasColor);
    KRudDxfGeometry* target = geometry ? geometry : LayerGeometry(*layers);
    if (!target) {
        mError.SetLastError(eUNIDENTIFIED_ERROR, "Not enough memory for a layer");
        return false;
    }
    // Face records number the vertices of this polyline from 1.
    const int first = target->GetVertexCount();
    bool polyface = false;
    while (mPairs->Next()) {
        // Whatever ends the run of vertices, a SEQEND or another entity, goes back to the reader
        // so that the caller's loop meets it as its next pair.
        if (!mPairs->Is(0, "VERTEX")) {
            mPairs->PushBack();
            break;
        }
        double xyz[3] = {};
        int color = polylineColor, flags = 0;
        // These are 64 bits wide because the absolute value of the most negative int does not fit
        // in an int.
        int64_t corners[4] = {};
        while (mPairs->NextInEntity()) {
            const int code = mPairs->GetCode();
            if (code == 10 || code == 20 || code == 30) {
                // Code 10 gives index 0, 20 gives 1 and 30 gives 2.
                xyz[code / 10 - 1] = mPairs->GetDouble();
            } else if (code == 62) {
                const int own = mPairs->GetInt();
                color = own != 0 && own != 256 ? own : polylineColor;
            } else if (code == 70) {
                flags = mPairs->GetInt();
            } else if (code >= 71 && code <= 74) {
                // A negative number marks an invisible edge.
                corners[code - 71] = std::llabs(int64_t(mPairs->GetInt()));
            }
        }
        if (flags == kPolyfaceVertex) {
            polyface = true;
            // Each vertex record has to take the next index, even when its point equals an earlier
            // one, or the file's numbers would no longer lead to the right vertex through first.
            if (target->AppendVertex(SceneAxes(xyz[0], xyz[1], xyz[2])) < 0) {
                mError.SetLastError(eUNIDENTIFIED_ERROR, "Not enough memory for a vertex");
                return false;
            }
            continue;
        }
        if (flags != kPolyfaceFace)
            continue;
        polyface = true;
        // The first three numbers name vertices, the fourth may be 0.
        if (!corners[0] || !corners[1] || !corners[2]) {
            ++mDroppedFaces[eCORNER_ZERO];
            continue;
        }
        // Corners are compared by vertex number, not position: 5, 6, 7, 7 is the triangle 5, 6, 7,
        // while two numbers for the same point count as two corners.
        const int count =
            DistinctCorners(corners, corners[3] ? 4 : 3, [](int64_t a, int64_t b) { return a == b; });
        if (count < 3) {
            ++mDroppedFaces[eTOO_FEW_CORNERS];
            continue;
        }
        // A face naming a vertex the polyline has not listed is dropped.
        const int64_t vertexCount = target->GetVertexCount();
        // With first = 10, the file's vertex 3 is index 12, so the geometry must hold at least 13
        // vertices. The sum is made in 64 bits, so a huge number in the file cannot wrap into
        // range.
        bool inRange = true;
        for (int c = 0; c < count; ++c)
            inRange = inRange && first + corners[c] - 1 < vertexCount;
        if (!inRange) {
            ++mDroppedFaces[eCORNER_PAST_VERTICES];
            continue;
        }
        if (!target->BeginPolygon(color))
            return false;
        for (int c = 0; c < count; ++c) {
            // The cast to int loses nothing, as each index was found to be below the vertex count.
            if (!target->AddCorner(int(first + corners[c] - 1))) {
                mError.SetLastError(eUNIDENTIFIED_ERROR, "Not enough memory for a face");
                return false;
            }
        }
    }
    // Two- and three-dimensional polylines and polygon meshes give nothing.
    if (!polyface)
        SkipEntity("POLYLINE");
    return true;
}

// Gathers the placement, jumps to the block, has ReadBlockEntities read it, and jumps back. That
// method calls this one for INSERTs inside the block. An insert that is skipped returns true, so
// the rest of the file is still read.
bool KRudReaderDxf::ReadInsert(KRudNode& parent)
{
    InsertTransform transform;
    KString block;
    // An axis without a scale code keeps scale 1, and a missing point coordinate is 0.
    double point[3] = {}, scale[3] = {1.0, 1.0, 1.0};
    while (mPairs->NextInEntity()) {
        const int code = mPairs->GetCode();
        if (code == 2)
            block = mPairs->GetValue();
        else if (code == 10 || code == 20 || code == 30)
            point[code / 10 - 1] = mPairs->GetDouble();
        else if (code >= 41 && code <= 43)
            scale[code - 41] = mPairs->GetDouble();
        else if (code == 50)
            transform.mRotation = mPairs->GetDouble();
    }
    transform.mPoint.Set(point[0], point[1], point[2], 0.0);
    transform.mScale.Set(scale[0], scale[1], scale[2], 0.0);
    if (block.IsEmpty())
        return true;
    // Both limits are tested before the reader moves, so these returns have no position to
    // restore.
    if (mInsertStack.GetCount() >= kMaxInsertDepth) {
        WarnOnce("depth", "Blocks nested more than 32 deep were not inserted\n");
        return true;
    }
    // Depth alone does not bound the work: in a chain of 21 blocks, each inserting the next one
    // twice, the last is read 2^20 = 1048576 times.
    if (mPairs->GetPairCount() > mPairBudget) {
        WarnOnce("budget", "Block inserts read the file many times over: the rest were not "
                           "inserted\n");
        return true;
    }
    // The entity after the INSERT follows wherever the block lies.
    const KRudDxfPairReader::Position after = mPairs->Tell();
    int index = -1;
    bool result = true;
    if (FindBlock(block.Buffer(), index)) {
        // The stack holds only the blocks still open around this insert, so a block inserted twice
        // side by side is read twice, while one reached from within itself is stopped.
        if (mInsertStack.Find(index) >= 0) {
            const KString text = KString("Block \"") + KRudQuotedText(block) + "\" inserts itself; it was not "
                                                               "inserted again\n";
            // The block's name is part of the key, which gives one warning for each such block.
            WarnOnce((KString("cycle ") + block).Buffer(), text.Buffer());
        } else {
            double base[3] = {};
            // FindBlock leaves the reader just after the block's name; the rest of the block's own
            // pairs, up to its first entity, give the base point.
            while (mPairs->NextInEntity()) {
                const int code = mPairs->GetCode();
                if (code == 10 || code == 20 || code == 30)
                    base[code / 10 - 1] = mPairs->GetDouble();
            }
            transform.mBasePoint.Set(base[0], base[1], base[2], 0.0);
            KName name(block.Buffer());
            mRenaming.Rename(name);
            mInsertStack.Add(index);
            // A block cut short by the end of the file is left out.
            ReadBlockEntities(parent, name.GetCurrentName().Buffer(), transform, false);
            mInsertStack.RemoveLast();
            // Only a failure of the pair reader stops the whole read; the false that
            // ReadBlockEntities returns for an unfinished block is not passed on.
            result = mPairs->GetFailure() == KRudDxfPairReader::eNONE;
        }
    }
    // Needed even when no block was found, since building the index moves the reader too.
    mPairs->Seek(after);
    return result;
}

bool KRudReaderDxf::FindBlock(const char* name, int& block)
{
    if (!mBlocksIndexed)
        IndexBlocks();
    // The map holds place + 1, so the null of a missing name becomes -1 and stays distinct from
    // place 0.
    const int64_t place = int64_t(reinterpret_cast<intptr_t>(mBlockIndex.Find(name))) - 1;
    if (place < 0)
        return false;
    block = int(place);
    KRudDxfPairReader::Position position;
    position.mOffset = mBlockPlaces[block].mOffset;
    position.mLine = mBlockPlaces[block].mLine;
    mPairs->Seek(position);
    return true;
}

// Leaves the reader wherever the scan stopped: FindBlock then seeks to the block, and ReadInsert
// returns to its own place.
void KRudReaderDxf::IndexBlocks()
{
    // Set before the scan, so a file without a BLOCKS section is searched only once.
    mBlocksIndexed = true;
    mBlockIndex.SetCaseSensitive(true);
    if (mBlocksFound) {
        KRudDxfPairReader::Position position;
        position.mOffset = mBlocksOffset;
        position.mLine = mBlocksLine;
        mPairs->Seek(position);
    } else {
        // The BLOCKS section comes after the entities.
        while (!mBlocksFound && mPairs->Next()) {
            if (mPairs->Is(0, "SECTION") && mPairs->Next())
                mBlocksFound = mPairs->Is(2, "BLOCKS");
        }
        if (!mBlocksFound)
            return;
    }
    while (mPairs->Next()) {
        if (mPairs->GetCode() != 0)
            continue;
        if (mPairs->ValueIs("ENDSEC") || mPairs->ValueIs("EOF"))
            return;
        if (!mPairs->ValueIs("BLOCK"))
            continue;
        while (mPairs->NextInEntity()) {
            if (mPairs->GetCode() != 2)
                continue;
            // The position is taken right after the name pair, which is where ReadInsert goes on
            // to look for the base point.
            if (!mBlockIndex.Find(mPairs->GetValue())) {
                const KRudDxfPairReader::Position position = mPairs->Tell();
                const int place = mBlockPlaces.Add(BlockPlace{position.mOffset, position.mLine});
                if (place >= 0)
                    mBlockIndex.Add(mPairs->GetValue(), reinterpret_cast<void*>(intptr_t(place) + 1));
            }
            break;
        }
    }
}

// The mesh keeps the block's own coordinates, and the placement goes into the node's transform.
// The node joins parent only at the very end, so a failure can destroy it without touching parent.
bool KRudReaderDxf::ReadBlockEntities(KRudNode& parent, const char* name,
                                      const InsertTransform& transform, bool insertsUnderParent)
{
    KRudNode* node = CreateNode(name, false);
    if (!node)
        return false;
    KRudDxfGeometry geometry(mWeld);
    bool ended = false;
    while (!ended && mPairs->Next()) {
        if (mPairs->GetCode() != 0)
            continue;
        bool read = true;
        // ENDSEC closes a block that has no ENDBLK, so that reading does not run on into the next
        // section.
        if (mPairs->ValueIs("ENDBLK") || mPairs->ValueIs("ENDSEC")) {
            ended = true;
        } else if (mPairs->ValueIs("3DFACE")) {
            read = Add3DFace(&geometry, nullptr);
        } else if (mPairs->ValueIs("POLYLINE")) {
            read = AddPolyline(&geometry, nullptr);
        } else if (mPairs->ValueIs("INSERT")) {
            // Under node, an inner insert is carried along by this block's placement; under parent
            // it is not.
            read = ReadInsert(insertsUnderParent ? parent : *node);
        } else {
            SkipEntity(mPairs->GetValue());
        }
        if (!read) {
            node->Destroy();
            return false;
        }
    }
    if (!ended) {
        node->Destroy();
        return false;
    }
    if (geometry.GetPolygonCount() > 0) {
        // AttachMesh destroys the node itself when it fails.
        if (!AttachMesh(geometry, *node))
            return false;
    } else if (node->GetChildCount() == 0) {
        node->Destroy();
        return true;
    }

    // The file's z is the scene's Y, so the last two scales change places, without the sign a
    // point would get: (2, 3, 4) becomes (2, 4, 3).
    const KRudVector4& scale = transform.mScale;
    if (scale[0] != 1.0 || scale[1] != 1.0 || scale[2] != 1.0)
        node->SetDefaultScaling(KRudVector4(scale[0], scale[2], scale[1], 0.0));
    // The angle keeps its sign: 90 degrees take the file's x to its y, which is the scene's -Z,
    // just where a turn about Y takes X.
    if (transform.mRotation != 0.0)
        node->SetDefaultRotation(KRudVector4(0.0, transform.mRotation, 0.0, 0.0));
    // The base point lands on the insertion point: translation = point -
    // rotation (scale x base), in the file's axes.
    const double radians = transform.mRotation * (M_PI / 180.0);
    // Base (1, 0, 0), scale 2, rotation 90 and point (10, 0, 0) give bx = 2, turned to (0, 2), so
    // the translation is (10, -2, 0) in the file and (10, 0, 2) in the scene.
    const double bx = transform.mBasePoint[0] * scale[0];
    const double by = transform.mBasePoint[1] * scale[1];
    const double bz = transform.mBasePoint[2] * scale[2];
    const double tx = transform.mPoint[0] - (bx * std::cos(radians) - by * std::sin(radians));
    const double ty = transform.mPoint[1] - (bx * std::sin(radians) + by * std::cos(radians));
    const double tz = transform.mPoint[2] - bz;
    const KRudVector4 translation = SceneAxes(tx, ty, tz);
    if (translation[0] != 0.0 || translation[1] != 0.0 || translation[2] != 0.0)
        node->SetDefaultTranslation(KRudVector4(translation[0], translation[1], translation[2], 0.0));
    parent.AddChild(node);
    return true;
}

}  // namespace rudsdk_20102
