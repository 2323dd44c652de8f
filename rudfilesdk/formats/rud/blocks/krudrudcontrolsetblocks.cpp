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

const char kBlockName[] = "CONTROLSET";

// The block of an auxiliary slot (1 to 14).
KString AuxiliaryBlockName(int slot)
{
    KString name("EFFECTOR_AUX");
    name.AppendInt(slot);
    return name;
}

void BeginBlock(KRud& rud, const char* name, const char* label = nullptr)
{
    rud.FieldWriteBegin(name);
    if (label)
        rud.FieldWriteString(label);
    rud.FieldWriteBlockBegin();
}

void EndBlock(KRud& rud)
{
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Each "LINK" block of the block entered.
template <typename Read>
void ForEachLink(KRud& rud, Read read)
{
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
    return rud.FieldReadNamedInt(name, current ? 1 : 0) != 0;
}

}  // namespace

void KRudWriteControlSet(KRud& rud, const KRudDocument& document, const KRudControlSet& controlSet)
{
    const auto written = [&document](const KRudNode* node) {
        return node && node->GetDocument() == &document;
    };
    // "MODEL" and "NAME" of the link, when it names anything the file keeps.
    const auto linkUsed = [&](int linkId, KRudControlSetLink& link) {
        return controlSet.GetControlSetLink(linkId, &link) &&
               (written(link.mNode) || !link.mTemplateName.IsEmpty());
    };
    const auto writeLink = [&](const KRudControlSetLink& link) {
        if (written(link.mNode))
            rud.FieldWriteNamedKString("MODEL", link.mNode->GetNameWithTypePrefix());
        if (!link.mTemplateName.IsEmpty())
            rud.FieldWriteNamedKString("NAME", link.mTemplateName);
    };
    BeginBlock(rud, kBlockName);
    rud.FieldWriteNamedInt("TYPE", controlSet.GetType());
    rud.FieldWriteNamedInt("USEAXIS", controlSet.GetUseAxis() ? 1 : 0);
    rud.FieldWriteNamedInt("LOCK_XFORM", controlSet.GetLockTransform() ? 1 : 0);
    rud.FieldWriteNamedInt("LOCK_PICK", controlSet.GetLockPick() ? 1 : 0);
    KRudControlSetLink link;
    BeginBlock(rud, kRudCharacterSingleLinks[0].mName);
    if (linkUsed(kRudCharacterSingleLinks[0].mLinkId, link))
        writeLink(link);
    EndBlock(rud);
    for (int g = 0; g < kRudControlSetGroupBlockCount; ++g) {
        const KRudCharacterGroupBlock& group = kRudCharacterGroups[g];
        BeginBlock(rud, group.mName);
        for (int i = 0; i < KRudCharacter::GetCharacterGroupCount(group.mGroup); ++i) {
            if (!linkUsed(KRudCharacter::GetCharacterGroupElementByIndex(group.mGroup, i), link))
                continue;
            BeginBlock(rud, "LINK", KRudCharacter::GetCharacterGroupNameByIndex(group.mGroup, i));
            writeLink(link);
            EndBlock(rud);
        }
        EndBlock(rud);
    }
    BeginBlock(rud, "EFFECTOR");
    for (int id = 0; id < KRudControlSet::eEFFECTOR_COUNT; ++id) {
        KRudControlSetEffector effector;
        if (!controlSet.GetEffector(id, &effector) || !written(effector.mNode))
            continue;
        BeginBlock(rud, "LINK");
        rud.FieldWriteNamedString("NAME", KRudControlSet::GetEffectorNodeName(id));
        rud.FieldWriteNamedKString("MODEL", effector.mNode->GetNameWithTypePrefix());
        rud.FieldWriteNamedInt("SHOW", effector.mShow);
        rud.FieldWriteNamedInt("TACTIVE", effector.mTActive);
        rud.FieldWriteNamedInt("RACTIVE", effector.mRActive);
        rud.FieldWriteNamedInt("CANDIDATE_TACTIVE", effector.mCandidateTActive);
        rud.FieldWriteNamedInt("CANDIDATE_RACTIVE", effector.mCandidateRActive);
        EndBlock(rud);
    }
    EndBlock(rud);
    for (int slot = 1; slot <= KRudControlSet::eAUX_SLOT_COUNT; ++slot) {
        BeginBlock(rud, AuxiliaryBlockName(slot).Buffer());
        for (int id = 0; id < KRudControlSet::eEFFECTOR_COUNT; ++id) {
            KRudNode* node = nullptr;
            if (!controlSet.GetEffectorAux(id, &node, slot) || !written(node))
                continue;
            BeginBlock(rud, "LINK");
            rud.FieldWriteNamedString("NAME", KRudControlSet::GetEffectorNodeName(id));
            rud.FieldWriteNamedKString("MODEL", node->GetNameWithTypePrefix());
            EndBlock(rud);
        }
        EndBlock(rud);
    }
    EndBlock(rud);
}

void KRudReadControlSet(KRud& rud, KRudControlSet& controlSet,
                        const std::function<KRudNode*(const KString& name)>& findNode)
{
    const auto node = [&] {
        const KString name = rud.FieldReadNamedString("MODEL", "");
        return name.IsEmpty() ? nullptr : findNode(name);
    };
    const auto effectorId = [&] {
        return KRudControlSet::GetEffectorNodeId(rud.FieldReadNamedString("NAME", "").Buffer());
    };
    KRudReadInBlock(rud, kBlockName, [&] {
        controlSet.SetType(rud.FieldReadNamedInt("TYPE", controlSet.GetType()));
        controlSet.SetUseAxis(ReadFlag(rud, "USEAXIS", controlSet.GetUseAxis()));
        controlSet.SetLockTransform(ReadFlag(rud, "LOCK_XFORM", controlSet.GetLockTransform()));
        controlSet.SetLockPick(ReadFlag(rud, "LOCK_PICK", controlSet.GetLockPick()));
        KRudReadCharacterLinkBlocks(rud, KRudLinkBlocks::eCONTROL_SET, [&](int linkId) {
            KRudControlSetLink link;
            link.mNode = node();
            link.mTemplateName = rud.FieldReadNamedString("NAME", "");
            if (link.mNode || !link.mTemplateName.IsEmpty())
                controlSet.SetControlSetLink(linkId, link);
        });
        KRudReadInBlock(rud, "EFFECTOR", [&] {
            ForEachLink(rud, [&] {
                const int id = effectorId();
                KRudControlSetEffector effector;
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
                    if (KRudNode* auxiliary = id >= 0 ? node() : nullptr)
                        controlSet.SetEffectorAux(id, auxiliary, slot);
                });
            });
        }
    });
}

}  // namespace rudsdk_20102
