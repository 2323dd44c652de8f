#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYOWNER_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYOWNER_H

// What a property asks of the object its page belongs to. The object class
// implements it; pages of classes and data types have no owner.

namespace rudsdk_20102 {

class KRudObject;
class KRudProperty;
class KRudPropertyHandle;

class KRudPropertyOwner {
public:
    enum EPropertyNotifyType {
        eVALUE_SETTING = 0,  // a value is about to be written; false refuses
        eVALUE_SET = 1,      // a write was attempted, whatever its result
        eVALUE_GETTING = 2,  // a value is about to be read; false refuses
    };

    virtual bool PropertyNotify(EPropertyNotifyType type, KRudProperty* property) = 0;
    // After a child property was created, and before one is removed.
    virtual void PropertyAdded(KRudProperty* property) { (void)property; }
    virtual void PropertyRemoved(KRudProperty* property) { (void)property; }

    // The object's current name, which is also its root property's name.
    virtual const char* GetName() const = 0;
    // The root property of the object's page.
    virtual const KRudPropertyHandle& GetRootProperty() const = 0;
    // The object whose page this object's page instantiates (the source of
    // an instance clone), or null.
    virtual KRudPropertyOwner* GetReferenceTo() const = 0;
    // The owner as the object it is; null for owners that are no object.
    // Connection filters ask it of every entry they sort.
    virtual KRudObject* GetOwnerObject() { return nullptr; }

protected:
    ~KRudPropertyOwner() = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYOWNER_H
