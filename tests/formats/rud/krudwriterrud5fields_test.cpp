// The RUD 5 writer field by field: what its sections hold, its passes over
// media, takes, gobos and characters, and the failures it reports with what
// it gives back after them.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/images/krudimageconverter.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnodelimitsaccessor.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "tests/base/kimagesamples.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"
#include "tests/formats/rud/krudsparseimage.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

// Adds the shared helpers of these tests: one writes the source scene and reopens the result, the
// others walk the reopened file. The reader keeps a current position, so a block that was entered
// has to be left again before a field outside it can be looked up; most tests therefore pair every
// entry with a Leave before moving on.
class KWriterRud5Fields : public KWriterRud5Fixture {
protected:
    // The source scene written as a binary file, opened for its fields.
    std::unique_ptr<KWrittenFile> Written(int mode = KRudWriterRud::eBINARY, const char* version = "")
    {
        // The name is fixed, so a second call in one test would write over the first file. Tests
        // that reopen the file or look at its raw bytes rely on this same name.
        const std::string path = Path("fields.rud");
        // EXPECT rather than ASSERT, because the fatal gtest macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(WriteRud5(path, mode, version)) << mWriteError;
        auto file = std::make_unique<KWrittenFile>(path);
        EXPECT_TRUE(file->IsOpened());
        return file;
    }

    // Enters the "Model" block of the node's prefixed name.
    static bool EnterModel(KWrittenFile& file, const char* model)
    {
        // On success the reader stays inside the model's block, and the caller ends the visit with
        // Leave. When no label matches, every field opened here has been closed again and the
        // result is false.
        KRud& rud = file.Rud();
        for (int i = 0; i < rud.FieldGetInstanceCount("Model"); ++i) {
            rud.FieldReadBeginInstance("Model", i);
            if (std::string(rud.FieldReadString()) == model)
                return rud.FieldReadBlockBegin();
            // Closes a model with another name before the next instance is opened.
            rud.FieldReadEnd();
        }
        return false;
    }

    // The ints of a field of the current block.
    static std::vector<int> Ints(KRud& rud, const char* field)
    {
        // A field that is absent gives an empty vector, so a comparison with expected values fails
        // instead of reading from nothing.
        std::vector<int> values;
        if (rud.FieldReadBegin(field)) {
            // Each read takes one value off the field, so the loop ends when none remain and the
            // count need not be known beforehand.
            while (rud.FieldReadGetRemain() > 0)
                values.push_back(rud.FieldReadInt());
            rud.FieldReadEnd();
        }
        return values;
    }

    // The labels of the fields of that name in the current block.
    static std::vector<std::string> Labels(KRud& rud, const char* field)
    {
        // Takes only the first value of each instance, its label, in file order and without
        // entering the block that may follow. Instances are opened by index, so repeated names are
        // all visited.
        std::vector<std::string> labels;
        for (int i = 0; i < rud.FieldGetInstanceCount(field); ++i) {
            rud.FieldReadBeginInstance(field, i);
            labels.push_back(rud.FieldReadString());
            rud.FieldReadEnd();
        }
        return labels;
    }
};

TEST_F(KWriterRud5Fields, SectionsAndModelBlocksHoldWhatTheFormatFixes)
{
    KRudNode* root = mSource->GetRootNode();
    AddMeshNode(mManager, root, "Tri", 10, {{4, 7, 9}});
    KRudNode* plain = AddNode(mManager, root, "Plain");
    KRudNodeLimitsAccessor limits(plain->GetLimits());
    // Only the translation limit is taken off automatic; rotation and scaling stay untouched,
    // which is why their minimum fields are expected to be absent below.
    limits.SetAuto(KRudLimits::eTRANSLATION, false);
    limits.SetDefault(KRudLimits::eTRANSLATION, KRudVector4(0, 2, 0, 0));
    auto file = Written();
    KRud& rud = file->Rud();

    // An empty "Media" section, no "Switcher" without cameras.
    ASSERT_TRUE(file->Enter("Media"));
    // The name occurs twice: the outer "Video" is the section inside "Media", and the entries
    // counted next, one for each medium, are called "Video" as well.
    ASSERT_TRUE(file->Enter("Video"));
    EXPECT_EQ(rud.FieldGetInstanceCount("Video"), 0);
    file->Leave();
    file->Leave();
    EXPECT_EQ(rud.FieldGetInstanceCount("Switcher"), 0);

    ASSERT_TRUE(EnterModel(*file, "Model::Tri"));
    // The last corner of a polygon is stored as its negative minus one, which marks where the
    // polygon ends: corner 9 becomes -9 - 1 = -10, while 4 and 7 stay as they are.
    EXPECT_EQ(Ints(rud, "PolygonVertexIndex"), (std::vector<int>{4, 7, -10}));
    file->Leave();

    ASSERT_TRUE(EnterModel(*file, "Model::Plain"));
    EXPECT_STREQ(rud.FieldReadNamedString("Type", "").Buffer(), "Null");
    ASSERT_TRUE(file->Enter("Properties"));
    // The fallback of 0.0 differs from the expected 100.0, so a missing field fails the check
    // instead of passing by its default.
    EXPECT_EQ(rud.FieldReadNamedDouble("Size", 0.0), 100.0);
    file->Leave();
    ASSERT_TRUE(file->Enter("Limits"));
    // The Y component of the default vector (0, 2, 0) comes out as the minimum of Y. X and Z are
    // zero and get no field at all, as the loop below verifies.
    EXPECT_EQ(rud.FieldReadNamedDouble("TYMin", 0.0), 2.0);
    for (const char* absent : {"TXMin", "TZMin", "RXMin", "SXMin"})
        EXPECT_EQ(rud.FieldGetInstanceCount(absent), 0) << absent;
    file->Leave();
    file->Leave();

    // Producer cameras are hidden and wire-shaded, with the int "Type" only.
    ASSERT_TRUE(file->Enter("Settings"));
    // Opens the first "Camera" of the settings only; the checks that follow speak for that one.
    ASSERT_TRUE(rud.FieldReadBegin("Camera") && rud.FieldReadBlockBegin());
    EXPECT_STREQ(rud.FieldReadNamedString("Hidden", "").Buffer(), "True");
    ASSERT_TRUE(rud.FieldReadBegin("Shading"));
    // The shading is stored as a single character, not as a string, and has to be read with the
    // matching call.
    EXPECT_EQ(rud.FieldReadChar(), 'W');
    rud.FieldReadEnd();
    EXPECT_STREQ(rud.FieldReadNamedString("TypeFlags", "").Buffer(), "Camera");
    EXPECT_EQ(rud.FieldGetInstanceCount("Type"), 1);
}

TEST_F(KWriterRud5Fields, AsciiFilesHaveNoSummaryAndAPasswordTheyCannotHoldIsRefused)
{
    AddNode(mManager, mSource->GetRootNode(), "Sun");
    const std::string path = Path("plain.rud");
    ASSERT_TRUE(WriteRud5(path, KRudWriterRud::eASCII)) << mWriteError;
    EXPECT_EQ(FileBytes(path).size() > 0, true);
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str(), false, true, nullptr, true));
    // The main section is closed first, and then the first extension section is asked for; in an
    // ASCII file there is none to open.
    rud.ProjectCloseSection();
    EXPECT_FALSE(rud.ProjectOpenExtensionSection(0));

    // "Av" scrambles to a text with a zero byte, which no file can store.
    const std::vector<char> old = FileBytes(path);
    SetPassword("Av");
    EXPECT_FALSE(WriteRud5(path, KRudWriterRud::eASCII));
    EXPECT_EQ(mWriteError, KRudWriter::eUNIDENTIFIED_ERROR);
    EXPECT_EQ(FileBytes(path), old);
}

TEST_F(KWriterRud5Fields, MediaNamesAreUniqueAndShared)
{
    KRudNode* node = AddNode(mManager, mSource->GetRootNode(), "Box");
    KRudSurfacePhong* material = KRudSurfacePhong::Create(mManager, "Skin");
    node->AddMaterial(material);
    // Two paths share the base name "base", and the third repeats the first. The expected result
    // is two entries: "base" for both uses of /a/base.png, and "base1" for /b/base.png, whose name
    // was already taken.
    const char* files[] = {"/a/base.png", "/b/base.png", "/a/base.png"};
    std::vector<KRudTexture*> textures;
    for (const char* file : files) {
        KRudTexture* texture = KRudTexture::Create(mManager, "");
        texture->SetFileName(file);
        // The textures are joined to the scene directly and hang on no material, so the writer has
        // to find them as members of the scene.
        mSource->AddMember(texture);
        textures.push_back(texture);
    }
    auto written = Written();
    // The names are the file's: the scene's textures keep theirs.
    for (const KRudTexture* texture : textures)
        EXPECT_TRUE(texture->GetMediaName().IsEmpty());
    ASSERT_TRUE(written->Enter("Media"));
    ASSERT_TRUE(written->Enter("Video"));
    EXPECT_EQ(Labels(written->Rud(), "Video"), (std::vector<std::string>{"base", "base1"}));
}

