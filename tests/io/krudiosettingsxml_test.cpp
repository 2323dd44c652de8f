/*
 * Checks saving the settings to an XML preset and reading presets back. Elements nest like the
 * option tree and carry flags, label, type and value as attributes. A test either writes the tree
 * and searches the text, or hands ReadPreset a few elements and looks at the options they name.
 * Reading lays a preset over the current state, so a second ReadPreset in a test builds on the
 * first. The files go into the fixture's scratch folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "io_test_support.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "tests/base/kcommadecimallocale.h"

using namespace rudsdk_20102;

namespace {

class KRudIOSettingsPresets : public IOSettingsTest {
protected:
    // Writes the preset text and reads it; the result of ReadXmlFile.
    bool ReadPreset(const std::string& xml)
    {
        const std::string path = mFolder.Path("preset.xml");
        KScratchFolder::SetContent(path, xml);
        return mSettings->ReadXmlFile(KString(path.c_str()));
    }
    // Writes the whole settings and gives back the text. A failed write is recorded without ending
    // the test, so the caller goes on with whatever the file then holds.
    std::string WriteAll()
    {
        const std::string path = mFolder.Path("written.xml");
        EXPECT_TRUE(mSettings->WriteXmlFile(KString(path.c_str())));
        return KScratchFolder::Content(path);
    }

    KScratchFolder mFolder;
};

const char kOverlap[] = "Export|AdvOptGrp|Collada";

TEST_F(KRudIOSettingsPresets, ValuesOfEveryTypeRoundTrip)
{
    const char* time = "Export|IncludeGrp|Animation|ExtraGrp|When";
    {
        const KTime start = [] { KTime t; t.SetSecondDouble(2.0); return t; }();
        // Adds a Time option for this test alone. It has to stand below a group that is saved, or
        // its value would not reach the file.
        mSettings->AddProperty(mSettings->GetProperty("Export|IncludeGrp|Animation|ExtraGrp"), "When",
                               KRudGetDataType(eDT_TIME), "When", &start, eRUD_TIME, true, true, true);
    }
    // Each value set from here to the write differs from the one put in after it, so a value the
    // file fails to restore shows up.
    mSettings->SetBoolProp("Export|AdvOptGrp|Collada|Triangulate", false);
    mSettings->SetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", -250);
    KRudProperty rate = mSettings->GetProperty("Export|AdvOptGrp|Collada|FrameRate");
    const double fps = 24.5;
    rate.Set(&fps, eRUD_NUMBER);
    // Angle brackets, the ampersand and the double quotes have to be escaped inside an XML
    // attribute and must come back as they were.
    mSettings->SetKStringProp("Export|PlugInGrp|PresetSelected", KString("my <preset> & \"co\""));
    KRudProperty version = mSettings->GetProperty("Export|AdvOptGrp|Rud|ExportFileVersion");
    const int32_t third = 2;
    version.Set(&third, eRUD_ENUM);
    KTime saved;
    saved.SetSecondDouble(5.0);
    mSettings->GetProperty(time).Set(&saved, eRUD_TIME);

    const std::string path = mFolder.Path("all.xml");
    ASSERT_TRUE(mSettings->WriteXmlFile(KString(path.c_str())));

    // Back to other values, then the preset restores the saved ones.
    mSettings->SetBoolProp("Export|AdvOptGrp|Collada|Triangulate", true);
    mSettings->SetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", 1);
    const double other = 1.0;
    rate.Set(&other, eRUD_NUMBER);
    mSettings->SetKStringProp("Export|PlugInGrp|PresetSelected", KString());
    const int32_t first = 0;
    version.Set(&first, eRUD_ENUM);
    KTime zero;
    mSettings->GetProperty(time).Set(&zero, eRUD_TIME);

    ASSERT_TRUE(mSettings->ReadXmlFile(KString(path.c_str())));
    EXPECT_FALSE(mSettings->GetBoolProp("Export|AdvOptGrp|Collada|Triangulate", true));
    EXPECT_EQ(mSettings->GetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", 0),
              -250);
    // 24.5 is exact in binary, so plain equality holds even after the way through text.
    EXPECT_EQ(mSettings->GetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", 0.0), 24.5);
    EXPECT_STREQ(mSettings->GetKStringProp("Export|PlugInGrp|PresetSelected", KString()).Buffer(),
                 "my <preset> & \"co\"");
    EXPECT_EQ(mSettings->GetEnumProp("Export|AdvOptGrp|Rud|ExportFileVersion", 0), 2);
    // The file lists the items too. They are all in the option already, so reading must not add
    // them again.
    EXPECT_EQ(version.GetEnumCount(), 7);
    KTime read;
    ASSERT_TRUE(mSettings->GetProperty(time).Get(&read, eRUD_TIME));
    EXPECT_EQ(read.Get(), saved.Get());
}

// A preset written under one locale and read under the other keeps its
// numbers, and its text has a decimal point.
TEST_F(KRudIOSettingsPresets, NumbersIgnoreTheLocale)
{
    CommaDecimalLocale locale;
    // Without a decimal comma both halves would run under the same number format and prove
    // nothing, so the test is skipped.
    if (!locale.IsSet()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    KRudProperty rate = mSettings->GetProperty("Export|AdvOptGrp|Collada|FrameRate");
    const double saved = 24.5;
    const double other = 1.0;
    locale.WriteThenRead(
        [&] {
            rate.Set(&saved, eRUD_NUMBER);
            // A value written as 24,5 would not match this text.
            EXPECT_NE(WriteAll().find("dt=\"Number\" v=\"24.5\""), std::string::npos);
            // Another value goes in after the write, so the 24.5 expected below can only come from
            // the file.
            rate.Set(&other, eRUD_NUMBER);
            // WriteAll returns the text and not the path, so the name is repeated here and has to
            // stay the same as in that helper.
            return mFolder.Path("written.xml");
        },
        [&](const std::string& path) {
            EXPECT_TRUE(mSettings->ReadXmlFile(KString(path.c_str())));
            EXPECT_EQ(mSettings->GetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", 0.0), saved);
        });
}

TEST_F(KRudIOSettingsPresets, NothingBelowAnUnsavableOptionIsWritten)
{
    const std::string xml = WriteAll();
    ASSERT_EQ(xml.find("<IOSRoot "), xml.find("<IOSRoot"));
    // An option that is not saved takes everything below it along: Max_3ds is missing because it
    // stands below FileFormat.
    for (const char* absent : {"<FileFormat", "<AxisConversion", "<FirstTimeRunNotice", "<Password",
                               "<Max_3ds", "<Current_Take_Name", "<SamplingPanel",
                               "<CurveFilterSamplingRate"})
        EXPECT_EQ(xml.find(absent), std::string::npos) << absent;
    // The blank after a name keeps it from matching a longer one: "<Export" alone would also be
    // found in "<ExportFileVersion".
    for (const char* present : {"<Rud ", "<AsciiRud ", "<ExportFileVersion ", "<Dxf ", "<Collada ",
                                "<SingleMatrix ", "lbENU=\"RUD Version\"", "enumItem_6=\"RUD60_DR60\"",
                                "<Import ", "<Export "})
        EXPECT_NE(xml.find(present), std::string::npos) << present;
    // Below the unsavable Rud options of the export tree only the two Enums remain.
    EXPECT_EQ(xml.find("<COLLAPSE"), std::string::npos);
}

TEST_F(KRudIOSettingsPresets, WrittenAttributesFollowTheOptionKind)
{
    // The searches below match whole runs of attributes, so a changed order or a new attribute in
    // between fails them just as a wrong value does.
    const std::string xml = WriteAll();
    // A group: flags and label, no value.
    EXPECT_NE(xml.find("<Collada UIH=\"1\" UID=\"0\" UIG=\"1\" UIX=\"0\" UIP=\"0\" lbENU=\"Collada\">"),
              std::string::npos);
    // A Bool: UIBG, no UIX unless a group, then its value.
    EXPECT_NE(xml.find("<SingleMatrix UIH=\"0\" UID=\"0\" UIG=\"0\" UIBG=\"0\" lbENU=\"Single Matrix\" "
                       "dt=\"Bool\" v=\"1\"/>"),
              std::string::npos);
    // A number without a fraction is written as 30, with no decimal point.
    EXPECT_NE(xml.find("<FrameRate UIH=\"0\" UID=\"0\" UIG=\"0\" lbENU=\"Frame Rate\" dt=\"Number\" "
                       "v=\"30\"/>"),
              std::string::npos);
    // An Enum without a selection writes its items only.
    EXPECT_NE(xml.find("<Take UIH=\"0\" UID=\"0\" UIG=\"0\" lbENU=\"Animation Take\" dt=\"Enum\"/>"),
              std::string::npos);
}

TEST_F(KRudIOSettingsPresets, EnumElementsAddOnlyMissingItemsAndPreferTheSelectedText)
{
    // The option starts with Binary and ASCII. The file's binary differs only in case and is not
    // added, so Zipped goes in at index 2 although the file numbers it 1. The selected text
    // outweighs v="0", which makes the result 2, the item's place in the option and not in the
    // file.
    ASSERT_TRUE(ReadPreset(
        "<Export><AdvOptGrp><Rud><AsciiRud dt=\"Enum\" v=\"0\" enumSelected=\"Zipped\" "
        "enumItem_0=\"binary\" enumItem_1=\"Zipped\" enumItem_2=\"ASCII\"/></Rud></AdvOptGrp></Export>"));
    const KRudProperty type = mSettings->GetProperty("Export|AdvOptGrp|Rud|AsciiRud");
    ASSERT_EQ(type.GetEnumCount(), 3);
    EXPECT_STREQ(type.GetEnumValue(0), "Binary");
    EXPECT_STREQ(type.GetEnumValue(1), "ASCII");
    EXPECT_STREQ(type.GetEnumValue(2), "Zipped");
    EXPECT_EQ(mSettings->GetEnumProp("Export|AdvOptGrp|Rud|AsciiRud", -1), 2);

    // Without a matching text the index counts.
    ASSERT_TRUE(ReadPreset("<Export><AdvOptGrp><Rud><AsciiRud dt=\"Enum\" v=\"1\" "
                           "enumSelected=\"zipped\"/></Rud></AdvOptGrp></Export>"));
    // Unlike the adding of items, the match of the selected text is case-sensitive: zipped does
    // not find Zipped, so v="1" selects ASCII.
    EXPECT_EQ(mSettings->GetEnumProp("Export|AdvOptGrp|Rud|AsciiRud", -1), 1);
}

TEST_F(KRudIOSettingsPresets, AnEnumIndexOutsideTheItemsIsRefused)
{
    const char* path = "Export|AdvOptGrp|Rud|AsciiRud";
    // With two items, 2 is the first index past the end; 4294967296 is 2 to the power of 32 and x
    // is no number. Each leaves the selection at 0, while the read as a whole still succeeds.
    for (const char* index : {"2", "-1", "99999", "4294967296", "x"}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(ReadPreset(std::string("<IOSRoot><Export><AdvOptGrp><Rud><AsciiRud dt=\"Enum\" v=\"") +
                               index + "\"/></Rud></AdvOptGrp></Export></IOSRoot>"));
        EXPECT_EQ(mSettings->GetEnumProp(path, -1), 0);
    }
    // An Enum without items keeps its selection.
    ASSERT_TRUE(ReadPreset("<Import><IncludeGrp><Animation><ExtraGrp><Take dt=\"Enum\" v=\"3\"/>"
                           "</ExtraGrp></Animation></IncludeGrp></Import>"));
    EXPECT_EQ(mSettings->GetEnumProp("Import|IncludeGrp|Animation|ExtraGrp|Take", 0), -1);
    // And the next write reads inside the list.
    const std::string xml = WriteAll();
    // The text is looked up by the stored index, and index 0 is Binary.
    EXPECT_NE(xml.find("enumSelected=\"Binary\""), std::string::npos);
}

TEST_F(KRudIOSettingsPresets, FlagsLabelsAndLimitsAreApplied)
{
    // The IOSRoot element is optional: other presets here begin at Export or Import, and this one
    // uses it to set the label of the root itself. 2.5e1 is the exponent form of 25.
    ASSERT_TRUE(ReadPreset(
        "<IOSRoot lbENU=\"Everything\"><Export UIH=\"1\"><AdvOptGrp><Collada UIH=\"0\" UIX=\"1\" "
        "lbENU=\"DAE\"><FrameRate dt=\"Number\" v=\"2.5e1\" min=\"1\" max=\"120.5\"/></Collada>"
        "</AdvOptGrp></Export></IOSRoot>"));
    EXPECT_STREQ(KRudIOSettings::GetUIInfo(mSettings->GetProperty("IOSRoot"))->mLabels[0].Buffer(),
                 "Everything");
    EXPECT_TRUE(mSettings->GetProperty("Export").GetFlag(eFLAG_UIH));
    const KRudProperty collada = mSettings->GetProperty(kOverlap);
    EXPECT_FALSE(collada.GetFlag(eFLAG_UIH));
    EXPECT_TRUE(collada.GetFlag(eFLAG_UIX));
    EXPECT_TRUE(collada.GetFlag(eFLAG_UIG));  // absent attributes change nothing
    EXPECT_STREQ(KRudIOSettings::GetUIInfo(collada)->mLabels[0].Buffer(), "DAE");
    const KRudProperty rate = mSettings->GetProperty("Export|AdvOptGrp|Collada|FrameRate");
    EXPECT_EQ(mSettings->GetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", 0.0), 25.0);
    EXPECT_EQ(rate.GetMinLimit(), 1.0);
    EXPECT_EQ(rate.GetMaxLimit(), 120.5);

    // Integers beyond the int range are clamped to it.
    ASSERT_TRUE(ReadPreset("<Export><IncludeGrp><Animation><BakeComplexAnimation><BakeFrameEnd "
                           "dt=\"Integer\" v=\"99999999999\" min=\"-99999999999\"/>"
                           "</BakeComplexAnimation></Animation></IncludeGrp></Export>"));
    const char* end = "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd";
    EXPECT_EQ(mSettings->GetIntProp(end, 0), INT32_MAX);
    // Limits are clamped in the same way as the value but are handed back as double, hence the
    // conversion.
    EXPECT_EQ(mSettings->GetProperty(end).GetMinLimit(), double(INT32_MIN));
}

TEST_F(KRudIOSettingsPresets, UnknownElementsAndBadFilesChangeNothing)
{
    // The full text before and after is compared, so a change to any option that is written would
    // show, not only to those named in the presets.
    const std::string before = WriteAll();
    // An unknown element is skipped with all that stands below it, and the read still succeeds.
    // Animation is the name of a real option, but below NoSuchGroup it must not be applied.
    EXPECT_TRUE(ReadPreset("<Import><NoSuchGroup><Animation dt=\"Bool\" v=\"0\"/></NoSuchGroup>"
                           "<IncludeGrp><Bogus dt=\"Bool\" v=\"0\"/></IncludeGrp></Import>"));
    EXPECT_TRUE(ReadPreset("<NotAnOption><Import/></NotAnOption>"));
    // Animation is never closed, so the text is not well-formed. The read fails, and the value of
    // Animation must not be applied although it stands before the error.
    EXPECT_FALSE(ReadPreset("<Import><IncludeGrp><Animation dt=\"Bool\" v=\"0\"></Import>"));
    EXPECT_FALSE(ReadPreset(""));
    EXPECT_FALSE(ReadPreset("\x01\x02 not xml"));
    EXPECT_FALSE(mSettings->ReadXmlFile(KString(mFolder.Path("missing.xml").c_str())));
    EXPECT_EQ(WriteAll(), before);
    // Writing into a folder that does not exist is reported as a failure.
    EXPECT_FALSE(mSettings->WriteXmlFile(KString(mFolder.Path("no/such/folder.xml").c_str())));
}

TEST_F(KRudIOSettingsPresets, PresetsNeverLoadExternalEntities)
{
    const std::string secret = mFolder.Path("secret.txt");
    KScratchFolder::SetContent(secret, "leaked");
    // The entity x points to the file written above, and the attribute uses it as its value. The
    // result of the read is left unchecked: XML does not allow such an entity in an attribute, so
    // a parser may refuse the whole preset. What counts is that, either way, the text of that file
    // does not end up in PresetSelected.
    ReadPreset("<?xml version=\"1.0\"?>\n<!DOCTYPE Export [<!ENTITY x SYSTEM \"file://" +
                           secret +
                           "\">]>\n<Export><PlugInGrp><PresetSelected dt=\"KString\" v=\"&x;\"/>"
                           "</PlugInGrp></Export>");
    EXPECT_EQ(std::string(mSettings->GetKStringProp("Export|PlugInGrp|PresetSelected", KString()).Buffer())
                  .find("leaked"),
              std::string::npos);
}

}  // namespace
