// The geometry data of an RUD 6 file: meshes, NURBS, NURBS surfaces and
// curves, patches, their geometry layers and shapes.

#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudgeometrywrite.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudreversedpolygons.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"

namespace rudsdk_20102 {

namespace {

// A mesh's by-polygon smoothing turned by-edge, as the older versions store
// it, for the length of the mesh's block: the elements, and the mesh's
// edges that the turn computes, come back as they were.
class KEdgeSmoothingScope {
public:
    // The edge count is noted in the initializer list, before a conversion in the body can compute
    // edges, so that the destructor has the old number to go back to.
    KEdgeSmoothingScope(KRudSdkManager* manager, KRudMesh& mesh)
        : mMesh(mesh), mEdgeCount(mesh.GetEdgeCount())
    {
        KRudGeometryConverter converter(manager);
        const int count = mesh.GetLayerCountOfType(KRudLayerElement::eSMOOTHING);
        for (int n = 0; n < count; ++n) {
            KRudLayerElementSmoothing* smoothing =
                mesh.GetLayerOfType(n, KRudLayerElement::eSMOOTHING)->GetSmoothing();
            // The values must be copied first, because a successful conversion changes this same
            // element in place. If it reports failure, the copy is dropped and the destructor
            // leaves the element alone.
            std::vector<int> masks = KRudLayerElementItems(smoothing->GetDirectArray());
            if (converter.ComputeEdgeSmoothingFromPolygonSmoothing(&mesh, n))
                mTurned.push_back({smoothing, std::move(masks)});
        }
    }
    ~KEdgeSmoothingScope()
    {
        for (const KTurned& turned : mTurned) {
            turned.mElement->SetMappingMode(KRudLayerElement::eBY_POLYGON);
            KRudLayerElementArrayTemplate<int>& array = turned.mElement->GetDirectArray();
            // The array goes back from one value per edge to one per polygon, for a cube from 12
            // to 6. The resize comes before the lock, so that the locked pointer covers the
            // restored length.
            array.Resize(static_cast<int>(turned.mMasks.size()));
            // With no values to restore there is nothing to lock. Otherwise the lock is released
            // only if it was granted.
            if (int* items = turned.mMasks.empty() ? nullptr
                                                   : array.GetLocked(KRudLayerElementArray::eLOCK_WRITE)) {
                std::copy(turned.mMasks.begin(), turned.mMasks.end(), items);
                array.Release(&items);
            }
        }
        // A mesh that came without edges has 0 again afterwards. One whose count did not change
        // keeps its edges untouched.
        if (mMesh.GetEdgeCount() != mEdgeCount)
            mMesh.SetEdgeCount(mEdgeCount);
    }
    // A copy would restore the same mesh a second time, at the end of its own life.
    KEdgeSmoothingScope(const KEdgeSmoothingScope&) = delete;
    KEdgeSmoothingScope& operator=(const KEdgeSmoothingScope&) = delete;

private:
    struct KTurned {
        KRudLayerElementSmoothing* mElement;
        std::vector<int> mMasks;  // by polygon
    };

