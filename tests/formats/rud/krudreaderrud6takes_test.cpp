#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "tests/animation/kfcurvenode_test_support.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Form;

// A "Model::Ball" block whose "Transform" animates "T", "R" and "S": X
// runs from value to value + 1 over one second.
void WriteBallChannels(KRud& rud, double value)
{
    rud.FieldWriteBegin("Model");
    rud.FieldWriteString("Model::Ball");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteBegin("Channel");
    rud.FieldWriteString("Transform");
    rud.FieldWriteBlockBegin();
    const int types[3] = {KFCurveNode::eLAYER_TRANSLATION, KFCurveNode::eLAYER_EULER_ROTATION,
                          KFCurveNode::eLAYER_SCALING};
    const char* names[3] = {"T", "R", "S"};
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<KFCurveNode> channel(kfcurvetest::TransformChannel(
            names[i], types[i], {value, value + 1}, {0, 0}, {0, 0}));
        channel->RudStore(rud, false, true, false, "Channel");
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// One "Take" field; fileName, when given, names its take file.
void WriteTake(KRud& rud, const char* name, double value, const char* fileName = nullptr)
{
    rud.FieldWriteBegin("Take");
    rud.FieldWriteString(name);
    rud.FieldWriteBlockBegin();
    if (fileName)
        rud.FieldWriteNamedString("FileName", fileName);
    rud.FieldWriteNamedString("Comments", name);
    WriteBallChannels(rud, value);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

rud6test::Writer BallScene(const char* current, const rud6test::Writer& takes)
{
    return [current, takes](KRud& rud) {
        rud6test::WriteObjects(rud, {{"Model", "Model::Ball", "Null"}});
        Block(rud, "Takes", [&](KRud& r) {
            r.FieldWriteNamedString("Current", current);
            takes(r);
        });
    };
}

class KReaderRud6TakesTest : public rud6test::KReaderRud6ReadFixture {
protected:
    // X of the ball's property in the take at one time; NaN without a curve.
    double Value(const char* property, const char* take, double seconds)
    {
        KFCurve* curve = Node("Model::Ball")->FindProperty(property).GetKFCurve("X", take);
        return curve ? curve->Evaluate(kfcurvetest::Seconds(seconds)) : std::nan("");
    }
};

TEST_F(KReaderRud6TakesTest, TransformChannelsAnimateTheLocalTransformOfEachTake)
{
    for (Form form : {Form::eBINARY, Form::eBINARY_BIG_ENDIAN, Form::eASCII, Form::eASCII_CRLF}) {
        SCOPED_TRACE(rud6test::FormName(form));
        ASSERT_TRUE(Read(BallScene("Run", [](KRud& r) {
                             WriteTake(r, "Walk", 1.0);
                             WriteTake(r, "Run", 5.0);
                         }),
                         form));
        for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
            EXPECT_FLOAT_EQ(Value(property, "Walk", 1.0), 2.0) << property;
            EXPECT_FLOAT_EQ(Value(property, "Run", 0.0), 5.0) << property;
        }
        EXPECT_STREQ(mScene->GetCurrentTakeName(), "Run");
        ASSERT_NE(mScene->GetTakeInfo(KString("Walk")), nullptr);
        EXPECT_EQ(mScene->GetTakeInfo(KString("Walk"))->mDescription, "Walk");
        EXPECT_STREQ(Node("Model::Ball")->GetCurrentTakeNodeName(), "Run");
    }
}

// The root node keeps no take and plays its default one; the current take
// is set all the same, without an error, whether the file reads that take
// first or last.
TEST_F(KReaderRud6TakesTest, MembersWithoutTheCurrentTakeKeepTheDefaultOne)
{
    for (const char* current : {"Walk", "Run"}) {
        SCOPED_TRACE(current);
        ASSERT_TRUE(Read(BallScene(current, [](KRud& r) {
                             WriteTake(r, "Walk", 1.0);
                             WriteTake(r, "Run", 5.0);
                         }),
                         Form::eBINARY));
        EXPECT_STREQ(mScene->GetCurrentTakeName(), current);
        EXPECT_STREQ(Node("Model::Ball")->GetCurrentTakeNodeName(), current);
        EXPECT_STREQ(mScene->GetRootNode()->GetCurrentTakeNodeName(), "Default");
        EXPECT_EQ(mScene->GetError().GetLastErrorID(), -1);
    }
}

TEST_F(KReaderRud6TakesTest, ATakeMissingFromTheOptionsIsSkippedAndAnUnknownCurrentMeansTheFirst)
{
    const std::string path = Path("sub/scene.rud");
    ASSERT_TRUE(rud6test::WriteFile(path, Form::eBINARY, BallScene("Gone", [](KRud& r) {
                                        WriteTake(r, "Walk", 1.0);
                                        WriteTake(r, "Skipped", 3.0);
                                    })));
    KRudStreamOptionsRudReader* options = Open(path);
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->GetTakeInfoCount(), 2);
    EXPECT_EQ(KRudIOSettings::GetInstance()->GetKStringProp(
                  "Import|AdvOptGrp|FileFormat|Rud|Current_Take_Name", KString()),
              "Walk");
    KRudTakeInfo walk(*options->GetTakeInfo(0));
    KArrayTemplate<KRudTakeInfo*> first;
    first.Add(&walk);
    options->SetTakeInfos(first);
    EXPECT_TRUE(mReader->Read(mScene, options));
    options->Destroy();

    EXPECT_STREQ(mScene->GetCurrentTakeName(), "Walk");
    EXPECT_EQ(mScene->GetTakeInfo(KString("Skipped")), nullptr);
    EXPECT_TRUE(std::isnan(Value("Lcl Translation", "Skipped", 0.0)));
    EXPECT_FLOAT_EQ(Value("Lcl Translation", "Walk", 0.0), 1.0);
}

