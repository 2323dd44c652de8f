// Scenes built through the API, written by the RUD 6 writer and read back
// by the RUD 6 reader: what the reader makes of weighted maps, a generic
// node's animation, textures on a material's channels beside a geometry's
// texture layers, and a node's inherit type.

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/base/krudtransformdefinition.h"

#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "tests/formats/rud/krudrud6writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

// Each test builds mSource, calls WriteAndRead() and compares mScene with what it built. The
// source objects stay alive after the call, so they serve as the expected values. A fatal failure
// in WriteAndRead() returns from that helper alone, and the test then goes on to its own
// assertions.
class KReaderRud6WrittenScene : public KWriterRud6Fixture {
protected:
    // Writes mSource, which also seeds the fuzz target, and reads it back
    // into mScene.
    void WriteAndRead()
    {
        const std::string path = Path("scene.rud");
        ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteErrorText;
        // The seed is kept between writing and reading, so a file that the reader fails on is
        // still kept.
        KeepFuzzSeed(path, "binary");
        ASSERT_TRUE(ReadPath(path)) << mReader->GetLastErrorString();
    }
};

TEST_F(KReaderRud6WrittenScene, AWeightedMapComesBackOnItsGeometryWithItsMapping)
{
    KRudMesh* mesh = AddMeshNode(mManager, mSource->GetRootNode(), "Hull", 4, {{0, 1, 2}});
    KRudGeometryWeightedMap* map = KRudGeometryWeightedMap::Create(mManager, "Tessellation");
    // Three items on the source side and four on the destination side. Source 0 links to
    // destinations 1 and 3, source 2 links to 0, and source 1 and destination 2 stay without
    // links, so empty items are compared too. The pointer is used again after the read, so the map
    // must keep this very object.
    auto* mapping = new KRudWeightedMapping(3, 4);
    mapping->AddWeight(0, 1, 0.5);
    mapping->AddWeight(0, 3, 0.25);
    mapping->AddWeight(2, 0, 1.0);
    map->SetMapping(mapping);
    mSource->AddMember(map);
    // Membership in the document and the link to the geometry are separate connections; this one
    // makes the map a source of the mesh, and it is the one checked after the read.
    KRudProperty(mesh->GetRootProperty()).ConnectSrcObject(map);
    WriteAndRead();

    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudGeometryWeightedMap>(mScene), 1);
    auto* read = KRudObject::GetSrcObject<KRudGeometryWeightedMap>(mScene, 0);
    KRudNode* hull = mScene->FindNodeByName("Hull");
    ASSERT_TRUE(hull && hull->GetMesh());
    const KRudProperty destinations(read->GetRootProperty());
    // The map has to hang on the mesh itself. A link that ended on the node holding the mesh would
    // show up in the node count below, which must be zero.
    EXPECT_EQ(destinations.GetDstObjectCountOfClass(KRudGeometry::ClassId), 1);
    EXPECT_EQ(destinations.GetDstObjectOfClass(KRudGeometry::ClassId, 0), hull->GetMesh());
    EXPECT_EQ(destinations.GetDstObjectCountOfClass(KRudNode::ClassId), 0);
    const KRudWeightedMapping* readMapping = read->GetMapping();
    ASSERT_TRUE(readMapping);
    // Both directions are walked, since a mapping could come back right seen from its sources and
    // wrong seen from its destinations.
    for (int side : {KRudWeightedMapping::eSOURCE, KRudWeightedMapping::eDESTINATION}) {
        ASSERT_EQ(readMapping->GetItemCount(side), mapping->GetItemCount(side));
        for (int e = 0; e < mapping->GetItemCount(side); ++e) {
            ASSERT_EQ(readMapping->GetLinkCount(side, e), mapping->GetLinkCount(side, e)) << side << " " << e;
            for (int n = 0; n < mapping->GetLinkCount(side, e); ++n) {
                EXPECT_EQ(readMapping->GetLink(side, e, n).mIndex, mapping->GetLink(side, e, n).mIndex);
                EXPECT_EQ(readMapping->GetLink(side, e, n).mWeight, mapping->GetLink(side, e, n).mWeight);
            }
        }
    }
}

TEST_F(KReaderRud6WrittenScene, AGenericNodesCurvesComeBack)
{
    KRudGenericNode* generic = KRudGenericNode::Create(mManager, "Controller");
    mSource->AddMember(generic);
    AddUserProperty(*generic, "Speed", eDT_NUMBER, 2.0, true);
    KFCurve* written = Animate(*generic, "Speed", "Walk", nullptr, {{0.0, 1.0f}, {2.0, 5.0f}});
    ASSERT_TRUE(written);
    KRudTakeInfo walk;
    // This has to be the same name as the take the curve was put in above, so that the scene lists
    // the take its animation belongs to.
    walk.mName = "Walk";
    mSource->SetTakeInfo(walk);
    WriteAndRead();

    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudGenericNode>(mScene), 1);
    KRudGenericNode* read = KRudObject::GetSrcObject<KRudGenericNode>(mScene, 0);
    EXPECT_STREQ(read->GetName(), "Controller");
    // The written curve still belongs to the source scene, so the two can be compared key by key.
    ExpectSameKeys(written, read->FindProperty("Speed").GetKFCurve(nullptr, "Walk"), "Speed");
}

