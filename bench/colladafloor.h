// Benchmark helper: the floor of a Collada import, the same bytes parsed
// into a libxml2 tree and every number of its texts and attributes read
// with std::from_chars.
#ifndef BENCH_COLLADAFLOOR_H
#define BENCH_COLLADAFLOOR_H

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <string>

namespace rudbench {

// Every number of a text, by from_chars.
inline double ReadNumbers(const char* text)
{
    double sink = 0.0;
    const char* end = text + std::char_traits<char>::length(text);
    for (const char* p = text; p < end;) {
        double value = 0.0;
        const std::from_chars_result result = std::from_chars(p, end, value);
        if (result.ec == std::errc()) {
            sink += value;
            p = result.ptr;
        } else {
            ++p;
        }
    }
    return sink;
}

// Every number of the texts and attributes of node, its siblings after it
// and all below them.
inline double ReadTree(const xmlNode* node)
{
    double sink = 0.0;
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE) {
            sink += ReadNumbers(reinterpret_cast<const char*>(node->content));
        } else if (node->type == XML_ELEMENT_NODE) {
            for (const xmlAttr* attribute = node->properties; attribute;
                 attribute = attribute->next)
                sink += ReadTree(attribute->children);
            sink += ReadTree(node->children);
        }
    }
    return sink;
}

// The floor: the tree of the file, texts of any length taken, and its
// numbers.
inline double ParseFile(const std::string& path)
{
    xmlDoc* document = xmlReadFile(
        path.c_str(), nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    const double sink = document ? ReadTree(xmlDocGetRootElement(document)) : 0.0;
    xmlFreeDoc(document);
    return sink;
}

}  // namespace rudbench

#endif  // BENCH_COLLADAFLOOR_H
