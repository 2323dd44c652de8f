// Layered textures of RUD 6 and RUD 7 files.
//
// A layered texture's block holds one blend mode per layer, but its layers
// are the textures connected to it, and the connections come after the
// objects. Each connection gives its layer mode 0, so the modes read here
// are kept and handed to the layers once the connections are read.

#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnumberlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"

namespace rudsdk_20102 {

namespace {

// The modes of the texture layer elements, "Translucent" to "Over".
constexpr int kLastBlendMode = 4;

}  // namespace

void KRudReaderRud6::ReadLayeredTextureObject(KRudDocument& document, const KString& name,
                                              const KString& fullName,
                                              KRudObject* referenceObject)
{
    auto* texture = KRudCast<KRudLayeredTexture>(
        GetOrCreate(KRudLayeredTexture::ClassId, referenceObject, name.Buffer()));
    if (!texture)
        return;
    mBlendModes.Read(*mRud, mPropertyReader, *texture);
    Register(fullName, texture);
    Connect(document, texture);
}

bool KRudLayeredTextureBlendModes::Read(KRud& rud, KRudPropertyBlockReader& properties,
                                        KRudLayeredTexture& texture)
{
    rud.FieldReadNamedInt("Version", 100);
    std::vector<int> modes;
    if (KRudReadNumbers(rud, "BlendModes", texture, modes) == KRudListRead::eREAD) {
        KRange range = {&texture, mModes.GetCount(), 0};
        for (const int mode : modes)
            mModes.Add(mode < 0 || mode > kLastBlendMode ? 0 : mode);
        range.mCount = mModes.GetCount() - range.mFirst;
        mRanges.Add(range);
    }
    return properties.ReadPropertiesAndFlags(rud, &texture, true);
}

void KRudLayeredTextureBlendModes::Apply()
{
    for (int r = 0; r < mRanges.GetCount(); ++r) {
        const KRange& range = mRanges[r];
        for (int i = 0; i < range.mCount; ++i)
            range.mTexture->SetTextureBlendMode(i, mModes[range.mFirst + i]);
    }
    Clear();
}

void KRudLayeredTextureBlendModes::Clear()
{
    mRanges.Clear();
    mModes.Clear();
}

}  // namespace rudsdk_20102
