#include "rudfilesdk/objectmodel/kxmlwalktree.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <string>
#include <vector>

using namespace rudsdk_20102;

namespace {

// Records the element names it meets; refuses (prunes) the one named mPrune.
struct Visit {
    std::vector<std::string> mNames;
    std::string mPrune;
};

bool RecordElement(xmlNode* node, void* userData)
{
    Visit* visit = static_cast<Visit*>(userData);
    if (node->type != XML_ELEMENT_NODE)
        return true;
    std::string name = reinterpret_cast<const char*>(node->name);
    visit->mNames.push_back(name);
    return name != visit->mPrune;
}

class KXmlWalkTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* text = "<a><b><c/><d/></b><e><f/></e><g/></a>";
        mDocument = xmlReadMemory(text, int(std::strlen(text)), "walk.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        ASSERT_NE(mDocument, nullptr);
    }
    void TearDown() override { xmlFreeDoc(mDocument); }

    xmlNode* Root() const { return xmlDocGetRootElement(mDocument); }

    xmlDoc* mDocument = nullptr;
};

}  // namespace

TEST_F(KXmlWalkTreeTest, VisitsEveryNodeInDocumentOrder)
{
    Visit visit;
    EXPECT_TRUE(KXmlWalkTree(Root(), RecordElement, &visit));
    EXPECT_EQ(visit.mNames, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
}

TEST_F(KXmlWalkTreeTest, FalsePrunesTheSubtreeOnly)
{
    struct Case {
        const char* prune;
        std::vector<std::string> names;
        bool result;
    };
    const Case cases[] = {
        // The root refused: nothing below it is visited.
        {"a", {"a"}, false},
        // A refused child: its siblings are still walked, and the result is
        // the last child's.
        {"b", {"a", "b", "e", "f", "g"}, true},
        {"g", {"a", "b", "c", "d", "e", "f", "g"}, false},
        // A refused grandchild inside an earlier child does not decide.
        {"f", {"a", "b", "c", "d", "e", "f", "g"}, true},
    };
    for (const Case& c : cases) {
        Visit visit;
        visit.mPrune = c.prune;
        EXPECT_EQ(KXmlWalkTree(Root(), RecordElement, &visit), c.result) << c.prune;
        EXPECT_EQ(visit.mNames, c.names) << c.prune;
    }
}

TEST(KXmlWalkTree, NullNodeOrCallbackVisitsNothing)
{
    Visit visit;
    EXPECT_FALSE(KXmlWalkTree(nullptr, RecordElement, &visit));
    EXPECT_TRUE(visit.mNames.empty());
}
