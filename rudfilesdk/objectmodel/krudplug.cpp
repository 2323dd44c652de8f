/*
 * Class tests here go through the virtual class getters, so a derived class changes their answers
 * by overriding only those.
 */
#include "rudfilesdk/objectmodel/krudplug.h"

namespace rudsdk_20102 {

void KRudPlug::Destroy(bool recursive, bool dependents)
{
    // Runs before the delete, since virtual calls made in a destructor no longer reach derived
    // overrides.
    Destruct(recursive, dependents);
    delete this;
}

bool KRudPlug::Is(const KRudClassId& classId) const
{
    return GetClassId().IsA(classId);
}

bool KRudPlug::IsRuntime(const KRudClassId& classId) const
{
    return GetRuntimeClassId().IsA(classId);
}

bool KRudPlug::SetRuntimeClassId(const KRudClassId&)
{
    return false;
}

bool KRudPlug::IsRuntimePlug() const
{
    return GetRuntimeClassId() != GetClassId();
}

void KRudPlug::Construct(const KRudPlug*)
{
}

void KRudPlug::Destruct(bool, bool)
{
}

}  // namespace rudsdk_20102
