#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDATTRIBUTECOPY_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDATTRIBUTECOPY_H

// Internal to the RUD readers: older files keep a node attribute's values
// on its model, so each property of the attribute takes the value of the
// node's property of its name and data type.
//
// Which properties pair up depends on nothing but the two objects'
// definitions. While a node and its attribute each show their class's
// properties alone (their pages instantiate their class roots and define
// nothing themselves), the pairs are those of their classes: found once by
// name for a pair of classes, they are kept with the revisions of the two
// class roots and copied by id for every later node of that pair. Any
// other node, or a pair whose definitions change while it is copied, is
// paired by name property by property.

#include <cstdint>
#include <vector>

namespace rudsdk_20102 {

class KRudNode;
class KRudNodeAttribute;
class KRudProperty;
class KRudPropertyPage;

class KRudAttributeValueCopy {
public:
    // Copies the node's values to the attribute's properties of the same
    // name and data type, in the order the attribute's properties walk.
    void Copy(const KRudNode& node, KRudNodeAttribute& attribute);
    // Forgets the kept pairs: the classes may change between two reads.
    void Clear() { mPlans.clear(); }

private:
    struct IdPair {
        int mAttributeId;
        int mNodeId;
    };
    // The pairs of the objects of two classes, valid while neither class
    // root changes.
    struct Plan {
        const KRudPropertyPage* mNodeClass;
        uint64_t mNodeRevision;
        const KRudPropertyPage* mAttributeClass;
        uint64_t mAttributeRevision;
        std::vector<IdPair> mPairs;

        bool HasClassesOf(const Plan& other) const
        {
            return mNodeClass == other.mNodeClass && mAttributeClass == other.mAttributeClass;
        }
        bool HasDefinitionsOf(const Plan& other) const
        {
            return HasClassesOf(other) && mNodeRevision == other.mNodeRevision &&
                   mAttributeRevision == other.mAttributeRevision;
        }
    };

    // The pairs by name from the attribute's property first on; each pair
    // copied goes to recorded when given.
    static void CopyByName(const KRudNode& node, KRudNodeAttribute& attribute,
                           KRudProperty first, std::vector<IdPair>* recorded);
    // Fills key's classes and revisions; false when either object does
    // not show its class's properties alone.
    static bool Describe(const KRudNode& node, const KRudNodeAttribute& attribute, Plan& key);

    std::vector<Plan> mPlans;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDATTRIBUTECOPY_H
