#ifndef RUDFILESDK_IO_KRUDTEXTUREFILECOPY_H
#define RUDFILESDK_IO_KRUDTEXTUREFILECOPY_H

// The copy of a texture's image file next to a written scene file, so that
// the file's material library finds it by its bare name (OBJ "map_Kd", 3DS
// map names). The copy goes through KFileCopyToFolder: a file of that name
// is reused only when it holds the very same bytes, another image takes a
// free name of the naming rule (the 3DS writer's rule gives 8.3 names),
// and the source is never touched.

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

// Copies source into folder; the file name the written file is to name.
// When the copy fails, a warning line goes to warnings ("Unable to locate
// texture file" with the source's name when it cannot be read, else "Error
// writing texture file" with the destination's) and the source's first
// name under the rule is returned all the same.
KString KRudCopyTextureFile(const char* source, const char* folder, KFileNamingRule rule, KString& warnings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDTEXTUREFILECOPY_H
