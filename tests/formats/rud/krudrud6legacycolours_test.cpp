// The colour properties older readers look for, which the RUD 6 writer puts
// on a material for the length of its block, go again however the block
// ends: memory that runs out while they are put leaves the material with
// its own properties and values only.

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/write6/internal/krudrud6legacycolours.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "tests/formats/support/kallocationfailure.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

TEST(KRudLegacyColourPropertiesTest, MemoryRunningOutAnywhereLeavesTheMaterialAsItWas)
{
    const KManagerPtr manager = MakeManager();
    ASSERT_TRUE(manager);
    KRudScene* scene = KRudScene::Create(manager.get(), "Scene");
    KRudSurfacePhong* material = KRudSurfacePhong::Create(manager.get(), "Paint");
    scene->AddMember(material);
    // A name the material holds of its own gets its value back.
    KRudProperty own = KRudProperty::CreateOnObject(material, "Shininess", KRudGetDataType(eDT_NUMBER));
    const double shininess = 7.0;
    own.Set(&shininess, eRUD_NUMBER);
    const std::vector<std::string> described = DescribeScene(*scene);

    long allocations = 0;
    {
        const KAllocationFailure failure(0);
        const KRudLegacyColourProperties legacy(*material);
        allocations = failure.GetCount();
    }
    ASSERT_GT(allocations, 0);
    EXPECT_EQ(DescribeScene(*scene), described);
    for (long failing = 1; failing <= allocations; ++failing) {
        {
            const KAllocationFailure failure(failing);
            try {
                const KRudLegacyColourProperties legacy(*material);
            } catch (const std::bad_alloc&) {
            }
        }
        ASSERT_EQ(DiffDescriptions(described, DescribeScene(*scene), 0.0), std::vector<std::string>())
            << "allocation " << failing << " of " << allocations;
    }
}

}  // namespace
}  // namespace rudsdk_20102
