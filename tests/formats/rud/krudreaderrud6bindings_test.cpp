// Implementations, binding operators and binding tables read by the RUD 6
// reader from files written with the field-file writer.

#include <string>
#include <sys/stat.h>
#include <vector>

#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "tests/formats/rud/krudrud6bindingscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::EmbeddedFile;
using rud6test::FileBytes;
using rud6test::Form;
using rud6test::ShaderBinding;
using rud6test::Texts;
using rud6test::Writer;

// A stat that fails for whatever reason counts as absence, and a folder counts as existing just as
// a file does.
bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// The file is truncated on opening, so a second call replaces the text instead of adding to it.
// Text is written up to its first zero byte.
void WriteText(const std::string& path, const char* text)
{
    if (FILE* file = fopen(path.c_str(), "wb")) {
        fputs(text, file);
        fclose(file);
    }
}

// Flattens a table or operator into rows of source, source type, destination and destination type,
// in stored order, so one comparison covers count, order and content. A null table gives no rows,
// so a failed lookup or cast shows up as a mismatch instead of a crash.
std::vector<std::vector<std::string>> Entries(const KRudBindingTableBase* table)
{
    std::vector<std::vector<std::string>> entries;
    for (int i = 0; table && i < table->GetEntryCount(); ++i) {
        const KRudBindingTableEntry& entry = *table->GetEntry(i);
        entries.push_back({entry.GetSource(), entry.GetEntryType(true), entry.GetDestination(),
                           entry.GetEntryType(false)});
    }
    return entries;
}

class KReaderRud6BindingsTest : public rud6test::KReaderRud6ReadFixture {
protected:
    // The folder the embedded files of "sub/scene.rud" go to.
    std::string MediaFolder() const { return mFolder + "sub/scene.rdm/"; }

    // Looks the table up by its full name, prefix included, among the objects of the latest read.
    // It is null when nothing has that name or the object is of another class.
    KRudBindingTable* Table() const
    {
        return KRudCast<KRudBindingTable>(mReader->FindObject("BindingTable::Clay"));
    }

    // The text is copied into a std::string, so the result does not depend on how long the value
    // handed out by Get lives.
    static std::string Url(KRudTypedProperty<KString>& property)
    {
        return property.Get().Buffer();
    }
};

TEST_F(KReaderRud6BindingsTest, EntriesAndPropertiesReadBackInEveryForm)
{
    // The same scene goes through each form, so a difference between binary byte orders or text
    // line endings shows up under the name of its form.
    for (Form form : {Form::eBINARY, Form::eBINARY_BIG_ENDIAN, Form::eASCII, Form::eASCII_CRLF}) {
        SCOPED_TRACE(rud6test::FormName(form));
        ASSERT_TRUE(Read(ShaderBinding(), form)) << mReader->GetLastErrorString();
        // An ID of -1 stands for no recorded error. It is checked besides the result of Read,
        // because a read can succeed and still report a skipped piece, as the malformed cases
        // further down do.
        EXPECT_EQ(mReader->GetLastErrorID(), -1);

        auto* sum = KRudCast<KRudBindingOperator>(mReader->FindObject("BindingOperator::Sum"));
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(sum->GetFunctionName().Get(), "AddOp");
        EXPECT_EQ(sum->GetTargetName().Get(), "sum");
        // The second row's source is "twice", the target name of the other operator, not its
        // object name "Twice". An operator entry refers to its input by target name.
        EXPECT_EQ(Entries(sum),
                  (std::vector<std::vector<std::string>>{
                      {"DiffuseFactor", "KRudPropertyEntry", "X", "KRudPropertyEntry"},
                      {"twice", "KRudOperatorEntry", "Y", "KRudPropertyEntry"}}));
        // The first input comes from the implementation's constant "Two" and the second from the
        // material's property, so this operator covers both the constant and the property entry
        // types.
        EXPECT_EQ(Entries(KRudCast<KRudBindingOperator>(
                      mReader->FindObject("BindingOperator::Twice"))),
                  (std::vector<std::vector<std::string>>{
                      {"Two", "KRudConstantEntry", "X", "KRudPropertyEntry"},
                      {"DiffuseFactor", "KRudPropertyEntry", "Y", "KRudPropertyEntry"}}));

        KRudBindingTable* table = Table();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetTargetName().Get(), "Clay");
        EXPECT_EQ(Entries(table),
                  (std::vector<std::vector<std::string>>{
                      {"sum", "KRudOperatorEntry", "diffuse", "KRudPropertyEntry"}}));
        // The scene written here without extra content has no embedded file, so the URL list stays
        // empty.
        EXPECT_EQ(Url(table->GetDescAbsoluteURL()), "");

        auto* shader =
            KRudCast<KRudImplementation>(mReader->FindObject("Implementation::Shader"));
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->GetShaderLanguage().Get(), "GLSL");
        EXPECT_EQ(shader->GetRenderAPI().Get(), "OpenGL");
        double two = 0.0;
        // The variable starts at 0.0, so the comparison with 2.0 can succeed only if Get really
        // delivered the constant.
        EXPECT_TRUE(shader->GetConstants().FindHierarchical("Two").Get(&two, eRUD_NUMBER));
        EXPECT_EQ(two, 2.0);
        // The casts give the list a single element type. Each object must be connected to the
        // scene's root property, not just be known to the reader by name.
        for (KRudObject* object : {static_cast<KRudObject*>(sum), static_cast<KRudObject*>(table),
                                   static_cast<KRudObject*>(shader)})
            EXPECT_TRUE(KRudProperty(mScene->GetRootProperty()).IsConnectedSrcObject(object));
    }
}

