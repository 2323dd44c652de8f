/*
 * Keeps a geometry's layers in order and a separate flat list of layer elements, and answers
 * material and texture queries from either the node or a layer's element. Constructing a container
 * fills the shared hook table, through which elements enter and leave the list and material views
 * reach the node's materials. Connecting to a node makes each layer's material view load from it,
 * and joining a document passes that document on to the textures. Destruction runs in a fixed
 * order: views are unbound, layers removed, remaining elements destroyed, and the base class comes
 * last.
 */
#include "rudfilesdk/krudplugins/geometry/krudlayercontainer.h"

#include <cstring>
#include <utility>

#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayercontainerhooks.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"

namespace rudsdk_20102 {

KRudClassId KRudLayerContainer::ClassId;

namespace {

// The instance-th node that holds container; null when there is none.
KRudNode* HoldingNode(const KRudLayerContainer* container, int instance)
{
    return KRudCast<KRudNode>(KRudDstObjectOfClass(container->GetRootProperty(), KRudNode::ClassId, instance));
}

// Elements reach their owner's list, and the material view the node's
// materials, through the hooks; a hook already installed is kept.
void InstallHooks()
{
    // Works on a copy, because the getter hands out the shared table as const; the filled copy is
    // stored back whole at the end.
    KRudLayerContainerHooks hooks = KRudGetLayerContainerHooks();
    if (!hooks.mAddElement) {
        // The lambdas capture nothing, which is what lets them convert to the plain function
        // pointers the table stores.
        hooks.mAddElement = [](KRudLayerContainer* container, KRudLayerElement* element) {
            container->AddElement(element);
        };
    }
    if (!hooks.mRemoveElement) {
        hooks.mRemoveElement = [](KRudLayerContainer* container, KRudLayerElement* element) {
            container->RemoveElement(element);
        };
    }
    if (!hooks.mGetNodeMaterials) {
        hooks.mGetNodeMaterials = [](KRudLayerContainer* container, int instance,
                                     KArrayTemplate<KRudSurfaceMaterial*>& materials) {
            const KRudNode* node = HoldingNode(container, instance);
            // False means there is no such node; a node without materials still gives true and
            // adds nothing.
            if (!node) return false;
            // One walk over the node's sources, not a count and a look-up
            // per material.
            KRudForEachSourceObjectOf<KRudSurfaceMaterial>(
                node->GetRootProperty(), [&materials](KRudSurfaceMaterial& material) { materials.Add(&material); });
            return true;
        };
    }
    if (!hooks.mSetNodeMaterials) {
        hooks.mSetNodeMaterials = [](KRudLayerContainer* container, int instance,
                                     const KArrayTemplate<KRudSurfaceMaterial*>& materials) {
            KRudNode* node = HoldingNode(container, instance);
            if (!node) return;
            // Clearing first makes the node hold just the given materials in the array's order;
            // adding alone would leave the previous ones connected.
            node->RemoveAllMaterials();
            for (KRudSurfaceMaterial* material : materials) node->AddMaterial(material);
        };
    }
    KRudSetLayerContainerHooks(hooks);
}

// Whether object goes with the destruction under way: it is being
// destroyed, or the scene it is a member of is.
bool Goes(const KRudObject* object)
{
    if (object->IsBeingDestroyed())
        return true;
    // An object in no scene is judged by its own state alone.
    const KRudScene* scene = object->GetScene();
    return scene && scene->IsBeingDestroyed();
}

// The objects a layer container adds to its layers join its scene.
void JoinScene(const KRudLayerContainer& container, KRudObject* object)
{
    // A container outside any scene leaves the object where it is.
    if (KRudScene* scene = container.GetScene()) scene->AddMember(object);
}

}  // namespace

KRudLayerContainer::KRudLayerContainer(KRudObjectRegistrar* manager, const char* name)
    : KRudNodeAttribute(manager, name)
{
    // Runs for each container, so the hooks are in place before an element can take this one as
    // its owner. Once the table is full, a further run changes nothing.
    InstallHooks();
}

KRudLayerContainer::~KRudLayerContainer() = default;

void KRudLayerContainer::Destruct(bool recursive, bool dependents)
{
    // Has to come first: it walks the layers, which the next call deletes.
    UnbindMaterialViewsOfGoingNodes();
    RemoveAllLayers();
    // Destroying an element takes it off the list; the list is emptied first
    // so that this holds even where no hooks are installed.
    KArrayTemplate<KRudLayerElement*> left(std::move(mElements));
    // Assigned anew so the member is a valid empty array whatever the move left behind; destroying
    // the elements below calls back into RemoveElement, which works on it.
    mElements = KArrayTemplate<KRudLayerElement*>();
    // Walks the local array, which the callbacks do not touch, so the indices stay valid while
    // elements disappear.
    for (int i = left.GetCount() - 1; i >= 0; --i) left[i]->Destroy();
    KRudNodeAttribute::Destruct(recursive, dependents);
}

// Decides view by view. With three materials of which the second stays alive, the walk stops after
// that one and the view remains bound, so it is cleared in the ordinary way. A going node with no
// materials leaves materialsGo true, and its view is unbound.
void KRudLayerContainer::UnbindMaterialViewsOfGoingNodes()
{
    for (KRudLayer* layer : mLayers) {
        KRudLayerElementMaterial* view = layer->GetMaterials();
        const KRudNode* node = view ? HoldingNode(this, view->GetInstance()) : nullptr;
        // Skips layers without a material element, views whose instance finds no node, and nodes
        // that outlive the container.
        if (!node || !Goes(node))
            continue;
        bool materialsGo = true;
        for (int i = 0, count = node->GetMaterialCount(); materialsGo && i < count; ++i) {
            const KRudSurfaceMaterial* material = node->GetMaterial(i);
            // An empty material slot does not hold the view back.
            materialsGo = !material || Goes(material);
        }
        if (materialsGo)
            view->UnbindView();
    }
}

int KRudLayerContainer::CreateLayer()
{
    // The layer belongs to mLayers from here on; TruncateLayers is where it is deleted.
    KRudLayer* layer = new KRudLayer(this);
    return mLayers.Add(layer);
}

int KRudLayerContainer::GetLayerCountOfType(int type, bool uv) const
{
    int count = 0;
    for (const KRudLayer* layer : mLayers) {
        if (uv ? layer->GetUVs(type) != nullptr : layer->GetLayerElementOfType(type, false) != nullptr) ++count;
    }
    return count;
}

int KRudLayerContainer::GetLayerIndex(int n, int type, bool uv) const
{
    for (int index = 0; index < mLayers.GetCount(); ++index) {
        // The countdown moves only on filled layers, since && skips it for the others. With n = 1
        // and layers 0 and 2 filled, layer 0 takes n to 0, layer 1 is passed over and 2 is
        // returned.
        if (mLayers[index]->GetLayerElementOfType(type, uv) && n-- == 0) return index;
    }
    return -1;
}

KRudLayer* KRudLayerContainer::GetLayerOfType(int n, int type, bool uv) const
{
    // An index of -1 is turned into null by GetLayer.
    return GetLayer(GetLayerIndex(n, type, uv));
}

void KRudLayerContainer::TruncateLayers(int count)
{
    // The second test stops the loop on an empty array when count is negative. With four layers
    // and a count of 2, layer 3 goes first and then layer 2, so the remaining indices do not
    // shift.
    while (mLayers.GetCount() > count && mLayers.GetCount() > 0) {
        KRudLayer* layer = mLayers.GetLast();
        layer->Clear();
        // The pointer leaves the array before the layer is deleted, so the array never holds a
        // dead layer.
        mLayers.RemoveLast();
        delete layer;
    }
}

void KRudLayerContainer::RemoveAllLayers() { TruncateLayers(0); }

void KRudLayerContainer::CopyLayers(const KRudLayerContainer& other)
{
    // Without this test a self-copy would delete its own source in the next step.
    if (&other == this) return;
    RemoveAllLayers();
    // CreateLayer has finished growing the array before the subscript is applied, so the new slot
    // is looked up in the array as it then stands.
    for (const KRudLayer* source : other.mLayers) mLayers[CreateLayer()]->CopyFrom(*source);
}

// Assigns the layers only; the base attribute's state and the element list are not copied from
// other.
KRudLayerContainer& KRudLayerContainer::operator=(const KRudLayerContainer& other)
{
    CopyLayers(other);
    return *this;
}

// With two layers and an argument of 4, layers 2, 3 and 4 are created and 4 is returned. An index
// that exists already creates nothing.
int KRudLayerContainer::LayerUpTo(int layer)
{
    if (layer < 0) return -1;
    while (layer >= mLayers.GetCount()) CreateLayer();
    return layer;
}

int KRudLayerContainer::AddElement(KRudLayerElement* element)
{
    return element ? mElements.Add(element) : -1;
}

void KRudLayerContainer::RemoveElement(KRudLayerElement* element)
{
    mElements.Remove(element);
}

int KRudLayerContainer::GetMaterialCount(int, KRudNode* node) const
{
    const KRudNode* owner = node ? node : GetNode();
    return owner ? owner->GetMaterialCount() : 0;
}

KRudSurfaceMaterial* KRudLayerContainer::GetMaterial(int index, int, KRudNode* node) const
{
    const KRudNode* owner = node ? node : GetNode();
    return owner ? owner->GetMaterial(index) : nullptr;
}

int KRudLayerContainer::GetMaterialIndex(const char* name, int, KRudNode* node) const
{
    const KRudNode* owner = node ? node : GetNode();
    return owner ? owner->GetMaterialIndex(name) : -1;
}

// Has two separate targets: without toLayer the node receives the material and layer is ignored;
// with it the layer's element does and node is ignored.
int KRudLayerContainer::AddMaterial(KRudSurfaceMaterial* material, int layer, KRudNode* node, bool toLayer)
{
    if (!toLayer) {
        KRudNode* owner = node ? node : GetNode();
        return owner ? owner->AddMaterial(material) : -1;
    }
    // The layers made here stay even if the material is then refused as a duplicate.
    if (LayerUpTo(layer) < 0) return -1;
    KRudLayer* target = mLayers[layer];
    KRudLayerElementMaterial* element = target->GetMaterials();
    if (!element) element = target->SetMaterials(KRudLayerElementMaterial::Create(this, ""));
    // A duplicate gives -1 here, whereas AddTexture returns the existing index. The test precedes
    // JoinScene, so a refused material is not added to the scene.
    if (!element || element->GetDirectArray().Find(material) >= 0) return -1;
    JoinScene(*this, material);
    return element->GetDirectArray().Add(material);
}

// In index mode the answer is the smaller of two numbers: indices 0, 2, 2, 0, 5 hold three
// distinct values, so a node with two textures gives 2 and one with ten gives 3.
int KRudLayerContainer::GetTextureCount(int layer, int channel) const
{
    const KRudLayer* target = GetLayer(layer);
    KRudLayerElementTexture* element = target ? target->GetTextures(channel) : nullptr;
    if (!element) return 0;
    if (element->GetReferenceMode() != KRudLayerElement::eINDEX) return element->GetDirectArray().GetCount();
    int* indices = element->GetIndexArray().GetLocked(KRudLayerElementArray::eLOCK_READ);
    // A lock that yields no block counts as no indices, which makes the result 0.
    const int count = indices ? element->GetIndexArray().GetCount() : 0;
    KArrayTemplate<int> distinct;
    for (int i = 0; i < count; ++i) {
        // A linear search per entry, so the cost grows with the entries times the distinct values.
        if (distinct.Find(indices[i]) < 0) distinct.Add(indices[i]);
    }
    if (indices) element->GetIndexArray().Release(&indices);
    const int nodeTextures = KRudObject::GetSrcObjectCount<KRudTexture>(GetNode());
    return distinct.GetCount() < nodeTextures ? distinct.GetCount() : nodeTextures;
}

KRudTexture* KRudLayerContainer::GetTexture(int index, int layer, int channel) const
{
    const KRudLayer* target = GetLayer(layer);
    KRudLayerElementTexture* element = target ? target->GetTextures(channel) : nullptr;
    if (!element) return nullptr;
    // In index mode the argument selects among the node's textures directly; it is not looked up
    // in the index array.
    if (element->GetReferenceMode() == KRudLayerElement::eINDEX)
        return KRudObject::GetSrcObject<KRudTexture>(GetNode(), index);
    KRudLayerElementArrayTemplate<KRudTexture*>& direct = element->GetDirectArray();
    return index >= 0 && index < direct.GetCount() ? direct.GetAt(index) : nullptr;
}

int KRudLayerContainer::GetTextureIndex(const char* name, int layer, int channel) const
{
    const KRudLayer* target = GetLayer(layer);
    KRudLayerElementTexture* element = target ? target->GetTextures(channel) : nullptr;
    if (!element || !name) return -1;
    // The direct array is searched whatever the reference mode is.
    KRudLayerElementArrayTemplate<KRudTexture*>& direct = element->GetDirectArray();
    const KString wanted(name);
    for (int index = 0; index < direct.GetCount(); ++index) {
        const KRudTexture* texture = direct.GetAt(index);
        // Empty items cannot match but still count towards the returned position.
        if (texture && wanted.IsEqualCString(texture->GetName())) return index;
    }
    return -1;
}

int KRudLayerContainer::AddTexture(KRudTexture* texture, int layer, int channel)
{
    // The channel is tested first, so a bad channel returns before any layer is created.
    if (channel < KRudLayerElement::eCHANNEL_DIFFUSE_COLOR || channel > KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR ||
        LayerUpTo(layer) < 0)
        return -1;
    KRudLayer* target = mLayers[layer];
    KRudLayerElementTexture* element = target->GetTextures(channel);
    if (!element) {
        element = KRudLayerElementTexture::Create(this, "");
        if (!element) return -1;
        target->SetTextures(channel, element);
    }
    const int existing = element->GetDirectArray().Find(texture);
    // A texture already present is returned before JoinScene, so it is not added to the scene
    // again.
    if (existing >= 0) return existing;
    JoinScene(*this, texture);
    return element->GetDirectArray().Add(texture);
}

bool KRudLayerContainer::ConnectNotify(const KRudConnectEvent& event)
{
    const bool result = KRudNodeAttribute::ConnectNotify(event);
    // Only a completed connection with this container as its source goes on; other events end with
    // the base class's result.
    if (!result || event.mType != KRudConnectEvent::eCONNECTED || !(event.mSrc.GetHandle() == GetRootProperty()))
        return result;
    const KRudNode* node = event.GetDst<KRudNode>();
    if (!node) return result;
    // Each layer's material view binds to the newest container of the node
    // long enough to load that node's materials.
    const int instance = KRudSrcObjectCountOfClass(node->GetRootProperty(), KRudLayerContainer::ClassId) - 1;
    for (KRudLayer* layer : mLayers) {
        KRudLayerElementMaterial* materials = layer->GetMaterials();
        if (!materials) continue;
        materials->SetInstance(instance);
        // The count itself is dropped; asking for it is what makes the direct array load while the
        // view is on this instance.
        if (materials->GetReferenceMode() != KRudLayerElement::eINDEX) materials->GetDirectArray().GetCount();
        // Each view ends on instance 0, whatever it had before.
        materials->SetInstance(0);
    }
    return result;
}

void KRudLayerContainer::SetDocument(KRudDocument* document)
{
    KRudDocument* current = GetDocument();
    // Lets through only a move from no document to one, or from one to none. On leaving, the
    // textures are not touched and only the base class is told.
    if (document == current || (document && current)) return;
    if (document) {
        // Textures are reached through the elements' pointers, not through
        // connections, so they are brought along here.
        for (KRudLayer* layer : mLayers) {
            for (int channel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
                 channel <= KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR; ++channel) {
                KRudLayerElementTexture* element = layer->GetTextures(channel);
                if (!element) continue;
                KRudLayerElementArrayTemplate<KRudTexture*>& direct = element->GetDirectArray();
                for (int index = 0; index < direct.GetCount(); ++index) {
                    if (KRudTexture* texture = direct.GetAt(index)) texture->SetDocument(document);
                }
            }
        }
    }
    KRudNodeAttribute::SetDocument(document);
}

}  // namespace rudsdk_20102
