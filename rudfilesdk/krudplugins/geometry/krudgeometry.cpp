/*
 * Keeps a geometry's blend shapes, deformers and pivot, and copies all three between geometries.
 * Shapes and their names sit in two parallel arrays, and a shape's name is also the key to its
 * channel property, which is made by AddShape when a node is set and by SetNode otherwise.
 * Deformers are not stored here but looked up among the source objects of the root property.
 * Assignment and Clone both run through CopyInto, which replaces the target's contents part by
 * part. Most lookups that fail record a code in mError, which is mutable so that const methods can
 * do so.
 */
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"

#include <unordered_set>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/kruddirectiontransform.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"

namespace rudsdk_20102 {

KRudClassId KRudGeometry::ClassId;

namespace {

// Indexed by EError, so the order must follow the enum: eSHAPE_NAME_CLASH is 8 and picks "Shape
// name is already used." The last entry, for eUNKNOWN_ERROR, has no text.
const char* const kGeometryErrors[KRudGeometry::eERROR_COUNT] = {
    "Parameter out of range.", "Parameter is NULL.",         "Material not found.",
    "Material already added.", "Texture not found.",         "Texture already added.",
    "Shape already added.",    "Shape name is invalid.",     "Shape name is already used.",
    "No shape curve found.",   nullptr};

// Curve colours of the shape channels, by shape index modulo 20.
const float kChannelColors[20][3] = {
    {1.0f, 0.0f, 0.0f},    {0.0f, 1.0f, 0.0f},    {0.0f, 0.0f, 1.0f},    {1.0f, 1.0f, 0.0f},
    {0.0f, 1.0f, 1.0f},    {1.0f, 0.0f, 1.0f},    {0.47f, 0.0f, 0.0f},   {0.3f, 0.61f, 0.0f},
    {0.51f, 0.75f, 1.0f},  {1.0f, 0.49f, 0.0f},   {0.57f, 0.0f, 1.0f},   {1.0f, 0.78f, 1.0f},
    {0.0f, 0.35f, 0.0f},   {1.0f, 0.98f, 0.61f},  {0.65f, 0.49f, 0.31f}, {0.8f, 0.8f, 0.8f},
    {0.78f, 1.0f, 0.61f},  {1.0f, 0.86f, 0.73f},  {0.37f, 0.0f, 0.37f},  {0.65f, 0.65f, 0.0f}};

// Each point as (x, y, z, 1) x matrix, its w kept.
void TransformPoints(KRudVector4* points, int count, const rudDouble44& m)
{
    // Source and destination are the same point, so the move is made in place.
    for (int i = 0; i < count; ++i) MatrixTransformPoint(points[i].Data(), m.Data(), points[i].Data());
}

using KTurn = KRudVector4 (KRudDirectionTransform::*)(const KRudVector4&) const;

// Turns the items of a layer element's direct array; an array already
// turned (an element set on two layers) is left alone.
void TurnItems(KRudLayerElementTemplate<KRudVector4>* element, const KRudDirectionTransform& directions,
               KTurn turn, std::unordered_set<const void*>& turned)
{
    if (!element) return;
    KRudLayerElementArrayTemplate<KRudVector4>& items = element->GetDirectArray();
    // The address of the direct array is the key. It is recorded before any work, so a second
    // layer that uses the same element finds it and does not turn the items twice.
    if (!turned.insert(&items).second) return;
    // The count is read before the block is out: a write lock hides it.
    const int count = items.GetCount();
    KRudVector4* block = count > 0 ? items.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE) : nullptr;
    if (!block) return;
    // Just the direct items are turned. An index array needs no change, since its entries go on
    // naming the same slots.
    for (int i = 0; i < count; ++i) block[i] = (directions.*turn)(block[i]);
    items.Release(&block);
}

// The normals, tangents and binormals of every layer of the geometry.
void TurnDirections(KRudLayerContainer& geometry, const KRudDirectionTransform& directions,
                    std::unordered_set<const void*>& turned)
{
    // Takes the layer container type so that ApplyPivot can pass the geometry and its shapes
    // alike.
    for (int l = 0; l < geometry.GetLayerCount(); ++l) {
        KRudLayer* layer = geometry.GetLayer(l);
        if (!layer) continue;
        TurnItems(layer->GetNormals(), directions, &KRudDirectionTransform::Normal, turned);
        TurnItems(layer->GetTangents(), directions, &KRudDirectionTransform::Tangent, turned);
        // Binormals turn like tangents, by the linear part of the matrix; the inverse transpose is
        // for normals alone.
        TurnItems(layer->GetBinormals(), directions, &KRudDirectionTransform::Tangent, turned);
    }
}

}  // namespace

