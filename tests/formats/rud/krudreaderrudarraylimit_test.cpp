// One budget for the bytes all arrays of an import decode to: a file whose
// arrays each stay within their own inflation, but pass the budget in all,
// is refused through the importer with the field and the object named;
// the same file with a budget just large enough reads. Every RUD version
// and form counts the same.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/rud/krudrud5fullscene.h"
#include "tests/formats/rud/krudrud6geometryscene.h"
#include "tests/formats/rud/krudrudarrayvalues.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Form;
using rud6test::KArrayValues;
using rud6test::ListForm;

// A mesh of 300 points (7,200 bytes of doubles) and 100 triangles (1,200
// bytes of corner ints) with a third list: 2,700 doubles of normals by
// point in a RUD 5 model (21,600 bytes), 300 edge ints in RUD 6 and 7
// (1,200 bytes). Lists of zeros but for the corners, which compress well.
const std::vector<double> kPoints(900, 0.0);
const std::vector<double> kNormals(2700, 0.0);
const std::vector<int> kEdges(300, 0);

std::vector<int> Corners()
{
    std::vector<int> corners;
    for (int i = 0; i < 100; ++i)
        corners.insert(corners.end(), {0, 1, -3});
    return corners;
}

struct KLimitCase {
    const char* mName;
    int mVersion;
    Form mForm;
    ListForm mLists;
    // The bytes the mesh's arrays decode to, and the array a budget one
    // byte short of them refuses, with its object.
    int64_t mArrayBytes;
    const char* mRefused;
};

const KLimitCase kCases[] = {
    {"Rud5Compressed", 5800, Form::eBINARY, ListForm::eCOMPRESSED, 7200 + 1200 + 21600, "\"Normals\" of Model::Shape"},
    {"Rud5Ascii", 5800, Form::eASCII, ListForm::eARRAY, 7200 + 1200 + 21600, "\"Normals\" of Model::Shape"},
    {"Rud6Compressed", 6100, Form::eBINARY, ListForm::eCOMPRESSED, 7200 + 1200 + 1200, "\"Edges\" of Geometry::Shape"},
    {"Rud6Ascii", 6100, Form::eASCII, ListForm::eARRAY, 7200 + 1200 + 1200, "\"Edges\" of Geometry::Shape"},
    {"Rud7Compressed", 7100, Form::eBINARY, ListForm::eCOMPRESSED, 7200 + 1200 + 1200, "\"Edges\" of Geometry::G"},
    {"Rud7PlainBigEndian", 7100, Form::eBINARY_BIG_ENDIAN, ListForm::eARRAY, 7200 + 1200 + 1200, "\"Edges\" of Geometry::G"},
    {"Rud7Ascii", 7100, Form::eASCII, ListForm::eARRAY, 7200 + 1200 + 1200, "\"Edges\" of Geometry::G"},
};

// The mesh in the shape of the version.
void WriteMesh(KRud& rud, int version, KArrayValues& lists)
{
    if (version < 6000) {
        rud5test::Model(rud, "Model::Shape", [&](KRud& m) {
            lists.Doubles(m, "Vertices", kPoints);
            lists.Ints(m, "PolygonVertexIndex", Corners());
            lists.Doubles(m, "Normals", kNormals);
        });
        return;
    }
    const auto mesh = [&](KRud& m) {
        lists.Doubles(m, "Vertices", kPoints);
        lists.Ints(m, "PolygonVertexIndex", Corners());
        lists.Ints(m, "Edges", kEdges);
    };
    if (version < 7000) {
        rud6test::Scene([&](KRud& o) {
            rud6test::Object(o, "Model", "Model::Shape", "Mesh", [&](KRud& m) {
                mesh(m);
                m.FieldWriteNamedString("NodeAttributeName", "Geometry::Shape");
            });
        })(rud);
        return;
    }
    rud6test::Block(rud, "Definitions", [](KRud& r) { rud6test::ObjectType(r, "Geometry", 1); });
    rud6test::Block(rud, "Objects", [&](KRud& r) { rud6test::Object7(r, "Geometry", 10, "Geometry::G", "Mesh", mesh); });
}

class KRudArrayLimitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        mScene = KRudScene::Create(mManager, "");
        mPath = (std::filesystem::temp_directory_path() / ("rudarraylimit_" + std::to_string(getpid()) + ".rud")).string();
    }
    void TearDown() override
    {
        std::remove(mPath.c_str());
        mManager->Destroy();
    }

    static void SetOption(const char* path, double value)
    {
        KRudProperty option = KRudIOSettings::GetInstance()->GetProperty(path);
        ASSERT_TRUE(option.IsValid()) << path;
        option.Set(&value, eRUD_NUMBER);
    }

    // The mesh written in the version and form; false when it could not be.
    bool Write(int version, Form form, ListForm listForm)
    {
        KArrayValues lists(listForm);
        return rud6test::WriteFile(mPath, form, [&](KRud& rud) { WriteMesh(rud, version, lists); }, {}, nullptr,
                                   version, lists.Patch());
    }

    // Imports the file through an importer, as applications do; the error
    // text stays in mError.
    bool Import()
    {
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        const bool imported = importer->Initialize(mPath.c_str()) && importer->Import(mScene);
        mError = importer->GetLastErrorString();
        importer->Destroy();
        return imported;
    }

    KRudSdkManager* mManager = nullptr;
    KRudScene* mScene = nullptr;
    std::string mPath;
    std::string mError;
};

class KRudArrayLimitForms : public KRudArrayLimitTest, public ::testing::WithParamInterface<KLimitCase> {};

TEST_P(KRudArrayLimitForms, ArraysPastTheBudgetInAllFailTheImport)
{
    const KLimitCase& c = GetParam();
    ASSERT_TRUE(Write(c.mVersion, c.mForm, c.mLists));

    SetOption(kRudImportInflatedSizeLimit, double(c.mArrayBytes));
    EXPECT_TRUE(Import()) << mError;

    SetOption(kRudImportInflatedSizeLimit, double(c.mArrayBytes - 1));
    EXPECT_FALSE(Import());
    EXPECT_EQ(mError, std::string("Array ") + c.mRefused + " not read: the arrays of the import decode to more than " +
                          std::to_string(c.mArrayBytes - 1) +
                          " bytes, the smaller of Import|AdvOptGrp|FileFormat|Rud|InflatedSizeLimit and "
                          "Import|AdvOptGrp|FileFormat|Rud|InflationRatioLimit times the file's size (read error).");
}

INSTANTIATE_TEST_SUITE_P(Forms, KRudArrayLimitForms, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KLimitCase>& info) { return info.param.mName; });

// By default the budget is the smaller of 2 GiB and a thousand times the
// file's size: compressed arrays reach far past the file's size, and a
// ratio below theirs refuses them.
TEST_F(KRudArrayLimitTest, TheBudgetFollowsTheFilesSize)
{
    const KRudIOSettings& settings = *KRudIOSettings::GetInstance();
    EXPECT_EQ(settings.GetDoubleProp(kRudImportInflatedSizeLimit, 0.0), 2147483648.0);
    EXPECT_EQ(settings.GetDoubleProp(kRudImportInflationRatioLimit, 0.0), 1000.0);
    ASSERT_TRUE(Write(7100, Form::eBINARY, ListForm::eCOMPRESSED));
    EXPECT_TRUE(Import()) << mError;

    // The mesh's 9,600 bytes of arrays, to the byte.
    const double fileSize = double(std::filesystem::file_size(mPath));
    ASSERT_GT(9600.0, fileSize);
    SetOption(kRudImportInflationRatioLimit, 9599.5 / fileSize);
    EXPECT_FALSE(Import());
    EXPECT_NE(mError.find("the arrays of the import decode to more than 9599 bytes"), std::string::npos) << mError;
    SetOption(kRudImportInflationRatioLimit, 9600.5 / fileSize);
    EXPECT_TRUE(Import()) << mError;
}

}  // namespace
}  // namespace rudsdk_20102
