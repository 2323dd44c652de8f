/*
 * Builds small node trees by hand and runs three base-class helpers on them: the reader's check
 * for repeated node names, the writer's check for white space in names, and the writer's search
 * for a selected node. The fixture makes a fresh manager and scene per test, and the tests hang
 * nodes below the scene's root. Both checks return true when nothing is found; otherwise they
 * return false and append the offending names to the caller's string. The expected strings depend
 * on the order in which nodes were added.
 */
#include <gtest/gtest.h>

#include "io_test_support.h"
#include "rudfilesdk/io/krudreader.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudscene.h"

using namespace rudsdk_20102;

namespace {

class KBareReader : public KRudReader {
public:
    using KRudReader::KRudReader;
    bool FileOpen(const char*) override { return false; }
    bool FileClose() override { return true; }
    bool IsFileOpen() override { return false; }
    KRudStreamOptions* GetReadOptions(bool) override { return nullptr; }
    bool Read(KRudDocument*, KRudStreamOptions*) override { return false; }
};

class KBareWriter : public KRudWriter {
public:
    using KRudWriter::KRudWriter;
    bool FileCreate(const char*) override { return false; }
    bool FileClose() override { return true; }
    bool IsFileOpen() override { return false; }
    KRudStreamOptions* GetWriteOptions() override { return nullptr; }
    bool Write(KRudDocument*, KRudStreamOptions*) override { return false; }
    bool PreprocessScene(KRudScene*) override { return true; }
    bool PostprocessScene(KRudScene*) override { return true; }
};

class NodeNameChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mScene = KRudScene::Create(mManager.get(), "Scene");
        ASSERT_NE(mScene, nullptr);
    }

    // The order of calls fixes the order of children, and so the order of names in the expected
    // strings. The parent is dereferenced at once and must not be null.
    KRudNode* Node(const char* name, KRudNode* parent)
    {
        KRudNode* node = KRudNode::Create(mManager.get(), name);
        parent->AddChild(node);
        return node;
    }

    KManagerPtr mManager;
    KRudScene* mScene = nullptr;
};

TEST_F(NodeNameChecksTest, SharedNamesAreListedOnceEachInFinderOrder)
{
    KRudNode* root = mScene->GetRootNode();
    // Pre-order: Wheel, Door, Wheel, Door, Wheel.
    KRudNode* body = Node("Wheel", root);
    Node("Door", body);
    Node("Wheel", body);
    Node("Door", root);
    Node("Wheel", root);
    Node("Roof", root);

    KBareReader reader(*mManager, 0);
    // The string starts with text of its own to show that names are appended, not assigned; each
    // one follows a line break and four spaces.
    KString duplicates("Found:");
    EXPECT_FALSE(reader.CheckDuplicateNodeNames(mScene, duplicates));
    EXPECT_STREQ(duplicates.Buffer(), "Found:\n    Wheel\n    Door");
}

TEST_F(NodeNameChecksTest, DistinctNamesPass)
{
    KRudNode* root = mScene->GetRootNode();
    Node("B", Node("A", root));
    KBareReader reader(*mManager, 0);
    KString duplicates;
    EXPECT_TRUE(reader.CheckDuplicateNodeNames(mScene, duplicates));
    EXPECT_TRUE(reader.CheckDuplicateNodeNames(nullptr, duplicates));
    EXPECT_STREQ(duplicates.Buffer(), "");
}

TEST_F(NodeNameChecksTest, EveryNameWithWhiteSpaceIsCollectedRootFirst)
{
    KRudNode* top = Node("Top Level", mScene->GetRootNode());
    KRudNode* child = Node("Child", top);
    Node("Grand\tChild", child);
    Node("Line\nBreak", top);
    KRudNode* clean = Node("Clean", top);
    Node("Also_clean", clean);

    KBareWriter writer(*mManager, 0);
    KString names;
    // The walk starts at the given node and includes it. Tabs and line breaks count as well as
    // spaces, while the underscore in "Also_clean" does not.
    EXPECT_FALSE(writer.CheckSpaceInNodeNames(top, names));
    EXPECT_STREQ(names.Buffer(), "\n    Top Level\n    Grand\tChild\n    Line\nBreak");

    KString none;
    EXPECT_TRUE(writer.CheckSpaceInNodeNames(clean, none));
    EXPECT_TRUE(writer.CheckSpaceInNodeNames(nullptr, none));
    EXPECT_STREQ(none.Buffer(), "");
}

TEST_F(NodeNameChecksTest, TheSelectedNodeIsFoundOnlyInASingleChain)
{
    KBareWriter writer(*mManager, 0);
    KRudNode* root = mScene->GetRootNode();
    EXPECT_EQ(writer.FindSelectedNodeInChain(mScene), nullptr);
    EXPECT_EQ(writer.FindSelectedNodeInChain(nullptr), nullptr);

    KRudNode* top = Node("Top", root);
    KRudNode* middle = Node("Middle", top);
    KRudNode* leaf = Node("Leaf", middle);
    leaf->SetSelected(true);
    EXPECT_EQ(writer.FindSelectedNodeInChain(mScene), leaf);
    middle->SetSelected(true);
    // With both Middle and Leaf selected, the one nearer the root wins.
    EXPECT_EQ(writer.FindSelectedNodeInChain(mScene), middle);

    // A fork before the selected node ends the chain.
    middle->SetSelected(false);
    Node("Fork", middle);
    // Leaf is still selected, but Middle now has two children, so the walk stops there.
    EXPECT_EQ(writer.FindSelectedNodeInChain(mScene), nullptr);

    // A root with two children has no chain, whatever is selected.
    top->SetSelected(true);
    Node("Second", root);
    EXPECT_EQ(writer.FindSelectedNodeInChain(mScene), nullptr);
}

}  // namespace
