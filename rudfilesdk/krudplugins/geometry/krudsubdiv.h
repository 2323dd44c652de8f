#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSUBDIV_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSUBDIV_H

// KRudSubdiv: a subdivision surface, a list of level meshes from the base
// mesh (level 0) to the finest mesh (the last level). The meshes belong to
// the manager; the surface only lists them. The RUD 6 reader makes the
// list from "LevelCount", then sets the base mesh to the node's second
// attribute and the finest mesh to its last.

#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"

namespace rudsdk_20102 {

class KRudMesh;

class KRudSubdiv : public KRudGeometry {
    KRUD_OBJECT_DECLARE(KRudSubdiv)

public:
    // levelCount null entries (none for levelCount <= 0). The two further
    // integers come with the files' level count; nothing here reads them,
    // so they are not kept.
    void InitSubdivLevel(int levelCount, int first, int second);
    // Level 0 becomes mesh; false when there is no level.
    bool SetBaseMesh(KRudMesh* mesh);
    // The last level becomes mesh; false when there is no level.
    bool SetFinestMesh(KRudMesh* mesh);
    // Null when there is no level or it is unset.
    KRudMesh* GetBaseMesh() const;
    KRudMesh* GetFinestMesh() const;
    // The mesh of a level; null outside 0..GetLevelCount() - 1.
    KRudMesh* GetMesh(int level) const;

    // "LevelCount": the number of level entries.
    int GetLevelCount() const { return mLevels.GetCount(); }
    // "CurrentLevel" and "Smoothness": stored for the readers and writers,
    // 0 until set.
    int GetCurrentLevel() const { return mCurrentLevel; }
    void SetCurrentLevel(int level) { mCurrentLevel = level; }
    int GetSmoothness() const { return mSmoothness; }
    void SetSmoothness(int smoothness) { mSmoothness = smoothness; }

    // Type 1: an instance of this surface, type 2: a new one; both receive
    // the geometry's copies (not the levels). Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a KRudSubdiv.
    KRudSubdiv* TypedClone(KRudObject* container, int cloneType) const;
    // eSUBDIV, "Subdiv".
    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;

protected:
    KRudSubdiv(KRudObjectRegistrar* manager, const char* name);
    ~KRudSubdiv() override;

private:
    KArrayTemplate<KRudMesh*> mLevels;
    int mCurrentLevel = 0;
    int mSmoothness = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSUBDIV_H