    // The mesh and the elements in mTurned are borrowed, so both must outlive the scope.
    KRudMesh& mMesh;
    const int mEdgeCount;
    std::vector<KTurned> mTurned;
};

}  // namespace

void KRudWriterRud6::WriteMesh(KRudMesh& mesh)
{
    // A mesh without points writes nothing at all, neither layers nor shapes.
    if (mesh.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    const KRudGeometryPivot pivot(mesh);
    // Points moved through a mirror face out with their polygons reversed.
    const KRudReversedPolygons reversed(&mesh, pivot.Directions());
    // Stays alive to the end of the method, since WriteGeometryLayers reads the converted
    // smoothing. Being declared after reversed, it is destroyed first: the smoothing and edges are
    // put back before reversed ends.
    std::optional<KEdgeSmoothingScope> edgeSmoothing;
    if (WritesOldSmoothing())
        edgeSmoothing.emplace(mManager, mesh);
    // At a smoothness of 1 or less none of the four fields is written.
    if (mesh.GetMeshSmoothness() > 1) {
        rud.FieldWriteNamedInt("Smoothness", mesh.GetMeshSmoothness());
        rud.FieldWriteNamedInt("PreviewDivisionLevels", mesh.GetMeshPreviewDivisionLevels());
        rud.FieldWriteNamedInt("RenderDivisionLevels", mesh.GetMeshRenderDivisionLevels());
        rud.FieldWriteNamedBool("DisplaySubdivisions", mesh.GetDisplaySubdivisions());
    }
    KRudWriteControlPoints(rud, "Vertices", mesh, pivot, false);
    KRudWriteMeshPolygonIndex(rud, mesh);
    // The edges are read after the smoothing scope is set up, because the conversion may have just
    // computed them. Smoothing by edge means nothing without the edges it counts.
    if (mesh.GetEdgeCount() > 0)
        KRudWriteInts(rud, "Edges", mesh.GetEdges(), mesh.GetEdgeCount());
    // Each polygon's group, when any is in one: readers without the field
    // leave every polygon in none (-1).
    std::vector<int> groups(static_cast<size_t>(mesh.GetPolygonCount()));
    bool grouped = false;
    // The loop runs to the end even after a group was found, as the field needs one value per
    // polygon. Groups -1, 4, -1 are written in full; -1, -1, -1 give no field.
    for (size_t p = 0; p < groups.size(); ++p) {
        groups[p] = mesh.GetPolygonGroup(static_cast<int>(p));
        grouped = grouped || groups[p] != -1;
    }
    if (grouped)
        KRudWriteInts(rud, "PolygonGroup", groups.data(), static_cast<int>(groups.size()));
    WriteGeometryLayers(mesh, true);
}

void KRudWriterRud6::WriteNurb(KRudNurb& nurb)
{
    const KRudWrittenSurface<KRudNurb> written(mManager, nurb);
    // From here on only surface is used, not nurb, so that points, pivot and layers all belong to
    // the same object. It is reached through written, which must live until the last field is out.
    KRudNurb& surface = written.Get();
    if (surface.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedInt("NurbVersion", 200);
    KRudWriteSurfaceGrid(rud, surface, "NurbOrder", KRudGeometryPivot(surface), true);
    WriteGeometryLayers(surface, true);
}

void KRudWriterRud6::WriteNurbsSurface(KRudNurbsSurface& nurbsSurface)
{
    const KRudWrittenSurface<KRudNurbsSurface> written(mManager, nurbsSurface);
    KRudNurbsSurface& surface = written.Get();
    // The test is made on the surface to be written, not on the one passed in.
    if (surface.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedString("Type", "NurbsSurface");
    rud.FieldWriteNamedInt("NurbsSurfaceVersion", 100);
    KRudWriteSurfaceGrid(rud, surface, "NurbsSurfaceOrder", KRudGeometryPivot(surface), false);
    WriteGeometryLayers(surface, true);
    // Written as the integer 0 or 1, not as a bool field.
    rud.FieldWriteNamedInt("FlipNormals", surface.GetFlipNormals() ? 1 : 0);
}

void KRudWriterRud6::WriteNurbsCurve(KRudNurbsCurve& curve)
{
    if (curve.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    // The layers come ahead of the curve's own fields, while the other geometries here write their
    // points first.
    WriteGeometryLayers(curve, true);
    rud.FieldWriteNamedString("Type", "NurbsCurve");
    rud.FieldWriteNamedInt("NurbsCurveVersion", 100);
    rud.FieldWriteNamedInt("Order", curve.GetOrder());
    rud.FieldWriteNamedInt("Dimension", curve.GetDimension());
    // The curve numbers its forms the other way round from the surfaces.
    rud.FieldWriteNamedString("Form", curve.GetForm() == KRudNurbsCurve::ePERIODIC ? "Periodic"
                                      : curve.GetForm() == KRudNurbsCurve::eCLOSED ? "Closed"
                                                                                   : "Open");
    rud.FieldWriteNamedBool("Rational", curve.GetRational());
    KRudWriteControlPoints(rud, "Points", curve, KRudGeometryPivot(curve), true);
    // The knots go out as the curve holds them, with the count taken from the curve as well.
    KRudWriteDoubles(rud, "KnotVector", curve.GetKnotVector(), curve.GetKnotCount());
}

void KRudWriterRud6::WritePatch(KRudPatch& patch)
{
    // A patch without points leaves nothing in the file, as with the other geometries.
    if (patch.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedInt("PatchVersion", 100);
    KRudWritePatchGrid(rud, patch);
    WriteGeometryLayers(patch, true);
}

}  // namespace rudsdk_20102
