/*
 * Checks how the SDK manager keeps plugins through the containers added to it: counting, listing,
 * lookup by name and version, event delivery and the shutdown order. The plugins write into a
 * shared journal and the handlers raise a shared counter, so the effects can still be read after
 * the manager has ended. Plugins and handlers must therefore be put into their container, and the
 * container into the manager, before anything is looked up or emitted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rudfilesdk/objectmodel/krudemitter.h"
#include "rudfilesdk/objectmodel/krudioevents.h"
#include "rudfilesdk/objectmodel/krudplugin.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

namespace {

// Lets a unique_ptr end the manager through Destroy() in place of delete, also when a failed
// ASSERT leaves the test early.
struct KManagerDeleter {
    void operator()(KRudSdkManager* manager) const { manager->Destroy(); }
};
using KManagerPtr = std::unique_ptr<KRudSdkManager, KManagerDeleter>;

// Writes what happens to it into a shared journal.
class KJournalPlugin : public KRudPlugin {
public:
    // The journal is kept by reference and written to by the destructor, so it has to outlive the
    // plugin.
    KJournalPlugin(const char* name, const char* version, std::vector<std::string>& journal)
        : KRudPlugin(name, version), mJournal(journal)
    {
    }
    ~KJournalPlugin() override { mJournal.push_back(std::string("delete ") + GetName().Buffer()); }
    void ReadParameters(KRudObject&) override {}
    void Terminate() override { mJournal.push_back(std::string("terminate ") + GetName().Buffer()); }

private:
    std::vector<std::string>& mJournal;
};

class KImportHandler : public krudevents::KRudEventHandler {
public:
    explicit KImportHandler(int& count) : mCount(count) {}
    // Names the one event type this handler is for; a post-import event must not raise the count.
    int GetHandlerEventType() const override { return KRudEventPreImport::GetStaticTypeId(); }
    void FunctionCall(const krudevents::KRudEventBase&) override { ++mCount; }

private:
    int& mCount;
};

TEST(KRudSdkManagerPlugins, AManagerStartsWithoutPlugins)
{
    KManagerPtr manager(KRudSdkManager::Create());
    EXPECT_EQ(manager->GetPluginCount(), 0);
    EXPECT_EQ(manager->FindPlugin("", ""), nullptr);
    KArrayTemplate<KRudPlugin*> plugins;
    manager->GetPlugins(plugins);
    EXPECT_EQ(plugins.GetCount(), 0);
    // With no container there is nobody to tell, and the call must simply return.
    manager->EmitPluginsEvent(KRudEventPreImport());
    EXPECT_FALSE(manager->AddPluginContainer(nullptr));
}

TEST(KRudSdkManagerPlugins, ContainersAreSearchedInOrderAndEndWithTheManager)
{
    std::vector<std::string> journal;
    // Declared outside the inner block, because the plugins still write to the journal while the
    // manager ends at the block's closing brace.
    int imports = 0;
    {
        KManagerPtr manager(KRudSdkManager::Create());
        auto* first = new KRudPluginContainer;
        first->AddPlugin(new KJournalPlugin("A", "1", journal));
        first->AddPlugin(new KJournalPlugin("B", "1", journal));
        first->GetEmitter().AddHandler(new KImportHandler(imports));
        auto* second = new KRudPluginContainer;
        // Shares the name "A" with a plugin of the first container and differs in version only, so
        // a lookup by name alone would find the wrong one.
        KRudPlugin* later = new KJournalPlugin("A", "2", journal);
        second->AddPlugin(later);
        second->GetEmitter().AddHandler(new KImportHandler(imports));
        EXPECT_FALSE(second->AddPlugin(nullptr));
        ASSERT_TRUE(manager->AddPluginContainer(first));
        ASSERT_TRUE(manager->AddPluginContainer(second));

        EXPECT_EQ(manager->GetPluginCount(), 3);
        KArrayTemplate<KRudPlugin*> plugins;
        manager->GetPlugins(plugins);
        ASSERT_EQ(plugins.GetCount(), 3);
        // The list follows the order of adding, container by container: A 1, B 1, A 2. Index 1 is
        // therefore B.
        EXPECT_STREQ(plugins[1]->GetName().Buffer(), "B");
        EXPECT_EQ(manager->FindPlugin("A", "2"), later);
        EXPECT_STREQ(manager->FindPlugin("A", "1")->GetVersion().Buffer(), "1");
        // Names are matched with their case.
        EXPECT_EQ(manager->FindPlugin("a", "1"), nullptr);

        manager->EmitPluginsEvent(KRudEventPreImport());
        manager->EmitPluginsEvent(KRudEventPostImport());
        EXPECT_EQ(imports, 2);  // one per container, pre-import events only
    }
    // Within a container every plugin is terminated before the first is deleted, so a plugin's
    // Terminate() still finds its neighbours alive. The first container is finished completely
    // before the second begins.
    EXPECT_EQ(journal, (std::vector<std::string>{"terminate A", "terminate B", "delete A", "delete B",
                                                 "terminate A", "delete A"}));
}

}  // namespace
