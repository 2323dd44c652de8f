#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONTROLSETPLUG_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONTROLSETPLUG_H

// KRudControlSetPlug: the scene-object form of a character's control set
// (KRudControlSet), the form in which files store it. Its properties carry
// the control set type ("ControlSetType": "Node", "FK IK", "IK Only") and
// the use-axis switch ("UseAxis"); every FK/IK link and effector is an
// "object" property named as the link ("Hips" ...) or the effector
// ("HipsEffector" ...), with user tag 1000 + the link or effector id, whose
// sources are the nodes: the link's node, or the effector's node followed
// by its auxiliary nodes in slot order.
//
// A character takes a plug connected to its root property as its input and
// loads its control set from it. KRudControlSet::ToPlug and FromPlug do the
// conversions; the plug itself only holds the properties.

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudControlSetPlug : public KRudTakeNodeContainer {
    KRUD_OBJECT_DECLARE(KRudControlSetPlug)

public:
    enum { eID_TAG_BASE = 1000 };  // user tag of link 0's and effector 0's property

    // A new plug made with container's manager and connected as a source of
    // container's root property; null for null.
    static KRudControlSetPlug* Create(KRudObject* container, const char* name);

    // "ControlSetPlug", and the one flag "ControlSetPlug".
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;

    // The link properties ("Hips" ... "RightFootExtraFinger4") and the
    // effector properties ("HipsEffector" ...), in creation order; invalid
    // handles outside the counts.
    int GetLinkPropertyCount() const { return KRudControlSet::eLINK_COUNT; }
    KRudProperty GetLinkProperty(int index) const;
    int GetEffectorPropertyCount() const { return KRudControlSet::eEFFECTOR_COUNT; }
    KRudProperty GetEffectorProperty(int index) const;

    // Receives the take errors.
    KError& GetError() { return mError; }

    // Clone type 2 only: a new plug of this name with copies of this one's
    // takes and its error state, joined to container when one is given.
    // Its properties are its own, fresh from construction: neither the
    // values nor the connections are copied. Null otherwise.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // The take-node container's construction, then the properties.
    bool Construct(KRudObject* source) override;

    KRudTypedProperty<rudBool1> mUseAxis;  // "UseAxis", true
    KRudProperty mControlSetType;           // "ControlSetType", no default (reads 0)
    KRudProperty mCharacter;                // "Character", an "object" property

protected:
    KRudControlSetPlug(KRudObjectRegistrar* manager, const char* name);
    ~KRudControlSetPlug() override = default;

private:
    KError* TakeErrors() override { return &mError; }

    KRudProperty mLinkProperties[KRudControlSet::eLINK_COUNT];
    KRudProperty mEffectorProperties[KRudControlSet::eEFFECTOR_COUNT];
    KError mError;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONTROLSETPLUG_H
