// The RUD 5 reader's materials, textures and media: legacy material and
// texture values, the "Media" section's clips, and embedded clip content
// stored where the scene's textures, cameras and lights find it.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudimageconverter.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/formats/rud/krudrud5fullscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using rud5test::Model;
using rud5test::Named;
using rud6test::Block;
using rud6test::Doubles;
using rud6test::Form;
using rud6test::Ints;
using rud6test::Writer;

// Any failure of stat counts as absent, and a folder at the path counts as present just as a file
// does.
bool Exists(const std::string& path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0;
}

// The result of Get is not checked: when Get writes nothing, the 0.0 set first is returned. The
// tests here expect values other than zero, such as 0.75 or 0.125, so a property that could not be
// read fails its check.
double Number(const KRudObject& object, const char* name)
{
    double value = 0.0;
    object.FindProperty(name).Get(&value, eRUD_NUMBER);
    return value;
}

// Adds to the read fixture what the texture tests share: a writer for a mesh whose textures name
// their media, and a lookup that gives the file name a texture ended with. The tests compare the
// two ends, media name in and file name out.
class KReaderRud5ShadingTest : public rud6test::KRudReadFixture<KRudReaderRud, 5800> {
protected:
    // A mesh model holding a legacy "Texture" field per media name given.
    static void WriteTexturedModel(KRud& rud, const std::vector<const char*>& media)
    {
        // Each name gives one texture "Texture::<name>" whose "Media" field holds the bare name. A
        // clip called "Video::<name>" in the "Media" section is what later supplies the file, so
        // the names must agree between the two.
        Model(rud, "Model::Wall", [&media](KRud& m) {
            for (const char* name : media)
                Named(m, "Texture", (std::string("Texture::") + name).c_str(),
                      [name](KRud& t) { t.FieldWriteNamedString("Media", name); });
            Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
            // The last corner is stored as its complement, ~2 or -3, which ends the polygon. The
            // corners 0, 1 and 2 thus make a single triangle, the smallest mesh that can carry the
            // textures.
            Ints(m, "PolygonVertexIndex", {0, 1, ~2});
        });
    }

    // The file name of the scene's texture of that name.
    std::string TextureFile(const char* name) const
    {
        // The scene's textures are searched in their order and the first of the name wins, so two
        // textures of one name would hide the later one.
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(mScene); ++i) {
            const KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(mScene, i);
            if (std::string(texture->GetName()) == name)
                return texture->GetFileName();
        }
        // A text that is no path makes the callers' comparisons fail with a readable message,
        // where a null pointer would have to be checked by each of them.
        return "(no texture)";
    }

    // A small TIFF image at path.
    static void WriteTiff(const std::string& path)
    {
        KRudImageBuffer image;
        // Two by two pixels of three channels take 12 bytes, which is the bound of the loop below;
        // a change of the size must change both. The largest value written is 11 * 20 = 220, which
        // still fits a byte.
        ASSERT_TRUE(image.Allocate(2, 2, true, 0, 3));
        for (int i = 0; i < 12; ++i)
            image.GetPixels()[i] = uint8_t(i * 20);
        ASSERT_TRUE(WriteImageBufferAsTiff(KString(path.c_str()), false, &image));
    }
};

