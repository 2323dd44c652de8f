/*
 * Checks the tables of entries that bindings are made of, and the implementation that holds
 * constants and connects operators. Entries are appended to a table, filled in place through the
 * returned pointer, and found again by index or by destination. Small helpers copy entries and
 * text properties into standard strings, so that whole tables can be compared before and after a
 * change. The rest covers the defaults of new objects, the views that type one side of an entry,
 * and what clones keep, drop or share.
 */
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using BindingTableTest = SceneManagerTest;

// Returns a std::string so that EXPECT_EQ compares the characters and not two addresses.
std::string Text(const KRudObject* object, const char* name)
{
    return KRudGet<KString>(object->FindProperty(name)).Buffer();
}

void SetText(KRudObject* object, const char* name, const char* text)
{
    // The URL properties are set through here as well, so they have to accept a plain string
    // value.
    const KString value(text);
    ASSERT_TRUE(object->FindProperty(name).Set(&value, eRUD_KSTRING));
}

// Holds copies of the strings, so a list of these stays as it was when the table it came from is
// changed or overwritten.
struct EntryFields {
    std::string mSource, mDestination, mSourceType, mDestinationType;
    int mUserData;
    bool operator==(const EntryFields& other) const
    {
        return mSource == other.mSource && mDestination == other.mDestination &&
               mSourceType == other.mSourceType && mDestinationType == other.mDestinationType &&
               mUserData == other.mUserData;
    }
};

std::vector<EntryFields> Entries(const KRudBindingTableBase& table)
{
    std::vector<EntryFields> entries;
    for (int i = 0; i < table.GetEntryCount(); ++i) {
        const KRudBindingTableEntry& entry = *table.GetEntry(i);
        entries.push_back({entry.GetSource(), entry.GetDestination(), entry.GetEntryType(true),
                           entry.GetEntryType(false), entry.mUserData});
    }
    return entries;
}

// count entries whose names and types carry prefix and their index.
void Fill(KRudBindingTableBase& table, const std::string& prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        KRudBindingTableEntry* entry = table.AddNewEntry();
        ASSERT_NE(entry, nullptr);
        const std::string tag = prefix + std::to_string(i);
        // No two entries share a value, so a swapped field or a mixed-up index shows in the
        // comparison.
        entry->mSource = (tag + " source, long enough to live on the heap").c_str();
        entry->mDestination = (tag + " destination").c_str();
        entry->SetEntryType((tag + " source type").c_str(), true);
        entry->SetEntryType((tag + " destination type").c_str(), false);
        // Starts at 1, because 0 is what a new entry has and a forgotten copy would go unseen.
        entry->mUserData = i + 1;
    }
}

TEST_F(BindingTableTest, NewImplementationHasTheDefaultLanguageAndApiAndNoConstants)
{
    KRudImplementation* implementation = KRudImplementation::Create(mManager, "Impl");
    ASSERT_NE(implementation, nullptr);
    EXPECT_EQ(Text(implementation, "ShaderLanguage"), KRudImplementation::sDefaultShadingLanguage);
    EXPECT_EQ(Text(implementation, "ShaderLanguage"), "MentalRaySL");
    EXPECT_EQ(Text(implementation, "RenderAPI"), KRudImplementation::sDefaultRenderAPI);
    EXPECT_EQ(Text(implementation, "RenderAPI"), "MentalRay");
    for (const char* name : {"ShaderLanguageVersion", "RenderAPIVersion", "RootBindingName"})
        EXPECT_EQ(Text(implementation, name), "") << name;
    const KRudProperty constants = implementation->GetConstants();
    ASSERT_TRUE(constants.IsValid());
    EXPECT_EQ(constants.GetPropertyDataType(), KRudGetDataType(eDT_COMPOUND));
    // The compound itself is always made, so a caller can add constants to it without creating it
    // first.
    EXPECT_FALSE(constants.GetChild().IsValid());
    EXPECT_EQ(mManager->FindRudFileClass("Implementation", ""), KRudImplementation::ClassId);
    EXPECT_STREQ(KRudImplementation::ClassId.GetObjectTypePrefix(), "Implementation::");
}

