// The process-wide data-type list of the SDK managers.

#include <cstring>

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {
// The built-in set (KRudGetDataType order) first, then the created ones.
KArrayTemplate<KRudDataType>& DataTypes() {
    static KArrayTemplate<KRudDataType> dataTypes;
    return dataTypes;
}
}  // namespace

void KRudSdkManager::RegisterDataTypes() {
    KRudRegisterDataTypes();
    for (int id = 0; id < eDT_COUNT; ++id) DataTypes().Add(KRudGetDataType(id));
}

void KRudSdkManager::UnregisterDataTypes() {
    KArrayTemplate<KRudDataType>& dataTypes = DataTypes();
    // The built-in set goes with its own registry; the rest is the list's.
    for (int index = eDT_COUNT; index < dataTypes.GetCount(); ++index) dataTypes[index].Destroy();
    dataTypes.Clear();
    KRudUnregisterDataTypes();
}

KRudDataType KRudSdkManager::CreateDataType(const char* name, int type) {
    KRudDataType dataType = KRudDataType::KRudDataTypeFromName(name, type);
    if (dataType.IsValid() && DataTypes().Add(dataType) < 0) {
        dataType.Destroy();
        return KRudDataType();
    }
    return dataType;
}

KRudDataType KRudSdkManager::FindDataTypeByName(const char* name) const {
    if (name) {
        for (const KRudDataType& dataType : DataTypes()) {
            if (std::strcmp(dataType.GetName(), name) == 0) return dataType;
        }
    }
    return KRudGetDataType(eDT_UNDEFINED_SLOT);
}

int KRudSdkManager::GetDataTypeCount() const { return DataTypes().GetCount(); }

KRudDataType KRudSdkManager::GetDataType(int index) const {
    const KArrayTemplate<KRudDataType>& dataTypes = DataTypes();
    return index >= 0 && index < dataTypes.GetCount() ? dataTypes[index]
                                                      : KRudGetDataType(eDT_UNDEFINED_SLOT);
}

}  // namespace rudsdk_20102
