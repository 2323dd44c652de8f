// Reads arbitrary bytes as an RUD 7 scene (rudscenereadfuzz.h).

#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudscenereadfuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return rudscenereadfuzz::Initialize();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    return rudscenereadfuzz::ReadScene<rudsdk_20102::KRudReaderRud7>(pData, pSize);
}
