// The RUD 6 reader's "Deformer" objects: skins and their clusters, whose
// blocks RUD 7 files store alike; and the weighted maps between geometries.
//
// A weighted map's counts and indices come from the file: its sides are
// sized only within the import's limit, and a link is kept only when both
// its ends lie inside them.

#include <algorithm>
#include <memory>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudruddeformerblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnumberlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {
namespace {

// A 16-value matrix field of the cluster, row by row, into matrix; false
// when the field is absent. A field of fewer values gives the identity.
bool ReadMatrix(KRud& rud, const KRudCluster& cluster, const char* name, KRudAffineMatrix& matrix)
{
    matrix.SetIdentity();
    return KRudReadNumberList<double>(rud, name, cluster, [&](KRudNumberList<double>& list) {
        if (list.GetCount() >= 16)
            list.Read(matrix.Data(), 16);
    });
}

// What one element of a mapping's side costs before it has a link: its
// place in the side and its empty list.
constexpr int64_t kWeightedElementBytes = sizeof(void*) + sizeof(KArrayTemplate<KRudWeightedLink>);

// "Version", "SourceCount", "DestinationCount" and each "IndexMapping"
// (source index, link count, then the links' destination indices and
// weights) into a mapping the map takes; none without elements. Faults
// are recorded on the field file; the map keeps the links that could be
// read.
void ReadWeightedMap(KRud& rud, KRudGeometryWeightedMap& map)
{
    rud.FieldReadNamedInt("Version", 100);
    const int sources = rud.FieldReadNamedInt("SourceCount", 0);
    const int destinations = rud.FieldReadNamedInt("DestinationCount", 0);
    if (sources < 0 || destinations < 0) {
        rud.GetError().SetLastError(KRud::eINVALID_DATA, "Weighted map count below 0 (invalid data).");
        return;
    }
    const int64_t elements = int64_t(sources) + destinations;
    // Writers give a map without a mapping no elements.
    if (elements == 0)
        return;
    if (!KRudChargeCountedBytes(rud, elements * kWeightedElementBytes, "SourceCount", map))
        return;
    auto mapping = std::make_unique<KRudWeightedMapping>(sources, destinations);
    if (mapping->GetItemCount(KRudWeightedMapping::eSOURCE) != sources ||
        mapping->GetItemCount(KRudWeightedMapping::eDESTINATION) != destinations) {
        rud.GetError().SetLastError(KRud::eREAD_ERROR, "No memory for a weighted map (read error).");
        return;
    }
    bool outside = false;
    while (rud.FieldReadBegin("IndexMapping")) {
        const int source = rud.FieldReadInt();
        const int stated = rud.FieldReadInt();
        // Each link is a destination index and a weight.
        const int links = std::min(stated, rud.FieldReadGetRemain() / 2);
        outside |= source < 0 || source >= sources || stated < 0 || links != stated;
        for (int n = 0; n < links && source >= 0 && source < sources; ++n) {
            const int destination = rud.FieldReadInt();
            const double weight = rud.FieldReadDouble();
            if (destination >= 0 && destination < destinations)
                mapping->AddWeight(source, destination, weight);
            else
                outside = true;
        }
        rud.FieldReadEnd();
    }
    if (outside)
        rud.GetError().SetLastError(KRud::eINVALID_DATA,
                                    "Weighted map link outside its counts left out (invalid data).");
    map.SetMapping(mapping.release());
}

}  // namespace

bool KRudReaderRud6::ReadDeformerObject(KRudDocument& document, const KString& typeWord,
                                        const KString& subType, const KString& name,
                                        const KString& fullName, KRudObject* referenceObject)
{
    const bool map = typeWord == "GeometryWeightedMap";
    if (!map && (!(typeWord == "Deformer") || !(subType == "Skin" || subType == "Cluster")))
        return false;
    KRudObject* object = nullptr;
    if (map) {
        if ((object = GetOrCreate(KRudGeometryWeightedMap::ClassId, referenceObject, name.Buffer())))
            ReadWeightedMap(*mRud, *static_cast<KRudGeometryWeightedMap*>(object));
    } else if (subType == "Skin") {
        if ((object = GetOrCreate(KRudSkin::ClassId, referenceObject, name.Buffer())))
            KRudReadSkin(*mRud, mPropertyReader, *static_cast<KRudSkin*>(object));
    } else if ((object = GetOrCreate(KRudCluster::ClassId, referenceObject, name.Buffer()))) {
        KRudReadCluster(*mRud, mPropertyReader, *static_cast<KRudCluster*>(object));
    }
    if (object) {
        Register(fullName, object);
        Connect(document, object);
    }
    return true;
}

