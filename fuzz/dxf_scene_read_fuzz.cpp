// Reads arbitrary bytes as a DXF scene from a file of a private folder,
// deriving its nodes by layer, entity or block and welding or not as the
// input's length decides.

#include <cstddef>
#include <cstdint>

#include "fuzz/textreaderfuzz.h"
#include "rudfilesdk/formats/dxf/krudreaderdxf.h"
#include "rudfilesdk/io/krudiosettings.h"

using namespace rudsdk_20102;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    textreaderfuzz::SetUp("dxffuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    settings->SetIntProp("Import|AdvOptGrp|Dxf|ObjectDerivation", int(pSize % 3));
    settings->SetBoolProp("Import|AdvOptGrp|Dxf|WeldVertices", pSize / 3 % 2 == 0);
    textreaderfuzz::ReadScene<KRudReaderDxf>(
        textreaderfuzz::Write("scene.dxf", reinterpret_cast<const char*>(pData), pSize));
    return 0;
}