TEST_F(KWriterRud5Fields, AConverterKeepingTheMediaNameLeavesTheUsersFileAlone)
{
    const std::string media = Path("skin.png");
    {
        // The inner scope closes the stream, so the text is on disk before the file is read back
        // or written into the scene's file.
        std::ofstream out(media, std::ios::binary);
        out << "not really a picture";
    }
    KRudTexture* texture = KRudTexture::Create(mManager, "Skin");
    texture->SetFileName(media.c_str());
    mSource->AddMember(texture);
    KRudImageConverter* converter = KRudImageConverter::Create(mManager, "");
    // Registers a conversion routine for the "png" extension, so the writer passes the picture
    // through it before embedding.
    ASSERT_TRUE(converter->AddRoutine("png", MakePixels));
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Rud|EMBEDDED", true);
    const std::vector<char> before = FileBytes(media);
    // Counted before writing and compared afterwards, so files that were already lying there do
    // not disturb the check; only one left behind by this write would change the number.
    const int temporary = TemporaryFiles("krudwriter");
    auto file = Written();
    EXPECT_EQ(FileBytes(media), before);
    EXPECT_EQ(TemporaryFiles("krudwriter"), temporary);
    // The converted image went in; the video still names the user's file.
    ASSERT_TRUE(file->Enter("Media"));
    ASSERT_TRUE(file->Enter("Video"));
    // The third step down: "Media", its "Video" section, then the first "Video" entry in it.
    ASSERT_TRUE(file->Enter("Video"));
    EXPECT_STREQ(file->Rud().FieldReadNamedString("Filename", "").Buffer(), media.c_str());
    ASSERT_TRUE(file->Rud().FieldReadBegin("Content"));
    EXPECT_GT(file->Rud().FieldReadGetCount(), 0);
}

// Only images are embedded: a texture naming any other file keeps its name
// in the file but not its content, and the writer says so.
TEST_F(KWriterRud5Fields, MediaThatAreNoImagesAreLeftOutWithAWarningNamingThem)
{
    const std::string secret = "root:x:0:0:root:/root:/bin/bash\n";
    const std::string image = Path("wood.png");
    // Carries the extension of an image but holds plain text, so a decision made by the file name
    // alone would embed it and fail this test.
    const std::string notes = Path("notes.png");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the writer opens it.
    std::ofstream(image, std::ios::binary) << imagesample::Png();
    std::ofstream(notes, std::ios::binary) << secret;
    for (const std::string& file : {image, notes}) {
        KRudTexture* texture = KRudTexture::Create(mManager, "");
        texture->SetFileName(file.c_str());
        mSource->AddMember(texture);
    }
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Rud|EMBEDDED", true);
    auto file = Written();
    // -1 stands for no error here: leaving a medium out is reported as a warning, and the write as
    // a whole still succeeds.
    EXPECT_EQ(mWriteError, -1);
    // The path is searched for together with its quotes, so the warning has to name the whole file
    // and not just contain part of its path.
    EXPECT_NE(mWriteWarnings.find('"' + notes + '"'), std::string::npos);
    EXPECT_EQ(mWriteWarnings.find('"' + image + '"'), std::string::npos);
    KRud& rud = file->Rud();
    ASSERT_TRUE(file->Enter("Media"));
    ASSERT_TRUE(file->Enter("Video"));
    ASSERT_EQ(Labels(rud, "Video"), (std::vector<std::string>{"wood", "notes"}));
    for (const auto& [index, embedded] : {std::pair<int, bool>{0, true}, {1, false}}) {
        ASSERT_TRUE(rud.FieldReadBeginInstance("Video", index) && rud.FieldReadBlockBegin());
        // The field is opened only where it exists, so the matching end belongs inside the branch
        // for embedded media.
        EXPECT_EQ(rud.FieldReadBegin("Content"), embedded) << index;
        if (embedded) {
            int size = 0;
            const char* content = static_cast<const char*>(rud.FieldReadRaw(size));
            // The raw bytes carry their length separately and may contain zeros, so the string is
            // built from the size and not from a terminator.
            EXPECT_EQ(std::string(content, content + size), imagesample::Png());
            rud.FieldReadEnd();
        }
        file->Leave();
    }
    const std::vector<char> bytes = FileBytes(Path("fields.rud"));
    // Searches the entire file and not just the "Content" field, so the text may not have slipped
    // in at any other place either.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), secret.begin(), secret.end()), bytes.end());
}

