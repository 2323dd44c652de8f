// The "Definitions" and "Objects" blocks of an RUD 7 file: the order of the
// types, the object headers with their ids, references and documents, and
// the dispatch by type word and sub-type.

#include <cstring>

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudattributeblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudruddeformerblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmaterialblock.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudobjectcreation.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsharedblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/rud6typereadreferences.h"
#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudexposurecontrol.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/geometry/krudcache.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/geometry/krudvertexcachedeformer.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudopticalreference.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudobjectmetadata.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The types read first, in this order, and last, in this order: objects
// read later may refer to the ones read before.
const char* const kLeadingTypes[] = {"NodeAttribute", "Model", "Material", "Texture", "Video"};
// Types in neither list, such as "Geometry" or "Deformer", are read between the two groups.
const char* const kTrailingTypes[] = {"Constraint", "TimelineX", "TimelineXTrack", "Clip",
                                      "Folder"};

template <size_t Count>
bool IsOneOf(const KString& type, const char* const (&types)[Count])
{
    for (const char* candidate : types) {
        if (type == candidate)
            return true;
    }
    return false;
}

// The type list in the order it is read: the leading types it holds, its
// other types in their order, the trailing types it holds.
KStringList ReadingOrder(const KStringList& typeList)
{
    // With a type list of Geometry, Folder, Model, NodeAttribute the order becomes NodeAttribute,
    // Model, Geometry, Folder.
    KStringList order;
    for (const char* type : kLeadingTypes) {
        // Only listed types are taken: objects whose type word the definitions do not name are
        // never looked for.
        if (typeList.Find(type) >= 0)
            order.Add(type);
    }
    for (int i = 0; i < typeList.GetCount(); ++i) {
        const KString& type = typeList.GetStringAt(i);
        if (!IsOneOf(type, kLeadingTypes) && !IsOneOf(type, kTrailingTypes))
            order.Add(type.Buffer());
    }
    for (const char* type : kTrailingTypes) {
        if (typeList.Find(type) >= 0)
            order.Add(type);
    }
    return order;
}

// The row of the sub-type, or null.
template <class Row, size_t Count>
const Row* FindRow(const Row (&rows)[Count], const KString& subType)
{
    for (const Row& row : rows) {
        if (subType == row.mSubType)
            return &row;
    }
    return nullptr;
}

struct KMarkerRow {
    const char* mSubType;
    KRudMarker::EType mType;
};
// ReadNodeAttribute tries this table before the skeletons, and a match ends the search, so a
// sub-type must not stand in both tables. "Optical" alone is no row here: it is another class,
// handled earlier.
const KMarkerRow kMarkers[] = {{"Marker", KRudMarker::eSTANDARD},
                               {"OpticalMarker", KRudMarker::eOPTICAL},
                               {"IKEffector", KRudMarker::eIK_EFFECTOR},
                               {"FKEffector", KRudMarker::eFK_EFFECTOR}};

struct KSkeletonRow {
    const char* mSubType;
    KRudSkeleton::ESkeletonType mType;
};
// Whole words are compared, so "Limb" does not catch "LimbNode" and the order of the rows is free.
const KSkeletonRow kSkeletons[] = {{"Root", KRudSkeleton::eROOT},
                                   {"Effector", KRudSkeleton::eEFFECTOR},
                                   {"Limb", KRudSkeleton::eLIMB},
                                   {"LimbNode", KRudSkeleton::eLIMB_NODE}};

}  // namespace

// Must run before ReadObjects, which walks the type list, and before the first GetOrCreate, which
// takes its templates from mTemplates.
void KRudReaderRud7::ReadDefinitions(KStringList& typeList)
{
    mPropertyReader.ReadDefinitions(*mRud, typeList, mTemplates);
}

