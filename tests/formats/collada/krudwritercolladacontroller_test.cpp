// KRudWriterCollada: skin and morph controllers, their target geometries,
// and what the Collada reader makes of them.

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudgeometrydeformation.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "tests/formats/collada/krudcolladawritefixture.h"
#include "tests/formats/support/kassimpmeshes.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/objectmodel/krudliveobjects.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

class KColladaControllerWriteTest : public KColladaWriteFixture {
protected:
    xmlNode* Root(XmlDocument& document) { return xmlDocGetRootElement(document.get()); }

    // A skeleton node.
    KRudNode* AddJoint(const char* name, const KRudVector4& translation, KRudNode* parent = nullptr)
    {
        KRudNode* joint = AddNode(name, parent);
        joint->SetNodeAttribute(KRudSkeleton::Create(mManager, ""));
        joint->SetDefaultTranslation(translation);
        return joint;
    }

    // A quad of the points 0-3 on node, with normals by control point when
    // asked.
    KRudMesh* AddQuad(KRudNode& node, bool normals)
    {
        KRudMesh* mesh = KRudMesh::Create(mManager, "");
        mesh->InitControlPoints(4);
        const double points[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i)
            mesh->SetControlPointAt(KRudVector4(points[i][0], points[i][1], points[i][2], 1.0), i);
        mesh->BeginPolygon();
        for (int point = 0; point < 4; ++point)
            mesh->AddPolygon(point);
        if (normals) {
            mesh->InitNormals();
            for (int point = 0; point < 4; ++point)
                mesh->SetControlPointNormalAt(KRudVector4(0.0, 0.0, 1.0, 0.0), point);
        }
        node.SetNodeAttribute(mesh);
        return mesh;
    }

    KRudSkin* AddSkin(KRudMesh& mesh)
    {
        KRudSkin* skin = KRudSkin::Create(mManager, "");
        mesh.AddDeformer(skin);
        return skin;
    }

    // A cluster of skin over the points and weights, bound with link (none
    // for null) at its default pose and the mesh at bindShape.
    KRudCluster* AddCluster(KRudSkin& skin, KRudNode* link, std::initializer_list<std::pair<int, double>> weights,
                            const KRudAffineMatrix& bindShape = KRudAffineMatrix(),
                            int mode = KRudCluster::eNORMALIZE)
    {
        KRudCluster* cluster = KRudCluster::Create(mManager, "");
        if (link) {
            cluster->SetLink(link);
            cluster->SetTransformLinkMatrix(link->EvaluateGlobalTransform(KTime(0)));
        }
        cluster->SetLinkMode(mode);
        cluster->SetTransformMatrix(bindShape);
        for (const auto& weight : weights)
            cluster->AddControlPointIndex(weight.first, weight.second);
        KRudProperty(skin.GetRootProperty()).ConnectSrcObject(cluster);
        return cluster;
    }

    // A shape of mesh named name: its points moved by offset, and normals
    // (0, 1, 0) unless none are asked.
    KRudShape* AddShape(KRudMesh& mesh, const char* name, const KRudVector4& offset, bool normals = true)
    {
        KRudShape* shape = KRudShape::Create(mManager, "");
        shape->InitControlPoints(mesh.GetControlPointsCount());
        for (int j = 0; j < mesh.GetControlPointsCount(); ++j)
            shape->SetControlPointAt(mesh.GetControlPoints()[j] + offset, j);
        if (normals) {
            shape->InitNormals();
            for (int j = 0; j < mesh.GetControlPointsCount(); ++j)
                shape->SetControlPointNormalAt(KRudVector4(0.0, 1.0, 0.0, 0.0), j);
        }
        EXPECT_GE(mesh.AddShape(shape, name), 0);
        return shape;
    }

    static void SetShapeWeight(KRudMesh& mesh, const char* name, double weight)
    {
        mesh.FindProperty(name).Set(&weight, eRUD_NUMBER);
    }

    // A skinned quad "Skin": three joints (hip, knee below it, foot), point
    // 2 uninfluenced, point 1 shared by two joints.
    KRudMesh* BuildSkinnedQuad(bool normals = false, const char* const (&joints)[3] = {"Hip", "Knee", "Foot"})
    {
        KRudNode* hip = AddJoint(joints[0], KRudVector4(0.0, 1.0, 0.0, 0.0));
        KRudNode* knee = AddJoint(joints[1], KRudVector4(0.0, -0.5, 0.0, 0.0), hip);
        KRudNode* foot = AddJoint(joints[2], KRudVector4(0.5, 0.0, 0.25, 0.0));
        KRudNode* node = AddNode("Skin");
        node->SetDefaultTranslation(KRudVector4(2.0, 0.0, 0.0, 0.0));
        KRudMesh* mesh = AddQuad(*node, normals);
        const KRudAffineMatrix bindShape = node->EvaluateGlobalTransform(KTime(0));
        KRudSkin* skin = AddSkin(*mesh);
        AddCluster(*skin, hip, {{0, 1.0}}, bindShape);
        AddCluster(*skin, knee, {{1, 0.25}, {3, 1.0}}, bindShape);
        AddCluster(*skin, foot, {{1, 0.75}}, bindShape);
        return mesh;
    }

    // The element of that name and id in the document.
    xmlNode* Element(XmlDocument& document, const char* name, const std::string& id)
    {
        return Find(Root(document), name, id.c_str());
    }