// The operators reach the material's property, each other and the
// implementation's constant through the connections of the file:
// 0.25 + 2 x 0.25.
TEST_F(KReaderRud6BindingsTest, AnImportedBindingEvaluatesThroughItsConnections)
{
    ASSERT_TRUE(Read(ShaderBinding()));
    auto* clay = KRudCast<KRudSurfaceLambert>(mReader->FindObject("Material::Clay"));
    ASSERT_NE(clay, nullptr);
    // From here the walk uses connections: material to implementation, implementation to operators
    // and table. The name lookups serve only to confirm that it arrived at the same objects.
    auto* shader = KRudObject::GetSrcObject<KRudImplementation>(clay, 0);
    ASSERT_EQ(shader, mReader->FindObject("Implementation::Shader"));
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudBindingOperator>(shader), 2);
    KRudBindingTable* table = KRudObject::GetSrcObject<KRudBindingTable>(shader, 0);
    ASSERT_EQ(table, Table());

    // The binding is followed backwards from the shader's input: "diffuse" is fed by the source
    // "sum", and that text is the target name under which the implementation finds the operator.
    const KRudBindingTableEntry* diffuse = table->GetEntryForDestination("diffuse");
    ASSERT_NE(diffuse, nullptr);
    KRudBindingOperator* sum = shader->GetOperatorByTargetName(diffuse->GetSource());
    ASSERT_NE(sum, nullptr);
    ERudType type = eRUD_UNDEFINED;
    void* value = nullptr;
    // Evaluate hands back an untyped buffer together with its type. The type must be checked
    // before the cast to float below, and the same type is needed again to release the buffer.
    ASSERT_TRUE(sum->Evaluate(clay, &type, &value));
    ASSERT_EQ(type, eRUD_FLOAT);
    EXPECT_FLOAT_EQ(*static_cast<float*>(value), 0.75f);
    KRudTypeDeallocate(type, value);
}

// Each embedded file lands in the media folder beside the file, and the
// table's description URLs list them; a block without content (a file the
// writer could not resolve) adds nothing.
TEST_F(KReaderRud6BindingsTest, EmbeddedFilesAreExtractedIntoTheMediaFolder)
{
    const std::string xml = Path("shader.xml");
    const std::string code = Path("shader.cg");
    WriteText(xml, "<shader/>");
    WriteText(code, "float4 main() : COLOR;");
    ASSERT_TRUE(Read(ShaderBinding([&](KRud& t) {
        t.FieldWriteNamedInt("Version", 100);
        EmbeddedFile(t, xml.c_str(), xml.c_str());
        EmbeddedFile(t, "unresolved.xml", nullptr);
        EmbeddedFile(t, code.c_str(), code.c_str());
    })));
    const std::string media = MediaFolder();
    mPaths.push_back(media + "shader.xml");
    mPaths.push_back(media + "shader.cg");
    EXPECT_EQ(mReader->GetLastErrorID(), -1) << mReader->GetLastErrorString();

    KRudBindingTable* table = Table();
    ASSERT_NE(table, nullptr);
    // The URLs are joined with a bar in the order of the file blocks. The unresolved block in the
    // middle leaves no empty slot between them. The relative list starts at the folder of the
    // scene file, hence "scene.rdm/" without "sub/".
    EXPECT_EQ(Url(table->GetDescAbsoluteURL()), media + "shader.xml|" + media + "shader.cg");
    EXPECT_EQ(Url(table->GetDescRelativeURL()), "scene.rdm/shader.xml|scene.rdm/shader.cg");
    // Comparing bytes with the source shows that the content arrived whole, not merely that a file
    // of that name was created.
    EXPECT_EQ(FileBytes(media + "shader.xml"), FileBytes(xml));
    EXPECT_EQ(FileBytes(media + "shader.cg"), FileBytes(code));
    EXPECT_FALSE(Exists(media + "unresolved.xml"));
}

