#ifndef RUDFILESDK_IO_KRUDTEXTUREFILECOPY_H
#define RUDFILESDK_IO_KRUDTEXTUREFILECOPY_H

// The copy of a texture's image file next to a written scene file, so that
// the file's material library finds it by its bare name (OBJ "map_Kd", 3DS
// map names). A scene may name any file as a texture, so only a regular
// file whose content is an image (KImageFileOpen) is copied: converting
// a scene never publishes a key, a password list or a device beside the
// output. The copy goes through KFileCopyToFolder from the very file that
// was examined: a file of that name is reused only when it holds the very
// same bytes, another image takes a free name of the naming rule (the 3DS
// writer's rule gives 8.3 names), and the source is never touched.

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudwarnings.h"

namespace rudsdk_20102 {

// Copies source into folder; the file name the written file is to name.
// When no copy is made, a warning line naming the file goes to warnings
// ("Unable to locate texture file" with the source's name when it cannot
// be read, "Texture file ... is not an image" when it is something else, a
// folder, a pipe or a device included, "Error writing texture file" with
// the destination's name when the copy fails) and the source's first name
// under the rule is returned all the same.
KString KRudCopyTextureFile(const char* source, const char* folder, KFileNamingRule rule, KRudWarnings& warnings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDTEXTUREFILECOPY_H
