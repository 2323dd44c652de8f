/*
 * Reads from an XML file the names of the templates that a template extends. ParseTemplateFile
 * takes the path stored by SetTemplatePath, holds on to the parsed document and hands each
 * "template" child of the root to ReadTemplate, which fills the list. Destruct frees both the list
 * and the document.
 */
#include "rudfilesdk/krudplugins/documents/krudcontainertemplate.h"

#include <libxml/tree.h>

#include "rudfilesdk/objectmodel/krudxmlfile.h"

namespace rudsdk_20102 {

KRudClassId KRudContainerTemplate::ClassId;

KRudContainerTemplate::KRudContainerTemplate(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name), mTemplateName(GetName())
{
}

void KRudContainerTemplate::Destruct(bool recursive, bool dependents)
{
    mExtendsList.DeleteAllAndClear();
    FreeDocument();
    KRudObject::Destruct(recursive, dependents);
}

bool KRudContainerTemplate::SetTemplatePath(const char* path)
{
    if (!path || !*path)
        return false;
    mTemplatePath = path;
    return true;
}

const char* KRudContainerTemplate::GetExtends(int index) const
{
    return index >= 0 && index < mExtendsList.GetCount() ? mExtendsList[index]->Buffer() : nullptr;
}

void KRudContainerTemplate::FreeDocument()
{
    xmlFreeDoc(mXmlDocument);
    // Cleared so that a later call frees nothing twice; xmlFreeDoc accepts null.
    mXmlDocument = nullptr;
}

bool KRudContainerTemplate::ParseTemplateFile()
{
    // The old document goes before the read, so an unreadable file leaves none held, while the
    // extends list keeps its earlier names.
    FreeDocument();
    mXmlDocument = KRudReadXmlFile(mTemplatePath.Buffer());
    xmlNode* root = mXmlDocument ? xmlDocGetRootElement(mXmlDocument) : nullptr;
    if (!root)
        return false;
    if (KRudIsXmlElementNamed(root, "templates")) {
        for (xmlNode* child = root->children; child; child = child->next) {
            if (KRudIsXmlElementNamed(child, "template"))
                ReadTemplate(child);
        }
    }
    return true;
}

void KRudContainerTemplate::ReadTemplate(xmlNode* element)
{
    bool restarted = false;
    for (xmlNode* child = element->children; child; child = child->next) {
        // An element without "extends" children never reaches the clearing below. If the first
        // template extends Frame and Panel, the second Glass and the third nothing, the list ends
        // as Glass alone.
        if (!KRudIsXmlElementNamed(child, "extends"))
            continue;
        // Each template element that extends others replaces the list.
        if (!restarted)
            mExtendsList.DeleteAllAndClear();
        restarted = true;
        KString* name = new KString(KRudGetXmlAttribute(child, "template"));
        // The list owns the name only once Add succeeds; a negative index means it must be freed
        // here.
        if (mExtendsList.Add(name) < 0)
            delete name;
    }
}

}  // namespace rudsdk_20102
