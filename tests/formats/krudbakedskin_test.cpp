// A rig's skin baked by the OBJ, DXF and 3DS writers. The joints stand as
// rigging tools make them: turned by pre- and post-rotations (an up-leg
// turned over by its pre-rotation), a rotation order other than XYZ and a
// rotation pivot, under a mesh node of a place and pre-rotation of its own.
// The skin is bound with the joints at their default values, then left so,
// posed by those values, or posed by a take. In each link mode, each file's
// points, read by an independent reader, stand where the scene's own
// evaluation of the joints puts the skinned points, at the pose the writer
// writes: the nodes' default one for OBJ and DXF, frame 0 of the current
// take for 3DS, which writes its animation. Bound and not posed, the mesh
// is written exactly as it stands.

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "tests/formats/support/kezdxffaces.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

struct KJoint {
    const char* mName;
    int mParent;  // -1: the root
    KRudVector4 mTranslation;
    KRudVector4 mPreRotation;
    KRudVector4 mPostRotation;
    KRudVector4 mRotationPivot;
    int mRotationOrder;  // as "RotationOrder": 4 is Euler ZXY
    KRudVector4 mBound;  // the rotation the skin is bound at
    KRudVector4 mPosed;
};

const KJoint kJoints[] = {
    {"Hips", -1, {0, 10, 0}, {0, 0, -90}, {}, {}, 4, {5, 10, 15}, {20, -15, 30}},
    {"Spine", 0, {1.5, 0, 0}, {0, 0, 90}, {}, {0, 0.5, 0}, 0, {}, {0, 0, 25}},
    {"UpLeg", 0, {-0.5, 1, 0}, {180, 0, 0}, {0, 0, 10}, {}, 5, {}, {-40, 0, 10}},
    {"Leg", 2, {0, 4, 0}, {}, {}, {}, 0, {}, {30, 0, 0}},
};
constexpr int kJointCount = 4;

// A point of the mesh: an offset in a joint's space at the bind, and its
// weights by joint; some weights add up to less than 1.
struct KSkinPoint {
    int mJoint;
    KRudVector4 mOffset;
    std::vector<std::pair<int, double>> mWeights;
};

const KSkinPoint kPoints[] = {
    {0, {0.3, 0, 0.4}, {{0, 1.0}}},
    {0, {-0.3, 0.2, -0.4}, {{0, 0.5}, {1, 0.5}}},
    {1, {0.5, 0.2, 0.3}, {{1, 1.0}}},
    {1, {1, -0.2, -0.3}, {{1, 0.75}}},
    {2, {0.2, 1, 0.3}, {{2, 1.0}}},
    {2, {-0.2, 3.8, -0.3}, {{2, 0.6}, {3, 0.4}}},
    {3, {0.2, 2, 0.2}, {{3, 1.0}}},
    {3, {0, 3.6, 0.5}, {{3, 0.5}, {0, 0.25}}},
};
const KPolygons kTriangles = {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {5, 7, 6}, {0, 4, 1}};

enum class EPose { eBOUND, eDEFAULTS, eTAKE };

using KRow = std::tuple<int, EPose>;  // link mode, pose

// The rig's bind is taken at a time of its own, so that no later
// evaluation answers from what it kept.
const KTime kBindTime(-KTime::kTicksPerSecond);

class KBakedSkin : public KWriterSceneTest, public ::testing::WithParamInterface<KRow> {
protected:
    void SetUp() override
    {
        KWriterSceneTest::SetUp();
        Settings().SetBoolProp("Export|AdvOptGrp|FileFormat|Obj|Deformation", true);
        Settings().SetBoolProp("Export|AdvOptGrp|Dxf|Deformation", true);
        Settings().SetBoolProp("Export|AdvOptGrp|FileFormat|Max_3ds|Animation", true);
        BuildRig(std::get<0>(GetParam()));
        Pose(std::get<1>(GetParam()));
    }