TEST_F(KWriterRud5Fields, TakesWithoutSpansTakeTheirAnimation)
{
    KRudNode* ball = AddNode(mManager, mSource->GetRootNode(), "Ball");
    // The two takes animate different channels over ranges that do not overlap, so a span taken
    // from the wrong take, or from both together, would show: 2 to 5 seconds here, 7 to 9 seconds
    // for "Late".
    Animate(*ball, "Lcl Translation", "Early", "X", {{2.0, 0.0f}, {5.0, 1.0f}});
    Animate(*ball, "Lcl Translation", "Late", "Y", {{7.0, 0.0f}, {9.0, 1.0f}});
    // The returned file is dropped at once, which closes it before the loop opens the same path
    // again.
    Written();
    // The file's spans are the animation's; the scene keeps no take info.
    for (const auto& [take, start, stop] :
         {std::tuple{"Early", 2 * kSecond, 5 * kSecond}, std::tuple{"Late", 7 * kSecond, 9 * kSecond}}) {
        KWrittenFile file(Path("fields.rud"));
        ASSERT_TRUE(EnterTake(file, take));
        for (const char* span : {"LocalTime", "ReferenceTime"}) {
            // Neither start value is an expected bound, so a span that was never filled in cannot
            // pass.
            KTime first(-1), last(-1);
            file.Rud().FieldReadNamedTimeSpan(span, first, last);
            EXPECT_EQ(first.Get(), start) << take << span;
            EXPECT_EQ(last.Get(), stop) << take << span;
        }
    }
    EXPECT_EQ(mSource->GetTakeInfoCount(), 0);
}

TEST_F(KWriterRud5Fields, LightsWithTheSameGoboShareOne)
{
    for (const char* name : {"Left", "Right", "Other"}) {
        KRudLight* light = KRudLight::Create(mManager, "");
        // "Left" and "Right" name the same picture and "Other" a different one, so three lights
        // need only two gobos.
        const KString file(std::string(name) == "Other" ? "/g/stars.tif" : "/g/leaves.tif");
        light->FileName.Set(&file, eRUD_KSTRING);
        AddNode(mManager, mSource->GetRootNode(), name, light);
    }
    auto file = Written();
    ASSERT_TRUE(file->Enter("GoboManager"));
    KRud& rud = file->Rud();
    // Visited last first: "Other" makes gobo-0, "Right" gobo-1, which "Left"
    // shares; the last made is written first.
    std::vector<std::string> names;
    // Each call moves on to the next field of that name and returns false once there are no more,
    // which ends the loop.
    while (rud.FieldReadBegin("Gobo")) {
        rud.FieldReadBlockBegin();
        names.push_back(rud.FieldReadNamedString("GoboName", "").Buffer());
        rud.FieldReadBlockEnd();
        rud.FieldReadEnd();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"gobo-1", "gobo-0"}));
    std::vector<std::string> links;
    while (rud.FieldReadBegin("LightGobo")) {
        // Label and gobo are read in separate statements because each read moves on in the field:
        // the light comes first, the gobo second.
        const std::string light = rud.FieldReadString();
        links.push_back(light + "=" + rud.FieldReadString());
        rud.FieldReadEnd();
    }
    // The links follow the order of the visit, the reverse of the order in which the nodes were
    // added, whereas the gobos above come in the reverse of the order they were made.
    EXPECT_EQ(links, (std::vector<std::string>{"Model::Other=gobo-0", "Model::Right=gobo-1",
                                               "Model::Left=gobo-1"}));
}

