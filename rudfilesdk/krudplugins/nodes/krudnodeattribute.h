#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODEATTRIBUTE_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODEATTRIBUTE_H

// KRudNodeAttribute: what a node is. The base of every node attribute
// class (null, marker, skeleton, camera, light ...) and of the geometries.
//
// An attribute belongs to its manager, not to a node: nodes use it by
// connecting it as a source of their root property, and several nodes may
// share one. The attribute follows those connections to know its owning
// node: the node that connected it last (through the node's own connect
// operations) or, when that one lets go, the last node still connected;
// null when no node is left.
//
// Each concrete class reports a fixed EAttributeType, which readers,
// writers and programs switch on, and follows the clone pattern of this
// class: type 1 an instance sharing this object's properties, type 2 a new
// object that receives a copy; the clone joins the container when one is
// given.

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudNode;

class KRudNodeAttribute : public KRudTakeNodeContainer {
    KRUD_OBJECT_DECLARE(KRudNodeAttribute)

public:
    // 12 is not used.
    enum EAttributeType {
        eUNIDENTIFIED = 0,
        eNULL = 1,
        eMARKER = 2,
        eSKELETON = 3,
        eMESH = 4,
        eNURB = 5,
        ePATCH = 6,
        eCAMERA = 7,
        eCAMERA_STEREO = 8,
        eCAMERA_SWITCHER = 9,
        eLIGHT = 10,
        eOPTICAL_REFERENCE = 11,
        eNURBS_CURVE = 13,
        eTRIM_NURBS_SURFACE = 14,
        eBOUNDARY = 15,
        eNURBS_SURFACE = 16,
        eSHAPE = 17,
        eLOD_GROUP = 18,
        eSUBDIV = 19
    };

    // The object when it is a node attribute, else null.
    static KRudNodeAttribute* SafeCast(KRudObject* object);

    // eUNIDENTIFIED here.
    virtual EAttributeType GetAttributeType() const;
    // The owning node; null when no node uses the attribute.
    KRudNode* GetNode() const { return mNode; }
    // Called as nodes connect and let go.
    virtual void SetNode(KRudNode* node);
    virtual void ClearNode();

    // The names, takes and "Color" of other; nothing for this object.
    KRudNodeAttribute& CopyFrom(const KRudNodeAttribute& other);
    // Type 1 and 2 receive CopyFrom; type 2 also every property value.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudNodeAttribute* TypedClone(KRudObject* container, int cloneType) const;

    // "NodeAttribute".
    KString GetTypeName() const override;
    // Follows the nodes that connect this attribute (see the top of this
    // file), then the object's own handling.
    bool ConnectNotify(const KRudConnectEvent& event) override;

    // "Color", default (0.8, 0.8, 0.8).
    KRudTypedProperty<rudDouble3> Color;

protected:
    KRudNodeAttribute(KRudObjectRegistrar* manager, const char* name);
    ~KRudNodeAttribute() override = default;

    // Creates "Color". Subclasses call it from their own. True.
    bool ConstructProperties(bool forceSet) override;

private:
    friend class KRudNode;
    // SetNode(the last node destination other than leaving, or null), and
    // ClearNode() when the attribute has no destination object at all.
    void FollowLastNode(const KRudNode* leaving);

    KRudNode* mNode = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODEATTRIBUTE_H
