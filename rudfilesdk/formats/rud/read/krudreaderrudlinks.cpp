// Skin clusters that older files keep inside a geometry block, one "Link"
// field per cluster, naming the link node and the associate model.
//
// The nodes may come later in the file than the geometry, so the clusters
// keep the names until every object is read; ResolveLinkClusters then
// connects the nodes.

#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudruddeformerblocks.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

void KRudReaderRudBase::ReadLinks(KRudGeometry& geometry)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    if (settings && !settings->GetBoolProp(kRudImportLink, true))
        return;
    const int controlPointCount = geometry.GetControlPointsCount();
    KRudSkin* skin = nullptr;
    bool firstAccepted = true;
    while (mRud->FieldReadBegin("Link")) {
        KRudCluster* cluster = KRudCluster::Create(mManager, "");
        if (cluster && ReadLink(*cluster, controlPointCount)) {
            if (firstAccepted && geometry.GetDeformerCountOfType(KRudDeformer::eSKIN) < 1) {
                skin = KRudSkin::Create(mManager, "");
                if (skin && geometry.AddDeformer(skin) < 0) {
                    skin->Destroy();
                    skin = nullptr;
                }
            }
            firstAccepted = false;
            if (skin && KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster)) {
                mLinkClusters.Add(cluster);
                cluster = nullptr;
            }
        }
        // Refused, or with no skin to join: nothing would ever reach it.
        if (cluster)
            cluster->Destroy();
        mRud->FieldReadEnd();
    }
}

bool KRudReaderRudBase::ReadLink(KRudCluster& cluster, int controlPointCount)
{
    cluster.SetLinkName(KString(mRud->FieldReadString()));
    if (!mRud->FieldReadBlockBegin())
        return true;
    KString associateModelName;
    KRudReadClusterContent(*mRud, cluster, associateModelName);
    cluster.SetAssociateModelName(associateModelName);
    mRud->FieldReadBlockEnd();
    // The indices name control points of the geometry the skin deforms.
    const int* indices = cluster.GetControlPointIndices();
    for (int i = 0; i < cluster.GetControlPointIndicesCount(); ++i) {
        if (indices[i] < 0 || indices[i] >= controlPointCount) {
            mRud->GetError().SetLastError(KRud::eINVALID_DATA,
                                          "Link control point index out of range (invalid data).");
            SetErrorFromFieldFile();
            return false;
        }
    }
    return true;
}

void KRudReaderRudBase::ResolveLinkClusters()
{
    // The node of exactly that name: the model registered under it as an
    // object (files of the legacy encoding register their models by bare
    // name), else the one read under it (files that join objects by id
    // register none).
    const auto findExactly = [this](const KString& name) -> KRudNode* {
        for (const KString& registered : {KString("Model::") + name, name}) {
            KRudNode* node = KRudCast<KRudNode>(FindObject(registered.Buffer()));
            if (node && name == node->GetName())
                return node;
        }
        return mNodeTable.Find(name.Buffer());
    };
    // A link given by the model's object name finds the model when no node
    // has that name itself.
    const auto findNode = [&findExactly](const KString& name) -> KRudNode* {
        if (name.IsEmpty())
            return nullptr;
        KRudNode* node = findExactly(name);
        return node || name.Left(7) != "Model::" ? node : findExactly(name.MidToEnd(7));
    };
    for (int i = 0; i < mLinkClusters.GetCount(); ++i) {
        KRudCluster& cluster = *mLinkClusters[i];
        cluster.SetLink(findNode(cluster.GetLinkName()));
        cluster.SetAssociateModel(findNode(cluster.GetAssociateModelName()));
    }
    mLinkClusters.Clear();
}

}  // namespace rudsdk_20102