// However a stored name climbs or wherever it starts, its file is written
// under its last component in the media folder and nowhere else.
TEST_F(KReaderRud6BindingsTest, ClimbingAndAbsoluteNamesWriteNothingOutsideTheMediaFolder)
{
    const std::string payload = Path("payload.bin");
    WriteText(payload, "payload");
    // The outside paths follow from resolving the stored name against "sub/", the scene's folder.
    // "../climb.fx" leads to climb.fx in mFolder, while "x/../../../climb2.fx" enters and leaves
    // x, then climbs twice and ends one level above mFolder.
    struct Case {
        std::string mStored;
        std::string mOutside;  // where the name points outside the media folder
        const char* mExtracted;
    } const cases[] = {
        {"../climb.fx", mFolder + "climb.fx", "climb.fx"},
        {"x/../../../climb2.fx", mFolder + "../climb2.fx", "climb2.fx"},
        {mFolder + "absolute.fx", mFolder + "absolute.fx", "absolute.fx"},
        {mFolder + "sub/beside.fx", mFolder + "sub/beside.fx", "beside.fx"},
    };
    // Each case ends in a different last component, because an extraction does not replace an
    // existing file and the earlier results are still in the media folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mStored);
        ASSERT_TRUE(Read(ShaderBinding([&](KRud& t) {
            t.FieldWriteNamedInt("Version", 100);
            EmbeddedFile(t, c.mStored.c_str(), payload.c_str());
        })));
        const std::string extracted = MediaFolder() + c.mExtracted;
        mPaths.push_back(extracted);
        EXPECT_EQ(Url(Table()->GetDescAbsoluteURL()), extracted);
        EXPECT_EQ(FileBytes(extracted), FileBytes(payload));
        // The file must be absent from the place the stored name points to; finding the right copy
        // in the media folder alone would not rule out a second one.
        EXPECT_FALSE(Exists(c.mOutside));
        EXPECT_EQ(mReader->GetLastErrorID(), -1) << mReader->GetLastErrorString();
    }
}

