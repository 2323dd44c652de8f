// KRudReaderObj: free-form surfaces ("surf" blocks). Rational B-spline
// surfaces become NURBS, each under a node of its own as soon as its block
// has been read.

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "rudfilesdk/formats/obj/internal/krudobjstatements.h"
#include "rudfilesdk/formats/obj/krudreaderobj.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelement.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The value mCurveType holds after a "bspline" curve type; the two numberings must stay in step.
constexpr int kBSpline = 3;

// The parameter values of a "parm u" or "parm v" statement.
void ReadParameters(const KRudObjStatement& statement, KArrayTemplate<double>& u,
                    KArrayTemplate<double>& v)
{
    const char* direction = statement.mArgument;
    const char* text = KRudObjSkipWord(direction);
    if (!*text || (direction[0] != 'u' && direction[0] != 'v'))
        return;
    // Values are appended, so several "parm u" statements in one block add up to a single knot
    // list.
    KArrayTemplate<double>& values = direction[0] == 'u' ? u : v;
    for (text = KRudObjSkipBlanks(text); *text; text = KRudObjSkipBlanks(KRudObjSkipWord(text))) {
        double value;
        // A word that gives no number is left out and the rest still read: "parm u 0 x 1" adds 0
        // and 1.
        if (KRudObjReadNumbers(text, statement.mEnd, &value, 1) == 1)
            values.Add(value);
    }
}

}  // namespace

bool KRudReaderObj::ReadSurface(KRudObjStatementReader& statements,
                                const KRudObjStatement& statement)
{
    if (mCurveType == 0)
        return Corrupted("A surface before any curve type", statement.mLine);
    const int64_t line = statement.mLine;
    const int material = mMaterial;
    // Four parameter limits, then the control points as vertex corners; a
    // corner that does not read ends them.
    KArrayTemplate<int> controlPoints;
    const char* text = statement.mArgument;
    // The limits are passed over unread; the surface's extent comes from the knots alone.
    for (int limit = 0; limit < 4 && *text; ++limit)
        text = KRudObjSkipBlanks(KRudObjSkipWord(text));
    for (; *text; text = KRudObjSkipBlanks(KRudObjSkipWord(text))) {
        const char* next = text;
        const int64_t vertex = KRudObjReadInteger(text, statement.mEnd, next);
        if (next == text || vertex == 0)
            break;
        // An index that does not resolve into the vertices read so far is skipped, which leaves
        // the list short, so the count check below refuses the surface instead of shifting its
        // points.
        const int index = KRudObjResolveIndex(vertex, mVertices.GetCount());
        if (index >= 0 && controlPoints.Add(index) < 0)
            return OutOfMemory(line);
    }
    KArrayTemplate<double> uValues, vValues;
    KRudObjStatement inner;
    // The block is read through even for a surface that will be dropped, so that the caller goes
    // on after its "end". Only "parm" matters here; a "usemtl" inside the block changes nothing.
    while (statements.Next(inner)) {
        if (std::strcmp(inner.mKeyword, "end") == 0)
            break;
        if (std::strcmp(inner.mKeyword, "parm") == 0)
            ReadParameters(inner, uValues, vValues);
    }
    // Next also stops at the end of the file, which is no failure: a block without "end" still
    // gives its surface.
    if (!CheckStatementFailure(statements))
        return false;
    if (mCurveType != kBSpline || !mRational)
        return true;

    // The NURBS's U runs along the file's v and its V along the file's u.
    const int64_t uCount = int64_t(vValues.GetCount()) - mVDegree - 1;
    // A knot vector has points + degree + 1 values: 8 values at degree 3 give 4 points. With too
    // few values the count drops below 1, which is refused below.
    const int64_t vCount = int64_t(uValues.GetCount()) - mUDegree - 1;
    char refusal[160] = "";
    if (mUDegree < 1 || mVDegree < 1)
        std::snprintf(refusal, sizeof refusal, "a degree below 1");
    else if (uCount < 1 || vCount < 1)
        std::snprintf(refusal, sizeof refusal, "too few parameter values for its degrees");
    else if (uCount * vCount != controlPoints.GetCount())
        std::snprintf(refusal, sizeof refusal, "%" PRId64 " control points needed, %d given",
                      uCount * vCount, controlPoints.GetCount());
    // A refused surface costs only itself: the read goes on, with or without a warning.
    if (*refusal) {
        if (!mWarnings.Names("surfaces not imported"))
            return true;
        char warning[256];
        std::snprintf(warning, sizeof warning, "Surface on line %" PRId64 " not imported: %s\n",
                      line, refusal);
        mWarnings += warning;
        return true;
    }

    KRudNurb* nurb = KRudNurb::Create(mManager, "");
    if (!nurb)
        return OutOfMemory(line);
    mScene->AddMember(nurb);
    nurb->SetOrder(mVDegree + 1, mUDegree + 1);
    // The casts lose nothing: both counts are at least 1 and their product equals an int, the
    // number of control points.
    if (!nurb->InitControlPoints(int(uCount), KRudNurbsParameters::eOPEN, int(vCount),
                                 KRudNurbsParameters::eOPEN)) {
        nurb->Destroy();
        return OutOfMemory(line);
    }
    nurb->SetStep(3, 3);
    // The length is the NURBS's own knot count, which must match the values read: 4 points of
    // order 4 take 8 knots, the 8 values uCount came from.
    std::memcpy(nurb->GetUKnotVector(), vValues.GetArray(),
                sizeof(double) * size_t(nurb->GetUKnotCount()));
    std::memcpy(nurb->GetVKnotVector(), uValues.GetArray(),
                sizeof(double) * size_t(nurb->GetVKnotCount()));
    KRudVector4* points = nurb->GetControlPoints();
    // The file runs along its u first, vCount points to a row, while the NURBS's U varies fastest
    // here. With uCount 4 and vCount 5, point 7 is at file u 2, v 1 and lands at 2 * 4 + 1 = 9.
    for (int k = 0; k < controlPoints.GetCount(); ++k)
        points[int64_t(k % vCount) * uCount + k / vCount] = mVertices[controlPoints[k]];

    KRudNode* node = CreateNode(*mScene, mGroupName);
    if (!node) {
        nurb->Destroy();
        return OutOfMemory(line);
    }
    node->SetNodeAttribute(nurb);
    if (material >= 0) {
        const MaterialUse& use = *mMaterialUses[material];
        if (use.mMaterial)
            nurb->AddMaterial(use.mMaterial, 0, node);
        if (use.mTexture) {
            // U and V were exchanged above, so the texture's are too, to keep the image the file's
            // way round.
            use.mTexture->SetSwapUV(true);
            nurb->AddTexture(use.mTexture, 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
        }
    }
    // The node goes under the root even when a reference node is wanted, as BuildNodes makes that
    // one only after the last statement.
    mScene->GetRootNode()->AddChild(node);
    return true;
}

}  // namespace rudsdk_20102
