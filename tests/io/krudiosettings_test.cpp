/*
 * Checks the tree of import and export options: how a path finds an option, what the tree holds
 * after start-up, and what becomes of options, flags and label records when they are added, cloned
 * or destroyed. A path names one option per segment, separated by |, from a root group such as
 * Import downwards. The tests work on mSettings of the common fixture, except where a test clones
 * the settings or makes its own. The label record of an option is reached through
 * KRudIOSettings::GetUIInfo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io_test_support.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/kruduidefinition.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

// Walks from the first child along its siblings, so the names come in the order the tree keeps
// them and from one level only.
std::vector<std::string> ChildNames(const KRudProperty& parent)
{
    std::vector<std::string> names;
    for (KRudProperty child = parent.GetChild(); child.IsValid(); child = child.GetSibling())
        names.push_back(child.GetName().Buffer());
    return names;
}

using KRudIOSettingsPaths = IOSettingsTest;

// A leading IOSRoot segment may be left out: both spellings give the same option, and IOSRoot
// alone gives the root. With a separator and nothing after it the path names no option, so the
// result is invalid rather than the root.
TEST_F(KRudIOSettingsPaths, RootPrefixIsOptionalButNeverAPathOfItsOwn)
{
    const KRudProperty import = mSettings->GetProperty("Import");
    ASSERT_TRUE(import.IsValid());
    EXPECT_EQ(mSettings->GetProperty("IOSRoot|Import"), import);
    EXPECT_EQ(mSettings->GetProperty("IOSRoot"), KRudProperty(mSettings->GetRootProperty()));
    EXPECT_FALSE(mSettings->GetProperty("IOSRoot|").IsValid());
    EXPECT_FALSE(mSettings->GetProperty("import").IsValid());  // case-sensitive
    EXPECT_FALSE(mSettings->GetProperty(nullptr).IsValid());
}

TEST_F(KRudIOSettingsPaths, OptionsAreFoundIgnoringCaseOnceFilled)
{
    // The fill looks options up by exact name only; what it leaves behind
    // is searched like any other object's properties.
    const KRudProperty import = mSettings->GetProperty("Import");
    // The second argument decides about case: false ignores it, true asks for an exact match.
    // GetProperty offers no such choice and is case-sensitive.
    EXPECT_EQ(mSettings->FindProperty("import", false), import);
    EXPECT_EQ(import.Find("advoptgrp", false), mSettings->GetProperty("Import|AdvOptGrp"));
    EXPECT_EQ(mSettings->FindPropertyHierarchical("export|advoptgrp|rud", false),
              mSettings->GetProperty("Export|AdvOptGrp|Rud"));
    EXPECT_FALSE(mSettings->FindProperty("import", true).IsValid());
}

// A path that names nothing is not an error. Getters hand back the default they were given, and
// the Bool getter is asked with both defaults because one answer alone could be a fixed result.
// Setters do nothing, and the last check shows that they do not create the option either.
TEST_F(KRudIOSettingsPaths, MissingPathsGiveTheDefaultAndSettersIgnoreThem)
{
    EXPECT_TRUE(mSettings->GetBoolProp("Import|NoSuchOption", true));
    EXPECT_FALSE(mSettings->GetBoolProp("Import|NoSuchOption", false));
    EXPECT_EQ(mSettings->GetIntProp("No|Such", 17), 17);
    EXPECT_EQ(mSettings->GetDoubleProp("No|Such", 2.5), 2.5);
    EXPECT_EQ(mSettings->GetEnumProp("No|Such", 3), 3);
    EXPECT_STREQ(mSettings->GetKStringProp("No|Such", KString("x")).Buffer(), "x");
    mSettings->SetBoolProp("No|Such", true);
    mSettings->SetIntProp("No|Such", 1);
    mSettings->SetKStringProp("No|Such", KString("y"));
    EXPECT_FALSE(mSettings->GetProperty("No|Such").IsValid());
}

// Paths are remembered once found: an option added later at a path that
// named nothing is found, one removed is no longer.
TEST_F(KRudIOSettingsPaths, ARememberedPathFollowsOptionsAddedAndRemoved)
{
    const char* const path = "IOSRoot|Import|AdvOptGrp|Probe";
    // Looks the path up while it names nothing, so that a remembered miss would make the lookup
    // after AddProperty fail.
    EXPECT_EQ(mSettings->GetIntProp(path, 7), 7);
    const KRudProperty group = mSettings->GetProperty("Import|AdvOptGrp");
    const int32_t one = 1;
    KRudProperty probe = mSettings->AddProperty(group, "Probe", KRudGetDataType(eDT_INTEGER), "",
                                                &one, eRUD_INTEGER, true, true, true);
    ASSERT_TRUE(probe.IsValid());
    EXPECT_EQ(mSettings->GetProperty(path), probe);
    EXPECT_EQ(mSettings->GetProperty("Import|AdvOptGrp|Probe"), probe);
    // Written under the spelling with the root and read under the one without it: both must lead
    // to the same option, even though either may have been remembered separately.
    mSettings->SetIntProp(path, 5);
    EXPECT_EQ(mSettings->GetIntProp("Import|AdvOptGrp|Probe", 7), 5);
    probe.Destroy();  // false whatever it did
    ASSERT_FALSE(probe.IsValid());
    // The path was found just before, so a stale entry would give back the removed option, or its
    // 5 instead of the default 7.
    EXPECT_FALSE(mSettings->GetProperty(path).IsValid());
    EXPECT_EQ(mSettings->GetIntProp(path, 7), 7);
    // Removing an option must not disturb the path of its parent.
    EXPECT_EQ(mSettings->GetProperty("Import|AdvOptGrp"), group);
}

TEST_F(KRudIOSettingsPaths, TypedAccessConvertsThroughTheOptionsType)
{
    const char* count = "Import|AdvOptGrp|FileFormat|Rud|Model_Count";
    mSettings->SetIntProp(count, 42);
    EXPECT_EQ(mSettings->GetIntProp(count, 0), 42);
    EXPECT_EQ(mSettings->GetDoubleProp(count, 0.0), 42.0);
    const char* password = "Import|AdvOptGrp|FileFormat|Rud|Password";
    mSettings->SetKStringProp(password, KString("secret"));
    EXPECT_STREQ(mSettings->GetKStringProp(password, KString()).Buffer(), "secret");
    const char* template_ = "Import|AdvOptGrp|FileFormat|Rud|Template";
    mSettings->SetBoolProp(template_, true);
    EXPECT_TRUE(mSettings->GetBoolProp(template_, false));
}

using KRudIOSettingsVocabulary = IOSettingsTest;

TEST_F(KRudIOSettingsVocabulary, DefaultsAfterStartUp)
{
    // Each default passed to a getter in this test differs from the value expected, so a missing
    // option cannot pass for a right one. The value of an Enum is an index into its items; here 6
    // is the item for 24 frames per second.
    EXPECT_EQ(mSettings->GetEnumProp("Import|IncludeGrp|Animation|CurveFilter|MasterFrameRateStr", 0), 6);
    // An Enum with nothing selected holds -1.
    EXPECT_EQ(mSettings->GetEnumProp("Import|IncludeGrp|Animation|ExtraGrp|Take", 0), -1);
    EXPECT_TRUE(mSettings->GetProperty("Import|IncludeGrp|Animation|Deformation|Skins").IsValid());
    EXPECT_FALSE(mSettings->GetBoolProp("Import|AdvOptGrp|FileFormat|Rud|Template", true));
    EXPECT_TRUE(mSettings->GetBoolProp("Import|AdvOptGrp|FileFormat|Rud|Model", false));
    EXPECT_EQ(mSettings->GetIntProp("Export|AdvOptGrp|Rud|Compress_Minsize", 0), 1024);
    EXPECT_EQ(mSettings->GetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", 0.0), 30.0);
    EXPECT_STREQ(mSettings->GetKStringProp("Import|FirstTimeRunNotice|FirstTimeRunNotice",
                                           KString()).Buffer(),
                 "*** Welcome! ***");

    const KRudProperty precision = mSettings->GetProperty(
        "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedTPrec");
    // The presence of the limits is asserted first, since a minimum of 0.0 would not by itself
    // show that one was set.
    ASSERT_TRUE(precision.HasMinLimit() && precision.HasMaxLimit());
    EXPECT_EQ(precision.GetMinLimit(), 0.0);
    EXPECT_EQ(precision.GetMaxLimit(), 1.0);
    // Uses the option's own hierarchical name as the path, so the name an option reports must be
    // one that can be looked up again. 0.00009 has no exact binary form, hence the comparison that
    // allows a tiny rounding difference.
    EXPECT_DOUBLE_EQ(mSettings->GetDoubleProp(precision.GetHierarchicalName().Buffer(), 0.0), 0.00009);
}

TEST_F(KRudIOSettingsVocabulary, GroupsHoldTheirChildrenInCreationOrder)
{
    using Names = std::vector<std::string>;
    // Names and order are compared together, one level at a time. The two trees are not mirror
    // images: Rud stands directly below AdvOptGrp for export but below AdvOptGrp|FileFormat for
    // import, so a path cannot be carried over by swapping its first segment.
    EXPECT_EQ(ChildNames(mSettings->GetProperty("Export|AdvOptGrp")),
              (Names{"UnitsGrp", "AxisConvGrp", "UI", "FileFormat", "Rud", "Dxf", "Collada"}));
    EXPECT_EQ(ChildNames(mSettings->GetProperty("Export|AdvOptGrp|FileFormat")),
              (Names{"Max_3ds", "Obj"}));
    EXPECT_EQ(ChildNames(mSettings->GetProperty("Import|AdvOptGrp")),
              (Names{"UnitsGrp", "AxisConvGrp", "UI", "FileFormat", "Dxf", "Collada"}));
    EXPECT_EQ(ChildNames(mSettings->GetProperty("Import|AdvOptGrp|FileFormat")),
              (Names{"Rud", "Obj", "Max_3ds"}));
    EXPECT_EQ(ChildNames(KRudProperty(mSettings->GetRootProperty())), (Names{"Import", "Export"}));
    EXPECT_EQ(ChildNames(mSettings->GetProperty("Import")),
              (Names{"FirstTimeRunNotice", "PlugInGrp", "PresetsGrp", "StatisticsGrp", "IncludeGrp",
                     "AdvOptGrp", "RUDExtentionsSDK"}));
}

TEST_F(KRudIOSettingsVocabulary, EnumItemsAreListedOnceEach)
{
    const KRudProperty versions = mSettings->GetProperty("Export|AdvOptGrp|Rud|ExportFileVersion");
    ASSERT_EQ(versions.GetEnumCount(), 7);  // although the RUD writer's callback ran three times
    EXPECT_STREQ(versions.GetEnumValue(0), "RUD201000");
    EXPECT_STREQ(versions.GetEnumValue(6), "RUD60_DR60");
    // Options of the same name in the two trees need not hold the same items: the import selector
    // has nine, the export one none.
    EXPECT_EQ(mSettings->GetProperty("Import|AdvOptGrp|UnitsGrp|UnitsSelector").GetEnumCount(), 9);
    EXPECT_EQ(mSettings->GetProperty("Export|AdvOptGrp|UnitsGrp|UnitsSelector").GetEnumCount(), 0);
    const KRudProperty rates =
        mSettings->GetProperty("Import|IncludeGrp|Animation|CurveFilter|MasterFrameRateStr");
    ASSERT_EQ(rates.GetEnumCount(), 12);
    EXPECT_STREQ(rates.GetEnumValue(6), "Detected destination frame rate = Film (24 fps)");
    EXPECT_EQ(mSettings->GetProperty("Import|AdvOptGrp|Dxf|ObjectDerivation").GetEnumCount(), 3);
}

TEST_F(KRudIOSettingsVocabulary, OptionsCarryTheirUIFlagsAndLabels)
{
    // mSet holds the flags that must be on and mClear those that must be off; a flag in neither is
    // not checked. For WeldVertices mSet is 0, so that case only asks that UIH and UID are off.
    struct Case {
        const char* mPath;
        uint32_t mSet;
        uint32_t mClear;
        const char* mLabel;
    };
    const Case cases[] = {
        {"IOSRoot", eFLAG_UIG | eFLAG_UIH, 0, "IOSRoot"},
        {"Import", eFLAG_UIG, eFLAG_UIH | eFLAG_NOT_SAVED, "Import"},
        {"Import|FirstTimeRunNotice", eFLAG_UIG | eFLAG_NOT_SAVED | eFLAG_UIX, eFLAG_UIH, "Welcome!"},
        {"Import|IncludeGrp|Animation", eFLAG_UIBG, eFLAG_UIG, "Animation"},
        {"Import|IncludeGrp|Animation|SamplingPanel", eFLAG_UIG | eFLAG_UIH | eFLAG_NOT_SAVED | eFLAG_UIP,
         0, "Resampling Frame Rate"},
        {"Import|AdvOptGrp|Dxf", eFLAG_UIG | eFLAG_UIH, eFLAG_NOT_SAVED, "Dxf"},
        {"Import|AdvOptGrp|Dxf|WeldVertices", 0, eFLAG_UIH | eFLAG_UID, "Weld Vertices"},
        {"Export|AdvOptGrp|Rud|Password", eFLAG_UIH | eFLAG_NOT_SAVED, eFLAG_UIG, "Password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mPath);
        const KRudProperty option = mSettings->GetProperty(c.mPath);
        ASSERT_TRUE(option.IsValid());
        // Goes through the flags bit by bit so that a failure prints the one it concerns. The loop
        // ends at eFLAG_UIP, so a flag with a higher bit added to a case would not be looked at.
        for (uint32_t flag = 1; flag <= eFLAG_UIP; flag <<= 1) {
            if (c.mSet & flag) {
                EXPECT_TRUE(option.GetFlag(flag)) << flag;
            }
            if (c.mClear & flag) {
                EXPECT_FALSE(option.GetFlag(flag)) << flag;
            }
        }
        const KRudIOSettingsUIInfo* info = KRudIOSettings::GetUIInfo(option);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->mLabels[0].Buffer(), c.mLabel);
        // The label goes into the first slot alone.
        EXPECT_TRUE(info->mLabels[1].IsEmpty());
    }
}

// Adding at a path that exists gives back the option already there. The new value is applied, and
// the first of the three closing flags, false here, switches eFLAG_UIH on. The label is not
// replaced: the record still shows Triangulate, not Other.
TEST_F(KRudIOSettingsVocabulary, AddingAnExistingPathReappliesValueAndFlags)
{
    const KRudProperty parent = mSettings->GetProperty("Export|AdvOptGrp|Collada");
    const bool off = false;
    const KRudProperty again =
        mSettings->AddProperty(parent, "Triangulate", KRudGetDataType(eDT_BOOL), "Other", &off,
                               eRUD_BOOL, false, true, true);
    EXPECT_EQ(again, mSettings->GetProperty("Export|AdvOptGrp|Collada|Triangulate"));
    EXPECT_FALSE(mSettings->GetBoolProp("Export|AdvOptGrp|Collada|Triangulate", true));
    EXPECT_TRUE(again.GetFlag(eFLAG_UIH));
    EXPECT_STREQ(KRudIOSettings::GetUIInfo(again)->mLabels[0].Buffer(), "Triangulate");
    // Without a valid parent there is nowhere to put the group, so an invalid property comes back.
    EXPECT_FALSE(mSettings->AddPropertyGroup(KRudProperty(), "X", KRudGetDataType(eDT_KSTRING), "X",
                                             true, true, true)
                     .IsValid());
}

// A new option's record shows its label, or its name when the label is
// null or empty, as the property itself does.
TEST_F(KRudIOSettingsVocabulary, NewOptionRecordShowsLabelOrName)
{
    const KRudProperty parent = mSettings->GetProperty("Export|AdvOptGrp|Collada");
    const struct {
        const char* mName;
        const char* mLabel;
        const char* mShown;
    } cases[] = {{"Labelled", "A Label", "A Label"},
                 {"EmptyLabel", "", "EmptyLabel"},
                 {"NullLabel", nullptr, "NullLabel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        const KRudProperty option = mSettings->AddPropertyGroup(
            parent, c.mName, KRudGetDataType(eDT_KSTRING), c.mLabel, true, true, true);
        ASSERT_TRUE(option.IsValid());
        const KRudIOSettingsUIInfo* info = KRudIOSettings::GetUIInfo(option);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->mLabels[0].Buffer(), c.mShown);
        EXPECT_STREQ(option.GetLabel(true).Buffer(), c.mShown);
    }
}

TEST_F(KRudIOSettingsVocabulary, CloneCopiesOptionsFlagsAndLabels)
{
    // Clone type 2 gives separate settings that carry the options with their items, flags and
    // label records. The copy does not take the place of the common instance, so GetInstance still
    // leads to another object. Type 3 gives null.
    KRudObject* clone = mSettings->Clone(nullptr, 2);
    KRudIOSettings* copy = KRudCast<KRudIOSettings>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "IOSRoot");
    EXPECT_NE(copy, KRudIOSettings::GetInstance());
    const KRudProperty option = copy->GetProperty("Export|AdvOptGrp|Rud|ExportFileVersion");
    EXPECT_EQ(option.GetEnumCount(), 7);
    EXPECT_TRUE(copy->GetProperty("Import|AdvOptGrp|FileFormat").GetFlag(eFLAG_NOT_SAVED));
    EXPECT_STREQ(KRudIOSettings::GetUIInfo(option)->mLabels[0].Buffer(), "RUD Version");
    EXPECT_EQ(mSettings->Clone(nullptr, 3), nullptr);
    clone->Destroy();
}

// Width is added to this one object, so finding it on the copy shows that Clone carries such
// properties along with their values. Type 2 gives a copy that reads 320, type 1 an instance whose
// GetReferenceTo leads back to the definition, and type 0 gives null.
TEST_F(KRudIOSettingsVocabulary, UIDefinitionsCloneByType)
{
    KRudUIDefinition* definition = KRudUIDefinition::Create(mManager.get(), "Dialog");
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->GetNameWithTypePrefix(), "KRudUIDefinition::Dialog");
    const KRudProperty width = KRudProperty::CreateOnObject(definition, "Width",
                                                            KRudGetDataType(eDT_INTEGER));
    const int32_t value = 320;
    // Set is called on a temporary handle because width is const. Both handles name the same
    // property, so the value written here is the one the copy shows below.
    ASSERT_TRUE(KRudProperty(width).Set(&value, eRUD_INTEGER));

    KRudObject* copy = definition->Clone(nullptr, 2);
    ASSERT_NE(KRudCast<KRudUIDefinition>(copy), nullptr);
    int32_t copied = 0;
    EXPECT_TRUE(copy->FindProperty("Width").Get(&copied, eRUD_INTEGER));
    EXPECT_EQ(copied, 320);
    KRudObject* instance = definition->Clone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetReferenceTo(), definition);
    EXPECT_EQ(definition->Clone(nullptr, 0), nullptr);
}

TEST_F(KRudIOSettingsVocabulary, WidgetKindsAreRuntimeClassesOfTheWidgetDefinition)
{
    // A widget kind is looked up by its name at run time and made through the registrar. The
    // object can be used as a KRudUIWidgetDefinition, yet it still reports the name of its own
    // kind.
    const KRudClassId color = KRudClassRegistry::FindClass("KRudUIWidgetColor");
    ASSERT_TRUE(color.IsValid());
    KRudObject* widget = KRudObjectRegistrar::CreateClass(mManager.get(), color, "Tint");
    ASSERT_NE(KRudCast<KRudUIWidgetDefinition>(widget), nullptr);
    EXPECT_TRUE(widget->IsRuntimePlug());
    EXPECT_STREQ(widget->GetTypeName().Buffer(), "KRudUIWidgetColor");
    EXPECT_TRUE(KRudClassRegistry::FindClass("KRudUIWidgetFrameRate").IsValid());
    // The base class has no allocator of its own: a plain object stands in.
    KRudObject* plain = KRudObjectRegistrar::CreateClass(mManager.get(), KRudUIObject::ClassId, "P");
    ASSERT_NE(plain, nullptr);
    // Although a plain object was made, it reports the class id that was asked for.
    EXPECT_TRUE(plain->GetRuntimeClassId() == KRudUIObject::ClassId);
}

// Records are made a block at a time: each option keeps its own, across
// blocks and when it is added again, and they go with their settings. An
// instance of the settings (a type 1 clone) that outlives them keeps the
// options without their records.
TEST_F(KRudIOSettingsVocabulary, OptionRecordsStayTheirOptionsUntilTheSettingsGo)
{
    // Settings of the test's own, because they are destroyed further down and the common ones must
    // live on.
    KRudIOSettings* settings = KRudCast<KRudIOSettings>(
        KRudObjectRegistrar::CreateClass(mManager.get(), KRudIOSettings::ClassId, "Mine"));
    ASSERT_NE(settings, nullptr);
    const KRudProperty group = settings->AddRootGroup("Group", KRudGetDataType(eDT_KSTRING), "G");
    const int32_t value = 5;
    // Holds the addresses over the whole loop, so a later block that moved earlier records would
    // show in the comparisons below.
    std::vector<const KRudIOSettingsUIInfo*> records;
    // The test crosses from one block to the next only while this count is larger than a block;
    // keep it so if the block size changes.
    for (int i = 0; i < 150; ++i) {
        const std::string name = "Option" + std::to_string(i);
        const KRudProperty option =
            settings->AddProperty(group, name.c_str(), KRudGetDataType(eDT_INTEGER),
                                  ("Label " + name).c_str(), &value, eRUD_INTEGER, true, true, true);
        records.push_back(KRudIOSettings::GetUIInfo(option));
        ASSERT_NE(records.back(), nullptr);
    }
    const KRudProperty again = settings->AddProperty(
        group, "Option140", KRudGetDataType(eDT_INTEGER), "Other", &value, eRUD_INTEGER, true, true,
        true);
    // The same address shows that adding Option140 again made no second record.
    EXPECT_EQ(KRudIOSettings::GetUIInfo(again), records[140]);
    // Samples options 0, 7, 14 and so on up to 147. The label is compared as well as the address,
    // since the right record could still hold the text of another option.
    for (int i = 0; i < 150; i += 7) {
        const std::string name = "Group|Option" + std::to_string(i);
        const KRudIOSettingsUIInfo* info = KRudIOSettings::GetUIInfo(settings->GetProperty(name.c_str()));
        ASSERT_EQ(info, records[i]);
        EXPECT_EQ(std::string(info->mLabels[0].Buffer()), "Label Option" + std::to_string(i));
    }

    KRudObject* instance = settings->Clone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    // While the settings live, an option of the instance leads to the very record of the original
    // option, not to a copy.
    EXPECT_EQ(KRudIOSettings::GetUIInfo(instance->FindPropertyHierarchical("Group|Option3")),
              records[3]);
    settings->Destroy();
    const KRudProperty kept = instance->FindPropertyHierarchical("Group|Option3");
    ASSERT_TRUE(kept.IsValid());
    int32_t read = 0;
    // The 5 was set on the settings and never on the instance, so the instance must still give it
    // after they are gone.
    EXPECT_TRUE(kept.Get(&read, eRUD_INTEGER));
    EXPECT_EQ(read, 5);
    // The record went with the settings, so the answer has to be null and not the address seen
    // before, which is no longer valid.
    EXPECT_EQ(KRudIOSettings::GetUIInfo(kept), nullptr);
    instance->Destroy();
}

}  // namespace
