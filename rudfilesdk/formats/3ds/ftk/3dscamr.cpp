/*
 * Converts cameras between named objects of the database and records that hold a field of view in
 * place of a lens. IsCameraObject3ds decides what counts as a camera for the count, the lookup by
 * index and the read alike, so an index means the same object in each. A read starts from the
 * defaults and overwrites what the file supplies; a put builds the object anew, with the lens
 * chunk as parent of the optional ones.
 */
#include "rudfilesdk/formats/3ds/ftk/3dscamr.h"

#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"

namespace rudsdk_20102 {
namespace {

constexpr float kLensTimesFieldOfView = 2400.0f;
constexpr float kDefaultFieldOfView = 45.0f;

// The field of view of a lens and back; a value not above 0 (or not a
// number) stands for the default field of view.
float FieldOfViewOfLens(float lens)
{
    // A lens of 50 gives 2400 / 50 = 48 degrees. A NaN fails the comparison and so takes the
    // default too.
    return lens > 0.0f ? kLensTimesFieldOfView / lens : kDefaultFieldOfView;
}

float LensOfFieldOfView(float fieldOfView)
{
    // The test comes before the division, so 0 never divides: it writes 2400 / 45, about 53.3. A
    // lens of 0 that is read and put back therefore becomes 53.3.
    return kLensTimesFieldOfView / (fieldOfView > 0.0f ? fieldOfView : kDefaultFieldOfView);
}

}  // namespace

bool IsCameraObject3ds(const Chunk3ds* object, uint32_t)
{
    return object && object->mTag == NAMED_OBJECT && HasChildWithTag3ds(object, N_CAMERA);
}

void InitCamera3ds(Camera3ds** camera)
{
    if (!MakeRecord3ds(camera))
        return;
    // Freed first, because the assignment below overwrites the name with an empty one.
    FreeName3ds((*camera)->mName);
    **camera = Camera3ds{Name3ds{}, Point3ds{0, 0, 0}, Point3ds{1, 1, 1}, 0.0f, kDefaultFieldOfView,
                         false, 10.0f, 1000.0f};
}

void ReleaseCamera3ds(Camera3ds** camera)
{
    if (camera && *camera)
        FreeName3ds((*camera)->mName);
    FreeRecordSlot3ds(camera);
}

uint32_t GetCameraCount3ds(Database3ds* database)
{
    return CountNamedObjects3ds(database, IsCameraObject3ds, 0);
}

void GetCameraByIndex3ds(Database3ds* database, uint32_t index, Camera3ds** camera)
{
    if (!camera) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (Chunk3ds* object = GetNamedObjectByIndex3ds(database, index, IsCameraObject3ds, 0))
        ReadCameraEntry3ds(object, camera);
}

void ReadCameraEntry3ds(Chunk3ds* object, Camera3ds** camera)
{
    if (!object || !camera) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // Checked before the record is reset, so a wrong object costs the caller nothing already in
    // it.
    if (!IsCameraObject3ds(object)) {
        PushError3ds(ERR_WRONG_OBJECT);
        return;
    }
    InitCamera3ds(camera);
    // The flag is process-wide: an error still pending from an earlier call also stops the read
    // here, with the record at its defaults.
    if (HasErrors3ds())
        return;
    Camera3ds& record = **camera;
    {
        const ChunkRecord3ds<Text3ds> name(object);
        if (name)
            SetName3ds(record.mName, name->mText);
    }
    Chunk3ds* lens = ChildWithTag3ds(object, N_CAMERA);
    {
        const ChunkRecord3ds<NCamera3ds> data(lens);
        // A camera whose data cannot be read keeps its name and the defaults for the rest.
        if (!data)
            return;
        record.mPosition = data->mPosition;
        record.mTarget = data->mTarget;
        record.mRoll = data->mRoll;
        record.mFieldOfView = FieldOfViewOfLens(data->mFocalLength);
    }
    // The chunk's presence alone is the value, which is why a put adds it only for true.
    record.mShowCone = ChildWithTag3ds(lens, CAM_SEE_CONE) != nullptr;
    const ChunkRecord3ds<CamRanges3ds> ranges(ChildWithTag3ds(lens, CAM_RANGES));
    if (ranges) {
        record.mNearRange = ranges->mNear;
        record.mFarRange = ranges->mFar;
    }
}

void PutCamera3ds(Database3ds* database, const Camera3ds* camera)
{
    if (!database || !camera) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE))
        return;
    char name[kObjectNameSize3ds];
    CopyName3ds(name, camera->mName);
    Chunk3ds* keptXData = nullptr;
    Chunk3ds* object = PutNamedObject3ds(database, name, false, &keptXData);
    Chunk3ds* lens = nullptr;
    // Each step depends on the one before: without an object there is no lens chunk, and without
    // that no cone or ranges.
    if (NCamera3ds* data = object ? AddRecord3ds<NCamera3ds>(object, N_CAMERA, &lens) : nullptr)
        *data = NCamera3ds{camera->mPosition, camera->mTarget, camera->mRoll,
                           LensOfFieldOfView(camera->mFieldOfView)};
    if (lens && camera->mShowCone)
        AddRecordChunk3ds(lens, CAM_SEE_CONE);
    if (CamRanges3ds* ranges = lens ? AddRecord3ds<CamRanges3ds>(lens, CAM_RANGES) : nullptr)
        *ranges = CamRanges3ds{camera->mNearRange, camera->mFarRange};
    // The extra data kept from a replaced camera goes under the new lens chunk, or is released
    // here when the put failed.
    if (keptXData && lens && !HasErrors3ds())
        AddChildOrdered3ds(lens, keptXData);
    else
        ReleaseChunk3ds(&keptXData);
}

}  // namespace rudsdk_20102
