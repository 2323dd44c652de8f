// KRudGeometry: the shape and channel names of the oldest RUD form.

#include <cstdio>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"

namespace rudsdk_20102 {

struct KRudGeometry::KLegacyShapeNames {
    KString mFormerShapeName;
    KString mLegacyShapeName;
    KString mLegacyChannelName;
};

namespace {

const char kChannelSuffix[] = " (Shape)";

// The name without trailing white space, ending with " (Shape)".
KString SuffixedName(const char* name)
{
    KString suffixed = KString(name).Trim(KString::eTRIM_RIGHT);
    const int suffixLength = static_cast<int>(sizeof kChannelSuffix) - 1;
    if (suffixed.Right(suffixLength) != kChannelSuffix)
        suffixed += kChannelSuffix;
    return suffixed;
}

// "Shape 01" for shape 0, and so on.
KString LegacyShapeName(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "Shape %02d", index + 1);
    return KString(name);
}

KString LegacyChannelName(int index)
{
    return KStringConcatCString(LegacyShapeName(index), kChannelSuffix);
}

bool IsEmptyName(const char* text)
{
    return !text || !*text;
}

// Puts a node named name, holding a copy of child index's values and
// curve, in place of that child (it goes to the end of the list).
void ReplaceChild(KFCurveNode& channel, int index, const char* name)
{
    KFCurveNode& former = *channel.Get(index);
    KFCurveNode* replacement = KFCurveNode::Create(name, former.GetDataType());
    replacement->CopyFrom(former, false);
    channel.Delete(index);
    channel.Add(replacement);
}

}  // namespace

KFCurveNode* KRudGeometry::FindShapeChannelNode(const char* propertyName, const char* takeName)
{
    KRudProperty property = FindProperty(propertyName);
    return property.IsValid() ? property.GetKFCurveNode(false, takeName) : nullptr;
}

void KRudGeometry::ClearLegacyShapeChannelNames()
{
    for (KLegacyShapeNames* names : mLegacyShapeNames)
        delete names;
    mLegacyShapeNames.Clear();
}

void KRudGeometry::PrepareLegacyShapeChannels(const char* takeName)
{
    if (!GetNode() || IsEmptyName(takeName))
        return;
    const bool mesh = GetAttributeType() == eMESH;
    for (int i = 0; i < GetShapeCount(); ++i) {
        const KString former = *mShapeNames[i];
        KFCurveNode* channel = FindShapeChannelNode(former.Buffer(), takeName);
        if (!channel)
            continue;
        auto* names = new KLegacyShapeNames{former, mesh ? former : LegacyShapeName(i),
                                            mesh ? SuffixedName(former.Buffer()) : LegacyChannelName(i)};
        // Kept at the shape's own index, so that a shape without a channel
        // in this take leaves its later neighbours' records in place.
        while (mLegacyShapeNames.GetCount() <= i)
            mLegacyShapeNames.Add(nullptr);
        delete mLegacyShapeNames[i];
        mLegacyShapeNames[i] = names;
        *mShapeNames[i] = names->mLegacyShapeName;
        const int child = channel->FindIndexByName(former.Buffer());
        if (child >= 0)
            ReplaceChild(*channel, child, names->mLegacyChannelName.Buffer());
    }
}

void KRudGeometry::RestoreLegacyShapeChannels(const char* takeName)
{
    if (!GetNode() || IsEmptyName(takeName))
        return;
    const int count = GetShapeCount() < mLegacyShapeNames.GetCount() ? GetShapeCount()
                                                                      : mLegacyShapeNames.GetCount();
    for (int i = 0; i < count; ++i) {
        const KLegacyShapeNames* names = mLegacyShapeNames[i];
        if (!names)
            continue;
        // The channel property kept the former name, whatever the shape
        // was called meanwhile.
        *mShapeNames[i] = names->mFormerShapeName;
        KFCurveNode* channel = FindShapeChannelNode(names->mFormerShapeName.Buffer(), takeName);
        const int child = channel ? channel->FindIndexByName(names->mLegacyChannelName.Buffer()) : -1;
        if (child >= 0)
            ReplaceChild(*channel, child, names->mFormerShapeName.Buffer());
    }
}

void KRudGeometry::ConvertLegacyShapeChannels(const char* takeName)
{
    if (!GetNode() || IsEmptyName(takeName) || GetAttributeType() == eMESH)
        return;
    for (int i = 0; i < GetShapeCount(); ++i) {
        const char* name = mShapeNames[i]->Buffer();
        KFCurveNode* channel = FindShapeChannelNode(name, takeName);
        if (!channel)
            continue;
        int legacy = channel->FindIndexByName(SuffixedName(name).Buffer());
        if (legacy < 0)
            legacy = channel->FindIndexByName(LegacyChannelName(i).Buffer());
        const int own = channel->FindIndexByName(name);
        if (legacy < 0 || own < 0 || own == legacy)
            continue;
        channel->Get(own)->CopyFrom(*channel->Get(legacy), true);
        channel->Delete(legacy);
    }
}

}  // namespace rudsdk_20102