    // The points of the skinned node's mesh (or of one of its shapes) where
    // the scene shows them, deformed by the skin at the joints' default
    // pose, then placed by the node's geometric and global transforms.
    static std::vector<KRudVector4> SkinnedWorldPoints(KRudNode& skinned, int shape = -1)
    {
        const KRudMesh& geometry = *skinned.GetMesh();
        const KRudGeometryBase& source = shape < 0 ? static_cast<const KRudGeometryBase&>(geometry)
                                                   : *geometry.GetShape(shape);
        std::vector<KRudVector4> points(source.GetControlPoints(),
                                        source.GetControlPoints() + source.GetControlPointsCount());
        const KRudAffineMatrix global = ComputeDefaultGlobalMatrix(skinned);
        ApplySkin(global, geometry, points.data(), int(points.size()));
        const KRudAffineMatrix placement =
            global * KRudAffineMatrix(skinned.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                      skinned.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                      skinned.GetGeometricScaling(KRudNode::eSOURCE_SET));
        for (KRudVector4& point : points)
            point = placement.MultT(point);
        return points;
    }

    // The points of SkinnedWorldPoints corner by corner.
    static std::vector<KRudVector4> SkinnedWorldCorners(KRudNode& skinned, int shape = -1)
    {
        const std::vector<KRudVector4> points = SkinnedWorldPoints(skinned, shape);
        const KRudMesh& mesh = *skinned.GetMesh();
        std::vector<KRudVector4> corners;
        for (int polygon = 0; polygon < mesh.GetPolygonCount(); ++polygon) {
            for (int corner = 0; corner < mesh.GetPolygonSize(polygon); ++corner)
                corners.push_back(points[size_t(mesh.GetPolygonVertex(polygon, corner))]);
        }
        return corners;
    }

    static void ExpectSamePoints(const std::vector<KRudVector4>& points, const std::vector<KRudVector4>& expected)
    {
        ASSERT_EQ(points.size(), expected.size());
        for (size_t i = 0; i < points.size(); ++i) {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(points[i][axis], expected[i][axis], 1e-5) << "point " << i << " axis " << axis;
        }
    }
};

TEST_F(KColladaControllerWriteTest, SkinListsEveryPointWithItsJointsAndWeights)
{
    BuildSkinnedQuad();
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    xmlNode* controller = Element(document, "controller", "SkinController");
    ASSERT_TRUE(controller);
    xmlNode* skin = Children(controller, "skin")[0];
    EXPECT_EQ(Attribute(skin, "source"), "#Skin-lib");
    EXPECT_EQ(ChildNames(skin), "bind_shape_matrix source source source joints vertex_weights");
    // The mesh's placement, translation in the last column.
    EXPECT_EQ(Numbers(Text(Children(skin, "bind_shape_matrix")[0])),
              (std::vector<double>{1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Text(Children(Element(document, "source", "SkinController-Joints"), "Name_array")[0]),
              "\n Hip Knee Foot");
    xmlNode* matrices = Element(document, "source", "SkinController-Matrices");
    EXPECT_EQ(Attribute(Find(matrices, "accessor"), "count"), "3");
    EXPECT_EQ(Attribute(Find(matrices, "param"), "type"), "float4x4");
    // The knee at (0, 0.5, 0): its inverse bind moves by -0.5 in Y.
    const std::vector<double> inverseBinds = Numbers(SourceText(document, "SkinController-Matrices"));
    ASSERT_EQ(inverseBinds.size(), 48u);
    EXPECT_DOUBLE_EQ(inverseBinds[16 + 7], -0.5);
    EXPECT_EQ(Numbers(SourceText(document, "SkinController-Weights")),
              (std::vector<double>{1, 1, 0.25, 0.75, 1}));

    xmlNode* weights = Children(skin, "vertex_weights")[0];
    EXPECT_EQ(Attribute(weights, "count"), "4");
    EXPECT_EQ(Text(Children(weights, "vcount")[0]), "1 2 0 1");
    EXPECT_EQ(Text(Children(weights, "v")[0]), "0 1 1 2 2 3 1 4");
    std::vector<std::string> inputs;
    for (xmlNode* input : Children(weights, "input"))
        inputs.push_back(Attribute(input, "semantic") + " " + Attribute(input, "source") + " " +
                         Attribute(input, "offset"));
    EXPECT_EQ(inputs, (std::vector<std::string>{"JOINT #SkinController-Joints 0",
                                                "WEIGHT #SkinController-Weights 1"}));

    // The node stands where the scene has it and instances the controller.
    xmlNode* node = Element(document, "node", "Skin");
    EXPECT_EQ(ChildNames(node), "matrix instance_controller");
    EXPECT_EQ(Attribute(Children(node)[1], "url"), "#SkinController");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(KColladaControllerWriteTest, JointNumbersIndexTheWrittenJointsOfAllSkins)
{
    KRudNode* hip = AddJoint("Hip", KRudVector4(0.0, 1.0, 0.0, 0.0));
    KRudNode* knee = AddJoint("Knee", KRudVector4(0.0, 2.0, 0.0, 0.0));
    KRudNode* node = AddNode("Skin");
    KRudMesh* mesh = AddQuad(*node, false);
    const KRudAffineMatrix bindShape(KRudVector4(0.0, 0.0, 3.0, 0.0), KRudVector4(), KRudVector4(1.0, 1.0, 1.0, 0.0));
    // A first skin without clusters, a cluster without link, an additive
    // one, and an index past the mesh's points.
    AddSkin(*mesh);
    KRudSkin* first = AddSkin(*mesh);
    AddCluster(*first, hip, {{0, 1.0}, {9, 0.5}}, bindShape);
    AddCluster(*first, nullptr, {{1, 1.0}}, bindShape);
    KRudSkin* second = AddSkin(*mesh);
    AddCluster(*second, knee, {{2, 0.5}}, bindShape, KRudCluster::eADDITIVE);

    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    xmlNode* skin = Find(Element(document, "controller", "SkinController"), "skin");
    ASSERT_TRUE(skin);
    EXPECT_EQ(Numbers(Text(Children(skin, "bind_shape_matrix")[0]))[11], 3.0);
    EXPECT_EQ(Text(Find(Element(document, "source", "SkinController-Joints"), "Name_array")), "\n Hip Knee");
    xmlNode* weights = Children(skin, "vertex_weights")[0];
    EXPECT_EQ(Attribute(weights, "count"), "4");
    EXPECT_EQ(Text(Children(weights, "vcount")[0]), "1 0 1 0");
    EXPECT_EQ(Text(Children(weights, "v")[0]), "0 1 1 2");
    EXPECT_EQ(Numbers(SourceText(document, "SkinController-Weights")), (std::vector<double>{1, 1, 0.5}));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Warning: Not able to export all links for mesh Skin",
                                        "Warning: link Knee's mode is not supported. It will be treated as "
                                        "mode eTOTAL1."}));
}

TEST_F(KColladaControllerWriteTest, SkinsReadBackWithTheirLinksWeightsAndMatrices)
{
    BuildSkinnedQuad();
    const KRudMesh& written = *FindNode(mScene->GetRootNode(), "Skin")->GetMesh();
    const auto* writtenSkin = static_cast<const KRudSkin*>(written.GetDeformerOfType(0, KRudDeformer::eSKIN));
    for (bool singleMatrix : {true, false}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "pivot steps");
        SetSwitches(true, singleMatrix);
        const std::string path = Path("skin.dae");
        ASSERT_TRUE(Write(mScene, path));
        KRudScene* read = KRudScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, read));
        KRudNode* node = FindNode(read->GetRootNode(), "Skin");
        ASSERT_TRUE(node && node->GetMesh());
        const auto* skin = static_cast<const KRudSkin*>(node->GetMesh()->GetDeformerOfType(0, KRudDeformer::eSKIN));
        ASSERT_TRUE(skin);
        ASSERT_EQ(skin->GetClusterCount(), 3);
        for (int c = 0; c < 3; ++c) {
            const KRudCluster& cluster = *skin->GetCluster(c);
            const KRudCluster& original = *writtenSkin->GetCluster(c);
            ASSERT_TRUE(cluster.GetLink());
            EXPECT_EQ(std::string(cluster.GetLink()->GetName()), original.GetLink()->GetName());
            EXPECT_EQ(cluster.GetLink(), FindNode(read->GetRootNode(), original.GetLink()->GetName()));
            ASSERT_EQ(cluster.GetControlPointIndicesCount(), original.GetControlPointIndicesCount());
            for (int i = 0; i < cluster.GetControlPointIndicesCount(); ++i) {
                EXPECT_EQ(cluster.GetControlPointIndices()[i], original.GetControlPointIndices()[i]);
                EXPECT_NEAR(cluster.GetControlPointWeights()[i], original.GetControlPointWeights()[i], 1e-5);
            }
            for (int k = 0; k < 16; ++k) {
                EXPECT_NEAR(cluster.GetTransformMatrix().Data()[k], original.GetTransformMatrix().Data()[k], 1e-5);
                EXPECT_NEAR(cluster.GetTransformLinkMatrix().Data()[k], original.GetTransformLinkMatrix().Data()[k],
                            1e-5);
            }
        }
    }
}

