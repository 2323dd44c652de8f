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

KString KRudGetXmlAttribute(xmlNode* node, const char* name)
{
    if (!node || !name)
        return KString();
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return KString();
    KString text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

}  // namespace rudsdk_20102
