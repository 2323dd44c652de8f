// Internal header of the RUD plug-in: the property blocks of the RUD 6 and
// RUD 7 readers' objects, their object flags, and the property templates
// of "Definitions".
//
// An object block keeps its properties in a "Properties70" block (RUD 6
// files also in a "Properties60" one), one entry a property: its name (a
// '|'-separated path names a child property), a type word, a data type
// word ("Properties70" only), flag letters ('A' animatable, 'U' user
// defined, '+' animated; 'N' in RUD 6 files marks an entry of a node's
// attribute), the value, and for user-defined entries the limits or the
// enum names. A property the object lacks is created with the entry's
// data type; an entry whose type nothing knows is skipped.
//
// "Definitions" lists the object types of a file, each with optional
// "PropertyTemplate" blocks: template objects whose values and flags every
// object of their class that the reader creates takes first.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDPROPERTYBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDPROPERTYBLOCKS_H

#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudentrytypes.h"
#include "rudfilesdk/io/krudreader.h"

namespace rudsdk_20102 {

class KError;
class KRud;
class KRudClassId;
class KRudObject;
class KRudSdkManager;
class KStringList;

// Where the property blocks of the versions differ.
struct KRudPropertyRules {
    // The entry field: "Property" or "P".
    const char* mEntryName;
    // Without a "Properties70" block, a "Properties60" one is read.
    bool mProperties60;
    // A node's entries may name its attribute's properties: those marked
    // 'N', and names the node itself lacks.
    bool mNodeAttributeEntries;
    // A path whose parent property is missing is created whole below the
    // root; otherwise the entry is skipped.
    bool mPathsUnderRoot;
    // An object block without a property block reads as one with an empty
    // one: its "ObjectFlags" still apply, and a template without one stays.
    bool mBlockOptional;
    // User-defined half floats, bools, ints, floats and numbers store their
    // limits as doubles and 64-bit ints none; otherwise each type stores
    // them in its own width.
    bool mDoubleLimits;
    // The reader's error for a blob whose count is refused (a blob whose
    // chunks cannot be decoded gives KRudReader::eFILE_CORRUPTED).
    int mRefusedBlobError;
};
constexpr KRudPropertyRules kRudPropertyRules6 = {
    "Property", true, true, true, false, false, KRudReader::eFILE_CORRUPTED};
constexpr KRudPropertyRules kRudPropertyRules7 = {
    "P", false, false, false, true, true, KRudReader::eFILE_NOT_CREATED};

// Class id -> template object whose property values and flags every new
// object of that class takes first. Emptying it destroys the templates.
class KRudPropertyTemplateTable {
public:
    KRudPropertyTemplateTable() = default;
    KRudPropertyTemplateTable(const KRudPropertyTemplateTable&) = delete;
    KRudPropertyTemplateTable& operator=(const KRudPropertyTemplateTable&) = delete;
    ~KRudPropertyTemplateTable() { Clear(); }

    // False, leaving the table as it was, when the class has a template
    // already: the first one stays.
    bool Add(const KRudClassId& classId, KRudObject* templateObject);
    KRudObject* Find(const KRudClassId& classId) const;
    void Clear();
    int GetCount() const { return mTemplates.GetCount(); }

    // Copies the template of object's run-time class onto it: values the
    // object still holds as class defaults and flags it does not set
    // itself; properties it lacks are created. False without a template.
    bool Apply(KRudObject* object) const;

private:
    KRedBlackTree<const void*, KRudObject*> mTemplates;
};

class KRudPropertyBlockReader {
public:
    // A blob whose content fails sets error (see KRudPropertyRules) and
    // stays unset; the block reads on.
    KRudPropertyBlockReader(KRudSdkManager& manager, KError& error, const KRudPropertyRules& rules);

    // The property block of rud's current block into object. Entries marked
    // 'N' are read only with acceptNodeAttributeEntries. True when the
    // block has a property block.
    bool ReadProperties(KRud& rud, KRudObject* object, bool acceptNodeAttributeEntries = true);
    // ReadProperties, then "ObjectFlags" when a property block was read or
    // the rules make it optional. ReadProperties' result.
    bool ReadPropertiesAndFlags(KRud& rud, KRudObject* object,
                                bool acceptNodeAttributeEntries = true);
    // "ObjectFlags", when present, replaces the low 20 bits of the
    // object's flag word.
    static void ReadObjectFlags(KRud& rud, KRudObject* object);
    // The "Definitions" block of rud's current block: its "ObjectType"
    // words into typeList, each once in the order met, and the templates of
    // a word's first entry into templates.
    void ReadDefinitions(KRud& rud, KStringList& typeList, KRudPropertyTemplateTable& templates);

private:
    KRudSdkManager& mManager;
    KError& mError;
    KRudPropertyRules mRules;
    KRudEntryTypes mEntryTypes;  // the type words of the entries
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDPROPERTYBLOCKS_H
