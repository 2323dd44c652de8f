#ifndef RUDFILESDK_IO_KRUDUIDEFINITION_H
#define RUDFILESDK_IO_KRUDUIDEFINITION_H

// The classes option dialogs of plug-ins are described with. They hold no
// data of their own: a definition's content is its properties. The widget
// kinds (KRudUIWidgetBoolean, KRudUIWidgetColor ...) are registered as
// runtime classes of KRudUIWidgetDefinition, found by name only: their
// objects are KRudUIWidgetDefinition objects stamped with the widget class.

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

// The common base. It has no allocator: objects asked of this class are
// plain KRudObject objects with it as their runtime class.
class KRudUIObject : public KRudObject {
public:
    static KRudClassId ClassId;
    KRudClassId GetClassId() const override { return ClassId; }

protected:
    KRudUIObject(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
};

class KRudUIDefinition : public KRudUIObject {
    KRUD_OBJECT_DECLARE(KRudUIDefinition)

public:
    // Type 1: an instance made through the manager; type 2: a new object of
    // this class and name with a copy of the properties; other types give
    // null. A container receives the clone as a source object.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudUIDefinition(KRudObjectRegistrar* manager, const char* name) : KRudUIObject(manager, name) {}
};

class KRudUIWidgetDefinition : public KRudUIObject {
    KRUD_OBJECT_DECLARE(KRudUIWidgetDefinition)

public:
    // As KRudUIDefinition::Clone.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudUIWidgetDefinition(KRudObjectRegistrar* manager, const char* name)
        : KRudUIObject(manager, name)
    {
    }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDUIDEFINITION_H
