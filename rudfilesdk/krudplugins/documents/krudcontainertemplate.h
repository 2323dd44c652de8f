#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCONTAINERTEMPLATE_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCONTAINERTEMPLATE_H

// KRudContainerTemplate: the template a container's content comes from.
//
// A template is described by an XML file:
//
//     <templates>
//       <template name="Door">
//         <extends template="Frame"/>
//         <extends template="Panel"/>
//       </template>
//     </templates>
//
// Parsing it lists the templates that it extends: the "template" attributes
// of the "extends" children of the last "template" element that has any.
// The parsed document stays with the template until the next parse.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudobject.h"

struct _xmlDoc;
struct _xmlNode;

namespace rudsdk_20102 {

class KRudContainerTemplate : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudContainerTemplate)

public:
    // The object's name when it was made.
    const KString& GetTemplateName() const { return mTemplateName; }
    // False, keeping the path held, for a null or empty path.
    bool SetTemplatePath(const char* path);
    const KString& GetTemplatePath() const { return mTemplatePath; }

    // Frees the document parsed before, then reads the file at the template
    // path and fills the extends list from it (see above); the list is left
    // as it was when the root element is not "templates". False when the
    // file cannot be read, is not well-formed or has no root element.
    bool ParseTemplateFile();
    int GetExtendsCount() const { return mExtendsList.GetCount(); }
    // The name at index; null out of range.
    const char* GetExtends(int index) const;

    KString GetTypeName() const override { return KString("ContainerTemplate"); }

protected:
    KRudContainerTemplate(KRudObjectRegistrar* manager, const char* name);
    ~KRudContainerTemplate() override = default;

    // Frees the list and the parsed document, then the object's
    // destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    void FreeDocument();
    void ReadTemplate(_xmlNode* element);

    KArrayTemplate<KString*> mExtendsList;  // owned
    KString mTemplateName;
    KString mTemplatePath;
    _xmlDoc* mXmlDocument = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCONTAINERTEMPLATE_H
