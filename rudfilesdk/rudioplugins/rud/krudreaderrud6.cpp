// The RUD 6 reader's frame: what is read at open, and the counts of the
// read options.

#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/krudstatistics.h"
#include "rudfilesdk/rudioplugins/rud/krudrudsummary.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// Statistics that keep every item they are given.
class KRudStatisticsRud : public KRudStatistics {
public:
    // Names are kept as heap copies, counts in a second array under the same index. A failed step
    // undoes the earlier one, so both arrays keep equal length.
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
            mItemName.RemoveLast();
            delete copy;
            return false;
        }
        return true;
    }
};

KRudReaderRud6::KRudReaderRud6(KRudSdkManager& manager, KRudImporter* importer, int formatIndex)
    : KRudReaderRudBase(manager, importer, formatIndex),
      mAxisSystem(KRudAxisSystem::SceneDefault),
      mSystemUnit(KRudSystemUnit::cm)
{
}

KRudReaderRud6::~KRudReaderRud6()
{
    delete mStatistics;
    mTemplates.Clear();
}

bool KRudReaderRud6::FileOpenWithFlags(const char* fileName, int flags)
{
    // The flags are stored first because FileOpen, called below, decides by them what to read.
    mReadStatisticsAtOpen = (flags & eREAD_STATISTICS) != 0;
    mReadAxisInfoAtOpen = (flags & eREAD_AXIS_INFO) != 0;
    return FileOpen(fileName);
}

bool KRudReaderRud6::FileOpen(const char* fileName)
{
    if (!KRudReaderRudBase::FileOpen(fileName))
        return false;
    // Neither read can fail the open: their outcome is not reported, and a file without these data
    // still opens.
    if (mReadAxisInfoAtOpen)
        ReadAxisInfoAtOpen();
    if (mReadStatisticsAtOpen)
        ReadStatisticsAtOpen();
    return true;
}

// Succeeds whether or not the axes were read at open; until they are, the values are the
// constructor's, the scene's default axes and centimetres.
bool KRudReaderRud6::GetAxisInfo(KRudAxisSystem* axisSystem, KRudSystemUnit* systemUnit)
{
    if (!axisSystem || !systemUnit)
        return false;
    *axisSystem = mAxisSystem;
    *systemUnit = mSystemUnit;
    return true;
}

bool KRudReaderRud6::GetStatistics(KRudStatistics* statistics)
{
    if (!statistics)
        return false;
    // Without a statistics object the caller's is emptied rather than left with old items.
    if (!mStatistics) {
        statistics->Reset();
        return false;
    }
    *statistics = *mStatistics;
    return true;
}

void KRudReaderRud6::ReadAxisInfoAtOpen()
{
    if (!mRud->ProjectOpenMainSection())
        return;
    if (mRud->FieldReadBegin("Objects")) {
        if (mRud->FieldReadBlockBegin()) {
            // The axis system and unit are taken from a global settings object, so a temporary one
            // is filled from its block, asked for both and destroyed. No scene is needed for this.
            KRudGlobalSettings* settings = KRudGlobalSettings::Create(mManager, "TempGlobalSettings");
            if (settings) {
                if (mRud->FieldReadBegin("GlobalSettings")) {
                    if (mRud->FieldReadBlockBegin()) {
                        ReadPlainObject(*settings);
                        mRud->FieldReadBlockEnd();
                    }
                    mRud->FieldReadEnd();
                    // Taken even when the field has no block; the values are then the fresh
                    // object's own.
                    mAxisSystem = settings->GetAxisSystem();
                    mSystemUnit = settings->GetSystemUnit();
                }
                settings->Destroy();
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    mRud->FieldReadResetPosition();
    mRud->ProjectCloseSection();
}

void KRudReaderRud6::ReadStatisticsAtOpen()
{
    // The object is made before the section is opened, so a file without "Definitions" leaves an
    // empty list, for which GetStatistics still succeeds.
    if (!mStatistics && !(mStatistics = new (std::nothrow) KRudStatisticsRud))
        return;
    if (!mRud->ProjectOpenMainSection())
        return;
    if (mRud->FieldReadBegin("Definitions")) {
        if (mRud->FieldReadBlockBegin()) {
            mRud->FieldReadNamedInt("Version", 0);
            while (mRud->FieldReadBegin("ObjectType")) {
                const KString name(mRud->FieldReadString());
                // A type without a block, or whose block has no "Count", is listed with 0. An
                // "ObjectType" of "Model" with a "Count" of 3 becomes the item "Model", 3.
                int count = 0;
                if (mRud->FieldReadBlockBegin()) {
                    count = mRud->FieldReadNamedInt("Count", 0);
                    mRud->FieldReadBlockEnd();
                }
                mStatistics->AddItem(name, count);
                mRud->FieldReadEnd();
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    mRud->FieldReadResetPosition();
    mRud->ProjectCloseSection();
}

// RUD 6 files keep their models in the "Objects" block, so the counts are
// taken there (the main section's top level holds none). With closeSection
// the section is closed from inside the block, which the field file then
// keeps parsed for the read that follows.
void KRudReaderRud6::ReadContentCounts(bool closeSection)
{
    mRud->FieldReadResetPosition();
    ReadTakeInfos();
    // Reading the takes may leave the position elsewhere, and "Objects" is to be sought from the
    // start of the section.
    mRud->FieldReadResetPosition();
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    if (settings) {
        settings->SetBoolProp(kRudImportPasswordEnable, mRud->IsPasswordProtected());
        // True only once the block is entered, so that the FieldReadBlockEnd below is not called
        // for a block that never began.
        const bool inObjects = mRud->FieldReadBegin("Objects") && mRud->FieldReadBlockBegin();
        KRudCountModelsAndDevices(*mRud, *settings);
        if (inObjects && !closeSection)
            mRud->FieldReadBlockEnd();
    }
    if (closeSection)
        mRud->ProjectCloseSection();
    else
        mRud->FieldReadResetPosition();
}

void KRudReaderRud6::ReadObjectBlockTail(KRudObject& object, KRud& rud)
{
    ReadPropertiesAndFlags(&object, rud, true);
}

}  // namespace rudsdk_20102
