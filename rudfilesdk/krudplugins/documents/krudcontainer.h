#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCONTAINER_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCONTAINER_H

// KRudContainer: scene content that comes from a template.
//
// Its string properties "templateName", "templatePath", "templateVersion"
// and "viewName" say which template and which view of it. Each container
// makes a KRudContainerTemplate of its own name through the same manager;
// the readers write the template's embedded description file next to the
// scene, give the template that path and parse it. The manager, not the
// container, owns the template: destroying the container leaves it.

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudContainerTemplate;

class KRudContainer : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudContainer)

public:
    // Null when it could not be made.
    KRudContainerTemplate* GetContainerTemplate() const { return mContainerTemplate; }

    KString GetTypeName() const override { return KString("Container"); }

    KRudProperty mTemplateName;
    KRudProperty mTemplatePath;
    KRudProperty mTemplateVersion;
    KRudProperty mViewName;

    // The object's construction, then the container's template.
    bool Construct(KRudObject* source) override;
    using KRudObject::Construct;

protected:
    KRudContainer(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
    ~KRudContainer() override = default;

    // The four strings, empty.
    bool ConstructProperties(bool forceSet) override;

private:
    KRudContainerTemplate* mContainerTemplate = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCONTAINER_H
