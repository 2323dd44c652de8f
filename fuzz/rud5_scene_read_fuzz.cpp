// Reads arbitrary bytes as an RUD 5 scene of either encoding
// (rudscenereadfuzz.h).

#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudscenereadfuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return rudscenereadfuzz::Initialize();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    return rudscenereadfuzz::ReadScene<rudsdk_20102::KRudReaderRud>(pData, pSize);
}
