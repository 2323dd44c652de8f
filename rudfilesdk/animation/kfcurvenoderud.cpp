// KFCurveNode storage in a field file: "Channel" trees with their curves,
// layers and time-warp links.

#include <cstring>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurveutilities.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/objectmodel/kdatatype.h"

namespace rudsdk_20102 {

namespace {

// Every channel and layer is a nested block; a file cannot nest them
// deeper than this, so a crafted file cannot exhaust the stack.
constexpr int kMaxChannelDepth = 256;

// The transform channels and the layer type each one implies.
struct TransformChannel {
    const char* mShortName;
    const char* mTypeName;
    // Null for rotation, so the loops in FixLayerType that need a name part skip it; rotation also
    // depends on the child count.
    const char* mNamePart;  // a name holding it implies the type too
    int mLayerType;
};
constexpr TransformChannel kTransforms[] = {
    {"T", "Lcl Translation", "Translation", KFCurveNode::eLAYER_TRANSLATION},
    {"R", "Lcl Rotation", nullptr, KFCurveNode::eLAYER_EULER_ROTATION},
    {"S", "Lcl Scaling", "Scaling", KFCurveNode::eLAYER_SCALING},
};

bool HasType(const KDataType* dataType, const char* typeName)
{
    return dataType && std::strcmp(dataType->GetName(), typeName) == 0;
}

const TransformChannel* TransformOfType(const KDataType* dataType)
{
    for (const TransformChannel& transform : kTransforms) {
        if (HasType(dataType, transform.mTypeName))
            return &transform;
    }
    return nullptr;
}

const TransformChannel* TransformOfShortName(const char* name)
{
    for (const TransformChannel& transform : kTransforms) {
        if (std::strcmp(name, transform.mShortName) == 0)
            return &transform;
    }
    return nullptr;
}

bool IsAxisName(const char* name)
{
    return std::strcmp(name, "X") == 0 || std::strcmp(name, "Y") == 0 ||
           std::strcmp(name, "Z") == 0;
}

}  // namespace

// ---------------------------------------------------------------- writing

bool KFCurveNode::RudStore(KRud& rud, bool defaultsOnly, bool shortNames, bool skipUserName,
                           const char* fieldName, bool writeColour, bool legacyVersion) const
{
    // A node typed "Lcl Translation" is written as "T"; another type, or none, keeps the node's
    // own name. FindFileChannel turns the short name back into a type.
    const TransformChannel* transform = shortNames ? TransformOfType(GetDataType()) : nullptr;
    rud.FieldWriteBegin(fieldName);
    rud.FieldWriteString(transform ? transform->mShortName : GetName());
    rud.FieldWriteBlockBegin();
    // Left out when equal: a reader that finds no "UserName" keeps the one it has, and a newly
    // created channel starts with both names the same.
    if (!skipUserName && std::strcmp(GetUserName(), GetName()) != 0)
        rud.FieldWriteNamedString("UserName", GetUserName());
    int timeWarpId = 0;
    // The link is stored as a number, and a warp without an id is left out. The reader takes a
    // missing field as 0, which means no warp.
    if (mTimeWarp && KFCurveNodeFindTimeWarpId(mTimeWarp, timeWarpId))
        rud.FieldWriteNamedInt("TimeWarpID", timeWarpId);
    if (mCurve)
        mCurve->RudStore(rud, defaultsOnly, writeColour, legacyVersion);
    for (int i = 0; i < GetCount(); ++i) {
        Get(i)->RudStore(rud, defaultsOnly, shortNames, skipUserName, "Channel", writeColour,
                         legacyVersion);
    }
    if (mLayerId != 0)
        rud.FieldWriteNamedInt("LayerID", mLayerId);
    if (mLayerType != eLAYER_NONE)
        rud.FieldWriteNamedInt("LayerType", mLayerType);
    // The next layer's block is nested in this one and holds the one after it, so this recursion
    // writes the whole chain. Colour is off here, as it is when layers are read.
    if (mNextLayer && !defaultsOnly) {
        mNextLayer->RudStore(rud, false, shortNames, skipUserName, "LayerChannel", false,
                             legacyVersion);
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    return true;
}

// ---------------------------------------------------------------- reading

void KFCurveNode::RudRetrieve(KRud& rud, bool defaultsOnly, bool create, bool readColour)
{
    RudRetrieveBlock(rud, defaultsOnly, create, readColour, false, 0);
}

// Takes the layer id, layer type, further layers and time warp from the block, but leaves this
// node's user name, curve and channels alone.
void KFCurveNode::RudRetrieveLayerFields(KRud& rud, bool defaultsOnly, bool create,
                                         bool readColour)
{
    RudRetrieveBlock(rud, defaultsOnly, create, readColour, true, 0);
}

void KFCurveNode::RudRetrieveBlock(KRud& rud, bool defaultsOnly, bool create, bool readColour,
                                   bool layerFieldsOnly, int depth)
{
    // At the depth limit the block is left unopened and the node keeps what it has; the caller
    // still closes the field it opened.
    if (depth >= kMaxChannelDepth || !rud.FieldReadBlockBegin())
        return;
    if (!layerFieldsOnly) {
        const KString userName = rud.FieldReadNamedString("UserName");
        if (!userName.IsEmpty() && mInfo)
            mInfo->mUserName = userName;
        if (mCurve) {
            KFCurve::RudRetrieveInto(rud, mCurve, defaultsOnly, readColour);
        } else if (KFCurve* curve = KFCurve::RudRetrieveNew(rud, defaultsOnly, readColour)) {
            // A node with channels keeps its values there.
            if (GetCount() > 0)
                delete curve;
            else
                FCurveReplace(curve);
        }
    }
    mLayerId = rud.FieldReadNamedInt("LayerID", 0);
    SetLayerType(rud.FieldReadNamedInt("LayerType", 0));
    if (!layerFieldsOnly) {
        while (RudRetrieveChannelAt(rud, this, defaultsOnly, create, readColour, depth + 1)) {
        }
    }
    if (rud.FieldReadBegin("LayerChannel")) {
        // The layer starts as a copy of this node, and its channels are created even when the
        // caller passed create as false. Its block may hold a further LayerChannel, so the chain
        // grows one depth level at a time.
        KFCurveNode* layer = CreateCopy(*this);
        SetLayer(layer, true);
        layer->RudRetrieveBlock(rud, defaultsOnly, true, false, false, depth + 1);
        rud.FieldReadEnd();
    }
    const int timeWarpId = rud.FieldReadNamedInt("TimeWarpID", 0);
    // Id 0, or an id that is not found, leaves the present warp alone.
    if (KFCurveNode* timeWarp = timeWarpId != 0 ? KFCurveNodeFindTimeWarp(timeWarpId) : nullptr) {
        // The axes of a transform channel share their parent's warp.
        if (mParent && mLayerId == 0 && IsAxisName(GetName()))
            mParent->SetTimeWarp(timeWarp);
        else
            SetTimeWarp(timeWarp);
    }
    rud.FieldReadBlockEnd();
    // Runs last because the rotation rule counts the children, which are read above.
    FixLayerType(rud.GetCurrentSectionVersion());
}

// Older writers left the layer type of transform channels unset or wrong:
// it follows from the name and data type.
void KFCurveNode::FixLayerType(int sectionVersion)
{
    const char* name = GetName();
    const KDataType* dataType = GetDataType();
    if (HasType(dataType, "Lcl Rotation") || std::strcmp(name, "R") == 0) {
        // Rotation becomes Euler with exactly three children, whatever type the file gave. With
        // another count just the Euler type is dropped; a quaternion type stays.
        if (GetCount() == 3)
            mLayerType = eLAYER_EULER_ROTATION;
        else if (mLayerType == eLAYER_EULER_ROTATION)
            mLayerType = eLAYER_NONE;
    }
    for (const TransformChannel& transform : kTransforms) {
        if (!transform.mNamePart)
            continue;
        // This overrides the type from the file. A name needs only to contain the part, so an
        // untyped "Old Scaling" becomes a scaling layer.
        if (HasType(dataType, transform.mTypeName) ||
            std::strcmp(name, transform.mShortName) == 0 ||
            std::strstr(name, transform.mNamePart)) {
            mLayerType = transform.mLayerType;
        }
    }
    // Has to follow the loop above, whose result it takes back. In this version a channel typed
    // "Lcl Translation" keeps its type when named "T", but one named "Lcl Translation" contains
    // "T" without being equal to it and gets none.
    if (sectionVersion == 4000 && mLayerType != eLAYER_NONE) {
        for (const TransformChannel& transform : kTransforms) {
            if (std::strstr(name, transform.mShortName) &&
                std::strcmp(name, transform.mShortName) != 0 &&
                HasType(dataType, transform.mTypeName)) {
                mLayerType = eLAYER_NONE;
            }
        }
    }
}

KFCurveNode* KFCurveNode::RudRetrieveChannel(KRud& rud, KFCurveNode* parent, bool defaultsOnly,
                                             bool create, bool readColour)
{
    return RudRetrieveChannelAt(rud, parent, defaultsOnly, create, readColour, 0);
}

KFCurveNode* KFCurveNode::RudRetrieveChannelAt(KRud& rud, KFCurveNode* parent, bool defaultsOnly,
                                               bool create, bool readColour, int depth)
{
    while (rud.FieldReadBegin("Channel")) {
        const KString name(rud.FieldReadString());
        KFCurveNode* node = parent ? parent->FindFileChannel(name) : nullptr;
        // A parent with its own curve gets no new children, so its values stay in one place. The
        // skipped field must be closed before the next "Channel" is looked for.
        if (!node && ((parent && parent->mCurve) || !create)) {
            rud.FieldReadEnd();
            continue;
        }
        if (!node) {
            node = new KFCurveNode(name.Buffer(), name.Buffer(), nullptr);
            // Added before its block is read, because the time warp step in there looks at
            // mParent. Without a parent the new node is left to the caller.
            if (parent)
                parent->Add(node);
        }
        node->RudRetrieveBlock(rud, defaultsOnly, create, readColour, false, depth);
        rud.FieldReadEnd();
        // The layer id is known only after the block has been read, so the sharing cannot be set
        // up earlier.
        if (parent && node->mLayerId > 0) {
            // A layer's channel shares the name record of the base's.
            KFCurveNode* base = parent->mLayerBase;
            KFCurveNode* baseChild = base ? base->Get(base->FindIndexByName(name.Buffer())) : nullptr;
            if (baseChild && baseChild != node) {
                node->mLayerBase = baseChild;
                node->SetInfo(baseChild->mInfo);
            }
        }
        return node;
    }
    return nullptr;
}

bool KFCurveNode::RudRetrieveNamed(KRud& rud, bool defaultsOnly, bool create, bool readColour)
{
    if (!rud.FieldReadBegin("Channel"))
        return false;
    const KString name(rud.FieldReadString());
    // Both names are set before the block is read, so a "UserName" field in it can still replace
    // the user name.
    if (mInfo) {
        mInfo->mName = name;
        mInfo->mUserName = name;
    }
    RudRetrieveBlock(rud, defaultsOnly, create, readColour, false, 0);
    rud.FieldReadEnd();
    return true;
}

// A file channel matches a child of its name, a transform child by its
// short name, or a child named as its text before a " (suffix)".
KFCurveNode* KFCurveNode::FindFileChannel(const KString& name) const
{
    // "T" finds a child typed "Lcl Translation" whatever its name; if there is none, the plain
    // name search below gets its turn.
    if (const TransformChannel* transform = TransformOfShortName(name.Buffer())) {
        const KDataType* dataType = KDataTypeFindByName(transform->mTypeName);
        if (KFCurveNode* child = dataType ? FindByDataType(dataType) : nullptr)
            return child;
    }
    if (KFCurveNode* child = Get(FindIndexByName(name.Buffer())))
        return child;
    int cut = name.FindChar('(');
    if (cut <= 0)
        return nullptr;
    // Up to two blanks go: in "Weight (old)" the bracket is at 7, cut moves to 6 and "Weight" is
    // looked up. With three blanks one would stay in the name.
    for (int blanks = 0; blanks < 2 && cut > 0 && name.Buffer()[cut - 1] == ' '; ++blanks)
        --cut;
    if (cut == 0)
        return nullptr;
    return Get(FindIndexByName(name.Left(cut).Buffer()));
}

}  // namespace rudsdk_20102
