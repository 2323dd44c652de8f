// The process-wide data-type list of the SDK managers.

#include <cstdint>

#include "rudfilesdk/base/ksortedstringmap.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {
// The built-in set (KRudGetDataType order) first, then the created ones;
// readers look types up by name for every property they read, so the
// first type of each name is also kept by name.
struct KDataTypeList {
    KArrayTemplate<KRudDataType> mTypes;
    KSortedStringMap mFirstByName;  // name (case counts) to index + 1

    KDataTypeList() { mFirstByName.SetCaseSensitive(true); }

    // False when memory runs out; the list is then as before.
    bool Add(const KRudDataType& dataType) {
        const int index = mTypes.Add(dataType);
        if (index < 0) return false;
        const char* name = dataType.GetName();
        if (!name || mFirstByName.Find(name) ||
            mFirstByName.Add(name, reinterpret_cast<void*>(static_cast<uintptr_t>(index) + 1))) {
            return true;
        }
        mTypes.RemoveAt(index);
        return false;
    }
    void Clear() {
        mTypes.Clear();
        mFirstByName.Clear();
    }
};

KDataTypeList& DataTypeList() {
    static KDataTypeList dataTypes;
    return dataTypes;
}
const KArrayTemplate<KRudDataType>& DataTypes() { return DataTypeList().mTypes; }
}  // namespace

void KRudSdkManager::RegisterDataTypes() {
    KRudRegisterDataTypes();
    for (int id = 0; id < eDT_COUNT; ++id) DataTypeList().Add(KRudGetDataType(id));
}

void KRudSdkManager::UnregisterDataTypes() {
    KDataTypeList& dataTypes = DataTypeList();
    // The built-in set goes with its own registry; the rest is the list's.
    for (int index = eDT_COUNT; index < dataTypes.mTypes.GetCount(); ++index) {
        dataTypes.mTypes[index].Destroy();
    }
    dataTypes.Clear();
    KRudUnregisterDataTypes();
}

KRudDataType KRudSdkManager::CreateDataType(const char* name, int type) {
    KRudDataType dataType = KRudDataType::KRudDataTypeFromName(name, type);
    if (dataType.IsValid() && !DataTypeList().Add(dataType)) {
        dataType.Destroy();
        return KRudDataType();
    }
    return dataType;
}

KRudDataType KRudSdkManager::FindDataTypeByName(const char* name) const {
    const void* found = name ? DataTypeList().mFirstByName.Find(name) : nullptr;
    return found ? DataTypes()[static_cast<int>(reinterpret_cast<uintptr_t>(found)) - 1]
                 : KRudGetDataType(eDT_UNDEFINED_SLOT);
}

int KRudSdkManager::GetDataTypeCount() const { return DataTypes().GetCount(); }

KRudDataType KRudSdkManager::GetDataType(int index) const {
    const KArrayTemplate<KRudDataType>& dataTypes = DataTypes();
    return index >= 0 && index < dataTypes.GetCount() ? dataTypes[index]
                                                      : KRudGetDataType(eDT_UNDEFINED_SLOT);
}

}  // namespace rudsdk_20102
