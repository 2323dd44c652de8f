#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTUSERDATA_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTUSERDATA_H

// KRudLayerElementUserData: caller-defined per-geometry data, a record of
// named, typed fields.
//
// Direct item i is the value array of field i, a KRudLayerElementArray
// owned by the element: a KRudLayerElementArrayTemplate<bool>, <int>,
// <float> or <double> for a field whose data type has value type 9, 10, 11
// or 12, null for any other. Its file fields are "UserDataId",
// "UserDataType" and "UserDataName".
//
// The value arrays belong to this element alone: its content stream writes
// their addresses but never takes addresses from a stream, and elements are
// not assigned to one another (a copy is made with the second Create).

#include "rudfilesdk/krudplugins/geometry/krudlayerelementtemplate.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

class KRudLayerElementUserData : public KRudLayerElementTemplate<void*> {
public:
    // An element with the identifier, one field per data type (named by the
    // name of the same index; "" past the names or for a null name) and an
    // empty value array per field.
    static KRudLayerElementUserData* Create(KRudLayerContainer* owner, const char* name, int id,
                                            const KArrayTemplate<KRudDataType>& dataTypes,
                                            const KArrayTemplate<const char*>& dataNames);
    // A new element with other's identifier, field names and types and
    // empty value arrays; mapping none, reference Direct, empty name.
    static KRudLayerElementUserData* Create(KRudLayerContainer* owner, const KRudLayerElementUserData& other);

    ~KRudLayerElementUserData() override;
    KRudLayerElementUserData& operator=(const KRudLayerElementUserData&) = delete;

    // Deletes every value array and the fields; true.
    bool Clear() override;
    // 4 per direct item, 4 per index, 4 for the identifier.
    int GetMemorySize() override;
    // The direct and index arrays, then one empty value array per field.
    bool AllocateArrays() override;
    // The content stream; the direct items read are skipped (the element
    // keeps its own value arrays).
    bool ContentReadFrom(KFile& stream) override;

    int GetId() const { return mId; }
    int GetDataCount() const { return mDataTypes.GetCount(); }
    // The name of a field; null outside 0..count-1.
    const char* GetDataName(int field) const;
    using KRudLayerElement::GetDataType;
    // The data type of a field; the undefined data type outside
    // 0..count-1.
    KRudDataType GetDataType(int field) const;

protected:
    KRudLayerElementUserData() = default;

private:
    int mId = 0;
    KArrayTemplate<KRudDataType> mDataTypes;
    KArrayTemplate<KString*> mDataNames;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTUSERDATA_H
