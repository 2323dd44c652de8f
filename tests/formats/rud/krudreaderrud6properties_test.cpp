#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudnameindex.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Form;

// One entry of a property block: its name, type word, data type word (the
// "Properties70" column; older blocks carry it as their type word when
// given), flags and values.
struct Entry {
    const char* mName;
    const char* mType;
    const char* mDataType;
    const char* mFlags;
    rud6test::Writer mValues;
};

void WriteEntries(KRud& rud, bool is70, const std::vector<Entry>& entries)
{
    rud6test::Block(rud, is70 ? "Properties70" : "Properties60", [&](KRud& p) {
        for (const Entry& entry : entries) {
            p.FieldWriteBegin("Property");
            p.FieldWriteString(entry.mName);
            if (is70) {
                p.FieldWriteString(entry.mType);
                p.FieldWriteString(entry.mDataType);
            } else {
                p.FieldWriteString(*entry.mDataType ? entry.mDataType : entry.mType);
            }
            p.FieldWriteString(entry.mFlags);
            if (entry.mValues)
                entry.mValues(p);
            p.FieldWriteEnd();
        }
    });
}

rud6test::Writer Doubles(std::vector<double> values)
{
    return [values](KRud& rud) {
        for (double value : values)
            rud.FieldWriteDouble(value);
    };
}

rud6test::Writer Ints(std::vector<int> values)
{
    return [values](KRud& rud) {
        for (int value : values)
            rud.FieldWriteInt(value);
    };
}

// A file syntax and whether the block is a "Properties70" one.
class KReaderRud6PropertiesTest
    : public rud6test::KReaderRud6ReadFixture,
      public ::testing::WithParamInterface<std::tuple<Form, bool>> {
protected:
    // Reads a file of one null model, "Model::Probe", whose property block
    // holds entries; the model read, or null.
    KRudNode* ReadProbe(const std::vector<Entry>& entries)
    {
        const bool is70 = std::get<1>(GetParam());
        const bool read = Read(
            [&](KRud& rud) {
                rud6test::Block(rud, "Definitions",
                                [](KRud& r) { rud6test::ObjectType(r, "Model", 1); });
                rud6test::Block(rud, "Objects", [&](KRud& r) {
                    rud6test::Object(r, "Model", "Model::Probe", "Null", [&](KRud& m) {
                        m.FieldWriteNamedInt("Version", 232);
                        WriteEntries(m, is70, entries);
                    });
                });
            },
            std::get<0>(GetParam()));
        EXPECT_TRUE(read) << mReader->GetLastErrorString();
        return read ? Node("Model::Probe") : nullptr;
    }
};

