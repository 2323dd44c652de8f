#ifndef RUDFILESDK_BASE_KRUDCOLOR_H
#define RUDFILESDK_BASE_KRUDCOLOR_H

namespace rudsdk_20102 {

// An RGBA colour whose four components are kept within [0, 1]: every value
// stored is clamped (a not-a-number value is stored as it is).
class KRudColor
{
public:
    // Opaque white (1, 1, 1, 1).
    KRudColor() : mRed(1.0), mGreen(1.0), mBlue(1.0), mAlpha(1.0) {}
    KRudColor(double red, double green, double blue, double alpha);
    // The components were clamped when stored: a copy is a plain copy, so
    // colours can fill the SDK's plain-byte arrays.
    KRudColor(const KRudColor& other) = default;
    KRudColor& operator=(const KRudColor& other) = default;

    void Set(double red, double green, double blue, double alpha);

    double GetRed() const { return mRed; }
    double GetGreen() const { return mGreen; }
    double GetBlue() const { return mBlue; }
    double GetAlpha() const { return mAlpha; }

private:
    double mRed;
    double mGreen;
    double mBlue;
    double mAlpha;
};

} // namespace rudsdk_20102

#endif
