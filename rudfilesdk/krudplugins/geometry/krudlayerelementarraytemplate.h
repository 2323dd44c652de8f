#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTARRAYTEMPLATE_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTARRAYTEMPLATE_H

// KRudLayerElementArrayTemplate<T>: a layer element array of T items, with
// typed access on top of the byte operations of KRudLayerElementArray.
//
// T fixes the item type: KRudVector4 and KRudColor 15, KRudVector2 13,
// pointers 20, int 10, float 11, double 12, bool 9. Items are copied as
// bytes, so T must be a plain type of exactly the item size.

#include <type_traits>

#include "rudfilesdk/krudplugins/geometry/krudlayerelementarray.h"

namespace rudsdk_20102 {

class KRudVector4;
class KRudVector2;
class KRudColor;

// The item type of T: the value types of the layer element items.
template <typename T>
constexpr ERudType KRudLayerElementItemTypeOf()
{
    if constexpr (std::is_pointer<T>::value) return eRUD_REFERENCE;
    else if constexpr (std::is_same<T, bool>::value) return eRUD_BOOL;
    else if constexpr (std::is_same<T, int>::value) return eRUD_INTEGER;
    else if constexpr (std::is_same<T, float>::value) return eRUD_FLOAT;
    else if constexpr (std::is_same<T, double>::value) return eRUD_NUMBER;
    else if constexpr (std::is_same<T, KRudVector2>::value) return eRUD_VECTOR2;
    else {
        static_assert(std::is_same<T, KRudVector4>::value || std::is_same<T, KRudColor>::value,
                      "no layer element item type");
        return eRUD_VECTOR4;
    }
}

template <typename T>
class KRudLayerElementArrayTemplate : public KRudLayerElementArray {
public:
    static constexpr ERudType kItemType = KRudLayerElementItemTypeOf<T>();

    KRudLayerElementArrayTemplate() : KRudLayerElementArray(kItemType) { CheckItemSize(); }

    // The item at index; all zero bytes out of range (status 3), a
    // value-initialised T when the read is refused.
    T GetAt(int index)
    {
        T item{};
        SetStatus(eSTATUS_NO_STORAGE);
        ReadItem(index, &item, sizeof(T));
        return item;
    }
    // Copies item over the item at index (0..count-1); status 3 out of
    // range.
    void SetAt(int index, const T& item)
    {
        SetStatus(eSTATUS_NO_STORAGE);
        if (index >= 0) WriteItem(index, &item, sizeof(T));
    }
    int Add(const T& item) { return KRudLayerElementArray::Add(&item, kItemType); }
    int Find(const T& item) { return KRudLayerElementArray::Find(&item, kItemType); }
    // The block in T; null when refused (see KRudLayerElementArray).
    T* GetLocked(int lockMode) { return static_cast<T*>(KRudLayerElementArray::GetLocked(lockMode, kItemType)); }
    void Release(T** block) { KRudLayerElementArray::Release(reinterpret_cast<void**>(block), kItemType); }
    using KRudLayerElementArray::GetLocked;
    using KRudLayerElementArray::Release;

    // Takes the other's items: write lock with zeroed items (nothing when
    // refused), the other's count, then every item copied across.
    KRudLayerElementArrayTemplate& operator=(const KRudLayerElementArrayTemplate& other);
    KRudLayerElementArrayTemplate(const KRudLayerElementArrayTemplate&) = delete;

protected:
    // For arrays over a specialised storage (the material element's).
    explicit KRudLayerElementArrayTemplate(LayerElementArrayImp* storage) : KRudLayerElementArray(kItemType, storage)
    {
        CheckItemSize();
    }

private:
    static void CheckItemSize()
    {
        static_assert(sizeof(T) == KRudLayerElementItemSize(kItemType), "items are copied as bytes of the item size");
    }
};

template <typename T>
KRudLayerElementArrayTemplate<T>& KRudLayerElementArrayTemplate<T>::operator=(const KRudLayerElementArrayTemplate& other)
{
    if (this == &other) return *this;
    // Reading takes (and drops) the other's read lock: state, not value.
    KRudLayerElementArrayTemplate& source = const_cast<KRudLayerElementArrayTemplate&>(other);
    SetStatus(eSTATUS_READ_LOCKED);
    if (!WriteLockReset()) return *this;
    const int count = source.GetCount();
    // The write lock is ours: release it for the shaping and copying calls,
    // which take it themselves.
    WriteUnlock();
    if (count < 0 || !CopyPlainItems(source)) {
        SetCount(count < 0 ? 0 : count);
        for (int i = 0; i < count; ++i) SetAt(i, source.GetAt(i));
    }
    SetStatus(eSTATUS_OK);
    return *this;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTARRAYTEMPLATE_H
