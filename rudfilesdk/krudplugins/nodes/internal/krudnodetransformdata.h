// Internal header: the node's transform record and its pivot sets.
#ifndef RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODETRANSFORMDATA_H
#define RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODETRANSFORMDATA_H

// A node owns at most one KRudNodeTransformData, deleted by its Destruct.
// Most nodes of a scene never hold anything but defaults here and are never
// evaluated, so the data is made only when the node first stores something
// that differs from what a node without data shows, or first evaluates its
// transform: until then the node reads as the defaults, and its definition
// as DefaultDefinition. What an evaluation at a time reads of a node without
// pivots or limits lives in the data's evaluation record
// (krudnodeevaluationrecord.h) and is shown here by reference. Within the
// data, a pivot set is made only when a value that differs from its default
// is stored into it; a set not made reads as KRudPivotSet::Default().
// Resetting the pivots drops the sets again. The pivot states belong to the
// node and are kept here whether or not the set exists.

#include <memory>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeevaluationrecord.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

// One complete pivot set.
struct KRudPivotSet {
    enum EVector {
        eROTATION_OFFSET,
        eROTATION_PIVOT,
        ePRE_ROTATION,
        ePOST_ROTATION,
        eSCALING_OFFSET,
        eSCALING_PIVOT,
        eGEOMETRIC_TRANSLATION,
        eGEOMETRIC_ROTATION,
        eGEOMETRIC_SCALING,
        eVECTOR_COUNT
    };

    // (0, 0, 0, 1), or (1, 1, 1, 1) for the geometric scaling.
    static const KRudVector4& DefaultVector(int which);
    // Every vector at its default, order "Euler XYZ", both flags off.
    static const KRudPivotSet& Default();

    KRudPivotSet();

    KRudVector4 mVectors[eVECTOR_COUNT];
    int mRotationOrder = 0;  // 0 to 6, as the words of "RotationOrder"
    bool mRotationSpaceForLimitOnly = false;
    bool mQuaternionInterpolation = false;
};

// A place where a character or its control set refers to the node.
struct KRudNodeCharacterReference {
    KRudObject* mObject;  // the character (control-set slots register under it too), not owned
    int mKind;
    int mIndex;
    int mSubIndex;
};

// Made in creation order next to each other, as the nodes are
// (krudcreationorderslabs.h): a block this large from the heap costs more
// than the rest of the data's construction.
class KRudNodeTransformData : public KRudCreationOrderAllocated<KRudNodeTransformData> {
public:
    // Starts from definition, the one the node showed without data.
    KRudNodeTransformData(KRudNode* node, const KRudTransformDefinition& definition);
    KRudNodeTransformData(const KRudNodeTransformData&) = delete;
    KRudNodeTransformData& operator=(const KRudNodeTransformData&) = delete;
    ~KRudNodeTransformData();

    // The definition of a node without transform data: the default one, or
    // with limitsRead the one that reading limit properties which hold the
    // class defaults leaves (UpdatePivotsAndLimitsFromProperties): the
    // scaling limits' minimum (0, 0, 0); either with the rotation limits
    // active or not, and with an inherit type of 0 to 2 (another gives the
    // type 0 one). Most nodes of a read scene differ from the defaults in
    // these alone, and share one of these rather than each making its data.
    static const KRudTransformDefinition& DefaultDefinition(bool limitsRead, bool rotationActive = false,
                                                            int inheritType = 0);

    // The set, or the default set when it was not made.
    const KRudPivotSet& GetPivotSet(KRudNode::EPivotSet set) const;
    // The set, made when needed.
    KRudPivotSet& EditPivotSet(KRudNode::EPivotSet set);
    bool HasPivotSet(KRudNode::EPivotSet set) const { return mPivotSets[set] != nullptr; }
    // Stores the vector, unless the set was not made and x, y, z equal the
    // default.
    void StorePivotVector(KRudNode::EPivotSet set, int which, const KRudVector4& vector);
    // Drops the set; it reads as the defaults again.
    void ResetPivotSet(KRudNode::EPivotSet set);
    // Loads the set into the definition (order, limit-only flag, offsets,
    // pivots, pre- and post-rotation); the node's value stamp is the
    // caller's to move (krudnodepivots.cpp).
    void LoadDefinition(KRudNode::EPivotSet set);

    int GetPivotState(KRudNode::EPivotSet set) const { return mPivotStates[set]; }
    void SetPivotState(KRudNode::EPivotSet set, int state) { mPivotStates[set] = state; }

    KRudNode* mNode;  // not owned
    const KRudNodeEvaluationRecord::Owner mRecord;
    KRudNodeLookups& mLookups;
    KRudNodeValueRecords mValueRecords;
    KRudNodeTransformCache& mTimeCache;
    KRudTransformDefinition mDefinition;
    KRudVector4 mPostTargetRotation;
    KRudVector4 mUpTargetRotation;
    // Evaluation of the properties' own values.
    KRudNodeTransformCache mDefaultCache;
    KRudNodeLimits mLimits;
    KArrayTemplate<KRudNodeCharacterReference> mCharacterLinks;

private:
    // Source and destination set; null while the set reads as the defaults.
    std::unique_ptr<KRudPivotSet> mPivotSets[2];
    int mPivotStates[2] = {KRudNode::ePIVOT_STATE_REFERENCE, KRudNode::ePIVOT_STATE_REFERENCE};
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODETRANSFORMDATA_H
