// KRudScene: the passes that move materials and textures between the layer
// elements' pointers and the nodes' connections.

#include <algorithm>
#include <type_traits>
#include <vector>

#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"

namespace rudsdk_20102 {

namespace {

constexpr int kFirstChannel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
constexpr int kLastChannel = KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR;

// The element of a layer a pass works on, and how to take it off the layer.
template <class T>
struct Slot;

// A material element's direct array shows the materials of one of the
// nodes that use its geometry (KRudLayerElementMaterial): its indices name
// that node's materials, whichever node last took the geometry. A pass that
// filled it from another node's would give that node's materials to it.
template <>
struct Slot<KRudSurfaceMaterial> {
    static KRudLayerElementTemplate<KRudSurfaceMaterial*>* Get(KRudLayer& layer, int) { return layer.GetMaterials(); }
    static void Clear(KRudLayer& layer, int) { layer.SetMaterials(nullptr); }
    static KRudNode* NodeOf(const KRudLayerElementTemplate<KRudSurfaceMaterial*>& element, const KRudGeometry& geometry)
    {
        const int instance = static_cast<const KRudLayerElementMaterial&>(element).GetInstance();
        return KRudCast<KRudNode>(KRudDstObjectOfClass(geometry.GetRootProperty(), KRudNode::ClassId, instance));
    }
};

template <>
struct Slot<KRudTexture> {
    static KRudLayerElementTemplate<KRudTexture*>* Get(KRudLayer& layer, int channel)
    {
        return layer.GetTextures(channel);
    }
    static void Clear(KRudLayer& layer, int channel) { layer.SetTextures(channel, nullptr); }
    static KRudNode* NodeOf(const KRudLayerElementTemplate<KRudTexture*>&, const KRudGeometry& geometry)
    {
        return geometry.GetNode();
    }
};

// The node's T objects, its sources of that class: its few sources are
// walked, where a class query would make and keep a view of them on every
// node.
template <class T>
int SourceCount(const KRudNode& node)
{
    return KRudSrcObjectCountOfClass(node.GetRootProperty(), T::ClassId);
}

template <class T>
T* Source(const KRudNode& node, int index)
{
    return KRudCast<T>(KRudSrcObjectOfClass(node.GetRootProperty(), T::ClassId, index));
}

// Index i names the node's i-th T; it becomes that object's position in the
// direct array, which takes the object when missing; -1 when the node has
// no i-th T. An element by polygon holds millions of indices naming a few
// objects: each index's position is found once, and found again only after
// the direct array took an object.
template <class T>
void IndexToDirect(KRudLayerElementTemplate<T*>& element, const KRudNode& node)
{
    element.SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    KRudLayerElementArrayTemplate<T*>& direct = element.GetDirectArray();
    KRudLayerElementArrayTemplate<int>& indices = element.GetIndexArray();
    constexpr int kUnknown = -2;
    std::vector<int> positions(static_cast<size_t>(SourceCount<T>(node)), kUnknown);
    for (int i = 0; i < indices.GetCount(); ++i) {
        const int index = indices.GetAt(i);
        const bool known = index >= 0 && index < static_cast<int>(positions.size());
        int position = known ? positions[static_cast<size_t>(index)] : kUnknown;
        if (position == kUnknown) {
            T* object = Source<T>(node, index);
            position = -1;
            if (object) {
                position = direct.Find(object);
                if (position < 0) {
                    position = direct.Add(object);
                    std::fill(positions.begin(), positions.end(), kUnknown);
                }
            }
            if (known)
                positions[static_cast<size_t>(index)] = position;
        }
        indices.SetAt(i, position);
    }
}

// Appends the node's T objects to the direct array until it holds as many.
template <class T>
void FillDirect(KRudLayerElementTemplate<T*>& element, const KRudNode& node)
{
    KRudLayerElementArrayTemplate<T*>& direct = element.GetDirectArray();
    const int count = SourceCount<T>(node);
    for (int i = direct.GetCount(); i < count; ++i) direct.Add(Source<T>(node, i));
}

// The readers' pass on one element: Direct elements are filled when fillDirect
// is set, the others are converted (only Index ones with indexOnly).
template <class T>
void BuildDirect(KRudLayerElementTemplate<T*>& element, const KRudNode& node, bool fillDirect, bool indexOnly)
{
    const KRudLayerElement::EReferenceMode mode = element.GetReferenceMode();
    if (mode == KRudLayerElement::eDIRECT) {
        if (fillDirect) FillDirect(element, node);
    } else if (!indexOnly || mode == KRudLayerElement::eINDEX) {
        IndexToDirect(element, node);
    }
}

// What the writers' pass reads, kept from one element to the next.
template <class T>
struct KConnectScratch {
    std::vector<T*> mSources;
    std::vector<int> mPositions;
};

// The writers' pass on one element used by node: Direct becomes
// IndexToDirect over an identity index; then every object pointed at is
// connected to the node and the indices are rewritten to the node's order.
// A texture element's direct array then lists the node's textures, so that
// every index still names the texture it named (a material element's
// direct array is the node's materials already).
template <class T>
void ConnectElement(KRudLayerElementTemplate<T*>& element, KRudNode& node, KConnectScratch<T>& scratch)
{
    KRudLayerElementArrayTemplate<T*>& direct = element.GetDirectArray();
    KRudLayerElementArrayTemplate<int>& indices = element.GetIndexArray();
    const int directCount = direct.GetCount();
    if (element.GetReferenceMode() == KRudLayerElement::eDIRECT) {
        element.SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        indices.Resize(directCount);
        for (int i = 0; i < directCount; ++i) indices.SetAt(i, i);
    }
    if (element.GetReferenceMode() != KRudLayerElement::eINDEX_TO_DIRECT) return;

    KRudProperty root(node.GetRootProperty());
    std::vector<T*>& sources = scratch.mSources;
    std::vector<int>& positions = scratch.mPositions;
    positions.clear();
    for (int d = 0; d < directCount; ++d) {
        T* object = direct.GetAt(d);
        if (object && !root.IsConnectedSrcObject(object)) root.ConnectSrcObject(object);
        int position = -1;
        if (object) {
            // Read after the connection, which appends object.
            KRudSrcObjectsOfClass(node.GetRootProperty(), T::ClassId, sources);
            const auto found = std::find(sources.begin(), sources.end(), object);
            position = found != sources.end() ? static_cast<int>(found - sources.begin()) : -1;
        }
        positions.push_back(position);
    }
    // The indices are rewritten in one borrowed block: one lock, not two
    // per index.
    const int indexCount = indices.GetCount();
    if (int* items = indexCount > 0 ? indices.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE) : nullptr) {
        for (int i = 0; i < indexCount; ++i) {
            const int entry = items[i];
            items[i] = entry >= 0 && entry < directCount ? positions[entry] : -1;
        }
        indices.Release(&items);
    }
    if constexpr (std::is_same<T, KRudTexture>::value) {
        KRudSrcObjectsOfClass(node.GetRootProperty(), T::ClassId, sources);
        const int count = static_cast<int>(sources.size());
        direct.Resize(count);
        for (int n = 0; n < count; ++n) direct.SetAt(n, sources[static_cast<size_t>(n)]);
    }
}

// Runs visit(geometry) on every geometry member of the scene, in member
// order: through the view of them a reader made, else a walk of the
// members, where a class query would first make and keep such a view.
template <class Visit>
void ForEachGeometry(const KRudScene& scene, Visit visit)
{
    KRudForEachSourceObjectOfViewed<KRudGeometry>(scene.GetRootProperty(), visit);
}

// Runs visit(element, node) on every T element of the channels of every
// layer of every geometry member that has a node, with the node whose
// objects the element names.
template <class T, class Visit>
void ForEachElementWithNode(const KRudScene& scene, int firstChannel, int lastChannel, Visit visit)
{
    ForEachGeometry(scene, [&](KRudGeometry& geometry) {
        if (!geometry.GetNode()) return;
        for (int channel = firstChannel; channel <= lastChannel; ++channel) {
            for (int l = 0; l < geometry.GetLayerCount(); ++l) {
                KRudLayerElementTemplate<T*>* element = Slot<T>::Get(*geometry.GetLayer(l), channel);
                if (KRudNode* node = element ? Slot<T>::NodeOf(*element, geometry) : nullptr)
                    visit(*element, *node, channel);
            }
        }
    });
}

template <class T>
void ConnectAll(const KRudScene& scene, int firstChannel, int lastChannel)
{
    // Connecting objects to the nodes leaves the geometries' nodes as they
    // were: they are read once a geometry.
    std::vector<KRudNode*> nodes;
    KConnectScratch<T> scratch;
    ForEachGeometry(scene, [&](KRudGeometry& member) {
        KRudGeometry* geometry = &member;
        KRudDstObjectsOfClass(geometry->GetRootProperty(), KRudNode::ClassId, nodes);
        for (int channel = firstChannel; channel <= lastChannel; ++channel) {
            for (int l = 0; l < geometry->GetLayerCount(); ++l) {
                KRudLayer& layer = *geometry->GetLayer(l);
                KRudLayerElementTemplate<T*>* element = Slot<T>::Get(layer, channel);
                if (!element) continue;
                if (nodes.empty()) {
                    // Nothing would write what an unused geometry points at.
                    element->Destroy();
                    Slot<T>::Clear(layer, channel);
                    continue;
                }
                for (KRudNode* node : nodes) {
                    if (node)
                        ConnectElement(*element, *node, scratch);
                }
            }
        }
    });
}

}  // namespace

void KRudScene::ConnectMaterials()
{
    ConnectAll<KRudSurfaceMaterial>(*this, 0, 0);
}

void KRudScene::ConnectTextures()
{
    ConnectAll<KRudTexture>(*this, kFirstChannel, kLastChannel);
}

void KRudScene::BuildMaterialLayersDirectArray()
{
    ForEachElementWithNode<KRudSurfaceMaterial>(*this, 0, 0, [](auto& element, const KRudNode& node, int) {
        BuildDirect(element, node, true, false);
    });
}

void KRudScene::ConvertMaterialIndexToDirect()
{
    ForEachElementWithNode<KRudSurfaceMaterial>(*this, 0, 0, [](auto& element, const KRudNode& node, int) {
        BuildDirect(element, node, false, true);
    });
}

void KRudScene::BuildTextureLayersDirectArray()
{
    ForEachElementWithNode<KRudTexture>(*this, kFirstChannel, kLastChannel,
                                        [](auto& element, const KRudNode& node, int channel) {
                                            BuildDirect(element, node, channel == kFirstChannel, false);
                                        });
}

}  // namespace rudsdk_20102
