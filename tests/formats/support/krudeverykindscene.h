#ifndef TESTS_FORMATS_SUPPORT_KRUDEVERYKINDSCENE_H
#define TESTS_FORMATS_SUPPORT_KRUDEVERYKINDSCENE_H

// Test fixture: one scene, built through the SDK's public API as a program
// would build it, that holds every object kind the RUD writers write, each
// with values off their defaults, animated in two takes.
//
// Every object has a name of its own, so that a description of the scene
// (kruddescribescene.h) identifies it in a scene read back from a file;
// values are chosen so that a swapped or defaulted one shows. The objects
// and what they hold are listed in krudeverykindscene.cpp, one builder per
// area.

#include <vector>

namespace rudsdk_20102 {

class KRudClassId;
class KRudScene;
class KRudSdkManager;

// The two takes the scene is animated in; the first is its current take.
extern const char* const kEveryKindTakes[2];

// A new scene named "EveryKind", made with manager and filled. Failures of
// the API on the way are reported as gtest failures of the running test.
KRudScene* CreateEveryKindScene(KRudSdkManager& manager);

// The classes of which the scene holds at least one object (by runtime
// class), for tests that check a scene, or its description, for each kind.
std::vector<KRudClassId> EveryKindClasses();

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KRUDEVERYKINDSCENE_H
