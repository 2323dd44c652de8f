/*
 * Saves a character control set into a file block and loads it back. The writer nests the links,
 * the effectors and the numbered auxiliary slots as blocks under one control set block, and the
 * reader expects that block to be entered already before it looks for the same names. Nodes are
 * stored by their prefixed name, so the reader depends on findNode to turn a name back into a
 * node. What the file leaves out stays as the control set had it, because the current values serve
 * as defaults and entries that name nothing are skipped.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcontrolsetblocks.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterwords.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

// The block of an auxiliary slot (1 to 14).
KString AuxiliaryBlockName(int slot)
{
    // The number follows the prefix directly: slot 3 gives "EFFECTOR_AUX3". Writer and reader both
    // build the name here, so the two cannot drift apart.
    KString name("EFFECTOR_AUX");
    name.AppendInt(slot);
    return name;
}

// Each "LINK" block of the block entered.
template <typename Read>
void ForEachLink(KRud& rud, Read read)
{
    // The count is taken once before the loop, which also stops early if an instance cannot be
    // opened. An instance without a block is still closed with FieldReadEnd but does not reach
    // read().
    const int count = rud.FieldGetInstanceCount("LINK");
    for (int i = 0; i < count && rud.FieldReadBeginInstance("LINK", i); ++i) {
        if (rud.FieldReadBlockBegin()) {
            read();
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
    }
}

bool ReadFlag(KRud& rud, const char* name, bool current)
{
    // The current value goes in as the default, so an absent field changes nothing; any number but
    // 0 reads as true.
    return rud.FieldReadNamedInt(name, current ? 1 : 0) != 0;
}

}  // namespace

void KRudWriteControlSet(KRud& rud, const KRudDocument& document, const KRudControlSet& controlSet)
{
    // A node of another document counts as absent, since its name could not be found again among
    // the nodes of this file.
    const auto written = [&document](const KRudNode* node) {
        return node && node->GetDocument() == &document;
    };
    // A link names something the file keeps: its node or a template name.
    const auto used = [&](int linkId, KRudControlSetLink& link) {
        // GetControlSetLink has to run first: it fills link, which the second half of the test and
        // then linkFields look at.
        return controlSet.GetControlSetLink(linkId, &link) &&
               (written(link.mNode) || !link.mTemplateName.IsEmpty());
    };
    const auto linkFields = [&](const KRudControlSetLink& link) {
        // Either field may stand alone: a link with a template name but no node of this document
        // gets only "NAME".
        if (written(link.mNode))
            rud.FieldWriteNamedKString("MODEL", link.mNode->GetNameWithTypePrefix());
        if (!link.mTemplateName.IsEmpty())
            rud.FieldWriteNamedKString("NAME", link.mTemplateName);
    };
    KRudWriteInBlock(rud, kRudControlSetBlock, nullptr, [&] {
        rud.FieldWriteNamedInt("TYPE", controlSet.GetType());
        rud.FieldWriteNamedInt("USEAXIS", controlSet.GetUseAxis() ? 1 : 0);
        rud.FieldWriteNamedInt("LOCK_XFORM", controlSet.GetLockTransform() ? 1 : 0);
        rud.FieldWriteNamedInt("LOCK_PICK", controlSet.GetLockPick() ? 1 : 0);
        // The single link's fields stand in its own block, a group's in a
        // named "LINK" per link.
        KRudControlSetLink link;
        // This block is asked for even when the link is not used, and then gets no fields.
        KRudWriteInBlock(rud, kRudCharacterSingleLinks[0].mName, nullptr, [&] {
            if (used(kRudCharacterSingleLinks[0].mLinkId, link))
                linkFields(link);
        });
        for (int g = 0; g < kRudControlSetGroupBlockCount; ++g) {
            const KRudCharacterGroupBlock& group = kRudCharacterGroups[g];
            KRudWriteInBlock(rud, group.mName, nullptr, [&] {
                for (int i = 0; i < KRudCharacter::GetCharacterGroupCount(group.mGroup); ++i) {
                    // One link object is refilled for each group member, so linkFields must run
                    // before the next call of used.
                    if (used(KRudCharacter::GetCharacterGroupElementByIndex(group.mGroup, i), link)) {
                        // The member's name goes with the "LINK" block itself, while the fields
                        // inside say what the member is linked to.
                        KRudWriteInBlock(rud, "LINK", KRudCharacter::GetCharacterGroupNameByIndex(group.mGroup, i),
                                         [&] { linkFields(link); });
                    }
                }
            });
        }
        KRudWriteInBlock(rud, "EFFECTOR", nullptr, [&] {
            for (int id = 0; id < KRudControlSet::eEFFECTOR_COUNT; ++id) {
                KRudControlSetEffector effector;
                // Effectors without a node in this document are left out together with their
                // flags, so those flags are not kept by the file.
                if (!controlSet.GetEffector(id, &effector) || !written(effector.mNode))
                    continue;
                KRudWriteInBlock(rud, "LINK", nullptr, [&] {
                    // The effector is identified by name and not by its number; the reader maps
                    // the name back with GetEffectorNodeId.
                    rud.FieldWriteNamedString("NAME", KRudControlSet::GetEffectorNodeName(id));
                    rud.FieldWriteNamedKString("MODEL", effector.mNode->GetNameWithTypePrefix());
                    const struct {
                        const char* mField;
                        bool mValue;
                    } flags[] = {{"SHOW", effector.mShow},
                                 {"TACTIVE", effector.mTActive},
                                 {"RACTIVE", effector.mRActive},
                                 {"CANDIDATE_TACTIVE", effector.mCandidateTActive},
                                 {"CANDIDATE_RACTIVE", effector.mCandidateRActive}};
                    for (const auto& flag : flags)
                        rud.FieldWriteNamedInt(flag.mField, flag.mValue ? 1 : 0);
                });
            }
        });
        // Slots count from 1 up to and including eAUX_SLOT_COUNT, here and in the reader.
        for (int slot = 1; slot <= KRudControlSet::eAUX_SLOT_COUNT; ++slot) {
            KRudWriteInBlock(rud, AuxiliaryBlockName(slot).Buffer(), nullptr, [&] {
                for (int id = 0; id < KRudControlSet::eEFFECTOR_COUNT; ++id) {
                    KRudNode* node = nullptr;
                    // An auxiliary entry holds only the effector's name and the node, with no
                    // flags of its own.
                    if (!controlSet.GetEffectorAux(id, &node, slot) || !written(node))
                        continue;
                    KRudWriteInBlock(rud, "LINK", nullptr, [&] {
                        rud.FieldWriteNamedString("NAME", KRudControlSet::GetEffectorNodeName(id));
                        rud.FieldWriteNamedKString("MODEL", node->GetNameWithTypePrefix());
                    });
                }
            });
        }
    });
}

void KRudReadControlSet(KRud& rud, KRudControlSet& controlSet,
                        const std::function<KRudNode*(const KString& name)>& findNode)
{
    const auto node = [&] {
        // An empty or absent "MODEL" gives null without asking findNode.
        const KString name = rud.FieldReadNamedString("MODEL", "");
        return name.IsEmpty() ? nullptr : findNode(name);
    };
    const auto effectorId = [&] {
        return KRudControlSet::GetEffectorNodeId(rud.FieldReadNamedString("NAME", "").Buffer());
    };
    // The present type is the default, so a file without "TYPE" leaves it alone.
    controlSet.SetType(rud.FieldReadNamedInt("TYPE", controlSet.GetType()));
    controlSet.SetUseAxis(ReadFlag(rud, "USEAXIS", controlSet.GetUseAxis()));
    controlSet.SetLockTransform(ReadFlag(rud, "LOCK_XFORM", controlSet.GetLockTransform()));
    controlSet.SetLockPick(ReadFlag(rud, "LOCK_PICK", controlSet.GetLockPick()));
    KRudReadCharacterLinkBlocks(rud, KRudLinkBlocks::eCONTROL_SET, [&](int linkId) {
        KRudControlSetLink link;
        link.mNode = node();
        link.mTemplateName = rud.FieldReadNamedString("NAME", "");
        // A link that found no node and has no template name is not set, so it cannot overwrite
        // the link already there.
        if (link.mNode || !link.mTemplateName.IsEmpty())
            controlSet.SetControlSetLink(linkId, link);
    });
    KRudReadInBlock(rud, "EFFECTOR", [&] {
        ForEachLink(rud, [&] {
            const int id = effectorId();
            KRudControlSetEffector effector;
            // The order matters: GetEffectorState loads the present flags before the node is
            // replaced, and these become the defaults of the reads below. An unknown effector name
            // or a node that is not found leaves the effector untouched.
            if (id < 0 || !controlSet.GetEffectorState(id, effector) || !(effector.mNode = node()))
                return;
            effector.mShow = ReadFlag(rud, "SHOW", effector.mShow);
            effector.mTActive = ReadFlag(rud, "TACTIVE", effector.mTActive);
            effector.mRActive = ReadFlag(rud, "RACTIVE", effector.mRActive);
            effector.mCandidateTActive = ReadFlag(rud, "CANDIDATE_TACTIVE", effector.mCandidateTActive);
            effector.mCandidateRActive = ReadFlag(rud, "CANDIDATE_RACTIVE", effector.mCandidateRActive);
            controlSet.SetEffector(id, effector);
        });
    });
    for (int slot = 1; slot <= KRudControlSet::eAUX_SLOT_COUNT; ++slot) {
        KRudReadInBlock(rud, AuxiliaryBlockName(slot).Buffer(), [&] {
            ForEachLink(rud, [&] {
                const int id = effectorId();
                // The id is tested first, so an unknown effector name causes no node lookup.
                if (KRudNode* auxiliary = id >= 0 ? node() : nullptr)
                    controlSet.SetEffectorAux(id, auxiliary, slot);
            });
        });
    }
}

}  // namespace rudsdk_20102
