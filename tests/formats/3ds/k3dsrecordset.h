/*
 * RecordSet3ds carries records from one Database3ds to another: Read fills it from a source, Put
 * writes what was kept into a target, and Release or the destructor frees it. Settings and
 * background are single pointers; the other kinds each sit in a RecordFamily3ds, whose loops take
 * the toolkit's get, put and release functions as arguments. Both directions depend on the
 * toolkit's shared error state: Read clears it after a failed record and goes on, while Put leaves
 * it set and puts nothing more.
 */
#ifndef TESTS_FORMATS_3DS_K3DSRECORDSET_H
#define TESTS_FORMATS_3DS_K3DSRECORDSET_H

// Every record of a 3DS database read through the toolkit's families, by
// index as the 3DS reader reads them, and put back as a writer puts them.
// For the fuzz target and the import benchmark.

#include <cstddef>
#include <vector>

#include "rudfilesdk/formats/3ds/ftk/3dsbgnd.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamm.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamr.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dslites.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmobj.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmset.h"
#include "rudfilesdk/formats/3ds/ftk/3dsobjm.h"
#include "rudfilesdk/formats/3ds/ftk/3dsomnm.h"
#include "rudfilesdk/formats/3ds/ftk/3dssptm.h"

namespace k3dstest {

using namespace rudsdk_20102;

// The records of one family and how it is read, put and released.
template <typename Record>
struct RecordFamily3ds {
    // Owned pointers. The struct has no destructor, so its holder must call Release with the
    // function that fits Record.
    std::vector<Record*> mRecords;

    // Reads count records through get(index, slot). A read that fails is
    // dropped and its error cleared; false when any failed.
    template <typename Get>
    bool Read(uint32_t count, Get get, void (*release)(Record**))
    {
        bool clean = true;
        // The error state should be clear before the loop: an error left from earlier would be
        // charged to record 0, which would then be released and dropped.
        for (uint32_t i = 0; i < count; ++i) {
            Record* record = nullptr;
            get(i, &record);
            if (HasErrors3ds()) {
                ClearErrors3ds();
                clean = false;
                // A failed get can leave a record in the slot. It never reaches mRecords, so this
                // is the one place that can free it.
                release(&record);
            } else if (record) {
                // A get that leaves the slot null without an error is skipped and is no failure,
                // so mRecords holds no null and can be shorter than count.
                mRecords.push_back(record);
            }
        }
        return clean;
    }
    void Put(Database3ds* database, void (*put)(Database3ds*, const Record*)) const
    {
        // The check is made for each record: if the second of five puts fails, the last three are
        // not tried and the error stays set for the caller.
        for (const Record* record : mRecords)
            if (!HasErrors3ds())
                put(database, record);
    }
    void Release(void (*release)(Record**))
    {
        for (Record*& record : mRecords)
            release(&record);
        // Emptying the vector lets Release run again, as the destructor does after an explicit
        // call, without releasing a record twice.
        mRecords.clear();
    }
};

class RecordSet3ds {
public:
    RecordSet3ds() = default;
    ~RecordSet3ds() { Release(); }
    // A copy would hold the same pointers, and both destructors would release them.
    RecordSet3ds(const RecordSet3ds&) = delete;
    RecordSet3ds& operator=(const RecordSet3ds&) = delete;

    // Reads every record of the database; false when a read failed (its
    // error is cleared and the reading goes on).
    bool Read(Database3ds* database)
    {
        bool clean = true;
        // Does for a single slot what RecordFamily3ds::Read does for many. It captures clean by
        // reference, so a failure here carries into the result.
        const auto one = [&clean](auto& slot, auto get, auto release) {
            get(&slot);
            if (HasErrors3ds()) {
                ClearErrors3ds();
                clean = false;
                release(&slot);
            }
        };
        one(mSettings, [database](MeshSettings3ds** r) { GetMeshSettings3ds(database, r); },
            ReleaseMeshSettings3ds);
        one(mBackground, [database](Background3ds** r) { GetBackground3ds(database, r); }, ReleaseBackground3ds);
        const DatabaseType3ds type = GetDatabaseType3ds(database);
        const bool scene = type == eDB3DS_MESH_FILE || type == eDB3DS_PROJECT_FILE;
        // The Read call stands left of && so that it runs even when clean is already false; the
        // other way round, one bad background would skip the materials. The calls below keep the
        // same order. An eDB3DS_UNKNOWN database gets a count of 0, so its materials are not asked
        // for.
        clean = mMaterials.Read(type == eDB3DS_UNKNOWN ? 0 : GetMaterialCount3ds(database),
                                [database](uint32_t i, Material3ds** r) { GetMaterialByIndex3ds(database, i, r); },
                                ReleaseMaterial3ds) && clean;
        if (!scene)
            return clean && !HasErrors3ds();
        clean = mMeshes.Read(GetMeshCount3ds(database),
                             [database](uint32_t i, MeshObject3ds** r) { GetMeshByIndex3ds(database, i, r); },
                             ReleaseMeshObject3ds) && clean;
        clean = mCameras.Read(GetCameraCount3ds(database),
                              [database](uint32_t i, Camera3ds** r) { GetCameraByIndex3ds(database, i, r); },
                              ReleaseCamera3ds) && clean;
        clean = mOmnis.Read(GetOmnilightCount3ds(database),
                            [database](uint32_t i, Light3ds** r) { GetOmnilightByIndex3ds(database, i, r); },
                            ReleaseLight3ds) && clean;
        clean = mSpots.Read(GetSpotlightCount3ds(database),
                            [database](uint32_t i, Light3ds** r) { GetSpotlightByIndex3ds(database, i, r); },
                            ReleaseLight3ds) && clean;
        clean = mObjectMotions.Read(
                    GetObjectNodeCount3ds(database),
                    [database](uint32_t i, ObjectMotion3ds** r) { GetObjectMotionByIndex3ds(database, i, r); },
                    ReleaseObjectMotion3ds) && clean;
        clean = mCameraMotions.Read(
                    GetCameraNodeCount3ds(database),
                    [database](uint32_t i, CameraMotion3ds** r) { GetCameraMotionByIndex3ds(database, i, r); },
                    ReleaseCameraMotion3ds) && clean;
        clean = mSpotMotions.Read(
                    CountNodesOfTag3ds(database, SPOTLIGHT_NODE_TAG),
                    [database](uint32_t i, SpotlightMotion3ds** r) { GetSpotlightMotionByIndex3ds(database, i, r); },
                    ReleaseSpotlightMotion3ds) && clean;
        clean = mOmniMotions.Read(
                    GetOmnilightNodeCount3ds(database),
                    [database](uint32_t i, OmnilightMotion3ds** r) { GetOmnilightMotionByIndex3ds(database, i, r); },
                    ReleaseOmnilightMotion3ds) && clean;
        // An error raised by a count call goes unseen by a loop that then runs zero times, so the
        // error state is tested once more.
        return clean && !HasErrors3ds();
    }

