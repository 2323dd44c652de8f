// Reads arbitrary bytes as the content stream of layer elements of every
// item size: vectors, UVs, colours, ints, doubles, bools and pointers, and
// a user-data element, whose value arrays must stay its own. Whatever was
// read is written out again.

#include <cstddef>
#include <cstdint>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"

using namespace rudsdk_20102;

namespace {

void ReadAndWrite(KRudLayerElement* element, const uint8_t* data, size_t size)
{
    KMemoryFile input;
    input.SetBuffer(const_cast<uint8_t*>(data), size, false);
    element->ContentReadFrom(input);
    input.Close();

    KMemoryFile output;
    output.SetBuffer(nullptr, 0, true);
    element->ContentWriteTo(output);
    size_t written = 0;
    KFree(output.GetMemoryBuffer(&written));
    output.Close();
    element->Destroy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    if (pSize == 0) return 0;  // the memory stream takes no empty fixed block
    ReadAndWrite(KRudLayerElementNormal::Create(nullptr, ""), pData, pSize);
    ReadAndWrite(KRudLayerElementUV::Create(nullptr, ""), pData, pSize);
    ReadAndWrite(KRudLayerElementVertexColor::Create(nullptr, ""), pData, pSize);
    ReadAndWrite(KRudLayerElementSmoothing::Create(nullptr, ""), pData, pSize);
    ReadAndWrite(KRudLayerElementCrease::Create(nullptr, ""), pData, pSize);
    ReadAndWrite(KRudLayerElementVisibility::Create(nullptr, ""), pData, pSize);
    ReadAndWrite(KRudLayerElementTexture::Create(nullptr, ""), pData, pSize);
    ReadAndWrite(KRudLayerElementMaterial::Create(nullptr, ""), pData, pSize);

    KArrayTemplate<KRudDataType> types;
    types.Add(KRudDataType());
    types.Add(KRudDataType());
    KArrayTemplate<const char*> names;
    ReadAndWrite(KRudLayerElementUserData::Create(nullptr, "", 1, types, names), pData, pSize);
    return 0;
}
