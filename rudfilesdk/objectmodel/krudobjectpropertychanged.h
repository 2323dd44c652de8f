#ifndef RUDFILESDK_OBJECTMODEL_KRUDOBJECTPROPERTYCHANGED_H
#define RUDFILESDK_OBJECTMODEL_KRUDOBJECTPROPERTYCHANGED_H

// The event an object emits after one of its property values was set. It is
// made on the stack and emitted at once: handlers must not keep it.

#include "rudfilesdk/objectmodel/krudevents.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudObjectPropertyChanged : public krudevents::KRudEvent<KRudObjectPropertyChanged> {
public:
    explicit KRudObjectPropertyChanged(const KRudProperty& property) : mProperty(property) {}

    static const char* GetStaticEventName() { return "KRudObjectPropertyChanged"; }

    const KRudProperty& GetProperty() const { return mProperty; }

private:
    KRudProperty mProperty;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDOBJECTPROPERTYCHANGED_H
