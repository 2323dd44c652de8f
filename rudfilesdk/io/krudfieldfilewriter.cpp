#include "rudfilesdk/io/krudfieldfilewriter.h"

namespace rudsdk_20102 {

namespace {

KRudFieldFileWriterCreateFunc& BuiltInFieldFileWriterCreator()
{
    static KRudFieldFileWriterCreateFunc create = nullptr;
    return create;
}

}  // namespace

KRudBuiltInFieldFileWriterCreator::KRudBuiltInFieldFileWriterCreator(
    KRudFieldFileWriterCreateFunc create)
{
    BuiltInFieldFileWriterCreator() = create;
}

KRudFieldFileWriter* KRudCreateFieldFileWriter(KRudSdkManager& manager, KRudExporter& exporter,
                                               int formatIndex)
{
    const KRudFieldFileWriterCreateFunc create = BuiltInFieldFileWriterCreator();
    return create ? create(manager, exporter, formatIndex) : nullptr;
}

}  // namespace rudsdk_20102
