// ColladaXml: the element builders of the writer.

#include <libxml/tree.h>

#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudnumbertext.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/rudioplugins/collada/krudcolladaxml.h"

namespace rudsdk_20102 {
namespace ColladaXml {

namespace {

// Builds libxml2 elements under a given parent from numbers, names, colors and matrices, mostly in
// the layout of a Collada <source>: the array first, then an accessor that refers to it by '#' and
// the array's id. A list is first gathered as text in a TextBuffer and reaches the tree in one
// piece, and only if the whole text could be built. The helpers for children and attributes accept
// a null parent or element and pass null on, so calls can be nested without a test at each step.
// Array ids are derived from source ids by one function, which keeps an array and the reference to
// it in agreement.
const xmlChar* Xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// A text built piece by piece in one growing block. A failed growth marks
// it failed and ignores what follows.
class TextBuffer {
public:
    TextBuffer() = default;
    // Room for about size bytes before the first growth.
    explicit TextBuffer(size_t size)
    {
        // The size is only a hint. One too large for an int is not a failure: nothing is reserved
        // and the text grows by doubling from the start.
        if (size < size_t(INT32_MAX))
            mFailed = mText.SetCapacity(static_cast<int>(size)) < 0;
    }

    void Append(const char* text, size_t length)
    {
        // Nothing resets the failure mark, so a caller can append a whole list and test once at
        // the end, through Text().
        if (mFailed || length == 0)
            return;
        const size_t count = size_t(mText.GetCount());
        // One byte more stays free for the terminator.
        const size_t needed = count + length + 1;
        // The array counts in int, so the sum is made in size_t and tested here, before the casts
        // below could overflow.
        if (needed >= size_t(INT32_MAX)) {
            mFailed = true;
            return;
        }
        if (needed > size_t(mText.GetCapacity())) {
            // Doubling keeps the copying in proportion to the final length. With capacity 100, 90
            // characters held and 20 to add, needed is 111 and the block grows to 200; with 300 to
            // add, needed is 391, more than the double, and is taken as it is.
            const size_t doubled = 2 * size_t(mText.GetCapacity());
            const size_t capacity = doubled > needed && doubled < size_t(INT32_MAX) ? doubled : needed;
            if (mText.SetCapacity(static_cast<int>(capacity)) < 0) {
                mFailed = true;
                return;
            }
        }
        // The array's address is taken after AddMultiple, so the copy goes to the block as it
        // stands once the new characters are counted in.
        const int at = mText.AddMultiple(static_cast<int>(length));
        std::memcpy(mText.GetArray() + at, text, length);
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    void Append(char c) { Append(&c, 1); }
    void AppendNumber(double value)
    {
        char text[krudnumbertext::kMaxNumberText];
        Append(text, krudnumbertext::FormatNumber(text, value));
    }

    bool Failed() const { return mFailed; }
    // The text, zero-terminated; null once failed.
    const char* Text()
    {
        // The terminator goes through Append, so even an empty text gets a block to point to, and
        // a growth that fails here gives null like an earlier one. It is then taken off the count
        // again, so that later text continues directly after the last character.
        Append('\0');
        if (mFailed)
            return nullptr;
        mText.Truncate(mText.GetCount() - 1);
        return mText.GetArray();
    }

private:
    KArrayTemplate<char> mText;
    bool mFailed = false;
};

KString IntText(int64_t value)
{
    char text[krudnumbertext::kMaxNumberText];
    return KString(text, krudnumbertext::FormatNumber(text, value));
}

void SetAttribute(Element* element, const char* name, const char* value)
{
    // xmlNewProp does not look for an attribute of the same name, so each name may be set only
    // once on an element. The value is plain text; markup characters in it are escaped when the
    // document is saved.
    if (element)
        xmlNewProp(element, Xml(name), Xml(value));
}

void SetIntAttribute(Element* element, const char* name, int64_t value)
{
    SetAttribute(element, name, IntText(value).Buffer());
}

Element* AddChild(Element* parent, const char* name)
{
    // A null namespace makes xmlNewChild use the parent's. The content is null because xmlNewChild
    // would read entity references in it; AddTextChild adds its text in a separate call for that
    // reason.
    return parent ? xmlNewChild(parent, nullptr, Xml(name), nullptr) : nullptr;
}

// A child holding text, taken as it is (no markup in it is read).
Element* AddTextChild(Element* parent, const char* name, const char* text)
{
    Element* child = AddChild(parent, name);
    if (child)
        xmlNodeAddContent(child, Xml(text));
    return child;
}

// Room for count items of k numbers of about 12 characters each.
size_t NumbersSize(int count, int k) { return size_t(count) * size_t(k) * 12 + 2; }

// One item a line after a first line break: each item's numbers separated
// by spaces.
template <typename T, typename Numbers>
void AddItemArray(Element* parent, const char* id, const KArrayTemplate<T>& items, int k,
                  Numbers numbers)
{
    TextBuffer text(NumbersSize(items.GetCount(), k));
    text.Append('\n');
    for (const T& item : items) {
        // Four is the largest k a caller passes, for colors. The numbers function must fill the
        // first k places, as exactly those are written.
        double values[4];
        numbers(item, values);
        for (int i = 0; i < k; ++i) {
            text.AppendNumber(values[i]);
            // Items (1, 2, 3) and (4, 5, 6) with k = 3 become the lines "1 2 3" and "4 5 6".
            text.Append(i + 1 < k ? ' ' : '\n');
        }
    }
    // The array's count is in numbers, not items: two items of three numbers give 6, while the
    // accessor of the same source says 2.
    if (const char* built = text.Text())
        AddArray(parent, "float", built, id, items.GetCount() * k);
}

// The source's array id and the reference to it.
KString ArrayId(const char* sourceId) { return KStringConcatCString(KString(sourceId ? sourceId : ""), "-array"); }
KString Reference(const KString& id) { return KStringConcat(KString("#"), id); }

Element* AddSource(Element* parent, const char* id)
{
    Element* source = AddChild(parent, "source");
    // Without an id the source gets no id attribute, and ArrayId then gives the bare "-array".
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
    if (values.SetCount(matrices.GetCount() * 16)) {
        // order(k) tells which of the matrix's 16 stored numbers is written at place k, so the
        // same loop serves both the transposed and the stored order.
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

// An offset or set of -1 leaves that attribute out, whereas 0 is written. The source is given as a
// bare id, since the '#' is added here.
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

// Unlike AddInput, this expects a reference that already begins with '#', and the parent is the
// technique element, not the source. A stride of 1 is left out because it is Collada's default.
Element* AddAccessor(Element* parent, const char* sourceReference, int count, int stride,
                     const char* paramName, const char* paramType)
{
    Element* accessor = AddChild(parent, "accessor");
    SetAttribute(accessor, "source", sourceReference);
    SetIntAttribute(accessor, "count", count);
    if (stride != 1)
        SetIntAttribute(accessor, "stride", stride);
    Element* param = AddChild(accessor, "param");
    if (paramName && *paramName)
        SetAttribute(param, "name", paramName);
    SetAttribute(param, "type", paramType);
    return accessor;
}

namespace {

// Takes the source itself as parent and makes the <technique_common> on the way. The stride
// follows from the number of names, so the names must match the numbers each item has in the
// array: three for X, Y, Z, two for S, T.
void AddNamedAccessor(Element* parent, const char* sourceReference, int count,
                      std::initializer_list<const char*> names, const char* type)
{
    Element* accessor = AddChild(AddChild(parent, "technique_common"), "accessor");
    SetAttribute(accessor, "source", sourceReference);
    SetIntAttribute(accessor, "count", count);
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

Element* AddArray(Element* parent, const char* paramType, const char* text, const char* id,
                  int count)
{
    // A type that has no array element of its own gives an empty name here; it is written as a
    // plain <array> with the type as an attribute.
    const char* name = ArrayElementName(paramType);
    Element* array = AddTextChild(parent, *name ? name : "array", text);
    if (!*name)
        SetAttribute(array, "type", paramType);
    SetAttribute(array, "id", id);
    SetIntAttribute(array, "count", count);
    return array;
}

// The name serves twice: "shininess" with 20 gives a <shininess> element holding a <float> whose
// sid is "shininess" and whose text is 20. The outer element is returned.
Element* AddFloatParam(Element* parent, const char* name, double value)
{
    Element* outer = AddChild(parent, name);
    TextBuffer text;
    text.AppendNumber(value);
    if (const char* built = text.Text())
        SetAttribute(AddTextChild(outer, "float", built), "sid", name);
    return outer;
}

Element* AddColorParam(Element* parent, const char* name, const KRudColor& color)
{
    Element* outer = AddChild(parent, name);
    TextBuffer text;
    for (double value : {color.GetRed(), color.GetGreen(), color.GetBlue()}) {
        text.AppendNumber(value);
        text.Append(' ');
    }
    // A fourth number is written as 1 whatever the color's own alpha is.
    text.AppendNumber(1.0);
    if (const char* built = text.Text())
        SetAttribute(AddTextChild(outer, "color", built), "sid", name);
    return outer;
}

void AddVector4FloatArray(Element* parent, const char* id, const KArrayTemplate<KRudVector4>& items)
{
    // The fourth component is dropped: (1, 2, 3, 1) is written as "1 2 3", in step with the stride
    // of 3 in AddXyzAccessor.
    AddItemArray(parent, id, items, 3, [](const KRudVector4& v, double* values) {
        for (int i = 0; i < 3; ++i)
            values[i] = v[i];
    });
}

void AddVector2FloatArray(Element* parent, const char* id, const KArrayTemplate<KRudVector2>& items)
{
    AddItemArray(parent, id, items, 2, [](const KRudVector2& v, double* values) {
        values[0] = v[0];
        values[1] = v[1];
    });
}

void AddColorFloatArray(Element* parent, const char* id, const KArrayTemplate<KRudColor>& items)
{
    // The order here must stay that of the names R, G, B, A in AddColorAccessor.
    AddItemArray(parent, id, items, 4, [](const KRudColor& c, double* values) {
        values[0] = c.GetRed();
        values[1] = c.GetGreen();
        values[2] = c.GetBlue();
        values[3] = c.GetAlpha();
    });
}

void AddDoubleFloatArray(Element* parent, const char* id, const KArrayTemplate<double>& items)
{
    TextBuffer text(NumbersSize(items.GetCount(), 1));
    text.Append('\n');
    for (int i = 0; i < items.GetCount(); ++i) {
        // The separator comes before each number, so none trails. Numbers 0, 16, 32 and so on
        // begin a line, which puts each matrix from AddMatrices on a line of its own.
        text.Append(i % 16 == 0 ? '\n' : ' ');
        text.AppendNumber(items[i]);
    }
    if (const char* built = text.Text())
        AddArray(parent, "float", built, id, items.GetCount());
}

void AddNameArray(Element* parent, const char* id, const KStringList& names)
{
    // Counts each name with one separator, plus two for the first line break and the terminator.
    size_t size = 2;
    for (int i = 0; i < names.GetCount(); ++i)
        size += size_t(names.GetStringAt(i).GetLen()) + 1;
    TextBuffer text(size);
    text.Append('\n');
    int lineLength = 0;
    for (int i = 0; i < names.GetCount(); ++i) {
        const KString& name = names.GetStringAt(i);
        lineLength += name.GetLen();
        // Separators are not counted, nor is the name that opens a new line, so 70 only keeps
        // lines readable and is no strict limit. With names of 30 characters the third brings the
        // sum to 90 and starts a line, and after the reset the sixth does so again.
        if (lineLength > 70) {
            text.Append('\n');
            lineLength = 0;
        } else if (lineLength != 0) {
            text.Append(' ');
        }
        text.Append(name.Buffer(), size_t(name.GetLen()));
    }
    if (const char* built = text.Text())
        AddArray(parent, "name", built, id, names.GetCount());
}

// The array is added before the accessor because Collada's <source> expects its children in that
// order. For four points the array's count is 12 and the accessor's is 4.
void AddVector4Source(Element* parent, const char* id, const KArrayTemplate<KRudVector4>& items)
{
    Element* source = AddSource(parent, id);
    const KString arrayId = ArrayId(id);
    AddVector4FloatArray(source, arrayId.Buffer(), items);
    AddXyzAccessor(source, Reference(arrayId).Buffer(), items.GetCount());
}

void AddVector2Source(Element* parent, const char* id, const KArrayTemplate<KRudVector2>& items)
{
    Element* source = AddSource(parent, id);
    const KString arrayId = ArrayId(id);
    AddVector2FloatArray(source, arrayId.Buffer(), items);
    AddStAccessor(source, Reference(arrayId).Buffer(), items.GetCount());
}

// Writes both the array and the accessor into a source that exists already. The id is that of the
// source, from which the array's id is derived.
void AddColorAccessor(Element* source, const char* id, const KArrayTemplate<KRudColor>& items)
{
    const KString arrayId = ArrayId(id);
    AddColorFloatArray(source, arrayId.Buffer(), items);
    AddNamedAccessor(source, Reference(arrayId).Buffer(), items.GetCount(), {"R", "G", "B", "A"},
                     "double");
}

void AddColorSource(Element* parent, const char* id, const KArrayTemplate<KRudColor>& items)
{
    AddColorAccessor(AddSource(parent, id), id, items);
}

void AddAffineMatrixSource(Element* parent, const char* id, const KArrayTemplate<KRudMatrix>& matrices)
{
    // Place k = 1 takes number 4 and k = 4 takes number 1, so the first line begins with numbers
    // 0, 4, 8, 12. Stored numbers 12 to 14 thus end up at places 3, 7 and 11.
    AddMatrices(parent, id, matrices, ColumnOrder);
}

void AddMatrixSource(Element* parent, const char* id, const KArrayTemplate<KRudMatrix>& matrices)
{
    // The numbers go out in the order they are stored, with no transposing.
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
    // Without names each value is an item by itself, described by a single param that has a type
    // but no name.
    if (names == 0) {
        AddAccessor(technique, reference.Buffer(), values.GetCount(), 1, nullptr, "float");
        return;
    }
    for (int i = 0; i < names; ++i)
        AddAccessor(technique, reference.Buffer(), values.GetCount() / names, names, paramNames[i],
                    "float");
}

// The paramType describes the accessor's param alone; the array is built as a name array whatever
// it says.
void AddNameSource(Element* parent, const char* id, const KStringList& names,
                   const char* paramType, bool common)
{
    Element* source = AddSource(parent, id);
    const KString arrayId = ArrayId(id);
    AddNameArray(source, arrayId.Buffer(), names);
    AddAccessor(AddTechnique(source, common), Reference(arrayId).Buffer(), names.GetCount(), 1,
                nullptr, paramType);
}

// Gives the bare text of one matrix, for elements that hold it directly instead of through a
// source. The numbers are in the same order as in AddAffineMatrixSource.
KString MatrixToText(const rudDouble44& matrix)
{
    TextBuffer text;
    for (int k = 0; k < 16; ++k) {
        text.AppendNumber(matrix.Data()[ColumnOrder(k)]);
        text.Append(k < 15 ? ' ' : '\n');
    }
    // A failed buffer gives a string made from null, never the first part of a matrix.
    const char* built = text.Text();
    return built ? KString(built) : KString(nullptr);
}

}  // namespace ColladaXml
}  // namespace rudsdk_20102
