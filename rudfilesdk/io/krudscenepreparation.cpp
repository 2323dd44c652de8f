#include "rudfilesdk/io/krudscenepreparation.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/internal/krudscenemembers.h"
#include "rudfilesdk/io/krudscenerenamer.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometrybase.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// The textures connected to one property, in connection order.
std::vector<KRudObject*> ConnectedTextures(const KRudProperty& property)
{
    std::vector<KRudObject*> textures;
    const int count = property.GetSrcObjectCountOfClass(KRudTexture::ClassId);
    for (int i = 0; i < count; ++i)
        textures.push_back(property.GetSrcObjectOfClass(KRudTexture::ClassId, i));
    return textures;
}

// The array holds items again; left alone when it does already (writing a
// material element's array reconnects its node's materials).
template <typename T>
void PutItemsBack(KRudLayerElementArrayTemplate<T>& array, const std::vector<T>& items)
{
    if (KRudLayerElementItems(array) == items)
        return;
    T* block = KRudResizeAndLock(array, static_cast<int>(items.size()), KRudLayerElementArray::eLOCK_WRITE);
    if (!block)
        return;
    std::copy(items.begin(), items.end(), block);
    array.Release(&block);
}

// What the texture move changes in one geometry's layers, and its undoing.
// The move detaches UV sets and places them in other channels or layers
// (a set placed twice the second time as a copy), adds texture elements
// and layers, pads short texture index arrays and rebuilds the material
// elements' arrays; it never changes a UV set's items nor any other slot.
class KTextureSlots {
public:
    explicit KTextureSlots(KRudLayerContainer& geometry) : mGeometry(geometry)
    {
        mLayers.resize(static_cast<size_t>(geometry.GetLayerCount()));
        for (size_t l = 0; l < mLayers.size(); ++l) {
            const KRudLayer& layer = *geometry.GetLayer(static_cast<int>(l));
            KLayer& kept = mLayers[l];
            for (int c = 0; c < kTextureChannelCount; ++c) {
                kept.mUVs[c] = layer.GetUVs(kFirstChannel + c);
                kept.mTextures[c] = layer.GetTextures(kFirstChannel + c);
                if (kept.mTextures[c])
                    kept.mTextureIndexCounts[c] = kept.mTextures[c]->GetIndexArray().GetCount();
                mKept.insert(kept.mUVs[c]);
                mKept.insert(kept.mTextures[c]);
            }
            if ((kept.mMaterials = layer.GetMaterials())) {
                kept.mMapping = kept.mMaterials->GetMappingMode();
                kept.mReference = kept.mMaterials->GetReferenceMode();
                kept.mMaterialItems = KRudLayerElementItems(kept.mMaterials->GetDirectArray());
                kept.mMaterialIndices = KRudLayerElementItems(kept.mMaterials->GetIndexArray());
            }
        }
    }

    void Restore()
    {
        // Every channel slot is emptied; what the move made is destroyed.
        for (int l = 0; l < mGeometry.GetLayerCount(); ++l) {
            KRudLayer& layer = *mGeometry.GetLayer(l);
            for (int type = kFirstChannel; type < kFirstChannel + kTextureChannelCount; ++type) {
                KRudLayerElement* uvs = layer.GetUVs(type);
                KRudLayerElement* textures = layer.GetTextures(type);
                layer.SetUVs(nullptr, type);
                layer.SetTextures(type, nullptr);
                for (KRudLayerElement* element : {uvs, textures}) {
                    if (element && mKept.count(element) == 0)
                        element->Destroy();
                }
            }
        }
        const int layerCount = static_cast<int>(mLayers.size());
        mGeometry.TruncateLayers(layerCount);
        while (mGeometry.GetLayerCount() < layerCount)
            mGeometry.CreateLayer();
        for (int l = 0; l < layerCount; ++l) {
            KRudLayer& layer = *mGeometry.GetLayer(l);
            const KLayer& kept = mLayers[static_cast<size_t>(l)];
            for (int c = 0; c < kTextureChannelCount; ++c) {
                if (kept.mUVs[c])
                    layer.SetUVs(kept.mUVs[c], kFirstChannel + c);
                if (KRudLayerElementTexture* textures = kept.mTextures[c]) {
                    layer.SetTextures(kFirstChannel + c, textures);
                    if (textures->GetIndexArray().GetCount() != kept.mTextureIndexCounts[c])
                        textures->GetIndexArray().Resize(kept.mTextureIndexCounts[c]);
                }
            }
            if (KRudLayerElementMaterial* materials = kept.mMaterials) {
                materials->SetMappingMode(kept.mMapping);
                materials->SetReferenceMode(kept.mReference);
                PutItemsBack(materials->GetDirectArray(), kept.mMaterialItems);
                PutItemsBack(materials->GetIndexArray(), kept.mMaterialIndices);
            }
        }
    }

private:
    static constexpr int kFirstChannel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

