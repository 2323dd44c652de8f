#include "rudfilesdk/formats/collada/read/internal/krudcolladaprimitives.h"

#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/collada/internal/krudcolladamessages.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;

// What a corner without data of its own gets in a colour or UV element.
const KRudColor kNoColor(1.0, 1.0, 1.0, 1.0);
const KRudVector2 kNoUV(0.0, 0.0);

KString Text(long long value)
{
    return KString(std::to_string(value).c_str());
}

// The items an array of count items gets room for when it must grow past
// what its mesh's groups announced: the next power of two. A mesh grows by
// a batch or by a single polygon (a <p> of <polygons>) at a time, and a
// block is copied whole whenever it grows: grown to exactly the count, a
// mesh of many small polygons would be copied once a polygon.
long long RoomFor(long long count)
{
    long long room = 4;
    while (room < count)
        room *= 2;
    return room <= INT_MAX ? room : count;
}

// The room Append made ahead in array, given back once the mesh is read
// (nothing is copied when there is none).
template <typename T>
void GiveBackRoom(KRudLayerElementArrayTemplate<T>& array)
{
    array.Resize(array.GetCount());
}

// Appends added zero items to an array with room for room items, then
// fill(first new item) fills them. Past the room the array grows at once
// to expected items (the corners its mesh's groups announced) when they
// hold it, else to RoomFor; the count is then lowered to the items held.
template <typename T, typename Fill>
void Append(KRudLayerElementArrayTemplate<T>& array, int added, int& room, long long expected, Fill fill)
{
    const int count = array.GetCount();
    const long long needed = static_cast<long long>(count) + added;
    if (needed > room) {
        const long long grown = needed <= expected && expected <= INT_MAX ? expected : RoomFor(needed);
        array.SetCount(static_cast<int>(grown));
        room = array.GetCount() == grown ? static_cast<int>(grown) : count;
    }
    array.SetCount(count + added);
    T* block = array.GetCount() == count + added ? array.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE) : nullptr;
    if (!block)
        return;
    fill(block + count);
    array.Release(&block);
}

// Appends items to a direct array, grown to exactly them: a source's
// items join once. Where they start.
template <typename T>
int AppendItems(KRudLayerElementArrayTemplate<T>& direct, const KArrayTemplate<T>& items)
{
    const int start = direct.GetCount();
    if (items.GetCount() == 0)
        return start;
    direct.SetCount(start + items.GetCount());
    T* block = direct.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE);
    if (!block)
        return start;
    std::copy(items.begin(), items.end(), block + start);
    direct.Release(&block);
    return start;
}

}  // namespace

// A source as a kind of input reads it.
struct ColladaPrimitiveGroups::Source {
    const Element* mElement;
    Kind mKind;
    KArrayTemplate<KRudVector4> mNormals;
    KArrayTemplate<KRudColor> mColors;
    KArrayTemplate<KRudVector2> mUVs;

    int GetCount() const
    {
        switch (mKind) {
        case Kind::eNORMAL: return mNormals.GetCount();
        case Kind::eCOLOR: return mColors.GetCount();
        default: return mUVs.GetCount();
        }
    }
};

// An element that inputs of a kind and set write, and how far.
struct ColladaPrimitiveGroups::Output {
    Kind mKind;
    int mLayer;
    KRudLayerElementNormal* mNormals = nullptr;
    KRudLayerElementVertexColor* mColors = nullptr;
    KRudLayerElementUV* mUVs = nullptr;
    // Corners with an entry, from the mesh's first.
    int mCovered = 0;
    // The items its corners' array holds room for (Append).
    int mRoom = 0;
    // The last group whose input wrote it.
    int mGroup = -1;
    // Where each source's items start in the direct array.
    std::vector<std::pair<const Source*, int>> mStarts;
    // The direct item of corners without data; -1 until needed.
    int mFiller = -1;
    // Whether the direct array starts with an item a control point, which
    // <vertices> gave: corners without data take their point's.
    bool mPointItems = false;
    // Corners without normals, computed at the end.
    std::vector<Run> mGaps;
    // Normals: the one source the groups' inputs name, while each corner
    // names the item of its control point's index in it (null before the
    // first and once one does not).
    const Source* mPointSource = nullptr;
    bool mByPoint = true;
};

