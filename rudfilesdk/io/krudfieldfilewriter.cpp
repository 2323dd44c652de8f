/*
 * Makes the writer of embedded scenes through a function pointer from the list of built-in
 * formats, so that this code needn't name the class that implements it.
 */
#include "rudfilesdk/io/krudfieldfilewriter.h"

#include "rudfilesdk/io/krudioformat.h"

namespace rudsdk_20102 {

KRudFieldFileWriter* KRudCreateFieldFileWriter(KRudSdkManager& manager, KRudExporter& exporter,
                                               int formatIndex)
{
    const KRudBuiltInFormats* formats = KRudGetBuiltInFormats();
    const KRudFieldFileWriterCreateFunc create = formats ? formats->mFieldFileWriter : nullptr;
    return create ? create(manager, exporter, formatIndex) : nullptr;
}

}  // namespace rudsdk_20102