    struct KLayer {
        KRudLayerElementUV* mUVs[kTextureChannelCount] = {};
        KRudLayerElementTexture* mTextures[kTextureChannelCount] = {};
        int mTextureIndexCounts[kTextureChannelCount] = {};
        KRudLayerElementMaterial* mMaterials = nullptr;
        KRudLayerElement::EMappingMode mMapping = KRudLayerElement::eNONE;
        KRudLayerElement::EReferenceMode mReference = KRudLayerElement::eDIRECT;
        std::vector<KRudSurfaceMaterial*> mMaterialItems;
        std::vector<int> mMaterialIndices;
    };

    KRudLayerContainer& mGeometry;
    std::vector<KLayer> mLayers;
    // The recorded elements: every other one in a channel slot is the move's.
    std::unordered_set<const KRudLayerElement*> mKept;
};

// What the passes that connect the layer elements' materials and textures
// to the nodes change in one geometry, and its undoing: they connect
// objects to the nodes, turn direct elements into index-to-direct ones and
// rewrite the indices and a texture element's direct array to the node's
// order. A material element's direct array is a view of its node's
// materials and follows them.
class KLayerConnections {
public:
    explicit KLayerConnections(KRudGeometry& geometry)
    {
        KRudDstObjectsOfClass(geometry.GetRootProperty(), KRudNode::ClassId, mNodes);
        for (KRudObject* node : mNodes) {
            std::vector<KRudObject*> sources;
            for (const KRudClassId* classId : {&KRudSurfaceMaterial::ClassId, &KRudTexture::ClassId}) {
                std::vector<KRudObject*> ofClass;
                KRudSrcObjectsOfClass(node->GetRootProperty(), *classId, ofClass);
                sources.insert(sources.end(), ofClass.begin(), ofClass.end());
            }
            mSources.push_back(std::move(sources));
        }
        for (int l = 0; l < geometry.GetLayerCount(); ++l) {
            KRudLayer& layer = *geometry.GetLayer(l);
            if (KRudLayerElementMaterial* materials = layer.GetMaterials())
                Keep(layer, materials, kMaterialSlot);
            for (int type = kFirstChannel; type < kFirstChannel + kTextureChannelCount; ++type) {
                if (KRudLayerElementTexture* textures = layer.GetTextures(type))
                    Keep(layer, textures, type);
            }
        }
    }

    // The materials and textures the elements point at that belong to a
    // document other than scene, each with it.
    void ListObjectsOfOtherDocuments(KRudScene& scene,
                                     std::vector<std::pair<KRudObject*, KRudDocument*>>& list) const
    {
        const auto add = [&](KRudObject* object) {
            KRudDocument* document = object ? object->GetDocument() : nullptr;
            if (document && document != &scene)
                list.emplace_back(object, document);
        };
        for (const KElement& kept : mElements) {
            for (KRudTexture* texture : kept.mTextures)
                add(texture);
            if (kept.mSlot == kMaterialSlot) {
                auto& direct = static_cast<KRudLayerElementMaterial*>(kept.mElement)->GetDirectArray();
                for (int i = 0; i < direct.GetCount(); ++i)
                    add(direct.GetAt(i));
            }
        }
    }

