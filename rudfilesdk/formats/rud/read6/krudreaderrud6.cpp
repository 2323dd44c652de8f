// The RUD 6 reader's frame: what is read at open, the counts of the read
// options, and the property blocks.

#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmeshblocks.h"

namespace rudsdk_20102 {

// Forwards opening and property reading to two members. mOpenInfo is filled once the base class
// has opened the file, and from then on answers the axis and statistics queries. mPropertyReader
// parses the property blocks under the RUD 6 rules; the property methods here end in it and differ
// in the field file they pass and in whether node attribute entries are accepted. ReadDefinitions
// hands it mTemplates, which the destructor clears.
KRudReaderRud6::KRudReaderRud6(KRudSdkManager& manager, KRudImporter* importer, int formatIndex)
    : KRudReaderRudBase(manager, importer, formatIndex),
      mPropertyReader(manager, mError, kRudPropertyRules6)
{
    mGeometryRules = &kRudGeometryRules6;
}

KRudReaderRud6::~KRudReaderRud6()
{
    mTemplates.Clear();
}

bool KRudReaderRud6::DoFileOpenWithFlags(const char* fileName, int flags)
{
    // The flags are stored first because DoFileOpen reads the open info within the same call.
    mOpenInfo.SetFlags(flags);
    return DoFileOpen(fileName);
}

bool KRudReaderRud6::DoFileOpen(const char* fileName)
{
    if (!KRudReaderRudBase::DoFileOpen(fileName))
        return false;
    // Reads through *mRud, so it has to follow the base class's open; a failed open returns false
    // above and leaves mOpenInfo unread.
    mOpenInfo.Read(*mRud, *mManager, mPropertyReader);
    return true;
}

bool KRudReaderRud6::GetAxisInfo(KRudAxisSystem* axisSystem, KRudSystemUnit* systemUnit)
{
    return mOpenInfo.GetAxisInfo(axisSystem, systemUnit);
}

bool KRudReaderRud6::DoGetStatistics(KRudStatistics* statistics)
{
    return mOpenInfo.GetStatistics(statistics);
}

void KRudReaderRud6::ReadContentCounts(bool closeSection)
{
    ReadObjectContentCounts(closeSection, false);
}

void KRudReaderRud6::ReadObjectBlockTail(KRudObject& object, KRud& rud)
{
    ReadPropertiesAndFlags(&object, rud, true);
}

bool KRudReaderRud6::ReadObjectProperties(KRudObject& object, bool acceptNodeAttributeEntries)
{
    return ReadPropertiesAndFlags(&object, *mRud, acceptNodeAttributeEntries);
}

bool KRudReaderRud6::ReadProperties(KRudObject* object, KRud& rud, bool acceptNodeAttributeEntries)
{
    return mPropertyReader.ReadProperties(rud, object, acceptNodeAttributeEntries);
}

bool KRudReaderRud6::ReadPropertiesAndFlags(KRudObject* object, KRud& rud,
                                            bool acceptNodeAttributeEntries)
{
    return mPropertyReader.ReadPropertiesAndFlags(rud, object, acceptNodeAttributeEntries);
}

void KRudReaderRud6::ReadObjectExtra(KRudObject* object)
{
    // With no field file there is nothing to read and the object stays as it is.
    if (mRud)
        ReadPropertiesAndFlags(object, *mRud, false);
}

void KRudReaderRud6::ReadDefinitions(KStringList& typeList)
{
    mPropertyReader.ReadDefinitions(*mRud, typeList, mTemplates);
}

}  // namespace rudsdk_20102