TEST_F(KWriterRud5Fields, ThePivotVersionWritesNurbsSurfacesAsNurbs)
{
    KRudNurbsSurface* surface = KRudNurbsSurface::Create(mManager, "");
    surface->SetOrder(4, 4);
    // Order 4 needs at least four control points in each direction of an open surface, so this is
    // the smallest valid grid.
    surface->InitControlPoints(4, KRudNurbsSurface::eOPEN, 4, KRudNurbsSurface::eOPEN);
    KRudNode* node = AddNode(mManager, mSource->GetRootNode(), "Wing", surface);
    auto file = Written(KRudWriterRud::eBINARY, "RUD53_DR55");
    // Whatever conversion the writing needs must not show in the scene: the node still holds the
    // very surface it was given.
    EXPECT_EQ(node->GetNodeAttribute(), surface);
    ASSERT_TRUE(EnterModel(*file, "Model::Wing"));
    EXPECT_STREQ(file->Rud().FieldReadNamedString("Type", "").Buffer(), "Nurb");
}

TEST_F(KWriterRud5Fields, ACharacterWithoutLinksWritesEveryGroupAtDefaultOffsets)
{
    mSource->CreateCharacter("Hero");
    auto file = Written();
    KRud& rud = file->Rud();
    ASSERT_TRUE(file->Enter("CHARACTER"));
    EXPECT_STREQ(rud.FieldReadNamedString("CONSTRAINT", "").Buffer(), "Constraint::Hero");
    EXPECT_EQ(rud.FieldReadNamedInt("CHARACTERINDEX", 0), -1);
    ASSERT_TRUE(file->Enter("BASE"));
    EXPECT_GT(rud.FieldGetInstanceCount("LINK"), 0);
    ASSERT_TRUE(rud.FieldReadBegin("LINK") && rud.FieldReadBlockBegin());
    // Without a linked node a link has neither "MODEL" nor "NAME", yet its offsets are written all
    // the same.
    EXPECT_EQ(rud.FieldGetInstanceCount("MODEL"), 0);
    EXPECT_EQ(rud.FieldGetInstanceCount("NAME"), 0);
    EXPECT_EQ(rud.FieldReadNamedDouble("SOFFSETY", 0.0), 1.0);
    // The fallback is 5.0 because the expected value is zero; with a fallback of 0.0 a missing
    // field would pass unnoticed.
    EXPECT_EQ(rud.FieldReadNamedDouble("TOFFSETX", 5.0), 0.0);
    file->Leave();
    file->Leave();
    ASSERT_TRUE(file->Enter("FILTERSET"));
    // One "PARAM" is expected for each property the character class declares, so the count is
    // taken from the class and need not be adjusted when properties are added.
    EXPECT_EQ(rud.FieldGetInstanceCount("PARAM"), KRudCharacter::GetCharacterPropertyCount());
    file->Leave();
    file->Leave();
    ASSERT_TRUE(file->Enter("Constraints"));
    ASSERT_TRUE(file->Enter("Group"));
    EXPECT_EQ(Labels(rud, "Constraint"), (std::vector<std::string>{"Constraint::Hero"}));
}

// --- Failures and faults mended ------------------------------------------

TEST_F(KWriterRud5Fields, WritingWithoutAFileOrWithReaderOptionsFails)
{
    KRudNode* ship = AddNode(mManager, mSource->GetRootNode(), "Ship");
    KRudMesh* mesh = BuildLayeredMesh(mManager, *ship);
    ship->CreateTakeNode("Walk");
    // Remembered so that the refused write can be shown to leave the names of the scene's shapes
    // as they were.
    const std::string shapeName = mesh->GetShapeName(0);
    {
        // No file is ever opened on this writer, so Write has to fail by itself. The scope ends
        // the writer before the second case begins.
        KRudWriterRud writer(*mManager, *mExporter, 0);
        KRudStreamOptions* options = writer.GetWriteOptions();
        EXPECT_FALSE(writer.Write(mSource, options));
        EXPECT_EQ(writer.GetError().GetLastErrorID(), KRudWriter::eFILE_NOT_CREATED);
        // The options are released here by the test, while the writer that supplied them still
        // exists.
        options->Destroy();
    }
    KRudStreamOptionsRudReader* readerOptions = KRudStreamOptionsRudReader::Create(mManager, "");
    const std::string path = Path("refused.rud");
    EXPECT_FALSE(WriteRud5(path, KRudWriterRud::eBINARY, "", readerOptions));
    EXPECT_EQ(mWriteError, KRudWriter::eSTREAM_OPTIONS_NOT_SET);
    // The options are turned down without leaving even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(mesh->GetShapeName(0), shapeName);
    readerOptions->Destroy();
}

