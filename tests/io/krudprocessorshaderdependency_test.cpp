// Shader dependencies: a binding table's sources and their includes copied
// side by side, each copy byte for byte but for its rewritten directives.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "rudfilesdk/io/krudprocessorshaderdependency.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "tests/io/io_test_support.h"

using namespace rudsdk_20102;

namespace {

namespace fs = std::filesystem;

// Shader sources below "src/" of a scratch folder, a binding table and a
// processor that copies into "root/" there.
class ShaderDependencyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mTable = KRudBindingTable::Create(mManager.get(), "Table");
        ASSERT_NE(mTable, nullptr);
        mProcessor = MakeProcessor(Path("root"));
    }

    // An empty root leaves the path property unset, which makes the processor choose a private
    // folder when it first needs one.
    KRudProcessorShaderDependency* MakeProcessor(const std::string& root)
    {
        auto* processor = KRudProcessorShaderDependency::Create(mManager.get(), "Shaders");
        EXPECT_NE(processor, nullptr);
        if (processor && !root.empty())
            SetText(processor->mRootProcessPath, root);
        return processor;
    }

    // Set takes the address of a value and a type tag, so the tag must match the type pointed to.
    static void SetText(KRudProperty& property, const std::string& value)
    {
        const KString text(value.c_str());
        property.Set(&text, eRUD_KSTRING);
    }
    static std::string Text(const KRudProperty& property)
    {
        return KRudGet<KString>(property).Buffer();
    }

    std::string Path(const std::string& name) const { return mFolder.Path(name); }
    // Returns the full path, so a call can stand directly where a source URL is expected.
    std::string Write(const std::string& name, const std::string& content)
    {
        fs::create_directories(fs::path(Path(name)).parent_path());
        KScratchFolder::SetContent(Path(name), content);
        return Path(name);
    }
    // The files of a folder of the scratch folder with their contents.
    std::map<std::string, std::string> Files(const std::string& folder) const
    {
        // The map sorts by file name, so comparisons do not depend on the order in which the
        // directory is read.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Path(folder)))
            files[entry.path().filename().string()] = KScratchFolder::Content(entry.path().string());
        return files;
    }

    // Sets the table's sources and processes it.
    bool Process(const std::string& urls)
    {
        // A successful run rewrites this property to name the copies, so the sources have to be
        // set again before each run. Several sources are joined with "|".
        SetText(mTable->GetDescAbsoluteURL(), urls);
        return mProcessor->ProcessObject(mTable);
    }
    std::string Urls() const { return Text(mTable->GetDescAbsoluteURL()); }

    // Members are destroyed in reverse order, so the manager goes while the scratch folder still
    // exists.
    KScratchFolder mFolder;
    KManagerPtr mManager;
    KRudBindingTable* mTable = nullptr;
    KRudProcessorShaderDependency* mProcessor = nullptr;
};

TEST_F(ShaderDependencyTest, SourcesAndIncludesAreCopiedWithDirectivesNamingTheCopies)
{
    const std::string main = Write("src/main.fx",
                                   "// main\n#include <common.fxh>\r\n"
                                   "#include \"sub/extra.fxh\" // trailing\nfloat4 main();\n");
    Write("src/common.fxh", "float common;\n");
    Write("src/sub/extra.fxh", "#include \"deeper.fxh\"\n");
    // Found next to the file that includes it.
    Write("src/sub/deeper.fxh", "float deeper;\n");

    ASSERT_TRUE(Process(main));
    const std::map<std::string, std::string> expected = {
        {"main.fx", "// main\n#include \"common.fxh\"\r\n"
                    "#include \"extra.fxh\" // trailing\nfloat4 main();\n"},
        {"common.fxh", "float common;\n"},
        {"extra.fxh", "#include \"deeper.fxh\"\n"},
        {"deeper.fxh", "float deeper;\n"},
    };
    // The copies lie flat: "sub/extra.fxh" becomes "extra.fxh" and its directive loses the folder.
    // Angle brackets turn into quotes, while the "\r\n" and the trailing comment stay as they
    // were.
    EXPECT_EQ(Files("root"), expected);
    // The includes join the table's own source in its URL list, main file first.
    EXPECT_EQ(Urls(), Path("root/main.fx") + "|" + Path("root/common.fxh") + "|" +
                          Path("root/extra.fxh") + "|" + Path("root/deeper.fxh"));
    // Objects that are no binding tables are passed over.
    EXPECT_TRUE(mProcessor->ProcessObject(mProcessor));
    EXPECT_TRUE(mProcessor->ProcessObject(nullptr));
}

TEST_F(ShaderDependencyTest, EachDirectiveNamesItsOwnFilesCopy)
{
    // "sub/b.fxh" is copied first, as "b.fxh": the directive that named it
    // then reads like the one naming "b.fxh", whose copy is "b.1.fxh".
    const std::string main =
        Write("src/main.fx", "#include \"sub/b.fxh\"\n#include \"b.fxh\"\n#include \"b.fxh\"\n");
    Write("src/sub/b.fxh", "inner\n");
    Write("src/b.fxh", "outer\n");

    ASSERT_TRUE(Process(main));
    // Replacing names by text over the whole file would fail here: once the first directive reads
    // "b.fxh", turning "b.fxh" into "b.1.fxh" would change all three. The third directive repeats
    // the second and shares its copy, so no "b.2.fxh" appears.
    EXPECT_EQ(Files("root")["main.fx"],
              "#include \"b.fxh\"\n#include \"b.1.fxh\"\n#include \"b.1.fxh\"\n");
    EXPECT_EQ(Files("root")["b.fxh"], "inner\n");
    EXPECT_EQ(Files("root")["b.1.fxh"], "outer\n");
}

TEST_F(ShaderDependencyTest, FilesOfOneNameGetNumberedCopies)
{
    const std::string first = Write("src/x/a.fx", "first");
    const std::string second = Write("src/y/a.fx", "second");
    const std::string plain = Write("src/x/name", "plain");
    const std::string plainToo = Write("src/y/name", "plain too");

    ASSERT_TRUE(Process(first + "|" + second + "|" + plain + "|" + plainToo));
    // The number goes before the extension, as in "a.1.fx", or at the end when there is none, as
    // in "name.1".
    const std::map<std::string, std::string> expected = {
        {"a.fx", "first"}, {"a.1.fx", "second"}, {"name", "plain"}, {"name.1", "plain too"}};
    EXPECT_EQ(Files("root"), expected);
    EXPECT_EQ(Urls(), Path("root/a.fx") + "|" + Path("root/a.1.fx") + "|" + Path("root/name") +
                          "|" + Path("root/name.1"));

    // The next table copies anew, beside what is there.
    ASSERT_TRUE(Process(first));
    // "a.fx" and "a.1.fx" are taken, so the next free number is 2. That "a.fx" already holds this
    // very source makes no difference, because sources are matched to copies within one table
    // only.
    EXPECT_EQ(Urls(), Path("root/a.2.fx"));
}

TEST_F(ShaderDependencyTest, AnIncludeCycleCopiesEachFileOnce)
{
    const std::string x = Write("src/x.fx", "#include \"y.fxh\"\nx\n");
    Write("src/y.fxh", "#include \"x.fx\"\ny\n");

    // The source is listed twice and included once more by "y.fxh". All three mentions lead to one
    // copy, which also ends the walk round the cycle.
    ASSERT_TRUE(Process(x + "|" + x));
    const std::map<std::string, std::string> expected = {
        {"x.fx", "#include \"y.fxh\"\nx\n"},
        {"y.fxh", "#include \"x.fx\"\ny\n"}};
    EXPECT_EQ(Files("root"), expected);
    EXPECT_EQ(Urls(), Path("root/x.fx") + "|" + Path("root/y.fxh"));
}

TEST_F(ShaderDependencyTest, CopiesKeepEveryByteButTheDirectives)
{
    // Literals with zero bytes, whole.
    const auto bytes = [](const auto& literal) { return std::string(literal, sizeof literal - 1); };
    // Little-endian UTF-16 with its byte order mark. A zero byte follows each letter, so the bytes
    // of "#include" never stand side by side and the file is copied unchanged.
    const std::string utf16 = bytes("\xff\xfe#\0i\0n\0c\0l\0u\0d\0e\0 \0\"\0a\0\"\0\n\0");
    // The cases probe the ends of the scan: a keyword cut short, a file that stops right after the
    // keyword, a zero byte in the middle that must not end the text, and a name without its
    // closing bracket. The "tail" line shows that a directive is rewritten even when other text
    // precedes it on the line.
    const struct {
        const char* mName;
        std::string mContent;
        std::string mCopy;
    } cases[] = {
        {"short.fx", "#inc\"a\"", "#inc\"a\""},
        {"exact.fx", "#include", "#include"},
        {"utf16.fx", utf16, utf16},
        {"zero.fx", bytes("#include <a.fxh>\n\0tail #include <a.fxh>\n"),
         bytes("#include \"a.fxh\"\n\0tail #include \"a.fxh\"\n")},
        {"unclosed.fx", "#include \"a.fxh\" #include <never", "#include \"a.fxh\" #include <never"},
    };
    // The include has to exist, since a directive that names no file fails the whole table.
    Write("src/a.fxh", "a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        // A folder for each case keeps the copy's name constant. In a shared one the second case
        // would find "a.fxh" taken, and its directive would read "a.1.fxh".
        const std::string root = std::string("copies-") + c.mName;
        mProcessor = MakeProcessor(Path(root));
        ASSERT_TRUE(Process(Write(std::string("src/") + c.mName, c.mContent)));
        EXPECT_EQ(Files(root)[c.mName], c.mCopy);
    }
}

TEST_F(ShaderDependencyTest, ATableFailsForAFileMissingUnreadableOrTooLarge)
{
    const std::string good = Write("src/good.fx", "good");
    const std::string unresolved = Write("src/unresolved.fx", "#include \"nowhere.fxh\"\n");
    // The limit is 5 * 1024 * 1024 = 5242880 bytes: a file of exactly that size is refused, while
    // one byte less passes at the end of this test.
    const std::string large = Write("src/large.fx", std::string(5242880, 'x'));
    const std::string includesLarge = Write("src/big.fx", "#include \"large.fx\"\n");
    const std::string justBelow = Write("src/below.fx", std::string(5242879, 'x'));
    const std::string includesFolder = Write("src/folder.fx", "#include \"sub\"\n");
    fs::create_directories(Path("src/sub"));
    // "good" comes first in three lists to show that one bad entry fails the table even after a
    // source that could be copied.
    const std::string urlLists[] = {
        "",
        good + "|" + unresolved,
        good + "|" + Path("src/missing.fx"),
        good + "|" + Path("src"),  // a folder
        large,
        includesLarge,
        includesFolder,
    };
    for (const std::string& urls : urlLists) {
        SCOPED_TRACE(urls);
        EXPECT_FALSE(Process(urls));
        // A failed table keeps its URLs as they were, so they must be written back only after all
        // files have succeeded.
        EXPECT_EQ(Urls(), urls);
    }
    EXPECT_TRUE(Process(justBelow));
}

