// ColladaXml: the token parsers' character rules, element access, the
// source readers' checks and the element builders' texts.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladatextbuffer.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltree.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "tests/formats/collada/krudcolladareadfixture.h"
#include "tests/formats/support/klargestrequest.h"

namespace rudsdk_20102 {
namespace {

using colladatest::Add;
namespace X = ColladaXml;

// A document parsed from text; its root element.
class KParsed {
public:
    // The parse options leave out entity substitution, so a declared entity stays a reference in
    // the tree. Malformed text yields a null document with no message printed, which callers
    // notice as a null Root().
    explicit KParsed(const std::string& text)
        : mDocument(xmlReadMemory(text.data(), int(text.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING))
    {
    }
    // The document is owned here, so a node taken from Root() is valid only while this object
    // lives. xmlFreeDoc accepts null, which covers a parse that failed.
    ~KParsed() { xmlFreeDoc(mDocument); }
    xmlNode* Root() const { return mDocument ? xmlDocGetRootElement(mDocument) : nullptr; }

private:
    xmlDoc* mDocument;
};

// A "source" with a float_array of the values and an accessor of count
// and stride (either left out when null).
std::string FloatSource(const char* values, const char* count, const char* stride)
{
    // The accessor points at "#a", the id given to the float_array below. The array itself carries
    // no count attribute, so the accessor is the one place where a size is announced.
    // FloatSource("1 2 3", "2", nullptr) thus announces two items and no stride.
    std::string accessor = "<accessor source=\"#a\"";
    if (count)
        accessor += std::string(" count=\"") + count + "\"";
    if (stride)
        accessor += std::string(" stride=\"") + stride + "\"";
    return std::string("<source><float_array id=\"a\">") + values +
           "</float_array><technique_common>" + accessor + "/></technique_common></source>";
}

// Each row gives a text, the number expected from it and what the cursor must point at afterwards.
// The cursor ends past the white space that follows the token, so the next call can start right
// away.
TEST(ColladaXmlTokens, ParseIntTakesDigitsAndSignsUntilWhiteSpace)
{
    struct Case {
        const char* text;
        int value;
        const char* rest;
    };
    // A character that is neither digit nor sign is passed over without ending the token, so "1.5"
    // reads as 15. Two minus signs cancel out, and a value beyond the int range is held at INT_MAX
    // or INT_MIN instead of wrapping.
    const Case cases[] = {
        {"  -12 7", -12, "7"},
        {"1.5", 15, ""},
        {"--3", 3, ""},
        {"4\r\n5", 4, "5"},
        {"99999999999999 1", INT_MAX, "1"},
        {"-99999999999999", INT_MIN, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(X::ParseInt(cursor), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    // The parser moves the cursor it is given, so null has to be passed in a variable. A null
    // cursor reads as 0.
    const char* none = nullptr;
    EXPECT_EQ(X::ParseInt(none), 0);
}

// Index lists take plain digits in one pass: every other token still reads
// as ParseInt reads it.
TEST(ColladaXmlTokens, IntListsReadEveryTokenAsParseIntDoes)
{
    // The tokens surround the places where a quick digit loop could go wrong: nine and ten digits,
    // INT_MAX itself, one more than it (2147483648, held at INT_MAX), and tokens with a sign or a
    // dot inside. "3-2" gives -32, since the minus counts wherever it stands and the digits run
    // on.
    const char* cursor = "0 7\t123456789\n1234567890 2147483647 2147483648 99999999999 -5 1.5 3-2 8\r 9";
    KArrayTemplate<int> values;
    EXPECT_EQ(X::ParseIntList(cursor, values), 12);
    const std::vector<int> expected = {0, 7, 123456789, 1234567890, INT_MAX, INT_MAX, INT_MAX, -5, 15, -32, 8, 9};
    // The array starts empty, so comparing it whole also shows that no entry beyond the twelve was
    // left in it.
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), expected);
    EXPECT_STREQ(cursor, "");
}

// Values are compared with no tolerance: the parser has to arrive at the same double as the
// compiler does for the literal, for 0.1 as well as for 1e39.
TEST(ColladaXmlTokens, ParseFloatReadsDoublesExactlyAndMovesToTheNextToken)
{
    struct Case {
        std::string text;
        double value;
        const char* rest;
    };
    // 400 zeros push a number past the double range, which ends near 1.8e308. In the row that adds
    // ".5e-400" the exponent brings the value back to 1.0, so the digits cannot simply be gathered
    // in a double before the exponent is applied.
    const std::string zeros(400, '0');
    // A token that does not start as a number gives 0 and is still skipped whole; "+1" is such a
    // token. One that starts well keeps what was read, so "1.0f" gives 1 and drops the "f".
    const Case cases[] = {
        {"2.5e-1 3", 0.25, "3"},
        {"-0.5", -0.5, ""},
        {"+1 2", 0.0, "2"},
        {"1.0f 2", 1.0, "2"},
        {"0.1", 0.1, ""},
        {"0.2548319\t-1.038475", 0.2548319, "-1.038475"},
        {" \r\n7\r\n8", 7.0, "8"},
        // Beyond single precision both ways.
        {"1e39 2", 1e39, "2"},
        {"-1E-39", -1e-39, ""},
        {"12345678901234567890123", 1.2345678901234567890123e22, ""},
        {"1" + zeros + ".5e-400 9", 1.0, "9"},
        // Past the double range: zero, or infinite but never "not a number".
        {"0." + zeros + "1", 0.0, ""},
        {"1" + zeros, INFINITY, ""},
        {"-1e400", -INFINITY, ""},
        // Words are no numbers.
        {"inf 3", 0.0, "3"},
        {"-nan", 0.0, ""},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text.c_str();
        // The equality also rules out "not a number", which compares unequal to everything, while
        // infinities compare equal to themselves.
        EXPECT_EQ(X::ParseFloat(cursor), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
}

TEST(ColladaXmlTokens, SmallerParsers)
{
    const char* cursor = " ab\tcd\r\n";
    EXPECT_STREQ(X::NextToken(cursor).Buffer(), "ab");
    EXPECT_STREQ(X::NextToken(cursor).Buffer(), "cd");
    // At the end of the text the token is empty, which is how a caller can tell that nothing is
    // left.
    EXPECT_TRUE(X::NextToken(cursor).IsEmpty());

    // A text with no numbers gives ones rather than zeros.
    const KRudVector4 ones = X::ParseVector3("");
    EXPECT_EQ(ones, KRudVector4(1.0, 1.0, 1.0));
    EXPECT_EQ(X::ParseVector3("1 2 3"), KRudVector4(1.0, 2.0, 3.0));

    KRudMatrix matrix;
    // The text runs row by row with the translation at the end of each row, while KRudMatrix keeps
    // it in row 3, so reading transposes. The fourth number, 5, lands in matrix[3][0], and
    // matrix[0][3] takes the 0 that opens the text's last row.
    cursor = "1 0 0 5  0 1 0 6  0 0 1 7  0 0 0 1";
    X::ParseMatrix(cursor, matrix);
    EXPECT_EQ(matrix[3], KRudVector4(5.0, 6.0, 7.0));
    EXPECT_EQ(matrix[3][3], 1.0);
    EXPECT_EQ(matrix[0][3], 0.0);
}

// The list parsers write from index 0 and grow the array only when it is too short. They return
// the number of items read, which can be less than the array's count.
TEST(ColladaXmlTokens, ListsOverwriteThenAppendAndStopAtTrailingWhiteSpace)
{
    KArrayTemplate<int> values;
    // Three entries are there before two are read: the first two are replaced and the third keeps
    // its 9. Code that reuses an array has to go by the returned count, not by GetCount().
    values.Add(9);
    values.Add(9);
    values.Add(9);
    const char* cursor = "1 2 \r\n";
    EXPECT_EQ(X::ParseIntList(cursor, values), 2);
    ASSERT_EQ(values.GetCount(), 3);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 9);

    KArrayTemplate<KRudVector2> uvs;
    // With a stride of 3, two numbers are taken and the third is skipped, so the second item
    // starts at the 3 and both 9s are passed over.
    cursor = "1 2 9 3 4 9";
    EXPECT_EQ(X::ParseVector2List(cursor, uvs, 3), 2);
    EXPECT_EQ(uvs[1][0], 3.0);
    EXPECT_EQ(uvs[1][1], 4.0);
    // A stride far beyond the text ends with the text.
    cursor = "1 2";
    EXPECT_EQ(X::ParseVector2List(cursor, uvs, INT_MAX), 1);

    KArrayTemplate<KRudMatrix> matrices;
    // The last row of the text, 2 2 2 2, is consumed but not stored. The matrix gets 0 0 0 1 in
    // its place, so the list yields affine matrices whatever that row says.
    cursor = "1 0 0 5 0 1 0 6 0 0 1 7 2 2 2 2";
    EXPECT_EQ(X::ParseMatrixList(cursor, matrices), 1);
    EXPECT_EQ(matrices[0][3][3], 1.0);
    EXPECT_EQ(matrices[0][0][3], 0.0);
}

// Refuses every request of more than a kilobyte while it lives, as a full
// memory would.
class KRefusingLargeRequests {
public:
    // Setting the hooks returns the ones that were in force, and these are kept for the
    // destructor. Objects of this class that overlap must therefore end in the reverse order of
    // their making.
    KRefusingLargeRequests() : mPrevious(KSetMemoryHooks({&Malloc, &Calloc, &Realloc, nullptr, nullptr})) {}
    ~KRefusingLargeRequests() { KSetMemoryHooks(mPrevious); }
    // A copy would put the previous hooks back a second time, possibly while the first object is
    // still meant to refuse.
    KRefusingLargeRequests(const KRefusingLargeRequests&) = delete;
    KRefusingLargeRequests& operator=(const KRefusingLargeRequests&) = delete;

private:
    // A request of exactly 1024 bytes is still granted; the refusal starts at 1025.
    static constexpr size_t kMost = 1024;
    static void* Malloc(size_t size) { return size > kMost ? nullptr : malloc(size); }
    static void* Calloc(size_t count, size_t size) { return count * size > kMost ? nullptr : calloc(count, size); }
    // A refused request returns null and leaves the block as it was, just as a failing realloc
    // does. The items already in an array therefore survive a failed growth.
    static void* Realloc(void* block, size_t size) { return size > kMost ? nullptr : realloc(block, size); }
    KMemoryHooks mPrevious;
};

// Lists end with their text (an item it ends in keeps the defaults of the
// components it lacks), at their source's count, and where the array can
// grow no more, keeping every item read.
TEST(ColladaXmlTokens, ListsEndWithTheTextTheCountOrTheMemory)
{
    KArrayTemplate<KRudColor> colors;
    // Six numbers make one whole colour and the start of a second. The second has red 0.5 and
    // green 0.25 and keeps the defaults for the rest, blue 0 and alpha 1.
    const char* cursor = "1 0 0 1 0.5 0.25 ";
    EXPECT_EQ(X::ParseColorRGBAList(cursor, colors), 2);
    ASSERT_EQ(colors.GetCount(), 2);
    const KRudColor& last = colors[1];
    EXPECT_EQ((std::vector<double>{last.GetRed(), last.GetGreen(), last.GetBlue(), last.GetAlpha()}),
              (std::vector<double>{0.5, 0.25, 0.0, 1.0}));

    KArrayTemplate<KRudVector4> vectors;
    // Five numbers stand where 2 x 3 = 6 are announced. The second vector lacks its last
    // component, which stays 0, and the read still succeeds because both items were begun.
    const KParsed endsMidItem(FloatSource("1 2 3 4.5 -5e-1", "2", "3"));
    EXPECT_TRUE(X::ReadVector3Source(endsMidItem.Root(), vectors));
    ASSERT_EQ(vectors.GetCount(), 2);
    EXPECT_EQ(vectors[1], KRudVector4(4.5, -0.5, 0.0, 0.0));
    // Here the text holds three items but the accessor announces two, so reading stops after the
    // 6. The array is reused from above and must still count two.
    const KParsed longer(FloatSource("1 2 3 4 5 6 7 8 9", "2", "3"));
    EXPECT_TRUE(X::ReadVector3Source(longer.Root(), vectors));
    ASSERT_EQ(vectors.GetCount(), 2);
    EXPECT_EQ(vectors[1], KRudVector4(4.0, 5.0, 6.0, 0.0));
    KArrayTemplate<double> times;
    // This accessor has no stride, so its count of 2 stands for two single numbers and 0.08 is
    // left unread.
    const KParsed timed("<source><float_array id=\"a\">0 0.04 0.08</float_array><technique_common>"
                        "<accessor source=\"#a\" count=\"2\"><param name=\"TIME\" type=\"float\"/>"
                        "</accessor></technique_common></source>");
    EXPECT_TRUE(X::ReadFloatSource(timed.Root(), times));
    EXPECT_EQ(std::vector<double>(times.begin(), times.end()), (std::vector<double>{0.0, 0.04}));

    std::string text;
    // Each number equals its own position in the text. The last item of a list cut short therefore
    // shows whether everything before it was read in order.
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i) + " ";
    KArrayTemplate<int> integers;
    KArrayTemplate<double> doubles;
    KArrayTemplate<KRudVector4> points;
    // The counts are only stored while the hooks refuse and are checked after the block, once the
    // previous hooks are back.
    int read[3];
    {
        KRefusingLargeRequests refusing;
        const char* integerCursor = text.c_str();
        read[0] = X::ParseIntList(integerCursor, integers);
        const char* doubleCursor = text.c_str();
        // Besides the cursor and the array, this call passes the most items to read and the end of
        // the text. The limit is INT_MAX, so neither the count nor the text can be what stops the
        // list early.
        read[1] = X::ParseFloatList(doubleCursor, doubles, INT_MAX, text.c_str() + text.size());
        const char* pointCursor = text.c_str();
        read[2] = X::ParseVector3List(pointCursor, points);
    }
    EXPECT_GT(read[0], 0);
    // A thousand ints need about 4000 bytes, well over the 1024 granted, so growth has to fail
    // somewhere in between.
    EXPECT_LT(read[0], 1000);
    ASSERT_EQ(integers.GetCount(), read[0]);
    EXPECT_EQ(integers[read[0] - 1], read[0] - 1);
    EXPECT_GT(read[1], 0);
    EXPECT_LT(read[1], 1000);
    ASSERT_EQ(doubles.GetCount(), read[1]);
    EXPECT_EQ(doubles[read[1] - 1], read[1] - 1);
    EXPECT_GT(read[2], 0);
    // A thousand numbers hold 333 whole vectors, so fewer than that means that memory ended the
    // list, not the text.
    EXPECT_LT(read[2], 333);
    ASSERT_EQ(points.GetCount(), read[2]);
    // Item n - 1 holds the numbers 3n - 3 to 3n - 1. With ten vectors read, for example, the last
    // component of the last one is 29.
    EXPECT_EQ(points[read[2] - 1][2], 3.0 * read[2] - 1);
}

TEST(ColladaXmlElements, AccessAndUrls)
{
    // The children mix a comment, text, a CDATA section, an entity reference and elements, so the
    // accessors have to pick out the right kind of node each time.
    const KParsed parsed(
        "<!DOCTYPE x [<!ENTITY big \"bigbigbig\">]>"
        "<x a=\"1\"><!-- c --><y id=\"\"/>t1<y id=\"two\" url=\"file.dae#geom1\"/>"
        "<![CDATA[t2]]>&big;<z url=\"#geom1\"/><w url=\"geom1\"/></x>");
    xmlNode* root = parsed.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(X::GetAttribute(root, "a").Buffer(), "1");
    EXPECT_TRUE(X::GetAttribute(root, "b").IsEmpty());
    EXPECT_TRUE(X::GetAttribute(nullptr, "a").IsEmpty());
    // Entities the document declares are not expanded.
    EXPECT_STREQ(X::GetContent(root).Buffer(), "t1t2");
    // The comment comes first among the children and is passed over: the first child is the first
    // element.
    EXPECT_STREQ(X::GetName(X::FirstChild(root)), "y");
    // An empty id finds nothing, even though the first "y" carries exactly that id.
    EXPECT_EQ(X::FindChildById(root, ""), nullptr);
    xmlNode* two = X::FindChildById(root, "two");
    ASSERT_NE(two, nullptr);
    KArrayTemplate<xmlNode*> ys;
    X::FindChildren(root, "y", ys);
    EXPECT_EQ(ys.GetCount(), 2);
    // Document order decides, not the order of the names given: "z" stands before "w" in the
    // document and is found, although "w" is listed first.
    EXPECT_STREQ(X::GetName(X::FindChildOfNames(root, {"w", "z"})), "z");

    // The fragment is what follows the "#", whether or not a file name stands before it. A url
    // without "#", as on "w", has an empty fragment, while mUrl keeps the attribute's whole text.
    EXPECT_STREQ(X::GetUrl(two).mFragment.Buffer(), "geom1");
    const X::Url local = X::GetUrl(X::FindChild(root, "z"));
    EXPECT_STREQ(local.mUrl.Buffer(), "#geom1");
    EXPECT_STREQ(local.mFragment.Buffer(), "geom1");
    EXPECT_TRUE(X::GetUrl(X::FindChild(root, "w")).mFragment.IsEmpty());
}

// The tree of a document saved from text; null as ReadFile gives it.
std::unique_ptr<X::Tree> ReadText(const std::string& text, bool& declaresEntities)
{
    // The process id in the name keeps test processes that run at the same time from writing to
    // each other's file.
    const std::string path = std::string(KPathGetTempDirectory().Buffer()) + "/colladaxmltree_" +
                             std::to_string(getpid()) + ".dae";
    // Binary mode writes the text byte for byte, with no change to line ends on any platform.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return nullptr;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    X::ReadRefusal refusal;
    std::unique_ptr<X::Tree> tree = X::ReadFile(path.c_str(), UINT64_MAX, refusal);
    // The flag is taken whether or not a tree came back, so a caller can tell a refusal over
    // entities from one over malformed text.
    declaresEntities = refusal.mDeclaresEntities;
    std::remove(path.c_str());
    return tree;
}

TEST(ColladaXmlTree, ReadFileKeepsWhatTheReaderReads)
{
    // The 2000 numbers with their spaces come to 8890 characters, a text long enough that a parser
    // may hand it over in several pieces.
    std::string numbers;
    for (int i = 0; i < 2000; ++i)
        numbers += std::to_string(i) + " ";
    // This starts out true so that the check for false below shows that the read has set it.
    bool declaresEntities = true;
    const std::unique_ptr<X::Tree> tree = ReadText(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ATTLIST x d CDATA \"default\">]>\n"
        "<p:x xmlns:p=\"urn:p\" xmlns=\"urn:q\" p:a=\"1 &amp; 2 &lt; 3\" b=\"&#38;&#x26;\" c=\"\" "
        "e=\"t\tab\"><!-- c -->t1<y id=\"one\"/><?pi x?>t2<![CDATA[ <t3> ]]>&gt;<z/>" +
            numbers + "</p:x>",
        declaresEntities);
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(declaresEntities);
    xmlNode* root = tree->GetRoot();
    EXPECT_STREQ(X::GetName(root), "x");
    // The root has no parent here, whereas in a tree built by libxml2 itself the root's parent is
    // the document node. Code that walks upwards can stop at null.
    EXPECT_EQ(root->parent, nullptr);
    // The document's own attributes in order, values as given; the
    // document type's default is not taken.
    std::string names;
    for (const xmlAttr* attribute = root->properties; attribute; attribute = attribute->next)
        names += reinterpret_cast<const char*>(attribute->name) + std::string(" ");
    // Prefixes are dropped from names, so "p:a" is listed as "a", and the two namespace
    // declarations are not listed as attributes at all.
    EXPECT_EQ(names, "a b c e ");
    EXPECT_STREQ(X::GetAttribute(root, "a").Buffer(), "1 & 2 < 3");
    EXPECT_STREQ(X::GetAttribute(root, "b").Buffer(), "&&");
    // The tab in the attribute arrives as a space, as XML's normalization of attribute values
    // demands.
    EXPECT_STREQ(X::GetAttribute(root, "e").Buffer(), "t ab");
    // GetAttribute gives empty text both for an attribute with an empty value and for a missing
    // one. FindAttribute is what tells them apart: "c" is there, "d" is not.
    ASSERT_NE(X::FindAttribute(root, "c"), nullptr);
    EXPECT_TRUE(X::GetAttribute(root, "c").IsEmpty());
    EXPECT_EQ(X::FindAttribute(root, "d"), nullptr);
    // Elements in order with their parent; the text around them whole,
    // a long one too.
    xmlNode* y = X::FirstChild(root);
    EXPECT_STREQ(X::GetName(y), "y");
    EXPECT_EQ(y->parent, root);
    EXPECT_STREQ(X::GetAttribute(y, "id").Buffer(), "one");
    EXPECT_STREQ(X::GetName(X::NextSibling(y)), "z");
    EXPECT_EQ(X::NextSibling(X::NextSibling(y)), nullptr);
    EXPECT_EQ(std::string(X::GetContent(root).Buffer()), "t1t2 <t3> >" + numbers);
    // The long text must lie in a single node after "z". Code that reads the content of one text
    // node would otherwise get just a part of the numbers.
    EXPECT_STREQ(reinterpret_cast<const char*>(X::NextSibling(y)->next->content), numbers.c_str());
}

// Elements named "instance" or "instance_geometry" are listed, with or without a prefix. Those
// inside a listed one ("in 1", "in 3"), the instance_camera and the capitalized "Instance" must
// stay out; the last two have no id and would show up as an entry with a blank in front.
TEST(ColladaXmlTree, ReadFileListsTheInstancesThatLieInNoOther)
{
    bool declaresEntities = false;
    const std::unique_ptr<X::Tree> tree = ReadText(
        "<COLLADA xmlns:p=\"urn:p\"><instance id=\"1\"><instance_geometry id=\"in 1\"/></instance>"
        "<library_visual_scenes><visual_scene><node><p:instance_geometry id=\"2\"/>"
        "<instance_geometry id=\"3\"><bind_material><instance id=\"in 3\"/></bind_material>"
        "</instance_geometry><instance_camera/><node><instance id=\"4\"/></node></node>"
        "</visual_scene></library_visual_scenes>"
        "<library_nodes><node><Instance/><instance_geometry id=\"5\"/></node></library_nodes>"
        "</COLLADA>",
        declaresEntities);
    ASSERT_NE(tree, nullptr);
    xmlNode* root = tree->GetRoot();
    std::string listed;
    for (const X::Tree::Instance& instance : tree->GetInstances()) {
        // mTop is the ancestor that is a direct child of the root, or the instance itself when it
        // lies directly under the root, which is why the first entry reads "1 in instance".
        EXPECT_EQ(instance.mTop->parent, root);
        listed += X::GetAttribute(instance.mElement, "id").Buffer() + std::string(" in ") +
                  X::GetName(instance.mTop) + "; ";
    }
    EXPECT_EQ(listed,
              "1 in instance; 2 in library_visual_scenes; 3 in library_visual_scenes; "
              "4 in library_visual_scenes; 5 in library_nodes; ");

    // The root is no child of itself.
    const std::unique_ptr<X::Tree> lone = ReadText("<instance><instance/></instance>", declaresEntities);
    ASSERT_NE(lone, nullptr);
    ASSERT_EQ(lone->GetInstances().size(), 1u);
    // A root that is itself an instance is listed with a null mTop, so users of the list must
    // allow for null. The instance inside it is left out like any other nested one.
    EXPECT_EQ(lone->GetInstances()[0].mElement, lone->GetRoot());
    EXPECT_EQ(lone->GetInstances()[0].mTop, nullptr);
}

// This mark covers more kinds than the list of instances: instance_light and instance_visual_scene
// count here too.
TEST(ColladaXmlTree, ReadFileNotesTheChildrenOfTheRootThatHoldInstancesOfAnyKind)
{
    bool declaresEntities = false;
    const std::unique_ptr<X::Tree> tree = ReadText(
        "<COLLADA><library_cameras><camera id=\"c\"/></library_cameras>"
        "<library_visual_scenes><visual_scene><node><node><instance_light/></node></node>"
        "</visual_scene></library_visual_scenes>"
        "<library_visual_scenes><visual_scene><node><Instance/></node></visual_scene>"
        "</library_visual_scenes><scene><instance_visual_scene/></scene></COLLADA>",
        declaresEntities);
    ASSERT_NE(tree, nullptr);
    std::string holding;
    for (xmlNode* top = X::FirstChild(tree->GetRoot()); top; top = X::NextSibling(top))
        holding += tree->HoldsInstances(top) ? "1" : "0";
    // One digit stands for each child of the root: the cameras hold none, the first visual scenes
    // hold a light two nodes down, the second hold a capitalized "Instance", which does not count,
    // and the scene holds its instance directly.
    EXPECT_EQ(holding, "0101");
}

TEST(ColladaXmlTree, ReadFileRefusesEntitiesAndMalformedDocuments)
{
    bool declaresEntities = false;
    // Declaring an entity is enough to be refused with the flag set. The last text of the loop
    // below uses an entity it does not declare; that is merely malformed, and the flag stays
    // false.
    EXPECT_EQ(ReadText("<!DOCTYPE x [<!ENTITY e \"e\">]><x>&e;</x>", declaresEntities), nullptr);
    EXPECT_TRUE(declaresEntities);
    for (const char* text : {"", "<x>", "<x></y>", "<x/><y/>", "<x a=\"1\" a=\"2\"/>", "<x>&u;</x>"}) {
        EXPECT_EQ(ReadText(text, declaresEntities), nullptr) << text;
        // The flag was true from the read above, so this also shows that each read sets it afresh.
        EXPECT_FALSE(declaresEntities);
    }
    X::ReadRefusal refusal;
    EXPECT_EQ(X::ReadFile(nullptr, UINT64_MAX, refusal), nullptr);
    EXPECT_EQ(X::ReadFile("/nonexistent/file.dae", UINT64_MAX, refusal), nullptr);
}

TEST(ColladaXmlTree, ElementsNestAsDeepAsTheDocumentMakesThem)
{
    // Far deeper than a walk of them could recurse on the stack, a text
    // around each level: the tree holds them all, and the text of the
    // outermost is all of theirs in document order.
    constexpr int kDepth = 200000;
    std::string text;
    // All start tags are written first and all end tags after them, so every element is the single
    // child element of the one before.
    for (int i = 0; i < kDepth; ++i)
        text += "<a>(";
    for (int i = 0; i < kDepth; ++i)
        text += ")</a>";
    bool declaresEntities = false;
    const std::unique_ptr<X::Tree> tree = ReadText(text, declaresEntities);
    ASSERT_NE(tree, nullptr);
    int depth = 0;
    for (const xmlNode* element = tree->GetRoot(); element; element = X::FirstChild(element))
        ++depth;
    EXPECT_EQ(depth, kDepth);
    // Each "(" comes before the child element and each ")" after it. Gathering the text in
    // document order therefore gives all the opening brackets first and then all the closing ones.
    EXPECT_EQ(std::string(X::GetContent(tree->GetRoot()).Buffer()),
              std::string(kDepth, '(') + std::string(kDepth, ')'));
}

TEST(ColladaXmlSources, ReadFloatSourceComparesWithTheAccessor)
{
    KArrayTemplate<double> values;
    // The accessor announces 3 items of 3 numbers, so the source has to hold nine. One number
    // fewer makes the read report failure, as the next source shows.
    const KParsed nine(FloatSource("1 2 3 4 5 6 7 8 9", "3", "3"));
    EXPECT_TRUE(X::ReadFloatSource(nine.Root(), values));
    ASSERT_EQ(values.GetCount(), 9);
    EXPECT_EQ(values[8], 9.0);

    const KParsed eight(FloatSource("1 2 3 4 5 6 7 8", "3", "3"));
    EXPECT_FALSE(X::ReadFloatSource(eight.Root(), values));
    EXPECT_EQ(values[7], 8.0);
    EXPECT_FALSE(X::ReadFloatSource(nullptr, values));
}

TEST(ColladaXmlSources, AnnouncedCountsAllocateNoMoreThanTheTextHolds)
{
    // Counts of two billion, and count x stride past 32 bits.
    const char* const shapes[][2] = {{"2000000000", nullptr}, {"2147483647", "4"},
                                     {"99999999999999999999", "3"}};
    for (const auto& shape : shapes) {
        const KParsed source(FloatSource("1 2 3", shape[0], shape[1]));
        KArrayTemplate<double> values;
        KArrayTemplate<KRudVector4> vectors;
        KArrayTemplate<KRudVector2> uvs;
        // This is created after the source has been parsed, so its lifetime covers the readers'
        // calls and not the building of the document.
        KLargestRequest largest;
        EXPECT_FALSE(X::ReadFloatSource(source.Root(), values)) << shape[0];
        EXPECT_FALSE(X::ReadVector3Source(source.Root(), vectors)) << shape[0];
        // The result is not checked for this reader; it is called for the sake of the allocation
        // limit below.
        X::ReadVector2Source(source.Root(), uvs);
        // The three numbers take 24 bytes as doubles, so the limit leaves ample room for small
        // growth steps while any request sized by an announced count would exceed it.
        EXPECT_LT(KLargestRequest::Largest(), 1024u) << shape[0];
    }
}

TEST(ColladaXmlSources, TypedSources)
{
    KArrayTemplate<KRudColor> colors;
    // A colour needs at least three components. A stride of 2 is refused before anything is
    // stored, and the array stays empty.
    const KParsed stride2(FloatSource("1 0 0 1", "2", "2"));
    EXPECT_FALSE(X::ReadColorSource(stride2.Root(), colors));
    EXPECT_EQ(colors.GetCount(), 0);
    // With three components per colour the alpha is not in the text and becomes 1.
    const KParsed rgb(FloatSource("1 0 0 0 1 0", "2", "3"));
    EXPECT_TRUE(X::ReadColorSource(rgb.Root(), colors));
    ASSERT_EQ(colors.GetCount(), 2);
    EXPECT_EQ(colors[1].GetGreen(), 1.0);
    EXPECT_EQ(colors[1].GetAlpha(), 1.0);

    KArrayTemplate<KRudVector2> uvs;
    // A texture coordinate with a third component is accepted: the 9s are skipped and two numbers
    // are kept per item.
    const KParsed stride3(FloatSource("1 2 9 3 4 9", "2", "3"));
    EXPECT_TRUE(X::ReadVector2Source(stride3.Root(), uvs));
    ASSERT_EQ(uvs.GetCount(), 2);
    EXPECT_EQ(uvs[1][1], 4.0);

    // Without an accessor the array's own count serves.
    KArrayTemplate<KString*> names;
    const KParsed named(
        "<source><Name_array count=\"2\">left right</Name_array></source>");
    EXPECT_TRUE(X::ReadNameSource(named.Root(), names));
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_STREQ(names[1]->Buffer(), "right");
    // The array holds pointers to strings that the reader created. They belong to the caller, who
    // has to delete them this way.
    names.DeleteAndClearStrings();
}

TEST(ColladaXmlBuilders, ArrayTexts)
{
    colladatest::KColladaDocument document;
    xmlNode* root = document.Root();

    KArrayTemplate<double> values;
    // Seventeen is one more than a line holds, so the text below shows the break after 16 numbers.
    // A line break stands before each group of 16, after the one that opens the text.
    for (int i = 1; i <= 17; ++i)
        values.Add(i);
    X::AddDoubleFloatArray(root, "d", values);
    xmlNode* doubles = X::FindChildById(root, "d");
    EXPECT_STREQ(X::GetContent(doubles).Buffer(),
                 "\n\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n17");
    EXPECT_STREQ(X::GetAttribute(doubles, "count").Buffer(), "17");

    X::AddDoubleFloatArray(root, "empty", KArrayTemplate<double>());
    // An array without values still gets its opening line break, so its content is not empty.
    EXPECT_STREQ(X::GetContent(X::FindChildById(root, "empty")).Buffer(), "\n");

    KStringList names;
    names.Add("a");
    names.Add("b");
    X::AddNameArray(root, "n", names);
    xmlNode* nameArray = X::FindChildById(root, "n");
    EXPECT_STREQ(X::GetName(nameArray), "Name_array");
    // Names are laid out differently from numbers: after the opening line break each name has a
    // space in front of it.
    EXPECT_STREQ(X::GetContent(nameArray).Buffer(), "\n a b");

    EXPECT_STREQ(X::MatrixToText(KRudMatrix()).Buffer(), "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n");
}

TEST(ColladaXmlBuilders, AccessorsAndSources)
{
    colladatest::KColladaDocument document;
    xmlNode* root = document.Root();

    xmlNode* plain = X::AddAccessor(root, "#s", 4, 1, "", "float");
    // A stride of 1 is not written, since it is what the Collada schema assumes when the attribute
    // is missing.
    EXPECT_TRUE(X::GetAttribute(plain, "stride").IsEmpty());
    EXPECT_TRUE(X::GetAttribute(X::FindChild(plain, "param"), "name").IsEmpty());

    KStringList xy;
    xy.Add("X");
    xy.Add("Y");
    KArrayTemplate<double> ten;
    // Ten values under the two names X and Y make five items, hence the count of 5 and the stride
    // of 2 checked below.
    ten.AddMultiple(10);
    X::AddDoubleSource(root, "dbl", xy, ten, true);
    KArrayTemplate<xmlNode*> accessors;
    X::FindChildren(X::FindTechniqueCommon(X::FindChildById(root, "dbl")), "accessor", accessors);
    ASSERT_EQ(accessors.GetCount(), 2);
    // There is one accessor for each name, in the order of the names, and the first param of each
    // carries its name.
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(X::GetAttribute(accessors[i], "count").Buffer(), "5");
        EXPECT_STREQ(X::GetAttribute(accessors[i], "stride").Buffer(), "2");
        EXPECT_STREQ(X::GetAttribute(X::FindChild(accessors[i], "param"), "name").Buffer(),
                     i ? "Y" : "X");
    }

    // What the builders write, the source readers read back exactly.
    KArrayTemplate<KRudVector4> points;
    // 0.1 and 1e-7 have no exact binary form, so they come back equal only if the text was written
    // with enough digits.
    points.Add(KRudVector4(0.1, -2.5, 1e-7, 0.0));
    points.Add(KRudVector4(3.0, 4.0, 5.0, 0.0));
    X::AddVector4Source(root, "points", points);
    KArrayTemplate<KRudVector4> read;
    EXPECT_TRUE(X::ReadVector3Source(X::FindChildById(root, "points"), read));
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read[0][0], 0.1);
    EXPECT_EQ(read[0][2], 1e-7);
    EXPECT_EQ(read[1][2], 5.0);

