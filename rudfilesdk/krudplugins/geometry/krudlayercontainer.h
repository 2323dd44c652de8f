#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERCONTAINER_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERCONTAINER_H

// KRudLayerContainer: the node attribute that owns a geometry's layers
// (KRudLayer) and every layer element created for it; the base of every
// geometry class.
//
// Layer 0 holds the main normals, UVs, materials and textures; further
// layers hold additional sets. Layer indices never move: layers go only
// from the end (TruncateLayers) or all at once (RemoveAllLayers,
// CopyLayers, destruction).
//
// Elements join the container's element list when their owner is set to
// it and leave it when destroyed; whatever is still listed when the
// container is destructed is deleted then.
//
// The container also answers the material and texture questions of readers
// and writers. Materials and textures are the node's or a layer element's:
// a node's materials are its KRudSurfaceMaterial sources, its textures its
// KRudTexture sources. What is added to a layer element joins the
// container's scene, as elements point at objects without connections.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

class KRudLayer;
class KRudDocument;
class KRudLayerElement;
class KRudNode;
class KRudSurfaceMaterial;
class KRudTexture;

class KRudLayerContainer : public KRudNodeAttribute {
    KRUD_OBJECT_DECLARE(KRudLayerContainer)

public:
    // --- Layers ------------------------------------------------------------------
    // Appends a new empty layer; its index.
    int CreateLayer();
    int GetLayerCount() const { return mLayers.GetCount(); }
    // Null outside 0..count - 1.
    KRudLayer* GetLayer(int index) const
    {
        return index >= 0 && index < mLayers.GetCount() ? mLayers[index] : nullptr;
    }
    // Layers whose slot of the type is filled: with uv a channel's UV slot
    // (plain types count none), else GetLayerElementOfType(type, false).
    int GetLayerCountOfType(int type, bool uv = false) const;
    // The index of the n-th layer (from 0) with GetLayerElementOfType(type,
    // uv) filled; -1 when none.
    int GetLayerIndex(int n, int type, bool uv = false) const;
    KRudLayer* GetLayerOfType(int n, int type, bool uv = false) const;
    // Clears and deletes every layer from index count on, last first.
    void TruncateLayers(int count);
    // TruncateLayers(0).
    void RemoveAllLayers();
    // RemoveAllLayers, then copies of other's layers in order.
    void CopyLayers(const KRudLayerContainer& other);
    KRudLayerContainer& operator=(const KRudLayerContainer& other);

    // --- Element list --------------------------------------------------------------
    // The element's index in the list; -1 for null.
    int AddElement(KRudLayerElement* element);
    // Removes the first occurrence.
    void RemoveElement(KRudLayerElement* element);
    int GetElementCount() const { return mElements.GetCount(); }

    // --- Materials and textures ---------------------------------------------------
    // The materials of node, or of the attribute's own node when null; the
    // first argument is not used. 0 and -1 without a node.
    int GetMaterialCount(int ignored = 0, KRudNode* node = nullptr) const;
    KRudSurfaceMaterial* GetMaterial(int index, int ignored = 0, KRudNode* node = nullptr) const;
    // The first material whose name equals name.
    int GetMaterialIndex(const char* name, int ignored = 0, KRudNode* node = nullptr) const;
    // Without toLayer: KRudNode::AddMaterial on node, or on the attribute's
    // own node when null (-1 without one). With toLayer: creates layers up
    // to layer and adds the material to the layer's material element
    // (created when missing) and to the container's scene: its index in the
    // element, -1 when the element holds it already or for a negative layer.
    int AddMaterial(KRudSurfaceMaterial* material, int layer = 0, KRudNode* node = nullptr, bool toLayer = false);

    // 0 for a bad layer or a missing channel element. Direct and
    // IndexToDirect: the direct count. Index: the distinct indices, at most
    // the textures of the attribute's node (0 without a node).
    int GetTextureCount(int layer, int channel) const;
    // Null for a bad layer or a missing element. Index: the index-th texture
    // of the attribute's node; other modes: the direct item at index (null
    // out of range).
    KRudTexture* GetTexture(int index, int layer, int channel) const;
    // The first direct item named name exactly; -1 when none, for a null
    // name, a bad layer or a missing element.
    int GetTextureIndex(const char* name, int layer, int channel) const;
    // Creates layers up to layer and the channel's element when missing,
    // then adds the texture to the element and to the container's scene:
    // its index, the existing one when it is there already, -1 for a
    // negative layer.
    int AddTexture(KRudTexture* texture, int layer, int channel);

    // --- Object --------------------------------------------------------------------
    // The node attribute's handling; when this container is connected to a
    // node, each layer's material element loads that node's materials.
    bool ConnectNotify(const KRudConnectEvent& event) override;
    // The first document the container joins also becomes that of every
    // texture its texture elements point at. Nothing when the container is
    // in another document already.
    void SetDocument(KRudDocument* document) override;

protected:
    KRudLayerContainer(KRudObjectRegistrar* manager, const char* name);
    ~KRudLayerContainer() override;

    // Removes the layers, deletes the elements left in the list, then the
    // node attribute's destruction.
    void Destruct(bool recursive, bool dependents) override;
    // Called as the container goes, before its layers are removed: a
    // material view whose node and every material of that node go as well
    // (each is being destroyed, or the scene it is a member of is, which
    // destroys all its members) is unbound. Clearing it would take the
    // materials off the node and put them back, which nothing left could
    // see.
    void UnbindMaterialViewsOfGoingNodes();

    // Layer index, creating layers up to it; -1 for a negative index.
    int LayerUpTo(int layer);

private:
    KArrayTemplate<KRudLayer*> mLayers;
    KArrayTemplate<KRudLayerElement*> mElements;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERCONTAINER_H
