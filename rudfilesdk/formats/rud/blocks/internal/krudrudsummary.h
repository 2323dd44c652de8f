// Internal header of the RUD plug-in: the "Summary" extension section that
// caches a file's read options in the IO settings, and the
// "SceneInfo" and "Thumbnail" blocks it shares with the RUD 6 writer's
// objects.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSUMMARY_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSUMMARY_H

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"

namespace rudsdk_20102 {

class KRud;
class KRudDocumentInfo;
class KRudIOSettings;
class KRudObject;
class KRudScene;
class KRudStreamOptionsRud;
class KRudTakeInfo;
class KRudThumbnail;

// Inside an entered "Summary" block: "Template", "PasswordProtection" and
// the "ContentCount" numbers into the IO settings.
void KRudReadSummaryFlagsAndCounts(KRud& rud);

// The "Model" and "Device" fields of the current block: their numbers
// become the model and device counts; a model whose name after its last
// ':' is "~rudexport~" marks the file a template (a mark already set
// stays). idFirst: a model's name follows a 64-bit id.
void KRudCountModelsAndDevices(KRud& rud, KRudIOSettings& settings, bool idFirst = false);

// What ends the "SceneInfo" and "Thumbnail" blocks of the RUD 6 writer: the
// object's property block and "ObjectFlags". Blocks written without one end
// after their own fields.
class KRudObjectTail {
public:
    virtual ~KRudObjectTail() = default;
    virtual void Write(KRud& rud, KRudObject& object) = 0;
};

// What a "Summary" block holds.
struct KRudSummary {
    // The "ContentCount" numbers, in file order.
    enum ECount { eMODEL, eDEVICE, eCHARACTER, eACTOR, eCONSTRAINT, eMEDIA, eCOUNT_COUNT };

    bool mTemplate = false;
    bool mPasswordProtection = false;
    int mContentCounts[eCOUNT_COUNT] = {};
    // Its "SceneInfo", when there is one.
    KRudDocumentInfo* mSceneInfo = nullptr;
    KString mCurrentTake;
    // The takes listed, in order.
    KArrayTemplate<KRudTakeInfo*> mTakes;
};

// "Summary" { "Version": 101; "Template"; "PasswordProtection";
// "ContentCount"; "SceneInfo"; "Takes" } in the block under way.
void KRudWriteSummary(KRud& rud, const KRudSummary& summary, KRudObjectTail* tail);
// "SceneInfo": "SceneInfo::GlobalInfo", "UserData" { "Type", "Version",
// the scene thumbnail, "MetaData" { the texts }, the tail }.
void KRudWriteSceneInfo(KRud& rud, KRudDocumentInfo& info, KRudObjectTail* tail);
// "Thumbnail": the thumbnail's prefixed name { "Version", "Format", "Size",
// "ImageEncoding": 0, "ImageData": one int per byte, the tail }; nothing for
// a null thumbnail or one of size 0.
void KRudWriteThumbnail(KRud& rud, KRudThumbnail* thumbnail, KRudObjectTail* tail);
// A thumbnail's "Format", "Size", "ImageEncoding": 0 and "ImageData".
void KRudWriteThumbnailImage(KRud& rud, const KRudThumbnail& thumbnail);

// A written scene's "Summary" in a new extension section, closed again:
// "Template" (the export option, first set to whether the name of a node
// of the scene, after its last ':', is "~rudexport~"), the password flag,
// the counts (nodes below the root, characters, the constraints and media
// given), the document information and the selected takes. Nothing, and
// the field file keeps no error, where it has no extension sections
// (ASCII).
void KRudWriteSceneSummary(KRud& rud, KRudScene& scene, int constraints, int media,
                           KRudObjectTail* tail);

// Writes a new extension section holding a "Summary" of the IO settings'
// flags and counts, the options' document information and take list, and
// closes it. With replaceLast the file's last extension section makes way.
// False, leaving the field file without an error, when the section cannot
// be created. Meant for files being written: readers never write to their
// input.
bool KRudWriteSummarySection(KRud& rud, const KRudStreamOptionsRud& options, bool replaceLast);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSUMMARY_H
