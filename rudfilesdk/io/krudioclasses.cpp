// The io library's rows of the built-in class list.

#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/kruduidefinition.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

// Storage for the static id that the first row of kIOClasses registers. The rows name their parent
// classes by the address of the parent's id, so the table can be built whatever those ids hold at
// that moment.
KRudClassId KRudIOSettings::ClassId;

namespace {

// Names an instantiation of the allocator without calling it, so a row carries a function that
// makes objects of exactly that class. The KRudUIObject row has nullptr in this place.
#define KRUD_OWN(Class) KRudAllocateObject<Class>
// A widget kind: a runtime class of KRudUIWidgetDefinition, found by name.
#define KRUD_WIDGET_ROW(Name)                                                              \
    {100, nullptr, Name, &KRudUIWidgetDefinition::ClassId, nullptr, Name, nullptr,         \
     KRUD_OWN(KRudUIWidgetDefinition)}

// Each parent row stands above the rows that refer to it, so keep KRudUIObject before its two
// subclasses and the widget rows after KRudUIWidgetDefinition. The widget rows share the number
// 100, the parent and the allocator, and differ in name alone. Each of them therefore makes a
// plain KRudUIWidgetDefinition object, and a new widget kind needs a new unique name but no C++
// class.
const KRudBuiltInClassRow kIOClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(9, KRudIOSettings, &KRudObject::ClassId, nullptr, nullptr, nullptr,
                           KRUD_OWN(KRudIOSettings)),
    KRUD_BUILTIN_CLASS_ROW(95, KRudUIObject, &KRudObject::ClassId, "KRudUIObject", nullptr,
                           "KRudUIObject::", nullptr),
    KRUD_BUILTIN_CLASS_ROW(96, KRudUIDefinition, &KRudUIObject::ClassId, "KRudUIDefinition",
                           nullptr, "KRudUIDefinition::", KRUD_OWN(KRudUIDefinition)),
    KRUD_BUILTIN_CLASS_ROW(97, KRudUIWidgetDefinition, &KRudUIObject::ClassId,
                           "KRudUIWidgetDefinition", nullptr, "KRudUIWidgetDefinition::",
                           KRUD_OWN(KRudUIWidgetDefinition)),
    KRUD_WIDGET_ROW("KRudUIWidgetAngle"),
    KRUD_WIDGET_ROW("KRudUIWidgetBoolean"),
    KRUD_WIDGET_ROW("KRudUIWidgetChooseList"),
    KRUD_WIDGET_ROW("KRudUIWidgetColor"),
    KRUD_WIDGET_ROW("KRudUIWidgetMappableColor"),
    KRUD_WIDGET_ROW("KRudUIWidgetDate"),
    KRUD_WIDGET_ROW("KRudUIWidgetFileReference"),
    KRUD_WIDGET_ROW("KRudUIWidgetFloat"),
    KRUD_WIDGET_ROW("KRudUIWidgetFloatMenu"),
    KRUD_WIDGET_ROW("KRudUIWidgetFloatMenuChoice"),
    KRUD_WIDGET_ROW("KRudUIWidgetMappableFloat"),
    KRUD_WIDGET_ROW("KRudUIWidgetStackPanel"),
    KRUD_WIDGET_ROW("KRudUIWidgetImageFileReference"),
    KRUD_WIDGET_ROW("KRudUIWidgetInteger"),
    KRUD_WIDGET_ROW("KRudUIWidgetIllustratedInteger"),
    KRUD_WIDGET_ROW("KRudUIWidgetName"),
    KRUD_WIDGET_ROW("KRudUIWidgetPercent"),
    KRUD_WIDGET_ROW("KRudUIWidgetSampleSize"),
    KRUD_WIDGET_ROW("KRudUIWidgetSize"),
    KRUD_WIDGET_ROW("KRudUIWidgetString"),
    KRUD_WIDGET_ROW("KRudUIWidgetTime"),
    KRUD_WIDGET_ROW("KRudUIWidgetChoice"),
    KRUD_WIDGET_ROW("KRudUIWidgetChoiceDetail"),
    KRUD_WIDGET_ROW("KRudUIWidgetDependency"),
    KRUD_WIDGET_ROW("KRudUIWidgetVector2"),
    KRUD_WIDGET_ROW("KRudUIWidgetVector3"),
    KRUD_WIDGET_ROW("KRudUIWidgetVector4"),
    KRUD_WIDGET_ROW("KRudUIWidgetReference"),
    KRUD_WIDGET_ROW("KRudUIWidgetButton"),
    KRUD_WIDGET_ROW("KRudUIWidgetLabel"),
    KRUD_WIDGET_ROW("KRudUIWidgetPresets"),
    KRUD_WIDGET_ROW("KRudUIWidgetStatistics"),
    KRUD_WIDGET_ROW("KRudUIWidgetUnits"),
    KRUD_WIDGET_ROW("KRudUIWidgetWarning"),
    KRUD_WIDGET_ROW("KRudUIWidgetFrameRate"),
};

#undef KRUD_WIDGET_ROW
#undef KRUD_OWN

// Hands the table over from its constructor during static initialization. The count follows from
// the array, here 4 classes and 35 widget kinds, or 39 rows, so a new row needs no other edit.
// Nothing refers to this object by name, so the file has to be linked in for its rows to be
// registered.
const KRudBuiltInClassRows sIOClassRows(kIOClasses, int(sizeof kIOClasses / sizeof *kIOClasses));

}  // namespace

}  // namespace rudsdk_20102