TEST_F(BindingTableTest, ImplementationFindsTheFirstConnectedOperatorOfATarget)
{
    KRudImplementation* implementation = KRudImplementation::Create(mManager, "Impl");
    KRudBindingOperator* other = KRudBindingOperator::Create(mManager, "Other");
    KRudBindingOperator* first = KRudBindingOperator::Create(mManager, "First");
    KRudBindingOperator* second = KRudBindingOperator::Create(mManager, "Second");
    ASSERT_TRUE(implementation && other && first && second);
    SetText(other, "TargetName", "specular");
    SetText(first, "TargetName", "diffuse");
    SetText(second, "TargetName", "diffuse");
    // A binding table of the same target is no operator.
    KRudBindingTable* table = KRudBindingTable::Create(mManager, "Table");
    SetText(table, "TargetName", "diffuse");
    KRudProperty root(implementation->GetRootProperty());
    // The order matters: the table comes first, so it would be returned if only the target name
    // were checked, and "first" comes before "second", which has the same target.
    for (KRudObject* source : std::vector<KRudObject*>{table, other, first, second})
        ASSERT_TRUE(root.ConnectSrcObject(source));

    EXPECT_EQ(implementation->GetOperatorByTargetName("diffuse"), first);
    EXPECT_EQ(implementation->GetOperatorByTargetName("specular"), other);
    // Target names are compared with regard to case.
    EXPECT_EQ(implementation->GetOperatorByTargetName("Diffuse"), nullptr);
    EXPECT_EQ(implementation->GetOperatorByTargetName("ambient"), nullptr);
}

TEST_F(BindingTableTest, ImplementationClones)
{
    KRudImplementation* implementation = KRudImplementation::Create(mManager, "Impl");
    SetText(implementation, "ShaderLanguage", KRudImplementation::sGLSL);
    KRudProperty gain = KRudProperty::Create(implementation->GetConstants(), "gain",
                                             KRudGetDataType(eDT_NUMBER));
    const double two = 2.0;
    ASSERT_TRUE(gain.Set(&two, eRUD_NUMBER));
    KRudObject* container = KRudObject::Create(mManager, "Container");

    // Type 2 makes a copy with values of its own. Unlike a table's or an operator's clone, it
    // keeps the name.
    KRudImplementation* copy = implementation->TypedClone(container, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Impl");
    EXPECT_EQ(Text(copy, "ShaderLanguage"), "GLSL");
    // The constants are properties below a compound, so this shows that the clone takes children
    // along and not just the top level.
    EXPECT_EQ(KRudGet<rudDouble1>(copy->GetConstants().Find("gain")), 2.0);
    // Given a container, the clone is connected to it as a source.
    EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(copy));
    SetText(copy, "ShaderLanguage", KRudImplementation::sHLSL);
    EXPECT_EQ(Text(implementation, "ShaderLanguage"), "GLSL");

    // Type 1 gives an instance, which shows the original's values; 3 is refused with null.
    KRudImplementation* instance = implementation->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->GetName(), "Impl");
    EXPECT_EQ(Text(instance, "ShaderLanguage"), "GLSL");
    EXPECT_EQ(implementation->Clone(nullptr, 3), nullptr);
}

