// The layer elements of an RUD 6 geometry: one block per element, then one
// "Layer" block per layer saying which element sits in which slot.
//
// A "Layer" entry names an element by its type and its "TypedIndex", the
// element's position among the blocks of its type (of its texture channel
// for textures and UVs) that a reader lists. So the index counts the
// blocks written and listed, never the layers: an element left out of the
// file (a UV set by "Index", a direct material, a texture without ids) has
// no index and no entry, and cannot take another layer's element. The one
// exception is a direct material or texture of a kind (channel) with
// nothing written: its entry with index 0 makes the reader build it anew.

#include <algorithm>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudgeometrywrite.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlayerwords.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshapenormals.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

// The typed indices of the elements written, by slot: the element types 1
// to 28 (channel c's textures at 13 + c) and channel c's UVs at kUVSlot + c.
class KRudWriterRud6::KLayerIndexMap {
public:
    // The UV slots begin right after the last element type, so that a channel's UVs and its
    // textures never share a counter. The UVs of channel 3, for example, are counted in slot 32.
    static constexpr int kUVSlot = 29;
    static constexpr int kSlotCount = kUVSlot + kRudTextureChannelCount;

    // The index the next element listed in slot gets.
    int Next(int slot) const { return mCounts[slot]; }
    void Add(const KRudLayerElement* element, int slot)
    {
        // If two layers hold the same element, its block is written twice and the later index
        // replaces the earlier one, so both layers name the second block.
        mIndices[{element, slot}] = mCounts[slot]++;
    }
    // -1 for an element not listed in slot.
    int Find(const KRudLayerElement* element, int slot) const
    {
        // Looked up without the [] operator, which would add an entry with index 0 for an element
        // that was never listed.
        const auto found = mIndices.find({element, slot});
        return found == mIndices.end() ? -1 : found->second;
    }

private:
    // The slot is part of the key, so an index can only be found for the slot in which it was
    // given.
    std::map<std::pair<const KRudLayerElement*, int>, int> mIndices;
    // Zeroed at the start, so the first element listed in a slot gets index 0. Next(slot) == 0
    // therefore also means that nothing has been listed there, which WriteLayers relies on.
    int mCounts[kSlotCount] = {};
};

