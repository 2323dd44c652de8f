#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTMATERIAL_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTMATERIAL_H

// KRudLayerElementMaterial: which material each part of a geometry uses.
//
// The direct array is a live view of the materials connected to the node
// that holds the owner container (LayerElementArrayProxy): an empty array
// fills itself with the node's materials, in connection order, whenever it
// is locked, and dropping its write lock reconnects the node so that its
// materials start with the array's, in array order, followed by those the
// array dropped. Indices refer to those materials. The view reaches the
// node through the container hooks (krudlayercontainerhooks.h).

#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtemplate.h"

namespace rudsdk_20102 {

// Elements are taken from slabs in creation order, as a reader makes one
// per mesh (krudcreationorderslabs.h).
class KRudLayerElementMaterial : public KRudLayerElementTemplate<KRudSurfaceMaterial*>,
                                 public KRudCreationOrderAllocated<KRudLayerElementMaterial> {
public:
    class LayerElementArrayProxy : public KRudLayerElementArrayTemplate<KRudSurfaceMaterial*> {
    public:
        // A view bound to nothing.
        LayerElementArrayProxy();
        // Views the instance-th node that holds container (null: none).
        void SetContainer(KRudLayerContainer* container, int instance);
        // The node instance viewed.
        int GetInstance() const;
        // Empties the view, leaving the node's materials alone.
        void Forget();

    private:
        LayerElementArrayProxyImp mProxy;  // the storage
    };

    static KRudLayerElementMaterial* Create(KRudLayerContainer* owner, const char* name);

    // Changes the owner and binds the material view to the owner's
    // instance-th node. The one-argument form binds to node 0.
    void SetOwner(KRudLayerContainer* owner) override;
    virtual void SetOwner(KRudLayerContainer* owner, int instance);
    // SetOwner with the current owner and that node instance.
    virtual void SetInstance(int instance);
    // The node instance the material view is bound to.
    int GetInstance() const;
    // Binds the material view to nothing, the owner staying: locking and
    // clearing it then leave the node's materials alone.
    void UnbindView();
    // Empties the material view without touching the node's materials: it
    // takes them again when next locked. For a pass that changed the node's
    // materials behind a view it had filled.
    void ResetView();

    // The direct array is the view below.
    bool AllocateArrays() override;

protected:
    KRudLayerElementMaterial() = default;

private:
    LayerElementArrayProxy mView;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTMATERIAL_H