    void Restore()
    {
        for (size_t n = 0; n < mNodes.size(); ++n) {
            KRudProperty root(mNodes[n]->GetRootProperty());
            const std::vector<KRudObject*>& kept = mSources[n];
            for (const KRudClassId* classId : {&KRudSurfaceMaterial::ClassId, &KRudTexture::ClassId}) {
                std::vector<KRudObject*> now;
                KRudSrcObjectsOfClass(mNodes[n]->GetRootProperty(), *classId, now);
                for (KRudObject* object : now) {
                    if (std::find(kept.begin(), kept.end(), object) == kept.end())
                        root.DisconnectSrcObject(object);
                }
            }
        }
        for (KElement& kept : mElements) {
            KRudLayer& layer = *kept.mLayer;
            if (kept.mSlot == kMaterialSlot) {
                auto* materials = static_cast<KRudLayerElementMaterial*>(kept.mElement);
                if (!layer.GetMaterials())
                    layer.SetMaterials(materials);
                materials->SetReferenceMode(kept.mReference);
                PutItemsBack(materials->GetIndexArray(), kept.mIndices);
                materials->ResetView();
                continue;
            }
            auto* textures = static_cast<KRudLayerElementTexture*>(kept.mElement);
            if (!layer.GetTextures(kept.mSlot))
                layer.SetTextures(kept.mSlot, textures);
            textures->SetReferenceMode(kept.mReference);
            PutItemsBack(textures->GetDirectArray(), kept.mTextures);
            PutItemsBack(textures->GetIndexArray(), kept.mIndices);
        }
    }

private:
    static constexpr int kMaterialSlot = 0;
    static constexpr int kFirstChannel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

    struct KElement {
        KRudLayer* mLayer;
        int mSlot;  // kMaterialSlot or the texture channel's type
        KRudLayerElement* mElement;
        KRudLayerElement::EReferenceMode mReference;
        std::vector<int> mIndices;
        std::vector<KRudTexture*> mTextures;
    };

    template <class Element>
    void Keep(KRudLayer& layer, Element* element, int slot)
    {
        KElement kept{&layer, slot, element, element->GetReferenceMode(),
                      KRudLayerElementItems(element->GetIndexArray()), {}};
        if constexpr (std::is_same<Element, KRudLayerElementTexture>::value)
            kept.mTextures = KRudLayerElementItems(element->GetDirectArray());
        // Nothing writes what a geometry without a node points at; the
        // passes would destroy it.
        if (mNodes.empty()) {
            if (slot == kMaterialSlot)
                layer.SetMaterials(nullptr);
            else
                layer.SetTextures(slot, nullptr);
        }
        mElements.push_back(std::move(kept));
    }

    std::vector<KRudObject*> mNodes;
    // The materials and textures of each node, in mNodes' order.
    std::vector<std::vector<KRudObject*>> mSources;
    std::vector<KElement> mElements;
};

// Property values, given back where they differ from the kept ones: a
// write prepares every property of every node, and changes few. Every
// value type the writers change is a text or fits in a matrix of doubles;
// each keeps the doubles its type needs.
class KPropertyValues {
public:
    void Add(const KRudProperty& property)
    {
        const int type = property.GetPropertyDataType().GetType();
        if (type == eRUD_KSTRING) {
            KString text;
            if (property.Get(&text, type)) {
                mEntries.push_back({property, type, mTexts.size()});
                mTexts.push_back(text);
            }
            return;
        }
        if (type <= eRUD_UNDEFINED || type > eRUD_TIME)
            return;
        double value[kMaxDoubles] = {};
        if (property.Get(value, type)) {
            mEntries.push_back({property, type, mNumbers.size()});
            mNumbers.insert(mNumbers.end(), value, value + DoublesOf(type));
        }
    }

    bool IsEmpty() const { return mEntries.empty(); }

    // The values in the reverse order of their recording.
    void Restore()
    {
        for (auto entry = mEntries.rbegin(); entry != mEntries.rend(); ++entry) {
            KRudProperty& property = entry->mProperty;
            if (entry->mType == eRUD_KSTRING) {
                const KString& kept = mTexts[entry->mFirst];
                KString now;
                if (!property.Get(&now, eRUD_KSTRING) || !(now == kept))
                    property.Set(&kept, eRUD_KSTRING);
                continue;
            }
            const double* kept = mNumbers.data() + entry->mFirst;
            double now[kMaxDoubles] = {};
            const size_t bytes = sizeof(double) * DoublesOf(entry->mType);
            if (!property.Get(now, entry->mType) || std::memcmp(now, kept, bytes) != 0)
                property.Set(kept, entry->mType);
        }
    }

private:
    static constexpr int kMaxDoubles = 16;

