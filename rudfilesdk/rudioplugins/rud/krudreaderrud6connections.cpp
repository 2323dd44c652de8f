// The "Connections" block: the relations between the objects read, as
// source-destination pairs of object and property names.

#include <cstring>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/krudplugins/kruddocument.h"
#include "rudfilesdk/krudplugins/krudlayer/kruddeformer.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/krudtexture.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"

namespace rudsdk_20102 {

namespace {

// One end of a connection: an object and, optionally, one of its
// properties (invalid when the end is the object itself).
struct KRudConnectionEnd {
    KRudObject* mObject = nullptr;
    KRudProperty mProperty;
};

// A "|"-separated property path of object; invalid when either is missing.
KRudProperty FindPath(KRudObject* object, const char* path)
{
    return object ? object->FindPropertyHierarchical(path, true) : KRudProperty();
}

// True when source, hung under destination, would become its own ancestor:
// destination is source or lies below it. Connections can give a node
// several parents, so every path up is followed, each node once.
bool WouldCloseCycle(KRudObject* source, KRudObject* destination)
{
    const KRudNode* child = KRudCast<KRudNode>(source);
    KRudNode* start = KRudCast<KRudNode>(destination);
    if (!child || !start)
        return false;
    std::vector<KRudNode*> pending{start};
    std::unordered_set<const KRudNode*> visited{start};
    while (!pending.empty()) {
        KRudNode* node = pending.back();
        pending.pop_back();
        if (node == child)
            return true;
        const KRudProperty root(node->GetRootProperty());
        for (int i = 0; i < root.GetDstObjectCountOfClass(KRudNode::ClassId); ++i) {
            auto* parent = KRudCast<KRudNode>(root.GetDstObjectOfClass(KRudNode::ClassId, i));
            if (parent && visited.insert(parent).second)
                pending.push_back(parent);
        }
    }
    return false;
}

}  // namespace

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
    const KString kind(mRud->FieldReadString());
    KRudConnectionEnd source;
    KRudConnectionEnd destination;
    bool redirect = false;
    if (kind == "OO" || kind == "OD") {
        source.mObject = FindObject(mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
        redirect = true;
    } else if (kind == "PO") {
        source.mObject = FindObject(mRud->FieldReadString());
        source.mProperty = FindPath(source.mObject, mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
    } else if (kind == "OP") {
        source.mObject = FindObject(mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
        const KString propertyName(mRud->FieldReadString());
        // The camera's background texture belongs to the camera itself.
        if (propertyName == "Background Texture")
            redirect = true;
        else
            destination.mProperty = FindPath(destination.mObject, propertyName.Buffer());
    } else if (kind == "PP") {
        source.mObject = FindObject(mRud->FieldReadString());
        source.mProperty = FindPath(source.mObject, mRud->FieldReadString());
        destination.mObject = FindObject(mRud->FieldReadString());
        destination.mProperty = FindPath(destination.mObject, mRud->FieldReadString());
    } else if (kind == "EP") {
        mRud->FieldReadString();  // the entity's name says nothing more
        source.mObject = &document;
        destination.mObject = FindObject(mRud->FieldReadString());
        destination.mProperty = FindPath(destination.mObject, mRud->FieldReadString());
    } else {
        return;
    }
    if (redirect)
        RedirectToNodeAttribute(source.mObject, destination.mObject);
    if (!source.mObject || !destination.mObject)
        return;
    // A node hung below one of its own descendants would make every walk of
    // the hierarchy endless.
    if (WouldCloseCycle(source.mObject, destination.mObject))
        return;

    KRudProperty target = destination.mProperty.IsValid()
                              ? destination.mProperty
                              : KRudProperty(destination.mObject->GetRootProperty());
    if (source.mProperty.IsValid()) {
        if (!target.IsConnectedSrcProperty(source.mProperty))
            target.ConnectSrcProperty(source.mProperty);
    } else if (!target.IsConnectedSrcObject(source.mObject)) {
        target.ConnectSrcObject(source.mObject);
    }
}

void KRudReaderRud6::RedirectToNodeAttribute(KRudObject* source, KRudObject*& destination)
{
    KRudNode* node = destination ? KRudCast<KRudNode>(destination) : nullptr;
    if (!source || !node)
        return;
    const bool deforms = source->Is(KRudDeformer::ClassId);
    const bool textures =
        source->Is(KRudTexture::ClassId) && (node->GetCamera() || node->GetLight());
    if (deforms || textures) {
        destination = KRudProperty(node->GetRootProperty())
                          .GetSrcObjectOfClass(KRudNodeAttribute::ClassId, 0);
    }
}

}  // namespace rudsdk_20102
