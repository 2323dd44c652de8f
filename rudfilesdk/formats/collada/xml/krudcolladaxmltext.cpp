#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"

#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace rudsdk_20102 {

namespace {

bool IsText(const xmlNode* node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

// Walks the text of the nodes from first on and of their descendants, in
// document order, along the parent links: elements nest as deep as the
// document makes them.
template <typename Visit>
void VisitText(const xmlNode* first, Visit& visit)
{
    const xmlNode* top = first ? first->parent : nullptr;
    for (const xmlNode* node = first; node;) {
        if (IsText(node) && node->content)
            visit(reinterpret_cast<const char*>(node->content));
        const xmlNode* next = node->type == XML_ELEMENT_NODE ? node->children : nullptr;
        for (const xmlNode* up = node; !next && up && up != top; up = up->parent)
            next = up->next;
        node = next;
    }
}

}  // namespace

ColladaText::ColladaText(const xmlNode* element)
{
    if (element)
        Take(element->children);
}

ColladaText::ColladaText(const xmlAttr* attribute)
{
    if (attribute)
        Take(attribute->children);
}

void ColladaText::Take(const xmlNode* first)
{
    if (first && !first->next && IsText(first)) {
        if (first->content) {
            mText = reinterpret_cast<const char*>(first->content);
            mLength = kUnmeasured;
        }
        return;
    }
    size_t length = 0;
    auto count = [&length](const char* text) { length += std::strlen(text); };
    VisitText(first, count);
    // The array counts in int; a longer text reads as empty.
    if (length == 0 || length >= static_cast<size_t>(INT_MAX) ||
        !mGathered.SetCount(static_cast<int>(length + 1)))
        return;
    char* out = mGathered.GetArray();
    auto copy = [&out](const char* text) {
        const size_t part = std::strlen(text);
        std::memcpy(out, text, part);
        out += part;
    };
    VisitText(first, copy);
    *out = '\0';
    mText = mGathered.GetArray();
    mLength = length;
}

size_t ColladaText::GetLength() const
{
    if (mLength == kUnmeasured)
        mLength = std::strlen(mText);
    return mLength;
}

size_t ColladaText::GetLengthUpTo(size_t most) const
{
    return mLength == kUnmeasured ? strnlen(mText, most) : std::min(mLength, most);
}

}  // namespace rudsdk_20102
