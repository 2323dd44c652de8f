#ifndef RUDFILESDK_OBJECTMODEL_KRUDTAKENODEACCESS_H
#define RUDFILESDK_OBJECTMODEL_KRUDTAKENODEACCESS_H

// What a property's animation look-ups need of the object that owns it and
// of the scene it is in. An object with takes (a take-node container)
// implements KRudTakeNodeAccess; a document implements KRudCurrentTake.
// Curve nodes and curves stay opaque here: the take-node side answers the
// few questions asked about them.

namespace rudsdk_20102 {

class KFCurve;
class KFCurveNode;
class KRudProperty;
class KRudTakeNode;
class KTime;

class KRudTakeNodeAccess {
public:
    virtual int GetTakeNodeCount() const = 0;
    // Null outside 0..count - 1.
    virtual const char* GetTakeNodeName(int index) const = 0;
    // The root curve node of the take node at index.
    virtual KFCurveNode* GetTakeNodeCurveNode(int index) const = 0;
    // A new take node of that name; false when none could be made.
    virtual bool CreateTakeNode(const char* takeName) = 0;
    virtual bool SetCurrentTakeNodeByName(const char* takeName) = 0;
    // Builds property's channel in every take node named takeName.
    virtual bool CreateCurveNode(const KRudProperty& property, const char* takeName) = 0;
    // Writes the property's current value into takeNode's channel of the
    // same name as that channel's default.
    virtual bool SetTakeNodeDefaultsFromProperty(KRudTakeNode* takeNode,
                                                 const KRudProperty& property) = 0;

    // node itself or its first descendant named name, else null.
    virtual KFCurveNode* FindCurveNode(KFCurveNode* node, const char* name) const = 0;
    // The curve node's own curve, or null.
    virtual KFCurve* GetCurve(KFCurveNode* node) const = 0;
    // Evaluates node at time into at most capacity channel values; returns
    // how many were written.
    virtual int EvaluateCurveNode(KFCurveNode* node, const KTime& time, double* values,
                                  int capacity) const = 0;

protected:
    ~KRudTakeNodeAccess() = default;
};

class KRudCurrentTake {
public:
    // The name of the current take; null or "" when there is none.
    virtual const char* GetCurrentTakeName() const = 0;

protected:
    ~KRudCurrentTake() = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDTAKENODEACCESS_H