ColladaPrimitiveGroups::Buffers::Buffers() = default;
ColladaPrimitiveGroups::Buffers::~Buffers() = default;
ColladaPrimitiveGroups::Buffers::Buffers(Buffers&& other) = default;
ColladaPrimitiveGroups::Buffers& ColladaPrimitiveGroups::Buffers::operator=(Buffers&& other) = default;

ColladaPrimitiveGroups::ColladaPrimitiveGroups(const KRudColladaMessages& messages, const Element* meshElement,
                                               KRudMesh& mesh, Buffers& buffers,
                                               std::function<void(const KString&)> error)
    : mMessages(messages),
      mError(std::move(error)),
      mMeshElement(meshElement),
      mMesh(mesh),
      mBuffers(buffers)
{
    // Layer 0's normals are the groups' from the start.
    OutputOf(Kind::eNORMAL, 0, "").mNormals->GetDirectArray().Clear();
}

// The mesh's sources, whose items can be many, go with it, and so do the
// integers and counts of a large mesh: only the room of small meshes is
// kept for the next, so that a read holds no more at its peak.
ColladaPrimitiveGroups::~ColladaPrimitiveGroups()
{
    mBuffers.mSources.clear();
    mBuffers.mOutputs.clear();
    constexpr int kKeptIntegers = 4096;
    for (KArrayTemplate<int>* integers : {&mBuffers.mIntegers, &mBuffers.mCounts}) {
        if (integers->GetCount() > kKeptIntegers)
            integers->Clear();
    }
}

bool ColladaPrimitiveGroups::Read(const Element* group, int material)
{
    std::vector<Input>& inputs = mBuffers.mInputs;
    inputs.clear();
    long long vertexOffset = 0;
    long long stride = 1;
    ++mGroupCount;
    if (!ResolveInputs(group, inputs, vertexOffset, stride))
        return false;
    const Shape shape = ColladaXml::IsNamed(group, "triangles")   ? Shape::eTRIANGLES
                        : ColladaXml::IsNamed(group, "polylist")  ? Shape::ePOLYLIST
                        : ColladaXml::IsNamed(group, "tristrips") ? Shape::eTRISTRIPS
                        : ColladaXml::IsNamed(group, "trifans")   ? Shape::eTRIFANS
                                                                   : Shape::ePOLYGONS;
    if (shape == Shape::ePOLYLIST) {
        const ColladaText counts(ColladaXml::FindChild(group, "vcount"));
        const char* cursor = counts.Begin();
        mCountsRead = ColladaXml::ParseIntList(cursor, mBuffers.mCounts);
        mNextCount = 0;
    }
    Reserve(group, shape, stride);
    for (Element* child = ColladaXml::FirstChild(group); child;
         child = ColladaXml::NextSibling(child)) {
        if (ColladaXml::IsNamed(child, "p")) {
            const ColladaText text(child);
            ReadCorners(text.Begin(), shape, inputs, material, vertexOffset, stride);
        }
    }
    if (shape == Shape::ePOLYLIST)
        mDropped += mCountsRead - mNextCount;
    return true;
}

