#ifndef RUDFILESDK_FORMATS_3DS_FTK_STRDUP_H
#define RUDFILESDK_FORMATS_3DS_FTK_STRDUP_H

// The 3DS toolkit's memory calls.
//
// Every block the toolkit hands out (chunk nodes, data records, the texts
// and arrays they own, the records of the record families) comes from the
// SDK allocation hooks through these calls, so a block allocated by one
// family and taken over by another is always freed the same way. They do
// not report exhaustion themselves: callers push ERR_NO_MEM where a missing
// block matters.

#include <cstddef>

namespace rudsdk_20102 {

// A block of size bytes, not initialised; null on exhaustion.
void* AllocMemory3ds(size_t size);
// A zeroed block of count items of size bytes; null on exhaustion or when
// count x size does not fit a size_t.
void* AllocZeroed3ds(size_t count, size_t size);
// The block resized, contents kept up to the smaller size; null on
// exhaustion, the old block then left as it was.
void* ReallocMemory3ds(void* block, size_t size);
// A null block is ignored.
void FreeMemory3ds(void* block);

// A copy of the text in a new block of its length + 1; null for a null text
// or on exhaustion.
char* DuplicateString3ds(const char* text);
// The length of a text that must not exceed limit + 1 characters:
// ERR_INVALID_ARG for a null text, ERR_STRING_TOO_LONG for a longer one,
// 0 for both.
size_t BoundedStringLength3ds(const char* text, size_t limit);

// A name a record holds (of an object, a keyframe node's parent, an
// instance, a material, a map): an owned text, null until one is set,
// which reads as "". A name read from a file is kept whole, however far it
// runs past the limit of its field; a put cuts it to the field. A record
// frees its names with its other blocks.
struct Name3ds {
    char* mText;

    const char* Get() const { return mText ? mText : ""; }
    operator const char*() const { return Get(); }
};
// Gives the name a copy of text (null: none) in place of the text it had;
// ERR_NO_MEM, the name left empty, on exhaustion.
void SetName3ds(Name3ds& name, const char* text);
// Frees the name's text and leaves it empty.
void FreeName3ds(Name3ds& name);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_STRDUP_H