// Walks the block once per type, in reading order, whatever order the file has. Each header holds
// an id, a name and a sub-type, then optionally "ReferenceTo" with a reference name and "Doc" with
// a document id, and the object's block follows.
void KRudReaderRud7::ReadObjects(KRudDocument& document, const KStringList& typeList,
                                 const Rud6TypeReadReferences& references)
{
    if (!mRud->FieldReadBegin("Objects"))
        return;
    if (!mRud->FieldReadBlockBegin()) {
        mRud->FieldReadEnd();
        return;
    }
    const KStringList order = ReadingOrder(typeList);
    // Objects of a type mostly share one sub-type: the text is copied only
    // when it changes.
    KString subType;
    for (int t = 0; t < order.GetCount(); ++t) {
        const KString& typeWord = order.GetStringAt(t);
        // Instances are asked for by type word and running index, so objects of other types lying
        // between them do not matter. The loop ends at the first index not found.
        for (int i = 0; mRud->FieldReadBeginInstance(typeWord.Buffer(), i); ++i) {
            const int64_t id = mRud->FieldReadLongLong();
            const KString name = KRudRemoveNamePrefix(KString(mRud->FieldReadString()));
            const char* subTypeText = mRud->FieldReadString();
            // subType lives outside both loops, so the saving carries over from one type to the
            // next: a hundred "LimbNode" objects in a row cost one copy.
            if (!subType.IsValid() || std::strcmp(subType.Buffer(), subTypeText) != 0)
                subType = subTypeText;
            KRudObject* referenceObject = nullptr;
            // The optional words are expected in this order. For "ReferenceTo", "A", "Doc", 5 the
            // first test uses up two strings and loads the next one, so that the "Doc" test below
            // sees its word. Without a reference, the same string goes straight to the "Doc" test.
            const char* next = mRud->FieldReadString();
            if (std::strcmp(next, "ReferenceTo") == 0) {
                const KRudReadReference* reference =
                    references.FindReference(mRud->FieldReadString());
                // An external reference carries its object. Any other one carries an id, which
                // only resolves if that object was read before this one; otherwise the pointer
                // stays null.
                if (reference)
                    referenceObject = reference->mExternal ? reference->mObject
                                                           : FindObjectById(reference->mObjectId);
                next = mRud->FieldReadString();
            }
            // The main document is the default. It also stays the destination when the id after
            // "Doc" finds nothing or finds an object that is not a document.
            KRudDocument* destination = &document;
            if (std::strcmp(next, "Doc") == 0) {
                if (auto* named = KRudCast<KRudDocument>(FindObjectById(mRud->FieldReadLongLong())))
                    destination = named;
            }
            // A header without a block creates no object and registers no id.
            if (mRud->FieldReadBlockBegin()) {
                ReadObject(*destination, typeWord, subType, name, id, referenceObject);
                mRud->FieldReadBlockEnd();
            }
        }
    }
    mRud->FieldReadBlockEnd();
    mRud->FieldReadEnd();
}

// The type word picks the branch, and the sub-type picks the class within it where there are
// several. Most branches create the object, read its block, then register and connect it; the
// exceptions are noted where they occur. Connections are resolved by id later, so an object that
// is not registered here cannot be an end of one.
void KRudReaderRud7::ReadObject(KRudDocument& destination, const KString& typeWord,
                                const KString& subType, const KString& name, int64_t id,
                                KRudObject* referenceObject)
{
    // This is the destination as a scene, which can differ from mScene when the header names
    // another document. Without a scene, deformers and poses are dropped, but "ControlSetPlug",
    // "Cache" and "GlobalSettings" fail their tests below and end up in the generic branch.
    KRudScene* scene = KRudCast<KRudScene>(&destination);
    // An object of the class, an instance when it can be, read by read,
    // registered and connected.
    const auto readObject = [&](const KRudClassId& classId, const auto& read) {
        // If no object can be made, the id stays unregistered and the block is left unread.
        KRudObject* object = GetOrCreate(classId, referenceObject, name);
        if (!object)
            return;
        read(*object);
        // Registered only after its block has been read, so a lookup of the object's own id during
        // that read does not find it.
        RegisterAndConnectObject(id, object, &destination);
    };
    const auto readPlain = [this](KRudObject& object) { ReadPlainObject(object); };
    if (typeWord == "SceneInfo") {
        // Read with the header.
    } else if (typeWord == "Model") {
        auto* node = KRudCast<KRudNode>(GetOrCreate(KRudNode::ClassId, referenceObject, name));
        if (!node)
            return;
        // SetDefaultNodeAttributes walks this table once the connections are made, so a node left
        // out would not get a default attribute index.
        mNodeTable.Add(name.Buffer(), node);
        // The three reads follow one another on the same block: the head before the properties,
        // the tail after them.
        KRudReadModelHead(*mRud, *node);
        ReadProperties(*node);
        KRudReadModelTail(*mRud, *node);
        RegisterAndConnectObject(id, node, &destination);
    } else if (typeWord == "NodeAttribute") {
        // A null attribute, as for id 0, is neither registered nor connected.
        if (KRudObject* attribute = ReadNodeAttribute(subType, name, id, referenceObject))
            RegisterAndConnectObject(id, attribute, &destination);
    } else if (typeWord == "Geometry") {
        // A sub-type without a known class is still read, as a generic object whose class is
        // registered beneath the geometry class.
        const KRudClassId* classId = GeometryClassOf(subType);
        if (!classId)
            return ReadGenericObject(destination, typeWord, subType, name, id, referenceObject,
                                     KRudGeometry::ClassId);
        if (auto* geometry = KRudCast<KRudGeometry>(GetOrCreate(*classId, referenceObject, name))) {
            ReadGeometryBlock(*geometry);
            RegisterAndConnectObject(id, geometry, &destination);
        }
    } else if (typeWord == "Material") {
        // A material's id names its first block only.
        if (mObjectIds.Contains(id))
            return;
        // The test above comes before anything is created, so a repeated block with a known id
        // leaves the first material as it is.
        if (KRudObject* material = ReadSurfaceMaterial(name, subType, referenceObject))
            RegisterAndConnectObject(id, material, &destination);
    } else if (typeWord == "Texture") {
        // The cast to a texture relies on the class id passed here, since readObject hands on a
        // plain object. The two must be changed together, as in the other branches of this form.
        readObject(KRudTexture::ClassId, [this](KRudObject& texture) {
            KRudReadTexture(*mRud, mPropertyReader, static_cast<KRudTexture&>(texture));
        });
    } else if (typeWord == "Thumbnail") {
        readObject(KRudThumbnail::ClassId, [this](KRudObject& thumbnail) {
            KRudReadThumbnailObject(*mRud, mPropertyReader, static_cast<KRudThumbnail&>(thumbnail));
        });
    } else if (typeWord == "Video") {
        auto* video = KRudCast<KRudVideo>(GetOrCreate(KRudVideo::ClassId, referenceObject, name));
        if (!video)
            return;
        ReadVideo(*video);
        // Registered whatever ReadVideo returned, so that the consumers of an embedded file can
        // find the video by its id.
        RegisterAndConnectObject(id, video, &destination);
    } else if (typeWord == "Deformer") {
        if (!scene)
            return;
        if (subType == "Skin")
            readObject(KRudSkin::ClassId, [this](KRudObject& skin) {
                KRudReadSkin(*mRud, mPropertyReader, static_cast<KRudSkin&>(skin));
            });
        else if (subType == "Cluster")
            readObject(KRudCluster::ClassId, [this](KRudObject& cluster) {
                KRudReadCluster(*mRud, mPropertyReader, static_cast<KRudCluster&>(cluster));
            });
        else if (subType == "VertexCacheDeformer")
            readObject(KRudVertexCacheDeformer::ClassId, readPlain);
        else
            ReadGenericObject(destination, typeWord, subType, name, id, referenceObject,
                              KRudTakeNodeContainer::ClassId);
    } else if (typeWord == "Pose") {
        if (!scene)
            return;
        if (subType == "CharacterPose") {
            // The pose is created with the scene, so only its id is registered, without a
            // connection. A pose that cannot be read is destroyed before it gets an id.
            if (KRudCharacterPose* pose = KRudCharacterPose::Create(scene, name.Buffer())) {
                ReadProperties(*pose);
                if (ReadCharacterPose(*pose))
                    RegisterObjectId(id, pose);
                else
                    pose->Destroy();
            }
        } else if (subType == "BindPose" || subType == "RestPose") {
            if (KRudPose* pose = KRudPose::Create(mManager, name.Buffer())) {
                // One class serves both sub-types: "BindPose" sets the flag to true, "RestPose" to
                // false. Other sub-types of "Pose" create nothing.
                pose->SetIsBindPose(subType == "BindPose");
                ReadPose(*pose);
                RegisterAndConnectObject(id, pose, &destination);
            }
        }
    } else if (typeWord == "GenericNode") {
        // Never an instance, but the class template applies.
        if (KRudObject* node = GetOrCreate(KRudGenericNode::ClassId, nullptr, name)) {
            ReadPlainObject(*node);
            RegisterAndConnectObject(id, node, &destination);
        }
    } else if (typeWord == "Constraint" && subType == "Character") {
        KRudCharacter::Create(&destination, name.Buffer());
    } else if (typeWord == "Constraint") {
        // The "Character" sub-type is caught by the branch above, which must stay ahead of this
        // one. For the rest, the sub-type selects the constraint class.
        const KRudClassId classId = mManager->FindRudFileClass("Constraint", subType.Buffer());
        KRudObject* object = KRudObjectRegistrar::CreateClass(mManager, classId, name.Buffer());
        if (auto* constraint = KRudCast<KRudConstraint>(object)) {
            // A constraint whose block is refused is destroyed and not registered. It does not
            // fall back to a generic object: the return below sees to that.
            if (ReadConstraint(*constraint))
                RegisterAndConnectObject(id, constraint, &destination);
            else
                constraint->Destroy();
            return;
        }
        // The class found was not a constraint. Its object is removed first, then the same block
        // is read into a generic one.
        if (object)
            object->Destroy();
        ReadGenericObject(destination, typeWord, subType, name, id, referenceObject,
                          KRudTakeNodeContainer::ClassId);
    } else if (typeWord == "ControlSetPlug" && scene) {
        if (subType == "ControlSetPlug") {
            if (KRudControlSetPlug* plug = KRudControlSetPlug::Create(scene, name.Buffer())) {
                ReadPlainObject(*plug);
                RegisterObjectId(id, plug);
            }
        }
    } else if (typeWord == "Cache" && scene) {
        readObject(KRudCache::ClassId, [this](KRudObject& cache) {
            KRudReadCache(*mRud, mPropertyReader, static_cast<KRudCache&>(cache));
        });
    } else if (typeWord == "GlobalSettings" && scene) {
        // The scene has its settings object already, so the block is read into that one. Nothing
        // is created, and the id is not registered.
        if (KRudGlobalSettings* settings = scene->GetGlobalSettings())
            ReadPlainObject(*settings);
    } else if (typeWord == "ExposureControl") {
        readObject(KRudExposureControl::ClassId, readPlain);
    } else if (typeWord == "Implementation") {
        readObject(KRudImplementation::ClassId, readPlain);
    } else if (typeWord == "BindingTable" || typeWord == "BindingOperator") {
        // Both hold the operator's block: tables keep no files here.
        const bool table = typeWord == "BindingTable";
        // Tables and operators share the base class that the cast below names, so one function
        // reads both.
        readObject(table ? KRudBindingTable::ClassId : KRudBindingOperator::ClassId,
                   [this](KRudObject& object) {
            // A failure is taken over as the reader's error, but the object is still registered
            // and connected.
            if (!KRudReadBindingOperator(*mRud, mPropertyReader,
                                         static_cast<KRudBindingTableBase&>(object)))
                SetErrorFromFieldFile();
        });
    } else if (typeWord == "Collection") {
        readObject(KRudCollection::ClassId, readPlain);
    } else if (typeWord == "Document") {
        readObject(KRudDocument::ClassId, readPlain);
    } else if (typeWord == "LayeredTexture") {
        readObject(KRudLayeredTexture::ClassId, [this](KRudObject& texture) {
            // The blend modes are only noted here. DoRead applies them after the connections.
            mBlendModes.Read(*mRud, mPropertyReader, static_cast<KRudLayeredTexture&>(texture));
        });
    } else if (typeWord == "ObjectMetaData") {
        // Only properties are read, without the "Version" field that readPlain takes first.
        readObject(KRudObjectMetaData::ClassId, [this](KRudObject& data) { ReadProperties(data); });
    } else {
        // Type words unknown to this reader are kept as generic objects, so their properties and
        // connections are not lost.
        ReadGenericObject(destination, typeWord, subType, name, id, referenceObject,
                          KRudTakeNodeContainer::ClassId);
    }
}

