#ifndef RUDFILESDK_FORMATS_COLLADA_XML_KRUDCOLLADAXML_H
#define RUDFILESDK_FORMATS_COLLADA_XML_KRUDCOLLADAXML_H

// ColladaXml: the element operations the Collada reader and writer share
// over a libxml2 tree.
//
// Reading. A Collada document keeps its data as element text: numbers
// separated by white space ("0 1.5 -2"), read by the token parsers below
// with their own character rules, which are not those of the C library:
// a parser always moves its cursor on to the next token, so a list is read
// in one pass whatever the text holds. Numbers are read exactly, as doubles
// (the format's floats are double precision). The parsers never look at the process's locale. A "source"
// element announces its data's shape in an "accessor" (count, stride); the
// source readers compare what they read with that announcement, but size
// nothing by it beyond what its text can hold.
//
// Element children are always element nodes: text and comments are passed
// over by every search, and names compare exactly, letter case included.
// Every operation takes null elements and answers with an empty text, a
// null element, 0 or false. Element text is read from its text and CDATA
// nodes only: references to entities the document declares itself are not
// expanded, so no document can make a short text stand for a huge one.
//
// Building. The writer makes its elements without namespace; each builder
// appends to the parent given and writes numbers with the project's
// locale-independent number text, integers as decimal.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstring.h"

struct _xmlAttr;
struct _xmlNode;