void ColladaPrimitiveGroups::Reserve(const Element* group, Shape shape, long long stride)
{
    const int corners = mMesh.GetPolygonVertexCount();
    mExpectedCorners = corners;
    if (shape != Shape::eTRIANGLES && shape != Shape::ePOLYLIST)
        return;
    // An integer and a separator at least each.
    long long most = 0;
    for (Element* child = ColladaXml::FirstChild(group); child; child = ColladaXml::NextSibling(child)) {
        if (ColladaXml::IsNamed(child, "p"))
            most += static_cast<long long>(ColladaText(child).GetLength() + 1) / 2 / stride;
    }
    const ColladaText countText(ColladaXml::FindAttribute(group, "count"));
    const char* cursor = countText.Begin();
    long long polygons = std::max(ColladaXml::ParseInt(cursor), 0);
    long long announced = 0;
    if (shape == Shape::eTRIANGLES) {
        announced = 3 * polygons;
    } else {
        polygons = std::min<long long>(polygons, mCountsRead);
        for (int count = 0; count < polygons; ++count)
            announced += std::max(mBuffers.mCounts[count], 0);
    }
    announced = std::min(announced, most);
    if (announced > 0 && corners + announced <= INT_MAX &&
        mMesh.ReservePolygons(static_cast<int>(std::min(polygons, announced)), static_cast<int>(announced)))
        mExpectedCorners = corners + announced;
}

bool ColladaPrimitiveGroups::ResolveInputs(const Element* group, std::vector<Input>& inputs,
                                           long long& vertexOffset, long long& stride)
{
    // The VERTEX input and the stride first; then the other inputs in
    // document order, their attributes read where the tree holds them:
    // every mesh of a document passes here.
    bool vertices = false;
    long long largestOffset = -1;
    for (Element* child = ColladaXml::FirstChild(group); child;
         child = ColladaXml::NextSibling(child)) {
        if (!ColladaXml::IsNamed(child, "input"))
            continue;
        const long long offset = ColladaXml::GetOffsetAttribute(child);
        largestOffset = std::max(largestOffset, offset);
        const ColladaText semantic(ColladaXml::FindAttribute(child, "semantic"));
        if (std::strcmp(semantic.Begin(), "VERTEX") == 0) {
            vertexOffset = offset;
            vertices = true;
        }
    }
    if (!vertices) {
        mError("No vertices defined in mesh ");
        return false;
    }
    stride = std::max(largestOffset + 1, 1LL);

    for (Element* child = ColladaXml::FirstChild(group); child;
         child = ColladaXml::NextSibling(child)) {
        if (!ColladaXml::IsNamed(child, "input"))
            continue;
        const ColladaText semanticText(ColladaXml::FindAttribute(child, "semantic"));
        const char* semantic = semanticText.Begin();
        if (std::strcmp(semantic, "VERTEX") == 0)
            continue;
        const ColladaText setText(ColladaXml::FindAttribute(child, "set"));
        const char* cursor = setText.Begin();
        const int set = ColladaXml::ParseInt(cursor);
        if (set < 0 || set >= kMaxLayers) {
            Warn(KString("set ") + Text(set) + " of input " + KRudQuotedText(semantic) +
                 " is not read: sets run from 0 to " + Text(kMaxLayers - 1));
            continue;
        }
        while (mMesh.GetLayerCount() <= set)
            mMesh.CreateLayer();
        const ColladaText sourceText(ColladaXml::FindAttribute(child, "source"));
        const char* reference = sourceText.Begin();
        const char* id = *reference != '\0' ? reference + 1 : "";
        const Element* sourceElement = ColladaXml::FindChildById(mMeshElement, id);
        if (!sourceElement) {
            mError(KString("source \"") + KRudQuotedText(reference) + "\" not found as <source> for <input>");
            return false;
        }
        Kind kind;
        if (std::strcmp(semantic, "NORMAL") == 0) {
            kind = Kind::eNORMAL;
        } else if (std::strcmp(semantic, "COLOR") == 0) {
            kind = Kind::eCOLOR;
        } else if (std::strcmp(semantic, "UV") == 0 || std::strcmp(semantic, "TEXCOORD") == 0) {
            kind = Kind::eUV;
        } else {
            Warn(KString("Unknown property for polygons: ") + KRudQuotedText(semantic));
            continue;
        }
        Source* source = Parse(sourceElement, kind, reference);
        if (!source)
            return false;
        const ColladaText name(ColladaXml::FindAttribute(sourceElement, "name"));
        Output& output = OutputOf(kind, set, name.Begin());
        if (output.mGroup == mGroupCount) {
            Warn(KString("input ") + KRudQuotedText(semantic) + " of set " + Text(set) +
                 " repeated in a primitive group: the first is read");
            continue;
        }
        output.mGroup = mGroupCount;
        inputs.push_back({ColladaXml::GetOffsetAttribute(child), source, &output});
    }
    return true;
}

