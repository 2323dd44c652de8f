// A node's stack of transform elements as matrices.

#include "rudfilesdk/formats/collada/read/internal/krudcolladatransformstack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"

namespace rudsdk_20102 {
namespace ColladaTransformStack {

namespace {

using ColladaXml::IsNamed;

// The parts of the pivot model in the order a stack writes them out.
enum class Part {
    eORIGIN,
    eTRANSLATION,
    eROTATION_OFFSET,
    eROTATION_PIVOT,
    ePRE_ROTATION,
    eROTATION,
    ePOST_ROTATION,
    eROTATION_PIVOT_INVERSE,
    eSCALING_OFFSET,
    eSCALING_PIVOT,
    eSCALING,
    eSCALING_PIVOT_INVERSE,
    eNONE  // no part of the model
};

bool IsAnyOf(const char* text, std::initializer_list<const char*> texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [text](const char* candidate) { return std::strcmp(text, candidate) == 0; });
}

Part PartOf(const xmlNode* element, const char* sid)
{
    if (IsNamed(element, "translate")) {
        static const struct {
            const char* mSid;
            Part mPart;
        } kTranslations[] = {{"origin", Part::eORIGIN},
                             {"rotatePivotTranslation", Part::eROTATION_OFFSET},
                             {"rotatePivot", Part::eROTATION_PIVOT},
                             {"rotatePivotInverse", Part::eROTATION_PIVOT_INVERSE},
                             {"scalePivotTranslation", Part::eSCALING_OFFSET},
                             {"scalePivot", Part::eSCALING_PIVOT},
                             {"scalePivotInverse", Part::eSCALING_PIVOT_INVERSE}};
        for (const auto& translation : kTranslations) {
            if (std::strcmp(sid, translation.mSid) == 0)
                return translation.mPart;
        }
        return Part::eTRANSLATION;
    }
    if (IsNamed(element, "rotate")) {
        if (IsAnyOf(sid, {"jointOrientX", "jointOrientY", "jointOrientZ"}))
            return Part::ePRE_ROTATION;
        if (IsAnyOf(sid, {"post-rotationX", "post-rotationY", "post-rotationZ"}))
            return Part::ePOST_ROTATION;
        return Part::eROTATION;
    }
    return IsNamed(element, "scale") ? Part::eSCALING : Part::eNONE;
}

// The first count numbers of an element's text.
template <int count>
void ReadNumbers(const xmlNode* element, double (&numbers)[count])
{
    const ColladaText text(element);
    const char* cursor = text.Begin();
    for (double& number : numbers)
        number = ColladaXml::ParseFloat(cursor);
}

KRudVector4 VectorOf(const xmlNode* element)
{
    double xyz[3];
    ReadNumbers(element, xyz);
    return KRudVector4(xyz[0], xyz[1], xyz[2], 0.0);
}

KRudAffineMatrix RotationMatrix(const xmlNode* rotate)
{
    double numbers[4];
    ReadNumbers(rotate, numbers);
    KRudVector4 axis(numbers[0], numbers[1], numbers[2], 0.0);
    axis.Normalize();
    const double half = numbers[3] * kRudDegreesToHalfRadians;
    const double quaternion[4] = {axis[0] * std::sin(half), axis[1] * std::sin(half),
                                  axis[2] * std::sin(half), std::cos(half)};
    KRudAffineMatrix matrix;
    QuaternionToRotationMatrix(matrix.Data(), quaternion);
    return matrix;
}

// The principal axis (0 X, 1 Y, 2 Z) the direction is, each component
// within 1e-6; -1 for any other direction.
int PrincipalAxis(double x, double y, double z)
{
    const KRudVector4 direction(x, y, z, 0.0);
    for (int axis = 0; axis < 3; ++axis) {
        KRudVector4 principal(0.0, 0.0, 0.0, 0.0);
        principal[axis] = 1.0;
        if (direction == principal)
            return axis;
    }
    return -1;
}

// Rows x, y, z and w, the last the translation.
KRudAffineMatrix RowsMatrix(const KRudVector4& x, const KRudVector4& y, const KRudVector4& z,
                            const KRudVector4& w)
{
    KRudAffineMatrix matrix;
    const KRudVector4* rows[] = {&x, &y, &z, &w};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            matrix[row][column] = (*rows[row])[column];
    }
    return matrix;
}

KRudAffineMatrix LookAtMatrix(const xmlNode* lookAt)
{
    double numbers[9];
    ReadNumbers(lookAt, numbers);
    const KRudVector4 eye(numbers[0], numbers[1], numbers[2], 0.0);
    const KRudVector4 interest(numbers[3], numbers[4], numbers[5], 0.0);
    const KRudVector4 up(numbers[6], numbers[7], numbers[8], 0.0);
    KRudVector4 back = eye - interest;
    back.Normalize();
    KRudVector4 side = up.CrossProduct(back);
    side.Normalize();
    // An eye on its interest, or an up vector along the view, gives no
    // direction: the frame then only moves to the eye.
    if (side.Length() == 0.0)
        return RowsMatrix({1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, eye);
    return RowsMatrix(side, back.CrossProduct(side), back, eye);
}

// Points move along the shifted axis, by as much as they lie along the
// part of the turned axis across it: the turned axis then makes the
// angle with where it was.
KRudAffineMatrix SkewMatrix(const xmlNode* skew)
{
    double numbers[7];
    ReadNumbers(skew, numbers);
    KRudVector4 turned(numbers[1], numbers[2], numbers[3], 0.0);
    KRudVector4 shifted(numbers[4], numbers[5], numbers[6], 0.0);
    turned.Normalize();
    shifted.Normalize();
    const double along = turned[0] * shifted[0] + turned[1] * shifted[1] + turned[2] * shifted[2];
    KRudVector4 across = turned - shifted * along;
    const double acrossLength = across.Length();
    KRudAffineMatrix matrix;
    if (acrossLength < 1e-12 || shifted.Length() == 0.0)
        return matrix;
    across /= acrossLength;
    const double turn = std::atan2(along, acrossLength) + numbers[0] * kRudDegreesToRadians;
    const double shift = std::tan(turn) - along / acrossLength;
    if (!std::isfinite(shift))
        return matrix;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            matrix[row][column] += shift * across[row] * shifted[column];
    }
    return matrix;
}

// The directions right, up and in (towards the viewer) of an up axis, as
// rows.
const double (&AxesOf(int upAxis))[3][3]
{
    static const double kAxes[3][3][3] = {
        {{0.0, -1.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}},  // X_UP
        {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}},   // Y_UP
        {{1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, {0.0, -1.0, 0.0}},  // Z_UP
    };
    return kAxes[upAxis >= 0 && upAxis < 3 ? upAxis : 1];
}

}  // namespace

