// The built-in class rows of textures and videos.

#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Names the template instance that creates objects of the row's own class. It is needed only by
// the table and is undefined after it.
#define KRUD_OWN(Class) KRudAllocateObject<Class>

// The parent is given as the address of its ClassId, which can be taken before that id has a
// value, so row order and static initialization order do not matter to it.
const KRudBuiltInClassRow kTextureClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(55, KRudTexture, &KRudShadingNode::ClassId, "Texture", nullptr,
                           "Texture::", KRUD_OWN(KRudTexture)),
    KRUD_BUILTIN_CLASS_ROW(56, KRudVideo, &KRudTakeNodeContainer::ClassId, "Video", nullptr,
                           "Video::", KRUD_OWN(KRudVideo)),
    KRUD_BUILTIN_CLASS_ROW(105, KRudLayeredTexture, &KRudTexture::ClassId, "LayeredTexture",
                           nullptr, "LayeredTexture::", KRUD_OWN(KRudLayeredTexture)),
};

#undef KRUD_OWN

// The table has static storage, so the pointer stays valid, and the division gives 3 here and
// follows added rows.
const KRudBuiltInClassRows kTextureRows(kTextureClasses,
                                        int(sizeof kTextureClasses / sizeof *kTextureClasses));

}  // namespace

}  // namespace rudsdk_20102
