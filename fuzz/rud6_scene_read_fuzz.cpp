// Reads arbitrary bytes as an RUD 6 scene (rudscenereadfuzz.h).

#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudscenereadfuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return rudscenereadfuzz::Initialize();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    return rudscenereadfuzz::ReadScene<rudsdk_20102::KRudReaderRud6>(pData, pSize);
}
