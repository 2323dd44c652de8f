#ifndef RUDFILESDK_OBJECTMODEL_KRUDXMLFILE_H
#define RUDFILESDK_OBJECTMODEL_KRUDXMLFILE_H

// Reading the XML files the SDK is given (localisation files, container
// templates) as plain data: no network access, no external entities or
// document type definitions loaded, no entity substitution, and parse
// problems reported by the result rather than on the console.

struct _xmlDoc;
struct _xmlNode;

namespace rudsdk_20102 {

class KString;

// The parsed document (the caller frees it with xmlFreeDoc); null when the
// file cannot be read or is not well-formed.
_xmlDoc* KRudReadXmlFile(const char* path);

// Whether node is an element of that name.
bool KRudIsXmlElementNamed(const _xmlNode* node, const char* name);

// The value of node's attribute name in the namespace of that URI (in no
// namespace for null); empty when node or name is null or the attribute is
// missing.
KString KRudGetXmlAttribute(_xmlNode* node, const char* name, const char* namespaceUri = nullptr);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDXMLFILE_H
