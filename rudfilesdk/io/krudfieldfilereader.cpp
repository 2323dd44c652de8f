#include "rudfilesdk/io/krudfieldfilereader.h"

#include "rudfilesdk/io/krudioformat.h"

namespace rudsdk_20102 {

KRudFieldFileReader* KRudCreateFieldFileReader(KRudSdkManager& manager, KRudImporter* importer,
                                               int formatIndex)
{
    const KRudBuiltInFormats* formats = KRudGetBuiltInFormats();
    const KRudFieldFileReaderCreateFunc create = formats ? formats->mFieldFileReader : nullptr;
    return create ? create(manager, importer, formatIndex) : nullptr;
}

}  // namespace rudsdk_20102
