/*
 * Exercises stream option objects: how they are created, reset, cloned and asked for options, for
 * the base class and the RUD, motion, DXF and Collada kinds. A typical test makes options on the
 * fixture's manager, adds or sets properties on them, runs an operation such as Reset, Clone or
 * GetFramePeriod, and reads the result back through the properties. What Reset leaves behind
 * differs by class, so the tests pin it class by class. The tests destroy their objects
 * themselves, and in the clone test the original goes first to show that the copies stand alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io_test_support.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/io/krudstreamoptionsmotion.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/formats/support/khostileoptionvalues.h"

using namespace rudsdk_20102;

namespace {

// The warning text expected in ColladaFramePeriod spells out this same path, so a change here has
// to be made there too.
const char kColladaFrameRate[] = "Export|AdvOptGrp|Collada|FrameRate";

class KRudStreamOptionsTest : public IOSettingsTest {
protected:
    // ASSERT_TRUE returns from this helper alone, which is why it is void. If the setting cannot
    // be written the failure is recorded, but the calling test carries on.
    void SetColladaFrameRate(double rate)
    {
        ASSERT_TRUE(mSettings->GetProperty(kColladaFrameRate).Set(&rate, eRUD_NUMBER));
    }

    // Returns a raw pointer that the calling test ends with Destroy.
    template <class T>
    T* Make(const char* name = "options")
    {
        return T::Create(mManager.get(), name);
    }

    // A new option of the data type on options, set to value (of type).
    template <class V>
    static KRudProperty AddOption(KRudObject& options, const char* name, int dataType,
                                  const V& value, int type)
    {
        KRudProperty property =
            KRudProperty::CreateOnObject(&options, name, KRudGetDataType(dataType));
        // Set reads through an untyped address, so V has to be the very type that the type
        // argument names: 2.5 goes with eRUD_NUMBER, 1.5f with eRUD_FLOAT. Passing a plain 2 with
        // eRUD_NUMBER would have an int read as a double. The check is EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(property.Set(&value, type));
        return property;
    }

    // Names come out in the order the object iterates its properties, so comparing the whole
    // vector catches an option that is added, lost or moved.
    static std::vector<std::string> OptionNames(const KRudObject& options)
    {
        std::vector<std::string> names;
        for (KRudProperty p = options.GetFirstProperty(); p.IsValid();
             p = options.GetNextProperty(p))
            names.push_back(p.GetName().Buffer());
        return names;
    }

    // Name and stop time are enough for the tests to tell one take from another and to see that a
    // copy carried both.
    static KRudTakeInfo Take(const char* name, int64_t stop)
    {
        KRudTakeInfo info;
        info.mName = name;
        info.mLocalTimeSpan.mStop = KTime(stop);
        return info;
    }
};

TEST_F(KRudStreamOptionsTest, EveryClassIsRegisteredAndMakesItsOwnObjects)
{
    const KRudClassId classes[] = {
        KRudStreamOptions::ClassId,           KRudStreamOptionsRudReader::ClassId,
        KRudStreamOptionsRudWriter::ClassId,  KRudStreamOptionsMotionReader::ClassId,
        KRudStreamOptionsMotionWriter::ClassId, KRudStreamOptions3dsReader::ClassId,
        KRudStreamOptions3dsWriter::ClassId,  KRudStreamOptionsDxfReader::ClassId,
        KRudStreamOptionsDxfWriter::ClassId,  KRudStreamOptionsObjReader::ClassId,
        KRudStreamOptionsObjWriter::ClassId,  KRudStreamOptionsColladaReader::ClassId,
        KRudStreamOptionsColladaWriter::ClassId,
    };
    for (const KRudClassId& classId : classes) {
        // Checked before the id is used for its name or for creating an object.
        ASSERT_TRUE(classId.IsValid());
        SCOPED_TRACE(classId.GetName());
        // Goes through the registrar by id instead of the class's own Create, so a class that was
        // not registered properly shows up here.
        KRudObject* options = KRudObjectRegistrar::CreateClass(mManager.get(), classId, "o");
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->GetRuntimeClassId(), classId);
        EXPECT_TRUE(options->Is(KRudStreamOptions::ClassId));
        // Compares two truths: the base class must have KRudObject as its direct parent, and no
        // other class in the list may. For the base both sides are true; for a reader or writer
        // both must be false.
        EXPECT_EQ(classId == KRudStreamOptions::ClassId,
                  classId.GetParent() == KRudObject::ClassId);
        options->Destroy();
    }
}

// No Reset is called here; the values are those a new object has straight after Create.
TEST_F(KRudStreamOptionsTest, FormatOptionsStartReset)
{
    KRudStreamOptionsMotionReader* motion = Make<KRudStreamOptionsMotionReader>();
    EXPECT_EQ(motion->GetTimeMode(), KTime::GetGlobalTimeMode());
    // The frame rate starts at 30, not at the zero that the base Reset gives to number options.
    EXPECT_EQ(KRudGet<double>(motion->GetOption("FRAME RATE")), 30.0);
    EXPECT_FALSE(KRudGet<bool>(motion->GetOption("TRANSLATION")));
    EXPECT_EQ(motion->GetSceneReference(), nullptr);

    KRudStreamOptionsColladaWriter* collada = Make<KRudStreamOptionsColladaWriter>();
    // Collada options start in a fixed 30 fps mode, while the motion reader above follows the
    // global time mode.
    EXPECT_EQ(collada->GetTimeMode(), KTime::eMODE_30);

    KRudStreamOptionsRudReader* rud = Make<KRudStreamOptionsRudReader>();
    EXPECT_EQ(rud->GetTakeInfoCount(), 0);
    EXPECT_EQ(rud->GetDocumentInfo(), nullptr);
    motion->Destroy();
    collada->Destroy();
    rud->Destroy();
}

TEST_F(KRudStreamOptionsTest, BaseResetZeroesTheValueTypesAndKeepsOthers)
{
    KRudStreamOptions* options = Make<KRudStreamOptions>();
    // Each option starts at a value other than its zero, so a zero read after Reset can only come
    // from Reset.
    const KRudProperty flag = AddOption(*options, "flag", eDT_BOOL, true, eRUD_BOOL);
    const KRudProperty count = AddOption(*options, "count", eDT_INTEGER, 7, eRUD_INTEGER);
    const KRudProperty number = AddOption(*options, "number", eDT_NUMBER, 2.5, eRUD_NUMBER);
    const KRudProperty single = AddOption(*options, "single", eDT_FLOAT, 1.5f, eRUD_FLOAT);
    const KRudProperty text = AddOption(*options, "text", eDT_KSTRING, KString("x"), eRUD_KSTRING);
    const KRudProperty time = AddOption(*options, "time", eDT_TIME, KTime(99), eRUD_TIME);
    const KRudProperty color =
        AddOption(*options, "color", eDT_COLOR, rudDouble3{{0.5, 0.25, 1.0}}, eRUD_VECTOR);

    options->Reset();
    EXPECT_FALSE(KRudGet<bool>(flag));
    EXPECT_EQ(KRudGet<int>(count), 0);
    EXPECT_EQ(KRudGet<double>(number), 0.0);
    EXPECT_EQ(KRudGet<float>(single), 0.0f);
    EXPECT_TRUE(KRudGet<KString>(text).IsEmpty());
    EXPECT_EQ(KRudGet<KTime>(time), KTime(0));
    EXPECT_EQ(KRudGet<rudDouble3>(color)[1], 0.25);  // not a value type Reset knows
    options->Destroy();
}

TEST_F(KRudStreamOptionsTest, GetOptionAndCopyOptionMatchNamesExactly)
{
    KRudStreamOptionsMotionWriter* writer = Make<KRudStreamOptionsMotionWriter>();
    EXPECT_TRUE(writer->GetOption("ROTATION").IsValid());
    // This option belongs to the motion reader alone, so the writer must answer with an invalid
    // property, not with a near match.
    EXPECT_FALSE(writer->GetOption("AS OPTICAL SEGMENTS").IsValid());
    // The lookup is case sensitive: "ROTATION" is found just above, "rotation" is not.
    EXPECT_FALSE(writer->GetOption("rotation").IsValid());
    EXPECT_EQ(writer->GetOption("ROTATION").GetLabel(), "Motion Writer Rotation Option");

    KRudStreamOptionsMotionReader* reader = Make<KRudStreamOptionsMotionReader>();
    EXPECT_TRUE(reader->GetOption("AS OPTICAL SEGMENTS").IsValid());
    KRudProperty rotation = reader->GetOption("ROTATION");
    const bool on = true;
    rotation.Set(&on, eRUD_BOOL);
    // The target is found by the name of the property passed in, so a reader's option can set the
    // writer's option of that name.
    EXPECT_TRUE(writer->CopyOption(rotation));
    EXPECT_TRUE(KRudGet<bool>(writer->GetOption("ROTATION")));
    // The writer has no "LIMITS", so nothing can be copied and the result is false.
    EXPECT_FALSE(writer->CopyOption(reader->GetOption("LIMITS")));
    // A default-made property is not valid and is turned down in the same way.
    EXPECT_FALSE(writer->CopyOption(KRudProperty()));
    reader->Destroy();
    writer->Destroy();
}

// The two sides share some names but not their position: "TAKE NAME" follows "BASE R IN
// PREROTATION" in the reader and "RENAME DUPLICATE NAMES" in the writer. A new option must be
// added to the matching list at the place where it is created.
TEST_F(KRudStreamOptionsTest, EachMotionSideHasItsOptionsInOrder)
{
    KRudStreamOptionsMotionReader* reader = Make<KRudStreamOptionsMotionReader>();
    KRudStreamOptionsMotionWriter* writer = Make<KRudStreamOptionsMotionWriter>();
    const std::vector<std::string> readerNames = {
        "TRANSLATION", "ROTATION", "SCALING", "UNUSED SEGMENTS", "AS OPTICAL SEGMENTS",
        "EXACT ZERO AS OCCLUDED", "SET OCCLUDED TO LAST VALID POSITION", "ACTOR PREFIX",
        "CREATE REFERENCE NODE", "DUMMY NODES", "LIMITS", "RENAME DUPLICATE NAMES",
        "BASE T IN OFFSET", "BASE R IN PREROTATION", "TAKE NAME", "START", "FRAME COUNT",
        "FRAME RATE", "ASF SCENE OWNED"};
    const std::vector<std::string> writerNames = {
        "TRANSLATION", "ROTATION", "SCALING", "UNUSED SEGMENTS", "GAPS AS VALID DATA",
        "C3D REAL FORMAT", "FROM GLOBAL POSITION", "REQUIRE SINGLE ROOT NODE",
        "FRAME RATE USED", "FRAME RANGE", "RENAME DUPLICATE NAMES", "TAKE NAME", "START",
        "FRAME COUNT", "FRAME RATE", "ASF SCENE OWNED"};
    EXPECT_EQ(OptionNames(*reader), readerNames);
    EXPECT_EQ(OptionNames(*writer), writerNames);
    EXPECT_EQ(reader->GetOption("FRAME COUNT").GetPropertyDataType(), KRudGetDataType(eDT_INTEGER));
    EXPECT_EQ(reader->GetOption("START").GetPropertyDataType(), KRudGetDataType(eDT_TIME));
    EXPECT_EQ(reader->GetOption("TAKE NAME").GetLabel(), "Motion Reader Take Name");
    reader->Destroy();
    writer->Destroy();
}

TEST_F(KRudStreamOptionsTest, RudResetEndsTakesAndDocumentInfoAndTurnsBoolsOn)
{
    for (const KRudClassId& classId :
         {KRudStreamOptionsRudReader::ClassId, KRudStreamOptionsRudWriter::ClassId}) {
        SCOPED_TRACE(classId.GetName());
        // Casting to the base shared by reader and writer lets one loop body check both.
        auto* options = static_cast<KRudStreamOptionsRud*>(
            KRudObjectRegistrar::CreateClass(mManager.get(), classId, "rud"));
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(options->AddTakeInfo(Take("walk", 10)));
        ASSERT_TRUE(options->AddTakeInfo(Take("run", 20)));
        options->SetDocumentInfo(KRudDocumentInfo::Create(mManager.get(), "info"));
        // One Bool starts false and one true. Both must end true, which shows that Reset sets them
        // on and does not flip them or put back their earlier value.
        const KRudProperty off = AddOption(*options, "Off", eDT_BOOL, false, eRUD_BOOL);
        const KRudProperty on = AddOption(*options, "On", eDT_BOOL, true, eRUD_BOOL);
        const KRudProperty count = AddOption(*options, "Count", eDT_INTEGER, 3, eRUD_INTEGER);

        options->Reset();
        EXPECT_EQ(options->GetTakeInfoCount(), 0);
        EXPECT_EQ(options->GetDocumentInfo(), nullptr);
        EXPECT_TRUE(KRudGet<bool>(off));
        EXPECT_TRUE(KRudGet<bool>(on));
        // Only Bools are treated differently from the base Reset; an integer still goes from 3 to
        // 0.
        EXPECT_EQ(KRudGet<int>(count), 0);
        options->Destroy();
    }
}

// Options made from a source object share its values; writer options are
// reset all the same, so their Bool options read true.
TEST_F(KRudStreamOptionsTest, OnlyRudWriterOptionsMadeFromASourceAreReset)
{
    const struct {
        KRudClassId mClassId;
        bool mExpected;
    } cases[] = {{KRudStreamOptionsRudReader::ClassId, false},
                 {KRudStreamOptionsRudWriter::ClassId, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mClassId.GetName());
        KRudObject* source = KRudObjectRegistrar::CreateClass(mManager.get(), c.mClassId, "s");
        // The source holds false, so a true read from the instance can only have been written by
        // the writer's reset. The reader instance simply shows the false of its source.
        AddOption(*source, "flag", eDT_BOOL, false, eRUD_BOOL);
        KRudObject* instance = mManager->CreateClassFrom(c.mClassId, "i", source);
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(instance->GetReferenceTo(), source);
        EXPECT_EQ(KRudGet<bool>(instance->FindProperty("flag")), c.mExpected);
        instance->Destroy();
        source->Destroy();
    }
}

TEST_F(KRudStreamOptionsTest, RudCloneOwnsCopiesThatOutliveTheOriginal)
{
    KRudStreamOptionsRudReader* original = Make<KRudStreamOptionsRudReader>("summary");
    original->AddTakeInfo(Take("walk", 10));
    original->AddTakeInfo(Take("run", 20));
    KRudDocumentInfo* info = KRudDocumentInfo::Create(mManager.get(), "info");
    info->mTitle = "Title";
    original->SetDocumentInfo(info);
    AddOption(*original, "Extra", eDT_INTEGER, 5, eRUD_INTEGER);
    KRudObject* container = KRudObject::Create(mManager.get(), "container");

    // RUD options accept only clone type 2 out of the three tried here. Type 1, which gives base
    // options an instance, yields null.
    EXPECT_EQ(original->Clone(container, 1), nullptr);
    EXPECT_EQ(original->Clone(container, 3), nullptr);
    auto* clone = static_cast<KRudStreamOptionsRudReader*>(original->Clone(container, 2));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetRuntimeClassId(), KRudStreamOptionsRudReader::ClassId);
    EXPECT_STREQ(clone->GetName(), "summary");
    // A count of one shows two things: the accepted clone was connected to the container, and the
    // refused calls left nothing behind in it.
    EXPECT_EQ(KRudProperty(container->GetRootProperty()).GetSrcObjectCount(), 1);
    EXPECT_EQ(KRudGet<int>(clone->GetOption("Extra")), 5);
    ASSERT_EQ(clone->GetTakeInfoCount(), 2);
    // Different addresses mean the clone holds its own take infos and not pointers into the
    // original's list.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(clone->GetTakeInfo(i), original->GetTakeInfo(i));
    ASSERT_NE(clone->GetDocumentInfo(), nullptr);
    EXPECT_NE(clone->GetDocumentInfo(), info);

    // Destroyed before the values are read, so the checks below would fail or read dead memory if
    // the clone still leaned on the original.
    original->Destroy();
    EXPECT_EQ(clone->GetTakeInfo(0)->mName, "walk");
    EXPECT_EQ(clone->GetTakeInfo(1)->mName, "run");
    EXPECT_EQ(clone->GetTakeInfo(1)->mLocalTimeSpan.mStop, KTime(20));
    EXPECT_EQ(clone->GetDocumentInfo()->mTitle, "Title");
    clone->Destroy();
    container->Destroy();
}

// Take infos set from the options' own list, or from a list of some of
// its entries, are copied before the old ones go.
TEST_F(KRudStreamOptionsTest, RudTakeInfosSetFromTheirOwnEntries)
{
    auto* options = Make<KRudStreamOptionsRudReader>("takes");
    ASSERT_TRUE(options->AddTakeInfo(Take("walk", 10)));
    ASSERT_TRUE(options->AddTakeInfo(Take("run", 20)));
    // Kept so that the address can be compared after the list is set from itself.
    const KRudTakeInfo* firstEntry = options->GetTakeInfo(0);
    ASSERT_TRUE(options->SetTakeInfos(options->GetTakeInfos()));
    ASSERT_EQ(options->GetTakeInfoCount(), 2);
    EXPECT_EQ(options->GetTakeInfo(0), firstEntry);  // a copy onto itself changes nothing

    // The same entry is listed twice and "walk" is left out. The result must be two separate
    // copies of "run", each with stop 20, so the entry has to be read twice before it is removed.
    KArrayTemplate<KRudTakeInfo*> some;
    some.Add(options->GetTakeInfo(1));
    some.Add(options->GetTakeInfo(1));
    ASSERT_TRUE(options->SetTakeInfos(some));
    ASSERT_EQ(options->GetTakeInfoCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(options->GetTakeInfo(i)->mName, "run");
        EXPECT_EQ(options->GetTakeInfo(i)->mLocalTimeSpan.mStop, KTime(20));
    }
    EXPECT_NE(options->GetTakeInfo(0), options->GetTakeInfo(1));
    options->Destroy();
}

// Type 1 gives an instance that refers to the original, type 2 a copy with no reference and its
// own value 2.0, and type 0 gives null.
TEST_F(KRudStreamOptionsTest, BaseOptionsCloneAsInstanceOrCopy)
{
    KRudStreamOptions* original = Make<KRudStreamOptions>("base");
    AddOption(*original, "Scale", eDT_NUMBER, 2.0, eRUD_NUMBER);

    KRudObject* instance = original->Clone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetReferenceTo(), original);
    auto* copy = static_cast<KRudStreamOptions*>(original->Clone(nullptr, 2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetReferenceTo(), nullptr);
    EXPECT_EQ(KRudGet<double>(copy->GetOption("Scale")), 2.0);
    EXPECT_EQ(original->Clone(nullptr, 0), nullptr);
    instance->Destroy();
    copy->Destroy();
    original->Destroy();
}

// The base Reset would turn this flag from true to false; DXF options leave it as it was.
TEST_F(KRudStreamOptionsTest, DxfResetKeepsEverything)
{
    KRudStreamOptionsDxfWriter* options = Make<KRudStreamOptionsDxfWriter>();
    const KRudProperty flag = AddOption(*options, "flag", eDT_BOOL, true, eRUD_BOOL);
    options->Reset();
    EXPECT_TRUE(KRudGet<bool>(flag));
    options->Destroy();
}

// Releasing an owned scene must look at "ASF SCENE OWNED" before Reset
// clears it, and a clone must not release the scene a second time.
TEST_F(KRudStreamOptionsTest, MotionResetReleasesOnlyAnOwnedScene)
{
    KRudStreamOptionsMotionReader* options = Make<KRudStreamOptionsMotionReader>();
    // Its sources tell which scenes are still alive.
    KRudObject* watcher = KRudObject::Create(mManager.get(), "watcher");
    // A destroyed object drops out of the connected sources, so liveness can be read from the
    // count without touching a pointer that may be dead.
    KRudProperty watched(watcher->GetRootProperty());
    KRudObject* kept = KRudObject::Create(mManager.get(), "kept");
    KRudObject* owned = KRudObject::Create(mManager.get(), "owned");
    watched.ConnectSrcObject(kept);
    watched.ConnectSrcObject(owned);

    // The owned flag is still off here, so Reset forgets the scene but leaves it alive and the
    // count stays at 2.
    options->SetSceneReference(kept);
    options->Reset();
    EXPECT_EQ(options->GetSceneReference(), nullptr);
    EXPECT_EQ(watched.GetSrcObjectCount(), 2);

    options->SetSceneReference(owned);
    const bool on = true;
    options->GetOption("ASF SCENE OWNED").Set(&on, eRUD_BOOL);
    options->SetTimeMode(KTime::eMODE_PAL);

    auto* clone = static_cast<KRudStreamOptionsMotionReader*>(options->Clone(nullptr, 2));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetSceneReference(), owned);
    EXPECT_EQ(clone->GetTimeMode(), KTime::eMODE_PAL);
    // The clone takes over the scene pointer and time mode but not the ownership, so just one of
    // the two objects will release the scene.
    EXPECT_FALSE(KRudGet<bool>(clone->GetOption("ASF SCENE OWNED")));
    clone->Reset();  // does not own it
    clone->Destroy();

    EXPECT_EQ(watched.GetSrcObjectCount(), 2);

    options->Reset();
    EXPECT_EQ(options->GetSceneReference(), nullptr);
    // The count falls from 2 to 1 and the survivor is the scene that was never owned. The other
    // one was released by Reset, which is why the test does not destroy it at the end.
    ASSERT_EQ(watched.GetSrcObjectCount(), 1);
    EXPECT_EQ(watched.GetSrcObject(0), kept);
    EXPECT_FALSE(KRudGet<bool>(options->GetOption("ASF SCENE OWNED")));
    EXPECT_EQ(options->GetTimeMode(), KTime::GetGlobalTimeMode());
    options->Destroy();
    kept->Destroy();
    watcher->Destroy();
}

TEST_F(KRudStreamOptionsTest, ColladaFramePeriod)
{
    KTime oneFrameAt30;
    oneFrameAt30.SetTime(0, 0, 0, 1, 0, KTime::eMODE_30);
    KRudStreamOptionsColladaWriter* options = Make<KRudStreamOptionsColladaWriter>();

    // After Reset the period is one frame of the 30 fps mode, whatever the
    // settings say.
    SetColladaFrameRate(60.0);
    // PAL and a 60 fps setting are put in place first, so a Reset that kept the mode, or a period
    // taken from the settings, would give a result other than a thirtieth of a second.
    options->SetTimeMode(KTime::eMODE_PAL);
    options->Reset();
    KRudWarnings warnings;
    EXPECT_EQ(options->GetFramePeriod(warnings, 20.0), oneFrameAt30);

    // The custom mode runs at the rate of the scene written.
    options->SetTimeMode(KTime::eMODE_CUSTOM);
    // The second argument is the scene's rate: 20.0 gives a twentieth of a second in ticks and
    // 15.0 a fifteenth. It has no effect in the 30 fps mode above.
    EXPECT_EQ(options->GetFramePeriod(warnings, 20.0).Get(), KTime::kTicksPerSecond / 20);
    EXPECT_EQ(options->GetFramePeriod(warnings, 15.0).Get(), KTime::kTicksPerSecond / 15);

    // Time mode 0 takes the rate of the settings. A rate that would give an
    // infinite or negative period, and NaN, fall back to 30 fps with a
    // warning; rates are taken from a frame per 1,000 seconds to 1,000 a
    // second, so that no take is sampled billions of times.
    options->SetTimeMode(KTime::eMODE_DEFAULT);
    // Out-of-range positive rates are clamped: 1e-30 becomes a period of 1000 seconds and 5000 one
    // of a thousandth. Zero and -25 fall back to a thirtieth.
    const struct {
        double mRate;
        double mSeconds;
    } cases[] = {{60.0, 1.0 / 60.0}, {24.0, 1.0 / 24.0}, {0.0, 1.0 / 30.0}, {-25.0, 1.0 / 30.0},
                 {1e-30, 1000.0}, {5000.0, 1.0 / 1000.0}};
    const auto check = [&](double rate, double seconds) {
        SCOPED_TRACE(rate);
        SetColladaFrameRate(rate);
        KTime expected;
        expected.SetSecondDouble(seconds);
        // Emptied for each rate, so the text compared below comes from this one call.
        warnings.Clear();
        EXPECT_EQ(options->GetFramePeriod(warnings, 20.0), expected);
        // Written as a negated comparison because NaN compares false with everything: rate <= 0.0
        // would miss it, while this form counts it as refused. Clamped rates such as 5000 are not
        // refused and must give no warning.
        const bool refused = !(rate > 0.0);
        EXPECT_EQ(std::string(warnings.GetText().Buffer()),
                  refused ? "The option \"Export|AdvOptGrp|Collada|FrameRate\" holds a value it cannot take; 30 is used.\n"
                          : "");
    };
    for (const auto& c : cases)
        check(c.mRate, c.mSeconds);
    // Expects any positive entry to reach the upper limit, so a positive value below 1000 added to
    // that table would need its own expected period. Zero, negative and NaN entries expect the 30
    // fps fallback.
    for (const KHostileOptionValue& hostile : kHostileOptionValues)
        check(hostile.mValue, hostile.mValue > 0.0 ? 1.0 / 1000.0 : 1.0 / 30.0);

    auto* clone = static_cast<KRudStreamOptionsColladaWriter*>(options->Clone(nullptr, 2));
    ASSERT_NE(clone, nullptr);
    // Reset would leave eMODE_30, so finding the default mode shows that the clone copied it from
    // the original.
    EXPECT_EQ(clone->GetTimeMode(), KTime::eMODE_DEFAULT);
    clone->Destroy();
    options->Destroy();
}

}  // namespace
