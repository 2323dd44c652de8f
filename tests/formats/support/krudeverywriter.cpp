/*
 * Builds the table of writers that parameterised tests run over, and makes the writer for a given
 * row. A row carries either a registry index or, with index -1, a file mode for a directly
 * constructed RUD 5 writer; MakeWriter branches on that sign.
 */
#include "tests/formats/support/krudeverywriter.h"

#include <cctype>
#include <utility>

#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/support/krudeverykindscene.h"

namespace rudsdk_20102 {

namespace {

// A name gtest takes: the words of text (up to a parenthesis) joined by
// '_'.
std::string TestName(const std::string& text)
{
    std::string name;
    // Without " (" find gives npos, so the whole text is taken. Runs of other characters give one
    // '_' and leading ones none: "My-- text 6.0 (*.x)" becomes "My_text_6_0".
    for (const char c : text.substr(0, text.find(" ("))) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}

}  // namespace

std::vector<KWriterRow> EveryWriterRow()
{
    std::vector<KWriterRow> rows;
    // A registry as every manager makes it.
    const KRudIOPluginRegistry registry;
    // The index outlives this local registry: MakeWriter looks it up in the manager's own, so both
    // must list the same writers in the same order.
    for (int index = 0; index < registry.GetWriterFormatCount(); ++index) {
        const KRudWriterPluginEntry& entry = *registry.GetWriterEntry(index);
        rows.push_back({TestName(entry.mDescription), entry.mExtension, index, 0, entry.mIsRud});
    }
    for (const auto& [name, mode] : {std::pair<const char*, int>{"RUD_5_binary", KRudWriterRud::eBINARY},
                                     {"RUD_5_ASCII", KRudWriterRud::eASCII},
                                     {"RUD_5_encrypted", KRudWriterRud::eENCRYPTED}})
        rows.push_back({name, "rud", -1, mode, true});
    return rows;
}

std::unique_ptr<KRudWriter> MakeWriter(const KWriterRow& row, KRudSdkManager& manager, KRudExporter& exporter)
{
    if (row.mRegistryIndex >= 0)
        return std::unique_ptr<KRudWriter>(manager.GetIOPluginRegistry()->CreateWriter(manager, exporter, row.mRegistryIndex));
    auto rud5 = std::make_unique<KRudWriterRud>(manager, exporter, 0);
    rud5->SetFileMode(row.mRud5Mode);
    return rud5;
}

void KEveryWriterTest::SetUp()
{
    mManager = MakeManager();
    // A fatal failure here returns before the manager is dereferenced below, and gtest then skips
    // the test body.
    ASSERT_TRUE(mManager);
    mScene = CreateEveryKindScene(*mManager);
    ASSERT_TRUE(mScene);
}

}  // namespace rudsdk_20102