TEST_F(KColladaControllerWriteTest, ShapesBecomeAMorphUnderTheSkinAndTargetGeometries)
{
    KRudMesh* mesh = BuildSkinnedQuad(true);
    AddShape(*mesh, "Smile", KRudVector4(0.0, 0.0, 1.0, 0.0));
    AddShape(*mesh, "Frown", KRudVector4(0.0, 0.5, 0.0, 0.0));
    SetShapeWeight(*mesh, "Smile", 0.25);
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);

    EXPECT_EQ(Attribute(Find(Element(document, "controller", "SkinController"), "skin"), "source"),
              "#Skin-lib-morph");
    xmlNode* morph = Find(Element(document, "controller", "Skin-lib-morph"), "morph");
    ASSERT_TRUE(morph);
    EXPECT_EQ(Attribute(morph, "source"), "#Skin-lib");
    EXPECT_EQ(Attribute(morph, "method"), "RELATIVE");
    EXPECT_EQ(ChildNames(morph), "source source targets");
    EXPECT_EQ(Text(Find(Element(document, "source", "Skin-lib-morph-targets"), "IDREF_array")),
              "\n Smile-lib Frown-lib");
    EXPECT_EQ(Numbers(SourceText(document, "Skin-lib-morph-weights")), (std::vector<double>{0.25, 0}));
    EXPECT_EQ(Attribute(Find(Element(document, "source", "Skin-lib-morph-weights"), "param"), "name"), "WEIGHT");

    // Each target is the mesh with the shape's points and normals, named
    // after the shape, and no node shows it.
    xmlNode* smile = Element(document, "geometry", "Smile-lib");
    ASSERT_TRUE(smile);
    EXPECT_EQ(Attribute(smile, "name"), "Smile");
    EXPECT_EQ(Numbers(SourceText(document, "Smile-lib-Position")),
              (std::vector<double>{0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(Numbers(SourceText(document, "Frown-lib-Normal0")),
              (std::vector<double>{0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}));
    EXPECT_FALSE(Find(Root(document), "instance_geometry"));
}

TEST_F(KColladaControllerWriteTest, AMorphAloneIsInstancedAndAShapeWithoutNormalsKeepsItsPoints)
{
    KRudNode* node = AddNode("Face");
    KRudMesh* mesh = AddQuad(*node, false);
    AddShape(*mesh, "Open", KRudVector4(0.0, 0.0, -1.0, 0.0), false);
    // A shape of fewer points moves those it has.
    KRudShape* partial = KRudShape::Create(mManager, "");
    partial->InitControlPoints(1);
    partial->SetControlPointAt(KRudVector4(5.0, 5.0, 5.0, 1.0), 0);
    mesh->AddShape(partial, "Part");
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    EXPECT_EQ(Attribute(Find(Element(document, "node", "Face"), "instance_controller"), "url"), "#Face-lib-morph");
    EXPECT_FALSE(Element(document, "controller", "FaceController"));
    EXPECT_EQ(Numbers(SourceText(document, "Open-lib-Position")),
              (std::vector<double>{0, 0, -1, 1, 0, -1, 1, 1, -1, 0, 1, -1}));
    EXPECT_EQ(Numbers(SourceText(document, "Part-lib-Position")),
              (std::vector<double>{5, 5, 5, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
}

TEST_F(KColladaControllerWriteTest, TheShapesOfAMeshWithAGeometricTransformAreMovedByItOnceInEveryFile)
{
    KRudNode* node = AddNode("Face");
    // A quarter turn about Z, then (0.1, 0.2, 0.3): (x, y, z) goes to
    // (0.1 - y, 0.2 + x, 0.3 + z), a direction (x, y, z) to (-y, x, z).
    node->SetGeometricTranslation(KRudNode::eSOURCE_SET, KRudVector4(0.1, 0.2, 0.3, 0.0));
    node->SetGeometricRotation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 0.0, 90.0, 0.0));
    KRudMesh* mesh = AddQuad(*node, true);
    const std::vector<const KRudShape*> shapes = {AddShape(*mesh, "Open", KRudVector4(-0.5, 0.25, -1.0, 0.0)),
                                                  AddShape(*mesh, "Wide", KRudVector4(0.5, 0.0, 0.0, 0.0))};
    // What the scene's shapes hold, each point moved once; their normals
    // (0, 1, 0) turned once.
    std::vector<std::vector<KRudVector4>> points;
    std::vector<std::vector<double>> expected;
    for (const KRudShape* shape : shapes) {
        points.emplace_back(shape->GetControlPoints(), shape->GetControlPoints() + shape->GetControlPointsCount());
        expected.emplace_back();
        for (const KRudVector4& point : points.back())
            expected.back().insert(expected.back().end(), {0.1 - point[1], 0.2 + point[0], 0.3 + point[2]});
    }
    const std::vector<double> turnedNormals = {-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0};
    const auto expectNear = [](const std::vector<double>& numbers, const std::vector<double>& wanted) {
        ASSERT_EQ(numbers.size(), wanted.size());
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_NEAR(numbers[i], wanted[i], 1e-12) << "number " << i;
    };

    std::vector<std::string> firstFile;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first file" : "second file");
        XmlDocument document = WriteAndParse();
        ASSERT_TRUE(document);
        for (size_t s = 0; s < shapes.size(); ++s) {
            SCOPED_TRACE(mesh->GetShapeName(int(s)));
            const std::string target = std::string(mesh->GetShapeName(int(s))) + "-lib-";
            const std::string written = SourceText(document, target + "Position");
            expectNear(Numbers(written), expected[s]);
            expectNear(Numbers(SourceText(document, target + "Normal0")), turnedNormals);
            if (pass == 0)
                firstFile.push_back(written);
            else
                EXPECT_EQ(written, firstFile[s]);
            EXPECT_EQ(std::vector<KRudVector4>(shapes[s]->GetControlPoints(),
                                               shapes[s]->GetControlPoints() + shapes[s]->GetControlPointsCount()),
                      points[s]);
        }
    }
}

// A skinned, morphed mesh that three nodes show, two with one geometric
// transform and one with another: each form takes a geometry, a morph and
// a skin of its own, which the nodes of that form share; read back, each
// node's mesh and shapes stand where the scene shows them.
TEST_F(KColladaControllerWriteTest, ASkinnedMorphedMeshSeveralNodesShowIsWrittenOnceForEachForm)
{
    KRudMesh* mesh = BuildSkinnedQuad();
    AddShape(*mesh, "Smile", KRudVector4(0.0, 0.0, 1.0, 0.0), false);
    AddShape(*mesh, "Frown", KRudVector4(0.0, 0.5, 0.0, 0.0), false);
    const struct {
        const char* mName;
        KRudVector4 mTranslation;
        KRudVector4 mRotation;
    } shown[] = {{"Skin", KRudVector4(0.0, 0.0, 5.0, 0.0), KRudVector4()},
                 {"Twin", KRudVector4(0.0, 0.0, 5.0, 0.0), KRudVector4()},
                 {"Turned", KRudVector4(), KRudVector4(0.0, 0.0, 90.0, 0.0)}};
    std::vector<KRudNode*> nodes;
    for (const auto& each : shown) {
        KRudNode* node = FindNode(mScene->GetRootNode(), each.mName);
        if (!node) {
            node = AddNode(each.mName);
            node->SetDefaultTranslation(KRudVector4(2.0, 0.0, 0.0, 0.0));
            node->SetNodeAttribute(mesh);
        }
        node->SetGeometricTranslation(KRudNode::eSOURCE_SET, each.mTranslation);
        node->SetGeometricRotation(KRudNode::eSOURCE_SET, each.mRotation);
        nodes.push_back(node);
    }
    const std::vector<std::string> before = DescribeScene(*mScene);

    for (bool singleMatrix : {true, false}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "pivot steps");
        SetSwitches(false, singleMatrix);
        const std::string path = Path("shared.dae");
        ASSERT_TRUE(Write(mScene, path));
        EXPECT_EQ(DiffDescriptions(before, DescribeScene(*mScene), 0.0), std::vector<std::string>{});
        XmlDocument document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
        ASSERT_TRUE(document);
        EXPECT_EQ(Children(Find(Root(document), "library_geometries"), "geometry").size(), 6u);
        EXPECT_EQ(Children(Find(Root(document), "library_controllers"), "controller").size(), 4u);
        const auto instanced = [&](const char* name) {
            return Attribute(Find(Element(document, "node", name), "instance_controller"), "url");
        };
        EXPECT_EQ(instanced("Skin"), "#SkinController");
        EXPECT_EQ(instanced("Twin"), "#SkinController");
        EXPECT_EQ(instanced("Turned"), "#TurnedController");

        KRudScene* read = KRudScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
        for (KRudNode* node : nodes) {
            SCOPED_TRACE(node->GetName());
            KRudNode* readNode = FindNode(read->GetRootNode(), node->GetName());
            ASSERT_TRUE(readNode && readNode->GetMesh());
            ASSERT_EQ(readNode->GetMesh()->GetShapeCount(), 2);
            for (int shape = -1; shape < 2; ++shape)
                ExpectSamePoints(SkinnedWorldCorners(*readNode, shape), SkinnedWorldCorners(*node, shape));
        }
    }
}

TEST_F(KColladaControllerWriteTest, AWriteLeavesNoObjectOfItsOwnBehind)
{
    // A triangulated mesh and a tessellated patch are written from copies
    // with copies of their shapes and skin.
    KRudMesh* mesh = BuildSkinnedQuad(true);
    AddShape(*mesh, "Smile", KRudVector4(0.0, 0.0, 1.0, 0.0));
    AddShape(*mesh, "Frown", KRudVector4(0.0, 0.5, 0.0, 0.0));
    KRudPatch* patch = KRudPatch::Create(mManager, "");
    patch->InitControlPoints(4, KRudPatch::eBEZIER, 4, KRudPatch::eBEZIER);
    patch->SetStep(1, 1);
    KRudShape* raised = KRudShape::Create(mManager, "");
    raised->InitControlPoints(16);
    for (int i = 0; i < 16; ++i) {
        patch->SetControlPointAt(KRudVector4(i % 4, i / 4, 0.0, 1.0), i);
        raised->SetControlPointAt(KRudVector4(i % 4, i / 4, 1.0, 1.0), i);
    }
    ASSERT_EQ(patch->AddShape(raised, "Raised"), 0);
    AddNode("Patch")->SetNodeAttribute(patch);
    const int live = KRudLiveObjectCount();
    for (int write = 0; write < 3; ++write) {
        ASSERT_TRUE(WriteAndParse()) << write;
        EXPECT_EQ(KRudLiveObjectCount(), live) << write;
    }
}

TEST_F(KColladaControllerWriteTest, ShapesReadBackWithPointsNormalsAndWeights)
{
    KRudMesh* mesh = BuildSkinnedQuad(true);
    const KRudShape* smile = AddShape(*mesh, "Smile", KRudVector4(0.0, 0.0, 1.0, 0.0));
    AddShape(*mesh, "Frown", KRudVector4(0.0, 0.5, 0.0, 0.0));
    SetShapeWeight(*mesh, "Smile", 0.25);
    // The polygons as written: the reader gives each corner a point.
    SetSwitches(false, true);
    const std::string path = Path("morph.dae");
    ASSERT_TRUE(Write(mScene, path));
    KRudScene* read = KRudScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(path, read));
    KRudMesh* readMesh = FindNode(read->GetRootNode(), "Skin")->GetMesh();
    ASSERT_TRUE(readMesh);
    ASSERT_EQ(readMesh->GetShapeCount(), 2);
    EXPECT_EQ(std::string(readMesh->GetShapeName(0)), "Smile");
    EXPECT_DOUBLE_EQ(readMesh->GetShapeChannelValue(0), 0.25);
    EXPECT_DOUBLE_EQ(readMesh->GetShapeChannelValue(1), 0.0);
    const KRudShape& readSmile = *readMesh->GetShape(0);
    KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
    ASSERT_TRUE(readSmile.GetNormals(&normals) && normals);
    ASSERT_EQ(readSmile.GetControlPointsCount(), readMesh->GetPolygonSize(0));
    for (int corner = 0; corner < readMesh->GetPolygonSize(0); ++corner) {
        const int point = readMesh->GetPolygonVertex(0, corner);
        const KRudVector4 expected = smile->GetControlPoints()[mesh->GetPolygonVertex(0, corner)];
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(readSmile.GetControlPoints()[point][c], expected[c], 1e-5);
            EXPECT_NEAR(normals->GetAt(point)[c], c == 1 ? 1.0 : 0.0, 1e-5);
        }
    }

    // The weight is a fraction: an OBJ export at weight 1 puts the points
    // on the shape.
    SetShapeWeight(*readMesh, readMesh->GetShapeName(0), 1.0);
    const std::string objPath = Path("morph.obj");
    KRudWriterObj writer(*mManager, 0);
    KRudStreamOptions* options = writer.GetWriteOptions();
    ASSERT_TRUE(writer.FileCreate(objPath.c_str()) && writer.Write(read, options) && writer.FileClose());
    options->Destroy();
    std::ifstream obj(objPath);
    std::vector<double> zs;
    for (std::string line; std::getline(obj, line);) {
        if (line.rfind("v ", 0) == 0)
            zs.push_back(Numbers(line.substr(2))[2]);
    }
    EXPECT_EQ(zs, std::vector<double>(4, 1.0));
}

