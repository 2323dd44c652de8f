#ifndef RUDFILESDK_OBJECTMODEL_KRUDCONNECTEVENT_H
#define RUDFILESDK_OBJECTMODEL_KRUDCONNECTEVENT_H

// KRudConnectEvent: what both owners of a connection are told, through
// KRudObject::ConnectNotify, before, while and after it changes. The source
// owner hears each step first; a false answer to a request refuses the
// change and ends the exchange.

#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudClassId;
class KRudObject;

struct KRudConnectEvent {
    enum EType {
        eCONNECT_REQUEST = 0,
        eCONNECTING = 1,
        eCONNECTED = 2,
        eDISCONNECT_REQUEST = 3,
        eDISCONNECTING = 4,
        eDISCONNECTED = 5
    };
    // Which end the change was asked of.
    enum EDirection {
        eASKED_OF_DESTINATION = 0,  // the Src forms (ConnectSrcProperty ...)
        eASKED_OF_SOURCE = 1        // the Dst forms (ConnectDstProperty ...)
    };

    EType mType;
    EDirection mDirection;
    KRudProperty mSrc;
    KRudProperty mDst;

    // The owner of the destination when the destination is an object's root
    // property and the owner is of class T or derives from it; else null.
    template <class T>
    T* GetDst() const { return static_cast<T*>(GetDstObjectOfClass(T::ClassId)); }
    KRudObject* GetDstObjectOfClass(const KRudClassId& classId) const;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDCONNECTEVENT_H