    // The doubles a value of a number type takes (any scalar fits in one).
    static size_t DoublesOf(int type)
    {
        switch (type) {
        case eRUD_VECTOR2: return 2;
        case eRUD_VECTOR: return 3;
        case eRUD_VECTOR4: return 4;
        case eRUD_MATRIX: return kMaxDoubles;
        default: return 1;
        }
    }

    struct Entry {
        KRudProperty mProperty;
        int mType;
        size_t mFirst;  // of its value in mTexts or mNumbers
    };
    std::vector<Entry> mEntries;
    std::vector<double> mNumbers;
    std::vector<KString> mTexts;
};

// The control points of a geometry (a shape too) and the directions of its
// layers, its normals, tangents and binormals: what a move of its points
// changes. The directions are kept as one block each way: a mesh holds
// millions of them.
class KPointsAndDirections {
public:
    explicit KPointsAndDirections(KRudGeometryBase& geometry)
        : mGeometry(&geometry),
          mPoints(geometry.GetControlPoints(), geometry.GetControlPoints() + geometry.GetControlPointsCount())
    {
        for (int l = 0; l < geometry.GetLayerCount(); ++l) {
            const KRudLayer* layer = geometry.GetLayer(l);
            if (!layer)
                continue;
            for (KRudLayerElementTemplate<KRudVector4>* element :
                 {static_cast<KRudLayerElementTemplate<KRudVector4>*>(layer->GetNormals()),
                  static_cast<KRudLayerElementTemplate<KRudVector4>*>(layer->GetTangents()),
                  static_cast<KRudLayerElementTemplate<KRudVector4>*>(layer->GetBinormals())}) {
                if (element)
                    mDirections.emplace_back(&element->GetDirectArray(),
                                             KRudLayerElementItems(element->GetDirectArray()));
            }
        }
    }

    void Restore() const
    {
        mGeometry->InitControlPoints(static_cast<int>(mPoints.size()));
        std::copy(mPoints.begin(), mPoints.end(), mGeometry->GetControlPoints());
        for (const auto& [array, items] : mDirections)
            KRudSetLayerElementItems(*array, items.data(), static_cast<int>(items.size()));
    }

private:
    KRudGeometryBase* mGeometry;
    std::vector<KRudVector4> mPoints;
    std::vector<std::pair<KRudLayerElementArrayTemplate<KRudVector4>*, std::vector<KRudVector4>>> mDirections;
};

}  // namespace

KRudScenePreparation::KRudScenePreparation() = default;

KRudScenePreparation::~KRudScenePreparation()
{
    // A step that failed has nobody left to tell.
    try {
        Restore();
    } catch (...) {
    }
}

bool KRudScenePreparation::Begin(KRudScene& scene)
{
    if (Prepares(scene)) {
        ++mFrames.back().mDepth;
        return false;
    }
    KRudSdkManager* manager = scene.GetRudSdkManager();
    mFrames.push_back({&scene, &scene, manager, scene.GetUniqueID(), 1, {}});
    return true;
}