bool ReadPivotModel(std::vector<KRudColladaTransformStep>& steps, KRudColladaPivotModel& model)
{
    using Model = KRudColladaPivotModel;
    // Where each part of the stack goes in the model; the pivot inverses
    // and the origin go nowhere of their own.
    static const Model::EPart kModelParts[] = {
        Model::ePART_COUNT,     Model::eTRANSLATION,    Model::eROTATION_OFFSET, Model::eROTATION_PIVOT,
        Model::ePRE_ROTATION,   Model::eROTATION,       Model::ePOST_ROTATION,   Model::ePART_COUNT,
        Model::eSCALING_OFFSET, Model::eSCALING_PIVOT,  Model::eSCALING,         Model::ePART_COUNT};
    Part last = Part::eORIGIN;
    int lastAxis = -1;
    // The origin, and the pivots' inverses.
    KRudVector4 origin(0.0, 0.0, 0.0, 0.0);
    bool originGiven = false;
    KRudVector4 inverses[2];
    bool inversesGiven[2] = {false, false};
    for (size_t i = 0; i < steps.size(); ++i) {
        KRudColladaTransformStep& step = steps[i];
        const ColladaText sid(step.mSid);
        const Part part = PartOf(step.mElement, sid.Begin());
        const bool rotation = part == Part::ePRE_ROTATION || part == Part::eROTATION ||
                              part == Part::ePOST_ROTATION;
        if (part == Part::eNONE || part < last || (i > 0 && part == last && !rotation))
            return false;
        // An origin only adds to the translation right after it.
        if (originGiven && part != Part::eTRANSLATION)
            return false;
        double numbers[4];
        ReadNumbers(step.mElement, numbers);
        const KRudVector4 vector(numbers[0], numbers[1], numbers[2], 0.0);
        const Model::EPart modelPart = kModelParts[static_cast<int>(part)];
        if (rotation) {
            const int axis = PrincipalAxis(numbers[0], numbers[1], numbers[2]);
            if (axis < 0)
                return false;
            if (part == Part::eROTATION) {
                if (model.mAxisPositions[axis] >= 0)
                    return false;
                model.mAxisPositions[axis] = model.mAxisRotations++;
                step.mAnimated = "rotate";
                step.mAxis = axis;
            } else if (part == last && axis >= lastAxis) {
                // The model's pre- and post-rotations are Euler XYZ: X acts
                // first, and comes last in the stack.
                return false;
            }
            lastAxis = axis;
            model.mParts[modelPart][axis] = numbers[3];
        } else if (part == Part::eORIGIN) {
            origin = vector;
            originGiven = true;
        } else if (part == Part::eROTATION_PIVOT_INVERSE || part == Part::eSCALING_PIVOT_INVERSE) {
            const int pivot = part == Part::eROTATION_PIVOT_INVERSE ? 0 : 1;
            inverses[pivot] = vector;
            inversesGiven[pivot] = true;
        } else {
            model.mParts[modelPart] = part == Part::eTRANSLATION ? origin + vector : vector;
            originGiven = false;
            if (part == Part::eTRANSLATION || part == Part::eSCALING)
                step.mAnimated = part == Part::eTRANSLATION ? "translate" : "scale";
        }
        if (modelPart != Model::ePART_COUNT)
            model.mGiven[modelPart] = true;
        last = part;
    }
    // The model undoes each pivot; a stack that does not, or not by as much,
    // is not the model.
    const Model::EPart pivots[2] = {Model::eROTATION_PIVOT, Model::eSCALING_PIVOT};
    for (int pivot = 0; pivot < 2; ++pivot) {
        if (model.mGiven[pivots[pivot]] != inversesGiven[pivot] ||
            (inversesGiven[pivot] && model.mParts[pivots[pivot]] != -inverses[pivot]))
            return false;
    }
    return !originGiven;
}