// A shape's name goes into the document as the scene's names do, its
// characters that a list of names would split at replaced.
TEST_F(KColladaControllerWriteTest, AMorphReadsBackAsOneMeshNodeWithItsShapesNamesAndWeights)
{
    KRudNode* node = AddNode("Face");
    KRudMesh* mesh = AddQuad(*node, true);
    AddShape(*mesh, "Bulge", KRudVector4(0.0, 0.0, 1.0, 0.0));
    AddShape(*mesh, "Side Pinch", KRudVector4(0.5, 0.0, 0.0, 0.0));
    SetShapeWeight(*mesh, "Bulge", 0.5);
    SetShapeWeight(*mesh, "Side Pinch", 0.25);
    const std::string path = Path("morph.dae");
    ASSERT_TRUE(Write(mScene, path));

    KRudScene* read = KRudScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
    std::vector<std::string> meshNodes;
    KRudVisitNodes(*read->GetRootNode(), [&](KRudNode& each) {
        if (each.GetMesh())
            meshNodes.push_back(each.GetName());
    });
    ASSERT_EQ(meshNodes, std::vector<std::string>{"Face"});
    KRudMesh* readMesh = FindNode(read->GetRootNode(), "Face")->GetMesh();
    ASSERT_EQ(readMesh->GetShapeCount(), 2);
    EXPECT_EQ(std::string(readMesh->GetShapeName(0)), "Bulge");
    EXPECT_EQ(std::string(readMesh->GetShapeName(1)), "Side_Pinch");
    EXPECT_DOUBLE_EQ(readMesh->GetShapeChannelValue(0), 0.5);
    EXPECT_DOUBLE_EQ(readMesh->GetShapeChannelValue(1), 0.25);

    // assimp too shows one mesh, the base quad where the document puts it.
    Assimp::Importer importer;
    const aiScene* peer = importer.ReadFile(path, 0);
    ASSERT_NE(peer, nullptr) << importer.GetErrorString();
    std::vector<float> peerHeights;
    VisitAssimpMeshes(*peer, [&](const aiMesh& peerMesh, const aiMatrix4x4& world) {
        for (unsigned v = 0; v < peerMesh.mNumVertices; ++v)
            peerHeights.push_back((world * peerMesh.mVertices[v]).z);
    });
    EXPECT_EQ(peerHeights, std::vector<float>(peerHeights.size(), 0.0f));
    EXPECT_FALSE(peerHeights.empty());
}