// A malformed entry or file is reported through the reader's error and
// skipped; what follows it is still read.
TEST_F(KReaderRud6BindingsTest, MalformedEntriesAndFilesAreReportedAndSkipped)
{
    // A file is embedded once per written file: the good one has its own.
    const std::string payload = Path("payload.bin");
    const std::string good = Path("good.bin");
    WriteText(payload, "payload");
    WriteText(good, "good");
    // Each case writes one bad piece through mBad and names the exact message expected for it.
    struct Case {
        const char* mLabel;
        Writer mBad;
        const char* mError;
    } const cases[] = {
        {"three texts", [](KRud& t) { Texts(t, "Entry", {"a", "KRudPropertyEntry", "b"}); },
         "Binding entry definition error (four texts expected)."},
        {"five texts", [](KRud& t) { Texts(t, "Entry", {"a", "b", "c", "d", "e"}); },
         "Binding entry definition error (four texts expected)."},
        {"a number among four values",
         [](KRud& t) {
             // Four values are present here, so a check of the count alone would accept the entry.
             // The integer in second place is what makes it invalid.
             t.FieldWriteBegin("Entry");
             t.FieldWriteString("a");
             t.FieldWriteInt(7);
             t.FieldWriteString("b");
             t.FieldWriteString("c");
             t.FieldWriteEnd();
         },
         "Binding entry definition error (four texts expected)."},
        {"a file without a block", [](KRud& t) { t.FieldWriteNamedString("File", "x.fx"); },
         "Binding table file without a block (invalid data)."},
        {"a name of no file", [&](KRud& t) { EmbeddedFile(t, "..", payload.c_str()); },
         "Unsafe file name .."},
        {"no name", [&](KRud& t) { EmbeddedFile(t, "", payload.c_str()); }, "Unsafe file name "},
        {"content that is no file",
         [](KRud& t) {
             // The block and its name are fine, but Content holds a number where embedded data
             // belongs, so there is nothing to extract.
             Block(t, "File", [](KRud& f) {
                 f.FieldWriteNamedString("Filename", "number.fx");
                 f.FieldWriteNamedInt("Content", 12);
             });
         },
         "Binding table file content not extracted (invalid data)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLabel);
        // The reader keeps its last error between reads. Three cases expect the same message, so
        // without this reset a case that reported nothing could pass on the error of the one
        // before.
        mReader->GetError().ClearLastError();
        ASSERT_TRUE(Read(ShaderBinding([&](KRud& t) {
            // The bad piece comes first and the valid entry and file follow it, so their arrival
            // proves that reading went on past the bad one.
            c.mBad(t);
            Texts(t, "Entry", {"twice", "KRudOperatorEntry", "gloss", "KRudPropertyEntry"});
            t.FieldWriteNamedInt("Version", 100);
            EmbeddedFile(t, "good.fx", good.c_str());
        })));
        mPaths.push_back(MediaFolder() + "good.fx");
        // Read has returned true although an error is set: a malformed piece does not fail the
        // whole read. The message must also survive the valid pieces that follow.
        EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eFIELD_FILE_ERROR);
        EXPECT_STREQ(mReader->GetLastErrorString(), c.mError);
        KRudBindingTable* table = Table();
        ASSERT_NE(table, nullptr);
        // Index 0 is the scene's own entry from "sum" to "diffuse" and index 1 is the added
        // "gloss" entry. A bad entry that slipped in would raise the count to 3.
        ASSERT_EQ(table->GetEntryCount(), 2);
        EXPECT_STREQ(table->GetEntry(1)->GetDestination(), "gloss");
        EXPECT_EQ(Url(table->GetDescAbsoluteURL()), MediaFolder() + "good.fx");
        EXPECT_FALSE(Exists(MediaFolder() + "number.fx"));
        // An extraction never replaces a file: the next read gets the name
        // back only once this one is gone.
        remove((MediaFolder() + "good.fx").c_str());
    }
}

// A "File" block whose values cannot be decoded is reported as a damaged
// file; the table read so far stays.
TEST_F(KReaderRud6BindingsTest, ADamagedFileBlockIsReportedAsCorrupted)
{
    const std::string path = Path("sub/scene.rud");
    // The scene is only written here, not read, so that its bytes can be altered before the reader
    // sees them.
    ASSERT_TRUE(rud6test::WriteFile(path, Form::eBINARY, ShaderBinding([](KRud& t) {
        t.FieldWriteNamedInt("Version", 100);
        Block(t, "File", [](KRud& f) { f.FieldWriteNamedString("Filename", "damaged.fx"); });
    })));
    std::vector<char> bytes = FileBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    const size_t name = text.find("damaged.fx");
    ASSERT_NE(name, std::string::npos);
    // The length word takes four bytes and the type code one. If the text starts at offset 100,
    // the length lies at 96 to 99 and the code at 95. Changing one byte in place leaves the file's
    // size and all other positions as they were.
    bytes[name - 5] = 'Q';  // the text's type code, before its length word: no type
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);

    // The fixture's Read would write a fresh file over the altered one, so the file is opened and
    // read step by step. The options belong to the caller, who destroys them after reading.
    KRudStreamOptionsRudReader* options = Open(path);
    ASSERT_NE(options, nullptr);
    // The damage is reported through the error ID while Read itself still returns true, so a
    // caller that looks only at the result would miss it.
    EXPECT_TRUE(mReader->Read(mScene, options));
    options->Destroy();
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eFILE_CORRUPTED);
    KRudBindingTable* table = Table();
    ASSERT_NE(table, nullptr);
    // The remaining entry is the scene's own one, read before the damaged block was reached.
    EXPECT_EQ(table->GetEntryCount(), 1);
    EXPECT_EQ(Url(table->GetDescAbsoluteURL()), "");
}

}  // namespace
}  // namespace rudsdk_20102