void KRudReaderRud6::NameClusterLinks(KRudDocument& document)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCluster>(&document); ++i) {
        KRudCluster* cluster = KRudObject::GetSrcObject<KRudCluster>(&document, i);
        if (const KRudNode* link = cluster->GetLink())
            cluster->SetLinkName(KString(link->GetName()));
        if (const KRudNode* model = cluster->GetAssociateModel())
            cluster->SetAssociateModelName(KString(model->GetName()));
    }
}

void KRudReadSkin(KRud& rud, KRudPropertyBlockReader& properties, KRudSkin& skin)
{
    rud.FieldReadNamedInt("Version", 100);
    properties.ReadPropertiesAndFlags(rud, &skin, false);
    if (rud.FieldReadBegin("Link_DeformAcuracy")) {
        skin.SetDeformAccuracy(rud.FieldReadDouble());
        rud.FieldReadEnd();
    }
}

void KRudReadCluster(KRud& rud, KRudPropertyBlockReader& properties, KRudCluster& cluster)
{
    rud.FieldReadNamedInt("Version", 100);
    properties.ReadPropertiesAndFlags(rud, &cluster, false);
    KString associateModelName;
    KRudReadClusterContent(rud, cluster, associateModelName);
}

namespace {

// The link modes that "Mode" names, both ways (normalize has no word).
const struct {
    int mMode;
    const char* mWord;
} kLinkModeWords[] = {{KRudCluster::eADDITIVE, "Additive"}, {KRudCluster::eTOTAL1, "Total1"}};

}  // namespace

int KRudLinkModeOf(const KString& word, int current)
{
    const KString upper = word.Upper();
    for (const auto& row : kLinkModeWords) {
        if (upper == KString(row.mWord).Upper())
            return row.mMode;
    }
    return current;
}

const char* KRudLinkModeWord(int mode)
{
    for (const auto& row : kLinkModeWords) {
        if (mode == row.mMode)
            return row.mWord;
    }
    return nullptr;
}

void KRudReadClusterContent(KRud& rud, KRudCluster& cluster, KString& associateModelName)
{
    cluster.SetLinkMode(KRudCluster::eNORMALIZE);
    if (rud.FieldReadBegin("Mode")) {
        cluster.SetLinkMode(KRudLinkModeOf(KString(rud.FieldReadString()), cluster.GetLinkMode()));
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("UserData")) {
        const KString id = rud.FieldReadString();
        const KString data = rud.FieldReadString();
        cluster.SetUserData(id, data);
        rud.FieldReadEnd();
    }
    int count = 0;
    KRudReadNumberList<int>(rud, "Indexes", cluster, [&](KRudNumberList<int>& list) {
        count = list.GetCount();
        cluster.SetControlPointIWCount(count);
        if (int* indices = cluster.GetControlPointIndices())
            list.Read(indices, count);
    });
    // Weights past the indices are ignored; missing ones stay 0.
    if (count > 0) {
        KRudReadNumberList<double>(rud, "Weights", cluster, [&](KRudNumberList<double>& list) {
            if (double* weights = cluster.GetControlPointWeights())
                list.Read(weights, std::min(count, list.GetCount()));
        });
    }
    KRudAffineMatrix transform;
    KRudAffineMatrix link;
    ReadMatrix(rud, cluster, "Transform", transform);
    ReadMatrix(rud, cluster, "TransformLink", link);
    cluster.SetTransformMatrix(link * transform);
    cluster.SetTransformLinkMatrix(link);
    if (rud.FieldReadBegin("AssociateModel")) {
        associateModelName = rud.FieldReadString();
        if (rud.FieldReadBlockBegin()) {
            KRudAffineMatrix associate;
            if (ReadMatrix(rud, cluster, "Transform", associate))
                cluster.SetTransformAssociateModelMatrix(link * associate);
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
    }
    KRudAffineMatrix parent;
    if (ReadMatrix(rud, cluster, "TransformParent", parent))
        cluster.SetTransformParentMatrix(parent);
}

}  // namespace rudsdk_20102
