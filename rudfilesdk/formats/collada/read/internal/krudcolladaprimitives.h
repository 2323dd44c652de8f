// Internal to the Collada reader: a mesh's primitive groups made into its
// polygons, and what their inputs give each polygon corner.
#ifndef RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAPRIMITIVES_H
#define RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAPRIMITIVES_H

// A primitive group (<polygons>, <polylist>, <triangles>, <tristrips>,
// <trifans>) lists its corners in <p> elements: each corner is stride
// integers, one for each input at the input's offset. Each <p> of a strip
// or fan is its triangles, in the winding of its first. The VERTEX input's integer is the corner's
// control point; NORMAL, COLOR and TEXCOORD (or UV) inputs number the items
// of a <source> of the mesh, and their "set" is the layer that receives
// them: normals by polygon vertex (by control point when every corner
// names its control point's item of one source of an item a point, as a
// document keys normals by point), colours and UVs (texture channel 13) by
// polygon vertex through indices into their direct arrays.
//
// Nothing a file says is trusted. A polygon is made only when it has at
// least three corners and each corner's VERTEX integer lies within its <p>
// and names a control point; the others are dropped. A corner whose
// integer of another input lies outside its <p> or names no item of the
// source loses that input's value: it gets what corners without data get
// (below). Both are counted in one warning per mesh. Sets outside
// 0..kMaxLayers - 1 are refused. A
// source is read once per mesh however many groups use it, and its items
// join an element's direct array once, the indices shifted by where they
// start there. Every element a group writes holds an entry for each corner
// of the mesh: corners whose group gives it nothing get their control
// point's value where <vertices> gave one, else normals computed from the
// polygons, a white colour or the UV (0, 0).

#include <functional>
#include <memory>
#include <vector>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/collada/internal/krudcolladamessages.h"

struct _xmlNode;

namespace rudsdk_20102 {

template <typename T>
class KRudLayerElementArrayTemplate;
class KRudMesh;

class ColladaPrimitiveGroups {
    struct Source;
    struct Output;

public:
    // The layers a mesh may have.
    static constexpr int kMaxLayers = 16;
    // The corners read at a time (but for a <polygons> polygon, which is
    // read whole).
    static constexpr long long kBatchCorners = 65536;

    // An input of a group that is read.
    struct Input {
        long long mOffset;
        Source* mSource;
        Output* mOutput;
    };
    // Corners [first, end) of a batch or of the mesh.
    struct Run {
        long long mFirst;
        long long mEnd;
    };
    // What the groups of a mesh are read in; a reader keeps them for its
    // next mesh, as a document's meshes are many and mostly small.
    struct Buffers {
        Buffers();
        ~Buffers();
        Buffers(Buffers&& other);
        Buffers& operator=(Buffers&& other);

        // The sources and outputs of the mesh under way (none between
        // meshes), layer 0's normals the first output.
        std::vector<std::unique_ptr<Source>> mSources;
        std::vector<std::unique_ptr<Output>> mOutputs;
        std::vector<Input> mInputs;
        std::vector<Run> mRuns;
        // The integers of the batch being read, and the polylist counts.
        KArrayTemplate<int> mIntegers;
        KArrayTemplate<int> mCounts;
        // The corners of a batch of a strip's or fan's triangles.
        KArrayTemplate<int> mTriangles;
    };

    // Groups of meshElement (which holds their sources) read into mesh,
    // whose layer 0 has its normal element, in buffers; errors go to error,
    // warnings to messages.
    ColladaPrimitiveGroups(const KRudColladaMessages& messages, const _xmlNode* meshElement, KRudMesh& mesh,
                           Buffers& buffers, std::function<void(const KString&)> error);
    ~ColladaPrimitiveGroups();
    ColladaPrimitiveGroups(const ColladaPrimitiveGroups&) = delete;
    ColladaPrimitiveGroups& operator=(const ColladaPrimitiveGroups&) = delete;

