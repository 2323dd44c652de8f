#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDPATCH_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDPATCH_H

// KRudPatch: a grid of patches of one basis per direction. Its control
// points (those of the geometry) form a U count x V count grid; each
// direction has a basis type, an evaluation step, a closed flag and two
// capped flags (in the order of the file's "UCapped" and "VCapped").
//
// A tessellation takes the evaluation steps (SetStep) between control
// points; a new patch's steps of 0 tessellate to no triangle (the mesh
// writers leave such a patch out, with a warning).
//
// Content record (little-endian), written before the geometry's record:
// int32 U type, V type, U count, V count, U step, V step; one byte each
// for the two U capped and the two V capped flags; int32 surface mode.
// The closed flags are not part of it.

#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"

namespace rudsdk_20102 {

class KRudPatch : public KRudGeometry {
    KRUD_OBJECT_DECLARE(KRudPatch)

public:
    enum EType { eBEZIER = 0, eBEZIER_QUADRIC = 1, eCARDINAL = 2, eBSPLINE = 3, eLINEAR = 4 };

    using KRudGeometry::InitControlPoints;
    // Stores counts and types and makes uCount x vCount zero points. False,
    // with nothing changed, for a negative count or a grid of more than
    // INT_MAX points.
    bool InitControlPoints(int uCount, int uType, int vCount, int vType);

    int GetUCount() const { return mUCount; }
    int GetVCount() const { return mVCount; }
    int GetUType() const { return mUType; }
    int GetVType() const { return mVType; }
    void SetStep(int uStep, int vStep);
    int GetUStep() const { return mUStep; }
    int GetVStep() const { return mVStep; }
    void SetClosed(bool u, bool v);
    bool GetUClosed() const { return mUClosed; }
    bool GetVClosed() const { return mVClosed; }
    void SetUCapped(bool first, bool second);
    bool GetUCappedFirst() const { return mUCapped[0]; }
    bool GetUCappedSecond() const { return mUCapped[1]; }
    void SetVCapped(bool first, bool second);
    bool GetVCappedFirst() const { return mVCapped[0]; }
    bool GetVCappedSecond() const { return mVCapped[1]; }
    void SetSurfaceMode(int mode) { mSurfaceMode = mode; }
    int GetSurfaceMode() const { return mSurfaceMode; }

    // Other's surface mode, steps, flags, counts and types with a zero
    // grid, then the geometry's copies.
    KRudPatch& operator=(const KRudPatch& other);
    // Type 1: an instance of this patch, type 2: a new one; both receive
    // operator=. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a KRudPatch.
    KRudPatch* TypedClone(KRudObject* container, int cloneType) const;
    // ePATCH, "Patch".
    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;

    // The patch record, then the geometry's. False on a short write or
    // read, on counts that InitControlPoints would refuse and when the
    // points read do not fill the grid; what was read before stays.
    bool ContentWriteTo(KFile& stream) const override;
    bool ContentReadFrom(KFile& stream) override;

protected:
    KRudPatch(KRudObjectRegistrar* manager, const char* name);
    ~KRudPatch() override;

    // Reset, then the geometry's destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    // Counts, steps and flags 0, both types linear, surface mode 4.
    void Reset();
    // Stores the counts and types; the points are the caller's concern.
    void SetGrid(int uCount, int uType, int vCount, int vType);

    int mUType = eLINEAR;
    int mVType = eLINEAR;
    int mUCount = 0;
    int mVCount = 0;
    int mUStep = 0;
    int mVStep = 0;
    bool mUClosed = false;
    bool mVClosed = false;
    bool mUCapped[2] = {false, false};
    bool mVCapped[2] = {false, false};
    int mSurfaceMode = 4;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDPATCH_H
