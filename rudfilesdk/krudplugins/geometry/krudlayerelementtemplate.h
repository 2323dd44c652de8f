#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTTEMPLATE_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTTEMPLATE_H

// KRudLayerElementTemplate<T>: a layer element whose direct array holds T
// items and whose index array holds ints.
//
// The instances (built in the library, one per item type): KRudVector4
// (normal, binormal, tangent), KRudVector2 (UV), KRudColor (vertex colour),
// int (polygon group, smoothing), double (crease), bool (visibility),
// KRudSurfaceMaterial* (material), KRudTexture* (texture) and void* (user
// data).

#include <memory>

#include "rudfilesdk/krudplugins/geometry/krudlayerelement.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementarraytemplate.h"

namespace rudsdk_20102 {

class KRudSurfaceMaterial;
class KRudTexture;

template <typename T>
class KRudLayerElementTemplate : public KRudLayerElement {
public:
    ~KRudLayerElementTemplate() override;

    // Clears both arrays; false only when both refuse.
    bool Clear() override;
    // Direct count x item size + index count x 4.
    int GetMemorySize() override;
    bool ContentWriteTo(KFile& stream) override;
    bool ContentReadFrom(KFile& stream) override;
    // Sets up the direct and index arrays; false when that fails.
    virtual bool AllocateArrays();

    // The values. Meant for reference modes Direct and IndexToDirect, but
    // returned in any mode.
    KRudLayerElementArrayTemplate<T>& GetDirectArray() { return *mDirectArray; }
    KRudLayerElementArrayTemplate<int>& GetIndexArray() { return *mIndexArray; }

    // Takes the other's direct array when its reference mode uses values
    // (Direct, IndexToDirect), its index array when it uses indices (Index,
    // IndexToDirect), then its modes. The name and the owner stay.
    KRudLayerElementTemplate& operator=(const KRudLayerElementTemplate& other);

protected:
    // Out of line: the arrays inside need the complete item type.
    KRudLayerElementTemplate();

    // Completes a new element of a concrete class: name, data type, arrays
    // and owner. Null for a null element or when the arrays fail; the
    // element is deleted then, and when an exception leaves.
    template <typename Element>
    static Element* Initialize(Element* element, KRudLayerContainer* owner, const char* name,
                               const KRudDataType& dataType)
    {
        std::unique_ptr<Element> made(element);
        if (!made) return nullptr;
        made->SetName(name);
        made->SetDataType(dataType);
        if (!made->AllocateArrays()) return nullptr;
        made->SetOwner(owner);
        return made.release();
    }

    // The arrays below, or (the direct array of a class with a specialised
    // one) an array of that class's own.
    KRudLayerElementArrayTemplate<T>* mDirectArray = nullptr;
    KRudLayerElementArrayTemplate<int>* mIndexArray = nullptr;

private:
    // Inside the element, so that a new element is one block, not five:
    // readers make elements for every mesh.
    KRudLayerElementArrayTemplate<T> mDirectItems;
    KRudLayerElementArrayTemplate<int> mIndexItems;
};

extern template class KRudLayerElementTemplate<KRudVector4>;
extern template class KRudLayerElementTemplate<KRudVector2>;
extern template class KRudLayerElementTemplate<KRudColor>;
extern template class KRudLayerElementTemplate<int>;
extern template class KRudLayerElementTemplate<double>;
extern template class KRudLayerElementTemplate<bool>;
extern template class KRudLayerElementTemplate<KRudSurfaceMaterial*>;
extern template class KRudLayerElementTemplate<KRudTexture*>;
extern template class KRudLayerElementTemplate<void*>;

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTTEMPLATE_H
