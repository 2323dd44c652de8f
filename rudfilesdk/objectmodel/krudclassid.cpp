/*
 * Builds and answers questions about class records, each reached through a one-pointer handle.
 * Create links a new record to its parent's, so parents must exist first, and copies down the line
 * of ancestors that IsA later reads in one look. The create function, file type name and prefix
 * are looked up along the parent chain when asked for, so a later change to an ancestor shows in
 * its descendants. Copied handles share one record.
 */
#include "rudfilesdk/objectmodel/krudclassid.h"

#include <new>

#include "rudfilesdk/objectmodel/krudclassidinfo.h"

namespace rudsdk_20102 {

KRudClassId KRudClassId::Create(const char* name, const KRudClassId& parent,
                                KRudCreateFunction create, const char* rudType,
                                const char* rudSubType)
{
    KRudClassIdInfo* info = new (std::nothrow) KRudClassIdInfo();
    if (!info)
        return KRudClassId();
    info->mName = name ? name : "";
    info->mParent = parent.mInfo;
    // A class at depth 2 copies mLine[0] and mLine[1] from its parent, then enters itself at
    // mLine[2]. At depth 16 the sixteen ancestors fill the line and the class itself is left out.
    if (parent.mInfo) {
        info->mDepth = parent.mInfo->mDepth + 1;
        for (int d = 0; d < info->mDepth && d < KRudClassIdInfo::kLineLength; ++d)
            info->mLine[d] = parent.mInfo->mLine[d];
    }
    if (info->mDepth < KRudClassIdInfo::kLineLength)
        info->mLine[info->mDepth] = info;
    info->mCreate = create;
    info->mRudFileTypeName = rudType ? rudType : "";
    info->mRudFileSubTypeName = rudSubType ? rudSubType : "";
    // A name that could not be copied would register the class as "".
    if (!info->mName.IsValid() || !info->mRudFileTypeName.IsValid() ||
        !info->mRudFileSubTypeName.IsValid()) {
        delete info;
        return KRudClassId();
    }
    return KRudClassId(info);
}

void KRudClassId::Destroy()
{
    // Only this handle is nulled. Copies of it, and the mParent and mLine pointers of derived
    // records, keep the old address.
    delete mInfo;
    mInfo = nullptr;
}

const char* KRudClassId::GetName() const
{
    return mInfo ? mInfo->mName.Buffer() : "";
}

KRudClassId KRudClassId::GetParent() const
{
    return KRudClassId(mInfo ? mInfo->mParent : nullptr);
}

bool KRudClassId::IsA(const KRudClassId& other) const
{
    if (!other.mInfo || !mInfo)
        return false;
    const int depth = other.mInfo->mDepth;
    if (depth > mInfo->mDepth)
        return false;
    // With other at depth 2 and this class at depth 5, mLine[2] is this class's one ancestor at
    // that depth, so a single comparison decides. From depth 16 on, other is in no line and the
    // parent chain is walked.
    if (depth < KRudClassIdInfo::kLineLength)
        return mInfo->mLine[depth] == other.mInfo;
    for (const KRudClassIdInfo* info = mInfo; info; info = info->mParent) {
        if (info == other.mInfo)
            return true;
    }
    return false;
}

KRudObject* KRudClassId::CreateObject(KRudObjectRegistrar* manager, const char* name,
                                      KRudObject* source) const
{
    for (const KRudClassIdInfo* info = mInfo; info; info = info->mParent) {
        if (info->mCreate) {
            // The type names come from the record that owns the function, which may be an
            // ancestor's, not the class asked.
            return info->mCreate(manager, name, source, info->mRudFileTypeName.Buffer(),
                                 info->mRudFileSubTypeName.Buffer());
        }
    }
    return nullptr;
}

bool KRudClassId::SetRudFileTypeName(const char* name)
{
    if (!mInfo)
        return false;
    mInfo->mRudFileTypeName = name ? name : "";
    return true;
}

bool KRudClassId::SetRudFileSubTypeName(const char* name)
{
    if (!mInfo)
        return false;
    mInfo->mRudFileSubTypeName = name ? name : "";
    return true;
}

const char* KRudClassId::GetRudFileTypeName(bool askParent) const
{
    if (!mInfo)
        return "";
    const KRudClassIdInfo* info = mInfo;
    if (askParent) {
        while (info->mRudFileTypeName.IsEmpty() && info->mParent)
            info = info->mParent;
    }
    return info->mRudFileTypeName.Buffer();
}

const char* KRudClassId::GetRudFileSubTypeName() const
{
    return mInfo ? mInfo->mRudFileSubTypeName.Buffer() : "";
}

void KRudClassId::SetObjectTypePrefix(const char* prefix)
{
    if (mInfo)
        mInfo->mObjectTypePrefix = prefix ? prefix : "";
}

const char* KRudClassId::GetObjectTypePrefix() const
{
    if (!mInfo)
        return "";
    const KRudClassIdInfo* info = mInfo;
    // A prefix set to "" counts as none, so it cannot stop an ancestor's from being used.
    while (info->mObjectTypePrefix.IsEmpty() && info->mParent)
        info = info->mParent;
    return info->mObjectTypePrefix.Buffer();
}

KRudPropertyHandle* KRudClassId::GetClassRootProperty() const
{
    return mInfo ? &mInfo->mClassRootProperty : nullptr;
}

int KRudClassId::IncInstanceRef()
{
    return mInfo ? ++mInfo->mInstanceCount : 0;
}

int KRudClassId::DecInstanceRef()
{
    return mInfo ? --mInfo->mInstanceCount : 0;
}

int KRudClassId::GetInstanceCount() const
{
    return mInfo ? mInfo->mInstanceCount : 0;
}

}  // namespace rudsdk_20102
