// What the numbered version names of the RUD 6 writer cannot hold as the
// scene holds it: property values written in their nearest form, and
// smoothing by polygon written by edge, each named in the warnings.

#include <map>
#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Whether a layer of the mesh holds smoothing by polygon.
bool SmoothsByPolygon(const KRudMesh& mesh)
{
    // One such layer is enough, so WarnOfNearestForms gives a mesh a single line however many
    // layers smooth by polygon. A layer without smoothing gives null and is passed over.
    for (int l = 0; l < mesh.GetLayerCount(); ++l) {
        const KRudLayerElementSmoothing* smoothing = mesh.GetLayer(l)->GetSmoothing();
        if (smoothing && smoothing->GetMappingMode() == KRudLayerElement::eBY_POLYGON)
            return true;
    }
    return false;
}

}  // namespace

// Maps a type number to the one a file of that version can hold, or returns it unchanged. Below
// 200900 every rule here applies; from 200900 up to 200999 only the two integer and number ranges
// do; from 201000 on, none.
int KRudWriterRud6::NearestValueType(int type, int number)
{
    // 0: no numbered version name, which holds every type.
    if (number == 0)
        return type;
    // Both range tests lean on the order of the type enumeration: a type inserted between the ends
    // of a range would be converted with it.
    if (number < 201000 && type >= eRUD_BYTE && type <= eRUD_USHORT)
        return eRUD_INTEGER;
    if (number < 201000 && type >= eRUD_UINTEGER && type <= eRUD_HALFFLOAT)
        return eRUD_NUMBER;
    if (number < 200900 && (type == eRUD_DISTANCE || type == eRUD_DATETIME))
        return eRUD_KSTRING;
    // kNoForm is no type to write as: WarnOfNearestForms passes over such properties without
    // counting them.
    if (number < 200900 && type == eRUD_BLOB)
        return kNoForm;
    return type;
}

KRudDataType KRudWriterRud6::WrittenDataType(const KRudDataType& dataType) const
{
    const int type = dataType.GetType();
    const int nearest = NearestValueType(type, GetVersionNumber(mFileVersionName));
    // The property's own data type is kept unless its type number changes, so it is not exchanged
    // for the one KRudDataTypeFromEnum gives for that number.
    return nearest == type ? dataType : KRudDataTypeFromEnum(nearest);
}

void KRudWriterRud6::WarnOfNearestForms(KRudScene& scene)
{
    // With the number 0, NearestValueType changes no type, so no property is counted below.
    const int number = GetVersionNumber(mFileVersionName);
    // By data type, in the order the types come: how many properties, and
    // the type they are written as.
    std::vector<std::string> order;
    // The map sorts by name, so the order of first appearance is kept apart in the vector.
    std::map<std::string, std::pair<int, const char*>> written;
    const KRudProperty members(scene.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        KRudObject* object = members.GetSrcObject(i);
        for (KRudProperty property = object->GetFirstProperty(); property.IsValid();
             property = object->GetNextProperty(property)) {
            const KRudDataType dataType = property.GetPropertyDataType();
            const int nearest = NearestValueType(dataType.GetType(), number);
            // Properties that are not saved never reach the file, so they would inflate the
            // counts.
            if (nearest == dataType.GetType() || nearest == kNoForm ||
                property.GetFlag(eFLAG_NOT_SAVED))
                continue;
            auto& entry = written[dataType.GetName()];
            // A new map entry starts at 0, so only the first property of a data type records its
            // name and target. Two properties of one type leave the count at 2 and give one line,
            // "2 properties of the type ...".
            if (entry.first++ == 0) {
                order.emplace_back(dataType.GetName());
                entry.second = KRudDataTypeFromEnum(nearest).GetName();
            }
        }
    }
    for (const std::string& name : order) {
        const auto& entry = written[name];
        mWarnings.AppendInt(entry.first);
        mWarnings += entry.first == 1 ? " property of the type \"" : " properties of the type \"";
        mWarnings += name.c_str();
        mWarnings += "\" written as \"";
        mWarnings += entry.second;
        mWarnings += "\": files of the version ";
        mWarnings += mFileVersionName;
        mWarnings += " hold no such values.\n";
    }

    // The lines about properties are already in the warnings here; only those about meshes depend
    // on the smoothing form.
    if (!WritesOldSmoothing())
        return;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudMesh>(&scene); ++i) {
        const KRudMesh* mesh = KRudObject::GetSrcObject<KRudMesh>(&scene, i);
        if (!SmoothsByPolygon(*mesh))
            continue;
        mWarnings += "The mesh \"";
        mWarnings += KRudQuotedText(mesh->GetName());
        mWarnings += "\" has its smoothing by polygon written by edge: files of the version ";
        mWarnings += mFileVersionName;
        mWarnings += " hold smoothing by edge only.\n";
    }
}

}  // namespace rudsdk_20102
