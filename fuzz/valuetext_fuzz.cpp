// Reads arbitrary text as property and channel values: every text form of
// the channel data types, dates, and text converted to every value type.

#include <cstddef>
#include <cstdint>
#include <string>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "rudfilesdk/objectmodel/krudtypecopy.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    const std::string text(reinterpret_cast<const char*>(pData), pSize);

    // Room for the largest value, a matrix of 16 doubles.
    double value[16] = {};
    char buffer[64];
    for (const char* name : {"Number", "Time", "Vector", "Vector4", "Matrix"}) {
        const KDataType* type = KDataTypeFindByName(name);
        if (type->FromText(text.c_str(), value)) type->ToText(buffer, sizeof buffer, value);
    }

    rudDateTime date;
    if (date.FromText(text.c_str())) date.ToText();

    const KString source(text.data(), text.size());
    for (int destination = 0; destination < eRUD_TYPE_COUNT; ++destination) {
        void* target = KRudTypeAllocate(destination);
        if (target) KRudTypeCopy(target, destination, &source, eRUD_KSTRING);
        KRudTypeDeallocate(destination, target);
    }
    return 0;
}
