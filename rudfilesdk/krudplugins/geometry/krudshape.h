#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSHAPE_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSHAPE_H

// KRudShape: a blend-shape target, listed by a KRudGeometry among its
// shapes under a name (KRudGeometry::AddShape). Its control points are full
// target positions, as many as its geometry has; its normals are in its
// own layer 0.

#include "rudfilesdk/krudplugins/geometry/krudgeometrybase.h"

namespace rudsdk_20102 {

class KRudShape : public KRudGeometryBase {
    KRUD_OBJECT_DECLARE(KRudShape)

public:
    // eSHAPE.
    EAttributeType GetAttributeType() const override;
    // Type 1: an instance of this shape (no content copied); type 2: a new
    // shape with this shape's layers and control points. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a shape.
    KRudShape* CloneTyped(KRudObject* container, int cloneType) const;
    // The layers and control points of other.
    KRudShape& operator=(const KRudGeometryBase& other);
    KRudShape& operator=(const KRudShape& other) { return *this = static_cast<const KRudGeometryBase&>(other); }

protected:
    KRudShape(KRudObjectRegistrar* manager, const char* name);
    ~KRudShape() override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSHAPE_H