TEST_F(BindingTableTest, EntriesGrowByHalfAndAreFoundByLowestDestination)
{
    KRudBindingTable* table = KRudBindingTable::Create(mManager, "Table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetEntryCount(), 0);
    EXPECT_EQ(table->GetEntryCapacity(), 0);
    // Capacity after each append: 1, 2, 3, 4, 6, 9, 13, 19 ... as it grows.
    const int capacities[] = {1, 2, 3, 4, 6, 6, 9, 9, 9, 13};
    for (int capacity : capacities) {
        KRudBindingTableEntry* entry = table->AddNewEntry();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(table->GetEntryCapacity(), capacity);
        // The count already includes the entry just added, so the third, sixth and ninth become
        // "color", at the indices 2, 5 and 8.
        entry->mDestination = table->GetEntryCount() % 3 == 0 ? "color" : "other";
        entry->mUserData = table->GetEntryCount();
    }
    EXPECT_EQ(table->GetEntryCount(), 10);
    EXPECT_EQ(table->GetEntryCapacity(), 13);
    // Entries 3, 6 and 9 (user data) are "color".
    ASSERT_NE(table->GetEntryForDestination("color"), nullptr);
    // Of the three that match, the one with the lowest index is returned.
    EXPECT_EQ(table->GetEntryForDestination("color"), table->GetEntry(2));
    EXPECT_EQ(table->GetEntryForDestination("color")->mUserData, 3);
    EXPECT_EQ(table->GetEntryForDestination("Color"), nullptr);
    EXPECT_EQ(table->GetEntryForDestination(""), nullptr);
    // Indices outside 0 to count - 1 give null. 10 is still below the capacity of 13, so the check
    // has to go by the count.
    EXPECT_EQ(table->GetEntry(-1), nullptr);
    EXPECT_EQ(table->GetEntry(10), nullptr);
}

TEST_F(BindingTableTest, NewEntriesAreUnknownOnBothSidesAndViewsFollowTheirSide)
{
    KRudBindingTableEntry entry;
    EXPECT_STREQ(entry.GetSource(), "");
    EXPECT_STREQ(entry.GetDestination(), "");
    EXPECT_STREQ(entry.GetEntryType(true), "RudUnknownEntry");
    EXPECT_STREQ(entry.GetEntryType(false), "RudUnknownEntry");
    EXPECT_EQ(entry.mUserData, 0);

    // The flag picks the side a view works on: true for the source, false for the destination. A
    // view is valid while that side has the view's own entry type.
    KRudEntryView source(&entry, true);
    KRudEntryView destination(&entry, false);
    EXPECT_STREQ(source.EntryType(), "RudUnknownEntry");
    EXPECT_TRUE(source.IsValid());
    // Retyping the source makes only the source view invalid. Create writes the view's type back
    // into the entry, which makes it valid again.
    entry.SetEntryType(KRudBindingTableEntry::sPropertyEntry, true);
    EXPECT_STREQ(entry.GetEntryType(true), "KRudPropertyEntry");
    EXPECT_FALSE(source.IsValid());
    EXPECT_TRUE(destination.IsValid());
    EXPECT_TRUE(source.Create());
    EXPECT_TRUE(source.IsValid());

    entry.SetEntryType(KRudBindingTableEntry::sConstantEntry, false);
    // With the third argument true the type is written while the view is constructed, so the
    // constant type set above is replaced without a call to Create.
    const KRudEntryView creating(&entry, false, true);
    EXPECT_STREQ(entry.GetEntryType(false), "RudUnknownEntry");

    // Without an entry there is nothing to write to; the view stays invalid and Create reports
    // failure.
    KRudEntryView none(nullptr, true, true);
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.Create());
}

TEST_F(BindingTableTest, CopyEntriesLeavesExactCopiesWhicheverTableIsLarger)
{
    KRudBindingTable* five = KRudBindingTable::Create(mManager, "Five");
    KRudBindingTable* two = KRudBindingTable::Create(mManager, "Two");
    Fill(*five, "five ", 5);
    Fill(*two, "two ", 2);
    const std::vector<EntryFields> fiveEntries = Entries(*five);
    const std::vector<EntryFields> twoEntries = Entries(*two);

    KRudBindingTable* copy = KRudBindingTable::Create(mManager, "Copy");
    // The target starts with two entries of its own, which have to be overwritten, not added to.
    Fill(*copy, "copy ", 2);
    EXPECT_EQ(&copy->CopyEntries(*five), copy);
    EXPECT_EQ(Entries(*copy), fiveEntries);
    // Five appends leave a capacity of 6, and the copy takes that over too, not just the count.
    EXPECT_EQ(copy->GetEntryCapacity(), five->GetEntryCapacity());
    // And back to fewer entries: the ones left over go.
    copy->CopyEntries(*two);
    EXPECT_EQ(Entries(*copy), twoEntries);
    // Copying a table onto itself must not clear the entries before they are read.
    copy->CopyEntries(*copy);
    EXPECT_EQ(Entries(*copy), twoEntries);
    EXPECT_EQ(Entries(*five), fiveEntries);
    // The copies are the copy's own.
    copy->GetEntry(0)->mSource = "changed";
    EXPECT_EQ(Entries(*two), twoEntries);
}