    KArrayTemplate<KRudMatrix> matrices;
    KRudMatrix moved;
    // The translation sits in row 3 of the matrix. Comparing that whole row after reading shows
    // that writer and reader agree on the transposition, including the 1 at its end.
    moved[3] = KRudVector4(5.0, 6.0, 7.0, 1.0);
    matrices.Add(moved);
    X::AddAffineMatrixSource(root, "m", matrices);
    KArrayTemplate<KRudMatrix> readMatrices;
    EXPECT_TRUE(X::ReadMatrixSource(X::FindChildById(root, "m"), readMatrices));
    ASSERT_EQ(readMatrices.GetCount(), 1);
    EXPECT_EQ(readMatrices[0][3], moved[3]);
}

TEST(ColladaXmlBuilders, MarkupChildrenSaveAsTheElementsWould)
{
    // <root><library><group> with an <input> and two <p>, then a sibling:
    // once all nodes, once the <p> as markup text. Saved alike.
    const auto save = [](bool markup) {
        xmlDoc* document = xmlNewDoc(X::XmlText("1.0"));
        xmlNode* root = xmlNewDocNode(document, nullptr, X::XmlText("root"), nullptr);
        xmlDocSetRootElement(document, root);
        xmlNode* group = X::AddChild(X::AddChild(root, "library"), "group");
        // The "&" here and the "<" in the source below must be escaped on saving, so the
        // comparison also covers attributes that need it.
        X::SetAttribute(group, "name", "a&b");
        X::SetAttribute(X::AddChild(group, "input"), "source", "#<x>");
        if (markup) {
            // This is the line break and indent that a formatted save puts before a child at depth
            // 3: a break and six spaces, two for each level. Markup text is saved as it stands, so
            // it has to bring these along itself.
            const KString start = X::ChildLineStart(3);
            ColladaTextBuffer text;
            text.Append((start + "<p>1 2</p>" + start + "<p>3</p>").Buffer());
            X::AddMarkupChildren(group, 3, text);
        } else {
            X::AddTextChild(group, "p", "1 2");
            X::AddTextChild(group, "p", "3");
        }
        // A sibling after the group shows that the markup does not disturb the layout of what
        // follows it.
        X::AddChild(root, "after");
        xmlChar* text = nullptr;
        int length = 0;
        xmlDocDumpFormatMemoryEnc(document, &text, &length, "utf-8", 1);
        // libxml2 allocated the buffer, so its text is copied by length into the string before
        // xmlFree releases it.
        std::string saved(reinterpret_cast<const char*>(text), size_t(length));
        xmlFree(text);
        xmlFreeDoc(document);
        return saved;
    };
    const std::string nodes = save(false);
    // The plain form is checked first. It proves that the save really indents, without which two
    // unindented results could match and the comparison below would say little.
    EXPECT_NE(nodes.find("\n      <p>3</p>\n    </group>\n"), std::string::npos) << nodes;
    EXPECT_EQ(save(true), nodes);
    EXPECT_STREQ(X::ChildLineStart(0).Buffer(), "\n");
}

TEST(ColladaXmlBuilders, ATextPast2GBIsLeftOutAndMarksTheBuildFailed)
{
    colladatest::KColladaDocument document;
    xmlNode* root = document.Root();
    // The failure mark is shared by the builder calls that follow and is cleared here, so a
    // failure left by an earlier build cannot show up in this one.
    X::BeginBuild();
    X::AddDoubleFloatArray(root, "fits", KArrayTemplate<double>());
    EXPECT_FALSE(X::BuildFailed());

    // Asking for the room fails at once: nothing of that size is allocated.
    ColladaTextBuffer huge(size_t(INT32_MAX) + 1);
    // Appending to a buffer that could not get its room is allowed and does not clear the failure.
    huge.Append("1 2 3");
    EXPECT_TRUE(huge.Failed());
    // Given a failed buffer, AddArray returns null, adds no element and marks the build as failed.
    // Callers can thus add many arrays and ask BuildFailed() once at the end.
    EXPECT_EQ(X::AddArray(root, "float", huge, "huge", 3), nullptr);
    EXPECT_EQ(X::FindChildById(root, "huge"), nullptr);
    EXPECT_TRUE(X::BuildFailed());

    // A new build begins with the mark cleared, even after one that failed.
    X::BeginBuild();
    EXPECT_FALSE(X::BuildFailed());
}

}  // namespace
}  // namespace rudsdk_20102
