// Support of the layer element tests: the data types alive while a test
// runs, and a stand-in owner installed through the container hooks.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudlayercontainerhooks.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace layertest {

using namespace rudsdk_20102;

// A container stand-in: its element list and the materials of its node.
struct FakeContainer {
    std::vector<KRudLayerElement*> mElements;
    bool mHasNode = true;
    std::vector<KRudSurfaceMaterial*> mNodeMaterials;
    int mLastInstance = -1;

    KRudLayerContainer* AsContainer() { return reinterpret_cast<KRudLayerContainer*>(this); }
    static FakeContainer& Of(KRudLayerContainer* container) { return *reinterpret_cast<FakeContainer*>(container); }
};

inline KRudLayerContainerHooks FakeHooks()
{
    KRudLayerContainerHooks hooks{};
    hooks.mAddElement = [](KRudLayerContainer* container, KRudLayerElement* element) {
        FakeContainer::Of(container).mElements.push_back(element);
    };
    hooks.mRemoveElement = [](KRudLayerContainer* container, KRudLayerElement* element) {
        auto& elements = FakeContainer::Of(container).mElements;
        for (auto it = elements.begin(); it != elements.end(); ++it) {
            if (*it == element) {
                elements.erase(it);
                return;
            }
        }
    };
    hooks.mGetNodeMaterials = [](KRudLayerContainer* container, int instance,
                                 KArrayTemplate<KRudSurfaceMaterial*>& materials) {
        FakeContainer& fake = FakeContainer::Of(container);
        fake.mLastInstance = instance;
        if (!fake.mHasNode) return false;
        for (KRudSurfaceMaterial* material : fake.mNodeMaterials) materials.Add(material);
        return true;
    };
    hooks.mSetNodeMaterials = [](KRudLayerContainer* container, int instance,
                                 const KArrayTemplate<KRudSurfaceMaterial*>& materials) {
        FakeContainer& fake = FakeContainer::Of(container);
        fake.mLastInstance = instance;
        fake.mNodeMaterials.assign(materials.begin(), materials.end());
    };
    return hooks;
}

// Keeps a manager (and so the data types) alive and installs the stand-in
// hooks for the test.
class LayerElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        KRudSetLayerContainerHooks(FakeHooks());
    }
    void TearDown() override
    {
        KRudSetLayerContainerHooks(KRudLayerContainerHooks{});
        mManager->Destroy();
    }

    KRudSdkManager* mManager = nullptr;
};

// Distinct fake material pointers, never dereferenced.
inline KRudSurfaceMaterial* FakeMaterial(int id)
{
    static char materials[16];
    return reinterpret_cast<KRudSurfaceMaterial*>(&materials[id]);
}

}  // namespace layertest
