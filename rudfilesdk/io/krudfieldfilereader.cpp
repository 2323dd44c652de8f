#include "rudfilesdk/io/krudfieldfilereader.h"

namespace rudsdk_20102 {

namespace {

KRudFieldFileReaderCreateFunc& BuiltInFieldFileReaderCreator()
{
    static KRudFieldFileReaderCreateFunc create = nullptr;
    return create;
}

}  // namespace

KRudBuiltInFieldFileReaderCreator::KRudBuiltInFieldFileReaderCreator(
    KRudFieldFileReaderCreateFunc create)
{
    BuiltInFieldFileReaderCreator() = create;
}

KRudFieldFileReader* KRudCreateFieldFileReader(KRudSdkManager& manager, KRudImporter* importer,
                                               int formatIndex)
{
    const KRudFieldFileReaderCreateFunc create = BuiltInFieldFileReaderCreator();
    return create ? create(manager, importer, formatIndex) : nullptr;
}

}  // namespace rudsdk_20102
