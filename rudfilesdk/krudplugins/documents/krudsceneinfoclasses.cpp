// The built-in class rows of the scene description classes: thumbnails,
// document infos and global settings.

#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Each parent is given as the address of its ClassId, so a row refers to the id object and not to
// a value read while the table is built. Names need not follow the C++ class: KRudDocumentInfo
// goes by "SceneInfo".
const KRudBuiltInClassRow kSceneInfoClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(1, KRudThumbnail, &KRudObject::ClassId, "Thumbnail", nullptr,
                           "Thumbnail::", KRudAllocateObject<KRudThumbnail>),
    KRUD_BUILTIN_CLASS_ROW(2, KRudDocumentInfo, &KRudObject::ClassId, "SceneInfo", nullptr,
                           nullptr, KRudAllocateObject<KRudDocumentInfo>),
    KRUD_BUILTIN_CLASS_ROW(11, KRudGlobalSettings, &KRudObject::ClassId, "GlobalSettings",
                           nullptr, nullptr, KRudAllocateObject<KRudGlobalSettings>),
};

// The row count comes from the array's size, here 3, so a new row needs no second edit.
const KRudBuiltInClassRows kSceneInfoRows(kSceneInfoClasses,
                                          int(sizeof kSceneInfoClasses / sizeof *kSceneInfoClasses));

}  // namespace

}  // namespace rudsdk_20102
