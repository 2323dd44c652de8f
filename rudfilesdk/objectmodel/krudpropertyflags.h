#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYFLAGS_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYFLAGS_H

// Property flags. A page entry keeps them in one 32-bit word: bit k of the
// low half is the value of flag k, bit k of the high half says that the entry
// sets flag k itself ("set here"); flags not set here come from the page the
// entry's page instantiates.

#include <cstdint>

namespace rudsdk_20102 {

enum ERudPropertyFlag : uint32_t {
    eFLAG_ANIMATABLE = 0x0001,    // may be animated; takes push set values into their curves
    eFLAG_USER_DEFINED = 0x0002,  // added by a user or a file, not by the class
    eFLAG_ANIMATED = 0x0008,      // a take gave the property a curve node
    eFLAG_NOT_SAVED = 0x0020,     // writers leave the property out
    eFLAG_UIH = 0x0040,           // IO-settings option-tree flags
    eFLAG_UID = 0x0080,
    eFLAG_UIG = 0x0100,
    eFLAG_UIBG = 0x0200,
    eFLAG_UIX = 0x0400,
    eFLAG_UI_ROOT = 0x0800,       // the root group of an option tree
    eFLAG_UIP = 0x1000,
    // 0x0004 and 0x0010 have no name and no meaning; they are kept and
    // copied like the others.
};

// The parts of a flags word.
constexpr uint32_t KRudFlagValues(uint32_t word) { return word & 0xFFFFu; }
constexpr uint32_t KRudFlagsSetHere(uint32_t word) { return word >> 16; }
constexpr uint32_t KRudFlagWord(uint32_t setHere, uint32_t values) {
    return (setHere << 16) | (values & 0xFFFFu);
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYFLAGS_H
