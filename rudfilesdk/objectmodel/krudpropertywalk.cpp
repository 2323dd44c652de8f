// Child, sibling and descendant walks and "|" paths on properties and on an
// object's root.

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

KRudProperty KRudProperty::GetChild() const
{
    // The handle does the walk; its result is wrapped without a check here.
    return KRudProperty(GetHandle().GetChild());
}

KRudProperty KRudProperty::GetSibling() const
{
    return KRudProperty(GetHandle().GetSibling());
}

KRudProperty KRudProperty::GetFirstDescendent() const
{
    return KRudProperty(GetHandle().GetFirstDescendent());
}

KRudProperty KRudProperty::GetNextDescendent(const KRudProperty& after) const
{
    // This property stays the base of the walk while after marks the position, so call it on the
    // property GetFirstDescendent was called on.
    return KRudProperty(GetHandle().GetNextDescendent(after.GetHandle()));
}

KRudProperty KRudProperty::FindHierarchical(const char* path, bool caseSensitive) const
{
    // The separator is fixed here, so the object's path look-up, which forwards to this, splits on
    // it too.
    return KRudProperty(GetHandle().FindHierarchical(path, "|", caseSensitive));
}

KRudProperty KRudObject::GetFirstProperty() const
{
    return KRudProperty(mRootProperty).GetFirstDescendent();
}

KRudProperty KRudObject::GetNextProperty(const KRudProperty& after) const
{
    // Steps from the same root GetFirstProperty starts at: pass back the property the previous
    // call returned.
    return KRudProperty(mRootProperty).GetNextDescendent(after);
}

KRudProperty KRudObject::FindPropertyHierarchical(const char* path, bool caseSensitive) const
{
    return KRudProperty(mRootProperty).FindHierarchical(path, caseSensitive);
}

}  // namespace rudsdk_20102
