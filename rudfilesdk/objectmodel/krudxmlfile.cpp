#include "rudfilesdk/objectmodel/krudxmlfile.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

xmlDoc* KRudReadXmlFile(const char* path)
{
    if (!path)
        return nullptr;
    return xmlReadFile(path, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

bool KRudIsXmlElementNamed(const xmlNode* node, const char* name)
{
    if (!node || !name || node->type != XML_ELEMENT_NODE || !node->name)
        return false;
    // Readers ask an element for one name after another: most differ from
    // its own in the first byte, told here without a call.
    const char* own = reinterpret_cast<const char*>(node->name);
    return own[0] == name[0] && std::strcmp(own, name) == 0;
}

KString KRudGetXmlAttribute(xmlNode* node, const char* name, const char* namespaceUri)
{
    if (!node || !name)
        return KString();
    const auto* attribute = reinterpret_cast<const xmlChar*>(name);
    xmlChar* value = namespaceUri
                         ? xmlGetNsProp(node, attribute, reinterpret_cast<const xmlChar*>(namespaceUri))
                         : xmlGetNoNsProp(node, attribute);
    if (!value)
        return KString();
    KString text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

}  // namespace rudsdk_20102
