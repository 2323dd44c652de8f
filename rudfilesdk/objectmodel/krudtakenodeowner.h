#ifndef RUDFILESDK_OBJECTMODEL_KRUDTAKENODEOWNER_H
#define RUDFILESDK_OBJECTMODEL_KRUDTAKENODEOWNER_H

// KRudTakeNodeOwner: what the object model asks of an object that keeps
// animation takes.
//
// The take-node container (KRudTakeNodeContainer, in the animation library)
// holds an object's takes, each a tree of animation channels (KFCurveNode)
// whose leaves carry curves (KFCurve). The object model links nothing of
// the animation library, so a property's curve look-ups, the evaluation of
// a property at a time and the writing of property values into a take go
// through this interface, which the container implements;
// KRudObject::GetTakeNodeContainer hands it out. Channel nodes and curves
// stay opaque on this side.

namespace rudsdk_20102 {

class KFCurve;
class KFCurveNode;
class KRudObject;
class KRudProperty;
class KRudTakeNode;
class KTime;

class KRudTakeNodeOwner {
public:
    // The property's channel in the first take node named takeName that
    // has one; null when none.
    virtual KFCurveNode* FindPropertyCurveNode(const KRudProperty& property,
                                               const char* takeName) = 0;
    // Creates the take node takeName, and makes it current, when there is
    // none; then builds the property's channel in every take node of that
    // name. Returns the channel of the first of them that has one, as
    // FindPropertyCurveNode would find it, sparing the caller a search.
    virtual KFCurveNode* CreatePropertyCurveNode(const KRudProperty& property,
                                                 const char* takeName) = 0;
    // The curve of node, or with a channel name that of node's descendant
    // of that name; null when there is none.
    virtual KFCurve* GetChannelCurve(KFCurveNode& node, const char* channel) = 0;
    // Evaluates node at time into at most capacity values; returns how many
    // were written.
    virtual int EvaluateCurveNode(KFCurveNode& node, const KTime& time, double* values,
                                  int capacity) = 0;
    // Writes the property's current value into takeNode's channel of the
    // same name as that channel's default.
    virtual void SetTakeNodeDefaultsFromProperty(const KRudProperty& property,
                                                 KRudTakeNode* takeNode) = 0;
    // The object that keeps these takes: every property read and write asks
    // for it, so it is told rather than found by a run-time cast.
    virtual KRudObject* GetTakeNodeObject() = 0;

protected:
    ~KRudTakeNodeOwner() = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDTAKENODEOWNER_H
