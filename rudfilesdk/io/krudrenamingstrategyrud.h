#ifndef RUDFILESDK_IO_KRUDRENAMINGSTRATEGYRUD_H
#define RUDFILESDK_IO_KRUDRENAMINGSTRATEGYRUD_H

// The RUD readers and writers keep object names unique inside a file with
// these strategies. A writer encodes exact clashes ("_ncl1_" + n) just
// before writing a scene; a reader decodes both "_ncl1_" and the case-clash
// suffix "_ncl2_" after reading, so files written through the scene renamer
// read back with their names restored. One clash table serves every class,
// so a material named like a node gets a suffix too.
//
// Decoding reads a trailing "(digits)" as a clash mark too, and cuts a name
// at the first "_ncl1_" or "_ncl2_" it holds, whoever wrote it. So the
// encoding gives every name that decoding would change a suffix of its own,
// which decoding takes off and nothing more: "Wheel(1)" is written
// "Wheel(1)_ncl1_1". The first letter of a marker the name holds itself is
// written in upper case, which a case-clash suffix after the number turns
// back: "A_ncl1_1" is written "A_Ncl1_1_ncl1_1_ncl2_ul4". A case-clash mask
// reaches the first 32 characters only; a marker beyond them cannot be
// carried, and such a name is listed with the name it reads back as.
//
// A file also names objects of its own (a scene's root, its camera
// switcher ...). A writer reserves those names before it encodes: a scene
// object that has one is encoded as a clash, and reads back as it was.
//
// Construct one on the stack, run one scene operation, destroy it.

#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudrenamingclashtable.h"

namespace rudsdk_20102 {

class KName;
class KRudObject;
class KRudScene;

class KRudRenamingStrategyBase {
public:
    KRudRenamingStrategyBase(const KRudRenamingStrategyBase&) = delete;
    KRudRenamingStrategyBase& operator=(const KRudRenamingStrategyBase&) = delete;
    virtual ~KRudRenamingStrategyBase();

    // Decodes the names of the scene's objects, and the media names of the
    // textures that play a video (the video's name); true when an object's
    // name changed. Every processed object ends with an empty name space.
    virtual bool DecodeScene(KRudScene* scene) = 0;
    // Encodes them; true when a name changed. The holders of reserved
    // names keep theirs.
    virtual bool EncodeScene(KRudScene* scene) = 0;
    // Removes the clash suffixes; leaves the name space alone.
    virtual bool DecodeName(KName& name) = 0;
    // Gives a name registered before, or one that decoding would change, a
    // suffix that decoding takes off again ("_ncl1_" + n, and "_ncl2_" with
    // the letters of markers the name holds), and registers the result;
    // the name space becomes the text before the last ':'. True when the
    // name got a suffix.
    virtual bool EncodeName(KName& name) = 0;
    // Forgets every registered name, reserved ones included.
    virtual void Clear();

    // Registers a name that the file gives an object of its own, so that
    // no encoded name takes it. holder, when given, is the scene's object
    // that the file gives it to: EncodeScene leaves its name alone.
    void ReserveName(const char* name, const KRudObject* holder = nullptr);

    // A name that no encoding carries through decoding: given as mGiven,
    // it reads back as mReadBack.
    struct KUncarriedName {
        KString mGiven;
        KString mReadBack;
    };
    // The names encoded so far that read back otherwise, in encoding order.
    const std::vector<KUncarriedName>& GetUncarriedNames() const { return mUncarried; }

    // Cuts a "_ncl1_" suffix, or else a trailing "(digits)", keeping a
    // "_ncl2_" suffix that follows for RestoreCaseClash; false when there
    // is neither.
    static bool RemoveNumberClashSuffix(KString& text);
    // Applies and cuts a "_ncl2_" suffix; false without one.
    static bool RestoreCaseClash(KString& text);
    // Appends "_ncl1_" and n; true.
    static bool AddNumberClashSuffix(KString& text, int n);

protected:
    KRudRenamingStrategyBase() = default;

    // Whether EncodeScene leaves object's name alone.
    bool HoldsReservedName(const KRudObject& object) const;

    char mNameSpaceSymbol = ':';
    KRenamingClashTable mClashTable;
    std::vector<const KRudObject*> mHolders;
    std::vector<KUncarriedName> mUncarried;
};

// The RUD 5 reader's and writer's strategy.
class KRudRenamingStrategyRud5 final : public KRudRenamingStrategyBase {
public:
    KRudRenamingStrategyRud5() = default;
    bool DecodeScene(KRudScene* scene) override;
    bool EncodeScene(KRudScene* scene) override;
    bool DecodeName(KName& name) override;
    bool EncodeName(KName& name) override;
};

// The RUD 6 reader's and writer's strategy; it behaves as the RUD 5 one.
class KRudRenamingStrategyRud6 final : public KRudRenamingStrategyBase {
public:
    KRudRenamingStrategyRud6() = default;
    bool DecodeScene(KRudScene* scene) override;
    bool EncodeScene(KRudScene* scene) override;
    bool DecodeName(KName& name) override;
    bool EncodeName(KName& name) override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDRENAMINGSTRATEGYRUD_H
