// Internal to the RUD format: what the main section of a RUD file promises
// and does not hold, the sign of a file cut where a top-level block ends.
//
// The field file tells a file cut inside a line, a block or a record
// (KRud::EndsUnfinished, or a section that fails to open). Cut where a
// top-level block ends, a file shows it nothing: every block left is closed,
// and an ASCII file still ends with a line end. What tells then is the
// file's own content, where it counts or names what a whole file holds after
// it:
// - files of the object encodings (RUD 5 files with "Definitions", RUD 6
//   and 7) hold an "Objects" section, with at least as many objects of each
//   type as "Definitions" counts, and a "Connections" section, which places
//   every model of "Objects" in the scene;
// - RUD 5 files of the legacy encoding keep their scene settings in blocks
//   that are written together, in this order: "AmbientRenderSettings",
//   "FogOptions", "ShadowPlanes" (only with shadow planes),
//   "RendererSetting", "Settings"; one of them promises the ones after it.
//   Their models name their children and targets, which the reader finds
//   as it links them (a name that finds no model is a model missing).
// What nothing names cannot be told apart from a file written without it,
// as files may be: the takes and the settings after the connections, and
// the sections after a legacy file's last model.

#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONTENTPROMISES_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONTENTPROMISES_H

#include <vector>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;

// What a file lacks, one phrase per piece ("the \"Connections\" section,
// which places the models"), in the order a whole file holds them.
using KRudMissingContent = std::vector<KString>;

// The pieces that an object-encoded main section, open in rud, promises and
// lacks, appended to missing. The section's read position is rewound.
void KRudFindMissingObjectContent(KRud& rud, KRudMissingContent& missing);

// The same for the settings blocks of a legacy-encoded main section.
void KRudFindMissingLegacySettings(KRud& rud, KRudMissingContent& missing);

// The phrase for the models that names in the file (children, targets) give
// and no model of the file has: the first of them, and how many more.
KString KRudMissingModelsPhrase(const std::vector<KString>& names);

// The warning line that names the pieces; empty when there are none.
KString KRudMissingContentWarning(const KRudMissingContent& missing);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONTENTPROMISES_H
