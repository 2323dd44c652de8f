// The DXF writer: the text of a polyface mesh file, colour indices, large
// and many-cornered meshes, what our reader makes of it, and failures that
// keep the file there was.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "rudfilesdk/formats/dxf/krudreaderdxf.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/base/kfilesizelimit.h"
#include "tests/formats/support/kassimpmeshes.h"
#include "tests/formats/support/kezdxffaces.h"
#include "tests/formats/support/krudwritertestscene.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

namespace rudsdk_20102 {
namespace {

// Tests build meshes in mScene, write them into the scratch folder through WrittenLines, then look
// at the raw lines with Values or at what a reader finds with ReadBack and AssimpCorners. The
// helpers share the name scene.dxf, so the file has to be written before either reader is asked
// for it.
class DxfWriterTest : public KWriterSceneTest {
protected:
    // The corners of the faces of scene.dxf, face by face, as assimp finds
    // them.
    KPoints AssimpCorners()
    {
        // The importer owns the aiScene it returns, so the corners are copied out as plain numbers
        // before it goes out of scope.
        Assimp::Importer importer;
        // With no post-processing flags assimp neither triangulates nor joins vertices, so the
        // order of faces and corners can be compared with the scene's.
        const aiScene* scene = importer.ReadFile(mFolder.Path("scene.dxf"), 0);
        // A fatal assertion cannot be used in a function that returns a value; a failed load is
        // recorded here and gives an empty list below.
        EXPECT_NE(scene, nullptr) << importer.GetErrorString();
        KPoints corners;
        if (!scene)
            return corners;
        VisitAssimpMeshes(*scene, [&corners](const aiMesh& mesh, const aiMatrix4x4& global) {
            for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                for (unsigned k = 0; k < mesh.mFaces[f].mNumIndices; ++k) {
                    // Mesh vertices are local to their node; the global matrix brings them to
                    // world space, and with it undoes the file's Z-up axes.
                    const aiVector3D v = global * mesh.mVertices[mesh.mFaces[f].mIndices[k]];
                    corners.push_back({v.x, v.y, v.z});
                }
            }
        });
        return corners;
    }

    std::vector<std::string> WrittenLines(const std::string& name = "scene.dxf")
    {
        const std::string path = mFolder.Path(name);
        // A failed write is recorded but does not stop the test; the lines returned are then
        // whatever the path holds.
        EXPECT_TRUE(WriteScene<KRudWriterDxf>(path)) << mError << mWarnings;
        return Lines(KScratchFolder::Content(path));
    }

    // The value lines after each occurrence of the group-code line.
    static std::vector<std::string> Values(const std::vector<std::string>& lines, const std::string& code)
    {
        std::vector<std::string> values;
        // Lines come in pairs of group code and value, so stepping by two keeps a value that looks
        // like a code from matching. The list must therefore start on a code line, and the code
        // must be given with its padding, such as " 62". An unpaired last line is ignored.
        for (size_t i = 0; i + 1 < lines.size(); i += 2) {
            if (lines[i] == code)
                values.push_back(lines[i + 1]);
        }
        return values;
    }

    KRudScene* ReadBack(const std::string& name = "scene.dxf")
    {
        KRudScene* back = KRudScene::Create(mManager.get(), "Back");
        // Without the reference node the layers' nodes hang directly from the root. The setting
        // stays off after this call, so a test that needs the node must turn it on again.
        Settings().SetBoolProp("Import|AdvOptGrp|Dxf|ReferenceNode", false);
        KRudReaderDxf reader(*mManager, 0);
        EXPECT_TRUE(reader.FileOpen(mFolder.Path(name).c_str()));
        KRudStreamOptions* options = reader.GetReadOptions(false);
        EXPECT_TRUE(reader.Read(back, options));
        // The options are needed until Read returns, so they are released only here.
        options->Destroy();
        return back;
    }

    // A pyramid on a node moved and turned: its apex is the marker.
    KRudMesh* Pyramid()
    {
        // Points 0 to 3 are the base and point 4 the apex. Four triangles ending in 4 and one base
        // quad make 4 * 3 + 4 = 16 corners.
        KRudMesh* pyramid = MeshNode("Pyramid", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {1, 3, 1}},
                                     {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {0, 3, 2, 1}});
        pyramid->GetNode()->SetDefaultTranslation(KRudVector4(5, 1, -2));
        // Turning about two axes, besides moving by three different amounts, makes a swapped axis
        // or a wrong rotation order show in the positions.
        pyramid->GetNode()->SetDefaultRotation(KRudVector4(0, 30, 10));
        return pyramid;
    }

};

TEST_F(DxfWriterTest, ATriangleWritesTheWholeFileLineForLine)
{
    // The first point has three different coordinates, none of them zero, so a swapped axis or a
    // lost sign changes the text.
    MeshNode("Tri", {{1, 2, 3}, {0, 0, 0}, {0.5, 0, 0}}, {{0, 1, 2}});
    // Padding is part of the comparison. The mesh has no material, so its layer gets colour 0 and
    // neither the polyface mesh nor its face has a colour pair. The last two pairs are its counts:
    // 3 vertices, 1 face.
    std::vector<std::string> expected = {
        "999", "Durider Dxf writer for RUD", "  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1008",
        "  9", "$UCSORG", " 10", "0.0", " 20", "0.0", " 30", "0.0", "  9", "$UCSXDIR", " 10", "1.0", " 20", "0.0",
        " 30", "0.0", "  9", "$TILEMODE", " 70", "   1", "  9", "$UCSYDIR", " 10", "0.0", " 20", "1.0", " 30", "0.0",
        "  0", "ENDSEC", "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LTYPE", " 70", "   1", "  0",
        "LTYPE", "  2", "CONTINUOUS", " 70", "   64", "  3", "Solid line", " 72", "   65", " 73", "   0", " 40",
        "0.0", "  0", "ENDTAB", "  0", "TABLE", "  2", "LAYER", " 70", "   1", "  0", "LAYER", "  2", "Tri", " 70",
        "   0", " 62", "   0", "  6", "CONTINUOUS", "  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2",
        "BLOCKS", "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES", "  0", "POLYLINE", "  8", "Tri", " 66",
        "   1", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70", "   64", " 71", "   3", " 72", "   1"};
    // (1, 2, 3) in the scene is (1, -3, 2) in the file's Z-up axes.
    const std::vector<std::array<const char*, 3>> points = {{"1", "-3", "2"}, {"0", "-0", "0"}, {"0.5", "-0", "0"}};
    // Each point becomes a VERTEX with flags 192. The file's y is the scene's z negated, which is
    // why a z of 0 is written as "-0".
    for (const auto& point : points) {
        for (const char* line : {"  0", "VERTEX", "  8", "Tri", " 10", point[0], " 20", point[1], " 30", point[2],
                                 " 70", "   192"})
            expected.push_back(line);
    }
    // A face is a VERTEX too, told apart by flags 128. Its point is a placeholder, and its corners
    // count from 1, so polygon (0, 1, 2) is written as 1, 2, 3.
    for (const char* line : {"  0", "VERTEX", "  8", "Tri", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70",
                             "   128", " 71", "   1", " 72", "   2", " 73", "   3", "  0", "SEQEND", "  0", "ENDSEC",
                             "  0", "EOF"})
        expected.push_back(line);
    EXPECT_EQ(WrittenLines(), expected);
}

TEST_F(DxfWriterTest, ColourIndicesFollowHueBandsAndBrightness)
{
    // Orange has a hue of 30 degrees and gives 30; (0.1, 0.2, 0.9) has 232.5 and gives 160. Both
    // agree with bands of 15 degrees numbered by tens from 10: 30 / 15 = 2 is the third band,
    // 232.5 / 15 = 15.5 lies in the sixteenth. Pure red is 1 rather than 10, and components below
    // 0 end up where black does.
    const struct {
        double r, g, b;
        int index;
    } cases[] = {{1, 0, 0, 1},         {0.502, 0.502, 0.502, 8}, {0, 0, 0, 250},   {1, 0.5, 0, 30},
                 {0.5, 0, 0, 14},      {0.2, 0.2, 0.2, 250},     {0.9, 0.9, 0.9, 254}, {0.6, 0.3, 0.3, 15},
                 {0.1, 0.2, 0.9, 160}, {-1, -1, -1, 250}};
    for (const auto& c : cases)
        EXPECT_EQ(KRudWriterDxf::ColorToColorIndex(c.r, c.g, c.b), c.index) << c.r << " " << c.g << " " << c.b;
}

TEST_F(DxfWriterTest, LayersAndFacesTakeTheirMaterialsColours)
{
    KRudSurfaceMaterial* red = Material("Red", {1, 0, 0});
    KRudSurfaceMaterial* orange = Material("Orange", {1, 0.5, 0});
    KRudMesh* quads = MeshNode("Quads", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                               {{0, 1, 2, 3}, {1, 4, 5, 2}});
    // Polygon 0 takes orange and polygon 1 red. Red is last in the list, so the layer is expected
    // to have colour 1 while the first face has 30.
    Materials(quads, {orange, red}, {0, 1});
    Materials(MeshNode("Hidden", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), {red}, {0});
    // Only the sign of the layer's colour tells that the node is hidden; its polyface mesh is
    // still written, with a positive colour.
    mScene->FindNodeByName(KString("Hidden"))->SetVisibility(false);
    // Only a face of four corners has a group 74. The quads' last corners, points 3 and 2, are
    // written as 4 and 3.
    Settings().SetBoolProp("Export|AdvOptGrp|Dxf|Triangulate", false);
    const std::vector<std::string> lines = WrittenLines();
    // Layers: the last material's colour, negative when hidden; the
    // polyface meshes carry it; faces by polygon their own.
    EXPECT_EQ(Values(lines, " 62"),
              (std::vector<std::string>{"   1", "   -1", "   1", "   30", "   1", "   1", "   1"}));
    // A quad keeps its four corners, in order.
    EXPECT_EQ(Values(lines, " 74"), (std::vector<std::string>{"   4", "   3"}));
}

TEST_F(DxfWriterTest, AHexagonWithoutTriangulationBecomesFourCoveringTriangles)
{
    const double s = std::sqrt(3.0) / 2;
    // A face record holds at most four corners, so six have to be split even with triangulation
    // off: 6 - 2 = 4 triangles.
    MeshNode("Hexagon", {{1, 0, 0}, {0.5, s, 0}, {-0.5, s, 0}, {-1, 0, 0}, {-0.5, -s, 0}, {0.5, -s, 0}},
             {{0, 1, 2, 3, 4, 5}});
    Settings().SetBoolProp("Export|AdvOptGrp|Dxf|Triangulate", false);
    // The line type table uses groups 72 and 73 as well, so only the lines from the ENTITIES
    // section on are searched below.
    const std::vector<std::string> lines = WrittenLines();
    // The entities: the polyface mesh's counts, its points (x and z of the
    // file: the scene's x and y) and its faces' corners.
    std::vector<std::string> entities(std::find(lines.begin(), lines.end(), "ENTITIES"), lines.end());
    // "ENTITIES" is itself a value line. Dropping it makes the list start on a group code again,
    // as Values needs; otherwise codes and values would trade places.
    entities.erase(entities.begin());
    // Group 72 is the face count in the polyface mesh's header and the second corner in each face,
    // so entry 0 is the count and entry f + 1 belongs to face f.
    const std::vector<std::string> counts = Values(entities, " 72");
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts[0], "   4");
    // The hexagon lies in the scene's XY plane, and the scene's y is the file's z, group 30. The
    // faces' placeholder points come after the six real ones and do not shift the indices.
    const std::vector<std::string> xs = Values(entities, " 10"), ys = Values(entities, " 30");
    // Group 71 opens with the vertex count, so face f has its first corner at f + 1. Group 73
    // occurs in the faces only, so its third corner is at f.
    const std::vector<std::string> a = Values(entities, " 71"), b = Values(entities, " 73");
    ASSERT_EQ(a.size(), 5u);  // the vertex count, then the four faces
    ASSERT_EQ(counts.size(), 5u);
    ASSERT_EQ(b.size(), 4u);
    // xs and ys start with the polyface mesh's placeholder point, so a
    // 1-based corner indexes them directly.
    auto point = [&](const std::string& index) {
        // std::stoi skips the padding before the number. The corner must be positive to serve as
        // an index here.
        const int i = std::stoi(index);
        return std::array<double, 2>{std::stod(xs[i]), std::stod(ys[i])};
    };
    // The triangles' areas add up to the hexagon's: they cover it, once.
    double area = 0;
    for (size_t f = 0; f < 4; ++f) {
        const auto p = point(a[f + 1]), q = point(counts[f + 1]), r = point(b[f]);
        // Half the cross product of two edges is a triangle's area; the absolute value makes the
        // sum independent of the winding.
        area += std::abs((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1])) / 2;
    }
    // A regular hexagon of side 1 has the area 3 * sqrt(3) / 2, which is 3 * s, about 2.598. A gap
    // would make the sum smaller, an overlap larger.
    EXPECT_NEAR(area, 3 * s, 1e-12);
}

