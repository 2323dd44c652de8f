// The RUD 6 reader's "Deformer" objects: skins and their clusters, whose
// blocks RUD 7 files store alike.

#include <algorithm>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/kruddocument.h"
#include "rudfilesdk/krudplugins/krudlayer/krudcluster.h"
#include "rudfilesdk/krudplugins/krudlayer/krudskin.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"
#include "rudfilesdk/rudioplugins/rud/krudruddeformerblocks.h"
#include "rudfilesdk/rudioplugins/rud/krudrudpropertyblocks.h"

namespace rudsdk_20102 {
namespace {

// A 16-value matrix field, row by row, into matrix; false when the field is
// absent. A field of fewer values gives the identity.
bool ReadMatrix(KRud& rud, const char* name, KRudAffineMatrix& matrix)
{
    // Identity first, so that an absent or short field leaves a matrix the callers can multiply by
    // without effect.
    matrix.SetIdentity();
    if (!rud.FieldReadBegin(name))
        return false;
    if (rud.FieldReadGetCount() >= 16)
        rud.FieldReadDoubles(matrix.Data(), 16);
    rud.FieldReadEnd();
    return true;
}

// Ignores case, and a word it does not know keeps the mode passed in: "Total1" gives eTOTAL1,
// "Other" gives current.
int LinkModeOf(const KString& word, int current)
{
    const KString mode = word.Upper();
    if (mode == "ADDITIVE")
        return KRudCluster::eADDITIVE;
    if (mode == "TOTAL1")
        return KRudCluster::eTOTAL1;
    return current;
}

}  // namespace

// The result tells whether the block was recognised, not whether an object came of it: a skin that
// cannot be created still gives true, and nothing is registered or connected.
bool KRudReaderRud6::ReadDeformerObject(KRudDocument& document, const KString& typeWord,
                                        const KString& subType, const KString& name,
                                        const KString& fullName, KRudObject* referenceObject)
{
    if (!(typeWord == "Deformer") || !(subType == "Skin" || subType == "Cluster"))
        return false;
    KRudObject* object = nullptr;
    if (subType == "Skin") {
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

void KRudReadSkin(KRud& rud, KRudPropertyBlockReader& properties, KRudSkin& skin)
{
    rud.FieldReadNamedInt("Version", 100);
    properties.ReadPropertiesAndFlags(rud, &skin, false);
    // The field is matched as spelled here, with a single c; another spelling would not find it.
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

// Expects the version and the properties to be read already, as KRudReadCluster does.
// associateModelName is changed only when the block has an "AssociateModel" field.
void KRudReadClusterContent(KRud& rud, KRudCluster& cluster, KString& associateModelName)
{
    // Set before the mode is read, as LinkModeOf falls back on the current mode: a block without
    // "Mode", or with an unknown word, gives eNORMALIZE.
    cluster.SetLinkMode(KRudCluster::eNORMALIZE);
    if (rud.FieldReadBegin("Mode")) {
        cluster.SetLinkMode(LinkModeOf(KString(rud.FieldReadString()), cluster.GetLinkMode()));
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("UserData")) {
        const KString id = rud.FieldReadString();
        const KString data = rud.FieldReadString();
        cluster.SetUserData(id, data);
        rud.FieldReadEnd();
    }
    int count = 0;
    if (rud.FieldReadBegin("Indexes")) {
        count = rud.FieldReadGetCount();
        // The count covers indices and weights alike, so both loops below must stay within it;
        // they also stop at once when an array is null.
        cluster.SetControlPointIWCount(count);
        int* indices = cluster.GetControlPointIndices();
        for (int i = 0; i < count && indices; ++i)
            indices[i] = rud.FieldReadInt();
        rud.FieldReadEnd();
    }
    // Weights past the indices are ignored; missing ones stay 0.
    if (count > 0 && rud.FieldReadBegin("Weights")) {
        // With 5 indices and 3 weights, 3 are read; with 3 indices and 5 weights also 3, which
        // keeps the writes inside the array.
        const int present = std::min(count, rud.FieldReadGetCount());
        double* weights = cluster.GetControlPointWeights();
        for (int i = 0; i < present && weights; ++i)
            weights[i] = rud.FieldReadDouble();
        rud.FieldReadEnd();
    }
    KRudAffineMatrix transform;
    KRudAffineMatrix link;
    ReadMatrix(rud, "Transform", transform);
    ReadMatrix(rud, "TransformLink", link);
    // The cluster gets the product with the link matrix, not the field's own value. With pure
    // translations of 10 for the link and -4 for "Transform" it gets 6; without "TransformLink"
    // the link is the identity and "Transform" passes unchanged.
    cluster.SetTransformMatrix(link * transform);
    cluster.SetTransformLinkMatrix(link);
    if (rud.FieldReadBegin("AssociateModel")) {
        associateModelName = rud.FieldReadString();
        if (rud.FieldReadBlockBegin()) {
            KRudAffineMatrix associate;
            if (ReadMatrix(rud, "Transform", associate))
                cluster.SetTransformAssociateModelMatrix(link * associate);
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
    }
    KRudAffineMatrix parent;
    // The result matters here: an absent field leaves the cluster's parent matrix alone instead of
    // overwriting it with the identity.
    if (ReadMatrix(rud, "TransformParent", parent))
        cluster.SetTransformParentMatrix(parent);
}

}  // namespace rudsdk_20102