// The legacy material block names its values after the older properties.
TEST_F(KReaderRud5ShadingTest, LegacyMaterialValuesReachTheCurrentProperties)
{
    // Sections before version 3000 store the shininess 1.28 times larger.
    for (int version : {2000, 5000}) {
        // Both rounds write to the same path, so the trace is what tells which version a failed
        // check belongs to.
        SCOPED_TRACE(version);
        std::string path = Path("sub/material.rud");
        ASSERT_TRUE(rud6test::WriteFile(
            path, Form::eBINARY,
            [](KRud& rud) {
                Model(rud, "Model::Wall", [](KRud& m) {
                    Named(m, "Material", "Material::Plaster", [](KRud& p) {
                        // The word is given with a capital and expected back as "lambert", while
                        // the object made is still a KRudSurfacePhong, the class that has the
                        // specular, shininess and reflection values checked below.
                        p.FieldWriteNamedString("ShadingModel", "Lambert");
                        Doubles(p, "Specular", {0.5, 0.5, 0.5});
                        // In the round of version 2000 the stored 25.6 is divided by 1.28 and
                        // gives 20.0; in the round of version 5000 it is taken as it stands.
                        p.FieldWriteNamedDouble("Shininess", 25.6);
                        // Alpha is opacity and the current property is transparency, so the value
                        // is turned round: 1 - 0.25 gives the 0.75 expected below.
                        p.FieldWriteNamedDouble("Alpha", 0.25);
                        p.FieldWriteNamedDouble("Reflectivity", 0.125);
                    });
                    Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
                    // With "AllSame" the single index 0 stands for the whole mesh, so one polygon
                    // or many would get the same material, found as material 0 of the node.
                    m.FieldWriteNamedString("MaterialAssignation", "AllSame");
                    Ints(m, "Materials", {0});
                    Ints(m, "PolygonVertexIndex", {0, 1, ~2});
                });
            },
            {}, nullptr, version));
        KRudStreamOptionsRudReader* options = Open(path);
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(mReader->Read(mScene, options));
        // The options go as soon as the read is done; the checks that follow need only the reader
        // and the scene.
        options->Destroy();
        KRudNode* wall = KRudCast<KRudNode>(mReader->FindObject("Wall"));
        ASSERT_NE(wall, nullptr);
        KRudSurfaceMaterial* material = wall->GetMaterial(0);
        ASSERT_NE(KRudCast<KRudSurfacePhong>(material), nullptr);
        EXPECT_STREQ(material->GetName(), "Plaster");
        EXPECT_STREQ(material->GetShadingModel().Get().Buffer(), "lambert");
        // The division by 1.28 need not give exactly 20.0 in floating point, hence the tolerance;
        // the other values are exact in binary and compared as equal.
        EXPECT_NEAR(Number(*material, "ShininessExponent"), version < 3000 ? 20.0 : 25.6, 1e-12);
        EXPECT_EQ(Number(*material, "SpecularFactor"), 1.0);
        EXPECT_EQ(Number(*material, "TransparencyFactor"), 0.75);
        EXPECT_EQ(Number(*material, "ReflectionFactor"), 0.125);
    }
}

// Each legacy word or number below is paired with the value it must have in the current texture,
// including two that are not taken as they stand: an alpha above one and a mapping word that gives
// no mapping.
TEST_F(KReaderRud5ShadingTest, LegacyTextureWordsAndValues)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Model(rud, "Model::Wall", [](KRud& m) {
            Named(m, "Texture", "Texture::Brick", [](KRud& t) {
                Doubles(t, "Translation", {0.5, 0.25});
                Doubles(t, "Scaling", {2.0, 4.0});
                // The value lies above the range on purpose: 1.5 must come back as 1.0.
                t.FieldWriteNamedDouble("TextureAlpha", 1.5);
                // This word is expected to leave the mapping type at eNONE, while the planar
                // normal beside it is still taken from its own field.
                t.FieldWriteNamedString("Texture_Mapping_Type", "Cubic");
                t.FieldWriteNamedString("Texture_Planar_Mapping_Normal", "Z");
                t.FieldWriteNamedString("TextureUse", "BumpNormalMap");
                t.FieldWriteNamedInt("SwapUV", 1);
                // The number 1 stands for clamping here, not for repeating, as the check of eCLAMP
                // shows.
                t.FieldWriteNamedInt("WrapV", 1);
                t.FieldWriteNamedInt("BlendMode", 2);
            });
            Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
            Ints(m, "PolygonVertexIndex", {0, 1, ~2});
        });
    }));
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(mScene), 1);
    const KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(mScene, 0);
    EXPECT_STREQ(texture->GetName(), "Brick");
    EXPECT_EQ(texture->GetTranslationV(), 0.25);
    EXPECT_EQ(texture->GetScaleU(), 2.0);
    EXPECT_EQ(texture->GetTextureAlpha(), 1.0);
    EXPECT_EQ(texture->GetMappingType(), KRudTexture::eNONE);
    EXPECT_EQ(texture->GetPlanarMappingNormal(), KRudTexture::ePLANAR_NORMAL_Z);
    EXPECT_EQ(texture->GetTextureUse(), KRudTexture::eBUMP_NORMAL_MAP);
    EXPECT_TRUE(texture->GetSwapUV());
    EXPECT_EQ(texture->GetWrapModeV(), KRudTexture::eCLAMP);
    EXPECT_EQ(texture->GetBlendMode(), KRudTexture::eMODULATE);
}

