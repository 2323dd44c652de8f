// KRudWriter3DS: where the keyframer places each node.
//
// The scene places a node by its whole transform: rotation order, offsets,
// pivots, pre- and post-rotation and its inheritance of its parent's
// transform. A keyframer node holds a translation, a rotation and a
// scaling over its keyframer parent's whole matrix. So each node's key at
// a frame is its scene place taken into its keyframer parent's place as
// the file gives it, split into those three; a place with a shear has no
// such split and keeps the nearest one. A reference node's own place is
// left out: its scaling carries the file's units, in the master scale.
//
// A mesh whose place mirrors it keeps a place that does not, times the
// mirror along x: readers take a mesh matrix that mirrors (a negative
// determinant) as a mesh whose points are mirrored along its own x axis.

#include <algorithm>
#include <cmath>
#include <vector>

#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/3ds/write/internal/krud3dswrite.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

namespace {

// Rows of a 3 x 3 part further from orthogonal than this (cosine of their
// angle) make a shear.
constexpr double kShear = 1e-5;
constexpr double kTiny = 0.00001;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(double* out, const double* a, const double* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double Determinant(const double* m)
{
    double c[3];
    Cross(c, m + 4, m + 8);
    return Dot(m, c);
}

// The rotation nearest to the 3 x 3 part of m, whose determinant is
// positive: the polar factor, by Newton's averaging of a matrix and its
// inverse transpose.
void NearestRotation(double* out, const double* m)
{
    double r[16];
    Matrix44Copy(r, m);
    for (int step = 0; step < 30; ++step) {
        // The inverse transpose: the cofactors over the determinant.
        const double det = Determinant(r);
        if (!(std::fabs(det) > 1e-300))
            break;
        double cofactor[16] = {};
        Cross(cofactor, r + 4, r + 8);
        Cross(cofactor + 4, r + 8, r);
        Cross(cofactor + 8, r, r + 4);
        double change = 0.0;
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 3; ++c) {
                const double next = (r[4 * row + c] + cofactor[4 * row + c] / det) / 2.0;
                change = std::max(change, std::fabs(next - r[4 * row + c]));
                r[4 * row + c] = next;
            }
        if (change < 1e-15)
            break;
    }
    Matrix33Copy(out, r);
}

KRudAffineMatrix Translation(const KRudVector4& t)
{
    KRudAffineMatrix m;
    for (int c = 0; c < 3; ++c)
        m[3][c] = t[c];
    return m;
}

// The nearest node above node whose name makes it a reference node; null
// for none: its parent when that is one, else its parent's.
KRudNode* ReferenceAncestor(KRud3dsWrite& write, KRudNode& node)
{
    return K3dsFromAbove(write.mReferenceAncestors, node, static_cast<KRudNode*>(nullptr),
                         [](KRudNode& at, KRudNode* above) {
                             KRudNode* parent = at.GetParent();
                             return parent && K3dsIsReferenceNode(*parent) ? parent : above;
                         });
}

KRudAffineMatrix SceneGlobal(const KRud3dsWrite& write, KRudNode& node, int frame)
{
    return write.mAnimation ? node.EvaluateGlobalTransform(K3dsFrameTime(frame)) : node.EvaluateDefaultGlobalTransform();
}

}  // namespace

K3dsKey K3dsSplitPlace(const KRudAffineMatrix& place)
{
    K3dsKey key;
    key.mTranslation = place.GetT();
    double rows[16];
    Matrix44Copy(rows, place.Data());
    double lengths[3];
    for (int r = 0; r < 3; ++r)
        lengths[r] = std::sqrt(Dot(rows + 4 * r, rows + 4 * r));
    if (lengths[0] < kTiny && lengths[1] < kTiny && lengths[2] < kTiny) {
        // Nothing left to turn: no rotation, and a scaling of 0 on every
        // axis is written as none.
        key.mScaling = KRudVector4(1.0, 1.0, 1.0, 0.0);
        return key;
    }
    // A mirror turns the axis that points most against itself.
    double signs[3] = {1.0, 1.0, 1.0};
    if (Determinant(rows) < 0.0) {
        int flipped = 0;
        for (int r = 1; r < 3; ++r)
            if (rows[5 * r] * lengths[flipped] < rows[5 * flipped] * lengths[r])
                flipped = r;
        signs[flipped] = -1.0;
    }
    // Unit rows; a row of no length takes the direction the others leave.
    double unit[16] = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            unit[4 * r + c] = lengths[r] > 0.0 ? signs[r] * rows[4 * r + c] / lengths[r] : 0.0;
    int kept = 0;
    for (int r = 0; r < 3; ++r)
        kept += lengths[r] > 0.0;
    if (kept == 1) {
        // A line: the row after the one left takes any direction across it.
        int r = 0;
        while (!(lengths[r] > 0.0))
            ++r;
        const double* line = unit + 4 * r;
        double* across = unit + 4 * ((r + 1) % 3);
        const int axis = std::fabs(line[0]) < 0.5 ? 0 : 1;
        across[axis] = 1.0;
        for (int c = 0; c < 3; ++c)
            across[c] -= line[axis] * line[c];
        const double length = std::sqrt(Dot(across, across));
        for (int c = 0; c < 3; ++c)
            across[c] /= length;
    }
    for (int r = 0; r < 3; ++r)
        if (!(lengths[r] > 0.0) && Dot(unit + 4 * r, unit + 4 * r) == 0.0)
            Cross(unit + 4 * r, unit + 4 * ((r + 1) % 3), unit + 4 * ((r + 2) % 3));
    key.mExact = std::fabs(Dot(unit, unit + 4)) < kShear && std::fabs(Dot(unit + 4, unit + 8)) < kShear &&
                 std::fabs(Dot(unit + 8, unit)) < kShear;
    NearestRotation(key.mRotation.data(), unit);
    key.mScaling = KRudVector4(signs[0] * lengths[0], signs[1] * lengths[1], signs[2] * lengths[2], 0.0);
    return key;
}