// Every kind of entry a block holds, in both block forms and both file
// syntaxes: each entry lands on the property it names, with its value and
// flags, and no entry's values are taken for another's.
TEST_P(KReaderRud6PropertiesTest, EntriesOfEveryKindReadAlikeInBothBlockForms)
{
    const std::vector<Entry> entries = {
        // Repeated: the second entry's value and flags rule.
        {"Weight", "Number", "", "A+U", Doubles({1.5, 0.0, 10.0})},
        {"Weight", "Number", "", "AU", Doubles({2.5, 0.0, 10.0})},
        // The data type word names the type of the property made.
        {"Tint", "Vector", "ColorRGB", "A", Doubles({0.1, 0.2, 0.3})},
        // Unknown type words: the entry is skipped.
        {"Mystery", "NoSuchType", "", "", Ints({7})},
        // Mistyped: the node's number property takes the int converted.
        {"Visibility", "int", "", "", Ints({0})},
        // User-defined: limits and enum names follow the value.
        {"Count", "int", "Integer", "U", Ints({4, 1, 9})},
        {"Mode", "enum", "", "U", [](KRud& r) {
             r.FieldWriteInt(1);
             r.FieldWriteString("Off~On~Auto");
         }},
        // Value-less types read no value.
        {"Fire", "event", "", "U", {}},
        {"Group", "Compound", "", "U", {}},
        {"Group|Depth", "double", "", "U", Doubles({3.0, 0.0, 5.0})},
        // The attribute's entries: marked, and named by the attribute alone.
        {"Size", "double", "", "N", Doubles({50.0})},
        {"Look", "enum", "", "", Ints({2})},
        {"Lcl Rotation", "Lcl Rotation", "", "A+", Doubles({10.0, 20.0, 30.0})},
        {"Label", "KString", "", "", [](KRud& r) { r.FieldWriteString("last"); }},
    };
    KRudNode* probe = ReadProbe(entries);
    ASSERT_NE(probe, nullptr);
    KRudNull* null = probe->GetNull();
    ASSERT_NE(null, nullptr);

    const KRudProperty weight = probe->FindProperty("Weight");
    double number = 0.0;
    ASSERT_TRUE(weight.Get(&number, eRUD_NUMBER));
    EXPECT_EQ(number, 2.5);
    EXPECT_TRUE(weight.GetFlag(eFLAG_ANIMATABLE));
    EXPECT_TRUE(weight.GetFlag(eFLAG_USER_DEFINED));
    EXPECT_FALSE(weight.GetFlag(eFLAG_ANIMATED));
    EXPECT_EQ(weight.GetMaxLimit(), 10.0);

    const KRudProperty tint = probe->FindProperty("Tint");
    ASSERT_TRUE(tint.IsValid());
    EXPECT_STREQ(tint.GetPropertyDataType().GetName(), "Color");
    double rgb[3] = {};
    ASSERT_TRUE(tint.Get(rgb, eRUD_VECTOR));
    EXPECT_EQ(std::vector<double>(rgb, rgb + 3), std::vector<double>({0.1, 0.2, 0.3}));

    EXPECT_FALSE(probe->FindProperty("Mystery").IsValid());
    EXPECT_EQ(probe->mVisibility.Get(), 0.0);

    const KRudProperty count = probe->FindProperty("Count");
    int value = 0;
    ASSERT_TRUE(count.Get(&value, eRUD_INTEGER));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(count.GetMinLimit(), 1.0);
    EXPECT_EQ(count.GetMaxLimit(), 9.0);
    const KRudProperty mode = probe->FindProperty("Mode");
    ASSERT_EQ(mode.GetEnumCount(), 3);
    EXPECT_STREQ(mode.GetEnumValue(2), "Auto");
    ASSERT_TRUE(mode.Get(&value, eRUD_INTEGER));
    EXPECT_EQ(value, 1);

    EXPECT_TRUE(probe->FindProperty("Fire").GetFlag(eFLAG_USER_DEFINED));
    const KRudProperty depth = probe->FindProperty("Group").Find("Depth");
    ASSERT_TRUE(depth.Get(&number, eRUD_NUMBER));
    EXPECT_EQ(number, 3.0);
    EXPECT_EQ(depth.GetMaxLimit(), 5.0);

    // Read inline with its model, the attribute takes both.
    EXPECT_FALSE(probe->FindProperty("Size").IsValid());
    EXPECT_EQ(null->mSize.Get(), 50.0);
    EXPECT_FALSE(probe->FindProperty("Look").IsValid());
    EXPECT_EQ(null->mLook.Get(), 2);

    const KRudProperty rotation = probe->FindProperty("Lcl Rotation");
    ASSERT_TRUE(rotation.Get(rgb, eRUD_VECTOR));
    EXPECT_EQ(std::vector<double>(rgb, rgb + 3), std::vector<double>({10.0, 20.0, 30.0}));
    EXPECT_TRUE(rotation.GetFlag(eFLAG_ANIMATED));
    KString label;
    ASSERT_TRUE(probe->FindProperty("Label").Get(&label, eRUD_KSTRING));
    EXPECT_STREQ(label.Buffer(), "last");
}

// A block naming more type words than a file usually does: every word
// met keeps naming its own type however many come after it, whether the
// type is known or not.
TEST_P(KReaderRud6PropertiesTest, ManyTypeWordsEachKeepTheirType)
{
    constexpr int kWords = 100;
    std::vector<std::string> names;
    for (int i = 0; i < kWords; ++i) {
        names.push_back("Unknown" + std::to_string(i));
        names.push_back("Number" + std::to_string(i));
        names.push_back("Integer" + std::to_string(i));
    }
    std::vector<Entry> entries;
    // Twice over: the second round finds every word among those met.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kWords; ++i) {
            const std::string* name = &names[static_cast<size_t>(3 * i)];
            entries.push_back({name[0].c_str(), name[0].c_str(), "", "", Ints({i})});
            entries.push_back({name[1].c_str(), "double", "", "U", Doubles({i + round * 0.5, 0.0, 1e6})});
            entries.push_back({name[2].c_str(), "int", "", "U", Ints({i + round, -1, 1000})});
        }
    }
    KRudNode* probe = ReadProbe(entries);
    ASSERT_NE(probe, nullptr);
    for (int i = 0; i < kWords; ++i) {
        const std::string* name = &names[static_cast<size_t>(3 * i)];
        EXPECT_FALSE(probe->FindProperty(name[0].c_str()).IsValid()) << name[0];
        const KRudProperty number = probe->FindProperty(name[1].c_str());
        EXPECT_EQ(number.GetHandle().GetType(), eRUD_NUMBER) << name[1];
        double value = 0.0;
        EXPECT_TRUE(number.Get(&value, eRUD_NUMBER));
        EXPECT_EQ(value, i + 0.5) << name[1];
        const KRudProperty integer = probe->FindProperty(name[2].c_str());
        EXPECT_EQ(integer.GetHandle().GetType(), eRUD_INTEGER) << name[2];
        int count = 0;
        EXPECT_TRUE(integer.Get(&count, eRUD_INTEGER));
        EXPECT_EQ(count, i + 1) << name[2];
    }
}

