#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDSKELETON_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDSKELETON_H

// KRudSkeleton: the attribute of a skeleton joint: a root, a limb, a limb
// node or an effector. Limbs and limb nodes are drawn in their own colour
// ("Color", the limb node colour); roots and effectors keep theirs out of
// files. Four set flags tell which of the limb length, the size, the limb
// node colour and the type were given explicitly rather than left at their
// defaults.

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

class KRudSkeleton : public KRudNodeAttribute {
    KRUD_OBJECT_DECLARE(KRudSkeleton)
    KRUD_PROPERTIES_BOUND_BY_TABLE(KRudSkeleton)

public:
    // Numbers outside the list are kept as given (files may hold any).
    enum ESkeletonType : int { eROOT = 0, eLIMB, eLIMB_NODE, eEFFECTOR };

    struct KSetFlags {
        bool mLimbLength = false;
        bool mSize = false;
        bool mLimbNodeColor = false;
        bool mSkeletonType = false;
    };

    // eSKELETON.
    EAttributeType GetAttributeType() const override;
    // "Root", "Limb", "LimbNode", "Root" by type; "" for another number.
    KString GetTypeName() const override;
    // Roots and effectors {"Null", "Skeleton", "Root"}, limbs and limb
    // nodes {"Skeleton"}; empty for another number.
    KStringList GetTypeFlags() const override;

    ESkeletonType GetSkeletonType() const { return mSkeletonType; }
    // Stores the type as set explicitly; "Color" is kept out of files
    // unless the joint is a limb or a limb node.
    void SetSkeletonType(ESkeletonType type);

    // A limb's or limb node's "Color", as set explicitly; false, with
    // nothing changed, for the other types.
    bool SetLimbNodeColor(const KRudColor& color);
    // "Color", opaque.
    KRudColor GetLimbNodeColor() const;
    // Grey (0.8, 0.8, 0.8), opaque.
    static KRudColor GetLimbNodeColorDefault();

    // Type eROOT and no set flags; with setDefaults also the default limb
    // node colour (kept out of files, as for a root), "Size" 100 and
    // "LimbLength" 1.
    void Reset(bool setDefaults = true);

    const KSetFlags& GetSetFlags() const { return mSetFlags; }

    // After Reset: other's type, size, limb length (limbs) and limb node
    // colour (limbs and limb nodes); then other's set flags.
    KRudSkeleton& CopyFrom(const KRudSkeleton& other);
    // Unnamed. Type 1 an instance of this skeleton's properties with its
    // type and set flags; type 2 a new skeleton and CopyFrom. Other types:
    // null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudSkeleton* TypedClone(KRudObject* container, int cloneType) const;

    // The attribute's construction, then Reset, with the defaults for a
    // fresh skeleton (no source).
    bool Construct(KRudObject* source) override;

    KRudTypedProperty<rudDouble1> mSize;  // "Size", 100.0
    KRudTypedProperty<rudDouble1> mLimbLength;  // "LimbLength", 1.0

protected:
    KRudSkeleton(KRudObjectRegistrar* manager, const char* name);
    ~KRudSkeleton() override = default;

    bool ConstructProperties(bool forceSet) override;

private:
    void SetColor(const KRudColor& color);

    ESkeletonType mSkeletonType = eROOT;
    KSetFlags mSetFlags;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDSKELETON_H