// A clip names its file: the first of its names whose file is there, else
// the first name given; a media name met twice keeps its first clip.
TEST_F(KReaderRud5ShadingTest, ClipsNameTheFilesOfTheirMedia)
{
    // An empty file is enough, since only its presence matters. Of all the names the clips give,
    // this is the one that can be found on disk.
    const std::string relative = Path("sub/relative.png");
    FILE* file = fopen(relative.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
    ASSERT_TRUE(Read(
        [](KRud& rud) {
            WriteTexturedModel(rud, {"First", "Relative", "Missing"});
            Block(rud, "Media", [](KRud& m) {
                Block(m, "Video", [](KRud& v) {
                    // Four clips for three media. "First" comes twice and must keep first.png.
                    // "Relative" has a first name that is absent, so the second, which exists, is
                    // taken. "Missing" has an empty first name and a second whose file is absent,
                    // so the second is used as the first name given.
                    const struct {
                        const char* mName;
                        const char* mFile;
                        const char* mRelative;
                    } clips[] = {{"Video::First", "first.png", ""},
                                 {"Video::First", "second.png", ""},
                                 {"Video::Relative", "absent.png", "relative.png"},
                                 {"Video::Missing", "", "missing.png"}};
                    for (const auto& clip : clips) {
                        Named(v, "Video", clip.mName, [&clip](KRud& c) {
                            c.FieldWriteNamedString("Type", "Clip");
                            c.FieldWriteNamedString("Filename", clip.mFile);
                            c.FieldWriteNamedString("RelativeFilename", clip.mRelative);
                        });
                    }
                });
            });
        },
        Form::eASCII));
    // A name whose file is nowhere means the file's folder when it is
    // relative, never the working folder.
    EXPECT_EQ(TextureFile("First"), mFolder + "sub/first.png");
    EXPECT_EQ(TextureFile("Relative"), relative);
    EXPECT_EQ(TextureFile("Missing"), mFolder + "sub/missing.png");
}

// A conversion routine that never succeeds.
int RefuseEverything(int, KString*, KRudImageBuffer*) { return 1; }

// A clip's TIFF content that no converter stores is written as a TIFF file
// all the same, under the name the texture, camera and light get.
TEST_F(KReaderRud5ShadingTest, TiffClipContentEndsOnDiskUnderTheNameTheSceneGets)
{
    // The first round has no routine added by the test; the second adds one for "tif" that
    // refuses. Both must end with the same file under the same name.
    for (bool refusing : {false, true}) {
        SCOPED_TRACE(refusing);
        const std::string tiff = Path("sub/source.tif");
        WriteTiff(tiff);
        if (refusing) {
            KRudImageConverter* converter = KRudImageConverter::Create(mManager, "");
            // The routine returns 1 for whatever it is given, which the reader must take as a
            // failure and then write the TIFF itself.
            ASSERT_TRUE(converter->AddRoutine("tif", RefuseEverything));
        }
        ASSERT_TRUE(Read([&tiff](KRud& rud) {
            WriteTexturedModel(rud, {"Sky"});
            Model(rud, "Model::Eye", [](KRud& m) {
                m.FieldWriteNamedString("Type", "Camera");
                m.FieldWriteNamedInt("Version", 220);
                // The camera names the same media as the texture, so its background file must
                // follow the clip to the new name as well.
                m.FieldWriteNamedString("Media", "Sky");
            });
            Model(rud, "Model::Lamp", [](KRud& m) { m.FieldWriteNamedString("Type", "Light"); });
            Block(rud, "Media", [&tiff](KRud& m) {
                Block(m, "Video", [&tiff](KRud& v) {
                    Named(v, "Video", "Video::Sky", [&tiff](KRud& c) {
                        c.FieldWriteNamedString("Type", "Clip");
                        c.FieldWriteNamedInt("Version", 101);
                        c.FieldWriteNamedInt("OriginalFormat", 0);
                        c.FieldWriteNamedString("OriginalFilename", "sky.png");
                        // The names say PNG while the content embedded below is the TIFF file. The
                        // stored file therefore takes its extension from the content: sky.png
                        // becomes sky.tif.
                        c.FieldWriteNamedString("Filename", "sky.png");
                        c.FieldWriteBegin("Content");
                        c.FieldWriteEmbeddedFile(tiff.c_str(), nullptr);
                        c.FieldWriteEnd();
                    });
                });
            });
        }));
        const std::string fileName = TextureFile("Sky");
        mPaths.push_back(fileName);
        EXPECT_EQ(fileName, mFolder + "sub/scene.rdm/sky.tif");
        EXPECT_TRUE(Exists(fileName));
        KRudImageBuffer back;
        // Reading the file back proves that it holds a real TIFF image and not just the right
        // name; the width of 2 is the one WriteTiff gave it.
        EXPECT_TRUE(ReadTiffIntoImageBuffer(KString(fileName.c_str()), &back, false));
        EXPECT_EQ(back.GetWidth(), 2);
        // The extracted file went once its image was stored.
        EXPECT_FALSE(Exists(mFolder + "sub/scene.rdm/sky.png"));
        KRudNode* eye = KRudCast<KRudNode>(mReader->FindObject("Eye"));
        ASSERT_NE(eye, nullptr);
        EXPECT_EQ(std::string(eye->GetCamera()->GetBackgroundFileName()), fileName);
        // The next round extracts into the same folder.
        std::remove(fileName.c_str());
    }
}

// The name of an embedded file only names it: its content lands in the
// media folder whatever folders the name climbs.
TEST_F(KReaderRud5ShadingTest, AnEmbeddedClipNameCannotLeaveTheMediaFolder)
{
    const std::string content = Path("sub/content.png");
    FILE* file = fopen(content.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("picture", file);
    fclose(file);
    ASSERT_TRUE(Read([&content](KRud& rud) {
        WriteTexturedModel(rud, {"Escape"});
        Block(rud, "Media", [&content](KRud& m) {
            Block(m, "Video", [&content](KRud& v) {
                Named(v, "Video", "Video::Escape", [&content](KRud& c) {
                    c.FieldWriteNamedString("Type", "Clip");
                    // Both names climb one folder. Taken from the media folder they would reach
                    // sub/x, and from the file's own folder x above it; the last two checks look
                    // at exactly these places.
                    c.FieldWriteNamedString("Filename", "../x");
                    c.FieldWriteNamedString("RelativeFilename", "../x");
                    c.FieldWriteBegin("Content");
                    c.FieldWriteEmbeddedFile(content.c_str(), nullptr);
                    c.FieldWriteEnd();
                });
            });
        });
    }));
    const std::string fileName = TextureFile("Escape");
    mPaths.push_back(fileName);
    // The 14 is the length of "sub/scene.rdm/", so the comparison covers the whole media folder
    // prefix and leaves the rest of the name open. Changing the folder's text means changing the
    // number too.
    EXPECT_EQ(fileName.compare(0, mFolder.size() + 14, mFolder + "sub/scene.rdm/"), 0) << fileName;
    EXPECT_FALSE(Exists(mFolder + "x"));
    EXPECT_FALSE(Exists(mFolder + "sub/x"));
}

}  // namespace
}  // namespace rudsdk_20102
