// The scene of every object kind through the RUD 5 writer in each form,
// read back through the importer: the scene is described alike before and
// after the write; what comes back equals it, or each difference concerns
// an object the writer's warnings name; what the format keeps comes back
// exactly, and every point stays where the scene has it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverykindscene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

using ::testing::IsEmpty;

struct KEveryKindForm {
    const char* mName;
    int mMode;
    const char* mPassword;
};

// Facts the format keeps exactly, whatever the warnings say: a mesh's
// polygons and layer 0's diffuse UVs and vertex colours, NURBS and patch
// grids, skin clusters, poses, the nodes' transform curves and the take
// infos. Points are compared in the world (a node the format cannot place
// keeps its points there, not in its own space).
const std::regex kExact(
    R"(^(KRudMesh '[^']*': (polygons|layer 0 (uv 'DiffuseColor' (direct|index|resolved)|vertex colors))|)"
    R"(KRud(Nurb|Patch) '[^']*': (knots|multiplicity|nurbs order|patch)|)"
    R"(KRudCluster '[^']*': cluster (weights|indices)|KRudPose |<scene>: take|)"
    R"(KRudNode '[^']*': take '[^']*' curve 'Lcl ))");

class KWriterRud5EveryKind : public KWriterRud5Fixture,
                             public ::testing::WithParamInterface<KEveryKindForm> {
protected:
    void TearDown() override
    {
        KRudIOSettings::GetInstance()->SetKStringProp(kRudImportPassword, KString());
        KWriterRud5Fixture::TearDown();
    }

    bool Warned(const std::string& name) const
    {
        return !name.empty() && mWriteWarnings.find('"' + name + '"') != std::string::npos;
    }

    // The file keeps no names of node attributes, skins and clusters; those
    // the warnings name are given back to the objects read, found by their
    // nodes, so that their other facts can be compared.
    void NameAsTheSource()
    {
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mScene); ++i) {
            KRudNode* read = KRudObject::GetSrcObject<KRudNode>(mScene, i);
            KRudNode* source = mSource->FindNodeByName(read->GetName());
            if (!source || !read->GetNodeAttribute() || !source->GetNodeAttribute())
                continue;
            NameAs(*read->GetNodeAttribute(), *source->GetNodeAttribute());
            KRudGeometry* readGeometry = read->GetGeometry();
            KRudGeometry* sourceGeometry = source->GetGeometry();
            if (!readGeometry || !sourceGeometry)
                continue;
            KRudSkin* readSkin = FirstSkin(*readGeometry);
            KRudSkin* sourceSkin = FirstSkin(*sourceGeometry);
            if (!readSkin || !sourceSkin)
                continue;
            NameAs(*readSkin, *sourceSkin);
            for (int c = 0; c < readSkin->GetClusterCount() && c < sourceSkin->GetClusterCount(); ++c)
                NameAs(*readSkin->GetCluster(c), *sourceSkin->GetCluster(c));
        }
    }

    void NameAs(KRudObject& read, const KRudObject& source)
    {
        if (Warned(source.GetName()))
            read.SetName(source.GetName());
    }

    static KRudSkin* FirstSkin(KRudGeometry& geometry)
    {
        return geometry.GetDeformerCountOfType(KRudDeformer::eSKIN) > 0
                   ? static_cast<KRudSkin*>(geometry.GetDeformerOfType(0, KRudDeformer::eSKIN))
                   : nullptr;
    }

    // Whether a difference concerns an object the warnings name. Facts
    // the format keeps exactly must come back for every object that comes
    // back (kept: the objects both descriptions describe).
    bool Explained(const std::string& line, const std::set<std::string>& kept) const
    {
        const std::string fact = line.substr(2);
        if (std::regex_search(fact, kExact) && kept.count(fact.substr(0, fact.find(": "))))
            return false;
        // A character pose's scene, which the file holds as pose scenes are.
        if (fact.find(" in no document") != std::string::npos || fact.find(" in KRudScene") != std::string::npos)
            return AnyPoseWarned();
        // Objects the reader makes: a control set's plug for each character,
        // layered textures of the textures of several layers.
        std::smatch made;
        const std::regex plug(R"(KRudControlSetPlug '(.*)_Ctrl')");
        if (std::regex_search(fact, made, plug))
            return Warned(made[1]);
        if (fact.find("'NewLayeredTexture") != std::string::npos)
            return Warned("Ship");
        // The scene, its root node and its document information go by their
        // roles; the warnings by their names.
        std::string named = std::regex_replace(fact, std::regex("<scene>|<info>"), "'" + std::string(mSource->GetName()) + "'");
        named = std::regex_replace(named, std::regex("<root>"), "'" + std::string(mSource->GetRootNode()->GetName()) + "'");
        const std::regex quoted("'([^']*)'");
        for (std::sregex_iterator name(named.begin(), named.end(), quoted), end; name != end; ++name) {
            const auto node = mNodeOf.find((*name)[1]);
            if (Warned((*name)[1]) || (node != mNodeOf.end() && Warned(node->second)))
                return true;
        }
        return false;
    }

    std::map<std::string, std::string> mNodeOf;

    // The nodes that hold each geometry and its shapes, skin and clusters,
    // by name: what moves a node's points moves theirs.
    void ListGeometryNodes()
    {
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mSource); ++i) {
            const KRudNode& node = *KRudObject::GetSrcObject<KRudNode>(mSource, i);
            KRudGeometry* geometry = node.GetGeometry();
            if (!geometry)
                continue;
            mNodeOf[geometry->GetName()] = node.GetName();
            for (int s = 0; s < geometry->GetShapeCount(); ++s)
                mNodeOf[geometry->GetShape(s)->GetName()] = node.GetName();
            if (KRudSkin* skin = FirstSkin(*geometry)) {
                mNodeOf[skin->GetName()] = node.GetName();
                for (int c = 0; c < skin->GetClusterCount(); ++c)
                    mNodeOf[skin->GetCluster(c)->GetName()] = node.GetName();
            }
        }
    }

    bool AnyPoseWarned() const
    {
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCharacterPose>(mSource); ++i) {
            if (Warned(KRudObject::GetSrcObject<KRudCharacterPose>(mSource, i)->GetName()))
                return true;
        }
        return false;
    }
};