TEST_F(BindingTableTest, NewTableProperties)
{
    KRudBindingTable* table = KRudBindingTable::Create(mManager, "Table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Text(table, "CodeTAG"), "shader");
    EXPECT_EQ(Text(table, "DescTAG"), "shader");
    for (const char* name : {"TargetName", "TargetType"}) {
        EXPECT_EQ(Text(table, name), "") << name;
        EXPECT_EQ(table->FindProperty(name).GetPropertyDataType(), KRudGetDataType(eDT_KSTRING));
    }
    // These have the URL type and not the string type, yet they still read as text.
    for (const char* name : {"CodeAbsoluteURL", "CodeRelativeURL", "DescAbsoluteURL", "DescRelativeURL"}) {
        EXPECT_EQ(Text(table, name), "") << name;
        EXPECT_EQ(table->FindProperty(name).GetPropertyDataType(), KRudGetDataType(eDT_XREFURL));
    }
    EXPECT_EQ(table->GetEntryCount(), 0);
    // Tables and operators are siblings below the base class, so neither can be taken for the
    // other by its class.
    EXPECT_EQ(KRudBindingTable::ClassId.GetParent(), KRudBindingTableBase::ClassId);
    EXPECT_EQ(KRudBindingOperator::ClassId.GetParent(), KRudBindingTableBase::ClassId);
    EXPECT_EQ(KRudBindingTableBase::ClassId.GetParent(), KRudObject::ClassId);
    EXPECT_EQ(mManager->FindRudFileClass("BindingTable", ""), KRudBindingTable::ClassId);
    EXPECT_EQ(mManager->FindRudFileClass("BindingOperator", ""), KRudBindingOperator::ClassId);
    EXPECT_STREQ(KRudBindingTable::ClassId.GetObjectTypePrefix(), "BindingTable::");
    EXPECT_STREQ(KRudBindingOperator::ClassId.GetObjectTypePrefix(), "BindingOperator::");
}

TEST_F(BindingTableTest, TypeTwoCloneHasTheEntriesAndValuesAnEmptyNameAndItsOwnProperties)
{
    KRudBindingTable* table = KRudBindingTable::Create(mManager, "Table");
    Fill(*table, "entry ", 3);
    SetText(table, "TargetName", "surface");
    SetText(table, "CodeRelativeURL", "shaders/surface.fx");
    SetText(table, "DescTAG", "description");
    KRudObject* container = KRudObject::Create(mManager, "Container");

    KRudBindingTable* clone = table->TypedClone(container, 2);
    ASSERT_NE(clone, nullptr);
    // The empty name is particular to type 2; the instance made below is still called "Table".
    EXPECT_STREQ(clone->GetName(), "");
    EXPECT_EQ(Entries(*clone), Entries(*table));
    for (const char* name : {"TargetName", "TargetType", "CodeAbsoluteURL", "CodeRelativeURL",
                             "CodeTAG", "DescAbsoluteURL", "DescRelativeURL", "DescTAG"})
        EXPECT_EQ(Text(clone, name), Text(table, name)) << name;
    EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(clone));

    // The values were copied, so a change to the clone stays with the clone.
    SetText(clone, "TargetName", "volume");
    EXPECT_EQ(Text(table, "TargetName"), "surface");

    KRudBindingTable* instance = table->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->GetName(), "Table");
    EXPECT_EQ(Text(instance, "TargetName"), "surface");
    // Type 0 is not a kind of clone and gives null.
    EXPECT_EQ(table->Clone(nullptr, 0), nullptr);
}

}  // namespace
