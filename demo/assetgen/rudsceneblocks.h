#pragma once
// The blocks of a binary RUD 6 scene file that describe the scene as a
// whole rather than one of its objects:
// - "SceneInfo": the document information (type "UserData", its six
//   texts under "MetaData", its property block and "ObjectFlags"), written
//   among the objects and again in the summary;
// - "Version5": the settings kept for older readers (ambient light, fog,
//   shadow planes when there are any, time settings with their markers,
//   the default camera).
// Also the block-closing helper the generator's writers share.

#include <string>

namespace rudsdk_20102 {
class KRud;
class KRudDocumentInfo;
class KRudScene;
} // namespace rudsdk_20102

namespace assetgen {

// Opens the field `name` and its block; endBlock closes both.
void beginBlock(rudsdk_20102::KRud& rud, const char* name);
void endBlock(rudsdk_20102::KRud& rud);

// False, with `error` set, for what the generator does not write: a scene
// thumbnail, or a property of a value type the property block refuses.
bool writeSceneInfo(rudsdk_20102::KRud& rud, const rudsdk_20102::KRudDocumentInfo& info,
                    std::string& error);

void writeVersion5(rudsdk_20102::KRud& rud, const rudsdk_20102::KRudScene& scene);

} // namespace assetgen
