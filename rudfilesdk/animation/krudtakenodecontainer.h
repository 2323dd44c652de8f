#ifndef RUDFILESDK_ANIMATION_KRUDTAKENODECONTAINER_H
#define RUDFILESDK_ANIMATION_KRUDTAKENODECONTAINER_H

// KRudTakeNodeContainer: an object with animation takes; the base of every
// animatable class (nodes, node attributes, geometries, deformers,
// constraints, materials, textures, videos).
//
// The container keeps one KRudTakeNode per take, the default take "Default"
// at index 0 (it cannot be removed), and a current take. Most objects never
// get a channel: the default take of a new container, a root channel alone,
// is made when it is first asked for or written into, even when other
// takes were made meanwhile (they start as copies of it, so as new takes).
// A property's animation lives in a channel of the same name below each
// take's root; the transform properties use short names ("Lcl Translation"
// is "T" below "Transform").
//
// Properties and the default take are kept in step both ways:
//   - setting an animatable property writes its value into the default
//     values of its channel's curves in the current and the default take;
//   - the default take's channel curves are linked to the property
//     component by component (curve links), and a change event with bit 0x1
//     on a linked curve writes the curve's default value back into the
//     property. A link ends with its curve or with the container.
//
// Failures are reported through the error object the subclass names
// (TakeErrors), with code 0 and the message text; a bare container has
// none and drops them.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudtakenodeowner.h"

namespace rudsdk_20102 {

class KDataType;
class KError;
class KFCurve;
class KFCurveNode;
class KRudTakeNode;
class KRudTakeNodeContainer;
class KTime;
struct KFCurveEvent;

// One component of a property linked to one curve of the default take.
struct KRudCurveLink {
    KRudProperty mProperty;
    int mComponent;  // 0 for scalars, 0-3 for vectors, 0-15 for matrix elements
    KFCurve* mCurve;  // not owned
    KRudTakeNodeContainer* mContainer;
};

class KRudTakeNodeContainer : public KRudObject, public KRudTakeNodeOwner {
    KRUD_OBJECT_DECLARE(KRudTakeNodeContainer)

public:
    // --- KRudObject ------------------------------------------------------------
    // Final: the notifications below rely on a container being its own.
    KRudTakeNodeOwner* GetTakeNodeContainer() final { return this; }
    // After a value was set (type 1), an animatable property's value goes
    // into the channel defaults of the current and the default take.
    bool PropertyNotify(EPropertyNotifyType type, KRudProperty* property) override;
    // Destroys the property's channel (found by its plain name) in every
    // take.
    void PropertyRemoved(KRudProperty* property) override;
    // The object's construction, then the default take, made current.
    bool Construct(KRudObject* source) override;

    // --- Takes -------------------------------------------------------------------
    // The first take named name (case matters) becomes current; otherwise
    // the default take does and the result is false.
    virtual bool SetCurrentTakeNodeByName(const char* name);
    // Out of range: the default take becomes current and the result is false.
    virtual bool SetCurrentTakeNodeByIndex(int index);
    // Widens start and stop to the keys of the current take; false, with
    // both untouched, when it has none.
    virtual bool GetAnimationInterval(KTime& start, KTime& stop);

    // Creates "Default" without constructing the object.
    void CreateDefaultTakeNode();
    // Destroys every take, then creates "Default" and makes it current.
    void ResetTakeNodes();
    int GetTakeNodeCount() const
    {
        return mTakeNodes.GetCount() + (mDefaultTakeDeferred && mTakeNodes.GetCount() == 0 ? 1 : 0);
    }
    // Null out of range.
    KRudTakeNode* GetTakeNode(int index);
    const char* GetTakeNodeName(int index);
    KRudTakeNode* GetCurrentTakeNode();
    const char* GetCurrentTakeNodeName();
    int GetCurrentTakeNodeIndex() const { return mCurrentTakeNode; }
    KRudTakeNode* GetDefaultTakeNode();
    // A new take at the end of the list, starting as a copy of the default
    // take's channels; null when the name is taken (case matters).
    KRudTakeNode* CreateTakeNode(const char* name);
    // Removes and destroys take index; the default take cannot go. A
    // current take at or above the index moves down with the list.
    bool RemoveTakeNode(int index);
    // Takes the source's names, copies of its takes and its current index.
    KRudTakeNodeContainer& Copy(const KRudTakeNodeContainer& source);
    // Whether a take other than the default one has keys on that curve
    // (KRudTakeNode::HasAnimation).
    bool IsAnimated(const char* name1, const char* name2 = nullptr, const char* name3 = nullptr);
    bool IsAnimatedByDataType(const char* name1, const char* name2, const KDataType* dataType);

