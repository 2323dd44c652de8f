#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

#include <algorithm>
#include <vector>

#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudobjectmetadata.h"

namespace rudsdk_20102 {

namespace {

#define KRUD_OWN(Class) KRudAllocateObject<Class>

// The object model's own rows.
const KRudBuiltInClassRow kObjectModelClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(0, KRudObject, nullptr, "Object", "", nullptr, KRUD_OWN(KRudObject)),
    KRUD_BUILTIN_CLASS_ROW(20, KRudObjectMetaData, &KRudObject::ClassId, "ObjectMetaData",
                           nullptr, "ObjectMetaData::", KRUD_OWN(KRudObjectMetaData)),
};

#undef KRUD_OWN

struct RowTable {
    const KRudBuiltInClassRow* mRows;
    int mCount;
};

// Filled during static initialisation, before any manager exists; a
// function-local static so that its own construction comes first.
std::vector<RowTable>& RowTables()
{
    static std::vector<RowTable> tables{{kObjectModelClasses,
                                         int(sizeof kObjectModelClasses / sizeof *kObjectModelClasses)}};
    return tables;
}

// The rows of RowsInOrder, empty until a registration needs them.
std::vector<const KRudBuiltInClassRow*>& KeptRows()
{
    static std::vector<const KRudBuiltInClassRow*> rows;
    return rows;
}

// Every row of every table, in list order. The tables are fixed once the
// libraries are loaded, yet the classes are registered again whenever a
// manager is made after the last one went: the list is put in order once
// and kept (a table handed in afterwards empties it).
const std::vector<const KRudBuiltInClassRow*>& RowsInOrder()
{
    std::vector<const KRudBuiltInClassRow*>& rows = KeptRows();
    if (!rows.empty())
        return rows;
    for (const RowTable& table : RowTables())
        for (int i = 0; i < table.mCount; ++i)
            rows.push_back(&table.mRows[i]);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const KRudBuiltInClassRow* a, const KRudBuiltInClassRow* b) {
                         return a->mOrder < b->mOrder;
                     });
    return rows;
}

struct Step {
    int mOrder;
    void (*mRegister)();
    void (*mUnregister)();
};

// Kept in place order; filled during static initialisation like the rows.
std::vector<Step>& Steps()
{
    static std::vector<Step> steps;
    return steps;
}

}  // namespace

KRudBuiltInClassStep::KRudBuiltInClassStep(int order, void (*registerStep)(),
                                           void (*unregisterStep)())
{
    std::vector<Step>& steps = Steps();
    const auto after = std::upper_bound(steps.begin(), steps.end(), order,
                                        [](int place, const Step& step) { return place < step.mOrder; });
    steps.insert(after, {order, registerStep, unregisterStep});
}

KRudBuiltInClassRows::KRudBuiltInClassRows(const KRudBuiltInClassRow* rows, int count)
{
    RowTables().push_back({rows, count});
    KeptRows().clear();
}

bool KRudRegisterBuiltInClasses(KRudClassRegistry& registry)
{
    const std::vector<Step>& steps = Steps();
    auto nextStep = steps.begin();
    bool all = true;
    for (const KRudBuiltInClassRow* row : RowsInOrder()) {
        const KRudClassId parent = row->mParent ? *row->mParent : KRudClassId();
        KRudClassId id =
            registry.RegisterClass(row->mName, parent, row->mCreate, row->mRudType, row->mRudSubType);
        all = all && id.IsValid();
        if (row->mClassId)
            *row->mClassId = id;
        if (row->mPrefix)
            id.SetObjectTypePrefix(row->mPrefix);
        for (; nextStep != steps.end() && nextStep->mOrder <= row->mOrder; ++nextStep)
            nextStep->mRegister();
    }
    for (; nextStep != steps.end(); ++nextStep)
        nextStep->mRegister();
    return all;
}

void KRudUnregisterBuiltInClasses()
{
    const std::vector<Step>& steps = Steps();
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        step->mUnregister();
    KRudClassRegistry::UnregisterClasses();
}

}  // namespace rudsdk_20102
