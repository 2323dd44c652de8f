#ifndef RUDFILESDK_IO_INTERNAL_KRUDNAMECLASH_H
#define RUDFILESDK_IO_INTERNAL_KRUDNAMECLASH_H

// Internal header of rudio: the clash suffixes that encoded object names
// carry, shared by the scene renamer's strategy and the RUD strategies, and
// the walk over the objects whose names they rename.
//
// name + "_ncl1_" + n     the n-th later object with exactly this name
// name + "_ncl2_" + ["ul" + U] + ["lu" + L]
//                         a name equal to an earlier one but for letter case;
//                         bit k of a mask marks position k (modulo 32)

#include <cstdint>
#include <vector>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/kname.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRenamingClashTable;
class KRudScene;
struct KRenamingClash;

extern const char* const kNumberClashMarker;  // "_ncl1_"
extern const char* const kCaseClashMarker;    // "_ncl2_"

// Appends "_ncl1_" and count.
void AppendNumberClashSuffix(KString& name, int count);

// The case-clash suffix of name against earlier, a registered spelling of
// the same length that differs only in letter case: earlier + "_ncl2_" and
// the masks of the positions that differ.
KString MakeCaseClashName(const KString& earlier, const KString& name);

// When text holds "_ncl2_", changes the case of the characters its masks
// mark and cuts the text at the marker; false without the marker. Only
// characters before the marker change, whatever the masks say.
bool RestoreCaseClash(KString& text);

// Gives name the name space before the last symbol of its current name,
// when the name holds one (and symbol is not 0).
void SetNameSpaceFromName(KName& name, char symbol);

// Finishes encoding name: when exact (an exact clash) is given, numbers the
// name after it, with the first count that gives no registered name; the
// name space becomes the text before the last symbol (when the name holds
// one); the result is registered. True when numbered.
bool FinishEncodedName(KRenamingClashTable& table, KName& name, KRenamingClash* exact, char symbol);

// The renamers work on the objects of ten classes, in a fixed order: the
// sources of that class on the scene's root property, in connection order.
constexpr int kRenamedClassCount = 10;

// Which of the ten classes an object's runtime class falls into: bit k for
// class k. Each is a KRudObject class, so an object with a bit set is one a
// class query of KRudObject lists. Members of one runtime class fall into
// the same classes, so each runtime class is looked up once (a node and its
// attribute alternate: every class seen is kept, not only the last).
class KRenamedClassMask {
public:
    KRenamedClassMask();
    unsigned Of(const KRudObject& object);

private:
    struct KKnown {
        KRudClassId mRuntimeClass;
        unsigned mMask;
    };
    KRudClassId mClasses[kRenamedClassCount];
    std::vector<KKnown> mKnown;
};

// Those objects, gathered in one walk over the scene's members (a view of
// the root property per class would walk them all once per class). When
// memory runs out the scene's class views answer instead.
class KRenamedObjects {
public:
    explicit KRenamedObjects(const KRudScene* scene);
    KRenamedObjects(const KRenamedObjects&) = delete;
    KRenamedObjects& operator=(const KRenamedObjects&) = delete;

    int GetCount(int classIndex) const;
    KRudObject* Get(int classIndex, int index) const;
    // Asks the processor for the names of the objects of the class some
    // places after index: a pass over the names of a scene larger than the
    // caches otherwise waits at every object. Only on gathered objects.
    void PrefetchNamesAfter(int classIndex, int index) const;

private:
    const KRudScene* mScene;
    bool mGathered = false;
    KArrayTemplate<KRudObject*> mObjects[kRenamedClassCount];
};

// Shows rename (a callable taking the object and a KName&, returning bool)
// the name of every object of the class with its name-space prefix, then
// gives the object the record's current name and name space. True when any
// call returned true.
template <class Rename>
bool RenameObjectsOfClass(const KRenamedObjects& objects, int classIndex, Rename rename)
{
    bool renamed = false;
    const int count = objects.GetCount(classIndex);
    for (int i = 0; i < count; ++i) {
        objects.PrefetchNamesAfter(classIndex, i);
        KRudObject* object = objects.Get(classIndex, i);
        KName name(object->GetName());
        renamed = rename(*object, name) || renamed;
        // Most names come back as they were: giving them again changes
        // nothing. A new one is handed over, not copied.
        if (name.GetCurrentName() != object->GetName())
            object->SetName(name.TakeCurrentName());
        if (!name.GetNameSpace().IsEmpty() || !object->GetNameSpaceOnly().IsEmpty())
            object->SetNameSpace(name.GetNameSpace());
    }
    return renamed;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDNAMECLASH_H
