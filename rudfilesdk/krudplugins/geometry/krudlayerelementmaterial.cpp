#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"

#include <new>

#include "rudfilesdk/krudplugins/geometry/krudlayercontainerhooks.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementarrayimp.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

using MaterialList = KArrayTemplate<KRudSurfaceMaterial*>;

LayerElementArrayProxyImp::LayerElementArrayProxyImp() : LayerElementArrayImp(sizeof(KRudSurfaceMaterial*)) {}

// An empty storage takes the node's materials: the list they are gathered
// in, when there are any (a view is filled for every mesh a reader binds
// materials to), else a block of none.
void LayerElementArrayProxyImp::Refresh()
{
    const KRudLayerContainerHooks& hooks = KRudGetLayerContainerHooks();
    if (GetCount() > 0 || !mContainer || !hooks.mGetNodeMaterials) return;
    MaterialList materials;
    if (!hooks.mGetNodeMaterials(mContainer, mInstance, materials)) return;
    if (materials.GetCount() > 0) Swap(materials);
    else Resize(0);
}

// The node's materials become the storage's, followed by those it had that
// the storage does not hold.
void LayerElementArrayProxyImp::Commit()
{
    const KRudLayerContainerHooks& hooks = KRudGetLayerContainerHooks();
    if (!mContainer || !hooks.mGetNodeMaterials || !hooks.mSetNodeMaterials) return;
    MaterialList previous;
    if (!hooks.mGetNodeMaterials(mContainer, mInstance, previous)) return;
    MaterialList materials;
    auto* items = reinterpret_cast<KRudSurfaceMaterial**>(GetBlock());
    for (int i = 0; i < GetCount(); ++i) materials.Add(items[i]);
    for (KRudSurfaceMaterial* material : previous)
        if (materials.Find(material) < 0) materials.Add(material);
    hooks.mSetNodeMaterials(mContainer, mInstance, materials);
}

// The base keeps the storage's address only: the storage is made after it.
KRudLayerElementMaterial::LayerElementArrayProxy::LayerElementArrayProxy()
    : KRudLayerElementArrayTemplate<KRudSurfaceMaterial*>(&mProxy)
{
}

void KRudLayerElementMaterial::LayerElementArrayProxy::SetContainer(KRudLayerContainer* container, int instance)
{
    mProxy.Bind(container, instance);
}

int KRudLayerElementMaterial::LayerElementArrayProxy::GetInstance() const
{
    return mProxy.GetInstance();
}

void KRudLayerElementMaterial::LayerElementArrayProxy::Forget()
{
    // The storage itself: the array's own clearing would commit the empty
    // view to the node.
    mProxy.SetCount(0);
}

KRudLayerElementMaterial* KRudLayerElementMaterial::Create(KRudLayerContainer* owner, const char* name)
{
    return Initialize(new (std::nothrow) KRudLayerElementMaterial(), owner, name, KRudGetDataType(eDT_MATERIAL));
}

void KRudLayerElementMaterial::SetOwner(KRudLayerContainer* owner)
{
    SetOwner(owner, 0);
}

void KRudLayerElementMaterial::SetOwner(KRudLayerContainer* owner, int instance)
{
    KRudLayerElement::SetOwner(owner);
    mView.SetContainer(owner, instance);
}

void KRudLayerElementMaterial::SetInstance(int instance)
{
    SetOwner(GetOwner(), instance);
}

int KRudLayerElementMaterial::GetInstance() const
{
    return mView.GetInstance();
}

void KRudLayerElementMaterial::UnbindView()
{
    mView.SetContainer(nullptr, GetInstance());
}

void KRudLayerElementMaterial::ResetView()
{
    mView.Forget();
}

bool KRudLayerElementMaterial::AllocateArrays()
{
    if (!KRudLayerElementTemplate<KRudSurfaceMaterial*>::AllocateArrays()) return false;
    mDirectArray = &mView;
    return true;
}

}  // namespace rudsdk_20102
