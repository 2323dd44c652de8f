#ifndef RUDFILESDK_OBJECTMODEL_KRUDCLASSIDINFO_H
#define RUDFILESDK_OBJECTMODEL_KRUDCLASSIDINFO_H

// KRudClassIdInfo: the record behind a KRudClassId.

#include <atomic>
#include <cstdint>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudclassid.h"
#include "rudfilesdk/objectmodel/krudpropertybindings.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"

namespace rudsdk_20102 {

class KRudClassIdInfo {
public:
    KString mName;                           // "KRudNode"
    KRudClassIdInfo* mParent = nullptr;      // null for a root class
    // The class's line of descent, its root class first, so that asking
    // whether it derives from another class takes one look rather than a
    // walk up: mLine[d] is its ancestor d generations below the root,
    // mLine[mDepth] the class itself, for the depths the line holds.
    static constexpr int kLineLength = 16;
    int mDepth = 0;
    const KRudClassIdInfo* mLine[kLineLength] = {};
    KRudCreateFunction mCreate = nullptr;    // null: an ancestor's is used
    KString mRudFileTypeName;                // "Model"; "" when none
    KString mRudFileSubTypeName;             // "" when none
    KString mObjectTypePrefix;               // "Model::"; "" when none
    // Built by the class's first live object, dropped with its last one.
    KRudPropertyHandle mClassRootProperty;
    // Where later objects bind their property members, kept with the class
    // root page.
    KRudPropertyBindings mPropertyBindings;
    int mInstanceCount = 0;
    // The manager's kind lists an object of the class is filed in, kept by
    // krudsdkmanagerobjects.cpp with the class tree revision it holds for.
    std::atomic<uint64_t> mManagerKinds{0};
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDCLASSIDINFO_H
