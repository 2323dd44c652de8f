// What the built-in plug-ins tell the registry about their formats.

#include "rudfilesdk/io/krudiobuiltinplugins.h"

#include "rudfilesdk/io/krudiopluginregistry.h"

namespace rudsdk_20102 {

namespace {

// The answer to eINFO_IS_RUD is a pointer: the address of this byte means yes, null means no.
const unsigned char kIsRud = 1;

// The answer of a plug-in with the given lists; versions, when given,
// serve the writer formats 0 to versionFormats - 1.
const void* Answer(int request, int index, const char* const* extensions,
                   const char* const* descriptions, bool isRud,
                   const char* const* versions = nullptr, int versionFormats = 0)
{
    // Only the versions request looks at index. Extensions and descriptions come back as whole
    // lists for any index, and an unknown request gives null.
    switch (request) {
    case eINFO_EXTENSIONS:
        return extensions;
    case eINFO_DESCRIPTIONS:
        return descriptions;
    case eINFO_VERSIONS:
        // With versionFormats at 3, indexes 0 to 2 get the list while -1 and 3 get null. At the
        // default of 0 no index passes, so plug-ins without versions answer null.
        return index >= 0 && index < versionFormats ? versions : nullptr;
    case eINFO_IS_RUD:
        return isRud ? &kIsRud : nullptr;
    default:
        return nullptr;
    }
}


}  // namespace

const void* GetRudReaderInfo(int request, int index)
{
    // The lists are static because their addresses are handed out and must outlive the call. The
    // closing null marks the end, as no count goes with them.
    static const char* const extensions[] = {"rud", nullptr};
    static const char* const descriptions[] = {"RUD (*.rud)", nullptr};
    return Answer(request, index, extensions, descriptions, true);
}

const void* GetDxfReaderInfo(int request, int index)
{
    static const char* const extensions[] = {"dxf", nullptr};
    static const char* const descriptions[] = {"DXF (*.dxf)", nullptr};
    // With isRud false, eINFO_IS_RUD is answered with null; the other readers that are not RUD do
    // the same.
    return Answer(request, index, extensions, descriptions, false);
}

const void* GetObjReaderInfo(int request, int index)
{
    static const char* const extensions[] = {"obj", nullptr};
    static const char* const descriptions[] = {"Wavefront OBJ (*.obj)", nullptr};
    return Answer(request, index, extensions, descriptions, false);
}

const void* Get3dsReaderInfo(int request, int index)
{
    static const char* const extensions[] = {"3ds", nullptr};
    static const char* const descriptions[] = {"3D Studio 3DS (*.3ds)", nullptr};
    return Answer(request, index, extensions, descriptions, false);
}

const void* GetColladaReaderInfo(int request, int index)
{
    static const char* const extensions[] = {"dae", nullptr};
    static const char* const descriptions[] = {"Collada DAE (*.dae)", nullptr};
    return Answer(request, index, extensions, descriptions, false);
}

const void* GetRudWriterInfo(int request, int index)
{
    // One entry for each writer format, in the same order as the descriptions: 0 is binary, 1
    // ascii and 2 encrypted. The extension repeats so that both lists have three entries. A fourth
    // format needs an entry in each and a higher count in the call below.
    static const char* const extensions[] = {"rud", "rud", "rud", nullptr};
    static const char* const descriptions[] = {"RUD binary (*.rud)", "RUD ascii (*.rud)",
                                               "RUD encrypted (*.rud)", nullptr};
    // One list serves all three formats; index decides only whether it is returned.
    static const char* const versions[] = {"RUD201000",      "RUD200900",      "RUD200611",
                                           "RUD200608",      "RUD200602_DR75", "RUD200508_DR70",
                                           "RUD60_DR60",     nullptr};
    return Answer(request, index, extensions, descriptions, true, versions, 3);
}

// This writer and the three below pass on their reader's answers, so a change to a reader's lists
// changes the writer's as well. A request for versions gives null.
const void* GetDxfWriterInfo(int request, int index)
{
    return GetDxfReaderInfo(request, index);
}

const void* Get3dsWriterInfo(int request, int index)
{
    return Get3dsReaderInfo(request, index);
}

const void* GetObjWriterInfo(int request, int index)
{
    return GetObjReaderInfo(request, index);
}

// As with the reader, eINFO_EXTENSIONS gives the list holding "dae", whatever the index.
const void* GetColladaWriterInfo(int request, int index)
{
    return GetColladaReaderInfo(request, index);
}

}  // namespace rudsdk_20102