TEST_F(DxfWriterTest, OurReaderReadsBackLayersPositionsAndColours)
{
    Materials(MeshNode("Red Box", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}),
              {Material("Red", {1, 0, 0})}, {0});
    KRudMesh* moved = MeshNode("Moved", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}});
    // The move must come back in the points themselves: the check below reads control points
    // without applying the node's transform.
    moved->GetNode()->SetDefaultTranslation(KRudVector4(0, 5, 0));
    WrittenLines();
    KRudScene* back = ReadBack();

    // The writer puts an underscore for the blank in "Red Box", so the layer comes back under
    // another name than the node had.
    KRudNode* box = back->FindNodeByName(KString("Red_Box"));
    KRudNode* triangle = back->FindNodeByName(KString("Moved"));
    ASSERT_TRUE(box && box->GetMesh() && triangle && triangle->GetMesh());
    // Triangulation is not turned off here, so the quad returns as two triangles, which still
    // share its four points.
    EXPECT_EQ(box->GetMesh()->GetPolygonCount(), 2);
    EXPECT_EQ(box->GetMesh()->GetControlPointsCount(), 4);
    double color[3] = {};
    box->GetMaterial(0)->FindProperty("DiffuseColor").Get(color, eRUD_VECTOR);
    EXPECT_EQ(color[0], 1);
    EXPECT_EQ(color[1], 0);
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < triangle->GetMesh()->GetControlPointsCount(); ++i) {
        const KRudVector4& p = triangle->GetMesh()->GetControlPoints()[i];
        points.push_back({p[0], p[1], p[2]});
    }
    // Sorting leaves the check independent of the order in which the vertices were written and
    // welded.
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points, (KPoints{{0, 5, 0}, {0, 5, 1}, {1, 5, 0}}));
}