// Skeletons whose joints have no names, as some files' have: each joint
// is written under a name of its own, every list of names holds as many as
// it counts, and the skin reads back bound to the same joints, its points
// deformed where they were. The scene keeps its empty names.
TEST_F(KColladaControllerWriteTest, UnnamedJointsGetNamesAndReadBackBound)
{
    KRudMesh* mesh = BuildSkinnedQuad(false, {"", "", "Foot"});
    auto* skin = static_cast<KRudSkin*>(mesh->GetDeformerOfType(0, KRudDeformer::eSKIN));
    KRudNode* hip = skin->GetCluster(0)->GetLink();
    KRudNode* knee = skin->GetCluster(1)->GetLink();
    KRudNode* node = FindNode(mScene->GetRootNode(), "Skin");
    // A joint of another scene, whose name the renaming of this one does
    // not clean: read back, a node stands in for it at its bind transform.
    KRudNode* outside = KRudNode::CreateInScene(KRudScene::Create(mManager, "Other"), "out side");
    outside->SetDefaultTranslation(KRudVector4(0.0, 3.0, 0.0, 0.0));
    AddCluster(*skin, outside, {{2, 1.0}}, skin->GetCluster(0)->GetTransformMatrix());
    // Posed away from the bind pose: joints bound wrongly, or stood in for
    // at their bind transforms, move the points elsewhere.
    hip->SetDefaultRotation(KRudVector4(20.0, 0.0, 0.0, 0.0));
    knee->SetDefaultRotation(KRudVector4(0.0, 0.0, 40.0, 0.0));
    const std::vector<KRudVector4> expected = SkinnedWorldPoints(*node);

    for (bool singleMatrix : {true, false}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "pivot steps");
        SetSwitches(true, singleMatrix);
        const std::string path = Path("unnamed.dae");
        ASSERT_TRUE(Write(mScene, path));
        EXPECT_STREQ(hip->GetName(), "");
        EXPECT_STREQ(knee->GetName(), "");

        XmlDocument document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
        ASSERT_TRUE(document);
        std::vector<std::string> nodeNames;
        std::vector<xmlNode*> elements{Root(document)};
        while (!elements.empty()) {
            xmlNode* element = elements.back();
            elements.pop_back();
            const std::vector<xmlNode*> children = Children(element);
            elements.insert(elements.end(), children.begin(), children.end());
            if (Name(element) == "node")
                nodeNames.push_back(Attribute(element, "name"));
            if (Name(element) == "Name_array" || Name(element) == "IDREF_array")
                EXPECT_EQ(Attribute(element, "count"), std::to_string(Words(Text(element)).size()))
                    << Attribute(element, "id");
        }
        EXPECT_EQ(std::count(nodeNames.begin(), nodeNames.end(), std::string()), 0);
        std::sort(nodeNames.begin(), nodeNames.end());
        EXPECT_EQ(std::adjacent_find(nodeNames.begin(), nodeNames.end()), nodeNames.end());
        EXPECT_EQ(Words(SourceText(document, "SkinController-Joints")).size(), 4u);

        KRudScene* read = KRudScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
        KRudNode* readNode = FindNode(read->GetRootNode(), "Skin");
        ASSERT_TRUE(readNode && readNode->GetMesh());
        const auto* readSkin =
            static_cast<const KRudSkin*>(readNode->GetMesh()->GetDeformerOfType(0, KRudDeformer::eSKIN));
        ASSERT_TRUE(readSkin);
        ASSERT_EQ(readSkin->GetClusterCount(), 4);
        // The scene's joints found in the visual scene, where they were.
        KRudNode* readJoints[3];
        for (int c = 0; c < 3; ++c) {
            readJoints[c] = readSkin->GetCluster(c)->GetLink();
            ASSERT_TRUE(readJoints[c]) << c;
        }
        EXPECT_EQ(readJoints[0]->GetParent(), read->GetRootNode());
        EXPECT_EQ(readJoints[1]->GetParent(), readJoints[0]);
        EXPECT_EQ(readJoints[2]->GetParent(), read->GetRootNode());
        EXPECT_STREQ(readJoints[2]->GetName(), "Foot");
        ExpectSamePoints(SkinnedWorldPoints(*readNode), expected);
    }
}

