#ifndef RUDFILESDK_IO_KRUDFIELDFILEWRITER_H
#define RUDFILESDK_IO_KRUDFIELDFILEWRITER_H

// KRudFieldFileWriter: a writer of RUD field files that can also write
// into one that somebody else holds open.
//
// An RUD file may embed a whole scene inside one of its blocks: a
// character pose keeps its pose scene so. The writer that writes such a
// block hands the exporter its own field file, positioned in the block, and
// the exporter writes the scene there through a temporary writer of this
// kind, which neither opens nor closes that file.
//
// The RUD writers live in the RUD format's library, above this one; the
// list of built-in formats hands in the creator of the writer of embedded
// scenes (krudioformat.h).

#include "rudfilesdk/io/krudwriter.h"

namespace rudsdk_20102 {

class KRud;
class KRudExporter;

class KRudFieldFileWriter : public KRudWriter {
public:
    using KRudWriter::KRudWriter;
    using KRudWriter::Write;

    // Writes document into rud when given (a field file open elsewhere,
    // positioned in a block; nothing else of it is touched), else into the
    // writer's own file.
    virtual bool Write(KRudDocument* document, KRudStreamOptions* options, KRud* rud) = 0;
};

using KRudFieldFileWriterCreateFunc = KRudFieldFileWriter* (*)(KRudSdkManager& manager,
                                                               KRudExporter& exporter,
                                                               int formatIndex);

// A new writer of embedded scenes, owned by the caller, with no file open;
// null when none was handed in or it cannot be made.
KRudFieldFileWriter* KRudCreateFieldFileWriter(KRudSdkManager& manager, KRudExporter& exporter,
                                               int formatIndex);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDFIELDFILEWRITER_H