// A face needs three corners that are points of the mesh: a polygon that
// has fewer, or names a point the mesh lacks, is left out and warned of.
TEST_F(DxfWriterTest, PolygonsThatMakeNoFaceAreLeftOutWithAWarning)
{
    // The second polygon names point 9 of a mesh of four, the third a negative point, and the
    // fourth has two corners only. The first and the last are whole and must survive.
    MeshNode("Fan", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 9}, {-2, 2, 3}, {0, 3}, {0, 2, 3}});
    Settings().SetBoolProp("Export|AdvOptGrp|Dxf|Triangulate", false);
    WrittenLines();
    // Three polygons are dropped, yet the mesh is warned of once.
    EXPECT_EQ(mWarnings,
              "Polygons of \"Fan\" with fewer than three corners or naming missing control points are not written.\n");
    KRudNode* fan = ReadBack()->FindNodeByName(KString("Fan"));
    ASSERT_TRUE(fan && fan->GetMesh());
    EXPECT_EQ(fan->GetMesh()->GetPolygonCount(), 2);
}

// Written and read back through the importer, under its reference node, a
// scene is where it was: the marker keeps its world position, every face
// its corners' order.
TEST_F(DxfWriterTest, AWriteAndAReadKeepWorldPositionsAndCornerOrder)
{
    KRudMesh* pyramid = Pyramid();
    Settings().SetBoolProp("Export|AdvOptGrp|Dxf|Triangulate", false);
    // The reference is taken before the write, so nothing the writer might do to the scene can
    // change what the result is compared with.
    const KPoints written = WorldCorners(*pyramid->GetNode());
    const KRudVector4 apex = pyramid->GetNode()->EvaluateDefaultGlobalTransform().MultT(KRudVector4(1, 3, 1));
    WrittenLines();

    // This must follow the write and precede the import; the importer is then expected to put the
    // layer's node under Rud_Root.
    Settings().SetBoolProp("Import|AdvOptGrp|Dxf|ReferenceNode", true);
    KRudScene* back = KRudScene::Create(mManager.get(), "Back");
    KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
    ASSERT_TRUE(importer->Initialize(mFolder.Path("scene.dxf").c_str()) && importer->Import(back));
    importer->Destroy();
    KRudNode* read = back->FindNodeByName(KString("Pyramid"));
    ASSERT_TRUE(read && read->GetMesh());
    EXPECT_STREQ(read->GetParent()->GetName(), "Rud_Root");
    ExpectNear(WorldCorners(*read), written);
    // The apex is each triangle's last corner.
    const KPoints corners = WorldCorners(*read);
    // Four triangles and the base quad give 16 corners; index 2 below is the last corner of the
    // first triangle.
    ASSERT_EQ(corners.size(), 16u);
    ExpectNear({corners[2]}, {{apex[0], apex[1], apex[2]}});
}

