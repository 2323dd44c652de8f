// Reads arbitrary bytes as a 3DS scene (rudscenereadfuzz.h; the reader
// copies the memory stream to a file for the toolkit), with the options
// that change how the scene is built (smoothing groups, the reference
// node, animation, key reduction) set as the input's length decides.

#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudscenereadfuzz.h"

using namespace rudsdk_20102;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return rudscenereadfuzz::Initialize();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Max_3ds|Smoothgroup", pSize % 2 == 0);
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Max_3ds|ReferenceNode", pSize / 2 % 2 == 0);
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Max_3ds|Animation", pSize / 4 % 2 == 0);
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Max_3ds|Filter", pSize / 8 % 2 == 0);
    return rudscenereadfuzz::ReadScene<KRudReader3DS>(pData, pSize);
}
