#ifndef TESTS_OBJECTMODEL_KRUDTESTREGISTRAR_H
#define TESTS_OBJECTMODEL_KRUDTESTREGISTRAR_H

// A stand-in for the SDK manager in object tests. Like the first manager of
// a process it creates the string pool and registers the built-in classes;
// it keeps a list of the objects it made, destroys what is left when it
// goes, then unregisters every class. It destroys every connected source
// object with its destination when asked to.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudTestRegistrar : public KRudObjectRegistrar {
public:
    KRudTestRegistrar() {
        KStringPool::Create();
        KRudRegisterBuiltInClasses(mClasses);
    }
    ~KRudTestRegistrar() override {
        DestroyAllObjects();
        KRudUnregisterBuiltInClasses();
        KStringPool::Destroy();
    }

    void DestroyAllObjects() {
        while (mObjects.GetCount() > 0) mObjects[0]->Destroy();
    }

    KRudSdkManager* GetRudSdkManager() override { return nullptr; }
    bool RegisterObject(KRudPlug* object) override {
        return !object || !object->Is(KRudObject::ClassId) || mObjects.Add(object) >= 0;
    }
    void UnregisterObject(KRudPlug* object) override { mObjects.Remove(object); }
    bool ShouldDestroySource(KRudObject*, KRudObject*, bool, bool) override {
        return mDestroySources;
    }

    KRudClassRegistry mClasses;
    KArrayTemplate<KRudPlug*> mObjects;
    bool mDestroySources = false;
};

}  // namespace rudsdk_20102

#endif  // TESTS_OBJECTMODEL_KRUDTESTREGISTRAR_H
