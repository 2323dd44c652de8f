// KRudTakeNodeContainer: property channels, their defaults and the curve
// links that keep properties and the default take in step.

#include <algorithm>
#include <initializer_list>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/internal/krudpropertynametext.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// One hexadecimal digit per matrix element, so element 10 is the channel "A".
const char* const kComponentNames[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                         "8", "9", "A", "B", "C", "D", "E", "F"};
const char* const kVectorNames[4] = {"X", "Y", "Z", "W"};

// Vectors and matrices keep one child channel per component.
int ComponentCount(int type)
{
    // Zero marks a type whose value sits in the channel's own curve. Callers test for it to choose
    // between that curve and component children.
    switch (type) {
    case eRUD_VECTOR: return 3;
    case eRUD_VECTOR4: return 4;
    case eRUD_MATRIX: return 16;
    default: return 0;
    }
}

const char* ComponentName(int type, int component)
{
    // Not range checked: component must be below 16 for a matrix and below 4 for a vector.
    return type == eRUD_MATRIX ? kComponentNames[component] : kVectorNames[component];
}

// The property's value as one double per component (scalars: one).
int ReadComponents(const KRudProperty& property, double* values)
{
    // values needs room for 16 doubles, the matrix case. A scalar returns 1 here while
    // ComponentCount returns 0 for it, so the two counts are not interchangeable.
    const int type = property.GetHandle().GetType();
    switch (type) {
    case eRUD_VECTOR: {
        const rudDouble3 value = KRudGet<rudDouble3>(property);
        std::copy(value.Data(), value.Data() + 3, values);
        return 3;
    }
    case eRUD_VECTOR4: {
        const rudDouble4 value = KRudGet<rudDouble4>(property);
        std::copy(value.Data(), value.Data() + 4, values);
        return 4;
    }
    case eRUD_MATRIX: {
        const rudDouble44 value = KRudGet<rudDouble44>(property);
        std::copy(value.Data(), value.Data() + 16, values);
        return 16;
    }
    case eRUD_BOOL: values[0] = KRudGet<rudBool1>(property) ? 1.0 : 0.0; return 1;
    case eRUD_INTEGER: values[0] = KRudGet<rudInteger1>(property); return 1;
    case eRUD_FLOAT: values[0] = KRudGet<rudFloat1>(property); return 1;
    case eRUD_NUMBER: values[0] = KRudGet<rudDouble1>(property); return 1;
    default: values[0] = 0.0; return 1;
    }
}

// A curve's default value set without any curve callback firing.
void SetCurveDefault(KFCurve& curve, double value)
{
    // The default take's curves report changes to OnLinkedCurveChanged, which sets the property.
    // With callbacks on, writing a property's value into its curve would set the property again.
    // The pending event is cleared before callbacks return, or the change could still be delivered
    // afterwards.
    curve.CallbackEnable(false);
    // Curve values are floats, so a double such as 0.1 is rounded here. As no callback fires, the
    // property keeps its full precision.
    curve.SetValue(float(value));
    curve.ClearPendingEvent();
    curve.CallbackEnable(true);
}

KFCurve* EnsureCurve(KFCurveNode& node)
{
    if (!node.GetCurve())
        node.FCurveReplace(KFCurve::Create());
    return node.GetCurve();
}

// Writes the property's value into the curve defaults of node: one child
// per component (matched by position, made when missing) or node's own
// curve.
void SetCurveNodeDefaultsFromProperty(const KRudProperty& property, KFCurveNode& node)
{
    const int type = property.GetHandle().GetType();
    double values[16];
    const int count = ReadComponents(property, values);
    if (ComponentCount(type) == 0) {
        SetCurveDefault(*EnsureCurve(node), values[0]);
        return;
    }
    // A missing child is appended and so lands at position i, since the passes before have filled
    // the lower ones. With only "X" present, pass 1 adds "Y" at index 1 and pass 2 adds "Z" at
    // index 2.
    for (int i = 0; i < count; ++i) {
        KFCurveNode* child = node.Get(i);
        if (!child) {
            child = KFCurveNode::Create(ComponentName(type, i));
            node.Add(child);
        }
        SetCurveDefault(*EnsureCurve(*child), values[i]);
    }
}