KRudGeometry::KRudGeometry(KRudObjectRegistrar* manager, const char* name)
    : KRudGeometryBase(manager, name), mError(kGeometryErrors, eERROR_COUNT)
{
}

KRudGeometry::~KRudGeometry()
{
    // The names are heap strings held by plain pointers, so they are deleted by hand. The shapes
    // are not, since the geometry does not own them.
    DestroyShapeNames();
    ClearLegacyShapeChannelNames();
}

void KRudGeometry::Destruct(bool recursive, bool dependents)
{
    mPivot.reset();
    ClearShape();
    KRudGeometryBase::Destruct(recursive, dependents);
}

void KRudGeometry::DestroyShapeNames()
{
    for (KString* name : mShapeNames) delete name;
    // Emptying the list makes a second call harmless: the destructor comes here again after
    // Destruct has already cleared the shapes.
    mShapeNames.Clear();
}

// --- Shapes ------------------------------------------------------------------

int KRudGeometry::AddShape(KRudShape* shape, const char* name)
{
    if (!shape) {
        mError.SetLastErrorID(eNULL_PARAMETER);
        return -1;
    }
    if (mShapes.Find(shape) >= 0) {
        mError.SetLastErrorID(eSHAPE_ALREADY_ADDED);
        return -1;
    }
    // Trimming serves the blank test only; the name is compared, stored and used for the channel
    // exactly as given.
    if (!name || KString(name).Trim().IsEmpty()) {
        mError.SetLastErrorID(eSHAPE_INVALID_NAME);
        return -1;
    }
    // Names must be unique because the name alone finds the channel property; two shapes under one
    // name would share a channel.
    for (const KString* existing : mShapeNames) {
        if (*existing == name) {
            mError.SetLastErrorID(eSHAPE_NAME_CLASH);
            return -1;
        }
    }
    // Shape and name are added together and cleared together, so one index is valid for both
    // arrays.
    const int index = mShapes.Add(shape);
    mShapeNames.Add(new KString(name));
    // Without a node no channel is made yet. SetNode later makes the property, but not the curves;
    // those come from GetShapeChannel with create set.
    if (KRudNode* node = GetNode()) {
        // The property must exist before the loop, as CreateShapeChannelCurve looks it up by name
        // and gives up when it is missing.
        CreateShapeChannelProperty(name);
        for (int take = 0; take < node->GetTakeNodeCount(); ++take)
            CreateShapeChannelCurve(node->GetTakeNodeName(take), name, index);
    }
    shape->SetDocument(GetDocument());
    return index;
}

void KRudGeometry::ClearShape()
{
    mShapes.Clear();
    DestroyShapeNames();
}

int KRudGeometry::GetShapeCount() const
{
    return mShapes.GetCount();
}

const KRudShape* KRudGeometry::GetShape(int index) const
{
    if (index < 0 || index >= mShapes.GetCount()) {
        mError.SetLastErrorID(eINDEX_OUT_OF_RANGE);
        return nullptr;
    }
    return mShapes[index];
}

KRudShape* KRudGeometry::GetShape(int index)
{
    // Forwards to the const overload, so the range check and the error code are kept in one place.
    return const_cast<KRudShape*>(static_cast<const KRudGeometry*>(this)->GetShape(index));
}

const char* KRudGeometry::GetShapeName(int index)
{
    if (index < 0 || index >= mShapeNames.GetCount()) {
        mError.SetLastErrorID(eINDEX_OUT_OF_RANGE);
        return nullptr;
    }
    // The text belongs to the geometry: clearing the shapes deletes the string, and the pointer
    // must not be used after that.
    return mShapeNames[index]->Buffer();
}

void KRudGeometry::CreateShapeChannelProperty(const char* name)
{
    // A property already present under this name is kept with its value, so calling this again for
    // the same shape does not reset the channel to 0.0.
    if (!GetNode() || FindProperty(name).IsValid()) return;
    KRudProperty channel = KRudProperty::CreateOnObject(this, name, KRudGetDataType(eDT_NUMBER), "");
    if (!channel.IsValid()) return;
    channel.ModifyFlag(eFLAG_ANIMATABLE, true);
    const double zero = 0.0;
    channel.Set(&zero, eRUD_NUMBER);
}

bool KRudGeometry::CreateShapeChannelCurve(const char* takeName, const char* name, int index)
{
    if (index < 0 || !name || !*name) return false;
    KRudProperty channel = FindProperty(name);
    if (!channel.IsValid()) return false;
    KFCurveNode* node = channel.GetKFCurveNode(true, takeName);
    if (!node) return false;
    // Colours repeat after 20 shapes: index 21 gives 21 % 20 = 1, the green of the second shape. A
    // node without a curve still counts as success.
    if (KFCurve* curve = node->GetCurve()) curve->SetColor(kChannelColors[index % 20]);
    return true;
}