// Creates the attribute for the sub-type, reads the fields particular to it and then the
// properties common to all. The caller registers the result; null means there is nothing to
// register.
KRudObject* KRudReaderRud7::ReadNodeAttribute(const KString& subType, const KString& name,
                                              int64_t id, KRudObject* referenceObject)
{
    // Id 0 would resolve to the scene's root node in FindObjectById, so an attribute could not be
    // reached under it.
    if (id == 0)
        return nullptr;
    const auto create = [&](const KRudClassId& classId) {
        return GetOrCreate(classId, referenceObject, name);
    };
    KRudObject* attribute = nullptr;
    if (subType == "Null") {
        // The assignment sits inside the cast on purpose: attribute keeps whatever was created,
        // even if it is not of the expected class, and the common property read at the end still
        // applies to it.
        if (auto* null = KRudCast<KRudNull>(attribute = create(KRudNull::ClassId)))
            KRudReadNull(*mRud, *null);
    } else if (subType == "Light") {
        if (auto* light = KRudCast<KRudLight>(attribute = create(KRudLight::ClassId)))
            KRudReadLight(*mRud, *light);
    } else if (subType == "Camera") {
        if (auto* camera = KRudCast<KRudCamera>(attribute = create(KRudCamera::ClassId)))
            KRudReadCamera(*mRud, *camera);
    } else if (subType == "CameraStereo") {
        // Returns by itself because the properties are read here, before the precomputed file, and
        // the common read at the end would repeat them. If nothing was created, control falls
        // through and returns null.
        if ((attribute = create(KRudCameraStereo::ClassId))) {
            mRud->FieldReadNamedInt("Version", 0);
            ReadProperties(*attribute);
            // The precomputed file is looked for in binary files only.
            if (mRud->IsBinary())
                ReadCameraStereoPrecompFile(*static_cast<KRudCameraStereo*>(attribute));
            return attribute;
        }
    } else if (subType == "CameraSwitcher") {
        if (auto* switcher =
                KRudCast<KRudCameraSwitcher>(attribute = create(KRudCameraSwitcher::ClassId)))
            KRudReadCameraSwitcher(*mRud, *switcher);
    } else if (subType == "Optical") {
        // Has no fields of its own: the common property read at the end is all it needs.
        attribute = create(KRudOpticalReference::ClassId);
    } else if (const KMarkerRow* row = FindRow(kMarkers, subType)) {
        if (auto* marker = KRudCast<KRudMarker>(attribute = create(KRudMarker::ClassId))) {
            // The type comes from the sub-type word in the header, not from the block, and is set
            // before the block is read.
            marker->SetType(row->mType);
            KRudReadMarker(*mRud, *marker);
        }
    } else if (const KSkeletonRow* row = FindRow(kSkeletons, subType)) {
        if (auto* skeleton = KRudCast<KRudSkeleton>(attribute = create(KRudSkeleton::ClassId))) {
            skeleton->SetSkeletonType(row->mType);
            KRudReadSkeleton(*mRud, *skeleton);
        }
    } else {
        // An unknown sub-type gets a class registered beneath the node attribute class, and the
        // object is created from that class directly.
        const KRudClassId classId = KRudGetOrRegisterClass(
            *mManager, "NodeAttribute", subType.Buffer(), KRudNodeAttribute::ClassId);
        attribute = KRudGetOrCreateObject(*mManager, mTemplates, referenceObject, name.Buffer(),
                                          classId);
    }
    if (attribute)
        ReadProperties(*attribute);
    return attribute;
}

