// The "Connections" block: the relations between the objects read, as
// source-destination pairs of object and property names.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudconnections.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudsdk_20102 {

// Reads the "Connections" block and joins the objects read before it, so it has to run after they
// have been registered. For each "Connect" field ReadConnection resolves the two ends by name, may
// move the destination from a node to its attribute through RedirectToNodeAttribute, and hands
// both ends to KRudConnect. A file without the block is no error and gives true.
bool KRudReaderRud6::ReadConnections(KRudDocument& document)
{
    if (!mRud->FieldReadBegin("Connections"))
        return true;
    if (mRud->FieldReadBlockBegin()) {
        while (mRud->FieldReadBegin("Connect")) {
            ReadConnection(document);
            mRud->FieldReadEnd();
        }
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
    return true;
}

void KRudReaderRud6::ReadConnection(KRudDocument& document)
{
    // The values of the field are taken strictly in order: the kind, then the source with its
    // property if it has one, then the destination likewise. The letters tell which ends carry a
    // property, so "PO" has three names after it and "PP" four.
    const KString kind(mRud->FieldReadString());
    KRudConnectionEnd source;
    KRudConnectionEnd destination;
    bool redirect = false;
    // Both kinds hold just two object names and are treated alike.
    if (kind == "OO" || kind == "OD") {
        source.mObject = FindObject(mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
        redirect = true;
    } else if (kind == "PO") {
        source.mObject = FindObject(mRud->FieldReadString());
        source.mProperty = KRudFindPropertyPath(source.mObject, mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
    } else if (kind == "OP") {
        source.mObject = FindObject(mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
        const KString propertyName(mRud->FieldReadString());
        // The camera's background texture belongs to the camera itself.
        if (propertyName == "Background Texture")
            redirect = true;
        else
            destination.mProperty = KRudFindPropertyPath(destination.mObject, propertyName.Buffer());
    } else if (kind == "PP") {
        source.mObject = FindObject(mRud->FieldReadString());
        source.mProperty = KRudFindPropertyPath(source.mObject, mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
        destination.mProperty = KRudFindPropertyPath(destination.mObject, mRud->FieldReadString());
    } else if (kind == "EP") {
        // Read all the same to step past it; otherwise the next read would take it for the
        // destination's name.
        mRud->FieldReadString();  // the entity's name says nothing more
        source.mObject = &document;
        destination.mObject = FindObject(mRud->FieldReadString());
        destination.mProperty = KRudFindPropertyPath(destination.mObject, mRud->FieldReadString());
    } else {
        // An unknown kind connects nothing; ReadConnections still closes the field and goes on
        // with the next.
        return;
    }
    if (redirect)
        RedirectToNodeAttribute(source.mObject, destination.mObject);
    KRudConnect(source, destination);
}

// Replaces destination, passed by reference, with the node's attribute when the source belongs
// there. Other sources, and destinations that are not nodes, are left alone.
void KRudReaderRud6::RedirectToNodeAttribute(KRudObject* source, KRudObject*& destination)
{
    KRudNode* node = destination ? KRudCast<KRudNode>(destination) : nullptr;
    if (!source || !node)
        return;
    // Deformers and weighted maps belong to the node's geometry, which
    // files name by its node.
    const bool deforms =
        source->Is(KRudDeformer::ClassId) || source->Is(KRudGeometryWeightedMap::ClassId);
    // A texture moves only for a node with a camera or a light; on a node with a mesh it stays
    // connected to the node itself.
    const bool textures =
        source->Is(KRudTexture::ClassId) && (node->GetCamera() || node->GetLight());
    if (deforms || textures) {
        // Takes the first node attribute among the sources of the node's root property.
        destination = KRudProperty(node->GetRootProperty())
                          .GetSrcObjectOfClass(KRudNodeAttribute::ClassId, 0);
    }
}

}  // namespace rudsdk_20102
