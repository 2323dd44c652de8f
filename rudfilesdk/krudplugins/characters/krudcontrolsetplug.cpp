/*
 * Builds the property layout through which a control set is carried as a scene object. Construct
 * creates or finds the properties and keeps their handles in two arrays whose positions are the
 * link and effector ids; the getters read these arrays, so they have something to give once
 * Construct has run. The nodes are attached to the properties as sources by KRudControlSet, not
 * here.
 */
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

namespace {

const char* const kErrorTexts[] = {"Error"};
const char* const kControlSetTypes[] = {"Node", "FK IK", "IK Only"};

// The "object" property name, tagged with id; created or found.
KRudProperty CreateTaggedProperty(KRudObject* plug, const char* name, int id)
{
    KRudProperty property =
        KRudProperty::CreateOnObject(plug, name, KRudGetDataType(eDT_OBJECT), "", true);
    // The tag leads from a property back to its slot without a look at the name. Link 5 and
    // effector 5 both get 1005, so the tag alone does not tell the two kinds apart.
    property.SetUserTag(KRudControlSetPlug::eID_TAG_BASE + id);
    return property;
}

KRudProperty PropertyAt(const KRudProperty* properties, int count, int index)
{
    return index >= 0 && index < count ? properties[index] : KRudProperty();
}

}  // namespace

KRudControlSetPlug::KRudControlSetPlug(KRudObjectRegistrar* manager, const char* name)
    : KRudTakeNodeContainer(manager, name), mError(kErrorTexts, 1)
{
}

KRudControlSetPlug* KRudControlSetPlug::Create(KRudObject* container, const char* name)
{
    return KRudCreateInContainer<KRudControlSetPlug>(container, name);
}

KString KRudControlSetPlug::GetTypeName() const
{
    return KString("ControlSetPlug");
}

KStringList KRudControlSetPlug::GetTypeFlags() const
{
    KStringList flags;
    flags.Add("ControlSetPlug");
    return flags;
}

KRudProperty KRudControlSetPlug::GetLinkProperty(int index) const
{
    return PropertyAt(mLinkProperties, GetLinkPropertyCount(), index);
}

KRudProperty KRudControlSetPlug::GetEffectorProperty(int index) const
{
    return PropertyAt(mEffectorProperties, GetEffectorPropertyCount(), index);
}

bool KRudControlSetPlug::Construct(KRudObject* source)
{
    // The base result is held back and returned at the end, so the properties are set up whatever
    // it is.
    const bool constructed = KRudTakeNodeContainer::Construct(source);
    mUseAxis.StaticInit(this, "UseAxis", true, true);
    mControlSetType = KRudTypedProperty<rudReference>().StaticInit(this, "ControlSetType",
                                                                   KRudGetDataType(eDT_ENUM));
    // An enum that already has its entries must not get them twice. The order of adding gives the
    // values of KRudControlSet::EType: "FK IK" comes second and reads as 1.
    if (mControlSetType.GetEnumCount() == 0) {
        for (const char* type : kControlSetTypes)
            mControlSetType.AddEnumValue(type);
    }
    mCharacter = KRudTypedProperty<rudReference>().StaticInit(this, "Character",
                                                              KRudGetDataType(eDT_OBJECT));
    for (int linkId = 0; linkId < KRudControlSet::eLINK_COUNT; ++linkId) {
        const char* name = nullptr;
        KRudCharacter::GetCharacterGroupNameFromElement(linkId, name);
        mLinkProperties[linkId] = CreateTaggedProperty(this, name, linkId);
    }
    for (int effectorId = 0; effectorId < KRudControlSet::eEFFECTOR_COUNT; ++effectorId) {
        mEffectorProperties[effectorId] = CreateTaggedProperty(
            this, KRudControlSet::GetEffectorNodeName(effectorId), effectorId);
    }
    return constructed;
}

KRudObject* KRudControlSetPlug::Clone(KRudObject* container, int cloneType) const
{
    // Stops type 1 before KRudNewClone, which would make an instance for it.
    if (cloneType != 2)
        return nullptr;
    KRudControlSetPlug* clone =
        KRudCast<KRudControlSetPlug>(KRudNewClone(*this, ClassId, container, cloneType));
    if (clone) {
        clone->Copy(*this);
        KRudCopyErrorState(mError, clone->mError);
    }
    return clone;
}

}  // namespace rudsdk_20102