TEST_F(KWriterRud5Fields, AFullDiskLeavesTheOldFileAndNoOther)
{
    const std::string path = Path("full.rud");
    AddNode(mManager, mSource->GetRootNode(), "Small");
    ASSERT_TRUE(WriteRud5(path));
    const std::vector<char> old = FileBytes(path);
    // Enlarges the scene after the small file was saved, so that the second write runs past the
    // 100000 bytes allowed below.
    for (int i = 0; i < 200; ++i)
        BuildLayeredMesh(mManager, *AddNode(mManager, mSource->GetRootNode(), ("Big" + std::to_string(i)).c_str()));

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays, which lets the process raise the soft
    // one back afterwards without special rights.
    small.rlim_cur = 100000;
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write call return an error that the writer can report.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked only after limit and handler are restored, so a failing
    // expectation cannot leave the rest of the process under the small limit.
    const bool written = WriteRud5(path);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(written);
    EXPECT_EQ(mWriteError, KRudWriter::eOUT_OF_DISK_SPACE);
    EXPECT_EQ(FileBytes(path), old);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder))
        files += entry.is_regular_file() ? 1 : 0;
    // Only the old full.rud may remain; a temporary file left by the failed write would make the
    // count 2.
    EXPECT_EQ(files, 1u);
}

