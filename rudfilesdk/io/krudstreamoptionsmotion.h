#ifndef RUDFILESDK_IO_KRUDSTREAMOPTIONSMOTION_H
#define RUDFILESDK_IO_KRUDSTREAMOPTIONSMOTION_H

// The options of the motion-capture readers and writers.
//
// Their options are a fixed set of named switches ("TRANSLATION",
// "ROTATION", "UNUSED SEGMENTS" ...), a take name, a start time, a frame
// count and a frame rate; the reader and the writer each have their own
// subset, labelled for their side. Besides these the options keep a time
// mode and may refer to an object that holds a scene read from a skeleton
// file; when "ASF SCENE OWNED" is set the options release that object on
// Reset.

#include "rudfilesdk/io/krudstreamoptions.h"

namespace rudsdk_20102 {

// What the reader and the writer options share; no class of its own.
class KRudStreamOptionsMotion : public KRudStreamOptions {
public:
    // Releases the scene reference when "ASF SCENE OWNED" is set and
    // clears it either way; then clears the options like the base; the time
    // mode becomes the global time mode and "FRAME RATE" its rate.
    void Reset() override;

    int GetTimeMode() const { return mTimeMode; }
    void SetTimeMode(int mode) { mTimeMode = mode; }
    KRudObject* GetSceneReference() const { return mSceneReference; }
    // Not owned unless "ASF SCENE OWNED" is set.
    void SetSceneReference(KRudObject* scene) { mSceneReference = scene; }

    // The type-2 clone with the same scene reference and time mode; the
    // clone does not own the scene ("ASF SCENE OWNED" off). Null for other
    // types.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    enum ESide { eREADER, eWRITER };

    KRudStreamOptionsMotion(KRudObjectRegistrar* manager, const char* name)
        : KRudStreamOptions(manager, name)
    {
    }
    ~KRudStreamOptionsMotion() override = default;

    // Creates the options of one side, in order, with that side's labels.
    void CreateMotionOptions(ESide side);

private:
    bool OwnsScene() const;

    KRudObject* mSceneReference = nullptr;
    int mTimeMode = 0;
};

class KRudStreamOptionsMotionReader : public KRudStreamOptionsMotion {
    KRUD_OBJECT_DECLARE(KRudStreamOptionsMotionReader)

protected:
    KRudStreamOptionsMotionReader(KRudObjectRegistrar* manager, const char* name)
        : KRudStreamOptionsMotion(manager, name)
    {
    }
    bool ConstructProperties(bool forceSet) override;
};

class KRudStreamOptionsMotionWriter : public KRudStreamOptionsMotion {
    KRUD_OBJECT_DECLARE(KRudStreamOptionsMotionWriter)

protected:
    KRudStreamOptionsMotionWriter(KRudObjectRegistrar* manager, const char* name)
        : KRudStreamOptionsMotion(manager, name)
    {
    }
    bool ConstructProperties(bool forceSet) override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDSTREAMOPTIONSMOTION_H
