// Internal header of the io library: what an importer keeps of the reader
// it opened.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDIMPORTSTATE_H
#define RUDFILESDK_IO_INTERNAL_KRUDIMPORTSTATE_H

#include "rudfilesdk/krudplugins/common/krudstatistics.h"
#include "rudfilesdk/krudplugins/documents/krudaxissystem.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"

namespace rudsdk_20102 {

class KRudReader;

struct KRudImportState {
    KRudImportState() = default;
    KRudImportState(const KRudImportState&) = delete;
    KRudImportState& operator=(const KRudImportState&) = delete;
    ~KRudImportState();

    // Deletes the reader; the axis system, unit and statistics go back to
    // their defaults.
    void Reset();

    int mFormatIndex = -1;
    KRudReader* mReader = nullptr;  // owned
    // What the reader read while opening, when it did.
    KRudAxisSystem mAxisSystem = KRudAxisSystem::ImportDefault;
    KRudSystemUnit mSystemUnit = KRudSystemUnit::cm;
    KRudStatistics mStatistics;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDIMPORTSTATE_H
