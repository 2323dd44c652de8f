// Internal header of the SDK: the new geometry of a conversion, owned until
// it is handed out.
#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDCONVERTEDCOPY_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDCONVERTEDCOPY_H

#include <utility>

#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"

namespace rudsdk_20102 {

// Destroys the copy with what is its own (KRudGeometryConverter::
// DestroyCopy) unless Release hands it out: a conversion that fails, or
// that an exception cuts short (out of memory), leaves nothing behind,
// neither the copy nor its skins' clusters, which the scene's nodes are
// linked to.
template <class T>
class KRudConvertedCopy {
public:
    explicit KRudConvertedCopy(T* copy) : mCopy(copy) {}
    ~KRudConvertedCopy()
    {
        // What cannot be destroyed for want of memory stays.
        try {
            KRudGeometryConverter::DestroyCopy(mCopy);
        } catch (...) {
        }
    }
    KRudConvertedCopy(const KRudConvertedCopy&) = delete;
    KRudConvertedCopy& operator=(const KRudConvertedCopy&) = delete;

    T* Get() const { return mCopy; }
    T* operator->() const { return mCopy; }
    T* Release() { return std::exchange(mCopy, nullptr); }
    // Destroys the copy held, if any, and holds copy; copy.
    T* Reset(T* copy)
    {
        KRudGeometryConverter::DestroyCopy(std::exchange(mCopy, copy));
        return copy;
    }

private:
    T* mCopy;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDCONVERTEDCOPY_H
