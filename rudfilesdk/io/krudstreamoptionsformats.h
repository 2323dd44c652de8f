#ifndef RUDFILESDK_IO_KRUDSTREAMOPTIONSFORMATS_H
#define RUDFILESDK_IO_KRUDSTREAMOPTIONSFORMATS_H

// The options of the 3DS, DXF, OBJ and Collada readers and writers.
//
// These formats take their settings from the process-wide IO settings, so
// their options objects hold no options of their own, only what a program
// adds at run time. The Collada writer options also keep the time mode of
// the animation they write. DXF options are never reset: what they hold
// stays until they are destroyed.

#include "rudfilesdk/io/krudstreamoptions.h"

namespace rudsdk_20102 {

class KTime;

// Declares a format's options class that adds nothing but its type-2 clone.
#define KRUD_PLAIN_STREAM_OPTIONS(Class)                                              \
    class Class : public KRudStreamOptions {                                          \
        KRUD_OBJECT_DECLARE(Class)                                                    \
                                                                                      \
    public:                                                                           \
        KRudObject* Clone(KRudObject* container, int cloneType) const override        \
        {                                                                             \
            return CloneOptions(container, cloneType);                                \
        }                                                                             \
                                                                                      \
    protected:                                                                        \
        Class(KRudObjectRegistrar* manager, const char* name)                         \
            : KRudStreamOptions(manager, name)                                        \
        {                                                                             \
        }                                                                             \
    };

KRUD_PLAIN_STREAM_OPTIONS(KRudStreamOptions3dsReader)
KRUD_PLAIN_STREAM_OPTIONS(KRudStreamOptions3dsWriter)
KRUD_PLAIN_STREAM_OPTIONS(KRudStreamOptionsObjReader)
KRUD_PLAIN_STREAM_OPTIONS(KRudStreamOptionsObjWriter)
KRUD_PLAIN_STREAM_OPTIONS(KRudStreamOptionsColladaReader)

#undef KRUD_PLAIN_STREAM_OPTIONS

// What the DXF reader and writer options share; no class of its own.
class KRudStreamOptionsDxf : public KRudStreamOptions {
public:
    // Nothing: DXF options keep their values.
    void Reset() override {}
    KRudObject* Clone(KRudObject* container, int cloneType) const override
    {
        return CloneOptions(container, cloneType);
    }

protected:
    KRudStreamOptionsDxf(KRudObjectRegistrar* manager, const char* name)
        : KRudStreamOptions(manager, name)
    {
    }
};

class KRudStreamOptionsDxfReader : public KRudStreamOptionsDxf {
    KRUD_OBJECT_DECLARE(KRudStreamOptionsDxfReader)

protected:
    KRudStreamOptionsDxfReader(KRudObjectRegistrar* manager, const char* name)
        : KRudStreamOptionsDxf(manager, name)
    {
    }
};

class KRudStreamOptionsDxfWriter : public KRudStreamOptionsDxf {
    KRUD_OBJECT_DECLARE(KRudStreamOptionsDxfWriter)

protected:
    KRudStreamOptionsDxfWriter(KRudObjectRegistrar* manager, const char* name)
        : KRudStreamOptionsDxf(manager, name)
    {
    }
};

class KRudStreamOptionsColladaWriter : public KRudStreamOptions {
    KRUD_OBJECT_DECLARE(KRudStreamOptionsColladaWriter)

public:
    // Clears the options like the base; the time mode becomes the mode of
    // 30 frames per second.
    void Reset() override;

    int GetTimeMode() const { return mTimeMode; }
    void SetTimeMode(int mode) { mTimeMode = mode; }
    // The length of one frame written: one frame of the time mode, or, for
    // time mode 0, one second divided by the IO settings'
    // "Export|AdvOptGrp|Collada|FrameRate" (30 when it is missing, zero or
    // negative).
    KTime GetFramePeriod() const;

    // The type-2 clone with the same time mode; null for other types.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudStreamOptionsColladaWriter(KRudObjectRegistrar* manager, const char* name)
        : KRudStreamOptions(manager, name)
    {
    }

private:
    int mTimeMode = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDSTREAMOPTIONSFORMATS_H
