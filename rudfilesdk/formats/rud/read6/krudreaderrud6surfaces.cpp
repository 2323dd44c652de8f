// NURBS, NURBS surface, patch, NURBS curve, trimmed surface and boundary
// blocks of RUD 6 and RUD 7 files, and the subdivision blocks of RUD 6
// files.
//
// Grid sizes, orders and level counts come from the file: a geometry is
// only sized once the values that must fill it are known to be present,
// so a count that the file does not back allocates nothing. Data errors
// are recorded on the field file and the geometry keeps what was read.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmeshblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnumberlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsurfaceblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudsurfacegrid.h"
#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"

namespace rudsdk_20102 {

namespace {

const char kNurbFormError[] = "Type of nurb unknown (invalid data).";
const char kCurveFormError[] = "Type of nurbs curve unknown (invalid data).";
const char kPointsError[] = "Control point definition error (wrong number of data).";
const char kWeightError[] = "Weight of control point must be greater than 0 (invalid data).";
const char kMultiplicityUError[] = "Multiplicity U definition error (wrong number of data).";
const char kMultiplicityVError[] = "Multiplicity V definition error (wrong number of data).";
const char kKnotsUError[] = "U knot vector definition error (wrong number of data).";
const char kKnotsVError[] = "V knot vector definition error (wrong number of data).";
const char kCurveKnotsError[] = "Knot vector definition error (wrong number of data).";

// More levels than any subdivision surface is built with: the list holds
// one entry per level, so a larger count is refused.
constexpr int kMaxSubdivLevels = 64;

// Records a data error; the read of the geometry goes on.
class KGeometryErrors {
public:
    explicit KGeometryErrors(KRud& rud) : mRud(rud) {}
    void Report(int code, const char* text)
    {
        mRud.GetError().SetLastError(code, text);
        mReported = true;
    }
    bool Any() const { return mReported; }

private:
    KRud& mRud;
    bool mReported = false;
};

// The list of field name into values: false, leaving them empty, when the
// list was refused (the fault is reported on the field file then); an
// absent field gives no values.
template <typename T>
bool ReadList(KRud& rud, const char* name, const KRudObject& owner, std::vector<T>& values)
{
    return KRudReadNumbers(rud, name, owner, values) != KRudListRead::eREFUSED;
}

// The surface form words: "Periodic" 0, "Closed" 1, "Open" 2 in any case;
// -1 for any other.
int SurfaceForm(const KString& word)
{
    if (word.CompareNoCase("Periodic") == 0)
        return KRudNurbsParameters::ePERIODIC;
    if (word.CompareNoCase("Closed") == 0)
        return KRudNurbsParameters::eCLOSED;
    if (word.CompareNoCase("Open") == 0)
        return KRudNurbsParameters::eOPEN;
    return -1;
}

// "Form": the U and V form words; an unknown one is reported and gives 0,
// as "Closed" does with closedIsPeriodic.
void ReadSurfaceForms(KRud& rud, KGeometryErrors& errors, bool closedIsPeriodic, int forms[2])
{
    forms[0] = forms[1] = 0;
    if (!rud.FieldReadBegin("Form"))
        return;
    for (int i = 0; i < 2; ++i) {
        int form = SurfaceForm(KString(rud.FieldReadString()));
        if (form < 0)
            errors.Report(KRud::eINVALID_DATA, kNurbFormError);
        if (form < 0 || (closedIsPeriodic && form == KRudNurbsParameters::eCLOSED))
            form = KRudNurbsParameters::ePERIODIC;
        forms[i] = form;
    }
    rud.FieldReadEnd();
}

// "SurfaceDisplay" (mode, U step, V step), then "Step" (U step, V step).
template <typename Surface>
void ReadSurfaceDisplay(KRud& rud, Surface& surface)
{
    if (rud.FieldReadBegin("SurfaceDisplay")) {
        surface.SetSurfaceMode(rud.FieldReadInt());
        const int uStep = rud.FieldReadInt();
        surface.SetStep(uStep, rud.FieldReadInt());
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Step")) {
        const int uStep = rud.FieldReadInt();
        surface.SetStep(uStep, rud.FieldReadInt());
        rud.FieldReadEnd();
    }
}

// Two ints of a field; false when it is absent.
bool ReadIntPair(KRud& rud, const char* name, int pair[2])
{
    if (!rud.FieldReadBegin(name))
        return false;
    pair[0] = rud.FieldReadInt();
    pair[1] = rud.FieldReadInt();
    rud.FieldReadEnd();
    return true;
}

// x, y, z, w per control point of the geometry from values; a weight of at
// most 0.00001 is reported and kept.
void SetWeightedPoints(const std::vector<double>& values, KRudGeometry& geometry,
                       KGeometryErrors& errors, const char* weightError)
{
    KRudVector4* points = geometry.GetControlPoints();
    const int count = std::min(geometry.GetControlPointsCount(), int(values.size() / 4));
    for (int i = 0; points && i < count; ++i) {
        const double* xyzw = values.data() + 4 * i;
        points[i] = KRudVector4(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
        if (xyzw[3] <= 0.00001)
            errors.Report(KRud::eINVALID_DATA, weightError);
    }
}

// The first count values into target.
template <typename T>
void CopyFirst(const std::vector<T>& values, T* target, int count)
{
    if (target)
        std::copy_n(values.begin(), std::min(size_t(std::max(count, 0)), values.size()), target);
}

// Whether the knot vectors a U x V grid of the surface's orders and the
// forms needs are backed by the knots read (at least as many, or exactly as
// many with exact); each short one is reported.
bool KnotsPresent(const KRudNurbsParameters& surface, const int counts[2], const int forms[2],
                  const std::vector<double> knots[2], bool exact, KGeometryErrors& errors)
{
    const int knotCounts[2] = {
        KRudNurbsParameters::KnotCount(counts[0], surface.GetUOrder(), forms[0]),
        KRudNurbsParameters::KnotCount(counts[1], surface.GetVOrder(), forms[1])};
    const char* const texts[2] = {kKnotsUError, kKnotsVError};
    bool present = true;
    for (int i = 0; i < 2; ++i) {
        const int64_t values = int64_t(knots[i].size());
        if (exact ? values != knotCounts[i] : values < knotCounts[i]) {
            errors.Report(KRud::eCOUNT_ERROR, texts[i]);
            present = false;
        }
    }
    return present;
}

// Whether values holds exactly (or, without exact, at least) perPoint
// values per point of a U x V grid; reported when not, and for a grid of
// more points than an int counts.
bool GridPointsPresent(const int counts[2], size_t values, int perPoint, bool exact,
                       KGeometryErrors& errors)
{
    int points = 0;
    const bool sized = KRudGridPointCount(counts[0], counts[1], points);
    const uint64_t needed = uint64_t(points) * uint64_t(perPoint);
    const bool present = sized && (exact ? values == needed : values >= needed);
    if (!present)
        errors.Report(KRud::eCOUNT_ERROR, kPointsError);
    return present;
}

}  // namespace

namespace {

// What both NURBS surface models store alike: the orders (orderName), the
// forms ("Closed" read as periodic with closedIsPeriodic), the display and
// steps, "Dimensions" with the points and the knot vectors (exactKnots:
// exactly the knot counts, else at least). False when the grid was not
// sized; counts then holds what "Dimensions" gave.
template <typename Surface>
bool ReadSurfaceGrid(KRud& rud, Surface& surface, const char* orderName, bool closedIsPeriodic,
                     bool exactKnots, KGeometryErrors& errors, int counts[2])
{
    int orders[2];
    if (ReadIntPair(rud, orderName, orders))
        surface.SetOrder(orders[0], orders[1]);
    int forms[2];
    ReadSurfaceForms(rud, errors, closedIsPeriodic, forms);
    ReadSurfaceDisplay(rud, surface);
    if (!ReadIntPair(rud, "Dimensions", counts))
        return false;
    std::vector<double> points;
    std::vector<double> knots[2];
    if (!ReadList(rud, "Points", surface, points) ||
        !ReadList(rud, "KnotVectorU", surface, knots[0]) ||
        !ReadList(rud, "KnotVectorV", surface, knots[1]) ||
        !GridPointsPresent(counts, points.size(), 4, true, errors) ||
        !KnotsPresent(surface, counts, forms, knots, exactKnots, errors) ||
        !surface.InitControlPoints(counts[0], forms[0], counts[1], forms[1]))
        return false;
    SetWeightedPoints(points, surface, errors, kWeightError);
    CopyFirst(knots[0], surface.GetUKnotVector(), surface.GetUKnotCount());
    CopyFirst(knots[1], surface.GetVKnotVector(), surface.GetVKnotCount());
    return true;
}

}  // namespace

bool KRudReadNurbGrid(KRud& rud, KRudNurb& nurb, const KRudNurbRules& rules)
{
    KGeometryErrors errors(rud);
    const int version = rud.FieldReadNamedInt("NurbVersion", 0);
    int counts[2];
    if (ReadSurfaceGrid(rud, nurb, "NurbOrder", version < rules.mFirstClosedVersion,
                        rules.mExactKnots, errors, counts)) {
        const char* const names[2] = {"MultiplicityU", "MultiplicityV"};
        const char* const texts[2] = {kMultiplicityUError, kMultiplicityVError};
        int* const multiplicities[2] = {nurb.GetUMultiplicityVector(),
                                        nurb.GetVMultiplicityVector()};
        for (int i = 0; i < 2; ++i) {
            std::vector<int> values;
            if (!ReadList(rud, names[i], nurb, values))
                continue;
            if (int64_t(values.size()) != counts[i])
                errors.Report(KRud::eCOUNT_ERROR, texts[i]);
            else
                CopyFirst(values, multiplicities[i], counts[i]);
        }
    }
    return !errors.Any();
}

const KRudClassId* KRudReaderRudBase::GeometryClassOf(const KString& subType)
{
    static const struct {
        const char* mSubType;
        const KRudClassId* mClassId;
    } kClasses[] = {{"Mesh", &KRudMesh::ClassId},
                    {"Nurb", &KRudNurb::ClassId},
                    {"NurbsSurface", &KRudNurbsSurface::ClassId},
                    {"Patch", &KRudPatch::ClassId},
                    {"NurbsCurve", &KRudNurbsCurve::ClassId},
                    {"TrimNurbsSurface", &KRudTrimNurbsSurface::ClassId},
                    {"Boundary", &KRudBoundary::ClassId}};
    for (const auto& row : kClasses) {
        if (subType == row.mSubType)
            return row.mClassId;
    }
    return nullptr;
}

void KRudReaderRudBase::ReadGeometryBlock(KRudGeometry& geometry)
{
    if (auto* mesh = KRudCast<KRudMesh>(&geometry))
        ReadMesh(*mesh);
    else if (auto* nurb = KRudCast<KRudNurb>(&geometry))
        ReadNurb(*nurb);
    else if (auto* surface = KRudCast<KRudNurbsSurface>(&geometry))
        ReadNurbsSurface(*surface);
    else if (auto* patch = KRudCast<KRudPatch>(&geometry))
        ReadPatch(*patch);
    else if (auto* curve = KRudCast<KRudNurbsCurve>(&geometry))
        ReadNurbsCurve(*curve);
    else if (auto* trimmed = KRudCast<KRudTrimNurbsSurface>(&geometry))
        ReadTrimNurbsSurface(*trimmed);
    else if (auto* boundary = KRudCast<KRudBoundary>(&geometry))
        ReadBoundary(*boundary);
}

bool KRudReaderRudBase::ReadNurb(KRudNurb& nurb)
{
    ReadLeadingProperties(nurb);
    const bool read = KRudReadNurbGrid(*mRud, nurb, kRudNurbRules6);
    ReadLayersLinksAndShapes(nurb);
    return read;
}

bool KRudReaderRudBase::ReadNurbsSurface(KRudNurbsSurface& surface)
{
    KRud& rud = *mRud;
    KGeometryErrors errors(rud);
    rud.FieldReadNamedInt("NurbsSurfaceVersion", 0);
    ReadLeadingProperties(surface);
    int counts[2];
    ReadSurfaceGrid(rud, surface, "NurbsSurfaceOrder", false, true, errors, counts);
    surface.SetFlipNormals(rud.FieldReadNamedInt("FlipNormals", 0) != 0);
    ReadLayersLinksAndShapes(surface);
    ReadTrailingProperties(surface);
    return !errors.Any();
}

namespace {

// "Bezier" 0, "BezierQuadric" 1, "Cardinal" 2, "BSpline" 3 in any case;
// else 4 (linear).
int ReadPatchType(const KString& word)
{
    static const char* const kWords[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline"};
    for (int i = 0; i < 4; ++i)
        if (word.CompareNoCase(kWords[i]) == 0)
            return i;
    return KRudPatch::eLINEAR;
}

}  // namespace

void KRudReadPatchGrid(KRud& rud, KRudPatch& patch)
{
    KGeometryErrors errors(rud);
    rud.FieldReadNamedInt("PatchVersion", 100);
    int types[2] = {KRudPatch::eLINEAR, KRudPatch::eLINEAR};
    if (rud.FieldReadBegin("PatchType")) {
        types[0] = ReadPatchType(KString(rud.FieldReadString()));
        types[1] = ReadPatchType(KString(rud.FieldReadString()));
        rud.FieldReadEnd();
    }
    int counts[2];
    std::vector<double> values;
    const bool sized = ReadIntPair(rud, "Dimensions", counts) &&
                       ReadList(rud, "Points", patch, values) &&
                       GridPointsPresent(counts, values.size(), 3, false, errors) &&
                       patch.InitControlPoints(counts[0], types[0], counts[1], types[1]);
    ReadSurfaceDisplay(rud, patch);
    int flags[2];
    if (ReadIntPair(rud, "Closed", flags))
        patch.SetClosed(flags[0] != 0, flags[1] != 0);
    if (ReadIntPair(rud, "UCapped", flags))
        patch.SetUCapped(flags[0] != 0, flags[1] != 0);
    if (ReadIntPair(rud, "VCapped", flags))
        patch.SetVCapped(flags[0] != 0, flags[1] != 0);
    KRudVector4* points = sized ? patch.GetControlPoints() : nullptr;
    for (int i = 0; points && i < patch.GetControlPointsCount(); ++i) {
        const double* xyz = values.data() + 3 * i;
        points[i] = KRudVector4(xyz[0], xyz[1], xyz[2], 1.0);
    }
}

bool KRudReaderRudBase::ReadPatch(KRudPatch& patch)
{
    ReadLeadingProperties(patch);
    KRudReadPatchGrid(*mRud, patch);
    ReadLayersLinksAndShapes(patch);
    return true;
}

bool KRudReaderRud6::ReadSubdiv(KRudSubdiv& subdiv)
{
    KRud& rud = *mRud;
    rud.FieldReadNamedInt("GeometryVersion", 0);
    const int levels = rud.FieldReadNamedInt("LevelCount", 0);
    if (levels < 0 || levels > kMaxSubdivLevels)
        rud.GetError().SetLastError(KRud::eINVALID_DATA,
                                    "Subdivision level count out of range (invalid data).");
    else
        subdiv.InitSubdivLevel(levels, 0, 3);
    subdiv.SetCurrentLevel(rud.FieldReadNamedInt("CurrentLevel", 0));
    subdiv.SetSmoothness(rud.FieldReadNamedInt("Smoothness", 0));
    // The level meshes may come later in the file: they are looked up once
    // every object is read.
    mSubdivLevelMeshes.push_back({&subdiv, rud.FieldReadNamedString("BaseMesh", ""),
                                  rud.FieldReadNamedString("FinestMesh", "")});
    ReadPropertiesAndFlags(&subdiv, rud, true);
    return true;
}

bool KRudReaderRudBase::ReadNurbsCurve(KRudNurbsCurve& curve)
{
    KRud& rud = *mRud;
    KGeometryErrors errors(rud);
    rud.FieldReadNamedInt("NurbsCurveVersion", 0);
    ReadLeadingProperties(curve);
    if (rud.FieldReadBegin("Order")) {
        curve.SetOrder(rud.FieldReadInt());
        rud.FieldReadEnd();
    }
    // The curve numbers its forms the other way round from the surfaces.
    int form = -1;
    if (rud.FieldReadBegin("Form")) {
        const int surfaceForm = SurfaceForm(KString(rud.FieldReadString()));
        if (surfaceForm < 0)
            errors.Report(KRud::eINVALID_DATA, kCurveFormError);
        else
            form = 2 - surfaceForm;
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Dimension")) {
        curve.SetDimension(rud.FieldReadInt());
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Rational")) {
        curve.SetRational(rud.FieldReadInt() != 0);
        rud.FieldReadEnd();
    }
    std::vector<double> points;
    std::vector<double> knots;
    if (!errors.Any() && rud.FieldGetInstanceCount("Points") > 0 &&
        ReadList(rud, "Points", curve, points) && ReadList(rud, "KnotVector", curve, knots)) {
        if (points.size() % 4 != 0) {
            errors.Report(KRud::eCOUNT_ERROR, kPointsError);
        } else {
            // The knots the order asks for must be there before the
            // curve is sized by it.
            const int64_t order = curve.GetOrder();
            const int64_t n = int64_t(points.size() / 4);
            const int64_t knotCount = form == KRudNurbsCurve::ePERIODIC ? n + 2 * order - 1
                                      : form == KRudNurbsCurve::eCLOSED ? n + order + 1
                                                                        : n + order;
            if (int64_t(knots.size()) != knotCount) {
                errors.Report(KRud::eINVALID_DATA, kCurveKnotsError);
            } else if (curve.InitControlPoints(int(n), static_cast<KRudNurbsCurve::EForm>(form))) {
                SetWeightedPoints(points, curve, errors, kWeightError);
                CopyFirst(knots, curve.GetKnotVector(), curve.GetKnotCount());
            }
        }
    }
    ReadTrailingProperties(curve);
    return !errors.Any();
}

bool KRudReaderRudBase::ReadTrimNurbsSurface(KRudTrimNurbsSurface& surface)
{
    mRud->FieldReadNamedInt("TrimmedNurbVersion", 0);
    ReadLeadingProperties(surface);
    const bool present = mRud->FieldReadBegin("FlipNormals");
    if (present) {
        surface.SetFlipNormals(mRud->FieldReadInt() != 0);
        mRud->FieldReadEnd();
    }
    ReadLayer(surface);
    return present;
}

bool KRudReaderRudBase::ReadBoundary(KRudBoundary& boundary)
{
    mRud->FieldReadNamedInt("BoundaryVersion", 0);
    ReadObjectProperties(boundary, true);
    return true;
}

}  // namespace rudsdk_20102
