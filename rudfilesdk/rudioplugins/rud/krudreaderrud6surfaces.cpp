// NURBS, NURBS surface, patch, NURBS curve, trimmed surface and boundary
// blocks of RUD 6 and RUD 7 files, and the subdivision blocks of RUD 6
// files.
//
// Grid sizes, orders and level counts come from the file: a geometry is
// only sized once the values that must fill it are known to be present,
// so a count that the file does not back allocates nothing. Data errors
// are recorded on the field file and the geometry keeps what was read.

#include <cstdint>
#include <type_traits>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/krudlayer/krudboundary.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurb.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/krudlayer/krudpatch.h"
#include "rudfilesdk/krudplugins/krudlayer/krudsubdiv.h"
#include "rudfilesdk/krudplugins/krudlayer/krudtrimnurbssurface.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"
#include "rudfilesdk/rudioplugins/rud/krudrudmeshblocks.h"
#include "rudfilesdk/rudioplugins/rud/krudrudsurfaceblocks.h"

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

// The number of values of a field's first instance; 0 when it is absent.
// The instance stays unread.
int ValueCount(KRud& rud, const char* name)
{
    return rud.FieldReadBeginInstance(name, 0) ? rud.FieldReadGetCount() : 0;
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

// "Points": x, y, z, w per control point of the geometry; a weight of at
// most 0.00001 is reported and kept.
void ReadWeightedPoints(KRud& rud, KRudGeometry& geometry, KGeometryErrors& errors,
                        const char* weightError)
{
    if (!rud.FieldReadBegin("Points"))
        return;
    KRudVector4* points = geometry.GetControlPoints();
    const int count = geometry.GetControlPointsCount();
    for (int i = 0; points && i < count; ++i) {
        double xyzw[4];
        rud.FieldRead4Doubles(xyzw);
        points[i] = KRudVector4(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
        if (xyzw[3] <= 0.00001)
            errors.Report(KRud::eINVALID_DATA, weightError);
    }
    rud.FieldReadEnd();
}

// The first count values of a field into values.
template <typename T>
void ReadFirstValues(KRud& rud, const char* name, T* values, int count)
{
    if (!values || !rud.FieldReadBegin(name))
        return;
    for (int i = 0; i < count; ++i) {
        if constexpr (std::is_same<T, int>::value)
            values[i] = rud.FieldReadInt();
        else
            values[i] = rud.FieldReadDouble();
    }
    rud.FieldReadEnd();
}

// Whether the knot vectors a U x V grid of the surface's orders and the
// forms needs are backed by the values of "KnotVectorU" and "KnotVectorV"
// (at least as many, or exactly as many with exact); each short one is
// reported.
bool KnotsPresent(KRud& rud, const KRudNurbsParameters& surface, const int counts[2],
                  const int forms[2], bool exact, KGeometryErrors& errors)
{
    const int knotCounts[2] = {
        KRudNurbsParameters::KnotCount(counts[0], surface.GetUOrder(), forms[0]),
        KRudNurbsParameters::KnotCount(counts[1], surface.GetVOrder(), forms[1])};
    const char* const names[2] = {"KnotVectorU", "KnotVectorV"};
    const char* const texts[2] = {kKnotsUError, kKnotsVError};
    bool present = true;
    for (int i = 0; i < 2; ++i) {
        const int values = ValueCount(rud, names[i]);
        if (exact ? values != knotCounts[i] : values < knotCounts[i]) {
            errors.Report(KRud::eCOUNT_ERROR, texts[i]);
            present = false;
        }
    }
    return present;
}

// Whether "Points" holds exactly perPoint values per point of a U x V
// grid; reported when not.
bool GridPointsPresent(KRud& rud, const int counts[2], int perPoint, bool exact,
                       KGeometryErrors& errors)
{
    const int64_t needed = int64_t(counts[0]) * counts[1] * perPoint;
    const int64_t values = ValueCount(rud, "Points");
    const bool present =
        counts[0] >= 0 && counts[1] >= 0 && (exact ? values == needed : values >= needed);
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
    if (!ReadIntPair(rud, "Dimensions", counts) || !GridPointsPresent(rud, counts, 4, true, errors) ||
        !KnotsPresent(rud, surface, counts, forms, exactKnots, errors) ||
        !surface.InitControlPoints(counts[0], forms[0], counts[1], forms[1]))
        return false;
    ReadWeightedPoints(rud, surface, errors, kWeightError);
    ReadFirstValues(rud, "KnotVectorU", surface.GetUKnotVector(), surface.GetUKnotCount());
    ReadFirstValues(rud, "KnotVectorV", surface.GetVKnotVector(), surface.GetVKnotCount());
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
            if (ValueCount(rud, names[i]) != counts[i])
                errors.Report(KRud::eCOUNT_ERROR, texts[i]);
            else
                ReadFirstValues(rud, names[i], multiplicities[i], counts[i]);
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
    const bool sized = ReadIntPair(rud, "Dimensions", counts) &&
                       GridPointsPresent(rud, counts, 3, false, errors) &&
                       patch.InitControlPoints(counts[0], types[0], counts[1], types[1]);
    ReadSurfaceDisplay(rud, patch);
    int flags[2];
    if (ReadIntPair(rud, "Closed", flags))
        patch.SetClosed(flags[0] != 0, flags[1] != 0);
    if (ReadIntPair(rud, "UCapped", flags))
        patch.SetUCapped(flags[0] != 0, flags[1] != 0);
    if (ReadIntPair(rud, "VCapped", flags))
        patch.SetVCapped(flags[0] != 0, flags[1] != 0);
    if (sized && rud.FieldReadBegin("Points")) {
        KRudVector4* points = patch.GetControlPoints();
        for (int i = 0; points && i < patch.GetControlPointsCount(); ++i) {
            double xyz[3];
            rud.FieldRead3Doubles(xyz);
            points[i] = KRudVector4(xyz[0], xyz[1], xyz[2], 1.0);
        }
        rud.FieldReadEnd();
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
    const int values = ValueCount(rud, "Points");
    if (!errors.Any() && rud.FieldGetInstanceCount("Points") > 0) {
        if (values % 4 != 0) {
            errors.Report(KRud::eCOUNT_ERROR, kPointsError);
        } else {
            // The knots the order asks for must be there before the
            // curve is sized by it.
            const int64_t order = curve.GetOrder();
            const int64_t n = values / 4;
            const int64_t knots = form == KRudNurbsCurve::ePERIODIC ? n + 2 * order - 1
                                  : form == KRudNurbsCurve::eCLOSED ? n + order + 1
                                                                    : n + order;
            if (ValueCount(rud, "KnotVector") != knots) {
                errors.Report(KRud::eINVALID_DATA, kCurveKnotsError);
            } else if (curve.InitControlPoints(int(n), static_cast<KRudNurbsCurve::EForm>(form))) {
                ReadWeightedPoints(rud, curve, errors, kWeightError);
                ReadFirstValues(rud, "KnotVector", curve.GetKnotVector(), curve.GetKnotCount());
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