// A point that no cluster influences stays where the mesh puts it, moved
// by its node, however the joints are posed: read back, it stands there
// (the skin's bind shape, where the document puts it), as do the other
// points and a child of the skinned node, which the document places
// within it.
TEST_F(KColladaControllerWriteTest, APointNoClusterInfluencesReadsBackWhereItsNodePutsIt)
{
    BuildSkinnedQuad();
    KRudNode* node = FindNode(mScene->GetRootNode(), "Skin");
    KRudNode* badge = AddNode("Badge", node);
    badge->SetDefaultTranslation(KRudVector4(0.0, 0.0, 1.0, 0.0));
    FindNode(mScene->GetRootNode(), "Hip")->SetDefaultRotation(KRudVector4(20.0, 0.0, 0.0, 0.0));
    const std::vector<KRudVector4> expected = SkinnedWorldPoints(*node);
    ASSERT_NEAR(expected[2][0], 3.0, 1e-12);

    for (bool singleMatrix : {true, false}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "pivot steps");
        SetSwitches(true, singleMatrix);
        const std::string path = Path("unweighted.dae");
        ASSERT_TRUE(Write(mScene, path));
        KRudScene* read = KRudScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
        KRudNode* readNode = FindNode(read->GetRootNode(), "Skin");
        ASSERT_TRUE(readNode && readNode->GetMesh());
        ExpectSamePoints(SkinnedWorldPoints(*readNode), expected);
        KRudNode* readBadge = FindNode(read->GetRootNode(), "Badge");
        ASSERT_TRUE(readBadge);
        ExpectSamePoints({readBadge->EvaluateGlobalTransform(KTime(0)).GetT()},
                         {badge->EvaluateGlobalTransform(KTime(0)).GetT()});
    }
}

// The world matrix of an assimp node in the document's units: its own
// transform after its ancestors' below the root, which assimp gives the
// scaling from the document's unit to metres.
aiMatrix4x4 AssimpGlobal(const aiNode& node)
{
    aiMatrix4x4 global = node.mTransformation;
    for (const aiNode* above = node.mParent; above && above->mParent; above = above->mParent)
        global = above->mTransformation * global;
    return global;
}

// Where a matrix of each kind takes the origin and the unit points of the
// axes: two matrices that agree on them are alike.
std::vector<KRudVector4> AxisPoints(const KRudAffineMatrix& matrix)
{
    std::vector<KRudVector4> points;
    for (const KRudVector4& point : {KRudVector4(0, 0, 0, 1), KRudVector4(1, 0, 0, 1), KRudVector4(0, 1, 0, 1),
                                     KRudVector4(0, 0, 1, 1)})
        points.push_back(matrix.MultT(point));
    return points;
}

std::vector<KRudVector4> AxisPoints(const aiMatrix4x4& matrix)
{
    std::vector<KRudVector4> points;
    for (const aiVector3D& point : {aiVector3D(0, 0, 0), aiVector3D(1, 0, 0), aiVector3D(0, 1, 0), aiVector3D(0, 0, 1)}) {
        const aiVector3D moved = matrix * point;
        points.push_back(KRudVector4(moved.x, moved.y, moved.z, 1.0));
    }
    return points;
}

// The vertices of assimp's mesh as its bones deform them: each the sum over
// its bones of the weight times the bone node's world matrix times the
// bone's offset matrix.
std::vector<KRudVector4> AssimpSkinnedPoints(const aiScene& scene, const aiMesh& mesh)
{
    std::vector<aiVector3D> moved(mesh.mNumVertices, aiVector3D(0, 0, 0));
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        const aiNode* joint = scene.mRootNode->FindNode(bone.mName);
        EXPECT_TRUE(joint) << bone.mName.C_Str();
        if (!joint)
            continue;
        const aiMatrix4x4 deform = AssimpGlobal(*joint) * bone.mOffsetMatrix;
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
            const aiVertexWeight& weight = bone.mWeights[w];
            moved[weight.mVertexId] += weight.mWeight * (deform * mesh.mVertices[weight.mVertexId]);
        }
    }
    std::vector<KRudVector4> points;
    for (const aiVector3D& point : moved)
        points.push_back(KRudVector4(point.x, point.y, point.z, 1.0));
    return points;
}

