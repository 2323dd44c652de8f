// Internal header of the animation library: a scratch array of layer
// values sized to a node's layer width, on the stack for the usual widths.
#ifndef RUDFILESDK_ANIMATION_INTERNAL_KFCURVELAYERBUFFER_H
#define RUDFILESDK_ANIMATION_INTERNAL_KFCURVELAYERBUFFER_H

#include <memory>

#include "rudfilesdk/animation/kfcurveutilities.h"

namespace rudsdk_20102 {

class KFCurveLayerBuffer {
public:
    explicit KFCurveLayerBuffer(const KFCurveNode& node) : mWidth(KFCurveNodeLayerWidth(node))
    {
        if (mWidth > kInline) {
            mHeap.reset(new double[mWidth]);
            mValues = mHeap.get();
        }
        for (int i = 0; i < mWidth; ++i)
            mValues[i] = 0.0;
    }
    KFCurveLayerBuffer(const KFCurveLayerBuffer&) = delete;
    KFCurveLayerBuffer& operator=(const KFCurveLayerBuffer&) = delete;

    double* Get() { return mValues; }
    const double* Get() const { return mValues; }
    int GetWidth() const { return mWidth; }
    double& operator[](int index) { return mValues[index]; }
    double operator[](int index) const { return mValues[index]; }

private:
    static constexpr int kInline = 8;
    int mWidth;
    double mInline[kInline];
    std::unique_ptr<double[]> mHeap;
    double* mValues = mInline;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_INTERNAL_KFCURVELAYERBUFFER_H