// The attribute's entries land on the attribute the node has when its block
// starts, also after the block has written "DefaultAttributeIndex" to
// name none, in a block long enough for indexed look-ups.
TEST_P(KReaderRud6PropertiesTest, AttributeEntriesLandOnTheAttributeOfTheBlocksStart)
{
    std::vector<std::string> names;
    for (int i = 0; i < kRudIndexedLookupCount; ++i)
        names.push_back("Extra" + std::to_string(i));
    std::vector<Entry> entries = {{"DefaultAttributeIndex", "int", "", "", Ints({1})}};
    for (const std::string& name : names)
        entries.push_back({name.c_str(), "double", "", "U", Doubles({1.0, 0.0, 2.0})});
    entries.push_back({"Size", "double", "", "N", Doubles({50.0})});
    entries.push_back({"Look", "enum", "", "", Ints({2})});
    KRudNode* probe = ReadProbe(entries);
    ASSERT_NE(probe, nullptr);
    ASSERT_EQ(probe->mDefaultAttributeIndex.Get(), 1);
    EXPECT_EQ(probe->GetNodeAttribute(), nullptr);
    ASSERT_EQ(probe->GetNodeAttributeCount(), 1);
    KRudNull* null = KRudCast<KRudNull>(probe->GetNodeAttributeByIndex(0));
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->mSize.Get(), 50.0);
    EXPECT_FALSE(probe->FindProperty("Size").IsValid());
    EXPECT_EQ(null->mLook.Get(), 2);
    EXPECT_FALSE(probe->FindProperty("Look").IsValid());
    EXPECT_TRUE(probe->FindProperty(names.back().c_str()).IsValid());
}

INSTANTIATE_TEST_SUITE_P(
    FormsAndBlocks, KReaderRud6PropertiesTest,
    ::testing::Combine(::testing::Values(Form::eBINARY, Form::eASCII), ::testing::Bool()));

// Values of integer and bool entries stored as doubles, as files store
// "Visibility" (a bool): every file form reads them by value.
class KReaderRud6StoredTypeTest : public KReaderRud6PropertiesTest {};

TEST_P(KReaderRud6StoredTypeTest, IntAndBoolEntriesStoredAsDoublesReadByValue)
{
    KRudNode* probe = ReadProbe({
        {"Visibility", "Visibility", "", "A+", Doubles({1.0})},
        {"Lit", "bool", "", "U", Doubles({1.0, 0.0, 1.0})},
        {"Count", "int", "Integer", "U", Doubles({7.0, 1.0, 9.0})},
        {"Depth", "int", "Integer", "U", Doubles({-2.75, -5.0, 0.0})},
        {"Steps", "int", "Integer", "", Ints({3})},
    });
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->mVisibility.Get(), 1.0);
    bool lit = false;
    ASSERT_TRUE(probe->FindProperty("Lit").Get(&lit, eRUD_BOOL));
    EXPECT_TRUE(lit);
    const struct {
        const char* mName;
        int mValue;
        double mMinimum;
        double mMaximum;
    } integers[] = {{"Count", 7, 1.0, 9.0}, {"Depth", -2, -5.0, 0.0}};
    for (const auto& expected : integers) {
        const KRudProperty property = probe->FindProperty(expected.mName);
        int value = 0;
        ASSERT_TRUE(property.Get(&value, eRUD_INTEGER)) << expected.mName;
        EXPECT_EQ(value, expected.mValue) << expected.mName;
        EXPECT_EQ(property.GetMinLimit(), expected.mMinimum) << expected.mName;
        EXPECT_EQ(property.GetMaxLimit(), expected.mMaximum) << expected.mName;
    }
    int steps = 0;
    ASSERT_TRUE(probe->FindProperty("Steps").Get(&steps, eRUD_INTEGER));
    EXPECT_EQ(steps, 3);
}

INSTANTIATE_TEST_SUITE_P(Forms, KReaderRud6StoredTypeTest,
                         ::testing::Combine(::testing::Values(Form::eBINARY, Form::eBINARY_BIG_ENDIAN,
                                                              Form::eASCII, Form::eASCII_CRLF,
                                                              Form::eENCRYPTED),
                                            ::testing::Values(true)));

}  // namespace
}  // namespace rudsdk_20102