// An independent reader finds our faces where the scene has them, corners
// in the same order, Z-up undone as our reader undoes it.
TEST_F(DxfWriterTest, AnotherReaderFindsTheFacesInWorldSpaceInTheirOrder)
{
    KRudMesh* pyramid = Pyramid();
    Settings().SetBoolProp("Export|AdvOptGrp|Dxf|Triangulate", false);
    WrittenLines();
    // Single precision steps by about 5e-7 between 4 and 8, where the largest coordinates lie, so
    // 1e-5 leaves room for rounding.
    ExpectNear(AssimpCorners(), WorldCorners(*pyramid->GetNode()), 1e-5);  // it reads single precision
}

// A node's geometric transform places its points, under its parents'
// transforms: our reader and another find them where the scene has them.
TEST_F(DxfWriterTest, TheGeometricTransformPlacesThePoints)
{
    KRudMesh* part = GeometricChild();
    const KPoints world = WorldCorners(*part->GetNode());
    WrittenLines();
    KRudNode* read = ReadBack()->FindNodeByName(KString("Part"));
    ASSERT_TRUE(read && read->GetMesh());
    ExpectNear(WorldCorners(*read), world, 1e-6);

    ExpectNear(AssimpCorners(), world, 1e-4);  // it reads single precision
    // The check that needs the optional package comes last, so the other two readers have been
    // compared before the test can be skipped.
    if (!EzdxfInstalled())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    ExpectNear(EzdxfCorners(mFolder.Path("scene.dxf"), mFolder.Path("")), world, 1e-6);
}

TEST_F(DxfWriterTest, AMeshBeyondSixteenBitCountsComesBackWholeFromTwoPolylines)
{
    // A strip of 20,000 quads over 40,002 points.
    KPoints points;
    KPolygons quads;
    // Column i adds points 2i and 2i + 1, and from the second column on a quad joins it to the one
    // before: i = 1 gives (0, 2, 3, 1). The 20,001 columns make 40,002 points, past 32,767, the
    // largest signed 16-bit number, while the 20,000 quads stay below it.
    for (int i = 0; i <= 20000; ++i) {
        points.push_back({double(i), 0, 0});
        points.push_back({double(i), 1, 0});
        if (i > 0)
            quads.push_back({2 * i - 2, 2 * i, 2 * i + 1, 2 * i - 1});
    }
    MeshNode("Strip", points, quads);
    Settings().SetBoolProp("Export|AdvOptGrp|Dxf|Triangulate", false);
    const std::vector<std::string> lines = WrittenLines();
    size_t polylines = 0;
    for (const std::string& line : lines)
        polylines += line == "POLYLINE";
    EXPECT_EQ(polylines, 2u);

    KRudScene* back = ReadBack();
    KRudNode* strip = back->FindNodeByName(KString("Strip"));
    ASSERT_TRUE(strip && strip->GetMesh());
    // The exact count shows that no quad is lost or written twice where the mesh is divided.
    EXPECT_EQ(strip->GetMesh()->GetPolygonCount(), 20000);
    // Every point is there; those the two halves share come once from each.
    std::set<std::pair<double, double>> distinct;
    const KRudMesh& mesh = *strip->GetMesh();
    for (int i = 0; i < mesh.GetControlPointsCount(); ++i)
        distinct.insert({mesh.GetControlPoints()[i][0], mesh.GetControlPoints()[i][1]});
    EXPECT_EQ(distinct.size(), 40002u);
    // Pairs sort by x and then y, so the last one is the far end of the strip; a second half with
    // wrongly numbered points would not reach it.
    EXPECT_EQ(*distinct.rbegin(), std::make_pair(20000.0, 1.0));
}