    // --- Property channels ---------------------------------------------------------
    // "Lcl Translation", "Lcl Rotation" and "Lcl Scaling" use "T", "R" and
    // "S"; every other property its own name.
    static const char* PropertyNameToCurveNodeName(const char* propertyName);
    // Builds an animatable property's channel in every take named takeName;
    // the channel of the first, or null when none was built.
    KFCurveNode* CreateCurveNode(const KRudProperty& property, const char* takeName);
    // Builds the channel in one take; in the default take its curves are
    // linked to the property. The channel's defaults take the property's
    // value. The channel, or null for a property that is not animatable.
    KFCurveNode* CreateCurveNodeInTakeNode(const KRudProperty& property, KRudTakeNode* takeNode);
    // Writes the property's value into its channel's curve defaults, when
    // the take has that channel.
    void SetTakeNodeDefaultsFromProperty(const KRudProperty& property,
                                         KRudTakeNode* takeNode) override;

    // --- Curve links -----------------------------------------------------------------
    void AddCurveLink(const KRudProperty& property, int component, KFCurve* curve);
    // Removes and destroys *link and nulls the pointer; nothing for a link
    // of another container.
    void RemoveCurveLink(KRudCurveLink** link);
    void RemoveAllCurveLinks();
    int GetCurveLinkCount() const { return mCurveLinks.GetCount(); }
    KRudCurveLink* GetCurveLink(int index) const;

    // --- KRudTakeNodeOwner ----------------------------------------------------------
    KFCurveNode* FindPropertyCurveNode(const KRudProperty& property,
                                       const char* takeName) override;
    KFCurveNode* CreatePropertyCurveNode(const KRudProperty& property, const char* takeName) override;
    KFCurve* GetChannelCurve(KFCurveNode& node, const char* channel) override;
    int EvaluateCurveNode(KFCurveNode& node, const KTime& time, double* values,
                          int capacity) override;
    KRudObject* GetTakeNodeObject() final { return this; }

protected:
    KRudTakeNodeContainer(KRudObjectRegistrar* manager, const char* name);
    ~KRudTakeNodeContainer() override = default;

    // The subclass's error object that take failures are reported to; null
    // (here) drops them. Asked for on a failure only, so that no container
    // keeps a pointer to it.
    virtual KError* TakeErrors() { return nullptr; }

    // Ends the curve links, then destroys the takes, last first.
    void Destruct(bool recursive, bool dependents) override;

    // Writes value (given in type) into property, one of the object's own
    // whose name never names a take's root, as property.Set does. Only for
    // an object whose notifications are, for that property, this class's
    // (answersAsContainer): a write is announced, every question answered
    // true. While the default take is not made such a write needs no
    // question and no look at the takes: it is written and announced
    // directly. Objects write their defaults and own settings so.
    void WriteOwnValue(KRudProperty& property, const void* value, int type,
                       bool answersAsContainer);

private:
    static void OnLinkedCurveChanged(KFCurve* curve, KFCurveEvent* event, void* link);
    void ReportError(const char* message);
    void DestroyTakeNodes();
    // Makes the default take when it was deferred: whatever hands out the
    // default take or writes into it calls it first; channel look-ups skip
    // an unmade take instead, as it has no channel.
    void MakeDeferredTakeNode();
    // The take at index (in range), null for the default take not made yet.
    KRudTakeNode* MadeTakeNode(int index) const
    {
        return index < mTakeNodes.GetCount() ? mTakeNodes[index] : nullptr;
    }
    // The name of the take at index (in range), made or not.
    const char* TakeNodeNameAt(int index) const;

    KArrayTemplate<KRudTakeNode*> mTakeNodes;
    KArrayTemplate<KRudCurveLink*> mCurveLinks;
    int mCurrentTakeNode = -1;
    // The default take counts in GetTakeNodeCount but is not made yet;
    // mTakeNodes is then empty, or holds null at index 0 before the takes
    // made since. Beside the index, where it takes no room of its own in
    // every scene object.
    bool mDefaultTakeDeferred = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KRUDTAKENODECONTAINER_H
