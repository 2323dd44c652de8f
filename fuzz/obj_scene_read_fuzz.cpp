// Reads arbitrary bytes as an OBJ scene with one material library: the
// bytes up to a line "#mtl" are the OBJ file "scene.obj", the rest its
// library "scene.mtl", both in a private folder.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/textreaderfuzz.h"
#include "rudfilesdk/formats/obj/krudreaderobj.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    textreaderfuzz::SetUp("objfuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    const std::string_view input(reinterpret_cast<const char*>(pData), pSize);
    const size_t marker = input.find("\n#mtl\n");
    const std::string_view obj = input.substr(0, marker);
    const std::string_view mtl =
        marker == std::string_view::npos ? std::string_view() : input.substr(marker + 6);
    textreaderfuzz::Write("scene.mtl", mtl.data(), mtl.size());
    textreaderfuzz::ReadScene<rudsdk_20102::KRudReaderObj>(
        textreaderfuzz::Write("scene.obj", obj.data(), obj.size()));
    return 0;
}