KFCurve* KRudGeometry::GetShapeChannel(const char* name, bool create, const char* takeName)
{
    KRudProperty channel = name ? FindProperty(name) : KRudProperty();
    if (!channel.IsValid()) {
        mError.SetLastErrorID(eSHAPE_NO_CURVE_FOUND);
        return nullptr;
    }
    // Called for its effect alone: with create set it makes the missing curve node, so that the
    // next line can find a curve in the take.
    channel.GetKFCurveNode(create, takeName);
    return channel.GetKFCurve(nullptr, takeName);
}

KFCurve* KRudGeometry::GetShapeChannel(int index, bool create, const char* takeName)
{
    const char* name = GetShapeName(index);
    // For a bad index GetShapeName has already recorded eINDEX_OUT_OF_RANGE, so nothing is set
    // here.
    return name ? GetShapeChannel(name, create, takeName) : nullptr;
}

double KRudGeometry::GetShapeChannelValue(int index) const
{
    // Unlike GetShape and GetShapeName, a bad index leaves the error object untouched and reads as
    // 0.0.
    if (index < 0 || index >= mShapeNames.GetCount()) return 0.0;
    const KRudProperty channel = FindProperty(mShapeNames[index]->Buffer());
    double value = 0.0;
    // The property is found by name alone, so its type is checked before its value is read as a
    // number.
    if (!channel.IsValid() || channel.GetPropertyDataType().GetType() != eRUD_NUMBER ||
        !channel.Get(&value, eRUD_NUMBER))
        return 0.0;
    return value;
}

// --- Deformers ---------------------------------------------------------------

int KRudGeometry::AddDeformer(KRudDeformer* deformer)
{
    if (!deformer) return -1;
    // Counted before connecting, so the result is the new deformer's index: with two deformers
    // present, the third returns 2.
    const int count = GetDeformerCount();
    return KRudProperty(GetRootProperty()).ConnectSrcObject(deformer) ? count : -1;
}

// A geometry's few sources are walked: a class query would make and keep a
// view of its deformers on every geometry asked, as copies and moves of
// meshes ask.
int KRudGeometry::GetDeformerCount() const
{
    return KRudSrcObjectCountOfClass(GetRootProperty(), KRudDeformer::ClassId);
}

KRudDeformer* KRudGeometry::GetDeformer(int index) const
{
    if (index < 0 || index >= GetDeformerCount()) {
        mError.SetLastErrorID(eINDEX_OUT_OF_RANGE);
        return nullptr;
    }
    return KRudCast<KRudDeformer>(KRudSrcObjectOfClass(GetRootProperty(), KRudDeformer::ClassId, index));
}

int KRudGeometry::GetDeformerCountOfType(int type) const
{
    const int count = GetDeformerCount();
    // Type 0 is eUNIDENTIFIED but means any type here, as it does in GetDeformerOfType.
    if (type == 0) return count;
    int ofType = 0;
    for (int i = 0; i < count; ++i) {
        const KRudDeformer* deformer = GetDeformer(i);
        if (deformer && deformer->GetDeformerType() == type) ++ofType;
    }
    return ofType;
}

KRudDeformer* KRudGeometry::GetDeformerOfType(int index, int type) const
{
    if (type == 0) return GetDeformer(index);
    const int count = GetDeformerCount();
    // n counts matches only, because n++ runs just when the type fits. For skin, vertex cache,
    // skin, asking for index 1 of type 1 passes the first skin with n = 0 and returns the deformer
    // at i = 2. A negative index skips the loop and ends in the range error.
    for (int i = 0, n = 0; index >= 0 && i < count; ++i) {
        KRudDeformer* deformer = GetDeformer(i);
        if (deformer->GetDeformerType() == type && n++ == index) return deformer;
    }
    mError.SetLastErrorID(eINDEX_OUT_OF_RANGE);
    return nullptr;
}

// --- Pivot -------------------------------------------------------------------

KRudAffineMatrix& KRudGeometry::GetPivot(KRudAffineMatrix& pivot) const
{
    if (mPivot)
        pivot = *mPivot;
    else
        pivot.SetIdentity();
    return pivot;
}

void KRudGeometry::SetPivot(const KRudAffineMatrix& pivot)
{
    // The matrix is allocated on first use; until then a null mPivot means the identity, which
    // GetPivot fills in.
    if (!mPivot) mPivot.reset(new KRudAffineMatrix());
    *mPivot = pivot;
}