bool KRudScenePreparation::End()
{
    if (!IsPrepared())
        return false;
    if (!IsSceneGone() && --mFrames.back().mDepth > 0)
        return false;
    std::exception_ptr failure;
    RestoreInnermost(failure);
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

bool KRudScenePreparation::Prepares(const KRudScene& scene) const
{
    return IsPrepared() && mFrames.back().mScene == &scene && !IsSceneGone();
}

bool KRudScenePreparation::IsSceneGone() const { return !mFrames.empty() && IsGone(mFrames.back()); }

bool KRudScenePreparation::IsGone(const KFrame& frame)
{
    if (!frame.mManager)
        return false;
    // Only an object the manager still lists may be read.
    const int count = KRudSdkManager::GetSceneCount(frame.mManager);
    for (int i = 0; i < count; ++i) {
        if (KRudSdkManager::GetScene(frame.mManager, i) == frame.mListed)
            return frame.mListed->GetUniqueID() != frame.mSceneId;
    }
    return true;
}

std::vector<std::function<void()>>& KRudScenePreparation::Records()
{
    if (mFrames.empty())
        mFrames.push_back({nullptr, nullptr, nullptr, 0, 0, {}});
    return mFrames.back().mUndo;
}

void KRudScenePreparation::RecordName(KRudObject& object)
{
    Records().push_back([&object, name = KString(object.GetName())] {
        if (!(name == object.GetName()))
            object.SetName(name.Buffer());
    });
}

void KRudScenePreparation::RecordCurrentTakes(KRudScene& scene)
{
    std::vector<std::pair<KRudTakeNodeContainer*, int>> current;
    KRudForEachSourceObject(scene.GetRootProperty(), [&current](KRudObject* member) {
        if (auto* container = KRudCast<KRudTakeNodeContainer>(member))
            current.push_back({container, container->GetCurrentTakeNodeIndex()});
    });
    Record([current = std::move(current)] {
        for (const auto& [container, index] : current) {
            if (container->GetCurrentTakeNodeIndex() != index)
                container->SetCurrentTakeNodeByIndex(index);
        }
    });
}

void KRudScenePreparation::RecordNames(KRudScene& scene)
{
    // The renamers give an object the name space its new name starts with,
    // which is given back with the name.
    struct KNamed {
        KRudObject* mObject;
        KString mName;
        KString mNameSpace;
    };
    std::vector<KNamed> names;
    const auto record = [&names](KRudObject& object) {
        names.push_back({&object, KString(object.GetName()), object.GetNameSpaceOnly()});
    };
    KRudForEachSceneMember(scene, record);
    record(scene);
    Records().push_back([names = std::move(names)] {
        for (const KNamed& named : names) {
            if (!(named.mName == named.mObject->GetName()))
                named.mObject->SetName(named.mName.Buffer());
            if (!(named.mNameSpace == named.mObject->GetNameSpaceOnly()))
                named.mObject->SetNameSpace(named.mNameSpace);
        }
    });
}

void KRudScenePreparation::RecordProperty(const KRudProperty& property)
{
    auto values = std::make_shared<KPropertyValues>();
    values->Add(property);
    if (!values->IsEmpty())
        Records().push_back([values] { values->Restore(); });
}

void KRudScenePreparation::RecordProperties(KRudObject& object)
{
    auto values = std::make_shared<KPropertyValues>();
    for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
         property = object.GetNextProperty(property))
        values->Add(property);
    if (!values->IsEmpty())
        Records().push_back([values] { values->Restore(); });
}

void KRudScenePreparation::RecordCurve(KFCurve& curve)
{
    std::shared_ptr<KFCurve> copy(KFCurve::Create());
    copy->CopyFrom(curve);
    Records().push_back([&curve, copy] { curve.CopyFrom(*copy); });
}

void KRudScenePreparation::RecordPoints(KRudGeometryBase& geometry)
{
    // A move through a pivot moves a geometry's shapes with it.
    std::vector<KPointsAndDirections> kept;
    kept.emplace_back(geometry);
    if (auto* withShapes = KRudCast<KRudGeometry>(&geometry)) {
        for (int s = 0; s < withShapes->GetShapeCount(); ++s) {
            if (KRudShape* shape = withShapes->GetShape(s))
                kept.emplace_back(*shape);
        }
    }
    KRudMesh* mesh = KRudCast<KRudMesh>(&geometry);
    const bool reversed = mesh && mesh->ArePolygonsReversed();
    Records().push_back([kept = std::move(kept), mesh, reversed] {
        // The corners go back to their order first: the kept directions
        // are in it already, and reversing the polygons reverses them too.
        if (mesh && mesh->ArePolygonsReversed() != reversed)
            mesh->ReversePolygons();
        for (const KPointsAndDirections& each : kept)
            each.Restore();
    });
}

