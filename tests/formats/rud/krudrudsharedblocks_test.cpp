/*
 * Checks the block readers for shadow planes, ambient colour, visibility, shading and culling
 * against small files built in memory. Each test passes a lambda that writes the fields, reopens
 * the result through KMemoryRud, and hands it to the reader with a light or node to fill. Targets
 * are often given values beforehand, so a reader that skips a reset shows up as clearly as one
 * that misreads a field.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsharedblocks.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/rud/krudrud6testscene.h"

namespace rudsdk_20102 {
namespace {

// Writes content into a memory file and reopens it for reading.
class KMemoryRud {
public:
    // Content runs only inside this constructor, so a lambda may capture the caller's locals by
    // reference. ProjectClose fills in the buffer and its size, and the buffer must outlive both
    // the stream and the reader set on it.
    explicit KMemoryRud(const rud6test::Writer& content)
    {
        KRud writer;
        writer.ProjectCreateFile(nullptr, 6100, true);
        writer.ProjectWriteHeader();
        content(writer);
        writer.ProjectClose(&mBuffer, &mSize);
        mStream.SetBuffer(mBuffer, mSize, false);
        mRud.ProjectOpenStream(&mStream);
    }
    // Tears down in reverse order of use: the reader works on the stream and the stream on the
    // buffer, so the buffer is freed last.
    ~KMemoryRud()
    {
        mRud.ProjectClose();
        mStream.Close();
        KFree(mBuffer);
    }
    KRud& Get() { return mRud; }

private:
    void* mBuffer = nullptr;
    size_t mSize = 0;
    KMemoryFile mStream;
    KRud mRud;
};

// Count and planes are separate so that a file can claim more or fewer planes than it holds. The
// integer after each plane alternates: three planes get 0, 1, 0.
void ShadowPlanes(KRud& rud, int count, int planes)
{
    rud6test::Block(rud, "ShadowPlanes", [=](KRud& s) {
        s.FieldWriteNamedInt("Count", count);
        for (int i = 0; i < planes; ++i) {
            s.FieldWriteBegin("Plane");
            const double plane[6] = {0.0, double(i), 0.0, 0.0, 1.0, 0.0};
            s.FieldWriteDoubles(plane, 6);
            s.FieldWriteInt(i % 2);
            s.FieldWriteEnd();
        }
        s.FieldWriteNamedInt("UseShadow", 1);
        s.FieldWriteNamedDouble("ShadowIntensity", 0.75);
    });
}

TEST(KRudSharedBlocks, ShadowPlanesAreBoundedByThePlanesPresent)
{
    struct Case {
        int mCount;
        int mPlanes;
        int mExpected;
        bool mShadows;
    };
    // A count of 2^31 - 1 with one plane costs one turn; a count of 0 leaves
    // the flags alone.
    for (const Case& c : {Case{2147483647, 1, 1, true}, Case{1, 3, 1, true},
                          Case{0, 2, 0, false}, Case{-4, 2, 0, false}}) {
        SCOPED_TRACE(c.mCount);
        KMemoryRud file([&](KRud& rud) { ShadowPlanes(rud, c.mCount, c.mPlanes); });
        KRudGlobalLightSettings light;
        // A plane already present shows that the reader replaces the list: count 1 with three
        // planes must give 1, not 2, and count 0 must give 0.
        light.AddShadowPlane(KRudShadowPlane());
        KRudReadShadowPlanes(file.Get(), light);
        EXPECT_EQ(light.GetShadowPlaneCount(), c.mExpected);
        EXPECT_EQ(light.GetShadowEnable(), c.mShadows);
    }
}

TEST(KRudSharedBlocks, AmbientColourOnlyWhenTheBlockHoldsOne)
{
    KMemoryRud without([](KRud& rud) { rud6test::Block(rud, "AmbientRenderSettings", [](KRud&) {}); });
    KRudGlobalLightSettings light;
    const double before = light.GetAmbientColor().GetRed();
    KRudReadAmbientRenderSettings(without.Get(), light);
    EXPECT_EQ(light.GetAmbientColor().GetRed(), before);

    KMemoryRud with([](KRud& rud) {
        rud6test::Block(rud, "AmbientRenderSettings", [](KRud& a) {
            const double color[4] = {0.9, 0.8, 0.7, 0.6};
            a.FieldWriteNamedDoubles("AmbientLightColor", color, 4);
        });
    });
    // The same light is used again, still holding its starting colour.
    KRudReadAmbientRenderSettings(with.Get(), light);
    EXPECT_EQ(light.GetAmbientColor().GetAlpha(), 0.6);
}

TEST(KRudSharedBlocks, VisibilityShadingAndCullingOfAModel)
{
    struct Case {
        const char* mHidden;   // null: no field
        char mShading;         // 0: no field
        const char* mCulling;  // null: no field
        bool mVisible;
        int mShadingMode;
        int mCullingType;
    };
    // The second row pairs an unknown letter and an unknown culling name, which must fall back to
    // 0 and off, as absent fields do in the last row.
    const Case cases[] = {
        {"true", 'F', "CullingOnCW", false, 2, KRudNode::eCULLING_ON_CW},
        {"False", 'Q', "CullingSideways", true, 0, KRudNode::eCULLING_OFF},
        {nullptr, 'U', "CullingOnCCW", true, 5, KRudNode::eCULLING_ON_CCW},
        {nullptr, 0, nullptr, true, 0, KRudNode::eCULLING_OFF},
    };
    KRudSdkManager* manager = KRudSdkManager::Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mShadingMode);
        KMemoryRud file([&](KRud& rud) {
            if (c.mHidden)
                rud.FieldWriteNamedString("Hidden", c.mHidden);
            if (c.mShading)
                rud.FieldWriteNamedChar("Shading", c.mShading);
            if (c.mCulling)
                rud.FieldWriteNamedString("Culling", c.mCulling);
        });
        KRudNode* node = KRudNode::Create(manager, "");
        // Hidden, mode 3 and clockwise culling differ from what absent fields must give, so the
        // last row fails if a reader leaves the node untouched.
        node->SetVisibility(false);
        node->SetShadingMode(3);
        node->mCullingType = KRudNode::eCULLING_ON_CW;
        KRudReadVisibilityAndShading(file.Get(), *node);
        KRudReadCulling(file.Get(), *node);
        EXPECT_EQ(node->GetVisibility(), c.mVisible);
        EXPECT_EQ(node->GetShadingMode(), c.mShadingMode);
        EXPECT_EQ(node->mCullingType, c.mCullingType);
        node->Destroy();
    }
    manager->Destroy();
}

}  // namespace
}  // namespace rudsdk_20102
