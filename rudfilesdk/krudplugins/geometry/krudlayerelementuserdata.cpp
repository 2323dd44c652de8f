/*
 * Implements an element whose direct items are pointers to value arrays it owns, one slot per
 * field. Create records the field types and names first, because Initialize calls AllocateArrays,
 * which builds the value arrays from mDataTypes. Clear undoes all of this and also serves the
 * destructor, including for an element abandoned before its arrays were set up.
 */
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"

#include <memory>
#include <new>

namespace rudsdk_20102 {

namespace {

// A new empty value array for a field of the value type, or null.
KRudLayerElementArray* NewValueArray(int valueType)
{
    // An unsupported type yields null, yet its slot is kept, so field and direct item indices stay
    // aligned.
    switch (valueType) {
    case eRUD_BOOL: return new KRudLayerElementArrayTemplate<bool>();
    case eRUD_INTEGER: return new KRudLayerElementArrayTemplate<int>();
    case eRUD_FLOAT: return new KRudLayerElementArrayTemplate<float>();
    case eRUD_NUMBER: return new KRudLayerElementArrayTemplate<double>();
    default: return nullptr;
    }
}

}  // namespace

KRudLayerElementUserData* KRudLayerElementUserData::Create(KRudLayerContainer* owner, const char* name, int id,
                                                           const KArrayTemplate<KRudDataType>& dataTypes,
                                                           const KArrayTemplate<const char*>& dataNames)
{
    // Owned until it is complete: a name's copy may throw.
    std::unique_ptr<KRudLayerElementUserData> element(new (std::nothrow) KRudLayerElementUserData());
    if (!element) return nullptr;
    element->mId = id;
    for (int i = 0; i < dataTypes.GetCount(); ++i) {
        const char* dataName = i < dataNames.GetCount() && dataNames[i] ? dataNames[i] : "";
        std::unique_ptr<KString> copy(new KString(dataName));
        // The copy is released only once the list has taken its pointer; on failure it deletes
        // itself, and the element's destructor frees the earlier names.
        if (element->mDataTypes.Add(dataTypes[i]) < 0 || element->mDataNames.Add(copy.get()) < 0)
            return nullptr;
        copy.release();
    }
    return Initialize(element.release(), owner, name, KRudGetDataType(eDT_USERDATA));
}

KRudLayerElementUserData* KRudLayerElementUserData::Create(KRudLayerContainer* owner,
                                                           const KRudLayerElementUserData& other)
{
    // These pointers borrow other's strings, which is enough because the called Create makes its
    // own copies.
    KArrayTemplate<const char*> names;
    for (const KString* dataName : other.mDataNames) names.Add(dataName->Buffer());
    return Create(owner, "", other.mId, other.mDataTypes, names);
}

KRudLayerElementUserData::~KRudLayerElementUserData()
{
    // The base class sees only void* items, so the value arrays must be deleted here, before its
    // members go.
    Clear();
}

bool KRudLayerElementUserData::Clear()
{
    // Both array pointers are still null when Create gives up before Initialize.
    if (mDirectArray) {
        for (int i = mDirectArray->GetCount() - 1; i >= 0; --i)
            delete static_cast<KRudLayerElementArray*>(mDirectArray->GetAt(i));
        mDirectArray->Clear();
    }
    if (mIndexArray) mIndexArray->Clear();
    mDataNames.DeleteAndClearStrings();
    mDataTypes.Clear();
    return true;
}

int KRudLayerElementUserData::GetMemorySize()
{
    const int direct = mDirectArray->GetCount();
    const int index = mIndexArray->GetCount();
    // Value array contents are not counted: three fields without indices give 3 * 4 + 0 + 4 = 16.
    return (direct > 0 ? direct * 4 : 0) + (index > 0 ? index * 4 : 0) + 4;
}

bool KRudLayerElementUserData::AllocateArrays()
{
    if (!KRudLayerElementTemplate<void*>::AllocateArrays()) return false;
    const int fields = mDataTypes.GetCount();
    void** values = KRudResizeAndLock(*mDirectArray, fields, KRudLayerElementArray::eLOCK_READ_WRITE);
    // A null block is a failure only when there are fields to fill.
    if (!values) return fields == 0;
    for (int i = 0; i < fields; ++i) values[i] = NewValueArray(mDataTypes[i].GetType());
    mDirectArray->Release(&values);
    return true;
}

bool KRudLayerElementUserData::ContentReadFrom(KFile& stream)
{
    // Items read into mDirectArray would replace the owned pointers, and Clear would later delete
    // whatever addresses the stream held.
    KRudLayerElementArrayTemplate<void*> skipped;
    return ReadContent(stream, skipped, *mIndexArray);
}

const char* KRudLayerElementUserData::GetDataName(int field) const
{
    // The pointer refers to the element's own string, so it does not outlive Clear or the element.
    return field >= 0 && field < mDataNames.GetCount() ? mDataNames[field]->Buffer() : nullptr;
}

KRudDataType KRudLayerElementUserData::GetDataType(int field) const
{
    return field >= 0 && field < mDataTypes.GetCount() ? mDataTypes[field] : KRudDataType();
}

}  // namespace rudsdk_20102