    // The records read, each put into the database it can go into.
    void Put(Database3ds* database) const
    {
        // The target's type decides, not the source's. Cameras and camera motions need a mesh
        // file, so records read from a mesh file and put into a project file lose them.
        const DatabaseType3ds type = GetDatabaseType3ds(database);
        mMaterials.Put(database, PutMaterial3ds);
        if (type != eDB3DS_MESH_FILE && type != eDB3DS_PROJECT_FILE)
            return;
        if (mSettings && !HasErrors3ds())
            PutMeshSettings3ds(database, mSettings);
        if (mBackground && !HasErrors3ds())
            PutBackground3ds(database, mBackground);
        mMeshes.Put(database, PutMesh3ds);
        mOmnis.Put(database, PutLight3ds);
        mSpots.Put(database, PutLight3ds);
        mObjectMotions.Put(database, PutObjectMotion3ds);
        mSpotMotions.Put(database, PutSpotlightMotion3ds);
        mOmniMotions.Put(database, PutOmnilightMotion3ds);
        if (type != eDB3DS_MESH_FILE)
            return;
        mCameras.Put(database, PutCamera3ds);
        mCameraMotions.Put(database, PutCameraMotion3ds);
    }

    size_t Count() const
    {
        // Counts the records kept, not those in the database: settings, two materials and three
        // meshes give 1 + 0 + 2 + 3 = 6.
        return (mSettings ? 1 : 0) + (mBackground ? 1 : 0) + mMaterials.mRecords.size() + mMeshes.mRecords.size() +
               mCameras.mRecords.size() + mOmnis.mRecords.size() + mSpots.mRecords.size() +
               mObjectMotions.mRecords.size() + mCameraMotions.mRecords.size() + mSpotMotions.mRecords.size() +
               mOmniMotions.mRecords.size();
    }

    void Release()
    {
        ReleaseMeshSettings3ds(&mSettings);
        ReleaseBackground3ds(&mBackground);
        mMaterials.Release(ReleaseMaterial3ds);
        mMeshes.Release(ReleaseMeshObject3ds);
        mCameras.Release(ReleaseCamera3ds);
        mOmnis.Release(ReleaseLight3ds);
        mSpots.Release(ReleaseLight3ds);
        mObjectMotions.Release(ReleaseObjectMotion3ds);
        mCameraMotions.Release(ReleaseCameraMotion3ds);
        mSpotMotions.Release(ReleaseSpotlightMotion3ds);
        mOmniMotions.Release(ReleaseOmnilightMotion3ds);
    }

private:
    MeshSettings3ds* mSettings = nullptr;
    Background3ds* mBackground = nullptr;
    RecordFamily3ds<Material3ds> mMaterials;
    RecordFamily3ds<MeshObject3ds> mMeshes;
    RecordFamily3ds<Camera3ds> mCameras;
    // Omni lights and spotlights share a record type and a release function but are counted and
    // read through different calls, hence two families.
    RecordFamily3ds<Light3ds> mOmnis;
    RecordFamily3ds<Light3ds> mSpots;
    RecordFamily3ds<ObjectMotion3ds> mObjectMotions;
    RecordFamily3ds<CameraMotion3ds> mCameraMotions;
    RecordFamily3ds<SpotlightMotion3ds> mSpotMotions;
    RecordFamily3ds<OmnilightMotion3ds> mOmniMotions;
};

}  // namespace k3dstest

#endif  // TESTS_FORMATS_3DS_K3DSRECORDSET_H
