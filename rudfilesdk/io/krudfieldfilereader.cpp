/*
 * Runs a field file reader's operations through the guards of its base class, and makes such a
 * reader through the creator in the list of built-in formats.
 */
#include "rudfilesdk/io/krudfieldfilereader.h"

#include "rudfilesdk/io/krudioformat.h"

namespace rudsdk_20102 {

KRudStreamOptionsRudReader* KRudFieldFileReader::GetReadOptions(KRud* rud, bool parseFile)
{
    return RunGuardedMake([&] { return DoGetReadOptions(rud, parseFile); });
}

bool KRudFieldFileReader::Read(KRudDocument* document, KRudStreamOptions* options, KRud* rud)
{
    // The second function gives AbandonRead the same document that DoRead was given to fill.
    return RunGuarded([&] { return DoRead(document, options, rud); }, [&] { AbandonRead(document); });
}

KRudFieldFileReader* KRudCreateFieldFileReader(KRudSdkManager& manager, KRudImporter* importer,
                                               int formatIndex)
{
    const KRudBuiltInFormats* formats = KRudGetBuiltInFormats();
    const KRudFieldFileReaderCreateFunc create = formats ? formats->mFieldFileReader : nullptr;
    return create ? create(manager, importer, formatIndex) : nullptr;
}

}  // namespace rudsdk_20102
