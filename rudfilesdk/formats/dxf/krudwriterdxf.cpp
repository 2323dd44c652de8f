/*
 * Writes a scene as a text DXF in a single pass: fixed header lines, a layer table, an empty
 * BLOCKS section and the entities. The fixed line arrays leave sections and tables open for the
 * code that follows them, so the order of output in Write matters. The nodes below the root are
 * walked twice, first for their LAYER records and then for their entities, both times between
 * BeginPreparation and EndPreparation. ColorToColorIndex reduces an RGB colour to a DXF colour
 * index by arithmetic, without a palette search.
 */
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"

#include <new>

#include "rudfilesdk/formats/dxf/internal/kruddxfwritertext.h"
#include "rudfilesdk/formats/dxf/kruddxfformat.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudscenepreparation.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

constexpr int kRenameForFile = 3;

// Group-code and value lines, two by two.
const char* const kHeader[] = {
    "999", "Durider Dxf writer for RUD", "  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1008",
    "  9", "$UCSORG", " 10", "0.0", " 20", "0.0", " 30", "0.0", "  9", "$UCSXDIR", " 10", "1.0", " 20", "0.0",
    " 30", "0.0", "  9", "$TILEMODE", " 70", "   1", "  9", "$UCSYDIR", " 10", "0.0", " 20", "1.0", " 30", "0.0",
    "  0", "ENDSEC", "  0", "SECTION", "  2", "TABLES"};
// Ends inside the LAYER table: Write has to follow it with the table's count, the layers and an
// ENDTAB.
const char* const kLineTypes[] = {"  0", "TABLE", "  2", "LTYPE", " 70", "   1", "  0", "LTYPE", "  2",
                                  "CONTINUOUS", " 70", "   64", "  3", "Solid line", " 72", "   65", " 73",
                                  "   0", " 40", "0.0", "  0", "ENDTAB", "  0", "TABLE", "  2", "LAYER"};
// The first ENDSEC closes the TABLES section that kHeader opened, and the last lines open
// ENTITIES, which Write closes.
const char* const kBlocks[] = {"  0", "ENDSEC", "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC",
                               "  0", "SECTION", "  2", "ENTITIES"};

template <size_t N>
void PutLines(KRudFileOutput& output, const char* const (&lines)[N])
{
    for (const char* line : lines) {
        output.Put(line);
        output.Put('\n');
    }
}

}  // namespace

KRudWriterDxf::KRudWriterDxf(KRudSdkManager& manager, int formatIndex) : KRudFileWriterBase(manager, formatIndex) {}

KRudWriterDxf::~KRudWriterDxf() = default;

KRudStreamOptions* KRudWriterDxf::GetWriteOptions() { return KRudStreamOptionsDxfWriter::Create(mManager, ""); }

void KRudWriterDxf::PrepareScene(KRudScene& scene, KRudScenePreparation& preparation)
{
    KRudPrepareScene(scene, *mManager, preparation, kRenameForFile, false);
}

bool KRudWriterDxf::Write(KRudDocument* document, KRudStreamOptions* options)
{
    return GuardWrite([&] {
        KRudScene* scene = StartWrite(document, KRudCast<KRudStreamOptionsDxfWriter>(options) != nullptr);
        if (!scene)
            return false;
        KRudNode* root = scene->GetRootNode();
        const KRudIOSettings* settings = KRudIOSettings::GetInstance();
        // Without a settings object both options count as on.
        const bool triangulate = !settings || settings->GetBoolProp(kDxfExportTriangulate, true);
        const bool deform = !settings || settings->GetBoolProp(kDxfExportDeformation, true);

        // The children are counted and walked only after this, so both passes see the prepared
        // scene.
        BeginPreparation(*scene);
        KRudFileOutput& output = GetOutput();
        PutLines(output, kHeader);
        const int childCount = root->GetChildCount();
        if (childCount > 0) {
            PutLines(output, kLineTypes);
            // This counts the nodes at all depths below the root, while WriteLayer passes over
            // those without a surface, so it is an upper bound on the records that follow.
            KRudDxfPutPair(output, " 70", root->GetChildCount(true));
            // The walk starts at the root's children, so the root itself gets no layer.
            for (int i = 0; i < childCount; ++i)
                KRudVisitNodes(*root->GetChild(i), [this](KRudNode& node) { WriteLayer(node); });
            output.Put("  0\nENDTAB\n");
        }
        PutLines(output, kBlocks);
        KRudWriterMesh mesh(*mManager);
        for (int i = 0; i < childCount; ++i) {
            KRudVisitNodes(*root->GetChild(i),
                           [&](KRudNode& node) { WriteEntities(node, mesh, triangulate, deform); });
        }
        output.Put("  0\nENDSEC\n  0\nEOF\n");
        // The result is kept so that EndPreparation runs whether or not the file was finished
        // well.
        const bool written = FinishWrite();
        EndPreparation();
        return written;
    });
}

void KRudWriterDxf::WriteLayer(KRudNode& node)
{
    if (!KRudWriterMesh::HasSurface(node))
        return;
    KRudFileOutput& output = GetOutput();
    // A hidden node of colour 5 is written as -5, which KRudReaderDxf reads back as a layer that
    // is off.
    const int color = KRudDxfNodeColor(node);
    output.Put("  0\nLAYER\n  2\n");
    output.Put(node.GetNameWithNameSpacePrefix().Buffer());
    output.Put("\n 70\n   0\n");
    // A negative colour turns the layer off.
    KRudDxfPutPair(output, " 62", node.GetVisibility() ? color : -color);
    output.Put("  6\nCONTINUOUS\n");
}

// Tries the exact colours, then the greys, then picks a hue by the order and spacing of the
// components and adjusts it for darkness and paleness. The limits assume components from 0 to 1.
int KRudWriterDxf::ColorToColorIndex(double r, double g, double b)
{
    struct KExact {
        double r, g, b;
        int index;
    };
    static const KExact kExact[] = {{1, 0, 0, 1},         {1, 1, 0, 2},         {0, 1, 0, 3},
                                    {0, 1, 1, 4},         {0, 0, 1, 5},         {1, 0, 1, 6},
                                    {1, 1, 1, 7},         {0.502, 0.502, 0.502, 8}, {0.753, 0.753, 0.753, 9},
                                    {0, 0, 0, 250}};
    // Only exactly equal components match here: (0.5, 0.5, 0.5) goes on to the grey test and
    // becomes 251.
    for (const KExact& exact : kExact) {
        if (r == exact.r && g == exact.g && b == exact.b)
            return exact.index;
    }
    // The components ranked, and the column of their order: RGB, RBG, GRB,
    // GBR, BRG, BGR from the largest down.
    double max, mid, min;
    int order;
    // On a tie the earlier test wins, so equal red and green count as red first.
    if (r >= g && r >= b) {
        max = r;
        order = g >= b ? 0 : 1;
        mid = g >= b ? g : b;
        min = g >= b ? b : g;
    } else if (g >= r && g >= b) {
        max = g;
        order = r >= b ? 2 : 3;
        mid = r >= b ? r : b;
        min = r >= b ? b : r;
    } else {
        max = b;
        order = r >= g ? 4 : 5;
        mid = r >= g ? r : g;
        min = r >= g ? g : r;
    }
    // Keeps a zero, negative or NaN maximum away from the divisions below.
    if (!(max > 0.0))
        return 250;  // nothing lit: black
    const double t = min / max;
    // The smallest component is over four fifths of the largest, so the colour is taken as a grey
    // and graded by its mean alone.
    if (t > 0.8) {
        const double mean = (max + mid + min) / 3.0;
        return mean < 0.4 ? 250 : mean < 0.53 ? 251 : mean < 0.66 ? 252 : mean < 0.8 ? 253 : mean < 0.93 ? 254 : 255;
    }
    static const int kHues[5][6] = {{50, 210, 50, 130, 210, 130},
                                    {40, 220, 60, 120, 200, 140},
                                    {30, 230, 70, 110, 190, 150},
                                    {20, 240, 80, 100, 180, 160},
                                    {10, 10, 90, 90, 170, 170}};
    const double u = mid / max;
    const double v = 1.0 - t;
    // u lies between t and 1, a span of v. The cuts at 1/8, 3/8, 5/8 and 7/8 of it lead from a
    // nearly pure primary (row 4) to two almost equal components (row 0).
    const int row = u > t + 7 * v / 8 ? 0 : u > t + 5 * v / 8 ? 1 : u > t + 3 * v / 8 ? 2 : u > t + v / 8 ? 3 : 4;
    int hue = kHues[row][order];
    if (max <= 0.85)
        hue += max > 0.6 ? 2 : max > 0.4 ? 4 : max > 0.2 ? 6 : 8;
    // For (0.2, 0.9, 0.4) the order is 3, t is 0.22 and u 0.44, giving row 3 and hue 100; 0.9 is
    // bright enough to add nothing, and this step makes it 101. The additions total at most 9, so
    // the result stays within 10 to 249.
    if (t > 0.2)
        hue += 1;
    return hue;
}

}  // namespace rudsdk_20102
