// The "Connections" block of an RUD 7 file, one "C" field per connection,
// its ends named by object id and property path; and the takes, whose
// channel blocks name their objects by id.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudconnections.h"
#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

bool KRudReaderRud7::ReadConnections(KRudDocument& document)
{
    if (!mRud->FieldReadBegin("Connections"))
        return true;
    if (mRud->FieldReadBlockBegin()) {
        while (mRud->FieldReadBegin("C")) {
            ReadConnection(document);
            mRud->FieldReadEnd();
        }
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
    return true;
}

void KRudReaderRud7::ReadConnection(KRudDocument& document)
{
    const KString kind(mRud->FieldReadString());
    const auto readObject = [this](KRudConnectionEnd& end) {
        end.mObject = FindObjectById(mRud->FieldReadLongLong());
    };
    // A property the object lacks leaves the end missing, not the object
    // connected in its place.
    const auto readProperty = [this](KRudConnectionEnd& end) {
        end.mProperty = KRudFindPropertyPath(end.mObject, mRud->FieldReadString());
        if (!end.mProperty.IsValid())
            end.mObject = nullptr;
    };
    KRudConnectionEnd source;
    KRudConnectionEnd destination;
    if (kind == "OO" || kind == "OD") {
        readObject(source);
        readObject(destination);
    } else if (kind == "PO") {
        readObject(source);
        readProperty(source);
        readObject(destination);
    } else if (kind == "OP") {
        readObject(source);
        readObject(destination);
        readProperty(destination);
    } else if (kind == "PP") {
        readObject(source);
        readProperty(source);
        readObject(destination);
        readProperty(destination);
    } else if (kind == "EP") {
        source.mObject = &document;
        readObject(destination);
        readProperty(destination);
    } else {
        return;
    }
    KRudConnect(source, destination);
}

void KRudReaderRud7::SetDefaultNodeAttributes()
{
    // Each node is settled on its own: no name order is needed.
    mNodeTable.ForEach([](KRudNode& node) {
        if (!node.GetNodeAttribute() && node.GetNodeAttributeCount() > 0)
            node.SetDefaultNodeAttributeIndex(0);
    });
}

bool KRudReaderRud7::ReadTakes(KRudScene& scene)
{
    return KRudReaderRudBase::ReadTakes(scene, [this](KRud& rud, KRudScene& s, KRudTakeInfo& info) {
        return ReadTakeContent(rud, s, info);
    });
}

KRudObject* KRudReaderRud7::ReadTakeObject(KRud& rud, KString& fullName)
{
    const int64_t id = rud.FieldReadLongLong();
    fullName = rud.FieldReadString();
    return FindObjectById(id);
}

}  // namespace rudsdk_20102