KRudAffineMatrix K3dsKey::Place() const
{
    KRudAffineMatrix place;
    MatrixFromScaledRotation(place.Data(), mTranslation.Data(), mRotation.data(), mScaling.Data());
    return place;
}

KRudNode* K3dsKeyframerParent(const KRud3dsWrite& write, const KRudNode& node)
{
    KRudNode* parent = node.GetParent();
    while (parent && K3dsIsReferenceNode(*parent))
        parent = parent->GetParent();
    return !parent || (!parent->GetParent() && !write.mReferenceNode) ? nullptr : parent;
}

bool K3dsHoldsPositionOnly(const KRudNode& node)
{
    const KRudNodeAttribute* attribute = node.GetNodeAttribute();
    const KRudNodeAttribute::EAttributeType type =
        attribute ? attribute->GetAttributeType() : KRudNodeAttribute::eUNIDENTIFIED;
    return type == KRudNodeAttribute::eLIGHT || type == KRudNodeAttribute::eCAMERA;
}

KRudAffineMatrix K3dsScenePlace(KRud3dsWrite& write, KRudNode& node, int frame)
{
    const KRudAffineMatrix global = SceneGlobal(write, node, frame);
    KRudNode* reference = ReferenceAncestor(write, node);
    if (!reference)
        return global;
    KRudAffineMatrix above;
    if (KRudNode* parent = reference->GetParent())
        above = K3dsScenePlace(write, *parent, frame);
    return above * SceneGlobal(write, *reference, frame).Inverse() * global;
}

bool K3dsIsMirroredMesh(KRud3dsWrite& write, KRudNode& node)
{
    const auto known = write.mMirrored.find(&node);
    if (known != write.mMirrored.end())
        return known->second;
    const bool mirrored =
        KRudWriterMesh::HasSurface(node) && Determinant(K3dsScenePlace(write, node, 0).Data()) < 0.0;
    write.mMirrored[&node] = mirrored;
    return mirrored;
}

K3dsKey K3dsNodeKey(KRud3dsWrite& write, KRudNode& node, int frame)
{
    KRudAffineMatrix place = K3dsScenePlace(write, node, frame);
    if (K3dsIsMirroredMesh(write, node)) {
        const double mirror[3] = {-1.0, 1.0, 1.0};
        MatrixScaleRows(place.Data(), place.Data(), mirror);
    }
    if (KRudNode* parent = K3dsKeyframerParent(write, node))
        place = K3dsKeyframerPlace(write, *parent, frame).Inverse() * place;
    if (K3dsHoldsPositionOnly(node)) {
        K3dsKey key;
        key.mTranslation = place.GetT();
        return key;
    }
    return K3dsSplitPlace(place);
}

KRudAffineMatrix K3dsKeyframerPlace(KRud3dsWrite& write, KRudNode& node, int frame)
{
    const auto known = [&write, frame](const KRudNode* at) -> const KRudAffineMatrix* {
        const auto places = write.mPlaces.find(at);
        if (places == write.mPlaces.end() || static_cast<size_t>(frame) >= places->second.size())
            return nullptr;
        const std::optional<KRudAffineMatrix>& place = places->second[static_cast<size_t>(frame)];
        return place ? &*place : nullptr;
    };
    // The nodes up to the first whose place is known, then down again: a
    // node's key needs its parent's place.
    std::vector<KRudNode*> unknown;
    for (KRudNode* up = &node; up && !known(up); up = K3dsKeyframerParent(write, *up)) {
        unknown.push_back(up);
        if (write.mDirectionalLights.count(up))
            break;
    }
    for (auto down = unknown.rbegin(); down != unknown.rend(); ++down) {
        KRudNode& at = **down;
        const auto light = write.mDirectionalLights.find(&at);
        KRudAffineMatrix place;
        if (light != write.mDirectionalLights.end()) {
            // In the world, hanging from no node.
            place = Translation(light->second.mPosition);
        } else {
            place = K3dsNodeKey(write, at, frame).Place();
            if (KRudNode* parent = K3dsKeyframerParent(write, at))
                place = K3dsKeyframerPlace(write, *parent, frame) * place;
        }
        std::vector<std::optional<KRudAffineMatrix>>& places = write.mPlaces[&at];
        if (places.size() <= static_cast<size_t>(frame))
            places.resize(static_cast<size_t>(frame) + 1);
        places[static_cast<size_t>(frame)] = place;
    }
    return *known(&node);
}

K3dsMeshPlace K3dsPlaceMesh(KRud3dsWrite& write, KRudNode& node)
{
    // The geometric transform moves the points only, not the children.
    const KRudAffineMatrix geometric(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricScaling(KRudNode::eSOURCE_SET));
    K3dsMeshPlace place;
    place.mPoints = K3dsScenePlace(write, node, 0) * geometric;
    place.mMatrix = K3dsKeyframerPlace(write, node, 0);
    return place;
}

}  // namespace rudsdk_20102
