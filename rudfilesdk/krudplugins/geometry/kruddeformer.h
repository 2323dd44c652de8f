#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDDEFORMER_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDDEFORMER_H

// KRudDeformer and KRudSubDeformer: the bases of the skinning data of a
// geometry.
//
// A deformer (a skin, a vertex cache deformer) is connected to a geometry
// as a source object; sub-deformers (clusters) are connected to their
// deformer the same way. The geometry lists its deformers by type
// (GetDeformerType: 1 skin, 2 vertex cache) and destroys them with itself.
// The take errors of both classes go to their own error object.

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/kerror.h"

namespace rudsdk_20102 {

// What deformers and sub-deformers share; not a class of its own in the
// class registry, where both derive from KRudTakeNodeContainer.
class KRudDeformerCommon : public KRudTakeNodeContainer {
public:
    void SetMultiLayer(bool multiLayer) { mMultiLayer = multiLayer; }
    bool GetMultiLayer() const { return mMultiLayer; }
    KError& GetError() { return mError; }

    // "" and no type flags here.
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;

protected:
    KRudDeformerCommon(KRudObjectRegistrar* manager, const char* name);
    ~KRudDeformerCommon() override;

    // What every deformer's copy takes over: copies of other's takes (with
    // its names), its error code and text, and its multi-layer flag.
    void CopyDeformerState(const KRudDeformerCommon& other);

private:
    KError* TakeErrors() override { return &mError; }

    KError mError;
    bool mMultiLayer = false;
};

class KRudDeformer : public KRudDeformerCommon {
    KRUD_OBJECT_DECLARE(KRudDeformer)

public:
    enum EDeformerType { eUNIDENTIFIED = 0, eSKIN = 1, eVERTEX_CACHE = 2 };

    // eUNIDENTIFIED here.
    virtual EDeformerType GetDeformerType() const;
    // Clone, keeping the result only when it is a deformer.
    KRudDeformer* CloneTyped(KRudObject* container, int cloneType) const;

protected:
    KRudDeformer(KRudObjectRegistrar* manager, const char* name) : KRudDeformerCommon(manager, name) {}
};

class KRudSubDeformer : public KRudDeformerCommon {
    KRUD_OBJECT_DECLARE(KRudSubDeformer)

public:
    enum ESubDeformerType { eUNIDENTIFIED = 0, eCLUSTER = 1 };

    // eUNIDENTIFIED here.
    virtual ESubDeformerType GetSubDeformerType() const;
    // Clone, keeping the result only when it is a sub-deformer.
    KRudSubDeformer* CloneTyped(KRudObject* container, int cloneType) const;

protected:
    KRudSubDeformer(KRudObjectRegistrar* manager, const char* name) : KRudDeformerCommon(manager, name) {}
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDDEFORMER_H
