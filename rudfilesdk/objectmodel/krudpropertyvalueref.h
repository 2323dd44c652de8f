#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYVALUEREF_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYVALUEREF_H

// KRudPropertyValueRef: the value record a property shows, found once.
//
// Reading a property walks its page chain to the first page that holds a
// value for it. A ref keeps the record that walk found and reads through
// it, so that code reading the same properties over and over skips the
// walk. Values written later into that record are seen; a change of which
// record the property shows is not, and the record may even be gone, so a
// ref is used only while KRudLayoutStamp::Current() is still the stamp at
// which it was found (krudlayoutstamp.h).
//
// Like KRudPropertyHandle::Get, a ref reads without asking the page's owner.

namespace rudsdk_20102 {

class KRudPropertyHandle;
class KRudPropertyValue;

class KRudPropertyValueRef {
public:
    KRudPropertyValueRef() = default;
    // A ref to value, the record a property shows as its caller found it;
    // an empty ref for null.
    explicit KRudPropertyValueRef(const KRudPropertyValue* value);
    // The record property shows now; an empty ref for an invalid property
    // or one without a value.
    void Find(const KRudPropertyHandle& property);
    // The value converted to type, as KRudPropertyHandle::Get; false for an
    // empty ref and a value that does not convert.
    bool Get(void* value, int type) const;

private:
    const void* mStorage = nullptr;
    int mType = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYVALUEREF_H
