#include "rudfilesdk/objectmodel/internal/krudxliffreader.h"

#include <libxml/tree.h>

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudtranslationmap.h"
#include "rudfilesdk/objectmodel/krudxmlfile.h"
#include "rudfilesdk/objectmodel/kxmlwalktree.h"

namespace rudsdk_20102 {

namespace {

// What the walk has met so far of the current translation unit.
struct KRudXliffParseContext {
    KRudTranslationMap* mMap;
    KString mIdentifier;
    KString mSource;
};

// The element's "xml:lang"; empty when it has none.
KString GetLanguage(xmlNode* node)
{
    return KRudGetXmlAttribute(node, "lang", reinterpret_cast<const char*>(XML_XML_NAMESPACE));
}

// The text of the element's first child when that child is a text node,
// else null.
const char* GetFirstText(const xmlNode* node)
{
    const xmlNode* child = node->children;
    return child && child->type == XML_TEXT_NODE && child->content
               ? reinterpret_cast<const char*>(child->content)
               : nullptr;
}

bool VisitXliffNode(xmlNode* node, void* userData)
{
    if (node->type != XML_ELEMENT_NODE)
        return true;
    auto& context = *static_cast<KRudXliffParseContext*>(userData);
    const KString& mapLanguage = context.mMap->GetLanguage();
    if (KRudIsXmlElementNamed(node, "file")) {
        const KString target = KRudGetXmlAttribute(node, "target-language");
        return KRudGetXmlAttribute(node, "source-language") == "en" &&
               (target.IsEmpty() || target == mapLanguage);
    }
    if (KRudIsXmlElementNamed(node, "trans-unit")) {
        context.mIdentifier = KRudGetXmlAttribute(node, "id");
        // A unit without a source of its own must not take the previous
        // unit's text as its key.
        context.mSource = KString();
        return true;
    }
    if (KRudIsXmlElementNamed(node, "source")) {
        const KString language = GetLanguage(node);
        if (!language.IsEmpty() && language != "en")
            context.mSource = KString();
        else if (const char* text = GetFirstText(node))
            context.mSource = text;
        return true;
    }
    if (KRudIsXmlElementNamed(node, "target")) {
        if (context.mIdentifier.IsEmpty() && context.mSource.IsEmpty())
            return false;
        const KString language = GetLanguage(node);
        const char* text = GetFirstText(node);
        if ((language.IsEmpty() || language == mapLanguage) && text)
            context.mMap->AddTranslation(context.mIdentifier.Buffer(), context.mSource.Buffer(), text);
    }
    return true;
}

}  // namespace

bool KRudReadXliff(const char* path, KRudTranslationMap& map)
{
    if (!path || !KFileExists(path))
        return false;
    xmlDoc* document = KRudReadXmlFile(path);
    if (!document)
        return false;
    KRudXliffParseContext context{&map, KString(), KString()};
    KXmlWalkTree(xmlDocGetRootElement(document), VisitXliffNode, &context);
    xmlFreeDoc(document);
    return true;
}

}  // namespace rudsdk_20102
