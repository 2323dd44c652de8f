// Collada scene import through KRudImporter against a floor measured in the
// same run: the same bytes parsed into a libxml2 tree, and every number of
// its texts and attributes read with std::from_chars.
//
// The file, written first, holds 10,000 nodes in chains of five, each with
// a translate, a rotate and a scale. Making the nodes dominates such an
// import, and the reader makes each twice (once in its visual scene, once
// as the copy merged into the imported scene), so the import is also timed
// beside an RUD 6 import of the same tree (the nodes file of the RUD 6
// benchmark, nested and rotated and scaled alike). The goal is an import
// within 2 x the RUD 6 one.
//
// Measured (Release, 8-core machine under a load of about 20): the import
// 1,015 to 1,180 ms against a floor of 21 to 23 ms (47 to 50 x); the RUD 6
// import of the same tree 860 to 1,000 ms, so 1.16 to 1.18 x of it. Under
// callgrind one import takes 1.22 G instructions against 0.60 G for the RUD
// 6 one (2.04 x): making and merging the nodes 0.41 G, destroying the visual
// scene 0.26 G, renaming the scene's objects 0.27 G, the parse 0.17 G. The
// wall time goes mostly to the first touch of the nodes' new memory.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "bench/benchcompare.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/krudnode.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

// Nodes a chain.
constexpr int kDepth = 5;

// The nodes of WriteNodesFile as a Collada document.
bool WriteColladaNodesFile(const std::string& path)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
        "<asset><unit meter=\"0.01\"/><up_axis>Y_UP</up_axis></asset>\n"
        "<library_visual_scenes><visual_scene id=\"scene\">\n";
    for (int i = 0; i < kNodes; ++i) {
        const std::string name = "Node" + std::to_string(i);
        text += "<node id=\"" + name + "\" name=\"" + name + "\"><translate sid=\"translate\">" +
                std::to_string(i) + " 1 2</translate><rotate sid=\"rotateZ\">0 0 1 30</rotate>" +
                "<scale sid=\"scale\">1 1 1</scale>\n";
        if (i % kDepth == kDepth - 1 || i == kNodes - 1)
            for (int close = i % kDepth; close >= 0; --close)
                text += "</node>";
    }
    text += "</visual_scene></library_visual_scenes>\n"
            "<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// Every number of a text, by from_chars.
double ReadNumbers(const char* text)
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

double ReadTree(const xmlNode* node)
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

// The floor: the tree of the file, and its numbers.
double ParseFile(const std::string& path)
{
    xmlDoc* document = xmlReadFile(path.c_str(), nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const double sink = document ? ReadTree(xmlDocGetRootElement(document)) : 0.0;
    xmlFreeDoc(document);
    return sink;
}

// The best time of an import of the file, in nanoseconds; the imported
// scene's teardown runs between the timed calls.
double BestImport(KRudSdkManager* manager, const std::string& path, int runs)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        KRudScene* imported = nullptr;
        auto import = [&] { imported = Import(manager, path); };
        best = std::min(best, bench::NsPerOp(1, import));
        imported->Destroy();
    }
    return best;
}

}  // namespace

int main()
{
    const std::string folder = KPathGetTempDirectory().Buffer();
    const std::string stem = folder + "/colladaimport_nodes_" + std::to_string(getpid());
    const std::string colladaPath = stem + ".dae";
    const std::string rudPath = stem + ".rud";
    if (!WriteColladaNodesFile(colladaPath) || !WriteNodesFile(rudPath, kDepth, true)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudScene* check = Import(manager, colladaPath);
    const int nodes = check->GetRootNode()->GetChildCount(true);
    check->Destroy();
    if (nodes != kNodes) {
        std::fprintf(stderr, "%d nodes read of %d\n", nodes, kNodes);
        return 1;
    }

    double best = 1e300;
    double bestFloor = 1e300;
    for (int run = 0; run < 5; ++run) {
        best = std::min(best, BestImport(manager, colladaPath, 1));
        auto parse = [&] { bench::Escape(ParseFile(colladaPath)); };
        bestFloor = std::min(bestFloor, bench::NsPerOp(1, parse));
    }
    const double rud = BestImport(manager, rudPath, 5);
    std::printf("%-34s %9.3f ms   floor %8.3f ms   ratio %6.2f\n", "import: 10,000 nodes 5 deep",
                best / 1e6, bestFloor / 1e6, best / bestFloor);
    std::printf("%-34s %9.3f ms   Collada / RUD 6 %6.2f\n", "RUD 6 import of the same tree",
                rud / 1e6, best / rud);
    manager->Destroy();
    std::remove(colladaPath.c_str());
    std::remove(rudPath.c_str());
    return 0;
}
