// ColladaXml: reading a document's file.

#include <libxml/parser.h>

#include "rudfilesdk/rudioplugins/collada/krudcolladaxml.h"

namespace rudsdk_20102 {
namespace ColladaXml {

namespace {

// The parser's SAX hooks for entity declarations: parsing stops there.
void Refuse(void* context)
{
    auto* parser = static_cast<xmlParserCtxt*>(context);
    *static_cast<bool*>(parser->_private) = true;
    xmlStopParser(parser);
}

void RefuseEntity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    Refuse(context);
}

void RefuseUnparsedEntity(void* context, const xmlChar*, const xmlChar*, const xmlChar*,
                          const xmlChar*)
{
    Refuse(context);
}

}  // namespace

// The caller owns the returned document. On null, declaresEntities tells a file refused for its
// entity declarations from one that could not be read.
xmlDoc* ReadFile(const char* path, bool& declaresEntities)
{
    declaresEntities = false;
    if (!path)
        return nullptr;
    xmlParserCtxt* parser = xmlNewParserCtxt();
    if (!parser)
        return nullptr;
    parser->_private = &declaresEntities;
    parser->sax->entityDecl = RefuseEntity;
    parser->sax->unparsedEntityDecl = RefuseUnparsedEntity;
    // The hooks must be in place before this call, which parses the whole file. XML_PARSE_HUGE
    // lifts the parser's size limits, which long number lists can exceed, and XML_PARSE_NONET
    // keeps it off the network.
    xmlDoc* document =
        xmlCtxtReadFile(parser, path, nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE |
                            XML_PARSE_COMPACT);
    xmlFreeParserCtxt(parser);
    // The flag decides, not the document: whatever a stopped parse returned is dropped, and
    // xmlFreeDoc accepts null.
    if (declaresEntities) {
        xmlFreeDoc(document);
        return nullptr;
    }
    return document;
}

}  // namespace ColladaXml
}  // namespace rudsdk_20102