// A write past a size limit of the format fails with the limit's own
// message, not "Out of disk space": here an image to embed of more than the
// 2 GiB a value of a binary file holds (sparse: it takes no room).
TEST_F(KWriterRud5Fields, EmbeddingPastTheFormatsLimitFailsAsTooLarge)
{
    const std::string media = Path("huge.png");
    // 2147483648 + 1 bytes, one more than 2 GiB. The shift is done in 64 bits because it would
    // overflow a 32-bit int.
    ASSERT_TRUE(MakeSparseImage(media, (int64_t(1) << 31) + 1));
    KRudTexture* texture = KRudTexture::Create(mManager, "Skin");
    texture->SetFileName(media.c_str());
    mSource->AddMember(texture);
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Rud|EMBEDDED", true);
    const std::string path = Path("huge.rud");
    EXPECT_FALSE(WriteRud5(path));
    EXPECT_EQ(mWriteError, KRudWriter::eUNIDENTIFIED_ERROR);
    // The error number is a general one, so the text is what tells this failure from others.
    EXPECT_EQ(mWriteErrorText, "Embedded file too large");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(KWriterRud5Fields, ShortIndexArraysWriteZerosAndShininessKeysStay)
{
    using E = KRudLayerElement;
    KRudNode* node = AddNode(mManager, mSource->GetRootNode(), "Quad");
    KRudMesh* mesh = KRudMesh::Create(mManager, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(4);
    // Four triangles over the same three control points; only the number of polygons matters for
    // the material indices.
    for (int polygon = 0; polygon < 4; ++polygon) {
        mesh->BeginPolygon();
        for (int corner : {0, 1, 2})
            mesh->AddPolygon(corner);
    }
    KRudSurfacePhong* paint = KRudSurfacePhong::Create(mManager, "Paint");
    node->AddMaterial(paint);
    node->AddMaterial(KRudSurfacePhong::Create(mManager, "Rust"));
    mesh->CreateLayer();
    auto* materials = KRudLayerElementMaterial::Create(mesh, "");
    materials->SetMappingMode(E::eBY_POLYGON);
    // With this reference mode each entry of the index array picks one of the node's materials: 0
    // is "Paint" and 1 is "Rust".
    materials->SetReferenceMode(E::eINDEX_TO_DIRECT);
    mesh->GetLayer(0)->SetMaterials(materials);
    materials->GetIndexArray().Add(1);
    materials->GetIndexArray().Add(1);
    // The two last polygons have no entry.
    AddUserProperty(*paint, "Shininess", eDT_NUMBER, 0.5, true);
    KFCurve* shininess = Animate(*paint, "Shininess", "Walk", nullptr, {{0.0, 0.021f}, {1.0, 0.3f}});
    ASSERT_TRUE(shininess);
    // Copied before writing and compared exactly afterwards, so even a small rounding difference
    // from scaling the keys and scaling them back in place would be noticed.
    const float before[2] = {shininess->KeyGetValue(0), shininess->KeyGetValue(1)};
    // ASCII, so that the curve's default can be looked for as text further down.
    auto file = Written(KRudWriterRud::eASCII);
    EXPECT_EQ(shininess->KeyGetValue(0), before[0]);
    EXPECT_EQ(shininess->KeyGetValue(1), before[1]);
    ASSERT_TRUE(EnterModel(*file, "Model::Quad"));
    // The two entries present are written as they are, and the two polygons without one get 0: {1,
    // 1} becomes {1, 1, 0, 0}.
    EXPECT_EQ(Ints(file->Rud(), "Materials"), (std::vector<int>{1, 1, 0, 0}));
    file->Leave();
    // The file holds the curve in hundredths.
    const std::vector<char> bytes = FileBytes(mFolder + "fields.rud");
    // The property's value of 0.5 times 100 gives the 50 looked for here.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Default: 50"), std::string::npos);
}

TEST_F(KWriterRud5Fields, APoseSceneKeepsTheOuterOptionsAndReadsBack)
{
    const int index = mSource->CreateCharacterPose("Stance");
    KRudCharacterPose* pose = KRudObject::GetSrcObject<KRudCharacterPose>(mSource, index);
    ASSERT_TRUE(pose && pose->GetPoseScene());
    // The node goes into the pose's own scene and not into the source scene, so finding it again
    // proves that the nested scene was written and read.
    AddNode(mManager, pose->GetPoseScene()->GetRootNode(), "Hips");
    const std::string path = Path("pose.rud");
    ASSERT_TRUE(WriteRud5(path)) << mWriteError;
    {
        // The inner scope closes the file before it is imported again.
        KWrittenFile file(path);
        // The settings come after the character poses.
        EXPECT_EQ(file.Rud().FieldGetInstanceCount("Settings"), 1);
    }
    ASSERT_TRUE(Import(path)) << mImportError;
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacterPose>(mScene), 1);
    KRudScene* read = KRudObject::GetSrcObject<KRudCharacterPose>(mScene, 0)->GetPoseScene();
    ASSERT_TRUE(read);
    // Looked up in the scene of the pose that was read, not in the imported scene around it.
    EXPECT_TRUE(read->FindNodeByName("Hips"));
}

TEST_F(KWriterRud5Fields, TheRud6WriterEmbedsPoseScenesThatReadBack)
{
    const int index = mSource->CreateCharacterPose("Stance");
    KRudCharacterPose* pose = KRudObject::GetSrcObject<KRudCharacterPose>(mSource, index);
    AddNode(mManager, pose->GetPoseScene()->GetRootNode(), "Hips");
    const std::string path = Path("pose6.rud");
    // The same round trip as in the test before, but through WriteDocument and ReadPath in place
    // of the RUD 5 writer and Import.
    ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteError;
    ASSERT_TRUE(ReadPath(path)) << mReader->GetLastErrorString();
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacterPose>(mScene), 1);
    KRudScene* read = KRudObject::GetSrcObject<KRudCharacterPose>(mScene, 0)->GetPoseScene();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->FindNodeByName("Hips"));
}

TEST_F(KWriterRud5Fields, ExportToRudChecksItsArguments)
{
    KRudStreamOptions* options = KRudStreamOptionsRudWriter::Create(mManager, "");
    KRud rud;
    EXPECT_FALSE(mExporter->ExportToRud(mSource, nullptr, &rud));
    // The error is read right after its call, before the next export can replace it.
    EXPECT_EQ(mExporter->GetLastErrorID(), KRudIO::eSTREAM_OPTIONS_NOT_SET);
    EXPECT_FALSE(mExporter->ExportToRud(mSource, options, nullptr));
    EXPECT_EQ(mExporter->GetLastErrorID(), KRudIO::eFILE_NOT_CREATED);
    EXPECT_FALSE(mExporter->ExportToRud(nullptr, options, &rud));
    EXPECT_EQ(mExporter->GetLastErrorID(), KRudIO::eOUT_OF_DISK_SPACE);
    options->Destroy();
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
