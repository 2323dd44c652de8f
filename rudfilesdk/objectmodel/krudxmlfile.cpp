#include "rudfilesdk/objectmodel/krudxmlfile.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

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
    return node && name && node->type == XML_ELEMENT_NODE &&
           xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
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