// Whether channelName names a take's root channel of that name: the names
// are equal but for the case of ASCII letters (as KString::CompareNoCase
// compares them). Such names are of one length, and most differ there.
bool NamesRoot(const char* channelName, const char* rootName)
{
    if (std::strlen(rootName) != std::strlen(channelName))
        return false;
    return KCompareNoCase(channelName, rootName) == 0;
}

// A curve value as an int: truncated, held within the int range.
int CurveValueToInt(double value)
{
    // Converting NaN or an out-of-range double to int is undefined in C++, so these cases are
    // settled before the cast. 2.9 gives 2, -2.9 gives -2 and 3e9 gives INT_MAX.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

}  // namespace

// The result is a literal or the argument itself, never a copy, so it must not outlive the
// caller's string. Null gives an empty name.
const char* KRudTakeNodeContainer::PropertyNameToCurveNodeName(const char* propertyName)
{
    if (!propertyName)
        return "";
    if (std::strcmp(propertyName, "Lcl Translation") == 0)
        return "T";
    if (std::strcmp(propertyName, "Lcl Rotation") == 0)
        return "R";
    if (std::strcmp(propertyName, "Lcl Scaling") == 0)
        return "S";
    return propertyName;
}

// ---------------------------------------------------------------- channels

KFCurveNode* KRudTakeNodeContainer::CreateCurveNode(const KRudProperty& property,
                                                    const char* takeName)
{
    // Takes may share a name: each take of that name gets the channel, and the first channel made
    // or found is returned. The result is null when no take matches or the property cannot be
    // animated.
    KFCurveNode* first = nullptr;
    for (int i = 0; takeName && i < GetTakeNodeCount(); ++i) {
        if (std::strcmp(TakeNodeNameAt(i), takeName) != 0)
            continue;
        KFCurveNode* channel = CreateCurveNodeInTakeNode(property, GetTakeNode(i));
        if (!first)
            first = channel;
    }
    return first;
}

KFCurveNode* KRudTakeNodeContainer::CreateCurveNodeInTakeNode(const KRudProperty& property,
                                                              KRudTakeNode* takeNode)
{
    if (!property.IsValid() || !takeNode || !property.GetFlag(eFLAG_ANIMATABLE))
        return nullptr;
    // The parameter is const, so the flag is set through a copy of the property.
    KRudProperty animated(property);
    animated.ModifyFlag(eFLAG_ANIMATED, true);
    const int type = property.GetHandle().GetType();
    const int components = ComponentCount(type);

    KFCurveNode* root = takeNode->GetKFCurveNode();
    const char* const name = KRudPropertyNameText(property);
    const char* channelName = PropertyNameToCurveNodeName(name);
    // The data types are looked up once: every animated node makes these
    // channels.
    static const struct {
        // Filled on the first call and kept for the process, so the three transform data types
        // must be registered by then.
        const char* mProperty;
        int mLayerType;
        const KDataType* mDataType;
    } sTransforms[] = {
        {"Lcl Translation", KFCurveNode::eLAYER_TRANSLATION, KDataTypeFindByName("Lcl Translation")},
        {"Lcl Rotation", KFCurveNode::eLAYER_EULER_ROTATION, KDataTypeFindByName("Lcl Rotation")},
        {"Lcl Scaling", KFCurveNode::eLAYER_SCALING, KDataTypeFindByName("Lcl Scaling")}};
    // The search covers the whole tree, so a channel that exists is reused wherever it hangs and a
    // repeated call adds no second one.
    KFCurveNode* channel = root->FindRecursive(channelName);
    bool handled = false;
    for (const auto& transform : sTransforms) {
        // Compares the property's own name, not the channel name: a property that is itself called
        // "T" is not taken for a translation.
        if (std::strcmp(name, transform.mProperty) != 0)
            continue;
        handled = true;
        if (!channel) {
            channel = KFCurveNode::Create(channelName, transform.mDataType, transform.mLayerType);
            // The three transform channels share one "Transform" node, made by whichever comes
            // first. "Lcl Translation" thus ends up at Defaults / Transform / T.
            KFCurveNode* transformNode = root->FindRecursive("Transform");
            if (!transformNode) {
                transformNode = KFCurveNode::Create("Transform");
                root->Add(transformNode);
            }
            transformNode->Add(channel);
        }
    }
    for (const char* special : {"Visibility", "IK Reach Translation", "IK Reach Rotation"}) {
        if (std::strcmp(name, special) != 0)
            continue;
        handled = true;
        if (!channel) {
            channel = KFCurveNode::Create(special, KDataTypeFindByName(special),
                                          KFCurveNode::eLAYER_TRANSLATION);
            // The channel needs its curve now: the link made further down takes
            // channel->GetCurve(), and AddCurveLink ignores a null curve.
            channel->FCurveReplace(KFCurve::Create());
            root->Add(channel);
        }
    }
    // For a vector or matrix the second argument is false, as the curves belong to the component
    // children.
    if (!handled && !channel)
        channel = root->FindOrCreateChild(channelName, components == 0);

    // A default take not made yet is not the take given.
    if (takeNode == MadeTakeNode(0)) {
        // Only curves of the default take are linked back to the property. Changing a curve made
        // here for another take leaves the property as it is.
        if (components == 0) {
            AddCurveLink(property, 0, channel->GetCurve());
        } else {
            for (int i = 0; i < components; ++i) {
                if (!channel->Get(i))
                    channel->FindOrCreateChild(ComponentName(type, i), true);
                // Asked again by position, because component i of the property is tied to child i
                // whatever that child is called.
                if (KFCurveNode* child = channel->Get(i))
                    AddCurveLink(property, i, child->GetCurve());
            }
        }
    }
    // Comes after the linking, yet does not write back to the property, since the defaults are set
    // with callbacks off. It also makes the component children in takes other than the default
    // one.
    SetCurveNodeDefaultsFromProperty(property, *channel);
    return channel;
}

