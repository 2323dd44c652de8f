/*
 * Implements the behaviour shared by layer elements that pair a direct array with an index array,
 * and instantiates it per item type. Clearing, measuring, streaming and assignment all go through
 * mDirectArray and mIndexArray, which stay null until AllocateArrays sets them, so that call must
 * come first. A derived class may repoint mDirectArray afterwards, and the same code then works on
 * its array.
 */
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtemplate.h"

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

template <typename T>
KRudLayerElementTemplate<T>::KRudLayerElementTemplate() = default;

template <typename T>
KRudLayerElementTemplate<T>::~KRudLayerElementTemplate() = default;

template <typename T>
bool KRudLayerElementTemplate<T>::Clear()
{
    mDirectArray->Clear();
    // Each status is read right after its own Clear; a refusal by one array does not stop the
    // other, so true may mean that only one was emptied.
    const bool directCleared = mDirectArray->GetStatus() == KRudLayerElementArray::eSTATUS_OK;
    mIndexArray->Clear();
    const bool indexCleared = mIndexArray->GetStatus() == KRudLayerElementArray::eSTATUS_OK;
    return directCleared || indexCleared;
}

template <typename T>
int KRudLayerElementTemplate<T>::GetMemorySize()
{
    const int direct = mDirectArray->GetCount();
    const int index = mIndexArray->GetCount();
    // Ten double items with six indices give 10 * 8 + 6 * 4 = 104; a negative count adds nothing.
    return (direct > 0 ? direct * KRudLayerElementItemSize(mDirectArray->GetDataType()) : 0) +
           (index > 0 ? index * static_cast<int>(sizeof(int)) : 0);
}

template <typename T>
bool KRudLayerElementTemplate<T>::ContentWriteTo(KFile& stream)
{
    return WriteContent(stream, *mDirectArray, *mIndexArray);
}

template <typename T>
bool KRudLayerElementTemplate<T>::ContentReadFrom(KFile& stream)
{
    return ReadContent(stream, *mDirectArray, *mIndexArray);
}

template <typename T>
bool KRudLayerElementTemplate<T>::AllocateArrays()
{
    mDirectArray = &mDirectItems;
    mIndexArray = &mIndexItems;
    return true;
}

template <typename T>
KRudLayerElementTemplate<T>& KRudLayerElementTemplate<T>::operator=(const KRudLayerElementTemplate& other)
{
    if (this == &other) return *this;
    const EReferenceMode reference = other.mReferenceMode;
    // An array the mode does not use keeps its old items: assigning from an eDIRECT element leaves
    // this index array as it was.
    if (reference == eDIRECT || reference == eINDEX_TO_DIRECT) *mDirectArray = *other.mDirectArray;
    if (reference == eINDEX || reference == eINDEX_TO_DIRECT) *mIndexArray = *other.mIndexArray;
    mMappingMode = other.mMappingMode;
    mReferenceMode = reference;
    return *this;
}

// The member definitions live in this file, so a new item type needs a line here or its users fail
// to link.
template class KRudLayerElementTemplate<KRudVector4>;
template class KRudLayerElementTemplate<KRudVector2>;
template class KRudLayerElementTemplate<KRudColor>;
template class KRudLayerElementTemplate<int>;
template class KRudLayerElementTemplate<double>;
template class KRudLayerElementTemplate<bool>;
template class KRudLayerElementTemplate<KRudSurfaceMaterial*>;
template class KRudLayerElementTemplate<KRudTexture*>;
template class KRudLayerElementTemplate<void*>;

}  // namespace rudsdk_20102