TEST_F(DxfWriterTest, FailedWritesKeepTheOldFileAndLeaveNoTemporaryFile)
{
    const std::string path = mFolder.Path("scene.dxf");
    KScratchFolder::SetContent(path, "old");
    KPoints points;
    // A VERTEX record takes 42 bytes before its coordinates, so 20,000 of them pass 840,000 bytes,
    // far over the limit below. The one polygon uses three points, so the test relies on unused
    // points being written too.
    for (int i = 0; i < 20000; ++i)
        points.push_back({i * 0.123456789, 1.0 / (i + 3), 0.5});
    MeshNode("Big", points, {{0, 1, 2}});
    {
        // The limit is held for this block only, so the later writes fail for their own reasons
        // and not for the file's size.
        KFileSizeLimit limit(100000);
        ASSERT_TRUE(limit.IsSet());
        EXPECT_FALSE(WriteScene<KRudWriterDxf>(path));
    }
    EXPECT_EQ(mError, KRudWriter::eOUT_OF_DISK_SPACE);

    // Options made for the OBJ writer are of the wrong type for this one and must be refused
    // before the old file is touched.
    KRudStreamOptions* foreign = KRudStreamOptionsObjWriter::Create(mManager.get(), "");
    EXPECT_FALSE(WriteScene<KRudWriterDxf>(path, foreign));
    EXPECT_EQ(mError, KRudWriter::eSTREAM_OPTIONS_NOT_SET);
    foreign->Destroy();
    KRudDocument* document = KRudDocument::Create(mManager.get(), "Document");
    // With no options of its own given, this write is to fail on the document, which is not a
    // scene.
    EXPECT_FALSE(WriteScene<KRudWriterDxf>(path, nullptr, document));
    EXPECT_EQ(mError, KRudWriter::eUNSUPPORTED_DOCUMENT_TYPE);

    // Checked after all three failures, so none of them may have replaced or emptied the file.
    EXPECT_EQ(KScratchFolder::Content(path), "old");
    // The list must match exactly, so a temporary file left by any of the failed writes would show
    // up here.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"scene.dxf"});
}

TEST_F(DxfWriterTest, TheRegistryMakesTheObjAndDxfWritersByExtension)
{
    MeshNode("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    const KRudIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
    KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
    for (const char* name : {"scene.obj", "scene.dxf"}) {
        SCOPED_TRACE(name);
        int format = -1;
        ASSERT_TRUE(registry->DetectWriterFileFormat(name, format));
        // The test owns the writer the registry makes. The exporter it was made with is destroyed
        // only after the loop, when both writers are gone.
        std::unique_ptr<KRudWriter> writer(registry->CreateWriter(*mManager, *exporter, format));
        ASSERT_TRUE(writer);
        EXPECT_TRUE(std::string(name) == "scene.obj" ? dynamic_cast<KRudWriterObj*>(writer.get()) != nullptr
                                                     : dynamic_cast<KRudWriterDxf*>(writer.get()) != nullptr);
        KRudStreamOptions* options = writer->GetWriteOptions();
        ASSERT_TRUE(writer->FileCreate(mFolder.Path(name).c_str()));
        EXPECT_TRUE(writer->Write(mScene, options));
        // The file is closed before its content is read below, so that everything written is in
        // it.
        EXPECT_TRUE(writer->FileClose());
        options->Destroy();
        // Both formats write the node's name as text, so one search serves for either file.
        EXPECT_NE(KScratchFolder::Content(mFolder.Path(name)).find("Tri"), std::string::npos);
    }
    exporter->Destroy();
}

}  // namespace
}  // namespace rudsdk_20102