namespace {

// Channels are counted from 0 in the loops and name tables, and this constant turns channel c into
// its element type.
constexpr int kFirstChannel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

// Opens an element block: its typed index, "Version", "Name" and the words
// of its modes.
void BeginElement(KRud& rud, const char* blockName, int typedIndex, int version,
                  const KRudLayerElement& element)
{
    rud.FieldWriteBegin(blockName);
    // The typed index is the field's own value and must come before the block opens. A layer's
    // TypedIndex entry refers to this number.
    rud.FieldWriteInt(typedIndex);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", version);
    rud.FieldWriteNamedKString("Name", element.GetName());
    rud.FieldWriteNamedString("MappingInformationType",
                              KRudMappingModeWord(element.GetMappingMode()));
    rud.FieldWriteNamedString("ReferenceInformationType",
                              KRudReferenceModeWord(element.GetReferenceMode()));
}

void EndElement(KRud& rud)
{
    // Closes the two levels BeginElement opened, innermost first. The mode checks that refuse an
    // element come before BeginElement, so no block is left open.
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// field with writeItem(item) for the first count items of array (all of
// them for a negative count).
template <typename T, typename WriteItem>
void WriteItems(KRud& rud, const char* field, KRudLayerElementArrayTemplate<T>& array,
                WriteItem writeItem, int count = -1)
{
    // The field is opened and closed even if the array is empty or cannot be locked; it then has
    // no values.
    rud.FieldWriteBegin(field);
    // A count beyond the array's length is cut down to it: a count of 1 on an empty array writes
    // nothing.
    const int items = count < 0 ? array.GetCount() : std::min(count, array.GetCount());
    if (items > 0) {
        // The array stays locked only while its values are written, and writeItem must not resize
        // it, since values points into it. Release is called just for a lock that was granted.
        if (T* values = array.GetLocked(KRudLayerElementArray::eLOCK_READ)) {
            for (int i = 0; i < items; ++i)
                writeItem(values[i]);
            array.Release(&values);
        }
    }
    rud.FieldWriteEnd();
}

void WriteIndices(KRud& rud, const char* field, KRudLayerElementArrayTemplate<int>& indices,
                  int count = -1)
{
    WriteItems(rud, field, indices, [&rud](int index) { rud.FieldWriteInt(index); }, count);
}

// The direct vectors, each through turn, and the index array.
template <typename Element, typename Turn>
void WriteVectors(KRud& rud, Element& element, const char* field, const char* indexField, Turn turn)
{
    // Only the first three components are written. The turned vector is a temporary that lives
    // until the end of the call, long enough for its data to be read.
    WriteItems(rud, field, element.GetDirectArray(),
               [&rud, &turn](const KRudVector4& v) { rud.FieldWriteDoubles(turn(v).Data(), 3); });
    // Any mode but direct gets the index field, provided there are indices; an empty index array
    // leaves the field out.
    if (element.GetReferenceMode() != KRudLayerElement::eDIRECT &&
        element.GetIndexArray().GetCount() > 0)
        WriteIndices(rud, indexField, element.GetIndexArray());
}

// The values of a user-data field of value type T.
template <typename T>
void WriteUserDataValues(KRud& rud, KRudLayerElementArray* channel)
{
    // The cast is not checked, so T must match the field's data type. The switch in WriteUserData
    // sees to that.
    auto& values = *static_cast<KRudLayerElementArrayTemplate<T>*>(channel);
    WriteItems(rud, "UserData", values, [&rud](T value) {
        // Each T compiles only its own branch. The last one is for double, the only other type
        // this is called with.
        if constexpr (std::is_same<T, bool>::value) rud.FieldWriteBool(value);
        else if constexpr (std::is_same<T, int>::value) rud.FieldWriteInt(value);
        else if constexpr (std::is_same<T, float>::value) rud.FieldWriteFloat(value);
        else rud.FieldWriteDouble(value);
    });
}

// Whether a reader makes an element of the user data: all its fields hold
// bools, ints, floats or doubles.
bool HasReadableFields(const KRudLayerElementUserData& element)
{
    // A single field of another type is enough to refuse the element, while one without fields
    // passes. The answer does not stop the block from being written; it decides whether the block
    // gets a typed index.
    for (int field = 0; field < element.GetDataCount(); ++field) {
        const int type = element.GetDataType(field).GetType();
        if (type != eRUD_BOOL && type != eRUD_INTEGER && type != eRUD_FLOAT && type != eRUD_NUMBER)
            return false;
    }
    return true;
}

void WriteUserData(KRud& rud, int typedIndex, KRudLayerElementUserData& element)
{
    BeginElement(rud, "LayerElementUserData", typedIndex, 101, element);
    rud.FieldWriteNamedInt("UserDataId", element.GetId());
    for (int field = 0; field < element.GetDataCount(); ++field) {
        const KRudDataType dataType = element.GetDataType(field);
        const char* name = element.GetDataName(field);
        rud.FieldWriteBegin("UserDataArray");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedString("UserDataType", dataType.GetName());
        // A field without a name is written with an empty one, so no null reaches the string
        // writer.
        rud.FieldWriteNamedString("UserDataName", name ? name : "");
        // The direct array holds one channel per field, each an array of its own, and an entry may
        // be null.
        auto* channel = static_cast<KRudLayerElementArray*>(element.GetDirectArray().GetAt(field));
        // A null channel is sent to the default branch along with the types that have no case.
        // Both get an empty UserData field, so every UserDataArray block has the same three
        // fields.
        switch (channel ? dataType.GetType() : eRUD_UNDEFINED) {
        case eRUD_BOOL: WriteUserDataValues<bool>(rud, channel); break;
        case eRUD_INTEGER: WriteUserDataValues<int>(rud, channel); break;
        case eRUD_FLOAT: WriteUserDataValues<float>(rud, channel); break;
        case eRUD_NUMBER: WriteUserDataValues<double>(rud, channel); break;
        default:
            rud.FieldWriteBegin("UserData");
            rud.FieldWriteEnd();
            break;
        }
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    // One index array serves all the fields of the element, so it stands once, after the last of
    // them.
    if (element.GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT)
        WriteIndices(rud, "UserDataIndex", element.GetIndexArray());
    EndElement(rud);
}

}  // namespace

bool KRudWriterRud6::WritesOldSmoothing() const
{
    // For these versions WriteMesh turns by-polygon smoothing into by-edge, and the smoothing
    // block gets version 101 with bools for values. The names have to match exactly; any other
    // version gets the newer form.
    for (const char* name : {"RUD60_DR60", "RUD200508_DR70", "RUD200602_DR75", "RUD200608",
                             "RUD200611"}) {
        if (mFileVersionName == name)
            return true;
    }
    return false;
}

KRudNode* KRudWriterRud6::ElementNode(KRudLayerContainer& geometry) const
{
    // The node being written goes first, since material and texture indices refer to its
    // connections. The geometry's own node is the fallback and may be null, so callers test the
    // result.
    return mCurrentNode ? mCurrentNode : geometry.GetNode();
}

void KRudWriterRud6::WriteGeometryLayers(KRudGeometry& geometry, bool shapes)
{
    mFileObject->FieldWriteNamedInt("GeometryVersion", 124);
    // Filled by WriteLayerElements and read by WriteLayers, so those two calls must stay in this
    // order. It is new for each geometry, which makes the typed indices start from 0 again.
    KLayerIndexMap indices;
    WriteLayerElements(geometry, geometry.Is(KRudMesh::ClassId), KRudGeometryPivot(geometry), indices);
    WriteLayers(geometry, indices);
    // With shapes false the loop ends before its first round. A null shape is passed over without
    // a warning.
    for (int i = 0; shapes && i < geometry.GetShapeCount(); ++i) {
        KRudShape* shape = geometry.GetShape(i);
        if (!shape)
            continue;
        KRudWriteShape(*mFileObject, *shape, geometry.GetShapeName(i), geometry, KRudShapeNormals::eRUD6);
        // The shape is already in the file at this point; the test only adds a line to mWarnings.
        if (KRudShapeNormalsLost(*shape, geometry)) {
            const KRudNode* node = ElementNode(geometry);
            mWarnings += "The shape \"";
            mWarnings += KRudQuotedText(geometry.GetShapeName(i));
            mWarnings += "\" of \"";
            // The node's scene name is preferred, with the geometry's own as the fallback when
            // there is no node.
            mWarnings += KRudQuotedText(node ? mSceneNames.Of(*node) : mSceneNames.Of(geometry));
            mWarnings += "\" has its normals left out: the file gives a shape back with normals of its own only "
                         "where its mesh's and its own are direct and by control point, one for each point.\n";
        }
    }
}

void KRudWriterRud6::WriteLayerElements(KRudLayerContainer& geometry, bool mesh, const KRudGeometryPivot& pivot,
                                        KLayerIndexMap& indices)
{
    KRud& rud = *mFileObject;
    const int layerCount = geometry.GetLayerCount();
    // Every element of the slot in layer order, through write(element,
    // typedIndex), which says whether it wrote a block a reader lists.
    const auto eachElement = [&](int type, bool uv, int slot, auto write) {
        // The index is offered before the write but used up only when write returns true. If
        // layers 0, 1 and 2 have an element and the one in layer 1 is refused, layer 0 gets index
        // 0 and layer 2 gets index 1. A writer may also refuse after writing its block, and the
        // next block then carries the same number.
        for (int l = 0; l < layerCount; ++l) {
            // A texture and a UV set of one channel share their type, and the uv flag picks
            // between them.
            KRudLayerElement* element = geometry.GetLayer(l)->GetLayerElementOfType(type, uv);
            if (element && write(*element, indices.Next(slot)))
                indices.Add(element, slot);
        }
    };
    // Normals, binormals and tangents; the element class rides on a null
    // pointer of its type. A normal stands across the surface, the others
    // run along it.
    const auto vectors = [&](auto* type, int elementType, const char* block, const char* field,
                             const char* index) {
        using Element = std::remove_pointer_t<decltype(type)>;
        // A scale that differs by axis has to treat the two kinds differently. Under (2, 1, 1) the
        // tangent (1, -1, 0) becomes (2, -1, 0), and the normal (1, 1, 0) must point along (0.5,
        // 1, 0) to stay at right angles to it.
        const bool across = elementType == KRudLayerElement::eNORMAL;
        eachElement(elementType, false, elementType, [&](KRudLayerElement& element, int typedIndex) {
            BeginElement(rud, block, typedIndex, 101, element);
            WriteVectors(rud, static_cast<Element&>(element), field, index, [&](const KRudVector4& v) {
                return across ? pivot.ApplyToNormal(v) : pivot.ApplyToTangent(v);
            });
            EndElement(rud);
            return true;
        });
    };
    // This whole branch is for meshes. Other geometries go straight on to the materials and
    // textures.
    if (mesh) {
        // The null pointer is never followed; it only carries the class. Each call must pair the
        // class with its own element type, since the cast inside vectors is not checked.
        vectors(static_cast<KRudLayerElementNormal*>(nullptr), KRudLayerElement::eNORMAL,
                "LayerElementNormal", "Normals", "NormalsIndex");
        vectors(static_cast<KRudLayerElementBinormal*>(nullptr), KRudLayerElement::eBINORMAL,
                "LayerElementBinormal", "Binormals", "BinormalsIndex");
        vectors(static_cast<KRudLayerElementTangent*>(nullptr), KRudLayerElement::eTANGENT,
                "LayerElementTangent", "Tangents", "TangentsIndex");
        eachElement(KRudLayerElement::ePOLYGON_GROUP, false, KRudLayerElement::ePOLYGON_GROUP,
                    [&](KRudLayerElement& element, int typedIndex) {
                        // Only the index array is written for polygon groups, so a direct element
                        // is refused. That happens before BeginElement, and no index is used up.
                        if (element.GetReferenceMode() == KRudLayerElement::eDIRECT)
                            return false;
                        BeginElement(rud, "LayerElementPolygonGroup", typedIndex, 101, element);
                        WriteIndices(rud, "PolygonGroup",
                                     static_cast<KRudLayerElementPolygonGroup&>(element).GetIndexArray());
                        EndElement(rud);
                        return true;
                    });
        eachElement(KRudLayerElement::eVERTEX_COLOR, false, KRudLayerElement::eVERTEX_COLOR,
                    [&](KRudLayerElement& element, int typedIndex) {
                        // Refused before its block is opened, so the next layer's colors take the
                        // index this element would have had.
                        if (element.GetReferenceMode() == KRudLayerElement::eINDEX)
                            return false;
                        auto& colors = static_cast<KRudLayerElementVertexColor&>(element);
                        BeginElement(rud, "LayerElementColor", typedIndex, 101, element);
                        WriteItems(rud, "Colors", colors.GetDirectArray(), [&rud](const KRudColor& c) {
                            // Four doubles for each color, with alpha last. Color index 1 thus
                            // picks the doubles at 4 to 7.
                            const double rgba[4] = {c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha()};
                            rud.FieldWriteDoubles(rgba, 4);
                        });
                        if (element.GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT)
                            WriteIndices(rud, "ColorIndex", colors.GetIndexArray());
                        EndElement(rud);
                        return true;
                    });
        for (int c = 0; c < kRudTextureChannelCount; ++c) {
            // Each channel counts its UV sets in a slot of its own, so the first set of every
            // channel has typed index 0.
            eachElement(kFirstChannel + c, true, KLayerIndexMap::kUVSlot + c,
                        [&](KRudLayerElement& element, int typedIndex) {
                            if (element.GetReferenceMode() == KRudLayerElement::eINDEX)
                                return false;
                            auto& uvs = static_cast<KRudLayerElementUV&>(element);
                            BeginElement(rud, kRudUVElementNames[c], typedIndex, 101, element);
                            // Two doubles for each UV, so a UVIndex of 2 picks the third pair, the
                            // doubles at 4 and 5.
                            WriteItems(rud, "UV", uvs.GetDirectArray(), [&rud](const KRudVector2& uv) {
                                const double values[2] = {uv[0], uv[1]};
                                rud.FieldWriteDoubles(values, 2);
                            });
                            if (element.GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT)
                                WriteIndices(rud, "UVIndex", uvs.GetIndexArray());
                            EndElement(rud);
                            return true;
                        });
        }
        const bool oldSmoothing = WritesOldSmoothing();
        eachElement(KRudLayerElement::eSMOOTHING, false, KRudLayerElement::eSMOOTHING,
                    [&](KRudLayerElement& element, int typedIndex) {
                        // Only direct smoothing by edge or by polygon is written. For the older
                        // versions WriteMesh has already turned the by-polygon elements it could
                        // convert, and they arrive here by edge.
                        const KRudLayerElement::EMappingMode mapping = element.GetMappingMode();
                        if ((mapping != KRudLayerElement::eBY_EDGE &&
                             mapping != KRudLayerElement::eBY_POLYGON) ||
                            element.GetReferenceMode() != KRudLayerElement::eDIRECT)
                            return false;
                        BeginElement(rud, "LayerElementSmoothing", typedIndex,
                                     oldSmoothing ? 101 : 102, element);
                        WriteItems(rud, "Smoothing",
                                   static_cast<KRudLayerElementSmoothing&>(element).GetDirectArray(),
                                   [&](int value) {
                                       // The older form keeps only whether a value is set: 0, 1
                                       // and 4 become false, true and true. The newer form keeps
                                       // the whole integer.
                                       if (oldSmoothing)
                                           rud.FieldWriteBool(value != 0);
                                       else
                                           rud.FieldWriteInt(value);
                                   });
                        EndElement(rud);
                        return true;
                    });
        eachElement(KRudLayerElement::eUSER_DATA, false, KRudLayerElement::eUSER_DATA,
                    [&](KRudLayerElement& element, int typedIndex) {
                        auto& userData = static_cast<KRudLayerElementUserData&>(element);
                        WriteUserData(rud, typedIndex, userData);
                        // The block is written whatever the answer. False only keeps it from being
                        // counted, and so from being named in a Layer.
                        return HasReadableFields(userData);
                    });
        eachElement(KRudLayerElement::eVISIBILITY, false, KRudLayerElement::eVISIBILITY,
                    [&](KRudLayerElement& element, int typedIndex) {
                        // Visibility has no mode check, so every such element is written and
                        // counted, with its direct values only.
                        BeginElement(rud, "LayerElementVisibility", typedIndex, 101, element);
                        WriteItems(rud, "Visibility",
                                   static_cast<KRudLayerElementVisibility&>(element).GetDirectArray(),
                                   [&rud](bool visible) { rud.FieldWriteBool(visible); });
                        EndElement(rud);
                        return true;
                    });
        // Edge and vertex creases share one element class and differ only in type and names. Their
        // blocks have version 100, unlike the other elements.
        const auto creases = [&](int type, const char* block, const char* field) {
            eachElement(type, false, type, [&](KRudLayerElement& element, int typedIndex) {
                BeginElement(rud, block, typedIndex, 100, element);
                WriteItems(rud, field, static_cast<KRudLayerElementCrease&>(element).GetDirectArray(),
                           [&rud](double value) { rud.FieldWriteDouble(value); });
                EndElement(rud);
                return true;
            });
        };
        creases(KRudLayerElement::eEDGE_CREASE, "LayerElementEdgeCrease", "EdgeCrease");
        creases(KRudLayerElement::eVERTEX_CREASE, "LayerElementVertexCrease", "VertexCrease");
    }

    // Materials and textures name the node's: without a node they mean
    // nothing.
    KRudNode* node = ElementNode(geometry);
    // Leaving here keeps the material and texture slots at 0, so WriteLayers can still add entries
    // of index 0 for direct ones.
    if (!node)
        return;
    eachElement(KRudLayerElement::eMATERIAL, false, KRudLayerElement::eMATERIAL,
                [&](KRudLayerElement& element, int typedIndex) {
                    // A direct material gets no block; whether it gets an entry is decided in
                    // WriteLayers.
                    if (element.GetReferenceMode() == KRudLayerElement::eDIRECT)
                        return false;
                    auto& indexArray = static_cast<KRudLayerElementMaterial&>(element).GetIndexArray();
                    const bool allSame = element.GetMappingMode() == KRudLayerElement::eALL_SAME;
                    BeginElement(rud, "LayerElementMaterial", typedIndex, 101, element);
                    // When one material covers everything, a single index is enough: an array of
                    // 3, 3, 3 is written as just 3. For the other mappings, -1 asks for the whole
                    // array.
                    WriteIndices(rud, "Materials", indexArray, allSame ? 1 : -1);
                    EndElement(rud);
                    return true;
                });
    // The textures connected to the node, which "TextureId" counts.
    std::vector<const KRudTexture*> nodeTextures;
    // Collected once, ahead of the channels, because the textures of all channels are looked up in
    // the same list. Its order fixes the numbers written as TextureId.
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(node); ++i)
        nodeTextures.push_back(KRudObject::GetSrcObject<KRudTexture>(node, i));
    for (int c = 0; c < kRudTextureChannelCount; ++c) {
        eachElement(kFirstChannel + c, false, kFirstChannel + c,
                    [&](KRudLayerElement& element, int typedIndex) {
                        if (element.GetReferenceMode() == KRudLayerElement::eDIRECT)
                            return false;
                        auto& textures = static_cast<KRudLayerElementTexture&>(element);
                        BeginElement(rud, kRudTextureElementNames[c], typedIndex, 101, element);
                        rud.FieldWriteNamedString("BlendMode", KRudBlendModeWord(textures.GetBlendMode()));
                        rud.FieldWriteNamedDouble("TextureAlpha", textures.GetAlpha());
                        KRudLayerElementArrayTemplate<KRudTexture*>& direct = textures.GetDirectArray();
                        const int directCount = direct.GetCount();
                        // Only indices into the direct array need translating. In the remaining
                        // mode the index is written as it stands.
                        const bool toDirect =
                            element.GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT;
                        WriteItems(rud, "TextureId", textures.GetIndexArray(), [&](int index) {
                            // The texture's place among the node's; -1 for an
                            // index past the textures or a texture the node
                            // does not have.
                            if (toDirect && index != -1) {
                                // The index counts the element's direct textures, but the file
                                // needs the place among the node's. With node textures A, B and
                                // direct textures B, C, index 0 means B and is written as 1, while
                                // index 1 means C, which the node lacks, and is written as -1.
                                const KRudTexture* texture =
                                    index >= 0 && index < directCount ? direct.GetAt(index) : nullptr;
                                const auto found = std::find(nodeTextures.begin(), nodeTextures.end(), texture);
                                // The texture itself is tested too, so that a null one gives -1
                                // whatever the list holds.
                                index = texture && found != nodeTextures.end()
                                            ? static_cast<int>(found - nodeTextures.begin())
                                            : -1;
                            }
                            rud.FieldWriteInt(index);
                        });
                        EndElement(rud);
                        // A reader lists only textures with ids.
                        return textures.GetIndexArray().GetCount() > 0;
                    });
    }
}

void KRudWriterRud6::WriteLayers(KRudLayerContainer& geometry, const KLayerIndexMap& indices)
{
    KRud& rud = *mFileObject;
    struct KEntry {
        const char* mType;
        int mTypedIndex;
    };
    // A direct material or texture is rebuilt by a reader from an entry of
    // index 0 when nothing of its kind was written.
    const auto entryOf = [&](const KRudLayerElement* element, int slot, const char* type,
                             bool rebuilt, std::vector<KEntry>& entries) {
        // Most layers fill only some of the slots, and an empty one adds no entry.
        if (!element)
            return;
        // A listed element is entered under its index. One without an index is dropped, unless it
        // is direct, of a rebuilt kind, and its slot is still empty. The last condition matters
        // because index 0 would otherwise name the block of another element.
        const int typedIndex = indices.Find(element, slot);
        if (typedIndex >= 0)
            entries.push_back({type, typedIndex});
        else if (rebuilt && element->GetReferenceMode() == KRudLayerElement::eDIRECT &&
                 indices.Next(slot) == 0)
            entries.push_back({type, 0});
    };
    // Counts the layers written, not those of the geometry: if the second of three layers is left
    // out, the third is written as Layer 1.
    int written = 0;
    std::vector<KEntry> entries;
    for (int l = 0; l < geometry.GetLayerCount(); ++l) {
        const KRudLayer& layer = *geometry.GetLayer(l);
        // The vector is shared by all the layers and must be emptied for each, or a layer would
        // repeat the entries of the one before.
        entries.clear();
        for (int type = KRudLayerElement::eNORMAL; type <= KRudLayerElement::eVISIBILITY; ++type) {
            // UVs are kept by channel and are handled in the loop below.
            if (type != KRudLayerElement::eUV) {
                // The name table starts with type 1, hence the -1. Of the types in this loop only
                // materials can be rebuilt from an entry without a block. A type with no block
                // written finds no index and adds nothing.
                entryOf(layer.GetLayerElementOfType(type), type, kRudLayerElementNames[type - 1],
                        type == KRudLayerElement::eMATERIAL, entries);
            }
        }
        for (int c = 0; c < kRudTextureChannelCount; ++c) {
            // Textures may be rebuilt and UVs may not, as the flags of the two calls say. Each
            // looks in its own slot, so a texture and a UV set of one channel cannot take each
            // other's index.
            entryOf(layer.GetLayerElementOfType(kFirstChannel + c), kFirstChannel + c,
                    kRudTextureElementNames[c], true, entries);
            entryOf(layer.GetLayerElementOfType(kFirstChannel + c, true), KLayerIndexMap::kUVSlot + c,
                    kRudUVElementNames[c], false, entries);
        }
        // A layer of which nothing was written would leave a gap in the
        // reader's numbering: it is not written either.
        if (entries.empty())
            continue;
        rud.FieldWriteBegin("Layer");
        rud.FieldWriteInt(written++);
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 100);
        for (const KEntry& entry : entries) {
            rud.FieldWriteBegin("LayerElement");
            rud.FieldWriteBlockBegin();
            rud.FieldWriteNamedString("Type", entry.mType);
            // For a listed element this is the number BeginElement put ahead of its block, and
            // together with the type it finds that block.
            rud.FieldWriteNamedInt("TypedIndex", entry.mTypedIndex);
            rud.FieldWriteBlockEnd();
            rud.FieldWriteEnd();
        }
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
}

}  // namespace rudsdk_20102