void KRudScenePreparation::RecordTextureLayers(KRudScene& scene)
{
    std::vector<std::shared_ptr<KTextureSlots>> geometries;
    // Textures of each material channel.
    std::vector<std::pair<KRudProperty, std::vector<KRudObject*>>> channels;
    KRudForEachSceneMember(scene, [&](KRudObject& object) {
        if (auto* geometry = KRudCast<KRudGeometryBase>(&object)) {
            geometries.push_back(std::make_shared<KTextureSlots>(*geometry));
        } else if (auto* material = KRudCast<KRudSurfaceMaterial>(&object)) {
            for (const char* name : kTextureChannelProperties) {
                KRudProperty channel = material->FindProperty(name, true);
                if (channel.IsValid())
                    channels.emplace_back(channel, ConnectedTextures(channel));
            }
        }
    });
    Records().push_back([geometries = std::move(geometries), channels = std::move(channels)] {
        for (const auto& slots : geometries)
            slots->Restore();
        for (const auto& [channel, textures] : channels) {
            KRudProperty property(channel);
            if (ConnectedTextures(property) == textures)
                continue;
            property.DisconnectAllSrcObjectOfClass(KRudTexture::ClassId);
            for (KRudObject* texture : textures)
                property.ConnectSrcObject(texture);
        }
    });
}

void KRudScenePreparation::RecordLayerConnections(KRudScene& scene)
{
    std::vector<std::shared_ptr<KLayerConnections>> geometries;
    // An object connected to a node of the scene joins the scene (with
    // its own sources); it leaves again, back to a document it was in.
    std::unordered_set<const KRudObject*> members;
    std::vector<std::pair<KRudObject*, KRudDocument*>> elsewhere;
    KRudForEachSceneMember(scene, [&](KRudObject& object) {
        members.insert(&object);
        if (auto* geometry = KRudCast<KRudGeometry>(&object)) {
            geometries.push_back(std::make_shared<KLayerConnections>(*geometry));
            geometries.back()->ListObjectsOfOtherDocuments(scene, elsewhere);
        }
    });
    Records().push_back([&scene, geometries = std::move(geometries), members = std::move(members),
                         elsewhere = std::move(elsewhere)] {
        for (const auto& geometry : geometries)
            geometry->Restore();
        std::vector<KRudObject*> joined;
        KRudForEachSceneMember(scene, [&](KRudObject& object) {
            if (members.count(&object) == 0)
                joined.push_back(&object);
        });
        for (KRudObject* object : joined)
            scene.RemoveMember(object);
        for (const auto& [object, document] : elsewhere) {
            if (!document->IsMember(object))
                document->AddMember(object);
        }
    });
}

void KRudScenePreparation::Record(std::function<void()> undo) { Records().push_back(std::move(undo)); }

void KRudScenePreparation::Restore()
{
    std::exception_ptr failure;
    while (!mFrames.empty())
        RestoreInnermost(failure);
    if (failure)
        std::rethrow_exception(failure);
}

void KRudScenePreparation::Abandon(const KRudScene& scene)
{
    if (!Prepares(scene))
        return;
    std::exception_ptr failure;
    RestoreInnermost(failure);
    if (failure)
        std::rethrow_exception(failure);
}

void KRudScenePreparation::RestoreInnermost(std::exception_ptr& failure)
{
    // Taken first: an undo step may end a nested preparation of its own.
    std::vector<std::function<void()>> undo;
    undo.swap(mFrames.back().mUndo);
    const bool gone = IsGone(mFrames.back());
    mFrames.pop_back();
    if (gone)
        return;
    // A step that throws (for want of memory) leaves its own change alone:
    // the other steps still run, and the first failure is passed on once
    // the preparation has ended.
    for (auto step = undo.rbegin(); step != undo.rend(); ++step) {
        try {
            (*step)();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
}

void KRudPrepareScene(KRudScene& scene, KRudSdkManager& manager, KRudScenePreparation& preparation,
                      int renamingCase, bool moveTextures)
{
    preparation.RecordNames(scene);
    KRudSceneRenamer(&scene).RenameFor(renamingCase);
    if (moveTextures) {
        preparation.RecordTextureLayers(scene);
        KRudTextureLayerConverter(&manager).MoveTexturesToLayers(&scene);
    }
}

}  // namespace rudsdk_20102
