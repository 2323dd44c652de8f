// ColladaXml: element and attribute access.

#include <libxml/tree.h>

#include <cstring>

#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/objectmodel/krudxmlfile.h"

namespace rudsdk_20102 {
namespace ColladaXml {

namespace {

// Reads the libxml2 tree of a Collada document: it steps through child elements, looks up
// attributes and content, and finds children by name, id or profile. The searches share FirstChild
// and NextSibling, which skip text, comments and other nodes, and they look at direct children
// only, in document order. A search that finds nothing returns null, and a null element simply has
// no children, so lookups can be chained. ArrayElementName also serves the writer, which keeps the
// array names the same in both directions.
Element* FirstElementFrom(xmlNode* node)
{
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

}  // namespace

KString Where(const Element* element)
{
    if (!element)
        return KString();
    KString where = KString("<") + GetName(element);
    const KString id = GetAttribute(element, "id");
    if (!id.IsEmpty())
        where += KString(" id=\"") + id + "\"";
    where += ">";
    // The tree keeps a line past 65534 where libxml2 keeps it too.
    const long line = element->line < 65535 ? long(element->line) : long(reinterpret_cast<intptr_t>(element->psvi));
    if (line > 0) {
        where += " at line ";
        where.AppendInt(int(line));
    }
    return where;
}

// Returns an empty string rather than null, so the result can be used as text without a check. The
// pointer belongs to the tree and must not outlive the element.
const char* GetName(const Element* element)
{
    return element && element->name ? reinterpret_cast<const char*>(element->name) : "";
}

bool IsNamed(const Element* element, const char* name)
{
    return KRudIsXmlElementNamed(element, name);
}

bool IsNamedAnyOf(const Element* element, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (IsNamed(element, name))
            return true;
    }
    return false;
}

Element* FirstChild(const Element* element)
{
    return element ? FirstElementFrom(element->children) : nullptr;
}

Element* NextSibling(const Element* element)
{
    return element ? FirstElementFrom(element->next) : nullptr;
}

// Use FindAttribute where a missing attribute must be told from an empty one, since only its null
// shows that plainly.
KString GetAttribute(const Element* element, const char* name)
{
    const ColladaText text(FindAttribute(element, name));
    return KString(text.Begin(), text.GetLength());
}

const xmlAttr* FindAttribute(const Element* element, const char* name)
{
    if (!element || !name)
        return nullptr;
    // The element's own attributes only: defaults that a document type
    // declares are not taken.
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        // Most names differ from the one asked for in the first byte.
        const char* own = reinterpret_cast<const char*>(attribute->name);
        // Comparing the first byte saves most calls to strcmp. The match is case-sensitive and
        // ignores any namespace prefix, which libxml2 keeps apart from the name.
        if (own && own[0] == name[0] && std::strcmp(own, name) == 0)
            return attribute;
    }
    return nullptr;
}

KString GetContent(const Element* element)
{
    const ColladaText text(element);
    return KString(text.Begin(), text.GetLength());
}

Element* FindChild(const Element* element, const char* name)
{
    for (Element* child = FirstChild(element); child; child = NextSibling(child)) {
        if (KRudIsXmlElementNamed(child, name))
            return child;
    }
    return nullptr;
}

// Appends to the array without clearing it, so results of several calls can be gathered in one.
void FindChildren(const Element* element, const char* name, KArrayTemplate<Element*>& children)
{
    for (Element* child = FirstChild(element); child; child = NextSibling(child)) {
        if (KRudIsXmlElementNamed(child, name))
            children.Add(child);
    }
}

// Document order decides, not the order of the names: the first child that bears any of them is
// returned.
Element* FindChildOfNames(const Element* element, std::initializer_list<const char*> names)
{
    for (Element* child = FirstChild(element); child; child = NextSibling(child)) {
        if (IsNamedAnyOf(child, names))
            return child;
    }
    return nullptr;
}

Element* FindTechniqueCommon(const Element* element)
{
    return FindChild(element, "technique_common");
}

// Takes the first technique whatever its profile; FindTechniqueByProfile is the choice when the
// profile matters.
Element* FindTechnique(const Element* element)
{
    return FindChild(element, "technique");
}

Element* FindTechniqueByProfile(const Element* element, const char* profile)
{
    for (Element* child = FirstChild(element); child; child = NextSibling(child)) {
        if (KRudIsXmlElementNamed(child, "technique") &&
            GetAttribute(child, "profile").IsEqualCString(profile))
            return child;
    }
    return nullptr;
}

Element* FindChildById(const Element* element, const char* id)
{
    for (Element* child = FirstChild(element); child; child = NextSibling(child)) {
        const ColladaText childId(FindAttribute(child, "id"));
        // Children without an id are passed over first, so a null or empty id matches nothing
        // instead of the first child that lacks one.
        if (*childId.Begin() != '\0' && std::strcmp(childId.Begin(), id ? id : "") == 0)
            return child;
    }
    return nullptr;
}

Url GetUrl(const Element* element)
{
    Url url{GetAttribute(element, "url"), KString()};
    // The fragment is read from the url already stored, so the attribute is looked up once. For
    // "lib.dae#pos" it is "pos".
    url.mFragment = UrlFragment(url.mUrl.Buffer());
    return url;
}

// The url must not be null. The result points into it just after the first "#", so it is valid
// only as long as the url text; without a "#" it is an empty string.
const char* UrlFragment(const char* url)
{
    const char* hash = std::strchr(url, '#');
    return hash ? hash + 1 : "";
}

int GetOffsetAttribute(const Element* element)
{
    // Held in a named local because the cursor points into its text while the number is parsed.
    const ColladaText offset(FindAttribute(element, "offset"));
    const char* cursor = offset.Begin();
    return ParseInt(cursor);
}

// Matches exact case, so "name" gives "Name_array" but "Name" gives nothing. A null or unknown
// type gives an empty string, never null, and callers test its first character.
const char* ArrayElementName(const char* paramType)
{
    static const char* const kNames[][2] = {{"float", "float_array"}, {"name", "Name_array"},
                                            {"int", "int_array"},     {"bool", "bool_array"},
                                            {"IDREF", "IDREF_array"}};
    for (const auto& name : kNames) {
        if (paramType && std::strcmp(paramType, name[0]) == 0)
            return name[1];
    }
    return "";
}

Element* FindArrayElement(const Element* source, const char* paramType)
{
    const char* typed = ArrayElementName(paramType);
    // A known type accepts the generic "array" as well as its own element, whichever comes first;
    // for other types only "array" can match.
    return *typed ? FindChildOfNames(source, {"array", typed}) : FindChild(source, "array");
}

}  // namespace ColladaXml
}  // namespace rudsdk_20102
