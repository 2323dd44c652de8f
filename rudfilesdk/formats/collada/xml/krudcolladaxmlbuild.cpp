// ColladaXml: the element builders of the writer.

#include <libxml/globals.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladatextbuffer.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"

namespace rudsdk_20102 {
namespace ColladaXml {

namespace {

// Builds the libxml2 nodes of a Collada document: single elements and attributes, number and name
// arrays, and whole sources that pair an array with an accessor pointing at it. Numbers are
// gathered in a text buffer, and that buffer then becomes the content of the array element.
// Builders accept a null parent or element and pass null on, so calls can be nested without
// checks. A null from a libxml2 constructor sets a flag kept per thread, so a caller runs
// BeginBuild first, builds, and asks BuildFailed at the end.
thread_local bool tBuildFailed = false;

// What libxml2 made; a null one marks the build failed.
template <typename T>
T* Made(T* made)
{
    // The null is still returned, so the caller must cope with it; the flag only records that the
    // tree is incomplete.
    if (!made)
        MarkBuildFailed();
    return made;
}

}  // namespace

// The flag stays set once raised, so without this call a failure in one build would also condemn
// the next one on the same thread.
void BeginBuild() { tBuildFailed = false; }
void MarkBuildFailed() { tBuildFailed = true; }
bool BuildFailed() { return tBuildFailed; }

const xmlChar* XmlText(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The node belongs to no document or parent yet; the caller must link it into a tree or free it.
Element* NewElement(const char* name) { return Made(xmlNewNode(nullptr, XmlText(name))); }

KString IntText(int64_t value)
{
    char text[krudnumbertext::kMaxNumberText];
    // The length comes from FormatNumber, so the string does not depend on a terminator in the
    // local array.
    return KString(text, int(krudnumbertext::FormatNumber(text, value)));
}

// Adds the attribute without looking for one of the same name, so setting a name twice on an
// element would write it twice.
void SetAttribute(Element* element, const char* name, const char* value)
{
    if (!element)
        return;
    // libxml2 does not say when the value's text node failed.
    const xmlAttr* attribute = Made(xmlNewProp(element, XmlText(name), XmlText(value)));
    // An attribute node without children has lost its value. That counts as a failure only when
    // there was a value to store; a null or empty one passes.
    if (attribute && value && *value && !attribute->children)
        MarkBuildFailed();
}

void SetIntAttribute(Element* element, const char* name, int64_t value)
{
    SetAttribute(element, name, IntText(value).Buffer());
}

void SetNumberAttribute(Element* element, const char* name, double value)
{
    char text[krudnumbertext::kMaxNumberText];
    SetAttribute(element, name, KString(text, int(krudnumbertext::FormatNumber(text, value))).Buffer());
}

Element* AddChild(Element* parent, const char* name)
{
    // With a null namespace libxml2 gives the child its parent's namespace. The content is left
    // null here because xmlNewChild would read it as markup with entity references.
    return parent ? Made(xmlNewChild(parent, nullptr, XmlText(name), nullptr)) : nullptr;
}

Element* AddTextChild(Element* parent, const char* name, const char* text)
{
    Element* child = AddChild(parent, name);
    // An empty text makes no text node.
    if (child && text && *text) {
        // xmlNewText takes raw text, so characters such as & and < are kept as they are and
        // escaped on saving.
        if (xmlNode* content = Made(xmlNewText(XmlText(text))))
            xmlAddChild(child, content);
    }
    return child;
}

// Turns an id into a reference within the same document: "pos-array" becomes "#pos-array".
KString Reference(const KString& id) { return KStringConcat(KString("#"), id); }

// Gives the line break and indent that precede a child at this depth. With a two-space indent
// string, depth 3 gives a break and six spaces, and no depth gives more than 30 levels. Depth 0 or
// below gives the break alone.
KString ChildLineStart(int depth)
{
    KString start("\n");
    // As libxml2's saver indents: the indent string once a level, for at
    // most 60 characters.
    const size_t unit = xmlIndentTreeOutput && xmlTreeIndentString ? std::strlen(xmlTreeIndentString) : 0;
    // The test for a zero unit prevents a division by zero when indenting is off or the indent
    // string is empty.
    const int most = unit > 0 ? int(60 / unit) : 0;
    for (int level = 0; level < depth && level < most; ++level)
        start += xmlTreeIndentString;
    return start;
}

namespace {

// A text node holding the buffer's text, taken over rather than copied;
// null for a failed or empty text (an element without text has no text
// node).
xmlNode* TakeTextNode(ColladaTextBuffer& text)
{
    // From here the text belongs to this function, so each way out must either free it or hand it
    // to a node.
    char* taken = text.TakeText();
    if (!taken)
        return nullptr;
    if (!*taken) {
        xmlFree(taken);
        return nullptr;
    }
    // The node is made empty so that libxml2 copies nothing; the taken text is then hung in as its
    // content, and freeing the node frees it with xmlFree.
    xmlNode* node = Made(xmlNewText(nullptr));
    if (!node) {
        xmlFree(taken);
        return nullptr;
    }
    node->content = reinterpret_cast<xmlChar*>(taken);
    return node;
}

}  // namespace

// Appends ready-made markup after the existing children of parent. The depth is that of the
// children, so the closing tag of parent goes one level less deep.
void AddMarkupChildren(Element* parent, int depth, ColladaTextBuffer& text)
{
    if (!parent || !text.Text())
        return;
    xmlNode* markup = TakeTextNode(text);
    if (!markup)
        return;
    // The saver recognises unescaped text by comparing this very pointer, so the name must be the
    // libxml2 global and not a copy. The differing name also keeps xmlAddChild from merging the
    // markup with an ordinary text node beside it.
    markup->name = xmlStringTextNoenc;
    const KString lineStart = ChildLineStart(depth);
    // Once an element has a text child, the saver stops indenting its children, so the line breaks
    // are put in by hand. Each goes before the current child, which leaves child->next valid and
    // keeps the loop from meeting the new nodes.
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            xmlAddPrevSibling(child, Made(xmlNewText(XmlText(lineStart.Buffer()))));
    }
    xmlAddChild(parent, markup);
    xmlAddChild(parent, Made(xmlNewText(XmlText(ChildLineStart(depth - 1).Buffer()))));
}

namespace {

// Room for count items of k numbers of about 12 characters each.
size_t NumbersSize(int count, int k) { return size_t(count) * size_t(k) * 12 + 2; }

// One item a line after a first line break: each item's numbers separated
// by spaces.
template <typename T, typename Numbers>
void AddItemArray(Element* parent, const char* id, const T* items, int count, int k,
                  Numbers numbers)
{
    ColladaTextBuffer text(NumbersSize(count, k));
    text.Append('\n');
    for (int item = 0; item < count; ++item) {
        // The callback fills the first k entries, so k must not exceed 4.
        double values[4];
        numbers(items[item], values);
        for (int i = 0; i < k; ++i) {
            text.AppendNumber(values[i]);
            text.Append(i + 1 < k ? ' ' : '\n');
        }
    }
    // The array's count is in single numbers, not items: two items of three numbers give two lines
    // and a count of 6. The accessors written for the same data count items instead.
    AddArray(parent, "float", text, id, count * k);
}

// Writes the first three components only; the fourth is dropped, to match the X, Y and Z
// parameters of the accessor.
void AddVector4Array(Element* parent, const char* id, const KRudVector4* items, int count)
{
    AddItemArray(parent, id, items, count, 3, [](const KRudVector4& v, double* values) {
        for (int i = 0; i < 3; ++i)
            values[i] = v[i];
    });
}

void AddVector2Array(Element* parent, const char* id, const KRudVector2* items, int count)
{
    AddItemArray(parent, id, items, count, 2, [](const KRudVector2& v, double* values) {
        values[0] = v[0];
        values[1] = v[1];
    });
}

void AddColorArray(Element* parent, const char* id, const KRudColor* items, int count)
{
    AddItemArray(parent, id, items, count, 4, [](const KRudColor& c, double* values) {
        values[0] = c.GetRed();
        values[1] = c.GetGreen();
        values[2] = c.GetBlue();
        values[3] = c.GetAlpha();
    });
}

// The source's array id and the reference to it.
KString ArrayId(const char* sourceId) { return KStringConcatCString(KString(sourceId ? sourceId : ""), "-array"); }
Element* AddSource(Element* parent, const char* id)
{
    Element* source = AddChild(parent, "source");
    if (id)
        SetAttribute(source, "id", id);
    return source;
}

// <technique_common>, or <technique profile="MAYA">.
Element* AddTechnique(Element* parent, bool common)
{
    if (common)
        return AddChild(parent, "technique_common");
    Element* technique = AddChild(parent, "technique");
    SetAttribute(technique, "profile", "MAYA");
    return technique;
}

// The doubles of the matrices, each in the order the index function gives.
template <typename Order>
void AddMatrices(Element* parent, const char* id, const KArrayTemplate<KRudMatrix>& matrices,
                 Order order)
{
    Element* source = AddSource(parent, id);
    KArrayTemplate<double> values;
    // The values are laid out flat, 16 for each matrix, so number k of matrix m lies at 16 * m +
    // k.
    if (values.SetCount(matrices.GetCount() * 16)) {
        for (int m = 0; m < matrices.GetCount(); ++m)
            for (int k = 0; k < 16; ++k)
                values[16 * m + k] = matrices[m].Data()[order(k)];
    }
    const KString arrayId = ArrayId(id);
    AddDoubleFloatArray(source, arrayId.Buffer(), values);
    AddAccessor(AddChild(source, "technique_common"), Reference(arrayId).Buffer(),
                matrices.GetCount(), 16, nullptr, "float4x4");
}

// Column by column, as Collada writes a matrix.
int ColumnOrder(int k) { return (k % 4) * 4 + k / 4; }

}  // namespace

// Takes the bare id of the source and adds the "#" itself, unlike the accessor builders, which
// expect a finished reference. An offset or set of -1 leaves that attribute out, while 0 is
// written.
void AddInput(Element* parent, const char* semantic, const char* sourceId, int offset, int set)
{
    Element* input = AddChild(parent, "input");
    SetAttribute(input, "semantic", semantic);
    if (offset != -1)
        SetIntAttribute(input, "offset", offset);
    if (set != -1)
        SetIntAttribute(input, "set", set);
    if (sourceId)
        SetAttribute(input, "source", Reference(KString(sourceId)).Buffer());
}

Element* AddAccessor(Element* parent, const char* sourceReference, int count, int stride,
                     const char* paramName, const char* paramType)
{
    Element* accessor = AddChild(parent, "accessor");
    SetAttribute(accessor, "source", sourceReference);
    SetIntAttribute(accessor, "count", count);
    // A stride of 1 is the Collada default, so it need not be written.
    if (stride != 1)
        SetIntAttribute(accessor, "stride", stride);
    Element* param = AddChild(accessor, "param");
    if (paramName && *paramName)
        SetAttribute(param, "name", paramName);
    SetAttribute(param, "type", paramType);
    return accessor;
}

namespace {

void AddNamedAccessor(Element* parent, const char* sourceReference, int count,
                      std::initializer_list<const char*> names, const char* type)
{
    Element* accessor = AddChild(AddChild(parent, "technique_common"), "accessor");
    SetAttribute(accessor, "source", sourceReference);
    SetIntAttribute(accessor, "count", count);
    // The stride follows from the number of names, so the names must match the numbers written for
    // each item.
    SetIntAttribute(accessor, "stride", int64_t(names.size()));
    for (const char* name : names) {
        Element* param = AddChild(accessor, "param");
        SetAttribute(param, "name", name);
        SetAttribute(param, "type", type);
    }
}

}  // namespace

void AddXyzAccessor(Element* parent, const char* sourceReference, int count)
{
    AddNamedAccessor(parent, sourceReference, count, {"X", "Y", "Z"}, "float");
}

void AddStAccessor(Element* parent, const char* sourceReference, int count)
{
    AddNamedAccessor(parent, sourceReference, count, {"S", "T"}, "float");
}

// Consumes the buffer: on success its text moves into the new element, so the caller must not
// expect to read it afterwards. A buffer without text adds no element and returns null.
Element* AddArray(Element* parent, const char* paramType, ColladaTextBuffer& text, const char* id,
                  int count)
{
    if (!text.Text())
        return nullptr;
    const char* name = ArrayElementName(paramType);
    // Types without an array element of their own fall back to a plain "array" that carries the
    // type as an attribute. So "float" gives "float_array", while "float4x4" gives "array" with
    // type "float4x4".
    Element* array = AddChild(parent, *name ? name : "array");
    if (array)
        xmlAddChild(array, TakeTextNode(text));
    if (!*name)
        SetAttribute(array, "type", paramType);
    SetAttribute(array, "id", id);
    SetIntAttribute(array, "count", count);
    return array;
}

// The name serves twice, as the outer element and as the sid of the inner "float". The outer
// element is returned even when the number text could not be built, and is then empty.
Element* AddFloatParam(Element* parent, const char* name, double value)
{
    Element* outer = AddChild(parent, name);
    ColladaTextBuffer text;
    text.AppendNumber(value);
    if (const char* built = text.Text())
        SetAttribute(AddTextChild(outer, "float", built), "sid", name);
    return outer;
}

Element* AddColorParam(Element* parent, const char* name, double red, double green, double blue)
{
    Element* outer = AddChild(parent, name);
    ColladaTextBuffer text;
    for (double value : {red, green, blue}) {
        text.AppendNumber(value);
        text.Append(' ');
    }
    // Collada colors have four components, so a fixed alpha of 1 follows the three given values.
    // The loop has already written the space before it.
    text.AppendNumber(1.0);
    if (const char* built = text.Text())
        SetAttribute(AddTextChild(outer, "color", built), "sid", name);
    return outer;
}

void AddVector4FloatArray(Element* parent, const char* id, const KArrayTemplate<KRudVector4>& items)
{
    AddVector4Array(parent, id, items.GetArray(), items.GetCount());
}

void AddVector2FloatArray(Element* parent, const char* id, const KArrayTemplate<KRudVector2>& items)
{
    AddVector2Array(parent, id, items.GetArray(), items.GetCount());
}

void AddColorFloatArray(Element* parent, const char* id, const KArrayTemplate<KRudColor>& items)
{
    AddColorArray(parent, id, items.GetArray(), items.GetCount());
}

void AddDoubleFloatArray(Element* parent, const char* id, const KArrayTemplate<double>& items)
{
    ColladaTextBuffer text(NumbersSize(items.GetCount(), 1));
    text.Append('\n');
    for (int i = 0; i < items.GetCount(); ++i) {
        // Starts a new line at entries 0, 16, 32 and so on, so each matrix from AddMatrices fills
        // one line. With the break above, the text opens with an empty line.
        text.Append(i % 16 == 0 ? '\n' : ' ');
        text.AppendNumber(items[i]);
    }
    AddArray(parent, "float", text, id, items.GetCount());
}

void AddNameArray(Element* parent, const char* id, const KStringList& names, const char* paramType)
{
    // Reserves two characters plus each name's length and one separator.
    size_t size = 2;
    for (int i = 0; i < names.GetCount(); ++i)
        size += size_t(names.GetStringAt(i).GetLen()) + 1;
    ColladaTextBuffer text(size);
    text.Append('\n');
    int lineLength = 0;
    for (int i = 0; i < names.GetCount(); ++i) {
        const KString& name = names.GetStringAt(i);
        lineLength += name.GetLen();
        // The limit is a soft one that counts names but not spaces. Three names of 30 characters
        // bring the sum to 30, 60 and 90, so the third starts a new line and the sum returns to
        // zero without counting it.
        if (lineLength > 70) {
            text.Append('\n');
            lineLength = 0;
        } else if (lineLength != 0) {
            text.Append(' ');
        }
        text.Append(name.Buffer(), size_t(name.GetLen()));
    }
    AddArray(parent, paramType, text, id, names.GetCount());
}

void AddVector4Source(Element* parent, const char* id, const KArrayTemplate<KRudVector4>& items)
{
    AddVector4Source(parent, id, items.GetArray(), items.GetCount());
}

void AddVector4Source(Element* parent, const char* id, const KRudVector4* items, int count)
{
    Element* source = AddSource(parent, id);
    const KString arrayId = ArrayId(id);
    AddVector4Array(source, arrayId.Buffer(), items, count);
    AddXyzAccessor(source, Reference(arrayId).Buffer(), count);
}

void AddVector2Source(Element* parent, const char* id, const KArrayTemplate<KRudVector2>& items)
{
    AddVector2Source(parent, id, items.GetArray(), items.GetCount());
}

void AddVector2Source(Element* parent, const char* id, const KRudVector2* items, int count)
{
    Element* source = AddSource(parent, id);
    const KString arrayId = ArrayId(id);
    AddVector2Array(source, arrayId.Buffer(), items, count);
    AddStAccessor(source, Reference(arrayId).Buffer(), count);
}

namespace {

// Expects the id of the source, not of the array, and adds both parts to a source that already
// exists.
void AddColorArrayAndAccessor(Element* source, const char* id, const KRudColor* items, int count)
{
    const KString arrayId = ArrayId(id);
    AddColorArray(source, arrayId.Buffer(), items, count);
    AddNamedAccessor(source, Reference(arrayId).Buffer(), count, {"R", "G", "B", "A"}, "double");
}

}  // namespace

// Writes the color array as well as its accessor; AddColorSource differs by making the source
// element first.
void AddColorAccessor(Element* source, const char* id, const KArrayTemplate<KRudColor>& items)
{
    AddColorArrayAndAccessor(source, id, items.GetArray(), items.GetCount());
}

void AddColorSource(Element* parent, const char* id, const KArrayTemplate<KRudColor>& items)
{
    AddColorSource(parent, id, items.GetArray(), items.GetCount());
}

void AddColorSource(Element* parent, const char* id, const KRudColor* items, int count)
{
    AddColorArrayAndAccessor(AddSource(parent, id), id, items, count);
}

void AddAffineMatrixSource(Element* parent, const char* id, const KArrayTemplate<KRudMatrix>& matrices)
{
    AddMatrices(parent, id, matrices, ColumnOrder);
}

// Keeps the stored order of the matrix data, where AddAffineMatrixSource transposes it.
void AddMatrixSource(Element* parent, const char* id, const KArrayTemplate<KRudMatrix>& matrices)
{
    AddMatrices(parent, id, matrices, [](int k) { return k; });
}

void AddDoubleSource(Element* parent, const char* id, const KStringList& paramNames,
                     const KArrayTemplate<double>& values, bool common)
{
    Element* source = AddSource(parent, id);
    const KString arrayId = ArrayId(id);
    AddDoubleFloatArray(source, arrayId.Buffer(), values);
    Element* technique = AddTechnique(source, common);
    const KString reference = Reference(arrayId);
    const int names = paramNames.GetCount();
    // Without names a single unnamed accessor with stride 1 covers all values.
    if (names == 0) {
        AddAccessor(technique, reference.Buffer(), values.GetCount(), 1, nullptr, "float");
        return;
    }
    for (int i = 0; i < names; ++i)
        AddAccessor(technique, reference.Buffer(), values.GetCount() / names, names, paramNames[i],
                    "float");
}

// The type selects the array element as well as the accessor's parameter type: "name" gives a
// Name_array, "IDREF" an IDREF_array.
void AddNameSource(Element* parent, const char* id, const KStringList& names,
                   const char* paramType, bool common)
{
    Element* source = AddSource(parent, id);
    const KString arrayId = ArrayId(id);
    AddNameArray(source, arrayId.Buffer(), names, paramType);
    AddAccessor(AddTechnique(source, common), Reference(arrayId).Buffer(), names.GetCount(), 1,
                nullptr, paramType);
}

KString MatrixToText(const rudDouble44& matrix)
{
    ColladaTextBuffer text;
    for (int k = 0; k < 16; ++k) {
        text.AppendNumber(matrix.Data()[ColumnOrder(k)]);
        // Spaces separate the numbers and a line break ends the last one, so the text is a single
        // line.
        text.Append(k < 15 ? ' ' : '\n');
    }
    const char* built = text.Text();
    return built ? KString(built) : KString(nullptr);
}

}  // namespace ColladaXml
}  // namespace rudsdk_20102