namespace rudsdk_20102 {

class ColladaTextBuffer;
class KRudColor;
class KRudMatrix;
class KStringList;
struct rudDouble44;

namespace ColladaXml {

using Element = _xmlNode;

// --- Elements ---------------------------------------------------------------

// The element's name; "" for null.
const char* GetName(const Element* element);
// Whether the element's name is name, or any of names.
bool IsNamed(const Element* element, const char* name);
bool IsNamedAnyOf(const Element* element, std::initializer_list<const char*> names);
// The first element child, the next element sibling; null when none.
Element* FirstChild(const Element* element);
Element* NextSibling(const Element* element);
// The attribute's value; empty when the element or the attribute is
// missing.
KString GetAttribute(const Element* element, const char* name);
// The element's own attribute of that name, null when the element or the
// attribute is missing: ColladaText reads its value where the tree holds
// it, which spares a copy of the many values that are only compared or
// parsed.
const _xmlAttr* FindAttribute(const Element* element, const char* name);
// All the text below the element, in document order.
KString GetContent(const Element* element);
// Where the element stands, for messages: "<name id="..."> at line N" (the
// id when it has one, the line when the parse gave it); "" for null.
KString Where(const Element* element);
// The first element child of that name.
Element* FindChild(const Element* element, const char* name);
// Appends every element child of that name, in document order.
void FindChildren(const Element* element, const char* name, KArrayTemplate<Element*>& children);
// The first element child whose name is any of names.
Element* FindChildOfNames(const Element* element, std::initializer_list<const char*> names);
// The first "technique_common", the first "technique", and the first
// "technique" whose "profile" is the given text ("MAYA").
Element* FindTechniqueCommon(const Element* element);
Element* FindTechnique(const Element* element);
Element* FindTechniqueByProfile(const Element* element, const char* profile);
// The first element child whose "id" is not empty and equals id.
Element* FindChildById(const Element* element, const char* id);

// An element's "url": the whole text and the part after its first '#',
// which names an id of the document (empty without a '#').
struct Url {
    KString mUrl;
    KString mFragment;
};
Url GetUrl(const Element* element);
// The part of a url's text after its first '#'; "" without one.
const char* UrlFragment(const char* url);
// The "offset" attribute read by ParseInt; 0 when absent.
int GetOffsetAttribute(const Element* element);

// The element name of a typed array: "float_array" for "float",
// "Name_array" for "name", "int_array", "bool_array" and "IDREF_array" for
// "int", "bool" and "IDREF"; "" for any other type.
const char* ArrayElementName(const char* paramType);
// A source's first child named "array" (the generic array of Collada 1.3)
// or named by ArrayElementName for the type.
Element* FindArrayElement(const Element* source, const char* paramType);

// --- Tokens ------------------------------------------------------------------
// Each reads at cursor and moves it past what it read; a null cursor reads
// as an empty text.

// An integer. White space before it is passed over; once a digit or a '-'
// is taken, a space, tab or line feed ends it. Each '-' flips the sign;
// every other character (carriage return, '+', '.', letters) is passed over
// without ending it, so "1.5" reads as 15. Values beyond the int range
// stop at its ends. The cursor stops at the next token.
int ParseInt(const char*& cursor);
// A number, read exactly to the nearest double (std::from_chars):
// optional '-', digits with an optional point, an optional 'e' or
// 'E' exponent; past the double range it is infinite or zero, never "not a
// number". A token that starts otherwise ('+', letters) reads as 0. The
// rest of the token ("1.0f") is passed over with the white space after it.
double ParseFloat(const char*& cursor);
// The same with every byte up to textEnd readable (the text's terminating
// zero; null when unknown), which lets the common numbers be read a word at
// a time: the list parsers take it.
double ParseFloat(const char*& cursor, const char* textEnd);
// The next token between spaces, tabs, carriage returns and line feeds;
// empty at the end of the text.
KString NextToken(const char*& cursor);
// Three numbers of a text (w 0); (1, 1, 1) for a null or empty text.
KRudVector4 ParseVector3(const char* text);
// Sixteen numbers, the k-th stored at row k mod 4, column k div 4: a
// Collada matrix (translation in the last column) becomes one whose last
// row holds the translation.
void ParseMatrix(const char*& cursor, rudDouble44& matrix);

// --- Lists -------------------------------------------------------------------
// Each reads items until the end of the text, or at most limit items (the
// cursor left at the next), overwriting the items the array holds first
// and appending after them; none shrinks the array. Returns the number of
// items read. A textEnd given is the text's terminating zero (ParseFloat).

int ParseIntList(const char*& cursor, KArrayTemplate<int>& values, int limit = INT_MAX);
int ParseFloatList(const char*& cursor, KArrayTemplate<double>& values, int limit = INT_MAX,
                   const char* textEnd = nullptr);
// At most count numbers read by ParseFloat into values; fewer only where
// the text ends.
int ParseFloats(const char*& cursor, const char* textEnd, double* values, int count);
// New strings, owned by the array's holder; a string already in the array
// takes the new text.
int ParseTokenList(const char*& cursor, KArrayTemplate<KString*>& tokens, int limit = INT_MAX);
// (u, v), then stride - 2 numbers passed over when the stride is above 2.
int ParseVector2List(const char*& cursor, KArrayTemplate<KRudVector2>& vectors, int stride);
// (x, y, z, 0).
int ParseVector3List(const char*& cursor, KArrayTemplate<KRudVector4>& vectors);
// (r, g, b, 1) and (r, g, b, a), clamped to [0, 1].
int ParseColorRGBList(const char*& cursor, KArrayTemplate<KRudColor>& colors);
int ParseColorRGBAList(const char*& cursor, KArrayTemplate<KRudColor>& colors);
// ParseMatrix sixteen numbers at a time, each matrix made affine (last
// column 0, 0, 0, 1) and appended.
int ParseMatrixList(const char*& cursor, KArrayTemplate<KRudMatrix>& matrices);

// --- Sources -----------------------------------------------------------------
// Each reads a "source" element: the "count", "stride" and "offset" of its
// technique_common's accessor (or the array element's "count" where said),
// then the array element's text into values, sized first to the count
// where said (items the text does not fill stay zero, or null names).
// True when the text held exactly what the count announces; false, with
// what was read kept, otherwise and for a null source.
//
// The accessor's <param>s lay an item out: a param takes as many values as
// its type holds ("float4x4" sixteen), a param without a name stands for
// values passed over, and a stride below what the params hold (or none) is
// taken as theirs; the defaults below are those of accessors without
// params. A param named as a component ("X", "Y", "Z"; "S" or "U", "T" or
// "V"; "R", "G", "B", "A") gives that component, a param of another name
// the next components no param names, and a component no param gives
// keeps its default: 0, but alpha 1. When no param has a name, an item's
// components are its first values.

// "float" numbers, stride x count of them (the stride defaults to 1); of
// named params, their values only.
bool ReadFloatSource(const Element* source, KArrayTemplate<double>& values);
// "name" tokens, else "IDREF" ones, as ReadFloatSource.
bool ReadNameSource(const Element* source, KArrayTemplate<KString*>& names);
// The same tokens handed in order to take(token, length) rather than
// copied, for sources of many short names (an animation's
// interpolations): the token is not terminated and lives as long as the
// call. take returns false to stop the read, which then fails.
bool ReadNameTokens(const Element* source, const std::function<bool(const char*, size_t)>& take);
// count matrices (the stride defaults to 16), appended.
bool ReadMatrixSource(const Element* source, KArrayTemplate<KRudMatrix>& matrices);
// count (u, v) items; the stride defaults to 1, which fails unless a param
// is named.
bool ReadVector2Source(const Element* source, KArrayTemplate<KRudVector2>& vectors);
// count (x, y, z, 0) items; the stride defaults to 3.
bool ReadVector3Source(const Element* source, KArrayTemplate<KRudVector4>& vectors);
// count colours; the stride defaults to 4 (RGBA), and one other than 3
// (alpha 1) or 4 fails, reading nothing, unless a param is named. Without
// an accessor "count" nothing is read and the result is true.
bool ReadColorSource(const Element* source, KArrayTemplate<KRudColor>& colors);

// --- Building ------------------------------------------------------------------

// A builder that cannot make what it was asked for (libxml2 out of memory,
// a text buffer that failed or passed 2 GB) leaves it out and marks the
// current thread's build failed, so that a document missing a part is
// never taken for a whole one. The mark stays until BeginBuild clears it.
void BeginBuild();
void MarkBuildFailed();
bool BuildFailed();

// The text as libxml2 takes it.
const unsigned char* XmlText(const char* text);
// A new standalone element, linked into no tree yet.
Element* NewElement(const char* name);
// A new last child of parent (null for a null parent), empty or holding the
// text as it is (no markup in it is read).
Element* AddChild(Element* parent, const char* name);
Element* AddTextChild(Element* parent, const char* name, const char* text);
// Attributes of the value, an integer or a number; nothing for a null
// element.
void SetAttribute(Element* element, const char* name, const char* value);
void SetIntAttribute(Element* element, const char* name, int64_t value);
void SetNumberAttribute(Element* element, const char* name, double value);
// "#" followed by the id: how a document refers to an element.
KString Reference(const KString& id);

// Element lists of millions (a mesh's <p>) are built as markup text: one
// block, where nodes cost two allocations and two strings an element.
// ChildLineStart is the line break and indentation that start a child
// element at depth in the saved (formatted) document, the root's children
// being at depth 1. AddMarkupChildren ends parent's children with text,
// whole elements each after ChildLineStart(depth), which is saved as it
// stands (not escaped); the elements parent holds already get their line
// starts as text, and the end tag its own, so that the saved document
// reads as if every element were a node. The tree takes the text over
// (the buffer is left empty); nothing is added when it failed.
KString ChildLineStart(int depth);
void AddMarkupChildren(Element* parent, int depth, ColladaTextBuffer& text);

// <input semantic> with "offset" and "set" unless -1 and "source" = "#" +
// sourceId unless null, in that order.
void AddInput(Element* parent, const char* semantic, const char* sourceId, int offset, int set);
// <accessor source count [stride unless 1]> holding <param [name unless
// null or empty] type>.
Element* AddAccessor(Element* parent, const char* sourceReference, int count, int stride,
                     const char* paramName, const char* paramType);
// <technique_common> holding an accessor of stride 3 with the float params
// X, Y, Z, or of stride 2 with S, T.
void AddXyzAccessor(Element* parent, const char* sourceReference, int count);
void AddStAccessor(Element* parent, const char* sourceReference, int count);
// The typed array element of the type (<array type> for a type without
// one) with text, taken over by the tree (the buffer is left empty), "id"
// and "count"; nothing, and null, when the text failed.
Element* AddArray(Element* parent, const char* paramType, ColladaTextBuffer& text, const char* id,
                  int count);
// <name> holding <float sid=name> with the value, or <color sid=name> with
// red, green, blue and 1 (as given: a colour times a factor may pass 1).
Element* AddFloatParam(Element* parent, const char* name, double value);
Element* AddColorParam(Element* parent, const char* name, double red, double green, double blue);

// Number arrays: a line break, then one item a line (x y z; u v; r g b a).
// The doubles start a new line every 16 numbers and end without a line
// break. "count" is the number of values. Names go on lines of about 70
// characters, in the array of their param type ("name": <Name_array>,
// "IDREF": <IDREF_array>). Nothing is added when the text cannot be
// allocated.
void AddVector4FloatArray(Element* parent, const char* id, const KArrayTemplate<KRudVector4>& items);
void AddVector2FloatArray(Element* parent, const char* id, const KArrayTemplate<KRudVector2>& items);
void AddColorFloatArray(Element* parent, const char* id, const KArrayTemplate<KRudColor>& items);
void AddDoubleFloatArray(Element* parent, const char* id, const KArrayTemplate<double>& items);
void AddNameArray(Element* parent, const char* id, const KStringList& names,
                  const char* paramType = "name");

// Sources: <source id> (no "id" for a null id) holding the array, whose id
// is the source's followed by "-array", and an accessor that refers to it.
void AddVector4Source(Element* parent, const char* id, const KArrayTemplate<KRudVector4>& items);
void AddVector2Source(Element* parent, const char* id, const KArrayTemplate<KRudVector2>& items);
// The same over count items at items (a layer element's block).
void AddVector4Source(Element* parent, const char* id, const KRudVector4* items, int count);
void AddVector2Source(Element* parent, const char* id, const KRudVector2* items, int count);
void AddColorSource(Element* parent, const char* id, const KRudColor* items, int count);
// The colour array and its RGBA accessor inside a source already made.
void AddColorAccessor(Element* source, const char* id, const KArrayTemplate<KRudColor>& items);
void AddColorSource(Element* parent, const char* id, const KArrayTemplate<KRudColor>& items);
// "float4x4" items: scene matrices written as MatrixToText does (their
// translation row becomes the last column), or matrices written in stored
// order.
void AddAffineMatrixSource(Element* parent, const char* id,
                           const KArrayTemplate<KRudMatrix>& matrices);
void AddMatrixSource(Element* parent, const char* id, const KArrayTemplate<KRudMatrix>& matrices);
// Doubles under <technique_common> (common) or <technique profile="MAYA">:
// one accessor of them all without names, else one of stride k a name for
// each of the k names.
void AddDoubleSource(Element* parent, const char* id, const KStringList& paramNames,
                     const KArrayTemplate<double>& values, bool common);
void AddNameSource(Element* parent, const char* id, const KStringList& names,
                   const char* paramType, bool common);

// The sixteen values column by column (m[0], m[4], m[8], m[12], m[1] ...),
// each followed by a space, the last by a line break instead.
KString MatrixToText(const rudDouble44& matrix);

}  // namespace ColladaXml
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_XML_KRUDCOLLADAXML_H
