#ifndef RUDFILESDK_IO_KRUDFIELDFILEREADER_H
#define RUDFILESDK_IO_KRUDFIELDFILEREADER_H

// KRudFieldFileReader: a reader of RUD field files that can also read one
// that somebody else holds open.
//
// An RUD file may embed a whole scene inside one of its blocks: a
// character pose keeps its pose scene so. The reader that meets such a
// block hands the importer its own field file, opened and positioned on
// the block, and the importer reads it through a temporary reader of this
// kind, which leaves that file as it was.
//
// The RUD readers live in the RUD format's library, above this one; the
// list of built-in formats hands in the creator of the reader of embedded
// scenes (krudioformat.h).

#include "rudfilesdk/io/krudreader.h"

namespace rudsdk_20102 {

class KRud;
class KRudImporter;
class KRudStreamOptionsRudReader;

class KRudFieldFileReader : public KRudReader {
public:
    using KRudReader::KRudReader;
    using KRudReader::GetReadOptions;
    using KRudReader::Read;

    // New RUD reader options, owned by the caller, from rud when given (the
    // reader's own file is left alone), else from the reader's own file.
    // Null when neither the file nor, with parseFile, its content answers.
    KRudStreamOptionsRudReader* GetReadOptions(KRud* rud, bool parseFile);
    // Reads document from rud when given, else from the reader's own file.
    // A given rud that has a section open is read from where it stands,
    // without a password check.
    bool Read(KRudDocument* document, KRudStreamOptions* options, KRud* rud);

protected:
    using KRudReader::DoGetReadOptions;
    using KRudReader::DoRead;
    // Their work, which they run guarded as KRudReader's operations run
    // theirs.
    virtual KRudStreamOptionsRudReader* DoGetReadOptions(KRud* rud, bool parseFile) = 0;
    virtual bool DoRead(KRudDocument* document, KRudStreamOptions* options, KRud* rud) = 0;
};

using KRudFieldFileReaderCreateFunc = KRudFieldFileReader* (*)(KRudSdkManager& manager,
                                                               KRudImporter* importer,
                                                               int formatIndex);

// A new reader of embedded scenes, owned by the caller, with no file open;
// null when none was handed in; std::bad_alloc when memory runs out.
KRudFieldFileReader* KRudCreateFieldFileReader(KRudSdkManager& manager, KRudImporter* importer,
                                               int formatIndex);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDFIELDFILEREADER_H
