#include "rudfilesdk/formats/rud/blocks/internal/krudrudinstanceorder.h"

namespace rudsdk_20102 {

int KRudInstanceDepth(const KRudObject& object)
{
    int depth = 0;
    // A chain that came round to itself is cut: it has no first object.
    constexpr int kLongestChain = 1 << 16;
    for (const KRudObject* referenced = object.GetReferenceTo();
         referenced && depth < kLongestChain; referenced = referenced->GetReferenceTo())
        ++depth;
    return depth;
}

}  // namespace rudsdk_20102
