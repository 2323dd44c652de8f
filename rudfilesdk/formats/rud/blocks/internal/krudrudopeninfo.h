// Internal header of the RUD plug-in: what the RUD 6 and 7 readers read
// while opening a file, when the importer asks for it (the open flags of
// KRudReader): the axis system and unit of the "GlobalSettings" object, and
// the object counts of "Definitions".
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOPENINFO_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOPENINFO_H

#include <memory>

#include "rudfilesdk/krudplugins/documents/krudaxissystem.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"

namespace rudsdk_20102 {

class KRud;
class KRudPropertyBlockReader;
class KRudSdkManager;
class KRudStatistics;
class KRudStatisticsRud;

class KRudOpenInfo {
public:
    // The defaults: Y up, centimetres, no statistics.
    KRudOpenInfo();
    ~KRudOpenInfo();
    KRudOpenInfo(const KRudOpenInfo&) = delete;
    KRudOpenInfo& operator=(const KRudOpenInfo&) = delete;

    // The requests (KRudReader::EOpenFlag bits) of the next Read.
    void SetFlags(int flags) { mFlags = flags; }
    // What the flags ask for, from rud's main section, which is left
    // closed: "GlobalSettings" in "Objects" ("Version" and its property
    // block, read by properties), and the "Count" of each "ObjectType" of
    // "Definitions".
    void Read(KRud& rud, KRudSdkManager& manager, KRudPropertyBlockReader& properties);

    // The values read, else the defaults.
    bool GetAxisInfo(KRudAxisSystem* axisSystem, KRudSystemUnit* systemUnit) const;
    // False, with statistics reset, when none were read.
    bool GetStatistics(KRudStatistics* statistics) const;

private:
    int mFlags = 0;
    KRudAxisSystem mAxisSystem;
    KRudSystemUnit mSystemUnit;
    std::unique_ptr<KRudStatisticsRud> mStatistics;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOPENINFO_H
