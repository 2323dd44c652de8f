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
//
// Animators hide a node by scaling it to nothing. Its key keeps a scaling
// of 0, so the keyframer hides it and everything below it too. A place of
// no size along an axis has no inverse: a child's key is its scene place
// taken into the parent's full place instead, which has a scaling of 1
// there and keeps the rest; below a place of no size on any axis, any key
// meets the scene, and a child keeps its own values.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/3ds/write/internal/krud3dswrite.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

namespace {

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

KRudAffineMatrix SceneGlobal(KRud3dsWrite& write, KRudNode& node, int frame)
{
    return write.mAnimation ? write.mGlobals.Global(node, K3dsFrameTime(frame)) : node.EvaluateDefaultGlobalTransform();
}

}  // namespace

KRudNode* K3dsKeyframerParent(const KRud3dsWrite& write, const KRudNode& node)
{
    // A node that writes no keyframer node (a reference node, or one the
    // switches leave out) hangs its children from the next above it.
    const auto writesNone = [&write](const KRudNode& at) {
        const K3dsNodeKind kind = K3dsKindOf(write, at);
        return kind == K3dsNodeKind::eNOTHING || kind == K3dsNodeKind::eREFERENCE;
    };
    KRudNode* parent = node.GetParent();
    while (parent && parent->GetParent() && writesNone(*parent))
        parent = parent->GetParent();
    if (!parent || parent->GetParent())
        return parent;
    // The root's dummy, written with ReferenceNode only: by the root, or by
    // the node that stands for it, which itself hangs from none.
    if (!write.mReferenceNode || &node == write.mRootStandIn)
        return nullptr;
    return write.mRootStandIn ? write.mRootStandIn : parent;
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
        KRudWriterMesh::HasSurface(node) && KRudDeterminant33(K3dsScenePlace(write, node, 0).Data()) < 0.0;
    write.mMirrored[&node] = mirrored;
    return mirrored;
}

namespace {

// The geometric transform, which moves the points only, not the children.
KRudAffineMatrix Geometric(const KRudNode& node)
{
    return KRudAffineMatrix(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                            node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                            node.GetGeometricScaling(KRudNode::eSOURCE_SET));
}

// The place of the key with a scaling of 1 on the axes where it has none.
KRudAffineMatrix FullPlace(K3dsKey key)
{
    for (int axis = 0; axis < 3; ++axis)
        if (key.mScaling[axis] == 0.0)
            key.mScaling[axis] = 1.0;
    return key.Place();
}

// Node's keyframer place at frame, found as K3dsKeyframerPlace says and
// kept; the reference lasts until the next place is found.
const K3dsFoundPlace& FindPlace(KRud3dsWrite& write, KRudNode& node, int frame)
{
    const auto known = [&write, frame](const KRudNode* at) -> const K3dsFoundPlace* {
        const auto places = write.mPlaces.find(at);
        if (places == write.mPlaces.end() || static_cast<size_t>(frame) >= places->second.size())
            return nullptr;
        const std::optional<K3dsFoundPlace>& place = places->second[static_cast<size_t>(frame)];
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
        K3dsFoundPlace found;
        if (light != write.mDirectionalLights.end()) {
            // In the world, hanging from no node.
            found.mPlace = Translation(light->second.mPosition);
        } else {
            const K3dsKey key = K3dsNodeKey(write, at, frame);
            found.mPlace = key.Place();
            found.mVanished = key.mVanished;
            if (key.mScaling[0] == 0.0 || key.mScaling[1] == 0.0 || key.mScaling[2] == 0.0)
                found.mFull = std::make_unique<KRudAffineMatrix>(FullPlace(key));
            if (KRudNode* parent = K3dsKeyframerParent(write, at)) {
                const K3dsFoundPlace& above = *known(parent);
                if (found.mFull || above.mFull)
                    found.mFull = std::make_unique<KRudAffineMatrix>((above.mFull ? *above.mFull : above.mPlace) *
                                                                     (found.mFull ? *found.mFull : found.mPlace));
                found.mPlace = above.mPlace * found.mPlace;
                found.mVanished = found.mVanished || above.mVanished;
            }
        }
        std::vector<std::optional<K3dsFoundPlace>>& places = write.mPlaces[&at];
        if (places.size() <= static_cast<size_t>(frame))
            places.resize(static_cast<size_t>(frame) + 1);
        places[static_cast<size_t>(frame)] = std::move(found);
    }
    return *known(&node);
}

}  // namespace

K3dsKey K3dsNodeKey(KRud3dsWrite& write, KRudNode& node, int frame)
{
    KRudNode* parent = K3dsKeyframerParent(write, node);
    if (parent && FindPlace(write, *parent, frame).mVanished)
        return K3dsOwnKey(write, node, frame);
    KRudAffineMatrix place = K3dsScenePlace(write, node, frame);
    if (K3dsIsMirroredMesh(write, node)) {
        const double mirror[3] = {-1.0, 1.0, 1.0};
        MatrixScaleRows(place.Data(), place.Data(), mirror);
    }
    if (parent)
        place = K3dsIntoKeyframerPlace(write, *parent, frame) * place;
    if (K3dsHoldsPositionOnly(node)) {
        K3dsKey key;
        key.mTranslation = place.GetT();
        return key;
    }
    return KRudSplitPlace(place);
}

K3dsKey K3dsOwnKey(KRud3dsWrite& write, KRudNode& node, int frame)
{
    const KTime time = K3dsFrameTime(frame);
    K3dsKey own;
    own.mTranslation = write.mAnimation ? node.EvaluateLocalTranslation(time) : node.GetDefaultTranslation();
    if (K3dsHoldsPositionOnly(node))
        return own;
    const KRudVector4 rotation = write.mAnimation ? node.EvaluateLocalRotation(time) : node.GetDefaultRotation();
    EulerXYZToRotationMatrix(own.mRotation.data(), rotation[0], rotation[1], rotation[2]);
    own.mScaling = write.mAnimation ? node.EvaluateLocalScaling(time) : node.GetDefaultScaling();
    return own;
}

KRudAffineMatrix K3dsKeyframerPlace(KRud3dsWrite& write, KRudNode& node, int frame)
{
    return FindPlace(write, node, frame).mPlace;
}

KRudAffineMatrix K3dsIntoKeyframerPlace(KRud3dsWrite& write, KRudNode& node, int frame)
{
    const K3dsFoundPlace& found = FindPlace(write, node, frame);
    return (found.mFull ? *found.mFull : found.mPlace).Inverse();
}

KRudAffineMatrix K3dsScenePointsPlace(KRud3dsWrite& write, KRudNode& node)
{
    return K3dsScenePlace(write, node, 0) * Geometric(node);
}

K3dsMeshPlace K3dsPlaceMesh(KRud3dsWrite& write, KRudNode& node)
{
    K3dsMeshPlace place;
    const K3dsFoundPlace& found = FindPlace(write, node, 0);
    if (found.mFull) {
        // A file's points are placed at frame 0, and readers take them
        // into the mesh's own space through the inverse of its matrix,
        // which a place of no size has not: both are the full place, and
        // the keyframer scales the mesh to nothing.
        place.mMatrix = *found.mFull;
        place.mPoints = *found.mFull * Geometric(node);
        return place;
    }
    place.mMatrix = found.mPlace;
    place.mPoints = K3dsScenePointsPlace(write, node);
    return place;
}

}  // namespace rudsdk_20102
