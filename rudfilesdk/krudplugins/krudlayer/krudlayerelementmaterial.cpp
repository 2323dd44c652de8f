/*
 * Gives a material layer element a direct array that is a view of a node's materials instead of a
 * list of its own. The element passes its owner and instance number to the array's storage, which
 * reaches the node through the layer container hooks. Refresh copies the node's materials in and
 * Commit writes the storage back. AllocateArrays has to run before the owner or instance is set or
 * read, because those methods cast mDirectArray to the proxy type.
 */
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementmaterial.h"

#include <cstring>
#include <new>

#include "rudfilesdk/krudplugins/krudlayer/krudlayercontainerhooks.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementarrayimp.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

using MaterialList = KArrayTemplate<KRudSurfaceMaterial*>;

// The storage of the material view: its hooks mirror the node's materials.
class LayerElementArrayProxyImp : public LayerElementArrayImp {
public:
    LayerElementArrayProxyImp() : LayerElementArrayImp(sizeof(KRudSurfaceMaterial*)) {}

    void Bind(KRudLayerContainer* container, int instance)
    {
        mContainer = container;
        mInstance = instance;
    }

    int GetInstance() const { return mInstance; }

    // An empty storage takes the node's materials.
    void Refresh() override
    {
        const KRudLayerContainerHooks& hooks = KRudGetLayerContainerHooks();
        // A storage that already has items is left alone, so values not yet committed are not
        // overwritten.
        if (GetCount() > 0 || !mContainer || !hooks.mGetNodeMaterials) return;
        MaterialList materials;
        if (!hooks.mGetNodeMaterials(mContainer, mInstance, materials) || !Resize(materials.GetCount())) return;
        // With no materials either pointer may be null, which memcpy does not allow even for a
        // size of 0.
        if (materials.GetCount() > 0)
            std::memcpy(GetBlock(), materials.GetArray(), materials.GetCount() * sizeof(KRudSurfaceMaterial*));
    }

    // The node's materials become the storage's, followed by those it had
    // that the storage does not hold.
    void Commit() override
    {
        const KRudLayerContainerHooks& hooks = KRudGetLayerContainerHooks();
        if (!mContainer || !hooks.mGetNodeMaterials || !hooks.mSetNodeMaterials) return;
        MaterialList previous;
        if (!hooks.mGetNodeMaterials(mContainer, mInstance, previous)) return;
        MaterialList materials;
        auto* items = reinterpret_cast<KRudSurfaceMaterial**>(GetBlock());
        for (int i = 0; i < GetCount(); ++i) materials.Add(items[i]);
        // With A, B in the storage and B, C on the node, the result is A, B, C: the storage sets
        // the order and nothing is taken off the node. Searching the growing list also means a
        // material the node holds twice is appended once at most.
        for (KRudSurfaceMaterial* material : previous)
            if (materials.Find(material) < 0) materials.Add(material);
        hooks.mSetNodeMaterials(mContainer, mInstance, materials);
    }

private:
    KRudLayerContainer* mContainer = nullptr;
    int mInstance = 0;
};

// Delegates so that the one new storage object reaches both the base class and mProxy, which keeps
// its full type for Bind and GetInstance.
KRudLayerElementMaterial::LayerElementArrayProxy::LayerElementArrayProxy()
    : LayerElementArrayProxy(new LayerElementArrayProxyImp())
{
}

KRudLayerElementMaterial::LayerElementArrayProxy::LayerElementArrayProxy(LayerElementArrayProxyImp* proxy)
    : KRudLayerElementArrayTemplate<KRudSurfaceMaterial*>(proxy), mProxy(proxy)
{
}

void KRudLayerElementMaterial::LayerElementArrayProxy::SetContainer(KRudLayerContainer* container, int instance)
{
    mProxy->Bind(container, instance);
}

int KRudLayerElementMaterial::LayerElementArrayProxy::GetInstance() const
{
    return mProxy->GetInstance();
}

KRudLayerElementMaterial* KRudLayerElementMaterial::Create(KRudLayerContainer* owner, const char* name)
{
    return Initialize(new (std::nothrow) KRudLayerElementMaterial(), owner, name, KRudGetDataType(eDT_MATERIAL));
}

void KRudLayerElementMaterial::SetOwner(KRudLayerContainer* owner)
{
    // Goes back to instance 0, whatever instance was set before.
    SetOwner(owner, 0);
}

void KRudLayerElementMaterial::SetOwner(KRudLayerContainer* owner, int instance)
{
    KRudLayerElement::SetOwner(owner);
    static_cast<LayerElementArrayProxy*>(mDirectArray)->SetContainer(owner, instance);
}

void KRudLayerElementMaterial::SetInstance(int instance)
{
    // Sets the same owner again, as the container and instance are bound together.
    SetOwner(GetOwner(), instance);
}

int KRudLayerElementMaterial::GetInstance() const
{
    return static_cast<const LayerElementArrayProxy*>(mDirectArray)->GetInstance();
}

void KRudLayerElementMaterial::UnbindView()
{
    // Without a container, Refresh and Commit return at once, so the view no longer touches the
    // node. The instance number and the items already stored remain.
    static_cast<LayerElementArrayProxy*>(mDirectArray)->SetContainer(nullptr, GetInstance());
}

bool KRudLayerElementMaterial::AllocateArrays()
{
    if (!KRudLayerElementTemplate<KRudSurfaceMaterial*>::AllocateArrays()) return false;
    // The direct array has to be a LayerElementArrayProxy, since the static casts in this class
    // are unchecked.
    mDirectArray = new LayerElementArrayProxy();
    return true;
}

}  // namespace rudsdk_20102
