/*
 * Keeps one flat list in filing order and searches it once per class up the object's runtime
 * ancestry, so class closeness outranks filing order.
 */
#include "rudfilesdk/objectmodel/krudpreviewgeneratortable.h"

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

bool KRudPreviewGeneratorTable::Add(const KRudClassId& objectClass, KRudObject* generator)
{
    if (!generator || !objectClass.IsValid())
        return false;
    // Only the exact pair is refused; one generator may serve several classes.
    for (const Entry& entry : mEntries)
        if (entry.mObjectClass == objectClass && entry.mGenerator == generator)
            return false;
    return mEntries.Add({objectClass, generator}) >= 0;
}

void KRudPreviewGeneratorTable::Remove(const KRudObject* generator)
{
    // Backwards, so that a removal shifts only entries already checked.
    for (int index = mEntries.GetCount() - 1; index >= 0; --index)
        if (mEntries[index].mGenerator == generator)
            mEntries.RemoveAt(index);
}

KRudObject* KRudPreviewGeneratorTable::Find(const KRudObject* object, KRudObject* options) const
{
    if (!object)
        return nullptr;
    // With entries filed parent class first, own class second, the own class's generator is still
    // asked first.
    for (KRudClassId cls = object->GetRuntimeClassId(); cls.IsValid(); cls = cls.GetParent())
        for (const Entry& entry : mEntries)
            if (entry.mObjectClass == cls && entry.mGenerator->GeneratePreview(object, options))
                return entry.mGenerator;
    return nullptr;
}

}  // namespace rudsdk_20102