ColladaPrimitiveGroups::Source* ColladaPrimitiveGroups::Parse(const Element* element, Kind kind,
                                                              const char* reference)
{
    for (const std::unique_ptr<Source>& source : mBuffers.mSources) {
        if (source->mElement == element && source->mKind == kind)
            return source.get();
    }
    auto source = std::make_unique<Source>();
    source->mElement = element;
    source->mKind = kind;
    bool read = false;
    switch (kind) {
    case Kind::eNORMAL: read = ColladaXml::ReadVector3Source(element, source->mNormals); break;
    case Kind::eCOLOR: read = ColladaXml::ReadColorSource(element, source->mColors); break;
    case Kind::eUV: read = ColladaXml::ReadVector2Source(element, source->mUVs); break;
    }
    if (!read) {
        mError(KString("reading array in <source>: ") + KRudQuotedText(reference));
        return nullptr;
    }
    mBuffers.mSources.push_back(std::move(source));
    return mBuffers.mSources.back().get();
}

ColladaPrimitiveGroups::Output& ColladaPrimitiveGroups::OutputOf(Kind kind, int layerIndex,
                                                                 const char* name)
{
    for (const std::unique_ptr<Output>& output : mBuffers.mOutputs) {
        if (output->mKind == kind && output->mLayer == layerIndex)
            return *output;
    }
    auto output = std::make_unique<Output>();
    output->mKind = kind;
    output->mLayer = layerIndex;
    KRudLayer& layer = *mMesh.GetLayer(layerIndex);
    KRudLayerElement* element = nullptr;
    bool made = false;
    switch (kind) {
    case Kind::eNORMAL:
        output->mNormals = layer.GetNormals();
        if (!output->mNormals && (output->mNormals = KRudLayerElementNormal::Create(&mMesh, ""))) {
            layer.SetNormals(output->mNormals);
            made = true;
        }
        element = output->mNormals;
        break;
    case Kind::eCOLOR:
        output->mColors = layer.GetVertexColors();
        if (!output->mColors &&
            (output->mColors = KRudLayerElementVertexColor::Create(&mMesh, ""))) {
            layer.SetVertexColors(output->mColors);
            made = true;
        }
        element = output->mColors;
        break;
    case Kind::eUV:
        output->mUVs = layer.GetUVs(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
        if (!output->mUVs && (output->mUVs = KRudLayerElementUV::Create(&mMesh, ""))) {
            layer.SetUVs(output->mUVs, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
            made = true;
        }
        element = output->mUVs;
        break;
    }
    // An element that could not be made: memory ran out.
    if (!element)
        throw std::bad_alloc();
    if (made)
        element->SetName(name);
    output->mPointItems = !made && kind != Kind::eNORMAL &&
                          element->GetMappingMode() == KRudLayerElement::eBY_CONTROL_POINT;
    element->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    element->SetReferenceMode(kind == Kind::eNORMAL ? KRudLayerElement::eDIRECT
                                                    : KRudLayerElement::eINDEX_TO_DIRECT);
    mBuffers.mOutputs.push_back(std::move(output));
    return *mBuffers.mOutputs.back();
}

void ColladaPrimitiveGroups::ReadCorners(const char* cursor, Shape shape,
                                         const std::vector<Input>& inputs, int material,
                                         long long vertexOffset, long long stride)
{
    std::vector<Run>& runs = mBuffers.mRuns;
    for (;;) {
        const long long wanted = CornersWanted(shape);
        if (wanted == 0) {
            // The counts ran out: corners left over make no polygon.
            if (ColladaXml::ParseIntList(cursor, mBuffers.mIntegers, 1) > 0)
                ++mDropped;
            return;
        }
        const int limit = wanted > INT_MAX / stride ? INT_MAX : static_cast<int>(wanted * stride);
        const int count = ColladaXml::ParseIntList(cursor, mBuffers.mIntegers, limit);
        if (count == 0)
            return;
        const Corners corners{mBuffers.mIntegers.GetArray(), count, vertexOffset, stride};
        if (shape == Shape::eTRISTRIPS || shape == Shape::eTRIFANS) {
            MakeStripTriangles(corners, shape, inputs, material);
            continue;
        }
        const int first = mMesh.GetPolygonVertexCount();
        runs.clear();
        MakePolygons(corners, shape, material, runs);
        for (const Input& input : inputs)
            Write(input, corners, first, runs);
    }
}

long long ColladaPrimitiveGroups::CornersWanted(Shape shape)
{
    switch (shape) {
    case Shape::eTRIANGLES:
        return kBatchCorners / 3 * 3;
    case Shape::ePOLYGONS:
    case Shape::eTRISTRIPS:
    case Shape::eTRIFANS:
        return LLONG_MAX;
    case Shape::ePOLYLIST:
        break;
    }
    // Polygons without corners come first: they are dropped at once.
    while (mNextCount < mCountsRead && mBuffers.mCounts[mNextCount] <= 0) {
        ++mNextCount;
        ++mDropped;
    }
    long long corners = 0;
    for (int next = mNextCount; next < mCountsRead && corners < kBatchCorners; ++next)
        corners += std::max(mBuffers.mCounts[next], 0);
    return corners;
}

void ColladaPrimitiveGroups::MakeStripTriangles(const Corners& corners, Shape shape,
                                                const std::vector<Input>& inputs, int material)
{
    // Whole corners only; a strip of fewer than three makes nothing.
    const long long count = corners.mCount / corners.mStride;
    const long long triangles = count - 2;
    if (corners.mCount % corners.mStride != 0 || triangles < 1)
        ++mDropped;
    KArrayTemplate<int>& made = mBuffers.mTriangles;
    // A batch is a triangle's integers at least, which its <p> holds.
    const long long perBatch = std::max(1LL, kBatchCorners / (3 * corners.mStride));
    for (long long batch = 0; batch < triangles; batch += perBatch) {
        const long long end = std::min(triangles, batch + perBatch);
        const int integers = static_cast<int>((end - batch) * 3 * corners.mStride);
        made.SetCount(integers);
        int* out = made.GetArray();
        if (made.GetCount() != integers || !out) {
            ++mDropped;
            return;
        }
        for (long long triangle = batch; triangle < end; ++triangle) {
            // A strip's odd triangles turn the other way: their first two
            // corners swap, so that all face as the first does.
            long long take[3] = {triangle, triangle + 1, triangle + 2};
            if (shape == Shape::eTRIFANS)
                take[0] = 0;
            else if (triangle % 2 == 1)
                std::swap(take[0], take[1]);
            for (long long corner : take) {
                const int* from = corners.mIntegers + corner * corners.mStride;
                out = std::copy(from, from + corners.mStride, out);
            }
        }
        const Corners batchCorners{made.GetArray(), made.GetCount(), corners.mVertexOffset, corners.mStride};
        const int first = mMesh.GetPolygonVertexCount();
        std::vector<Run>& runs = mBuffers.mRuns;
        runs.clear();
        MakePolygons(batchCorners, Shape::eTRIANGLES, material, runs);
        for (const Input& input : inputs)
            Write(input, batchCorners, first, runs);
    }
}

void ColladaPrimitiveGroups::MakePolygons(const Corners& corners, Shape shape, int material,
                                          std::vector<Run>& runs)
{
    // Corner k starts at integer k x stride.
    const long long count = (corners.mCount + corners.mStride - 1) / corners.mStride;
    auto polygon = [&](long long first, long long size) {
        if (size < 3 || !AreCornersValid(corners, first, size)) {
            ++mDropped;
            return;
        }
        mMesh.AppendPolygon(material, corners.mIntegers + first * corners.mStride + corners.mVertexOffset,
                            static_cast<int>(size), static_cast<int>(corners.mStride));
        if (!runs.empty() && runs.back().mEnd == first)
            runs.back().mEnd = first + size;
        else
            runs.push_back({first, first + size});
    };
    switch (shape) {
    case Shape::eTRIANGLES:
    case Shape::eTRISTRIPS:
    case Shape::eTRIFANS:
        // Strips and fans come as their triangles.
        for (long long first = 0; first < count; first += 3)
            polygon(first, std::min<long long>(3, count - first));
        break;
    case Shape::ePOLYGONS:
        polygon(0, count);
        break;
    case Shape::ePOLYLIST:
        // The counts run on from one <p> to the next; a polygon lies within
        // one <p>, and corners left when the counts run out are dropped.
        for (long long first = 0; first < count;) {
            if (mNextCount == mCountsRead) {
                ++mDropped;
                break;
            }
            const long long size = std::max(mBuffers.mCounts[mNextCount++], 0);
            if (first + size > count) {
                ++mDropped;
                break;
            }
            polygon(first, size);
            first += size;
        }
        break;
    }
}

bool ColladaPrimitiveGroups::AreCornersValid(const Corners& corners, long long first, long long size) const
{
    const int points = mMesh.GetControlPointsCount();
    for (long long corner = first; corner < first + size; ++corner) {
        if (ItemOf(corners, corner, corners.mVertexOffset, points) < 0)
            return false;
    }
    return true;
}

int ColladaPrimitiveGroups::ItemOf(const Corners& corners, long long corner, long long offset, int items)
{
    const long long at = corner * corners.mStride + offset;
    if (offset < 0 || at >= corners.mCount)
        return -1;
    const int value = corners.mIntegers[at];
    return value >= 0 && value < items ? value : -1;
}

void ColladaPrimitiveGroups::Write(const Input& input, const Corners& corners, int first,
                                   const std::vector<Run>& runs)
{
    Output& output = *input.mOutput;
    Fill(output, first);
    const int kept = mMesh.GetPolygonVertexCount() - first;
    const int items = input.mSource->GetCount();
    // The input's item of each corner kept, in order, with the corner's
    // place in the mesh; -1 where the corner's integer names none.
    auto each = [&](auto write) {
        int meshCorner = first;
        for (const Run& run : runs) {
            for (long long corner = run.mFirst; corner < run.mEnd; ++corner)
                write(ItemOf(corners, corner, input.mOffset, items), meshCorner++);
        }
    };
    if (output.mKind == Kind::eNORMAL) {
        // A corner without its normal gets its control point's, as corners
        // without normals do.
        const KRudVector4* normals = input.mSource->mNormals.GetArray();
        const int* points = mMesh.GetPolygonVertices();
        output.mByPoint = output.mByPoint && (!output.mPointSource || output.mPointSource == input.mSource);
        output.mPointSource = output.mByPoint ? input.mSource : nullptr;
        Append(output.mNormals->GetDirectArray(), kept, output.mRoom, mExpectedCorners, [&](KRudVector4* block) {
            each([&](int item, int meshCorner) {
                *block++ = item >= 0 ? normals[item] : KRudVector4();
                if (item < 0)
                    AddGap(output, meshCorner);
                output.mByPoint = output.mByPoint && item == points[meshCorner];
            });
        });
    } else {
        const int start = StartOf(output, *input.mSource);
        const int* points = mMesh.GetPolygonVertices();
        Append(IndicesOf(output), kept, output.mRoom, mExpectedCorners, [&](int* block) {
            each([&](int item, int meshCorner) {
                *block++ = item >= 0 ? start + item : UnsetItem(output, points[meshCorner]);
                mLostValues += item < 0;
            });
        });
    }
    output.mCovered += kept;
}

void ColladaPrimitiveGroups::AddGap(Output& output, int corner)
{
    ++mLostValues;
    if (!output.mGaps.empty() && output.mGaps.back().mEnd == corner)
        ++output.mGaps.back().mEnd;
    else
        output.mGaps.push_back({corner, corner + 1});
}

int ColladaPrimitiveGroups::UnsetItem(Output& output, int point)
{
    if (output.mPointItems)
        return point;
    if (output.mFiller < 0) {
        output.mFiller = output.mKind == Kind::eCOLOR ? output.mColors->GetDirectArray().Add(kNoColor)
                                                      : output.mUVs->GetDirectArray().Add(kNoUV);
    }
    return output.mFiller;
}

KRudLayerElementArrayTemplate<int>& ColladaPrimitiveGroups::IndicesOf(Output& output)
{
    return output.mKind == Kind::eCOLOR ? output.mColors->GetIndexArray()
                                        : output.mUVs->GetIndexArray();
}

int ColladaPrimitiveGroups::StartOf(Output& output, const Source& source)
{
    for (const auto& start : output.mStarts) {
        if (start.first == &source)
            return start.second;
    }
    const int start = output.mKind == Kind::eCOLOR
                          ? AppendItems(output.mColors->GetDirectArray(), source.mColors)
                          : AppendItems(output.mUVs->GetDirectArray(), source.mUVs);
    output.mStarts.emplace_back(&source, start);
    return start;
}

void ColladaPrimitiveGroups::Fill(Output& output, int count)
{
    if (output.mCovered >= count)
        return;
    const int missing = count - output.mCovered;
    if (output.mKind == Kind::eNORMAL) {
        Append(output.mNormals->GetDirectArray(), missing, output.mRoom, mExpectedCorners, [](KRudVector4*) {});
        output.mGaps.push_back({output.mCovered, count});
    } else if (output.mPointItems) {
        const int* points = mMesh.GetPolygonVertices() + output.mCovered;
        Append(IndicesOf(output), missing, output.mRoom, mExpectedCorners,
               [&](int* block) { std::copy(points, points + missing, block); });
    } else {
        const int filler = UnsetItem(output, -1);
        Append(IndicesOf(output), missing, output.mRoom, mExpectedCorners,
               [&](int* block) { std::fill(block, block + missing, filler); });
    }
    output.mCovered = count;
}

void ColladaPrimitiveGroups::Finish(const KArrayTemplate<KRudVector4>& pointNormals)
{
    const int corners = mMesh.GetPolygonVertexCount();
    bool gaps = false;
    for (const std::unique_ptr<Output>& output : mBuffers.mOutputs) {
        // Without normals from any group, layer 0's are computed for every
        // control point.
        if (output->mKind == Kind::eNORMAL && output->mLayer == 0 && output->mGroup < 0)
            continue;
        Fill(*output, corners);
        gaps = gaps || !output->mGaps.empty();
    }
    for (const std::unique_ptr<Output>& output : mBuffers.mOutputs)
        KeepNormalsByPoint(*output);
    const bool givenByPoint = pointNormals.GetCount() > 0 && pointNormals.GetCount() >= mMesh.GetControlPointsCount();
    // Layer 0's normals, when no group gave any: those of the control points.
    const Output& layerNormals = *mBuffers.mOutputs.front();
    if (layerNormals.mGroup < 0 && givenByPoint) {
        layerNormals.mNormals->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
        layerNormals.mNormals->SetReferenceMode(KRudLayerElement::eDIRECT);
        AppendItems(layerNormals.mNormals->GetDirectArray(), pointNormals);
    }
    for (const std::unique_ptr<Output>& output : mBuffers.mOutputs) {
        if (output->mNormals) {
            GiveBackRoom(output->mNormals->GetDirectArray());
        } else {
            GiveBackRoom(IndicesOf(*output));
            if (output->mColors)
                GiveBackRoom(output->mColors->GetDirectArray());
            else
                GiveBackRoom(output->mUVs->GetDirectArray());
        }
    }
    if (layerNormals.mGroup < 0 && !givenByPoint)
        mMesh.ComputeVertexNormals(false);
    if (gaps)
        FillNormalGaps(givenByPoint ? pointNormals : KArrayTemplate<KRudVector4>());
    if (mDropped > 0 || mLostValues > 0) {
        KString text = KString("geometry ") + KRudQuotedText(ColladaXml::GetAttribute(mMeshElement->parent, "id")) + ":";
        if (mDropped > 0)
            text += KString(" polygons dropped: ") + Text(mDropped) +
                    " (fewer than 3 corners, or positions outside their <p> or <vertices>)";
        if (mDropped > 0 && mLostValues > 0)
            text += ";";
        if (mLostValues > 0)
            text += KString(" corner values dropped: ") + Text(mLostValues) +
                    " (indices outside their <p> or source; the corners take what corners without them do)";
        Warn(text);
    }
}

void ColladaPrimitiveGroups::KeepNormalsByPoint(Output& output)
{
    const Source* source = output.mPointSource;
    if (!output.mNormals || !output.mByPoint || !source || !output.mGaps.empty() ||
        source->mNormals.GetCount() != mMesh.GetControlPointsCount())
        return;
    KRudLayerElementArrayTemplate<KRudVector4>& direct = output.mNormals->GetDirectArray();
    direct.Clear();
    AppendItems(direct, source->mNormals);
    output.mNormals->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
    output.mNormals->SetReferenceMode(KRudLayerElement::eDIRECT);
}

void ColladaPrimitiveGroups::FillNormalGaps(const KArrayTemplate<KRudVector4>& given)
{
    // The control points' normals given, else computed from the polygons,
    // with layer 0's own normals set aside meanwhile.
    KRudLayerElementNormal* computed = nullptr;
    if (given.GetCount() == 0) {
        KRudLayer& layer = *mMesh.GetLayer(0);
        KRudLayerElementNormal* own = layer.GetNormals();
        layer.SetNormals(nullptr);
        mMesh.ComputeVertexNormals(false);
        computed = layer.GetNormals();
        layer.SetNormals(own);
        if (!computed)
            return;
    }
    KRudLayerElementArrayTemplate<KRudVector4>* pointNormals = computed ? &computed->GetDirectArray() : nullptr;
    const int points = pointNormals ? pointNormals->GetCount() : given.GetCount();
    const KRudVector4* byPoint =
        pointNormals ? pointNormals->GetLocked(KRudLayerElementArray::eLOCK_READ) : given.GetArray();
    const int* corners = mMesh.GetPolygonVertices();
    for (const std::unique_ptr<Output>& output : mBuffers.mOutputs) {
        if (output->mGaps.empty() || !byPoint)
            continue;
        KRudLayerElementArrayTemplate<KRudVector4>& direct = output->mNormals->GetDirectArray();
        KRudVector4* normals = direct.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE);
        if (!normals)
            continue;
        for (const Run& gap : output->mGaps) {
            for (long long corner = gap.mFirst; corner < gap.mEnd; ++corner) {
                const int point = corners[corner];
                normals[corner] = point >= 0 && point < points ? byPoint[point] : KRudVector4();
            }
        }
        direct.Release(&normals);
    }
    if (computed) {
        KRudVector4* locked = const_cast<KRudVector4*>(byPoint);
        if (locked)
            pointNormals->Release(&locked);
        computed->Destroy();
    }
}

void ColladaPrimitiveGroups::Warn(const KString& text)
{
    mMessages.Warning(text);
}

}  // namespace rudsdk_20102