// Nodes belong to the leading types, so those the entries name are already registered when a pose
// is read.
void KRudReaderRud7::ReadPose(KRudPose& pose)
{
    ReadProperties(pose);
    // Entries name their nodes by id alone: 0 is no root node here.
    KRudReadPoseNodes(*mRud, pose, [this](KRud& rud) {
        // A missing "Node" field reads as 0 and is looked up in the table itself, not through
        // FindObjectById, which would give the root node. -1 gives null without a lookup, and so
        // does an id whose object is not a node.
        const int64_t id = rud.FieldReadNamedLongLong("Node", 0);
        return id == -1 ? nullptr : KRudCast<KRudNode>(mObjectIds.Find(id));
    });
}

KRudObject* KRudReaderRud7::ReadSurfaceMaterial(const KString& name, const KString& subType,
                                                KRudObject* referenceObject)
{
    return KRudReadSurfaceMaterial(*mRud, *mManager, mTemplates, mPropertyReader, name, subType,
                                   referenceObject);
}

// Finds the class for the type word and sub-type, or registers a new one beneath parent. Only
// properties are read, so other fields in the block are passed over.
void KRudReaderRud7::ReadGenericObject(KRudDocument& destination, const KString& typeWord,
                                       const KString& subType, const KString& name, int64_t id,
                                       KRudObject* referenceObject, const KRudClassId& parent)
{
    const KRudClassId classId =
        KRudGetOrRegisterClass(*mManager, typeWord.Buffer(), subType.Buffer(), parent);
    KRudObject* object =
        KRudGetOrCreateObject(*mManager, mTemplates, referenceObject, name.Buffer(), classId);
    if (!object)
        return;
    ReadProperties(*object);
    RegisterAndConnectObject(id, object, &destination);
}

// Creation by class id goes through here, so that the templates from the definitions and the
// referenced object are applied alike for every type. Passing null as the reference rules out an
// instance, as for generic nodes.
KRudObject* KRudReaderRud7::GetOrCreate(const KRudClassId& classId, KRudObject* referenceObject,
                                        const KString& name)
{
    return KRudGetOrCreate(*mManager, mTemplates, classId, referenceObject, name.Buffer());
}

// Node attribute entries are accepted among the properties of every object read this way, and the
// result is dropped: a failed property read does not stop the object from being registered.
void KRudReaderRud7::ReadProperties(KRudObject& object)
{
    ReadObjectProperties(object, true);
}

bool KRudReaderRud7::ReadObjectProperties(KRudObject& object, bool acceptNodeAttributeEntries)
{
    return mPropertyReader.ReadPropertiesAndFlags(*mRud, &object, acceptNodeAttributeEntries);
}

// The version is read ahead of the properties, with 100 as the default, and its value is not used.
void KRudReaderRud7::ReadPlainObject(KRudObject& object)
{
    mRud->FieldReadNamedInt("Version", 100);
    ReadProperties(object);
}

}  // namespace rudsdk_20102
