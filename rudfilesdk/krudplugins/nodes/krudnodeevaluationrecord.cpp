#include "rudfilesdk/krudplugins/nodes/internal/krudnodeevaluationrecord.h"

#include "rudfilesdk/base/krudcreationorderslabs.h"

namespace rudsdk_20102 {

namespace {

// Never destroyed: a node may outlive the end of the program's statics.
KRudCreationOrderSlabs& RecordSlabs()
{
    static KRudCreationOrderSlabs& slabs = *new KRudCreationOrderSlabs(sizeof(KRudNodeEvaluationRecord));
    return slabs;
}

}  // namespace

KRudNodeEvaluationRecord::Owner KRudNodeEvaluationRecord::Make()
{
    return Owner(new (RecordSlabs().Allocate(sizeof(KRudNodeEvaluationRecord))) KRudNodeEvaluationRecord);
}

void KRudNodeEvaluationRecord::Release::operator()(KRudNodeEvaluationRecord* record) const
{
    record->~KRudNodeEvaluationRecord();
    KRudCreationOrderSlabs::Release(record);
}

}  // namespace rudsdk_20102
