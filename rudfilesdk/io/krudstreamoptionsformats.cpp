#include "rudfilesdk/io/krudstreamoptionsformats.h"

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/io/internal/krudoptionvalues.h"

namespace rudsdk_20102 {

namespace {

constexpr double kDefaultFrameRate = 30.0;

}  // namespace

void KRudStreamOptionsColladaWriter::Reset()
{
    KRudStreamOptions::Reset();
    mTimeMode = KTime::ConvertFrameRateToTimeMode(kDefaultFrameRate, 0.001);
}

KTime KRudStreamOptionsColladaWriter::GetFramePeriod(KRudWarnings& warnings, double customFrameRate) const
{
    KTime period;
    if (mTimeMode != KTime::eMODE_DEFAULT) {
        period.SetTime(0, 0, 0, 1, 0, mTimeMode, customFrameRate);
        return period;
    }
    // A rate of 0 or below would make the period infinite or negative, one
    // past the SDK's highest would sample a take of seconds billions of
    // times.
    const double rate = KRudReadNumberOption(
        {"Export|AdvOptGrp|Collada|FrameRate", kDefaultFrameRate, 0.001, 1000.0, true}, warnings);
    period.SetSecondDouble(1.0 / rate);
    return period;
}

KRudObject* KRudStreamOptionsColladaWriter::Clone(KRudObject* container, int cloneType) const
{
    auto* clone = static_cast<KRudStreamOptionsColladaWriter*>(
        KRudFormatStreamOptions::Clone(container, cloneType));
    if (clone)
        clone->mTimeMode = mTimeMode;
    return clone;
}

}  // namespace rudsdk_20102
