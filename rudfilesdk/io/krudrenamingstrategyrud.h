#ifndef RUDFILESDK_IO_KRUDRENAMINGSTRATEGYRUD_H
#define RUDFILESDK_IO_KRUDRENAMINGSTRATEGYRUD_H

// The RUD readers and writers keep object names unique inside a file with
// these strategies. A writer encodes exact clashes ("_ncl1_" + n) just
// before writing a scene; a reader decodes both "_ncl1_" and the case-clash
// suffix "_ncl2_" after reading, so files written through the scene renamer
// read back with their names restored. One clash table serves every class,
// so a material named like a node gets a suffix too.
//
// Construct one on the stack, run one scene operation, destroy it.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudrenamingclashtable.h"

namespace rudsdk_20102 {

class KName;
class KRudScene;

class KRudRenamingStrategyBase {
public:
    KRudRenamingStrategyBase(const KRudRenamingStrategyBase&) = delete;
    KRudRenamingStrategyBase& operator=(const KRudRenamingStrategyBase&) = delete;
    virtual ~KRudRenamingStrategyBase();

    // Decodes the names of the scene's objects; true when a name changed.
    // Every processed object ends with an empty name space.
    virtual bool DecodeScene(KRudScene* scene) = 0;
    // Encodes them; true when a name changed.
    virtual bool EncodeScene(KRudScene* scene) = 0;
    // Removes the clash suffixes; leaves the name space alone.
    virtual bool DecodeName(KName& name) = 0;
    // Appends "_ncl1_" + n to a name registered before and registers the
    // result; the name space becomes the text before the last ':'.
    virtual bool EncodeName(KName& name) = 0;
    // Forgets every registered name.
    virtual void Clear();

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

    char mNameSpaceSymbol = ':';
    KRenamingClashTable mClashTable;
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