TEST_F(ShaderDependencyTest, CleanupRemovesOnlyWhatTheProcessorMade)
{
    // A caller's folder keeps what was there before.
    const std::string main = Write("src/main.fx", "#include \"common.fxh\"\n");
    Write("src/common.fxh", "common");
    Write("root/keep.txt", "the caller's");
    Write("root/main.fx", "the caller's main");
    ASSERT_TRUE(Process(main));
    // The caller's "main.fx" holds the plain name, so the copy takes number 1 rather than
    // replacing it.
    EXPECT_EQ(Urls(), Path("root/main.1.fx") + "|" + Path("root/common.fxh"));
    // A clone of type 2 works in the same folder and removes only its own.
    auto* clone = KRudCast<KRudProcessorShaderDependency>(mProcessor->Clone(nullptr, 2));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Text(clone->mRootProcessPath), Path("root"));
    clone->Cleanup();
    EXPECT_EQ(Text(clone->mRootProcessPath), "");
    // The clone has copied nothing, so its cleanup leaves all four files: the caller's two and the
    // two copies made by the first processor.
    EXPECT_EQ(Files("root").size(), 4u);
    mProcessor->Cleanup();
    EXPECT_EQ(Text(mProcessor->mRootProcessPath), "");
    const std::map<std::string, std::string> kept = {{"keep.txt", "the caller's"},
                                                     {"main.fx", "the caller's main"}};
    EXPECT_EQ(Files("root"), kept);

    // Folders made for a caller's path go when empty.
    KRudProcessorShaderDependency* nested = MakeProcessor(Path("made/deeper/root"));
    // The table still names the copies that the cleanup has just removed, so it needs the source
    // again.
    SetText(mTable->GetDescAbsoluteURL(), main);
    ASSERT_TRUE(nested->ProcessObject(mTable));
    nested->Cleanup();
    // None of "made", "deeper" and "root" existed before, so all three are taken away.
    EXPECT_FALSE(fs::exists(Path("made")));
}

TEST_F(ShaderDependencyTest, WithoutARootTheProcessorMakesAPrivateFolderAndRemovesItWhole)
{
    // The value is kept as a string of its own because setenv may invalidate the pointer that
    // getenv returned.
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", Path("").c_str(), 1);
    KRudProcessorShaderDependency* processor = MakeProcessor("");
    SetText(mTable->GetDescAbsoluteURL(), Write("src/main.fx", "main"));
    // The result is held until the environment is restored. An ASSERT here would leave the test
    // early and keep TMPDIR changed for later tests.
    const bool processed = processor->ProcessObject(mTable);
    if (previous)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");

    ASSERT_TRUE(processed);
    const std::string root = Text(processor->mRootProcessPath);
    // The name holds the object's id and the process id. What follows varies, so the test compares
    // the prefix alone; rfind from position 0 can match at the start only.
    const std::string prefix = Path("rud.shader.temp.") + std::to_string(processor->GetUniqueID()) +
                               "." + std::to_string(getpid()) + ".";
    EXPECT_EQ(root.rfind(prefix, 0), 0u) << root;
    EXPECT_EQ(root.back(), '/');
    struct stat status {};
    // lstat does not follow a link, so the mode checked belongs to the entry itself: open to its
    // owner and to nobody else.
    ASSERT_EQ(lstat(root.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(Urls(), root + "main.fx");
    // The folder is kept for later tables, and goes with the processor.
    ASSERT_TRUE(processor->ProcessObject(mTable));
    // The table now names the copy from the first run, which serves as the source of the second;
    // the folder must not change.
    EXPECT_EQ(Text(processor->mRootProcessPath), root);
    // A file the processor did not make. In a caller's folder it would stay, but a private folder
    // is removed with all its contents.
    KScratchFolder::SetContent(root + "added", "x");
    // The "CleanupOnDestroy" property was not touched on this processor, so this shows the
    // default.
    processor->Destroy();
    EXPECT_FALSE(fs::exists(root));

    // Without "CleanupOnDestroy" the folder stays.
    KRudProcessorShaderDependency* keeping = MakeProcessor(Path("kept"));
    const bool off = false;
    keeping->mCleanupOnDestroy.Set(&off, eRUD_BOOL);
    // The copy the table named went with the private folder, so the table is pointed at the source
    // again.
    SetText(mTable->GetDescAbsoluteURL(), Path("src/main.fx"));
    ASSERT_TRUE(keeping->ProcessObject(mTable));
    keeping->Destroy();
    EXPECT_TRUE(fs::exists(Path("kept/main.fx")));
}

}  // namespace
