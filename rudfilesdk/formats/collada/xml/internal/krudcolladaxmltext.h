// Internal to the Collada plug-ins: the text of an element or attribute as
// one zero-terminated run.
#ifndef RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADAXMLTEXT_H
#define RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADAXMLTEXT_H

// A number array is one text node, often megabytes long: its text is read
// where the tree holds it. Text split over several nodes (comments or CDATA
// sections between its parts) is gathered into a copy. Only text and CDATA
// nodes count; entity references are not expanded (see krudcolladaxml.h).

#include <cstddef>

#include "rudfilesdk/base/karray.h"

struct _xmlAttr;
struct _xmlNode;

namespace rudsdk_20102 {

class ColladaText {
public:
    // All the text below the element; empty for null.
    explicit ColladaText(const _xmlNode* element);
    // The attribute's value; empty for null.
    explicit ColladaText(const _xmlAttr* attribute);
    ColladaText(const ColladaText&) = delete;
    ColladaText& operator=(const ColladaText&) = delete;

    const char* Begin() const { return mText; }
    // Measured on first need: a parser only needs the terminating zero.
    size_t GetLength() const;
    // The length, measured no further than most characters.
    size_t GetLengthUpTo(size_t most) const;

private:
    static constexpr size_t kUnmeasured = static_cast<size_t>(-1);

    // Borrows the text of a lone text node, else gathers every text below
    // first into mGathered.
    void Take(const _xmlNode* first);

    const char* mText = "";
    mutable size_t mLength = 0;
    KArrayTemplate<char> mGathered;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADAXMLTEXT_H
