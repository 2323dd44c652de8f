// Layered textures of an RUD 6 file.
//
// A layered texture's block holds one blend mode per layer, but its layers
// are the textures connected to it, and the connections come after the
// objects. Each connection gives its layer mode 0, so the modes read here
// are kept and handed to the layers once the connections are read.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/krudplugins/kruddocument.h"
#include "rudfilesdk/krudplugins/krudlayeredtexture.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"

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
    ReadLayeredTexture(*texture);
    Register(fullName, texture);
    Connect(document, texture);
}

bool KRudReaderRud6::ReadLayeredTexture(KRudLayeredTexture& texture)
{
    mRud->FieldReadNamedInt("Version", 100);
    if (mRud->FieldReadBegin("BlendModes")) {
        KBlendModeRange range = {&texture, mBlendModes.GetCount(), 0};
        for (int i = mRud->FieldReadGetCount(); i > 0; --i) {
            const int mode = mRud->FieldReadInt();
            mBlendModes.Add(mode < 0 || mode > kLastBlendMode ? 0 : mode);
        }
        range.mCount = mBlendModes.GetCount() - range.mFirst;
        mBlendModeRanges.Add(range);
        mRud->FieldReadEnd();
    }
    return ReadPropertiesAndFlags(&texture, *mRud, true);
}

void KRudReaderRud6::ApplyLayeredTextureBlendModes()
{
    for (int r = 0; r < mBlendModeRanges.GetCount(); ++r) {
        const KBlendModeRange& range = mBlendModeRanges[r];
        for (int i = 0; i < range.mCount; ++i)
            range.mTexture->SetTextureBlendMode(i, mBlendModes[range.mFirst + i]);
    }
    mBlendModeRanges.Clear();
    mBlendModes.Clear();
}

}  // namespace rudsdk_20102