// A skinned node that stands elsewhere than where its mesh was bound
// (moved, turned, or at the origin with the mesh bound away from it), a
// node below it: through the document and back, and as assimp reads the
// document, the node and its child stand where the scene has them, and the
// skin puts the points where the scene does.
TEST_F(KColladaControllerWriteTest, ASkinnedNodeKeepsItsPlaceAndItsDeformedPoints)
{
    BuildSkinnedQuad();
    KRudNode* node = FindNode(mScene->GetRootNode(), "Skin");
    auto* skin = static_cast<KRudSkin*>(node->GetMesh()->GetDeformerOfType(0, KRudDeformer::eSKIN));
    // Every point weighed in full, as assimp's bones move only those.
    AddCluster(*skin, FindNode(mScene->GetRootNode(), "Foot"), {{2, 1.0}}, skin->GetCluster(0)->GetTransformMatrix());
    KRudNode* badge = AddNode("Badge", node);
    badge->SetDefaultTranslation(KRudVector4(0.0, 0.0, 1.0, 0.0));
    FindNode(mScene->GetRootNode(), "Hip")->SetDefaultRotation(KRudVector4(20.0, 0.0, 0.0, 0.0));
    const struct {
        const char* mName;
        KRudVector4 mTranslation;
        KRudVector4 mRotation;
    } cases[] = {
        {"Moved", KRudVector4(1.0, -1.0, 0.0, 0.0), KRudVector4()},
        {"MovedAndTurned", KRudVector4(1.0, -1.0, 0.5, 0.0), KRudVector4(30.0, 0.0, 90.0, 0.0)},
        {"AtTheOrigin", KRudVector4(), KRudVector4()},
    };
    for (const auto& row : cases) {
        node->SetDefaultTranslation(row.mTranslation);
        node->SetDefaultRotation(row.mRotation);
        const std::vector<KRudVector4> placed = AxisPoints(node->EvaluateGlobalTransform(KTime(0)));
        const std::vector<KRudVector4> badgePlaced = AxisPoints(badge->EvaluateGlobalTransform(KTime(0)));
        const std::vector<KRudVector4> deformed = SkinnedWorldCorners(*node);
        for (bool singleMatrix : {true, false}) {
            SCOPED_TRACE(std::string(row.mName) + (singleMatrix ? ", single matrix" : ", pivot steps"));
            SetSwitches(false, singleMatrix);
            const std::string path = Path("placed.dae");
            ASSERT_TRUE(Write(mScene, path));
            EXPECT_EQ(mWriteWarnings, "");

            KRudScene* read = KRudScene::Create(mManager, "");
            ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
            KRudNode* readNode = FindNode(read->GetRootNode(), "Skin");
            KRudNode* readBadge = FindNode(read->GetRootNode(), "Badge");
            ASSERT_TRUE(readNode && readNode->GetMesh() && readBadge);
            ExpectSamePoints(AxisPoints(readNode->EvaluateGlobalTransform(KTime(0))), placed);
            ExpectSamePoints(AxisPoints(readBadge->EvaluateGlobalTransform(KTime(0))), badgePlaced);
            ExpectSamePoints(SkinnedWorldCorners(*readNode), deformed);

            Assimp::Importer importer;
            const aiScene* peer = importer.ReadFile(path, 0);
            ASSERT_NE(peer, nullptr) << importer.GetErrorString();
            const aiNode* peerNode = peer->mRootNode->FindNode("Skin");
            const aiNode* peerBadge = peer->mRootNode->FindNode("Badge");
            ASSERT_TRUE(peerNode && peerNode->mNumMeshes == 1 && peerBadge);
            ExpectSamePoints(AxisPoints(AssimpGlobal(*peerNode)), placed);
            ExpectSamePoints(AxisPoints(AssimpGlobal(*peerBadge)), badgePlaced);
            ExpectSamePoints(AssimpSkinnedPoints(*peer, *peer->mMeshes[peerNode->mMeshes[0]]), deformed);
        }
    }
}

// A skinned node that the scene moves: read back, it moves so, frame by
// frame.
TEST_F(KColladaControllerWriteTest, AnAnimatedSkinnedNodeMovesAsTheSceneMovesIt)
{
    BuildSkinnedQuad();
    KRudNode* node = FindNode(mScene->GetRootNode(), "Skin");
    Animate(*node, "Lcl Translation", "X", {{0.0, 2.0}, {1.0, 5.0}});
    Animate(*node, "Lcl Rotation", "Z", {{0.0, 0.0}, {1.0, 90.0}});
    std::vector<KTime> times;
    std::vector<std::vector<KRudVector4>> expected;
    for (int frame = 0; frame <= 30; frame += 5) {
        times.emplace_back(KTime::kTicksPerSecond * frame / 30);
        expected.push_back(AxisPoints(node->EvaluateGlobalTransform(times.back())));
    }
    for (bool singleMatrix : {true, false}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "pivot steps");
        SetSwitches(false, singleMatrix);
        const std::string path = Path("moving.dae");
        ASSERT_TRUE(Write(mScene, path));
        KRudScene* read = KRudScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
        KRudNode* readNode = FindNode(read->GetRootNode(), "Skin");
        ASSERT_TRUE(readNode);
        for (size_t k = 0; k < times.size(); ++k)
            ExpectSamePoints(AxisPoints(readNode->EvaluateGlobalTransform(times[k])), expected[k]);
    }
}

TEST_F(KColladaControllerWriteTest, TheSchemaAcceptsSkinnedMorphedAndAnimatedScenes)
{
    const KColladaSchema schema;
    ASSERT_TRUE(schema.IsLoaded()) << "needs " << kColladaSchema << " (scripts/setup.sh)";
    KRudMesh* mesh = BuildSkinnedQuad(true);
    AddShape(*mesh, "Smile", KRudVector4(0.0, 0.0, 1.0, 0.0));
    SetKeys(*mesh->GetShapeChannel(0, true), {{0.0, 0.0}, {1.0, 1.0}});
    KRudNode* hip = FindNode(mScene->GetRootNode(), "Hip");
    Animate(*hip, "Lcl Rotation", "X", {{0.0, 0.0}, {1.0, 30.0}}, eKFCURVE_INTERPOLATION_CUBIC);
    Animate(*hip, "Lcl Translation", "Y", {{0.0, 1.0}, {0.5, 2.0}});
    Animate(*hip, "Visibility", nullptr, {{0.0, 1.0}, {1.0, 0.0}}, eKFCURVE_INTERPOLATION_CONSTANT);
    for (bool singleMatrix : {true, false}) {
        SetSwitches(true, singleMatrix);
        XmlDocument document = WriteAndParse();
        ASSERT_TRUE(document);
        ASSERT_TRUE(Find(Root(document), "library_animations"));
        EXPECT_EQ(schema.Check(document.get()), "") << "single matrix " << singleMatrix;
    }
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
