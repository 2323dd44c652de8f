#ifndef TESTS_KRUDPLUGINS_CHARACTERS_KRUDCHARACTERTESTSUPPORT_H
#define TESTS_KRUDPLUGINS_CHARACTERS_KRUDCHARACTERTESTSUPPORT_H

// The slots the character tests fill: a character link and a control set's
// FK/IK link, each with a node and a template name.

#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"

namespace rudsdk_20102 {

inline KRudCharacterLink CharacterLinkTo(KRudNode* node, const char* templateName = "")
{
    KRudCharacterLink link;
    link.mNode = node;
    link.mTemplateName = templateName;
    return link;
}

inline KRudControlSetLink ControlSetLinkTo(KRudNode* node, const char* templateName = "")
{
    KRudControlSetLink link;
    link.mNode = node;
    link.mTemplateName = templateName;
    return link;
}

}  // namespace rudsdk_20102

#endif  // TESTS_KRUDPLUGINS_CHARACTERS_KRUDCHARACTERTESTSUPPORT_H
