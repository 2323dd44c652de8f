#ifndef TESTS_OBJECTMODEL_KRUDPROPERTYCHANGEDCOUNTER_H
#define TESTS_OBJECTMODEL_KRUDPROPERTYCHANGEDCOUNTER_H

// A handler that counts the property-changed events of the emitter it is
// added to.

#include "rudfilesdk/objectmodel/krudemitter.h"
#include "rudfilesdk/objectmodel/krudobjectpropertychanged.h"

namespace rudsdk_20102 {

class PropertyChangedCounter : public krudevents::KRudEventHandler {
public:
    explicit PropertyChangedCounter(int* count) : mCount(count) {}
    int GetHandlerEventType() const override { return KRudObjectPropertyChanged::GetStaticTypeId(); }
    void FunctionCall(const krudevents::KRudEventBase&) override { ++*mCount; }

private:
    int* mCount;
};

}  // namespace rudsdk_20102

#endif  // TESTS_OBJECTMODEL_KRUDPROPERTYCHANGEDCOUNTER_H
