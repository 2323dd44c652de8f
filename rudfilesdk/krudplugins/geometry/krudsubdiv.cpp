/*
 * Keeps a subdivision surface's meshes as a list of pointers indexed by level. InitSubdivLevel
 * must size the list first, as the base and finest setters only replace entries that exist. The
 * end getters both go through GetMesh, which holds the one range check. With a single level, base
 * and finest share the same entry, so the later setter wins.
 */
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"

#include "rudfilesdk/krudplugins/geometry/internal/krudgeometryclone.h"

namespace rudsdk_20102 {

KRudClassId KRudSubdiv::ClassId;

KRudSubdiv::KRudSubdiv(KRudObjectRegistrar* manager, const char* name) : KRudGeometry(manager, name) {}

KRudSubdiv::~KRudSubdiv() = default;

void KRudSubdiv::InitSubdivLevel(int levelCount, int /*first*/, int /*second*/)
{
    // Clearing first makes a repeated call start over, so meshes set earlier drop out of the list.
    mLevels.Clear();
    if (levelCount > 0) mLevels.AddMultiple(levelCount);
}

bool KRudSubdiv::SetBaseMesh(KRudMesh* mesh)
{
    if (mLevels.GetCount() == 0) return false;
    mLevels[0] = mesh;
    return true;
}

bool KRudSubdiv::SetFinestMesh(KRudMesh* mesh)
{
    if (mLevels.GetCount() == 0) return false;
    mLevels[mLevels.GetCount() - 1] = mesh;
    return true;
}

KRudMesh* KRudSubdiv::GetMesh(int level) const
{
    return level >= 0 && level < mLevels.GetCount() ? mLevels[level] : nullptr;
}

KRudMesh* KRudSubdiv::GetBaseMesh() const
{
    return GetMesh(0);
}

KRudMesh* KRudSubdiv::GetFinestMesh() const
{
    // Without levels this asks for level -1, which GetMesh answers with null.
    return GetMesh(mLevels.GetCount() - 1);
}

KRudObject* KRudSubdiv::Clone(KRudObject* container, int cloneType) const
{
    return KRudCloneAndCopy<KRudSubdiv, KRudGeometry>(*this, container, cloneType);
}

KRudSubdiv* KRudSubdiv::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

KRudNodeAttribute::EAttributeType KRudSubdiv::GetAttributeType() const
{
    return eSUBDIV;
}

KString KRudSubdiv::GetTypeName() const
{
    return KString("Subdiv");
}

}  // namespace rudsdk_20102