    // The polygons of a group, each with the material index, and their
    // corners' data. False, reported, for a group without a VERTEX input, a
    // source that is missing or does not read.
    bool Read(const _xmlNode* group, int material);
    // After the last group: every element completed to every corner, layer
    // 0's normals those of the control points when no group gave any (the
    // pointNormals <vertices> gave, one a control point, else computed),
    // and the warning of the polygons dropped.
    void Finish(const KArrayTemplate<KRudVector4>& pointNormals);

private:
    enum class Kind { eNORMAL, eCOLOR, eUV };
    enum class Shape { eTRIANGLES, ePOLYLIST, ePOLYGONS, eTRISTRIPS, eTRIFANS };
    // The integers of a batch: corner k's input at offset o is integer
    // k x stride + o.
    struct Corners {
        const int* mIntegers;
        long long mCount;
        long long mVertexOffset;
        long long mStride;
    };
    // The group's inputs that are read, each with its source parsed and
    // its output; false, reported, when one fails.
    bool ResolveInputs(const _xmlNode* group, std::vector<Input>& inputs, long long& vertexOffset,
                       long long& stride);
    // Room in the mesh for the corners a <triangles> or <polylist>
    // announces (its "count", a polylist's counts added up), no more than
    // its <p> texts can hold, so that the mesh and the elements its inputs
    // write are sized once for the group rather than grown batch by batch.
    void Reserve(const _xmlNode* group, Shape shape, long long stride);
    // The source read as a kind, once; null, reported, when it does not
    // read.
    Source* Parse(const _xmlNode* element, Kind kind, const char* reference);
    // The output of a kind in a layer, its element made when missing.
    Output& OutputOf(Kind kind, int layer, const char* name);
    // The polygons of a <p> at cursor, and their corners' data, read a batch
    // of whole polygons at a time.
    void ReadCorners(const char* cursor, Shape shape, const std::vector<Input>& inputs,
                     int material, long long vertexOffset, long long stride);
    // The corners of the next batch's polygons; 0 when a polylist's counts
    // ran out.
    long long CornersWanted(Shape shape);
    // The triangles of a strip's or fan's corners, a batch at a time, each
    // made as a batch of a <triangles>.
    void MakeStripTriangles(const Corners& corners, Shape shape, const std::vector<Input>& inputs,
                            int material);
    // The polygons of a batch; the corners of those made go to runs.
    void MakePolygons(const Corners& corners, Shape shape, int material, std::vector<Run>& runs);
    // Whether every corner of the polygon names a control point.
    bool AreCornersValid(const Corners& corners, long long first, long long size) const;
    // The item of items that the corner's integer at offset names; -1 when
    // the integer lies outside the batch or names none.
    static int ItemOf(const Corners& corners, long long corner, long long offset, int items);
    // The input's data of the corners in runs, made from mesh corner first
    // on.
    void Write(const Input& input, const Corners& corners, int first, const std::vector<Run>& runs);
    // The normal output's corner lost its value: it is filled as a gap.
    void AddGap(Output& output, int corner);
    // The direct item of a colour or UV output that a corner of the control
    // point without data takes: the point's own, else the filler.
    int UnsetItem(Output& output, int point);
    // Where the source's items start in a colour or UV output's direct
    // array, appended there on first use.
    int StartOf(Output& output, const Source& source);
    KRudLayerElementArrayTemplate<int>& IndicesOf(Output& output);
    // Entries for the output's corners up to count that lack one.
    void Fill(Output& output, int count);
    // A normal output whose corners each name, in one source of an item a
    // control point, their control point's item holds that source by
    // control point, as the document keys it.
    void KeepNormalsByPoint(Output& output);
    // The control points' normals in the normal outputs' gaps: byPoint, or
    // normals computed from the polygons when it is empty.
    void FillNormalGaps(const KArrayTemplate<KRudVector4>& byPoint);
    void Warn(const KString& text);

    KRudColladaMessages mMessages;
    std::function<void(const KString&)> mError;
    const _xmlNode* mMeshElement;
    KRudMesh& mMesh;
    Buffers& mBuffers;
    int mGroupCount = 0;
    // The polylist counts read and the next to use.
    int mCountsRead = 0;
    int mNextCount = 0;
    // The mesh's corners once the group read is whole, as announced.
    long long mExpectedCorners = 0;
    // The polygons dropped, and the values corners lost.
    long long mDropped = 0;
    long long mLostValues = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAPRIMITIVES_H
