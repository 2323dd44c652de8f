#ifndef RUDFILESDK_IO_KRUDSCENEPREPARATION_H
#define RUDFILESDK_IO_KRUDSCENEPREPARATION_H

// KRudScenePreparation: the record of every change a writer makes to the
// caller's scene, so that the scene comes back as it was.
//
// A writer shapes the scene for its format before it writes it: names the
// format accepts, textures moved into layer elements, cameras turned,
// pivots baked into transforms and curves, points deformed. The caller
// lent the scene for the write and expects it back unchanged, after a
// failed write as much as after a good one. So each change is recorded just
// before it is made, and Restore undoes the records in the reverse order.
//
//     preparation.Begin(scene);
//     preparation.RecordNames(scene);              // then rename
//     preparation.RecordProperty(node->LclRotation);   // then turn
//     ...write...
//     preparation.End();                           // all undone
//
// Begin and End nest, so that a preparation made around a Write is not
// made again within it: only the outermost Begin of a scene starts one
// (true) and only its outermost End restores. A Begin for a scene other
// than the one prepared starts a preparation of that scene within the
// first, kept apart from it: what is recorded goes to the innermost
// preparation, which names its own scene's objects only, and its End gives
// its scene back while the outer one waits for its own. Objects recorded
// must live until then, but for the scene as a whole: a preparation whose
// scene was destroyed meanwhile is found (IsSceneGone) and dropped
// untouched, its records naming freed objects. A step of its own is
// recorded with Record, as an undo function. Records made with no Begin
// (a change for the length of one block) are undone by Restore or the
// destructor.

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace rudsdk_20102 {

class KFCurve;
class KRudGeometryBase;
class KRudObject;
class KRudProperty;
class KRudScene;
class KRudSdkManager;

class KRudScenePreparation {
public:
    KRudScenePreparation();
    // Restores what is still recorded.
    ~KRudScenePreparation();
    KRudScenePreparation(const KRudScenePreparation&) = delete;
    KRudScenePreparation& operator=(const KRudScenePreparation&) = delete;

    // One more level of scene's preparation; true when it starts one (the
    // caller then makes and records the changes): no scene was prepared,
    // or the innermost preparation is another scene's, or its scene is
    // gone.
    bool Begin(KRudScene& scene);
    // One level less of the innermost preparation; at the last, Restore of
    // it (which may throw, see there). One whose scene is gone is dropped
    // at once, whatever its levels. Whether it ended now.
    bool End();
    // Between the outermost Begin of a preparation and its End.
    bool IsPrepared() const { return !mFrames.empty() && mFrames.back().mDepth > 0; }
    // The scene of the innermost preparation, null for none: once
    // IsSceneGone, an address to compare and nothing more.
    KRudScene* GetScene() const { return mFrames.empty() ? nullptr : mFrames.back().mScene; }
    // Whether scene is the innermost preparation's, and is still there.
    bool Prepares(const KRudScene& scene) const;
    // Whether the innermost preparation's scene has been destroyed since
    // its Begin: nothing of it may be touched. Found among the scenes its
    // manager holds, by address and unique id, so that a scene made since
    // at the same address is not taken for it; a scene of no manager is
    // taken as there.
    bool IsSceneGone() const;

    // Each records, in the innermost preparation, the current state of what
    // it names, to be given back by Restore.
    // The object's name; the name and name space of every object of the
    // scene.
    void RecordName(KRudObject& object);
    void RecordNames(KRudScene& scene);
    // The property's value (numbers, vectors, matrices, enums, texts):
    // transforms, pivots, settings. A value is set again only where it
    // changed.
    void RecordProperty(const KRudProperty& property);
    // The value of every property of the object, as above.
    void RecordProperties(KRudObject& object);
    // The curve's keys and settings.
    void RecordCurve(KFCurve& curve);
    // Which take is current for each take-node container of the scene:
    // setting the scene's current take again, as an evaluation of it
    // needs, moves every member to it, those that had another too.
    void RecordCurrentTakes(KRudScene& scene);
    // What a move of the geometry's points changes (KRudGeometry::
    // ApplyPivot): its control points and the directions that move with
    // them, the normals, tangents and binormals of every layer, the same
    // of each of its shapes, and which way a mesh's polygons face, which a
    // move through a mirror reverses with all that stands for their
    // corners (KRudMesh::ReversePolygons). The geometry comes back as it
    // was recorded, item for item.
    void RecordPoints(KRudGeometryBase& geometry);
    // Where the scene's textures are (the texture layer converter moves
    // them one way or the other): the textures connected to every
    // material's channels, and what the move changes in every geometry's
    // layers: their count, each channel's UV and texture slots (the
    // elements are put back, not copies of them), the index counts of the
    // texture elements and the material elements' modes and arrays. The
    // rest of the layers (normals, colours ...) is not touched by the move
    // and not recorded: a mesh holds millions of normals.
    void RecordTextureLayers(KRudScene& scene);
    // What KRudScene::ConnectMaterials and ConnectTextures change: the
    // materials and textures connected to every node of a geometry of the
    // scene, and each material and texture element of those geometries
    // (its reference mode, its index array and a texture element's direct
    // array), and the scene's members: an object that joins the scene by
    // those connections leaves it again, back to another document it was
    // in. The elements of a geometry that no node uses, which those passes
    // would destroy, are taken off their layers until Restore: no writer
    // writes them.
    void RecordLayerConnections(KRudScene& scene);
    // A step of the writer's own.
    void Record(std::function<void()> undo);

    // Undoes the records of every preparation, the innermost first, the
    // last record first, and forgets them; the levels of Begin end too.
    // Those whose scene is gone are dropped untouched. A step that throws
    // is passed on after every other step has run.
    void Restore();
    // Undoes at once, as Restore does, the innermost preparation when it is
    // scene's, whatever levels of it are open: a write of scene cut short
    // gives it back, and an outer preparation of another scene waits for
    // its own End.
    void Abandon(const KRudScene& scene);

private:
    // The preparation of one scene; the records made with no Begin have
    // one of no scene and no levels, below every other.
    struct KFrame {
        KRudScene* mScene;
        // The scene as its manager lists it, and its unique id, to find it
        // among the living.
        const KRudObject* mListed;
        KRudSdkManager* mManager;
        int mSceneId;
        int mDepth;
        std::vector<std::function<void()>> mUndo;
    };

    static bool IsGone(const KFrame& frame);
    // Where a record goes.
    std::vector<std::function<void()>>& Records();
    // Undoes the innermost preparation's records (unless its scene is
    // gone) and forgets it, after the step's failure was kept in failure.
    void RestoreInnermost(std::exception_ptr& failure);

    std::vector<KFrame> mFrames;
};

// The preparation every file writer makes (names for the renaming case,
// and with moveTextures the textures of materials moved into layer
// elements), recorded in preparation.
void KRudPrepareScene(KRudScene& scene, KRudSdkManager& manager, KRudScenePreparation& preparation,
                      int renamingCase, bool moveTextures);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDSCENEPREPARATION_H
