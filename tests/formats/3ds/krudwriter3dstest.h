// Test helper: the 3DS writer's fixture, a scene built in code written
// through the writer with the switches set, and the written file as the
// toolkit loads it.
#ifndef TESTS_FORMATS_3DS_KRUDWRITER3DSTEST_H
#define TESTS_FORMATS_3DS_KRUDWRITER3DSTEST_H

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamm.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/3dslites.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmobj.h"
#include "rudfilesdk/formats/3ds/ftk/3dsobjm.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "tests/formats/3ds/k3dsplaces.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {

// A written file as the toolkit loads it.
class Loaded3ds {
public:
    // Old toolkit errors are cleared first, so that the check at the end tells only of this load.
    // The result is kept in mLoaded, and errors raised later by Read don't change it.
    explicit Loaded3ds(const std::string& path)
    {
        ClearErrors3ds();
        mFile = OpenFile3ds(path.c_str(), "rb");
        InitDatabase3ds(&mDatabase);
        CreateDatabase3ds(mFile, mDatabase);
        mLoaded = !HasErrors3ds();
    }
    // The close and the clear name no file and so reach beyond this object: keep one Loaded3ds
    // alive at a time.
    ~Loaded3ds()
    {
        ReleaseDatabase3ds(&mDatabase);
        CloseAllFiles3ds();
        ClearErrors3ds();
    }
    // A copy would release the same database a second time.
    Loaded3ds(const Loaded3ds&) = delete;
    Loaded3ds& operator=(const Loaded3ds&) = delete;

    bool IsLoaded() const { return mLoaded; }
    // Still owned by this object; the pointer is dead once it goes.
    Database3ds* Get() const { return mDatabase; }
    // The index-th record of a kind, which Release frees when the pointer
    // goes.
    template <typename Record, typename GetRecord, typename Release>
    std::unique_ptr<Record, void (*)(Record*)> Read(GetRecord get, uint32_t index, Release) const
    {
        // Stays null when get delivers nothing; the returned pointer is then empty and its deleter
        // never runs.
        Record* record = nullptr;
        get(mDatabase, index, &record);
        // Only the type of the Release argument is used. The lambda captures nothing, so it
        // converts to the plain function pointer the return type names, and it makes a Release of
        // its own. It passes the address of its parameter because the toolkit's release functions
        // take a pointer to the pointer.
        return {record, [](Record* r) { Release()(&r); }};
    }

private:
    File3ds* mFile = nullptr;
    Database3ds* mDatabase = nullptr;
    bool mLoaded = false;
};

// This and the release types below hold no state, so that Read can make one from the type alone.
struct ReleaseMesh {
    void operator()(MeshObject3ds** r) const { ReleaseMeshObject3ds(r); }
};
struct ReleaseMaterial {
    void operator()(Material3ds** r) const { ReleaseMaterial3ds(r); }
};
struct ReleaseMotion {
    void operator()(ObjectMotion3ds** r) const { ReleaseObjectMotion3ds(r); }
};
struct ReleaseLight {
    void operator()(Light3ds** r) const { ReleaseLight3ds(r); }
};
struct ReleaseCameraMotion {
    void operator()(CameraMotion3ds** r) const { ReleaseCameraMotion3ds(r); }
};

// Tests work on mScene: AddNode and Texture add to it and Write3ds writes it. ReadBack returns a
// new scene and leaves mScene alone, so a test that wants to write what it read must assign the
// result itself.
class Writer3dsTest : public KWriterSceneTest {
protected:
    void SetUp() override
    {
        KWriterSceneTest::SetUp();
        // Sets the switches for both directions, so each test starts from the same state and names
        // only the ones it changes.
        for (const char* option : {"Texture", "Material", "Animation", "Mesh", "Light", "Camera", "AmbientLight",
                                   "Rescaling"}) {
            SetOption("Export", option, true);
            SetOption("Import", option, true);
        }
        SetOption("Export", "TexuvbyPoly", false);
        SetOption("Export", "ReferenceNode", false);
        SetOption("Import", "ReferenceNode", false);
        SetOption("Import", "Filter", false);
        SetOption("Import", "Smoothgroup", false);
    }

    // SetOption("Import", "Rescaling", true) sets "Import|AdvOptGrp|FileFormat|Max_3ds|Rescaling".
    // Call it before the read or write it is meant for.
    void SetOption(const char* direction, const char* name, bool value)
    {
        Settings().SetBoolProp((std::string(direction) + "|AdvOptGrp|FileFormat|Max_3ds|" + name).c_str(), value);
    }

    // Writes the scene; with RUD_FUZZ_SEED_DIR naming a folder
    // (fuzz/corpus/3ds/ to refresh them), the file is also kept there as a
    // seed of the reader's fuzz target.
    bool Write3ds(const std::string& path)
    {
        // A seed is kept only of a write that succeeded. Its name comes from the running test
        // alone, so a test that writes several files uses one seed path for them all.
        const bool written = WriteScene<KRudWriter3DS>(path);
        if (const char* seeds = std::getenv("RUD_FUZZ_SEED_DIR"); written && seeds && *seeds)
            KScratchFolder::SetContent(std::string(seeds) + "/writer_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".3ds",
                                       KScratchFolder::Content(path));
        return written;
    }

    // The file read back by our reader (of 3DS, or of the format given)
    // into a new scene.
    template <typename Reader = KRudReader3DS>
    KRudScene* ReadBack(const std::string& path)
    {
        KRudScene* scene = KRudScene::Create(mManager.get(), "Back");
        Reader reader(*mManager, 0);
        // EXPECT and not ASSERT, which can't be used in a function that returns a value. After a
        // failure the scene still comes back, perhaps empty, so callers check for the nodes they
        // need.
        EXPECT_TRUE(reader.FileOpen(path.c_str()));
        KRudStreamOptions* options = reader.GetReadOptions(false);
        EXPECT_TRUE(reader.Read(scene, options)) << reader.GetLastErrorString();
        options->Destroy();
        return scene;
    }

    // Without a parent the node goes under the root of mScene; a null attribute leaves it with
    // none.
    KRudNode* AddNode(const char* name, KRudNodeAttribute* attribute, KRudNode* parent = nullptr)
    {
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        (parent ? parent : mScene->GetRootNode())->AddChild(node);
        if (attribute)
            node->SetNodeAttribute(attribute);
        return node;
    }

    // Keys of the curve of the property's channel: (seconds, value) pairs.
    static KFCurve* Animate(KRudNode& node, const char* property, const char* channel,
                            std::initializer_list<std::pair<double, double>> keys)
    {
        KRudProperty found = node.FindProperty(property);
        // Called for its effect on the property, before the channel's curve is asked for; the
        // result isn't used.
        found.GetKFCurveNode(true);
        KFCurve* curve = found.GetKFCurveOfCurrentTake(channel);
        // Times become whole ticks, with any fraction cut off. The keys are appended in the order
        // given, so list them by rising time.
        for (const auto& [seconds, value] : keys)
            curve->KeyAppendFast(KTime(static_cast<int64_t>(seconds * KTime::kTicksPerSecond)),
                                 static_cast<float>(value));
        return curve;
    }

    // A textured layer-0 diffuse element of the textures (all same, the
    // index given, or by polygon).
    static KRudLayerElementTexture* Textures(KRudMesh* mesh, int layer, const std::vector<KRudTexture*>& textures,
                                             KRudLayerElement::EMappingMode mapping, std::initializer_list<int> indices)
    {
        // Adds layers until the index exists: layer 2 of a mesh with one layer adds two.
        while (mesh->GetLayerCount() <= layer)
            mesh->CreateLayer();
        KRudLayerElementTexture* element = KRudLayerElementTexture::Create(mesh, "");
        element->SetMappingMode(mapping);
        // Indices pick from the textures: with two textures and indices {1, 0} by polygon, polygon
        // 0 has the second texture and polygon 1 the first.
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        for (KRudTexture* texture : textures)
            element->GetDirectArray().Add(texture);
        for (int index : indices)
            element->GetIndexArray().Add(index);
        // ControlPointUVs passes the same 13, which keeps a mesh's textures and UVs together,
        // though SetUVs takes it as the second argument.
        mesh->GetLayer(layer)->SetTextures(13, element);
        return element;
    }

    // A new light of the type.
    KRudLight* Light(KRudLight::ELightType type)
    {
        KRudLight* light = KRudLight::Create(mManager.get(), "");
        // Set takes an address, so the enum is first copied into an int, the type eRUD_INTEGER
        // announces.
        const int value = type;
        light->LightType.Set(&value, eRUD_INTEGER);
        return light;
    }

    // Diffuse UVs by control point, direct.
    static void ControlPointUVs(KRudMesh* mesh, const std::vector<std::array<double, 2>>& uvs)
    {
        // The i-th UV belongs to control point i, so give as many as the mesh has points. Unlike
        // Textures, this makes no layer: layer 0 must be there already.
        KRudLayerElementUV* element = KRudLayerElementUV::Create(mesh, "map1");
        element->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
        element->SetReferenceMode(KRudLayerElement::eDIRECT);
        for (const auto& uv : uvs)
            element->GetDirectArray().Add(KRudVector2(uv[0], uv[1]));
        mesh->GetLayer(0)->SetUVs(element, 13);
    }

    KRudTexture* Texture(const std::string& file)
    {
        KRudTexture* texture = KRudTexture::Create(mManager.get(), "Texture");
        mScene->AddMember(texture);
        texture->SetFileName(file.c_str());
        return texture;
    }

    // Where the node stands at time 0: its translation curves, where it
    // has them.
    static KRudVector4 Position(KRudNode& node)
    {
        // Starts from the default and replaces only the axes that have a curve: a default of (1,
        // 2, 3) with an X curve at 5 gives (5, 2, 3).
        KRudVector4 position = node.GetDefaultTranslation();
        const char* const channels[3] = {"X", "Y", "Z"};
        for (int c = 0; c < 3; ++c) {
            if (KFCurve* curve = node.FindProperty("Lcl Translation").GetKFCurveOfCurrentTake(channels[c]))
                position[c] = curve->Evaluate(KTime(0));
        }
        return position;
    }

    static std::vector<int> Faces(const MeshObject3ds& mesh)
    {
        // Three point indices a face, in file order, so face f starts at 3 * f.
        std::vector<int> faces;
        for (int f = 0; f < mesh.mFaceCount; ++f)
            faces.insert(faces.end(), {mesh.mFaces[f].mV1, mesh.mFaces[f].mV2, mesh.mFaces[f].mV3});
        return faces;
    }

    // A unit square in the XY plane, its points in order round the edge: {0, 1, 2, 3} makes a quad
    // of it and {0, 1, 2} one half.
    static inline const KPoints kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
};

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_3DS_KRUDWRITER3DSTEST_H