void KRudTakeNodeContainer::SetTakeNodeDefaultsFromProperty(const KRudProperty& property,
                                                            KRudTakeNode* takeNode)
{
    // Unlike CreateCurveNode this makes no channel: a property without one in this take is left
    // alone. A null take is accepted, which PropertyNotify relies on.
    KFCurveNode* root = takeNode ? takeNode->GetKFCurveNode() : nullptr;
    if (!root || !property.IsValid())
        return;
    const char* channelName = PropertyNameToCurveNodeName(KRudPropertyNameText(property));
    KFCurveNode* channel =
        NamesRoot(channelName, root->GetName()) ? root : root->FindRecursive(channelName);
    if (channel)
        SetCurveNodeDefaultsFromProperty(property, *channel);
}

bool KRudTakeNodeContainer::PropertyNotify(EPropertyNotifyType type, KRudProperty* property)
{
    // The object's handling, its take-node container being itself: a value
    // set is announced, and every type is answered true.
    if (type != eVALUE_SET)
        return true;
    // Runs before the null test, so a null property is announced too and only then answered false.
    AnnounceValueSet(property);
    if (!property)
        return false;
    const bool hasCurrent = mCurrentTakeNode >= 0 && mCurrentTakeNode < GetTakeNodeCount();
    if (!hasCurrent)
        return true;
    // A default take not made yet holds its root alone: only an animatable
    // property of the root's name writes into it. The name rules out nearly
    // every property, so without another take it is looked at before the
    // flags. The transform properties' one-letter channel names never name
    // the root, so the property's own name decides.
    static_assert(std::char_traits<char>::length(KRudTakeNode::kRootName) > 1,
                  "a one-letter channel name would name the root");
    const bool intoDeferred =
        mDefaultTakeDeferred && NamesRoot(KRudPropertyNameText(*property), KRudTakeNode::kRootName);
    if (mDefaultTakeDeferred && mTakeNodes.GetCount() == 0 && !intoDeferred)
        return true;
    if (!property->GetFlag(eFLAG_ANIMATABLE))
        return true;
    // Has to come before the lookups below, since MadeTakeNode does not hand out a take that is
    // still deferred.
    if (intoDeferred)
        MakeDeferredTakeNode();
    // With take 2 current the value goes into take 2 and then into take 0. With take 0 current
    // this is the only write.
    if (KRudTakeNode* current = MadeTakeNode(mCurrentTakeNode))
        SetTakeNodeDefaultsFromProperty(*property, current);
    // Writing the defaults twice into one take changes nothing.
    if (mCurrentTakeNode != 0)
        SetTakeNodeDefaultsFromProperty(*property, MadeTakeNode(0));
    return true;
}

