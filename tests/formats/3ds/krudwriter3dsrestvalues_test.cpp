// Values a 3DS file holds as single floats come back from every trip as
// the file holds them: a camera's ranges whatever the file's units, and a
// material's self-illumination, which a read makes an emissive colour.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "rudfilesdk/formats/3ds/ftk/3dscamr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "tests/formats/3ds/k3dsreadfiles.h"
#include "tests/formats/3ds/k3dsrecords.h"
#include "tests/formats/3ds/k3dsscenetree.h"
#include "tests/formats/3ds/krudwriter3dstest.h"

namespace rudsdk_20102 {
namespace {

// Sends single-float values through the 3DS writer and checks them in the written file. Two tests
// build a file, then loop: ReadBack fills mScene, Write3ds writes it, and Loaded3ds opens the
// result to reach the raw record, past any scaling or colour conversion a read does. Each trip
// reads what the trip before wrote, so an error that grows from trip to trip shows. The last test
// builds its scene in code and checks one write. The options and mScene must be set before a read
// or write uses them.
struct ReleaseCamera {
    void operator()(Camera3ds** r) const { ReleaseCamera3ds(r); }
};

TEST_F(Writer3dsTest, ACamerasRangesComeBackAsTheFileHoldsThemWhateverItsUnits)
{
    // The file's ranges are 2 and 500 in its units; a read scales them to
    // the scene's, and a write of what it read puts them back.
    const struct {
        const char* mCase;
        float mMasterScale;
        bool mReferenceNode;
        bool mRescaling;
    } rows[] = {
        {"inches under a reference node", 1.0f, true, true},
        {"feet under a reference node", 12.0f, true, true},
        {"no master scale under a reference node", 0.0f, true, true},
        {"centimetres", 0.39370078f, false, true},
        {"units kept as they are", 1.0f, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mCase);
        // Each switch is set alike for both directions, because the write can undo the read's
        // scaling only when it works under the same settings.
        SetOption("Import", "ReferenceNode", row.mReferenceNode);
        SetOption("Export", "ReferenceNode", row.mReferenceNode);
        SetOption("Import", "Rescaling", row.mRescaling);
        SetOption("Export", "Rescaling", row.mRescaling);
        k3dstest::FileBuilder file;
        file.MasterScale(row.mMasterScale);
        Camera3ds* camera = k3dstest::SampleCamera("CAM1");  // ranges 2 to 500
        PutCamera3ds(file.Database(), camera);
        ReleaseCamera3ds(&camera);
        std::string path = mFolder.Path("camera.3ds");
        ASSERT_TRUE(file.Write(path));
        // The scaled planes differ from row to row, so no expected number is given. Trip 1 records
        // what it read, and the later trips must match that exactly.
        std::array<double, 2> first{};
        for (int trip = 1; trip <= 3; ++trip) {
            SCOPED_TRACE("trip " + std::to_string(trip));
            mScene = ReadBack(path);
            KRudNode* node = Named(*mScene, "CAM1");
            // Stops here on a missing node or camera, since the next line dereferences both.
            ASSERT_TRUE(node && node->GetCamera());
            const std::array<double, 2> planes{node->GetCamera()->GetNearPlane(), node->GetCamera()->GetFarPlane()};
            if (trip == 1)
                first = planes;
            EXPECT_EQ(planes, first);
            // Reusing path chains the trips: trip 1 reads camera.3ds and writes camera1.3ds, trip
            // 2 reads camera1.3ds and writes camera2.3ds.
            path = mFolder.Path("camera" + std::to_string(trip) + ".3ds");
            ASSERT_TRUE(Write3ds(path)) << mWarnings;
            Loaded3ds written(path);
            ASSERT_TRUE(written.IsLoaded());
            const auto ranges = written.Read<Camera3ds>(GetCameraByIndex3ds, 0, ReleaseCamera());
            ASSERT_TRUE(ranges);
            // Compared without a tolerance: 2 and 500 are exact in single precision, so scaling
            // there and back must land on the same floats.
            EXPECT_EQ(ranges->mNearRange, 2.0f);
            EXPECT_EQ(ranges->mFarRange, 500.0f);
        }
    }
}

// The self-illumination of the written file's material of the name; -1
// without one.
float WrittenSelfIllumination(const std::string& path, const char* name)
{
    // The value is returned as a plain float, so nothing refers to the database once this object
    // releases it. A file that fails to load skips the loop and gives -1.
    Loaded3ds written(path);
    for (uint32_t m = 0; written.IsLoaded() && m < GetMaterialCount3ds(written.Get()); ++m) {
        const auto material = written.Read<Material3ds>(GetMaterialByIndex3ds, m, ReleaseMaterial());
        if (material && std::string(material->mName.Get()) == name)
            return material->mSelfIllumPct;
    }
    // Lies outside the 0 to 1 the tests expect, so a missing material can't pass for one that
    // doesn't glow.
    return -1.0f;
}

TEST_F(Writer3dsTest, AFilesSelfIlluminationIsWrittenBackAsItWasRead)
{
    // A read gives the glowing material its diffuse colour as the emissive
    // one, as strong as it glows.
    for (const float glow : {0.2f, 0.5f, 1.0f}) {
        SCOPED_TRACE(glow);
        k3dstest::MeshRecipe cube = k3dstest::Cube();
        // The group's name is the name of the material made below, and the one
        // WrittenSelfIllumination looks for.
        cube.mGroups = {{"GLOW", {0, 1, 2}}};
        k3dstest::FileBuilder file;
        Material3ds* material = nullptr;
        InitMaterial3ds(&material);
        SetName3ds(material->mName, "GLOW");
        // Not black, so the strength of the emissive colour can be measured against it; the next
        // test has a row for black.
        material->mDiffuse = ColorF3ds{0.2f, 0.4f, 0.6f};
        material->mSelfIllumPct = glow;
        PutMaterial3ds(file.Database(), material);
        ReleaseMaterial3ds(&material);
        file.Mesh(cube).Node(k3dstest::NodeRecipe{"BOX", "", "", {0, 0, 0}, {}, {}, {}, {}, {}, {}});
        std::string path = mFolder.Path("glow.3ds");
        ASSERT_TRUE(file.Write(path));
        for (int trip = 1; trip <= 2; ++trip) {
            SCOPED_TRACE("trip " + std::to_string(trip));
            mScene = ReadBack(path);
            // Renamed before the write, so the second trip reads glow1.3ds, the writer's own
            // output, and no longer the built file.
            path = mFolder.Path("glow" + std::to_string(trip) + ".3ds");
            ASSERT_TRUE(Write3ds(path)) << mWarnings;
            EXPECT_EQ(WrittenSelfIllumination(path, "GLOW"), glow);
        }
    }
}

TEST_F(Writer3dsTest, ASelfIlluminationIsHowStrongTheEmissiveColourIsBesideTheDiffuseOne)
{
    // The expected value is emissive times its factor over diffuse times its factor. The first row
    // gives 0.2 * 0.5 / (0.2 * 1.0) = 0.5, the second 0.2 * 1.0 / (0.5 * 0.8) = 0.5. Black leaves
    // nothing to divide by, so the third row expects the emissive strength itself, 0.3.
    const struct {
        const char* mCase;
        std::array<double, 3> mDiffuse;
        double mDiffuseFactor;
        std::array<double, 3> mEmissive;
        double mEmissiveFactor;
        float mSelfIllumination;
    } rows[] = {
        {"the diffuse colour at half strength", {0.2, 0.4, 0.6}, 1.0, {0.2, 0.4, 0.6}, 0.5, 0.5f},
        {"a grey beside a dimmed diffuse colour", {0.5, 0.5, 0.5}, 0.8, {0.2, 0.2, 0.2}, 1.0, 0.5f},
        {"beside a black diffuse colour", {0.0, 0.0, 0.0}, 1.0, {0.3, 0.3, 0.3}, 1.0, 0.3f},
        {"no emissive colour", {0.5, 0.5, 0.5}, 1.0, {0.0, 0.0, 0.0}, 1.0, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mCase);
        // A new scene for each row keeps an earlier row's Glow out of the file, where the search
        // by name could meet it first.
        mScene = KRudScene::Create(mManager.get(), "Built");
        KRudSurfaceMaterial* glow = Material("Glow", row.mDiffuse);
        SetNumber(glow, "DiffuseFactor", row.mDiffuseFactor);
        SetColor(glow, "EmissiveColor", row.mEmissive);
        SetNumber(glow, "EmissiveFactor", row.mEmissiveFactor);
        Materials(MeshNode("Box", kSquare, {{0, 1, 2}}), {glow}, {0});
        const std::string path = mFolder.Path("glow.3ds");
        ASSERT_TRUE(Write3ds(path)) << mWarnings;
        // Allows a few units in the last place, as a quotient such as 0.2 / (0.5 * 0.8) need not
        // round to exactly 0.5f. The trip tests above compare exactly, since there the file's own
        // float must return.
        EXPECT_FLOAT_EQ(WrittenSelfIllumination(path, "Glow"), row.mSelfIllumination);
    }
}

}  // namespace
}  // namespace rudsdk_20102
