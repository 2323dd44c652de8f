// Internal header of the RUD plug-in: a character's control set as the
// RUD 6 character block holds it, in a "CONTROLSET" block of these fields:
// "TYPE", "USEAXIS", "LOCK_XFORM", "LOCK_PICK" (ints); the control-set link
// blocks that KRudReadCharacterLinkBlocks reads ("REFERENCE", then a group
// block with a named "LINK" per link used), each with "MODEL" (the node's
// prefixed name) and "NAME" (the template name); "EFFECTOR" with a "LINK"
// per effector that has a node ("NAME": the effector's name, "MODEL",
// "SHOW", "TACTIVE", "RACTIVE", "CANDIDATE_TACTIVE", "CANDIDATE_RACTIVE");
// then "EFFECTOR_AUX1" to "EFFECTOR_AUX14", one per auxiliary slot, with a
// "LINK" ("NAME", "MODEL") per filled slot. Readers without it pass the
// block over. kRudControlSetBlock is its name.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONTROLSETBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONTROLSETBLOCKS_H

#include <functional>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;
class KRudControlSet;
class KRudDocument;
class KRudNode;

// The "CONTROLSET" block of controlSet, in the block under way. A node of
// another document than document is left out: its link keeps only its
// template name, an effector or auxiliary slot is not written.
void KRudWriteControlSet(KRud& rud, const KRudDocument& document, const KRudControlSet& controlSet);

inline constexpr char kRudControlSetBlock[] = "CONTROLSET";

// The fields of a control-set block, which the caller entered (the RUD 5
// character block's "CONTROLSET" or "MB_CONTROLSET" holds the same, with
// one auxiliary slot at most), into controlSet; findNode gives the node a
// "MODEL" names, or null. Names of no effector, and slots without a node,
// are skipped.
void KRudReadControlSet(KRud& rud, KRudControlSet& controlSet,
                        const std::function<KRudNode*(const KString& name)>& findNode);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONTROLSETBLOCKS_H