void KRudTakeNodeContainer::PropertyRemoved(KRudProperty* property)
{
    if (property) {
        const KString name = property->GetName();
        // A default take not made yet has no channel.
        for (int i = 0; i < mTakeNodes.GetCount(); ++i) {
            KFCurveNode* channel =
                mTakeNodes[i] ? mTakeNodes[i]->GetKFCurveNode()->FindRecursive(name.Buffer()) : nullptr;
            // A channel without a parent cannot be deleted through one and stays.
            KFCurveNode* parent = channel ? channel->GetParent() : nullptr;
            // The channel goes; its curves' destruction ends their links.
            if (parent)
                parent->Delete(parent->FindIndex(channel));
        }
    }
    // The base class is told last, when the channels found above and the links to their curves are
    // gone.
    KRudObject::PropertyRemoved(property);
}

// ---------------------------------------------------------------- KRudTakeNodeOwner

KFCurveNode* KRudTakeNodeContainer::FindPropertyCurveNode(const KRudProperty& property,
                                                          const char* takeName)
{
    // Lookup only: neither a take nor a channel is made. A take of the right name without the
    // channel does not end the search, as a later one may share the name.
    const char* channelName = PropertyNameToCurveNodeName(KRudPropertyNameText(property));
    // A default take not made yet has no channel.
    for (int i = 0; takeName && i < mTakeNodes.GetCount(); ++i) {
        if (!mTakeNodes[i] || std::strcmp(mTakeNodes[i]->GetName(), takeName) != 0)
            continue;
        if (KFCurveNode* channel = mTakeNodes[i]->GetKFCurveNode()->FindRecursive(channelName))
            return channel;
    }
    return nullptr;
}

KFCurveNode* KRudTakeNodeContainer::CreatePropertyCurveNode(const KRudProperty& property,
                                                            const char* takeName)
{
    bool known = false;
    for (int i = 0; takeName && i < GetTakeNodeCount() && !known; ++i)
        known = std::strcmp(TakeNodeNameAt(i), takeName) == 0;
    // Only a take made here becomes the current one; asking for a channel in an existing take
    // leaves the current take unchanged.
    if (!known) {
        if (!CreateTakeNode(takeName))
            return nullptr;
        SetCurrentTakeNodeByName(takeName);
    }
    // A property that is not animatable builds no channel, but may have
    // one from before.
    if (KFCurveNode* channel = CreateCurveNode(property, takeName))
        return channel;
    return FindPropertyCurveNode(property, takeName);
}

KFCurve* KRudTakeNodeContainer::GetChannelCurve(KFCurveNode& node, const char* channel)
{
    // A null channel name means node itself. The result is also null when the channel exists but
    // carries no curve.
    KFCurveNode* found = channel ? node.FindRecursive(channel) : &node;
    return found ? found->GetCurve() : nullptr;
}

int KRudTakeNodeContainer::EvaluateCurveNode(KFCurveNode& node, const KTime& time,
                                             double* values, int capacity)
{
    // Evaluate returns the position just past the last value written, so the difference is the
    // count: three values written give values + 3 and a result of 3.
    return int(node.Evaluate(values, capacity, time) - values);
}

// ---------------------------------------------------------------- curve links

void KRudTakeNodeContainer::AddCurveLink(const KRudProperty& property, int component,
                                         KFCurve* curve)
{
    if (!property.IsValid() || !curve)
        return;
    // The link's address is both the callback's data and the key for unregistering it, so a link
    // is allocated singly and must not move while registered. It holds plain pointers to the curve
    // and this container, and has to be removed before either is gone.
    KRudCurveLink* link = new KRudCurveLink{property, component, curve, this};
    mCurveLinks.Add(link);
    curve->CallbackRegister(OnLinkedCurveChanged, link);
}

void KRudTakeNodeContainer::RemoveCurveLink(KRudCurveLink** link)
{
    // Find compares pointers only, so a link that is not in the list is ignored without being
    // read. For a known link the callback is unregistered first, while the link still exists and
    // before the curve could call back with a freed pointer.
    const int index = link && *link ? mCurveLinks.Find(*link) : -1;
    if (index < 0)
        return;
    (*link)->mCurve->CallbackUnregister(OnLinkedCurveChanged, *link);
    mCurveLinks.RemoveAt(index);
    // Reads the caller's variable again, so link must not point into mCurveLinks itself: RemoveAt
    // has already closed the gap there.
    delete *link;
    *link = nullptr;
}

void KRudTakeNodeContainer::RemoveAllCurveLinks()
{
    while (mCurveLinks.GetCount() > 0) {
        // A local copy is passed because the array shifts during removal. The address of slot 0
        // would refer to the next link by the time of the delete. Each pass removes one link, so
        // the loop ends.
        KRudCurveLink* link = mCurveLinks[0];
        RemoveCurveLink(&link);
    }
}

KRudCurveLink* KRudTakeNodeContainer::GetCurveLink(int index) const
{
    return index >= 0 && index < GetCurveLinkCount() ? mCurveLinks[index] : nullptr;
}

// Carries a change of a linked curve into its property. Should Set lead back to PropertyNotify,
// the defaults are written there with callbacks off, so the two do not call each other endlessly.
void KRudTakeNodeContainer::OnLinkedCurveChanged(KFCurve* curve, KFCurveEvent* event, void* data)
{
    KRudCurveLink* link = static_cast<KRudCurveLink*>(data);
    if (!curve || !event || !link)
        return;
    // This test and the destroy test below look at separate bits, so one event can pass both.
    if (event->mEventType & 0x1) {
        KRudProperty& property = link->mProperty;
        const double v = curve->GetValue();
        const int component = link->mComponent;
        switch (property.GetHandle().GetType()) {
        case eRUD_BOOL: {
            // Only exactly 1.0 counts as true; 0.5 or 2.0 gives false. ReadComponents writes 1.0
            // for true, which a float holds exactly.
            const rudBool1 value = v == 1.0;
            property.Set(&value, eRUD_BOOL, true);
            break;
        }
        case eRUD_INTEGER:
        case eRUD_ENUM: {
            // Enums are set as integers too, truncated and held within the int range.
            const rudInteger1 value = CurveValueToInt(v);
            property.Set(&value, eRUD_INTEGER, true);
            break;
        }
        case eRUD_FLOAT: {
            const rudFloat1 value = float(v);
            property.Set(&value, eRUD_FLOAT, true);
            break;
        }
        case eRUD_NUMBER:
            property.Set(&v, eRUD_NUMBER, true);
            break;
        case eRUD_VECTOR: {
            // The curve knows one component only, so the whole value is read, that component
            // replaced and the value set again; the others keep what they had. The remainder holds
            // the index in range: component 4 would go to 1.
            rudDouble3 value = KRudGet<rudDouble3>(property);
            value[component % 3] = v;
            property.Set(&value, eRUD_VECTOR, true);
            break;
        }
        case eRUD_VECTOR4: {
            rudDouble4 value = KRudGet<rudDouble4>(property);
            value[component % 4] = v;
            property.Set(&value, eRUD_VECTOR4, true);
            break;
        }
        case eRUD_MATRIX: {
            rudDouble44 value = KRudGet<rudDouble44>(property);
            // Counts through the matrix as flat storage, in the order ReadComponents copies it
            // out.
            value.Data()[component % 16] = v;
            property.Set(&value, eRUD_MATRIX, true);
            break;
        }
        case eRUD_TIME: {
            KTime value;
            // A curve stores a time as seconds.
            value.SetSecondDouble(v);
            property.Set(&value, eRUD_TIME, true);
            break;
        }
        default:
            break;
        }
    }
    // Must stay last: RemoveCurveLink deletes the link, and with it the property referred to
    // above. It clears only this local pointer.
    if (event->mEventType & eKFCURVEEVENT_DESTROY)
        link->mContainer->RemoveCurveLink(&link);
}

}  // namespace rudsdk_20102