TEST_F(KReaderRud6WrittenScene, TexturesOnAnyChannelStayBesideTheLayersTextures)
{
    // A layer's diffuse texture makes the reader clone the node's material.
    using E = KRudLayerElement;
    KRudMesh* mesh = AddMeshNode(mManager, mSource->GetRootNode(), "Ship", 3, {{0, 1, 2}});
    KRudNode* ship = mesh->GetNode();
    KRudSurfacePhong* steel = KRudSurfacePhong::Create(mManager, "Steel");
    ship->AddMaterial(steel);
    mesh->CreateLayer();
    // With eALL_SAME a single index serves the whole mesh, and index 0 stands for the node's first
    // material, "Steel".
    auto* materials = NewElement<KRudLayerElementMaterial>(*mesh, E::eALL_SAME, E::eINDEX_TO_DIRECT);
    FillIndices(*materials, {0});
    mesh->GetLayer(0)->SetMaterials(materials);
    KRudTexture* rust = KRudTexture::Create(mManager, "Rust");
    auto* diffuse = NewElement<KRudLayerElementTexture>(*mesh, E::eALL_SAME, E::eINDEX_TO_DIRECT);
    // The direct array holds the one texture and the index array points at it. "Rust" is not added
    // to the document below; the layer is what carries it.
    FillDirect(*diffuse, 1, [&](int) { return rust; });
    FillIndices(*diffuse, {0});
    mesh->GetLayer(0)->SetTextures(E::eCHANNEL_DIFFUSE_COLOR, diffuse);

    // A layered texture on the specular colour, a texture on the shininess.
    KRudTexture* glint = KRudTexture::Create(mManager, "Glint");
    KRudTexture* sheen = KRudTexture::Create(mManager, "Sheen");
    KRudTexture* gloss = KRudTexture::Create(mManager, "Gloss");
    KRudLayeredTexture* stack = KRudLayeredTexture::Create(mManager, "Stack");
    // The list's type is spelled out because the pointers are of two classes, from which a braced
    // list can't deduce a common one.
    for (KRudObject* object : std::initializer_list<KRudObject*>{glint, sheen, gloss, stack})
        mSource->AddMember(object);
    KRudProperty(stack->GetRootProperty()).ConnectSrcObject(glint);
    KRudProperty(stack->GetRootProperty()).ConnectSrcObject(sheen);
    // The stack goes on a colour and the next texture on a plain number, so both kinds of channel
    // are covered.
    steel->FindProperty("SpecularColor").ConnectSrcObject(stack);
    steel->FindProperty("ShininessExponent").ConnectSrcObject(gloss);
    WriteAndRead();

    KRudNode* read = mScene->FindNodeByName("Ship");
    ASSERT_TRUE(read);
    // The clone must take the place of the original. Were both kept, the node would have two
    // materials.
    ASSERT_EQ(read->GetMaterialCount(), 1);
    KRudSurfaceMaterial* clone = read->GetMaterial(0);
    EXPECT_STREQ(clone->GetName(), "Steel");
    const struct {
        const char* mChannel;
        const char* mTexture;
    } expected[] = {{"DiffuseColor", "Rust"}, {"SpecularColor", "Stack"}, {"ShininessExponent", "Gloss"}};
    for (const auto& channel : expected) {
        const KRudProperty property = clone->FindProperty(channel.mChannel);
        // Exactly one source per channel: the layer's texture must not spread to the other two,
        // and the clone must not lose the textures they had.
        ASSERT_EQ(property.GetSrcObjectCount(), 1) << channel.mChannel;
        EXPECT_STREQ(property.GetSrcObject(0)->GetName(), channel.mTexture);
    }
    auto* readStack = KRudCast<KRudLayeredTexture>(clone->FindProperty("SpecularColor").GetSrcObject(0));
    ASSERT_TRUE(readStack);
    // "Glint" and "Sheen" have to follow the stack they are connected to; they are not connected
    // to the material directly.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(readStack), 2);
}

TEST_F(KReaderRud6WrittenScene, TheDefaultGlobalTransformEqualsTheTimedOneRightAfterARead)
{
    KRudNode* parent = AddNode(mManager, mSource->GetRootNode(), "Parent");
    // An uneven scaling above a rotated child makes the child's global matrix depend on its
    // inherit type, so a type lost in the file would change the numbers.
    parent->SetDefaultScaling(KRudVector4(1, 3, 1));
    parent->SetDefaultRotation(KRudVector4(0, 0, 30));
    KRudNode* child = AddNode(mManager, parent, "Child");
    child->SetDefaultTranslation(KRudVector4(1, 2, 0));
    child->SetDefaultRotation(KRudVector4(0, 0, 45));
    child->SetDefaultScaling(KRudVector4(2, 1, 1));
    child->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
    // Taken from the source before it is written, this is the one reference for all three matrices
    // below.
    const KRudAffineMatrix built = child->EvaluateGlobalTransform(KTime(kSecond));
    WriteAndRead();

    KRudNode* read = mScene->FindNodeByName("Child");
    ASSERT_TRUE(read);
    // This comes before the timed evaluations, so the default transform has to be right without
    // one having run on the node first.
    const KRudAffineMatrix byDefault = read->EvaluateDefaultGlobalTransform();
    const KRudAffineMatrix atZero = read->EvaluateGlobalTransform(KTime(0));
    const KRudAffineMatrix atOne = read->EvaluateGlobalTransform(KTime(kSecond));
    for (int row = 0; row < 4; ++row) {
        // The fourth column is left out, as it is constant in an affine matrix; the translation is
        // in row 3, which the outer loop covers.
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(std::to_string(row) + " " + std::to_string(column));
            EXPECT_NEAR(byDefault[row][column], built[row][column], 1e-12);
            EXPECT_NEAR(atZero[row][column], built[row][column], 1e-12);
            EXPECT_NEAR(atOne[row][column], built[row][column], 1e-12);
        }
    }
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
