#include "rudfilesdk/io/krudscenepreparation.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudscenemembers.h"
#include "rudfilesdk/io/krudscenerenamer.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/krudlayer/krudgeometrybase.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/krudplugins/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

struct KObjectDestroyer {
    void operator()(KRudObject* object) const { object->Destroy(); }
};

// The textures connected to one property, in connection order.
std::vector<KRudObject*> ConnectedTextures(const KRudProperty& property)
{
    std::vector<KRudObject*> textures;
    const int count = property.GetSrcObjectCountOfClass(KRudTexture::ClassId);
    for (int i = 0; i < count; ++i)
        textures.push_back(property.GetSrcObjectOfClass(KRudTexture::ClassId, i));
    return textures;
}

}  // namespace

KRudScenePreparation::KRudScenePreparation() = default;

KRudScenePreparation::~KRudScenePreparation() { Restore(); }

bool KRudScenePreparation::Begin(KRudScene& scene)
{
    if (mDepth++ > 0)
        return false;
    mScene = &scene;
    return true;
}

bool KRudScenePreparation::End()
{
    if (mDepth == 0 || --mDepth > 0)
        return false;
    Restore();
    return true;
}

void KRudScenePreparation::RecordName(KRudObject& object)
{
    mUndo.push_back([&object, name = KString(object.GetName())] {
        if (!(name == object.GetName()))
            object.SetName(name.Buffer());
    });
}

void KRudScenePreparation::RecordNames(KRudScene& scene)
{
    std::vector<std::pair<KRudObject*, KString>> names;
    KRudForEachSceneMember(scene, [&names](KRudObject& object) {
        names.emplace_back(&object, KString(object.GetName()));
    });
    names.emplace_back(&scene, KString(scene.GetName()));
    mUndo.push_back([names = std::move(names)] {
        for (const auto& [object, name] : names) {
            if (!(name == object->GetName()))
                object->SetName(name.Buffer());
        }
    });
}

void KRudScenePreparation::RecordProperty(const KRudProperty& property)
{
    const int type = property.GetPropertyDataType().GetType();
    if (type == eRUD_KSTRING) {
        KString text;
        if (property.Get(&text, type))
            mUndo.push_back([property, text] { KRudProperty(property).Set(&text, eRUD_KSTRING); });
        return;
    }
    // Every other value type the writers change fits in a matrix of doubles.
    if (type <= eRUD_UNDEFINED || type > eRUD_TIME)
        return;
    double value[16] = {};
    if (property.Get(value, type)) {
        std::vector<double> kept(value, value + 16);
        mUndo.push_back([property, type, kept] { KRudProperty(property).Set(kept.data(), type); });
    }
}

void KRudScenePreparation::RecordCurve(KFCurve& curve)
{
    std::shared_ptr<KFCurve> copy(KFCurve::Create());
    copy->CopyFrom(curve);
    mUndo.push_back([&curve, copy] { curve.CopyFrom(*copy); });
}

void KRudScenePreparation::RecordPoints(KRudGeometryBase& geometry)
{
    const int count = geometry.GetControlPointsCount();
    std::vector<KRudVector4> points(geometry.GetControlPoints(), geometry.GetControlPoints() + count);
    // The normals as one block each way: a mesh holds millions of them.
    std::vector<KRudVector4> normals;
    KRudLayerElementArrayTemplate<KRudVector4>* normalArray = nullptr;
    if (geometry.GetNormals(&normalArray) && normalArray) {
        const int normalCount = normalArray->GetCount();
        if (KRudVector4* items = normalCount > 0 ? normalArray->GetLocked(KRudLayerElementArray::eLOCK_READ) : nullptr) {
            normals.assign(items, items + normalCount);
            normalArray->Release(&items);
        }
    }
    mUndo.push_back([&geometry, points = std::move(points), normals = std::move(normals)] {
        geometry.InitControlPoints(static_cast<int>(points.size()));
        KRudVector4* target = geometry.GetControlPoints();
        for (size_t i = 0; i < points.size(); ++i)
            target[i] = points[i];
        KRudLayerElementArrayTemplate<KRudVector4>* restored = nullptr;
        if (geometry.GetNormals(&restored) && restored) {
            restored->SetCount(static_cast<int>(normals.size()));
            if (KRudVector4* items = normals.empty() ? nullptr : restored->GetLocked(KRudLayerElementArray::eLOCK_WRITE)) {
                std::copy(normals.begin(), normals.end(), items);
                restored->Release(&items);
            }
        }
    });
}

void KRudScenePreparation::RecordTextureLayers(KRudScene& scene, KRudSdkManager& manager)
{
    // Layers of each geometry, kept as copies on a mesh of no scene.
    std::vector<std::pair<KRudLayerContainer*, std::shared_ptr<KRudMesh>>> layers;
    // Textures of each material channel.
    std::vector<std::pair<KRudProperty, std::vector<KRudObject*>>> channels;
    KRudForEachSceneMember(scene, [&](KRudObject& object) {
        if (auto* geometry = KRudCast<KRudGeometryBase>(&object)) {
            std::shared_ptr<KRudMesh> copy(KRudMesh::Create(&manager, ""), KObjectDestroyer());
            if (copy) {
                copy->CopyLayers(*geometry);
                layers.emplace_back(geometry, std::move(copy));
            }
        } else if (auto* material = KRudCast<KRudSurfaceMaterial>(&object)) {
            for (const char* name : kTextureChannelProperties) {
                KRudProperty channel = material->FindProperty(name, true);
                if (channel.IsValid())
                    channels.emplace_back(channel, ConnectedTextures(channel));
            }
        }
    });
    mUndo.push_back([layers = std::move(layers), channels = std::move(channels)] {
        for (const auto& [geometry, copy] : layers)
            geometry->CopyLayers(*copy);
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

void KRudScenePreparation::Record(std::function<void()> undo) { mUndo.push_back(std::move(undo)); }

void KRudScenePreparation::Restore()
{
    // Taken first: an undo step may end a nested preparation of its own.
    std::vector<std::function<void()>> undo;
    undo.swap(mUndo);
    for (auto step = undo.rbegin(); step != undo.rend(); ++step)
        (*step)();
    mScene = nullptr;
    mDepth = 0;
}

void KRudPrepareScene(KRudScene& scene, KRudSdkManager& manager, KRudScenePreparation& preparation,
                      int renamingCase, bool moveTextures)
{
    preparation.RecordNames(scene);
    KRudSceneRenamer(&scene).RenameFor(renamingCase);
    if (moveTextures) {
        preparation.RecordTextureLayers(scene, manager);
        KRudTextureLayerConverter(&manager).MoveTexturesToLayers(&scene);
    }
}

}  // namespace rudsdk_20102