// The objects two descriptions both describe, as their lines begin.
std::set<std::string> DescribedInBoth(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    const auto objects = [](const std::vector<std::string>& lines) {
        std::set<std::string> found;
        for (const std::string& line : lines)
            found.insert(line.substr(0, line.find(": ")));
        return found;
    };
    const std::set<std::string> first = objects(a);
    std::set<std::string> both;
    for (const std::string& object : objects(b)) {
        if (first.count(object))
            both.insert(object);
    }
    return both;
}

// The world place of every control point of the node's geometry: through
// its geometric transform, then its default global one (a node placed
// anew keeps its keys as they are, which its warning says).
std::vector<KRudVector4> WorldPoints(KRudNode& node)
{
    const KRudAffineMatrix geometric(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricScaling(KRudNode::eSOURCE_SET));
    const KRudAffineMatrix place = node.EvaluateDefaultGlobalTransform() * geometric;
    std::vector<KRudVector4> points;
    // The geometries the file holds points of.
    const KRudGeometry* geometry = node.GetGeometry();
    if (!geometry || !(geometry->Is(KRudMesh::ClassId) || geometry->Is(KRudNurb::ClassId) ||
                       geometry->Is(KRudNurbsSurface::ClassId) || geometry->Is(KRudPatch::ClassId)))
        return points;
    for (int i = 0; i < geometry->GetControlPointsCount(); ++i)
        points.push_back(place.MultT(geometry->GetControlPoints()[i]));
    return points;
}

TEST_P(KWriterRud5EveryKind, ComesBackOrIsNamedInTheWarnings)
{
    mSource = CreateEveryKindScene(*mManager);
    ASSERT_FALSE(HasFailure()) << "the scene was not built as written";
    ListGeometryNodes();
    const std::vector<std::string> before = DescribeScene(*mSource);
    if (GetParam().mPassword)
        SetPassword(GetParam().mPassword);
    const std::string path = Path((std::string("everykind_") + GetParam().mName + ".rud").c_str());
    ASSERT_TRUE(WriteRud5(path, GetParam().mMode)) << mWriteErrorText;
    EXPECT_THAT(DiffDescriptions(before, DescribeScene(*mSource), 0.0), IsEmpty());

    if (GetParam().mPassword)
        KRudIOSettings::GetInstance()->SetKStringProp(kRudImportPassword, KString(GetParam().mPassword));
    ASSERT_TRUE(Import(path)) << mImportError;
    NameAsTheSource();
    const std::vector<std::string> after = DescribeScene(*mScene);
    const std::set<std::string> kept = DescribedInBoth(before, after);
    std::vector<std::string> unexplained;
    for (const std::string& line : DiffDescriptions(before, after, 1e-6)) {
        if (!Explained(line, kept))
            unexplained.push_back(line);
    }
    EXPECT_THAT(unexplained, IsEmpty()) << mWriteWarnings;

    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mSource); ++i) {
        KRudNode& source = *KRudObject::GetSrcObject<KRudNode>(mSource, i);
        KRudNode* read = mScene->FindNodeByName(source.GetName());
        const std::vector<KRudVector4> expected = WorldPoints(source);
        if (expected.empty())
            continue;
        SCOPED_TRACE(source.GetName());
        ASSERT_TRUE(read);
        const std::vector<KRudVector4> points = WorldPoints(*read);
        ASSERT_EQ(points.size(), expected.size());
        for (size_t p = 0; p < points.size(); ++p) {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(points[p][axis], expected[p][axis], 1e-6) << p << " " << axis;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, KWriterRud5EveryKind,
                         ::testing::Values(KEveryKindForm{"binary", KRudWriterRud::eBINARY, nullptr},
                                           KEveryKindForm{"ascii", KRudWriterRud::eASCII, nullptr},
                                           KEveryKindForm{"encrypted", KRudWriterRud::eENCRYPTED, nullptr},
                                           KEveryKindForm{"password", KRudWriterRud::eBINARY, "sesame"}),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
