#include "rudfilesdk/io/krudstreamoptionsformats.h"

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/io/krudiosettings.h"

namespace rudsdk_20102 {

namespace {

constexpr double kDefaultFrameRate = 30.0;

}  // namespace

void KRudStreamOptionsColladaWriter::Reset()
{
    KRudStreamOptions::Reset();
    mTimeMode = KTime::ConvertFrameRateToTimeMode(kDefaultFrameRate, 0.001);
}

KTime KRudStreamOptionsColladaWriter::GetFramePeriod() const
{
    KTime period;
    if (mTimeMode != KTime::eMODE_DEFAULT) {
        period.SetTime(0, 0, 0, 1, 0, mTimeMode);
        return period;
    }
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    double rate = settings ? settings->GetDoubleProp("Export|AdvOptGrp|Collada|FrameRate",
                                                     kDefaultFrameRate)
                           : kDefaultFrameRate;
    // A rate of 0 or below would make the period infinite or negative.
    if (!(rate > 0.0))
        rate = kDefaultFrameRate;
    period.SetSecondDouble(1.0 / rate);
    return period;
}

KRudObject* KRudStreamOptionsColladaWriter::Clone(KRudObject* container, int cloneType) const
{
    auto* clone = static_cast<KRudStreamOptionsColladaWriter*>(CloneOptions(container, cloneType));
    if (clone)
        clone->mTimeMode = mTimeMode;
    return clone;
}

}  // namespace rudsdk_20102