// The take infos lie beside the "Objects" block: one that fails to parse
// leaves them whole.
TEST_F(KReaderRud6TakesTest, ADamagedObjectsBlockLeavesTheTakeInfosWhole)
{
    const std::string path = Path("sub/scene.rud");
    ASSERT_TRUE(rud6test::WriteFile(path, Form::eBINARY,
                                    BallScene("Walk", [](KRud& r) { WriteTake(r, "Walk", 1.0); })));
    std::vector<char> bytes = rud6test::FileBytes(path);
    // The ball's name in "Objects" (written before "Takes") gets a value
    // code no value has.
    const std::string name("Ball\0\x01Model", 11);
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    ASSERT_EQ(*(at - 5), 'S');
    *(at - 5) = 'Q';
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    KRudStreamOptionsRudReader* options = Open(path);
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->GetTakeInfoCount(), 1);
    EXPECT_EQ(options->GetTakeInfo(0)->mName, "Walk");
    options->Destroy();
}

// A take file beside the RUD file is read and left as it was; one that
// climbs out of the folder is never opened, and the take's inline block
// is read instead.
TEST_F(KReaderRud6TakesTest, TakeFilesAreReadInPlaceOnlyInsideTheFilesFolder)
{
    const std::string inside = Path("sub/walk.tak");
    const std::string outside = Path("x.tak");
    for (const std::string& path : {inside, outside}) {
        // The field file writes ".rud" files only.
        ASSERT_TRUE(rud6test::WriteFile(path + ".rud", Form::eBINARY, [&](KRud& r) {
            r.FieldWriteNamedString("Comments", "from the take file");
            WriteBallChannels(r, path == inside ? 7.0 : 99.0);
        }));
        ASSERT_EQ(rename((path + ".rud").c_str(), path.c_str()), 0);
    }
    const std::vector<char> before = rud6test::FileBytes(inside);
    ASSERT_TRUE(Read(BallScene("Walk", [](KRud& r) {
        WriteTake(r, "Walk", 1.0, "walk.tak");
        WriteTake(r, "Climb", 2.0, "../x.tak");
    })));
    EXPECT_FLOAT_EQ(Value("Lcl Translation", "Walk", 0.0), 7.0);
    EXPECT_EQ(mScene->GetTakeInfo(KString("Walk"))->mDescription, "from the take file");
    EXPECT_FLOAT_EQ(Value("Lcl Translation", "Climb", 0.0), 2.0);
    EXPECT_EQ(mScene->GetTakeInfo(KString("Climb"))->mDescription, "Climb");
    EXPECT_EQ(rud6test::FileBytes(inside), before);
}

// A take file cut short is never read as whole in silence: one cut inside
// a block is not read, and its take comes from its inline block; one cut
// inside its last line is read. Either is named in a warning.
TEST_F(KReaderRud6TakesTest, ATakeFileCutShortIsWarnedOf)
{
    const std::string take = Path("sub/walk.tak");
    ASSERT_TRUE(rud6test::WriteFile(take + ".rud", Form::eASCII, [](KRud& r) {
        r.FieldWriteNamedString("Comments", "from the take file");
        WriteBallChannels(r, 7.0);
    }));
    const std::vector<char> whole = rud6test::FileBytes(take + ".rud");
    remove((take + ".rud").c_str());
    ASSERT_EQ(whole.back(), '\n');
    const struct {
        size_t mKept;
        double mValue;
    } cuts[] = {{whole.size() - 8, 1.0}, {whole.size() - 1, 7.0}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.mKept);
        std::ofstream(take, std::ios::binary | std::ios::trunc).write(whole.data(), std::streamsize(cut.mKept));
        ASSERT_TRUE(Read(BallScene("Walk", [](KRud& r) { WriteTake(r, "Walk", 1.0, "walk.tak"); })));
        EXPECT_FLOAT_EQ(Value("Lcl Translation", "Walk", 0.0), cut.mValue);
        KString warnings;
        mReader->GetWarnings(warnings);
        EXPECT_NE(std::string(warnings.Buffer()).find("walk.tak"), std::string::npos) << warnings.Buffer();
    }
}

}  // namespace
}  // namespace rudsdk_20102
