#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCHARACTERLINK_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCHARACTERLINK_H

// KRudCharacterLink: one body slot of a character ("Hips", "LeftArm" ...):
// the node that fills it, a template name, and the offsets, rotation limits
// and rotation settings of the slot.
//
// The character keeps one per link id and the slot's link property (the
// character's "<name>Link" property, whose source is the node) in
// mPropertyLink. Copies and assignments carry every field except
// mPropertyLink: a copy of a slot belongs to no character property.

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudNode;

class KRudCharacterLink {
public:
    // The reset state.
    KRudCharacterLink();
    KRudCharacterLink(const KRudCharacterLink& other);
    KRudCharacterLink& operator=(const KRudCharacterLink& other);
    ~KRudCharacterLink() = default;

    // Every field back to its reset value, mPropertyLink invalid.
    void Reset();

    KRudNode* mNode;              // null; not owned
    KString mTemplateName;        // ""
    KRudVector4 mOffsetT;         // (0, 0, 0, 1)
    KRudVector4 mOffsetR;         // (0, 0, 0, 1)
    KRudVector4 mOffsetS;         // (1, 1, 1, 1)
    KRudVector4 mParentROffset;   // (0, 0, 0, 1)
    bool mHasRotSpace;            // false: the slot has no rotation space of its own
    // The rotation limits, over limit data of the slot's own: enable bits
    // off, minimum and maximum (0, 0, 0). Stored with the pre- and
    // post-rotation, rotation order and axis length when mHasRotSpace is set.
    KRudLimits mRLimits;
    KRudVector4 mPreRotation;     // (0, 0, 0, 1)
    KRudVector4 mPostRotation;    // (0, 0, 0, 1)
    int mRotOrder;                // 0
    double mAxisLen;              // 1.0
    KRudProperty mPropertyLink;   // invalid
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCHARACTERLINK_H
