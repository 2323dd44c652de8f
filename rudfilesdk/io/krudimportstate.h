// Internal header of the io library: what an importer keeps of the reader
// it opened.
#ifndef RUDFILESDK_IO_KRUDIMPORTSTATE_H
#define RUDFILESDK_IO_KRUDIMPORTSTATE_H

#include "rudfilesdk/krudplugins/krudaxissystem.h"
#include "rudfilesdk/krudplugins/krudstatistics.h"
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
    // Requests for the reader's open: read the axis system and unit, and
    // the statistics, while opening.
    bool mReadAxisInfoAtOpen = false;
    KRudAxisSystem mAxisSystem = KRudAxisSystem::ImportDefault;
    KRudSystemUnit mSystemUnit = KRudSystemUnit::cm;
    bool mReadStatisticsAtOpen = false;
    KRudStatistics mStatistics;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDIMPORTSTATE_H
