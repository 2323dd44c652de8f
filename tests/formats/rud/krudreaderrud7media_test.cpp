/*
 * Checks how reading a RUD 7 file deals with data that lies outside the plain object fields: files
 * that textures point to, documents that references name, binary property values, and files
 * embedded in the scene. Each test writes a small file through the fixture's Read and then
 * inspects the reader's objects, errors, warnings or events. Where embedded files are involved,
 * the folder sub/scene.rdm is compared with what should and should not have been written to disk.
 * Object ids chosen while writing are what ties the later lookups to the objects.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudmedia.h"
#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudioevents.h"
#include "rudfilesdk/objectmodel/rudblob.h"
#include "tests/formats/rud/krudembeddedtiff.h"
#include "tests/formats/rud/krudeventrecorder.h"
#include "tests/formats/rud/krudrud6readfixture.h"
#include "tests/formats/support/klargestrequest.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Object7;
using rud6test::ObjectType;
using rud6test::Texts;
using KReaderRud7MediaTest = rud6test::KRudReadFixture<KRudReaderRud7, 7000>;

bool Exists(const std::string& path)
{
    // Using lstat means that a symbolic link counts as existing even when its target is missing,
    // so a stray link would be noticed too.
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// A texture shows the file its names find: the recorded one while it is
// there, else the relative one beside the file read; found by neither, the
// names stay as written.
TEST_F(KReaderRud7MediaTest, TexturesNameTheFileTheirNamesFindBesideTheFile)
{
    const std::string recorded = Path("sub/recorded.png");
    const std::string beside = Path("sub/beside.png");
    // Empty files will do, since the test compares names and not contents. The "sub" folder has to
    // be there already for fopen to succeed.
    for (const std::string& file : {recorded, beside})
        fclose(fopen(file.c_str(), "wb"));
    // In the first row both files exist and the recorded one wins. The next two rows have a
    // recorded name that leads nowhere, or none at all, so the relative name is resolved to
    // sub/beside.png. In the last row neither name finds a file.
    const struct {
        const char* mTexture;
        std::string mFileName;
        const char* mRelativeName;
        std::string mFound;
    } textures[] = {
        {"Recorded", recorded, "beside.png", recorded},
        {"Moved", mFolder + "gone/beside.png", "beside.png", beside},
        {"RelativeOnly", "", "beside.png", beside},
        {"Nowhere", mFolder + "gone/none.png", "none.png", mFolder + "gone/none.png"},
    };
    ASSERT_TRUE(Read([&textures](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { rud6test::ObjectType(r, "Texture", 4); });
        Block(rud, "Objects", [&textures](KRud& r) {
            // Ids run from 1 in table order, and the checking loop below counts the same way, so
            // the rows must not be reordered between the two.
            int64_t id = 1;
            for (const auto& texture : textures) {
                Object7(r, "Texture", id++, (std::string("Texture::") + texture.mTexture).c_str(), "",
                        [&texture](KRud& t) {
                            t.FieldWriteNamedString("FileName", texture.mFileName.c_str());
                            t.FieldWriteNamedString("RelativeFilename", texture.mRelativeName);
                        });
            }
        });
    }));
    int64_t id = 1;
    for (const auto& texture : textures) {
        SCOPED_TRACE(texture.mTexture);
        const auto* read = KRudCast<KRudTexture>(mReader->FindObjectById(id++));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetFileName(), texture.mFound);
        // Finding the file by either name changes the file name alone; the relative name must stay
        // as written in all four rows.
        EXPECT_STREQ(read->GetRelativeFileName(), texture.mRelativeName);
    }
}

// Only a document an external reference names is announced.
TEST_F(KReaderRud7MediaTest, AnExternalReferenceAnnouncesTheDocumentItNames)
{
    std::vector<KRudEventReferencedDocument> announced;
    // The recorder has to be in place before the read, because the events are sent while the file
    // is being read.
    mScene->AddHandler(new KEventRecorder<KRudEventReferencedDocument>(announced));
    ASSERT_TRUE(Read([](KRud& rud) {
        Block(rud, "References", [](KRud& r) {
            const auto reference = [&r](const char* name, const char* kind,
                                        std::initializer_list<const char*> path) {
                r.FieldWriteBegin("Reference");
                r.FieldWriteString(name);
                r.FieldWriteString(kind);
                r.FieldWriteBlockBegin();
                r.FieldWriteNamedString("Object", "Model::Moon");
                Texts(r, "DocumentPath", path);
                r.FieldWriteBlockEnd();
                r.FieldWriteEnd();
            };
            // One reference is external and names the path Root, Sub; the other is internal and
            // names Other. The kind decides whether a document counts as referenced from outside.
            reference("Far", "External", {"Root", "Sub"});
            reference("Near", "Internal", {"Other"});
            const auto url = [&r](const char* file, std::initializer_list<const char*> path) {
                r.FieldWriteBegin("FilePathUrl");
                r.FieldWriteString(file);
                r.FieldWriteBlockBegin();
                r.FieldWriteNamedString("ObjectType", "KRudScene");
                Texts(r, "DocumentPath", path);
                r.FieldWriteBlockEnd();
                r.FieldWriteEnd();
            };
            // Of these three, the first matches the external path in full. The second is named by
            // the internal reference alone, and the third is merely the beginning of the external
            // path, so a single event is expected.
            url("sub.rud", {"Root", "Sub"});
            url("other.rud", {"Other"});
            url("root.rud", {"Root"});
        });
    }));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_STREQ(announced[0].mFilePathUrl.Buffer(), "sub.rud");
    // The path Root, Sub is split for the event: its last part becomes the document name and the
    // part before it the parent's name.
    EXPECT_STREQ(announced[0].mDocumentName.Buffer(), "Sub");
    EXPECT_STREQ(announced[0].mParentFullName.Buffer(), "Root");
    EXPECT_STREQ(announced[0].mClassName.Buffer(), "KRudScene");
    // No loaded document holds the Moon.
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eUNIDENTIFIED_ERROR);
}

// A blob takes the bytes present up to its count, and claims cost nothing;
// a count below zero is refused.
TEST_F(KReaderRud7MediaTest, BlobsTakeTheBytesPresentUpToTheirCount)
{
    // mCount is the size the file claims, mChunks are the bytes that really follow, and mBlob is
    // what the property should hold afterwards. An mError of -1 is the id expected when the read
    // reports no error.
    struct Case {
        const char* mName;
        int mCount;
        std::vector<std::string> mChunks;
        int mError;
        std::string mBlob;
    };
    // With a count of 4, the chunks "abc" and "def" give "abcd", so the limit falls inside the
    // second chunk. A count of -5 leaves the blob empty and sets an error, yet the read as a whole
    // still returns true.
    const Case cases[] = {
        {"huge count, three bytes", 2000000000, {"abc"}, -1, "abc"},
        {"more bytes than the count", 4, {"abc", "def"}, -1, "abcd"},
        {"negative count", -5, {"abc"}, KRudReader::eFILE_NOT_CREATED, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        size_t largest = 0;
        {
            // The largest request is fetched inside this scope, so allocations made by the checks
            // further down don't count.
            KLargestRequest hooks;
            EXPECT_TRUE(Read([&c](KRud& rud) {
                Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "Model", 1); });
                Block(rud, "Objects", [&c](KRud& r) {
                    Object7(r, "Model", 1, "Model::Data", "Null", [&c](KRud& m) {
                        Block(m, "Properties70", [&c](KRud& p) {
                            rud6test::BeginP(p, "Payload", "Blob", "", "U");
                            p.FieldWriteInt(c.mCount);
                            p.FieldWriteBlockBegin();
                            p.FieldWriteBegin("BinaryData");
                            for (const std::string& chunk : c.mChunks)
                                p.FieldWriteRaw(chunk.data(), static_cast<int>(chunk.size()));
                            p.FieldWriteEnd();
                            p.FieldWriteBlockEnd();
                            p.FieldWriteEnd();
                            // This property follows the blob so that reading it back shows the
                            // reader picked up at the right place, also after surplus bytes or a
                            // refused count.
                            rud6test::TextP(p, "After", "U", "read");
                        });
                    });
                });
            }));
            largest = KLargestRequest::Largest();
        }
        // The bound is 1048576 bytes, far below the 2000000000 claimed in the first case, so a
        // buffer sized from the claimed count would fail here.
        EXPECT_LT(largest, size_t{1} << 20);
        EXPECT_EQ(mReader->GetLastErrorID(), c.mError);
        KRudObject* data = mReader->FindObjectById(1);
        ASSERT_NE(data, nullptr);
        rudBlob blob;
        data->FindProperty("Payload").Get(&blob, eRUD_BLOB);
        const char* bytes = static_cast<const char*>(blob.Access());
        // An empty blob may have no bytes to point to, so a null pointer is replaced by an empty
        // literal before the string is built.
        EXPECT_EQ(std::string(bytes ? bytes : "", static_cast<size_t>(blob.Size())), c.mBlob);
        KString after;
        EXPECT_TRUE(data->FindProperty("After").Get(&after, eRUD_KSTRING));
        // The cases share one reader, so it is closed before the next case starts.
        mReader->FileClose();
    }
}

// Embedded files land in the media folder by the last part of their name,
// each in a file of its own; a name that is no file name writes nothing.
TEST_F(KReaderRud7MediaTest, EmbeddedFilesStayInTheMediaFolder)
{
    const std::string outside = mFolder + "outside/x";
    // Two of these names climb out of the folder and one is an absolute path, all three ending in
    // "x". The last has no file name in it at all.
    const std::vector<std::string> names = {"../../x", "a/../../x", outside, ".."};
    ASSERT_TRUE(Read([&names](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "BindingTable", 1); });
        Block(rud, "Objects", [&names](KRud& r) {
            Object7(r, "BindingTable", 9, "BindingTable::Table", "", [&names](KRud& t) {
                Block(t, "Properties70", [&names](KRud& p) {
                    rud6test::BeginP(p, "DescAbsoluteURL", "KString", "XRefUrl", "");
                    // The property holds a list separated by bars, and twice the number of names
                    // gives eight bars, so there are more empty entries than embedded files to
                    // fill them.
                    p.FieldWriteString(std::string(names.size() * 2, '|').c_str());
                    p.FieldWriteEnd();
                });
            });
        });
        Block(rud, "Embedding", [&names](KRud& r) {
            for (size_t i = 0; i < names.size(); ++i) {
                Block(r, "File", [&](KRud& f) {
                    f.FieldWriteNamedString("Filename", names[i].c_str());
                    f.FieldWriteBegin("Content");
                    f.FieldWriteInt(2);
                    f.FieldWriteBlockBegin();
                    f.FieldWriteBegin("BinaryData");
                    // The content is the two digits of 10 + i, matching the length of 2 written
                    // above, so each extracted file shows which embedded one it came from.
                    f.FieldWriteRaw(std::to_string(10 + i).c_str(), 2);
                    f.FieldWriteEnd();
                    f.FieldWriteBlockEnd();
                    f.FieldWriteEnd();
                    Block(f, "Consumers", [i](KRud& c) {
                        c.FieldWriteBegin("Consumer");
                        // A consumer names the object by id, then its property, then the position
                        // in the list that is to receive the path of the extracted file.
                        c.FieldWriteLongLong(9);
                        c.FieldWriteString("DescAbsoluteURL");
                        c.FieldWriteInt(static_cast<int>(i));
                        c.FieldWriteEnd();
                    });
                });
            }
        });
    }));
    const std::string media = mFolder + "sub/scene.rdm/";
    // All three usable names reduce to "x". The first takes that name directly, and the next two
    // go into numbered subfolders so that none overwrites another.
    const std::vector<std::string> written = {Path("sub/scene.rdm/x"), Path("sub/scene.rdm/1/x"),
                                              Path("sub/scene.rdm/2/x")};
    for (size_t i = 0; i < written.size(); ++i) {
        const std::string content = std::to_string(10 + i);
        EXPECT_EQ(rud6test::FileBytes(written[i]), std::vector<char>(content.begin(), content.end()))
            << written[i];
    }
    // These are the places the names would reach if followed from sub/scene.rdm: "../../x" leads
    // to x in the fixture's folder and "a/../../x" to sub/x.
    EXPECT_FALSE(Exists(mFolder + "x"));
    EXPECT_FALSE(Exists(mFolder + "sub/x"));
    EXPECT_FALSE(Exists(outside));
    KString urls;
    mReader->FindObjectById(9)->FindProperty("DescAbsoluteURL").Get(&urls, eRUD_KSTRING);
    // The eight bars must all survive: two stand between the three paths and six follow them.
    // Entry 3 belongs to ".." and stays empty.
    EXPECT_EQ(std::string(urls.Buffer()),
              written[0] + "|" + written[1] + "|" + written[2] + std::string(6, '|'));
    rmdir((media + "1").c_str());
    rmdir((media + "2").c_str());
}

// Embedded files past the import's media limit: the file under way when the
// limit is reached goes (no part of it stays), the later ones are not
// extracted, the read succeeds and warns.
TEST_F(KReaderRud7MediaTest, EmbeddedFilesStopAtTheImportsMediaLimit)
{
    // Two chunks make a file of 600000 bytes. The first file fits below the limit; the second
    // reaches 900000 with its first chunk and would reach 1200000 with its next, so it is given up
    // halfway.
    const std::string chunk(300000, 'm');
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    ASSERT_NE(settings, nullptr);
    settings->SetIntProp(kRudImportMaxMediaMegabytes, 1);
    const bool read = Read([&chunk](KRud& rud) {
        Block(rud, "Embedding", [&chunk](KRud& r) {
            for (const char* name : {"first.bin", "second.bin", "third.bin"}) {
                Block(r, "File", [&](KRud& f) {
                    f.FieldWriteNamedString("Filename", name);
                    f.FieldWriteBegin("Content");
                    f.FieldWriteInt(int(2 * chunk.size()));
                    f.FieldWriteBlockBegin();
                    for (int part = 0; part < 2; ++part) {
                        f.FieldWriteBegin("BinaryData");
                        f.FieldWriteRaw(chunk.data(), int(chunk.size()));
                        f.FieldWriteEnd();
                    }
                    f.FieldWriteBlockEnd();
                    f.FieldWriteEnd();
                });
            }
        });
    });
    // The setting is global, so it goes back to 0 before the result is asserted; a failed
    // ASSERT_TRUE would leave the test at once and let the limit act on later tests.
    settings->SetIntProp(kRudImportMaxMediaMegabytes, 0);
    ASSERT_TRUE(read) << mReader->GetLastErrorString();
    EXPECT_EQ(mReader->GetLastErrorID(), -1) << mReader->GetLastErrorString();
    EXPECT_EQ(rud6test::FileBytes(Path("sub/scene.rdm/first.bin")).size(), 2 * chunk.size());
    EXPECT_FALSE(Exists(Path("sub/scene.rdm/second.bin")));
    EXPECT_FALSE(Exists(Path("sub/scene.rdm/third.bin")));
    KString warnings;
    mReader->GetWarnings(warnings);
    // One megabyte counts as 1000000 bytes here, and the warning has to name the first file that
    // was left out.
    EXPECT_NE(std::string(warnings.Buffer()).find("limit of 1000000 bytes are left out, from \"second.bin\" on."),
              std::string::npos)
        << warnings.Buffer();
}

// TIFF content embedded under a ".png" name ends as a ".tif" file with an
// empty relative name, written by the reader when no converter takes it.
TEST_F(KReaderRud7MediaTest, EmbeddedTiffContentEndsAsATifFileThatExists)
{
    const std::string tiff = Path("sub/source.png");
    // A fatal failure inside a helper ends the helper alone, so this wrapper is needed to stop the
    // test when the source file could not be made.
    ASSERT_NO_FATAL_FAILURE(rud6test::WriteTiffUnderPngName(*mManager, tiff));

    ASSERT_TRUE(Read([&](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "Video", 1); });
        Block(rud, "Objects", [&](KRud& r) {
            Object7(r, "Video", 4, "Video::Clip", "Clip", [&](KRud& v) {
                v.FieldWriteNamedInt("Version", 101);
                Block(v, "Properties70", [&](KRud& p) {
                    rud6test::BeginP(p, "Path", "KString", "XRefUrl", "");
                    // The test creates no file at this path, so the embedded content is the one
                    // source for the clip.
                    p.FieldWriteString((mFolder + "sub/clip.png").c_str());
                    p.FieldWriteEnd();
                });
                v.FieldWriteNamedString("RelativeFilename", "clip.png");
                v.FieldWriteBegin("Content");
                v.FieldWriteEmbeddedFile(tiff.c_str());
                v.FieldWriteEnd();
            });
        });
    }));
    auto* video = KRudCast<KRudVideo>(mReader->FindObjectById(4));
    ASSERT_NE(video, nullptr);
    const std::string fileName = rud6test::ExpectTiffVideoFile(*video);
    // The base name comes from the recorded clip.png, the folder is the media folder, and the
    // extension follows the content instead of the name.
    EXPECT_EQ(fileName, mFolder + "sub/scene.rdm/clip.tif");
    // This name comes back from the reader and not from Path, so the test adds it to the fixture's
    // list itself.
    mPaths.push_back(fileName);
}

}  // namespace
}  // namespace rudsdk_20102