void KRudGeometry::ApplyPivot()
{
    if (!mPivot) return;
    const KRudAffineMatrix& m = *mPivot;
    const int count = GetControlPointsCount();
    TransformPoints(GetControlPoints(), count, m);
    const KRudDirectionTransform directions(m);
    // One set serves the geometry and all its shapes, so an element reached from several of them
    // is turned once.
    std::unordered_set<const void*> turned;
    TurnDirections(*this, directions, turned);
    // A shape may hold fewer points than the geometry it belongs to. Its
    // directions turn with the geometry's, as the points of both move alike.
    for (KRudShape* shape : mShapes) {
        const int shapeCount = shape->GetControlPointsCount();
        // Points of a shape beyond the geometry's count stay unmoved: with 8 geometry points, a
        // shape of 10 has its first 8 moved.
        TransformPoints(shape->GetControlPoints(), shapeCount < count ? shapeCount : count, m);
        TurnDirections(*shape, directions, turned);
    }
    // Through a mirror the faces turn inside out: a mesh's are turned
    // back to face out, as their normals do.
    if (directions.Mirrors()) {
        if (KRudMesh* mesh = KRudCast<KRudMesh>(this)) mesh->ReversePolygons();
    }
}

// --- Copies ------------------------------------------------------------------

void KRudGeometry::CopyDeformers(const KRudGeometry& other)
{
    // Runs from the last index down, since each disconnection shortens the list and would shift
    // the deformers still to come.
    for (int i = GetDeformerCount() - 1; i >= 0; --i) {
        KRudDeformer* deformer = GetDeformer(i);
        KRudProperty(GetRootProperty()).DisconnectSrcObject(deformer);
        deformer->Destroy();
    }
    for (int i = 0; i < other.GetDeformerCount(); ++i) {
        const KRudDeformer* deformer = other.GetDeformer(i);
        // No container is passed, because AddDeformer makes the connection to this geometry
        // itself.
        if (KRudDeformer* clone = deformer ? deformer->CloneTyped(nullptr, 2) : nullptr) AddDeformer(clone);
    }
}

void KRudGeometry::CopyShapes(const KRudGeometry& other)
{
    // A shape that other lists as well is still needed for the copies.
    for (KRudShape* shape : mShapes) {
        // Must come before ClearShape, which drops the pointers without destroying the shapes.
        if (other.mShapes.Find(shape) < 0) shape->Destroy();
    }
    ClearShape();
    for (int i = 0; i < other.mShapes.GetCount(); ++i) {
        KRudShape* copy = KRudShape::Create(GetObjectRegistrar(), "");
        // A shape whose copy cannot be created is left out, and the shapes after it then get lower
        // indices than in other.
        if (!copy) continue;
        *copy = *other.mShapes[i];
        AddShape(copy, other.mShapeNames[i]->Buffer());
    }
}

void KRudGeometry::CopyPivot(const KRudGeometry& other)
{
    KRudAffineMatrix pivot;
    other.GetPivot(pivot);
    // When this geometry has a pivot and other has none, the pivot is overwritten with the
    // identity, not removed.
    if (mPivot || pivot != KRudAffineMatrix()) SetPivot(pivot);
}

void KRudGeometry::CopyInto(KRudGeometry& target) const
{
    // The cast selects the base assignment, which copies layers and control points. Without it
    // KRudGeometry::operator= would be chosen, and that calls CopyInto again without end.
    static_cast<KRudGeometryBase&>(target) = *this;
    target.CopyDeformers(*this);
    target.CopyShapes(*this);
    target.CopyPivot(*this);
    // Comes last, after CopyShapes has had AddShape make any channel properties with their
    // starting value of 0.0.
    target.CopyPropertiesFrom(*this);
}

KRudGeometry& KRudGeometry::operator=(const KRudGeometry& other)
{
    // Self-assignment has to stop here: CopyDeformers and CopyShapes empty the target before
    // reading the source, so a geometry copied onto itself would lose both.
    if (&other != this) other.CopyInto(*this);
    return *this;
}

KRudObject* KRudGeometry::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    KRudGeometry* geometry = KRudCast<KRudGeometry>(clone);
    if (geometry && geometry != this) CopyInto(*geometry);
    return clone;
}

// --- Object ------------------------------------------------------------------

void KRudGeometry::SetNode(KRudNode* node)
{
    // The node has to be stored first, because CreateShapeChannelProperty does nothing while
    // GetNode returns null.
    KRudGeometryBase::SetNode(node);
    for (const KString* name : mShapeNames) CreateShapeChannelProperty(name->Buffer());
}

void KRudGeometry::SetDocument(KRudDocument* document)
{
    KRudDocument* current = GetDocument();
    // Returns when nothing would change or when a second document is offered. What remains is a
    // first document, or null replacing the current one; null goes to the base only, not to the
    // shapes.
    if (document == current || (document && current)) return;
    if (document) {
        for (KRudShape* shape : mShapes) shape->SetDocument(document);
    }
    KRudGeometryBase::SetDocument(document);
}

}  // namespace rudsdk_20102
