/*
 * Reads what a caller may want to know on opening a file, before a full import: the axis system
 * and unit, and the object count of each type. Read makes a separate pass over the main section
 * for each part that mFlags asks for, and puts the position back before closing it. The results
 * stay in the object, and the getters copy them out.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudopeninfo.h"

#include <new>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyblocks.h"
#include "rudfilesdk/io/krudreader.h"
#include "rudfilesdk/krudplugins/common/krudstatistics.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// Statistics that keep every item they are given.
class KRudStatisticsRud : public KRudStatistics {
public:
    // mItemName and mItemCount run in parallel, one count to each name, so a failure of either
    // must leave both at the same length.
    bool AddItem(const KString& name, int count) override
    {
        KString* copy = new (std::nothrow) KString(name);
        if (!copy)
            return false;
        if (mItemName.Add(copy) < 0) {
            delete copy;
            return false;
        }
        if (mItemCount.Add(count) < 0) {
            // The name is already in its list here, so it is taken off again before its string is
            // deleted.
            mItemName.RemoveLast();
            delete copy;
            return false;
        }
        return true;
    }
};

namespace {

// The properties are read into a temporary settings object, which is destroyed before returning.
// If the file has no "GlobalSettings", axisSystem and systemUnit keep the values they came with.
void ReadAxisInfo(KRud& rud, KRudSdkManager& manager, KRudPropertyBlockReader& properties,
                  KRudAxisSystem& axisSystem, KRudSystemUnit& systemUnit)
{
    if (!rud.FieldReadBegin("Objects"))
        return;
    if (rud.FieldReadBlockBegin()) {
        KRudGlobalSettings* settings = KRudGlobalSettings::Create(&manager, "TempGlobalSettings");
        if (settings) {
            if (rud.FieldReadBegin("GlobalSettings")) {
                if (rud.FieldReadBlockBegin()) {
                    rud.FieldReadNamedInt("Version", 0);
                    properties.ReadPropertiesAndFlags(rud, settings);
                    rud.FieldReadBlockEnd();
                }
                rud.FieldReadEnd();
                axisSystem = settings->GetAxisSystem();
                systemUnit = settings->GetSystemUnit();
            }
            settings->Destroy();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

// Adds one item for each "ObjectType" field, in file order; a type without a block of its own gets
// a count of 0.
void ReadCounts(KRud& rud, KRudStatistics& statistics)
{
    if (!rud.FieldReadBegin("Definitions"))
        return;
    if (rud.FieldReadBlockBegin()) {
        rud.FieldReadNamedInt("Version", 0);
        while (rud.FieldReadBegin("ObjectType")) {
            const KString name(rud.FieldReadString());
            int count = 0;
            if (rud.FieldReadBlockBegin()) {
                count = rud.FieldReadNamedInt("Count", 0);
                rud.FieldReadBlockEnd();
            }
            statistics.AddItem(name, count);
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

}  // namespace

// These values are what GetAxisInfo gives when the axis information was not asked for or not
// found.
KRudOpenInfo::KRudOpenInfo()
    : mAxisSystem(KRudAxisSystem::SceneDefault), mSystemUnit(KRudSystemUnit::cm)
{
}

KRudOpenInfo::~KRudOpenInfo() = default;

void KRudOpenInfo::Read(KRud& rud, KRudSdkManager& manager, KRudPropertyBlockReader& properties)
{
    if (mFlags & KRudReader::eREAD_AXIS_INFO && rud.ProjectOpenMainSection()) {
        ReadAxisInfo(rud, manager, properties, mAxisSystem, mSystemUnit);
        // The second pass opens the same section, so the position is reset for it to find its
        // fields from the start.
        rud.FieldReadResetPosition();
        rud.ProjectCloseSection();
    }
    if (!(mFlags & KRudReader::eREAD_STATISTICS))
        return;
    if (!mStatistics)
        mStatistics.reset(new (std::nothrow) KRudStatisticsRud);
    if (mStatistics && rud.ProjectOpenMainSection()) {
        ReadCounts(rud, *mStatistics);
        rud.FieldReadResetPosition();
        rud.ProjectCloseSection();
    }
}

// Returns true even when Read found nothing; false just means that an output pointer is null, and
// then neither output is touched.
bool KRudOpenInfo::GetAxisInfo(KRudAxisSystem* axisSystem, KRudSystemUnit* systemUnit) const
{
    if (!axisSystem || !systemUnit)
        return false;
    *axisSystem = mAxisSystem;
    *systemUnit = mSystemUnit;
    return true;
}

bool KRudOpenInfo::GetStatistics(KRudStatistics* statistics) const
{
    if (!statistics)
        return false;
    if (!mStatistics) {
        // Without statistics the caller's object is emptied, so that it does not keep counts from
        // an earlier use.
        statistics->Reset();
        return false;
    }
    *statistics = *mStatistics;
    return true;
}

}  // namespace rudsdk_20102
