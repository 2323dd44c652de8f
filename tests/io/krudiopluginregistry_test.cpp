/*
 * Checks the lists of file formats in which readers and writers are registered. A new registry
 * already holds the built-in formats, and plug-ins registered later get the next free indices.
 * Formats are found by extension or index, and a creator is handed both the index within its
 * plug-in and the index in the registry. The stub callbacks record what they are passed in
 * sCreated and sFilled, which the tests then compare.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io_test_support.h"
#include "rudfilesdk/io/krudiopluginregistry.h"

using namespace rudsdk_20102;

namespace {

TEST(KRudIOPluginRegistry, BuiltInFormatsInRegistrationOrder)
{
    const KRudIOPluginRegistry registry;
    ASSERT_EQ(registry.GetReaderFormatCount(), 5);
    ASSERT_EQ(registry.GetWriterFormatCount(), 7);
    EXPECT_EQ(registry.GetNativeReaderFormat(), 0);
    EXPECT_EQ(registry.GetNativeWriterFormat(), 0);

    const char* readers[][2] = {{"rud", "RUD (*.rud)"},
                                {"dxf", "DXF (*.dxf)"},
                                {"obj", "Wavefront OBJ (*.obj)"},
                                {"3ds", "3D Studio 3DS (*.3ds)"},
                                {"dae", "Collada DAE (*.dae)"}};
    for (int i = 0; i < 5; ++i) {
        const KRudReaderPluginEntry* entry = registry.GetReaderEntry(i);
        EXPECT_STREQ(entry->mExtension, readers[i][0]);
        EXPECT_STREQ(entry->mDescription, readers[i][1]);
        EXPECT_EQ(entry->mFirstIndex, i);
        EXPECT_EQ(registry.ReaderIsRud(i), i == 0);
    }
    const char* writers[] = {"RUD binary (*.rud)",    "RUD ascii (*.rud)",     "RUD encrypted (*.rud)",
                             "DXF (*.dxf)",           "3D Studio 3DS (*.3ds)", "Wavefront OBJ (*.obj)",
                             "Collada DAE (*.dae)"};
    for (int i = 0; i < 7; ++i) {
        const KRudWriterPluginEntry* entry = registry.GetWriterEntry(i);
        EXPECT_STREQ(entry->mDescription, writers[i]);
        // mFirstIndex is the registry index where the entry's plug-in begins. The three RUD
        // writers belong together and share 0; each later writer is its own first, so DXF at index
        // 3 has 3.
        EXPECT_EQ(entry->mFirstIndex, i < 3 ? 0 : i);
        EXPECT_EQ(entry->mIsRud, i < 3);
        EXPECT_TRUE(registry.WriterIsInternal(i));
        ASSERT_EQ(entry->mVersions != nullptr, i < 3);
        if (entry->mVersions) {
            EXPECT_STREQ(entry->mVersions[6], "RUD60_DR60");
        }
    }
    EXPECT_EQ(registry.GetReaderEntry(5), nullptr);
    EXPECT_EQ(registry.GetWriterEntry(-1), nullptr);
    EXPECT_FALSE(registry.ReaderIsRud(-1));
    EXPECT_FALSE(registry.WriterIsInternal(7));
}

TEST(KRudIOPluginRegistry, DetectsTheReaderFromTheLastExtension)
{
    const KRudIOPluginRegistry registry;
    // Only what follows the last dot counts, in either case: "x.tar.3ds" gives index 3, while
    // "x.rud.gz" is judged by gz and finds nothing. The whole extension has to match, so neither
    // ru nor rudd finds rud.
    const struct {
        const char* mName;
        int mFormat;  // -1: not detected
    } cases[] = {
        {"model.rud", 0}, {"MODEL.RUD", 0}, {".RUD", 0},      {"a/b.Rud", 0},     {"x.tar.3ds", 3},
        {"scene.dae", 4}, {"mesh.OBJ", 2},  {"plan.dxf", 1},  {"noextension", -1}, {"trailing.", -1},
        {"x.rud.gz", -1}, {"x.ru", -1},     {"x.rudd", -1},   {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        int format = 99;
        EXPECT_EQ(registry.DetectReaderFileFormat(c.mName, format), c.mFormat >= 0);
        EXPECT_EQ(format, c.mFormat >= 0 ? c.mFormat : 99);  // untouched when not detected
    }
    int format = 99;
    EXPECT_FALSE(registry.DetectReaderFileFormat(nullptr, format));
    EXPECT_EQ(registry.FindReaderByExtension("DAE"), 4);
    EXPECT_EQ(registry.FindReaderByExtension(""), -1);
    EXPECT_EQ(registry.FindReaderByExtension(nullptr), -1);
}

TEST(KRudIOPluginRegistry, CreateReaderRefusesIndicesOutsideTheList)
{
    KManagerPtr manager = MakeManager();
    const KRudIOPluginRegistry& registry = *manager->GetIOPluginRegistry();
    // The importer is only passed on to a creator; none is reached here.
    KRudImporter& importer = *reinterpret_cast<KRudImporter*>(manager.get());
    // With five built-in readers, 5 is the first index past the end.
    EXPECT_EQ(registry.CreateReader(*manager, importer, 5), nullptr);
    EXPECT_EQ(registry.CreateReader(*manager, importer, -1), nullptr);
}

// A third-party plug-in with two formats.
int sCreated = 0;
// Counts the calls of CountFill. It outlives a single call, so it is set back to 0 just before the
// fill that is measured.
int sFilled = 0;
// Answers a registry's questions about a plug-in. Extensions and descriptions come back as lists
// in the same order, each ended by a null pointer; the RUD flag comes back as a pointer, where
// null means no. The arrays are static so that the pointers stay valid after the return.
const void* TwoFormats(int request, int index)
{
    static const char* const extensions[] = {"abc", "RUD", nullptr};
    static const char* const descriptions[] = {"ABC (*.abc)", "Other RUD (*.rud)", nullptr};
    static const unsigned char yes = 1;
    switch (request) {
    case eINFO_EXTENSIONS: return extensions;
    case eINFO_DESCRIPTIONS: return descriptions;
    case eINFO_IS_RUD: return index == 1 ? &yes : nullptr;
    default: return nullptr;
    }
}
KRudReader* CreateNothing(KRudSdkManager&, KRudImporter&, int subIndex, int registryIndex)
{
    sCreated = subIndex * 100 + registryIndex;
    return nullptr;
}
KRudWriter* CreateNoWriter(KRudSdkManager&, KRudExporter&, int subIndex, int registryIndex)
{
    sCreated = subIndex * 100 + registryIndex;
    return nullptr;
}
void CountFill(KRudIOSettings&) { ++sFilled; }
// Gives a list that holds nothing but its end marker, so the plug-in offers no formats at all.
const void* NoFormats(int request, int)
{
    static const char* const none[] = {nullptr};
    return request == eINFO_EXTENSIONS ? none : nullptr;
}

TEST(KRudIOPluginRegistry, ThirdPartyPluginsAreAppendedAndNotInternal)
{
    KManagerPtr manager = MakeManager();
    KRudIOPluginRegistry registry;
    int first = 0, count = 0;
    // The built-in readers take 0 to 4, so the first format of the plug-in lands at 5 and the
    // second, the one TwoFormats marks as RUD, at 6.
    registry.RegisterReader(CreateNothing, TwoFormats, first, count, CountFill);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(registry.ReaderIsRud(6));
    EXPECT_FALSE(registry.ReaderIsRud(5));
    EXPECT_EQ(registry.FindReaderByExtension("ABC"), 5);
    EXPECT_EQ(registry.FindReaderByExtension("rud"), 0);  // the first entry wins

    KRudImporter& importer = *reinterpret_cast<KRudImporter*>(manager.get());
    EXPECT_EQ(registry.CreateReader(*manager, importer, 6), nullptr);
    EXPECT_EQ(sCreated, 106);  // sub-index 1 of the plug-in, registry index 6

    // The built-in writers take 0 to 6, so these two get 7 and 8, and 9 is the first index out of
    // range. TwoFormats can serve readers and writers alike because it answers by request and
    // index alone.
    registry.RegisterWriter(CreateNoWriter, TwoFormats, first, count, nullptr);
    EXPECT_EQ(first, 7);
    EXPECT_TRUE(registry.WriterIsInternal(6));
    EXPECT_FALSE(registry.WriterIsInternal(7));
    EXPECT_FALSE(registry.WriterIsInternal(8));
    KRudExporter& exporter = *reinterpret_cast<KRudExporter*>(manager.get());
    // Clears what the reader's creator left, so that the 108 below, sub-index 1 at registry index
    // 8, comes from the writer's.
    sCreated = 0;
    EXPECT_EQ(registry.CreateWriter(*manager, exporter, 8), nullptr);
    EXPECT_EQ(sCreated, 108);
    EXPECT_EQ(registry.CreateWriter(*manager, exporter, 9), nullptr);
    EXPECT_EQ(registry.CreateWriter(*manager, exporter, -1), nullptr);

    // Registering a plug-in without formats is no error: first becomes -1, count 0, and the
    // readers stay at 5 + 2 = 7.
    registry.RegisterReader(CreateNothing, NoFormats, first, count, CountFill);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(registry.GetReaderFormatCount(), 7);

    sFilled = 0;
    // The plug-in without formats was registered with CountFill too, but it has no entry and so
    // adds no call.
    registry.FillReaderIOSettings(*KRudIOSettings::GetInstance());
    EXPECT_EQ(sFilled, 2);  // one call per entry of the plug-in
}

}  // namespace