KRudAffineMatrix StepMatrix(const xmlNode* step)
{
    if (IsNamed(step, "translate"))
        return KRudAffineMatrix(VectorOf(step), KRudVector4(0.0, 0.0, 0.0, 0.0),
                                KRudVector4(1.0, 1.0, 1.0, 0.0));
    if (IsNamed(step, "scale"))
        return KRudAffineMatrix(KRudVector4(0.0, 0.0, 0.0, 0.0), KRudVector4(0.0, 0.0, 0.0, 0.0),
                                VectorOf(step));
    if (IsNamed(step, "rotate"))
        return RotationMatrix(step);
    if (IsNamed(step, "lookat"))
        return LookAtMatrix(step);
    if (IsNamed(step, "skew"))
        return SkewMatrix(step);
    // A <matrix>, written row by row with the translation in the last
    // column.
    KRudAffineMatrix matrix;
    const ColladaText text(step);
    const char* cursor = text.Begin();
    ColladaXml::ParseMatrix(cursor, matrix);
    return matrix;
}

KRudAffineMatrix FrameConversion(const KRudColladaFrame& inner, const KRudColladaFrame& outer)
{
    // A point of inner's right, up and in directions goes to outer's.
    const double(&from)[3][3] = AxesOf(inner.mUpAxis);
    const double(&to)[3][3] = AxesOf(outer.mUpAxis);
    const double scale = inner.mMeter / outer.mMeter;
    KRudAffineMatrix matrix;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double sum = 0.0;
            for (int direction = 0; direction < 3; ++direction)
                sum += from[direction][row] * to[direction][column];
            matrix[row][column] = scale * sum;
        }
    }
    return matrix;
}

bool IsFinite(const KRudAffineMatrix& matrix)
{
    return std::all_of(matrix.Data(), matrix.Data() + 16, [](double value) { return std::isfinite(value); });
}

bool IsFinite(const KRudColladaPivotModel& model)
{
    for (int part = 0; part < KRudColladaPivotModel::ePART_COUNT; ++part) {
        for (int axis = 0; model.mGiven[part] && axis < 3; ++axis) {
            if (!std::isfinite(model.mParts[part][axis]))
                return false;
        }
    }
    return true;
}

}  // namespace ColladaTransformStack
}  // namespace rudsdk_20102
