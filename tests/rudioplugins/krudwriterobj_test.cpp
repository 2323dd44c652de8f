// The OBJ writer: the text of the file and its material library, what our
// reader makes of it, texture copies, deformation, and failures that keep
// the files there were.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "rudfilesdk/base/krudnumbertext.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/krudplugins/krudlayer/krudcluster.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/krudlayer/krudshape.h"
#include "rudfilesdk/krudplugins/krudlayer/krudskin.h"
#include "rudfilesdk/rudioplugins/obj/krudreaderobj.h"
#include "rudfilesdk/rudioplugins/obj/krudwriterobj.h"
#include "tests/base/kcommadecimallocale.h"
#include "tests/base/kfilesizelimit.h"
#include "tests/rudioplugins/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

class ObjWriterTest : public KWriterSceneTest {
protected:
    // Two meshes: a strip of four triangles (normals by polygon vertex, UVs
    // index to direct, materials A, A, B, A, where A has a texture) at x + 10,
    // and a triangle of material B scaled by 2 and raised by 5.
    void BuildTwoMeshes()
    {
        KScratchFolder::SetContent(mFolder.Path("wood.png"), "grain");
        KRudMesh* strip = MeshNode("Strip", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                                   {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}});
        strip->GetNode()->SetDefaultTranslation(KRudVector4(10, 0, 0));
        Normals(strip, KRudLayerElement::eBY_POLYGON_VERTEX, KPoints(12, {0, 0, 1}));
        UVs(strip, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3});
        mA = Material("A", {1, 0.5, 0});
        mB = Material("B", {0, 0, 1}, false, {1, 1, 1}, 0.25);
        mTexture = DiffuseTexture(mA, mFolder.Path("wood.png"));
        Materials(strip, {mA, mB}, {0, 0, 1, 0});

        KRudMesh* triangle = MeshNode("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
        triangle->GetNode()->SetDefaultTranslation(KRudVector4(0, 0, 5));
        triangle->GetNode()->SetDefaultScaling(KRudVector4(2, 2, 2));
        Normals(triangle, KRudLayerElement::eBY_CONTROL_POINT, KPoints(3, {0, 0, 1}));
        Materials(triangle, {mB}, {0});
    }

    KRudSurfaceMaterial* mA = nullptr;
    KRudSurfaceMaterial* mB = nullptr;
    KRudTexture* mTexture = nullptr;
};

TEST_F(ObjWriterTest, TwoMeshesWriteTheirGroupsAndLibraryLineForLine)
{
    BuildTwoMeshes();
    const std::string path = mFolder.Path("out/scene.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(path)) << mError << mWarnings;
    EXPECT_EQ(mWarnings, "");

    std::vector<std::string> obj = {"# ", "# Wavefront OBJ file", "# Created with Durider RUD", "# ",
                                    "mtllib scene.mtl", "", "g Strip", "v 10 0 0", "v 11 0 0", "v 11 1 0",
                                    "v 10 1 0", "v 12 0 0", "v 12 1 0"};
    // The texture maps by polygon: a texture vertex per corner, through the
    // UV indices.
    for (int polygon = 0; polygon < 2; ++polygon) {
        for (const char* uv : {"vt 0 0", "vt 1 0", "vt 1 1", "vt 0 0", "vt 1 1", "vt 0 1"})
            obj.push_back(uv);
    }
    for (int i = 0; i < 12; ++i)
        obj.push_back("vn 0 0 1");
    for (const char* line : {"usemtl A", "f 1/1/1 2/2/2 3/3/3", "f 1/4/4 3/5/5 4/6/6", "usemtl B",
                             "f 2/7/7 5/8/8 6/9/9", "usemtl A", "f 2/10/10 6/11/11 3/12/12", "g Tri", "v 0 0 5",
                             "v 2 0 5", "v 0 2 5", "vn 0 0 1", "vn 0 0 1", "vn 0 0 1", "usemtl B",
                             "f 7//13 8//14 9//15"})
        obj.push_back(line);
    EXPECT_EQ(Lines(KScratchFolder::Content(path)), obj);

    const std::vector<std::string> mtl = {"# ", "# Wavefront material file", "# Created with Durider RUD", "# ",
                                          "", "newmtl A", "map_Kd wood.png", "Ka 0 0 0", "Kd 1 0.5 0",
                                          "Ks 0.5 0.5 0.5", "illum 2", "Ns 20", "d 1", "", "newmtl B", "Ka 0 0 0",
                                          "Kd 0 0 1", "illum 1", "d 0.75"};
    EXPECT_EQ(Lines(KScratchFolder::Content(mFolder.Path("out/scene.mtl"))), mtl);
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood.png")), "grain");
    EXPECT_EQ(FolderNames("out"), (std::vector<std::string>{"scene.mtl", "scene.obj", "wood.png"}));
}

}  // namespace
}  // namespace rudsdk_20102
