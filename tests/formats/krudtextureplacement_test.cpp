// Texture placement and factors a format cannot hold, read from an .mtl
// whose maps use every placement option the OBJ reader keeps: each writer
// names in a warning every texture whose scaling, translation, rotation or
// bump factor it leaves out, together with what it leaves out, and names
// no texture whose placement it keeps.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

// The parts of a placement, as a warning names them.
const char kScaling[] = "scaling";
const char kTranslation[] = "translation";
const char kRotation[] = "rotation";
const char kBumpFactor[] = "bump factor";

// A writer and, by the image name of each map of the .mtl, the parts of
// its placement that the writer leaves out.
struct KPlacementRow {
    const char* mName;
    const char* mExtension;
    std::map<std::string, std::set<std::string>> mLeftOut;
};

const KPlacementRow kRows[] = {
    {"Collada", "dae",
     {{"grain", {kScaling, kTranslation}},
      {"shine", {kTranslation}},
      {"relief", {kScaling, kBumpFactor}},
      {"plain", {}}}},
    // A 3DS map holds a scaling, an offset and a rotation, no bump factor.
    {"3ds", "3ds", {{"grain", {}}, {"shine", {}}, {"relief", {kBumpFactor}}, {"plain", {}}}},
    // An OBJ map holds all of these.
    {"Obj", "obj", {{"grain", {}}, {"shine", {}}, {"relief", {}}, {"plain", {}}}},
};

class KTexturePlacementTest : public KWriterSceneTest, public ::testing::WithParamInterface<KPlacementRow> {
protected:
    bool Write(const std::string& path)
    {
        const std::string format = GetParam().mName;
        return format == "Collada" ? WriteScene<KRudWriterCollada>(path, nullptr, mRead)
               : format == "3ds"   ? WriteScene<KRudWriter3DS>(path, nullptr, mRead)
                                   : WriteScene<KRudWriterObj>(path, nullptr, mRead);
    }

    KRudScene* mRead = nullptr;
};

TEST_P(KTexturePlacementTest, EveryPlacementLeftOutIsNamedWithItsTexture)
{
    KScratchFolder::SetContent(mFolder.Path("model.obj"), "mtllib model.mtl\n"
                                                          "v 0 0 0\nv 1 0 0\nv 1 1 0\n"
                                                          "vt 0 0\nvt 1 0\nvt 1 1\n"
                                                          "usemtl Oak\n"
                                                          "f 1/1 2/2 3/3\n");
    KScratchFolder::SetContent(mFolder.Path("model.mtl"), "newmtl Oak\n"
                                                          "Kd 1 1 1\nKs 1 1 1\n"
                                                          "map_Kd -s 2 3 1 -o 0.25 0.5 0 -clamp on grain.png\n"
                                                          "map_Ks -o 0.5 0 0 shine.png\n"
                                                          "map_bump -bm 2.5 -s 0.5 0.5 1 relief.png\n"
                                                          "map_Ka plain.png\n");
    for (const char* image : {"grain", "shine", "relief", "plain"})
        KScratchFolder::SetContent(mFolder.Path(std::string(image) + ".png"), ImageBytes(image));
    mRead = Import(mFolder.Path("model.obj"));

    // The textures read, by their images' names.
    std::map<std::string, std::string> textureNames;
    KArrayTemplate<KRudTexture*> textures;
    mRead->FillTextureArray(textures);
    for (int t = 0; t < textures.GetCount(); ++t) {
        const KRudTexture* texture = textures.GetAt(t);
        const std::string file = texture->GetFileName();
        const std::string image = file.substr(file.rfind('/') + 1, file.rfind('.') - file.rfind('/') - 1);
        textureNames[image] = texture->GetNameWithNameSpacePrefix().Buffer();
    }
    ASSERT_EQ(textureNames.size(), GetParam().mLeftOut.size());

    std::filesystem::create_directories(mFolder.Path("out"));
    ASSERT_TRUE(Write(mFolder.Path(std::string("out/model.") + GetParam().mExtension))) << mError << mWarnings;

    // By image, the parts named in the lines about its texture: those
    // whose first quoted name is the texture's.
    std::map<std::string, std::set<std::string>> named;
    for (const auto& [image, parts] : GetParam().mLeftOut) {
        named[image];
        for (const std::string& line : Lines(mWarnings)) {
            const size_t open = line.find('"');
            const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
            if (close == std::string::npos || line.substr(open + 1, close - open - 1) != textureNames[image])
                continue;
            for (const char* part : {kScaling, kTranslation, kRotation, kBumpFactor}) {
                if (line.find(part) != std::string::npos)
                    named[image].insert(part);
            }
        }
    }
    EXPECT_EQ(named, GetParam().mLeftOut) << mWarnings;
}

INSTANTIATE_TEST_SUITE_P(Writers, KTexturePlacementTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rudsdk_20102