    void BuildRig(int linkMode)
    {
        for (const KJoint& joint : kJoints) {
            KRudNode* node = KRudNode::CreateInScene(mScene, joint.mName);
            (joint.mParent < 0 ? mScene->GetRootNode() : mJoints[joint.mParent])->AddChild(node);
            node->SetRotationActive(true);
            node->SetDefaultTranslation(joint.mTranslation);
            node->SetPreRotation(KRudNode::eSOURCE_SET, joint.mPreRotation);
            node->SetPostRotation(KRudNode::eSOURCE_SET, joint.mPostRotation);
            node->SetRotationPivot(KRudNode::eSOURCE_SET, joint.mRotationPivot);
            node->SetRotationOrder(KRudNode::eSOURCE_SET, joint.mRotationOrder);
            node->SetDefaultRotation(joint.mBound);
            mJoints.push_back(node);
        }
        for (KRudNode* joint : mJoints)
            mBind.push_back(joint->EvaluateGlobalTransform(kBindTime));

        KRudMesh* mesh = MeshNode("Body", KPoints(std::size(kPoints)), kTriangles);
        mBody = mesh->GetNode();
        mBody->SetRotationActive(true);
        mBody->SetDefaultTranslation(KRudVector4(0.5, 0, -0.25));
        mBody->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0, 30, 0));
        const KRudAffineMatrix body = mBody->EvaluateGlobalTransform(kBindTime);
        const KRudAffineMatrix toBody = body.Inverse();
        for (const KSkinPoint& point : kPoints) {
            mBound.push_back(mBind[point.mJoint].MultT(point.mOffset));
            mesh->GetControlPoints()[mBound.size() - 1] = toBody.MultT(mBound.back());
        }

        KRudSkin* skin = KRudSkin::Create(mManager.get(), "Skin");
        mesh->AddDeformer(skin);
        for (int j = 0; j < kJointCount; ++j) {
            KRudCluster* cluster = KRudCluster::Create(mManager.get(), kJoints[j].mName);
            cluster->SetLink(mJoints[j]);
            cluster->SetLinkMode(linkMode);
            cluster->SetTransformMatrix(body);
            cluster->SetTransformLinkMatrix(mBind[j]);
            for (int p = 0; p < static_cast<int>(std::size(kPoints)); ++p)
                for (const auto& [joint, weight] : kPoints[p].mWeights)
                    if (joint == j)
                        cluster->AddControlPointIndex(p, weight);
            KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster);
        }
    }

    // Poses the joints by their default values, or by constant keys in the
    // take "Walk", made current.
    void Pose(EPose pose)
    {
        if (pose == EPose::eDEFAULTS) {
            for (int j = 0; j < kJointCount; ++j)
                mJoints[j]->SetDefaultRotation(kJoints[j].mPosed);
        }
        if (pose != EPose::eTAKE)
            return;
        for (KRudNode* joint : mJoints)
            ASSERT_TRUE(joint->CreateTakeNode("Walk"));
        ASSERT_TRUE(mScene->SetCurrentTakeName("Walk"));
        for (int j = 0; j < kJointCount; ++j) {
            KRudProperty rotation = mJoints[j]->FindProperty("Lcl Rotation");
            ASSERT_TRUE(rotation.GetKFCurveNode(true));
            for (int axis = 0; axis < 3; ++axis) {
                KFCurve* curve = rotation.GetKFCurveOfCurrentTake(std::string(1, char('X' + axis)).c_str());
                ASSERT_TRUE(curve);
                for (const int64_t ticks : {int64_t(0), KTime::kTicksPerSecond})
                    curve->KeyAppendFast(KTime(ticks), static_cast<float>(kJoints[j].mPosed[axis]));
            }
        }
    }

    // Where the scene puts the skinned points with the joints at time, or
    // at their default values: each joint moves its points by its place
    // now over its place at the bind, the moves joined by the link mode.
    KPoints Expected(const std::optional<KTime>& time) const
    {
        std::vector<KRudAffineMatrix> moves;
        for (int j = 0; j < kJointCount; ++j) {
            const KRudAffineMatrix now =
                time ? mJoints[j]->EvaluateGlobalTransform(*time) : mJoints[j]->EvaluateDefaultGlobalTransform();
            moves.push_back(now * mBind[j].Inverse());
        }
        const int mode = std::get<0>(GetParam());
        KPoints expected;
        for (size_t p = 0; p < std::size(kPoints); ++p) {
            const KRudVector4& bound = mBound[p];
            KRudVector4 sum(0, 0, 0, 0);
            double total = 0.0;
            KRudVector4 chained = bound;
            for (int j = 0; j < kJointCount; ++j) {
                for (const auto& [joint, weight] : kPoints[p].mWeights) {
                    if (joint != j)
                        continue;
                    const KRudVector4 moved = moves[j].MultT(bound);
                    sum += moved * weight;
                    total += weight;
                    chained = moves[j].MultT(chained) * weight + chained * (1.0 - weight);
                }
            }
            const KRudVector4 placed = mode == KRudCluster::eNORMALIZE ? sum / total
                                       : mode == KRudCluster::eTOTAL1  ? sum + bound * (1.0 - total)
                                                                       : chained;
            expected.push_back({placed[0], placed[1], placed[2]});
        }
        return expected;
    }

    // The mesh as it stands: its points where the body node puts them.
    KPoints AsItStands() const
    {
        KPoints points;
        for (const KRudVector4& bound : mBound)
            points.push_back({bound[0], bound[1], bound[2]});
        return points;
    }

    // Every point read stands on a point expected, and every point
    // expected is read.
    static void ExpectSamePoints(const KPoints& read, const KPoints& expected, const char* writer)
    {
        SCOPED_TRACE(writer);
        const auto distance = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            return KRudVector4(a[0] - b[0], a[1] - b[1], a[2] - b[2], 0).Length();
        };
        const auto nearest = [&](const std::array<double, 3>& point, const KPoints& among) {
            double best = HUGE_VAL;
            for (const std::array<double, 3>& other : among)
                best = std::min(best, distance(point, other));
            return best;
        };
        ASSERT_FALSE(read.empty());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_LT(nearest(expected[i], read), 1e-4) << "point " << i << " is not read where expected";
        for (const std::array<double, 3>& point : read)
            EXPECT_LT(nearest(point, expected), 1e-4) << point[0] << " " << point[1] << " " << point[2];
    }

    KPoints ObjPoints(const std::string& path)
    {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warnings;
        std::string errors;
        EXPECT_TRUE(tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &errors, path.c_str(),
                                     mFolder.Path("").c_str(), false))
            << errors;
        KPoints points;
        for (size_t i = 0; i + 2 < attrib.vertices.size(); i += 3)
            points.push_back({attrib.vertices[i], attrib.vertices[i + 1], attrib.vertices[i + 2]});
        return points;
    }

    // The file's points are in the world at frame 0, in its Z-up axes:
    // (x, y, z) stands for the scene's (x, z, -y).
    static KPoints Lib3dsPoints(const std::string& path)
    {
        Lib3dsFile* file = lib3ds_file_load(path.c_str());
        EXPECT_NE(file, nullptr);
        KPoints points;
        for (Lib3dsMesh* mesh = file ? file->meshes : nullptr; mesh; mesh = mesh->next)
            for (Lib3dsDword i = 0; i < mesh->points; ++i) {
                const Lib3dsVector& p = mesh->pointL[i].pos;
                points.push_back({p[0], p[2], -p[1]});
            }
        if (file)
            lib3ds_file_free(file);
        return points;
    }

    std::vector<KRudNode*> mJoints;
    std::vector<KRudAffineMatrix> mBind;
    // The points in the world at the bind.
    std::vector<KRudVector4> mBound;
    KRudNode* mBody = nullptr;
};

TEST_P(KBakedSkin, EachFileHoldsThePointsWhereTheSceneDeformsThem)
{
    const EPose pose = std::get<1>(GetParam());
    // OBJ and DXF bake at the default values, 3DS at frame 0 of the take.
    const KPoints atDefaults = pose == EPose::eDEFAULTS ? Expected(std::nullopt) : AsItStands();
    const KPoints atFrameZero = pose == EPose::eBOUND ? AsItStands() : Expected(KTime(0));

    const std::string obj = mFolder.Path("rig.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(obj)) << mError;
    ExpectSamePoints(ObjPoints(obj), atDefaults, "OBJ");
    const std::string max3ds = mFolder.Path("rig.3ds");
    ASSERT_TRUE(WriteScene<KRudWriter3DS>(max3ds)) << mError;
    ExpectSamePoints(Lib3dsPoints(max3ds), atFrameZero, "3DS");
    // The 3DS writer names the skin it bakes.
    EXPECT_NE(mWarnings.find("\"Body\""), std::string::npos) << mWarnings;
    if (!EzdxfInstalled())
        GTEST_SKIP() << "ezdxf is not installed";
    const std::string dxf = mFolder.Path("rig.dxf");
    ASSERT_TRUE(WriteScene<KRudWriterDxf>(dxf)) << mError;
    ExpectSamePoints(EzdxfCorners(dxf, mFolder.Path("")), atDefaults, "DXF");
}

std::string RowName(const ::testing::TestParamInfo<KRow>& info)
{
    static const char* const kModes[] = {"Normalize", "Additive", "TotalOne"};
    static const char* const kPoses[] = {"Bound", "PosedByDefaults", "PosedByATake"};
    return std::string(kModes[std::get<0>(info.param)]) + kPoses[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(LinkModesAndPoses, KBakedSkin,
                         ::testing::Combine(::testing::Values(KRudCluster::eNORMALIZE, KRudCluster::eTOTAL1,
                                                              KRudCluster::eADDITIVE),
                                            ::testing::Values(EPose::eBOUND, EPose::eDEFAULTS, EPose::eTAKE)),
                         RowName);

}  // namespace
}  // namespace rudsdk_20102
