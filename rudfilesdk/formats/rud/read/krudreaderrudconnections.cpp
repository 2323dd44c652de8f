// The "Connections" block of an RUD 5 file: objects joined to objects, or
// through one named property.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudconnections.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"

namespace rudsdk_20102 {

// Every field opened in this walk is also closed in it, so ReadConnection may leave early, as it
// does for an unknown kind, and the loop still moves on to the next "Connect".
void KRudReaderRud::ReadConnections()
{
    if (!mRud->FieldReadBegin("Connections"))
        return;
    if (mRud->FieldReadBlockBegin()) {
        while (mRud->FieldReadBegin("Connect")) {
            ReadConnection();
            mRud->FieldReadEnd();
        }
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
}

void KRudReaderRud::ReadConnection()
{
    const KString kind(mRud->FieldReadString());
    KRudConnectionEnd source;
    KRudConnectionEnd destination;
    // The end that names a property counts only when the property is there.
    const auto withProperty = [](KRudConnectionEnd& end, const char* property) {
        end.mProperty = end.mObject ? end.mObject->FindProperty(property) : KRudProperty();
        if (!end.mProperty.IsValid())
            end.mObject = nullptr;
    };
    // The strings are read by position, source before destination, with a property name right
    // after the object that owns it. For "OP", a, b, p the source is object a and the destination
    // is property p of object b; reading them in another order would pair the wrong names.
    if (kind == "OO") {
        source.mObject = FindObject(mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
    } else if (kind == "PO") {
        source.mObject = FindObject(mRud->FieldReadString());
        withProperty(source, mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
    } else if (kind == "OP") {
        source.mObject = FindObject(mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
        withProperty(destination, mRud->FieldReadString());
    } else {
        return;
    }
    KRudConnect(source, destination);
}

}  // namespace rudsdk_20102
