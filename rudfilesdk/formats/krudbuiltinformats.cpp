// The SDK's built-in formats, in the order every registry lists them, handed
// to the io library.

#include "rudfilesdk/formats/3ds/krud3dsformat.h"
#include "rudfilesdk/formats/collada/krudcolladaformat.h"
#include "rudfilesdk/formats/dxf/kruddxfformat.h"
#include "rudfilesdk/formats/obj/krudobjformat.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/krudioformat.h"

namespace rudsdk_20102 {

namespace {

// Readers and writers list the formats in different orders; programs and
// stored settings know formats by these indices.
const KRudReaderPlugin* const kReaders[] = {
    &kRudFormat.mReader, &kDxfFormat.mReader, &kObjFormat.mReader,
    &k3dsFormat.mReader, &kColladaFormat.mReader, nullptr,
};

const KRudWriterPlugin* const kWriters[] = {
    &kRudFormat.mWriter, &kDxfFormat.mWriter, &k3dsFormat.mWriter,
    &kObjFormat.mWriter, &kColladaFormat.mWriter, nullptr,
};

const KRudBuiltInFormats kBuiltInFormats = {kReaders, kWriters, CreateRudFieldFileReader,
                                            CreateRudFieldFileWriter};

const KRudBuiltInFormatsRegistration kRegistration(kBuiltInFormats);

}  // namespace

}  // namespace rudsdk_20102
