/*
 * Builds a container in two parts: its four string properties, and a template object created under
 * the container's name. The strings only record which template is meant; nothing here passes them
 * on to the template object.
 */
#include "rudfilesdk/krudplugins/documents/krudcontainer.h"

#include "rudfilesdk/krudplugins/documents/krudcontainertemplate.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Finds or creates the string; a new one, or any when forced, is emptied.
KRudProperty CreateString(KRudObject& object, const char* name, bool forceSet)
{
    bool found = false;
    KRudProperty property =
        KRudProperty::CreateOnObject(&object, name, KRudGetDataType(eDT_KSTRING), "", true, &found);
    // A string that was already there keeps its value unless forced, so setting up the properties
    // again does not wipe a template name.
    if (forceSet || !found) {
        const KString empty;
        property.Set(&empty, eRUD_KSTRING, false);
    }
    return property;
}

}  // namespace

KRudClassId KRudContainer::ClassId;

bool KRudContainer::Construct(KRudObject* source)
{
    // The result is the base class's alone: a template that could not be made shows only as a null
    // GetContainerTemplate. A container built from a source gets a template of its own, not the
    // source's.
    const bool pushed = KRudObject::Construct(source);
    mContainerTemplate = KRudContainerTemplate::Create(GetObjectRegistrar(), GetName());
    return pushed;
}

bool KRudContainer::ConstructProperties(bool forceSet)
{
    mTemplateName = CreateString(*this, "templateName", forceSet);
    mTemplatePath = CreateString(*this, "templatePath", forceSet);
    mTemplateVersion = CreateString(*this, "templateVersion", forceSet);
    mViewName = CreateString(*this, "viewName", forceSet);
    return true;
}

}  // namespace rudsdk_20102
