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

class KRudWarnings;
class KTime;

KRUD_STREAM_OPTIONS_CLASS(KRudStreamOptions3dsReader, KRudFormatStreamOptions)
KRUD_STREAM_OPTIONS_CLASS(KRudStreamOptions3dsWriter, KRudFormatStreamOptions)
KRUD_STREAM_OPTIONS_CLASS(KRudStreamOptionsObjReader, KRudFormatStreamOptions)
KRUD_STREAM_OPTIONS_CLASS(KRudStreamOptionsObjWriter, KRudFormatStreamOptions)
KRUD_STREAM_OPTIONS_CLASS(KRudStreamOptionsColladaReader, KRudFormatStreamOptions)

// What the DXF reader and writer options share; no class of its own.
class KRudStreamOptionsDxf : public KRudFormatStreamOptions {
public:
    // Nothing: DXF options keep their values.
    void Reset() override {}

protected:
    KRudStreamOptionsDxf(KRudObjectRegistrar* manager, const char* name)
        : KRudFormatStreamOptions(manager, name)
    {
    }
};

KRUD_STREAM_OPTIONS_CLASS(KRudStreamOptionsDxfReader, KRudStreamOptionsDxf)
KRUD_STREAM_OPTIONS_CLASS(KRudStreamOptionsDxfWriter, KRudStreamOptionsDxf)

class KRudStreamOptionsColladaWriter : public KRudFormatStreamOptions {
    KRUD_OBJECT_DECLARE(KRudStreamOptionsColladaWriter)

public:
    // Clears the options like the base; the time mode becomes the mode of
    // 30 frames per second.
    void Reset() override;

    int GetTimeMode() const { return mTimeMode; }
    void SetTimeMode(int mode) { mTimeMode = mode; }
    // The length of one frame written: one frame of the time mode (of the
    // custom mode at customFrameRate, the rate of the scene written), or,
    // for time mode 0, one second divided by the IO settings'
    // "Export|AdvOptGrp|Collada|FrameRate": 30 when it is missing, and, with
    // a warning, when it is NaN, zero or negative; a rate is taken between
    // a frame per 1,000 seconds and the SDK's highest, 1,000 a second.
    KTime GetFramePeriod(KRudWarnings& warnings, double customFrameRate) const;

    // The type-2 clone with the same time mode; null for other types.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudStreamOptionsColladaWriter(KRudObjectRegistrar* manager, const char* name)
        : KRudFormatStreamOptions(manager, name)
    {
    }

private:
    int mTimeMode = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDSTREAMOPTIONSFORMATS_H
