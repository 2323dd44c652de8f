#ifndef RUDFILESDK_IO_KRUDSTREAMOPTIONS_H
#define RUDFILESDK_IO_KRUDSTREAMOPTIONS_H

// KRudStreamOptions: the settings of one read or one write, handed between
// the framework and a format's reader or writer.
//
// A reader's GetReadOptions and a writer's GetWriteOptions make an options
// object of their format's class; the importer, the exporter or an
// application inspects and fills it; Read or Write consumes it. Whoever
// asked for the object owns it and ends it with Destroy.
//
// Options are ordinary properties of the object, so any options object can
// take more of them at run time; Reset, GetOption, CopyOption and Clone
// treat those like the format's own. The classes for the formats
// (krudstreamoptionsrud.h, krudstreamoptionsmotion.h,
// krudstreamoptionsformats.h) add the data of their format, and every one
// of them starts reset.

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudStreamOptions : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudStreamOptions)

public:
    // Puts the options back to their initial state. Here: every property
    // of data type "Bool", "Integer", "Number", "Float", "KString" or
    // "Time" becomes false, 0 or empty; properties of other data types
    // keep their values.
    virtual void Reset();
    // The first property, in property order, named exactly name; invalid
    // when none is.
    KRudProperty GetOption(const char* name) const;
    // Copies source's value into this object's property of the same name
    // (exact); false when there is none or the value does not copy.
    bool CopyOption(const KRudProperty& source);

    // Type 1: an instance of this object; type 2: new options of this
    // class and name carrying copies of every option. Other types give
    // null. A container receives the clone as a source object.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudStreamOptions(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
    ~KRudStreamOptions() override = default;

    // Runs ConstructOptions.
    bool Construct(KRudObject* source) final;
    // The object's construction from source; options made without a source
    // are then reset, so they start in their initial state.
    virtual bool ConstructOptions(KRudObject* source);

    // For the format classes, which accept clone type 2 only: the type-2
    // clone of Clone, or null for any other type. The caller adds its own
    // data to it.
    KRudStreamOptions* CloneOptions(KRudObject* container, int cloneType) const;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDSTREAMOPTIONS_H
