/*
 * Checks containers and the container templates that go with them, mainly how a template reads the
 * list of templates it extends from an XML file. A path is set first, ParseTemplateFile then loads
 * that file, and GetExtendsCount and GetExtends give the result. The list and the loaded document
 * are kept between parses, so the tests also cover what a second or failed parse does to them.
 */
#include "rudfilesdk/krudplugins/documents/krudcontainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/documents/krudcontainertemplate.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/base/kfile_test_directory.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using ContainerTest = SceneManagerTest;

TEST_F(ContainerTest, ContainerHasItsStringsAndATemplateOfItsName)
{
    EXPECT_EQ(mManager->FindRudFileClass("Container", ""), KRudContainer::ClassId);
    KRudContainer* container = KRudContainer::Create(mManager, "Door");
    ASSERT_NE(container, nullptr);
    EXPECT_STREQ(container->GetTypeName().Buffer(), "Container");
    EXPECT_STREQ(container->GetNameWithTypePrefix().Buffer(), "Container::Door");
    // These properties exist from creation and start as empty strings; templateName stays empty
    // even though the template object itself is named after the container.
    for (const char* name : {"templateName", "templatePath", "templateVersion", "viewName"}) {
        const KRudProperty property = container->FindProperty(name);
        ASSERT_TRUE(property.IsValid()) << name;
        EXPECT_STREQ(KRudGet<KString>(property).Buffer(), "") << name;
    }
    KRudContainerTemplate* containerTemplate = container->GetContainerTemplate();
    ASSERT_NE(containerTemplate, nullptr);
    EXPECT_STREQ(containerTemplate->GetTemplateName().Buffer(), "Door");
    EXPECT_STREQ(containerTemplate->GetTypeName().Buffer(), "ContainerTemplate");

    container->Destroy();  // the manager, not the container, owns the template
    EXPECT_STREQ(containerTemplate->GetName(), "Door");
    containerTemplate->Destroy();
}

TEST_F(ContainerTest, SetTemplatePathRefusesAnEmptyPath)
{
    KRudContainerTemplate* containerTemplate = KRudContainerTemplate::Create(mManager, "T");
    ASSERT_TRUE(containerTemplate->SetTemplatePath("door.xml"));
    // A refused path returns false and leaves the earlier one in place, for an empty string and
    // for null alike.
    EXPECT_FALSE(containerTemplate->SetTemplatePath(""));
    EXPECT_FALSE(containerTemplate->SetTemplatePath(nullptr));
    EXPECT_STREQ(containerTemplate->GetTemplatePath().Buffer(), "door.xml");
}

// One row of the table: the case name, the XML text to parse and the extends list expected
// afterwards. The name becomes part of a test name, so it must be unique and hold just letters,
// digits or underscores.
struct TemplateFileCase {
    const char* mName;
    std::string mText;
    std::vector<std::string> mExtends;
};

// Joins the manager fixture with the parameter interface, so that a table test has both mManager
// and GetParam.
class TemplateFileTable : public ContainerTest,
                          public ::testing::WithParamInterface<TemplateFileCase> {};

TEST_P(TemplateFileTable, ListsWhatTheLastExtendingTemplateExtends)
{
    const TemplateFileCase& c = GetParam();
    KTestDirectory folder;
    KTestDirectory::SetContent(folder.Path("template.xml"), c.mText);
    KRudContainerTemplate* containerTemplate = KRudContainerTemplate::Create(mManager, "T");
    ASSERT_TRUE(containerTemplate->SetTemplatePath(folder.Path("template.xml").c_str()));
    // Parsing succeeds in every row, also for a file with another root element; such a file simply
    // yields no extends.
    ASSERT_TRUE(containerTemplate->ParseTemplateFile());
    std::vector<std::string> extends;
    for (int index = 0; index < containerTemplate->GetExtendsCount(); ++index)
        extends.push_back(containerTemplate->GetExtends(index));
    EXPECT_EQ(extends, c.mExtends);
    // The index one past the last entry gives null instead of reading outside the list. For
    // TwoExtends that is index 2.
    EXPECT_EQ(containerTemplate->GetExtends(extends.size()), nullptr);
}

// The rows fix these rules: templates are read directly under a templates root, other elements are
// skipped, and a template with extends replaces the list of an earlier one instead of adding to
// it. So A, B followed by C leaves C alone, while a later template without extends leaves the list
// as it was. An extends element without the attribute still counts, as an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFileTable,
    ::testing::Values(
        TemplateFileCase{"OtherRoot",
                         "<library><template><extends template=\"A\"/></template></library>", {}},
        TemplateFileCase{"TwoExtends",
                         "<templates><template name=\"Door\"><extends template=\"A\"/>"
                         "<note/><extends template=\"B\"/></template></templates>",
                         {"A", "B"}},
        TemplateFileCase{"LaterTemplateReplaces",
                         "<templates><template><extends template=\"A\"/><extends template=\"B\"/>"
                         "</template><template><extends template=\"C\"/></template></templates>",
                         {"C"}},
        TemplateFileCase{"TemplateWithoutExtendsKeepsTheList",
                         "<templates><template><extends template=\"A\"/></template>"
                         "<template name=\"plain\"/><other><extends template=\"X\"/></other></templates>",
                         {"A"}},
        TemplateFileCase{"ExtendsWithoutTemplateAttribute",
                         "<templates><template><extends/></template></templates>", {""}}),
    [](const ::testing::TestParamInfo<TemplateFileCase>& info) { return std::string(info.param.mName); });

TEST_F(ContainerTest, MissingOrMalformedFileFailsAndFreesThePreviousDocument)
{
    KTestDirectory folder;
    KTestDirectory::SetContent(folder.Path("good.xml"),
                               "<templates><template><extends template=\"A\"/></template></templates>");
    // Both elements are left open, so this text is not well-formed XML; the empty file below has
    // no root element at all.
    KTestDirectory::SetContent(folder.Path("bad.xml"), "<templates><template>");
    KTestDirectory::SetContent(folder.Path("empty.xml"), "");
    KRudContainerTemplate* containerTemplate = KRudContainerTemplate::Create(mManager, "T");
    EXPECT_FALSE(containerTemplate->ParseTemplateFile());  // no path yet
    ASSERT_TRUE(containerTemplate->SetTemplatePath(folder.Path("good.xml").c_str()));
    ASSERT_TRUE(containerTemplate->ParseTemplateFile());
    ASSERT_TRUE(containerTemplate->ParseTemplateFile());  // parsed again: the first document is freed
    for (const char* file : {"missing.xml", "bad.xml", "empty.xml"}) {
        // Setting the path succeeds even for a file that does not exist. The file is first needed
        // by the parse, which is where the failure shows.
        ASSERT_TRUE(containerTemplate->SetTemplatePath(folder.Path(file).c_str()));
        EXPECT_FALSE(containerTemplate->ParseTemplateFile()) << file;
    }
    EXPECT_EQ(containerTemplate->GetExtendsCount(), 1);  // a failed parse leaves the list
    ASSERT_TRUE(containerTemplate->SetTemplatePath(folder.Path("good.xml").c_str()));
    ASSERT_TRUE(containerTemplate->ParseTemplateFile());  // freed with the manager
}

}  // namespace
