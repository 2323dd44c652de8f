/*
 * Looks for signs that a field file was cut short by comparing what it says it holds with what is
 * there, and words the findings as a warning. The two finders append phrases to a list, one from
 * the object counts and sections, the other from the legacy settings blocks;
 * KRudMissingContentWarning joins such a list into one sentence. The finders count by block name,
 * without reading the objects themselves.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcontentpromises.h"

#include <algorithm>
#include <cstdint>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"

namespace rudsdk_20102 {

namespace {

KString Number(int64_t value)
{
    char text[krudnumbertext::kMaxNumberText];
    return KString(text, krudnumbertext::FormatNumber(text, value));
}

KString Quoted(const KString& text)
{
    return KString("\"") + KRudQuotedText(text) + "\"";
}

// The objects "Definitions" counts, by type: a file may name a type twice,
// and then counts it once, by its largest count.
struct KCountedType {
    KString mType;
    int64_t mCount;
};

// Walks the ObjectType entries in file order; known maps a type to its index in types, so a
// repeated type finds its first entry. "Model" with 3 and later with 5 yields one entry of 5.
std::vector<KCountedType> ReadDefinitionCounts(KRud& rud)
{
    std::vector<KCountedType> types;
    KRedBlackTree<KString, size_t> known;
    KRudReadInBlock(rud, "Definitions", [&] {
        while (rud.FieldReadBegin("ObjectType")) {
            const KString type(rud.FieldReadString());
            int64_t count = 0;
            if (rud.FieldReadBlockBegin()) {
                // A missing or negative count becomes 0, so it cannot lower the total the caller
                // sums.
                count = std::max(rud.FieldReadNamedInt("Count", 0), 0);
                rud.FieldReadBlockEnd();
            }
            const auto entry = known.Insert(type, types.size());
            if (entry.second)
                types.push_back({type, count});
            else
                types[entry.first->mValue].mCount = std::max(types[entry.first->mValue].mCount, count);
            rud.FieldReadEnd();
        }
    });
    return types;
}

// The objects of the types in the current block.
int64_t CountHeld(KRud& rud, const std::vector<KCountedType>& types)
{
    int64_t held = 0;
    for (const KCountedType& type : types)
        held += rud.FieldGetInstanceCount(type.mType.Buffer());
    return held;
}

}  // namespace

void KRudFindMissingObjectContent(KRud& rud, KRudMissingContent& missing)
{
    rud.FieldReadResetPosition();
    // Counted by type, held by the block names of the types: a type's
    // objects may be written under the name of another counted type, as
    // clusters ("SubDeformer") are as "Deformer" blocks. Objects a file
    // keeps at the top level rather than in "Objects" are held all the same.
    const std::vector<KCountedType> types = ReadDefinitionCounts(rud);
    int64_t counted = 0;
    for (const KCountedType& type : types)
        counted += type.mCount;
    // Taken before Objects is opened, while the current block is still the top level.
    int64_t held = CountHeld(rud, types);
    bool hasObjects = false;
    int models = 0;
    if (rud.FieldReadBegin("Objects")) {
        hasObjects = true;
        if (rud.FieldReadBlockBegin()) {
            held += CountHeld(rud, types);
            models = rud.FieldGetInstanceCount("Model");
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
    }
    if (!hasObjects) {
        missing.push_back("the \"Objects\" section");
    } else if (held < counted) {
        // With 10 counted and 7 held, this says 3 of the 10 objects.
        missing.push_back(Number(counted - held) + " of the " + Number(counted) +
                          " objects that \"Definitions\" counts");
    }
    // Asked after Objects is closed, as Connections is counted at the top level. A file without
    // models is not expected to have the section.
    if (models > 0 && rud.FieldGetInstanceCount("Connections") == 0)
        missing.push_back("the \"Connections\" section, which places the models");
    rud.FieldReadResetPosition();
}

// The order of the table matters: the last block present is found, and those after it marked
// mAlways are reported. With FogOptions last, RendererSetting and Settings are named and
// ShadowPlanes is passed over; a gap before the last one is not reported.
void KRudFindMissingLegacySettings(KRud& rud, KRudMissingContent& missing)
{
    static const struct {
        const char* mName;
        bool mAlways;  // written whenever the settings are
    } kSettings[] = {{"AmbientRenderSettings", true},
                     {"FogOptions", true},
                     {"ShadowPlanes", false},
                     {"RendererSetting", true},
                     {"Settings", true}};
    const size_t count = sizeof kSettings / sizeof kSettings[0];
    // The value count stands for no block found, in which case nothing was promised.
    size_t last = count;
    for (size_t i = 0; i < count; ++i) {
        if (rud.FieldGetInstanceCount(kSettings[i].mName) > 0)
            last = i;
    }
    if (last == count)
        return;
    KString after;
    for (size_t i = last + 1; i < count; ++i) {
        if (!kSettings[i].mAlways)
            continue;
        after += after.IsEmpty() ? "the \"" : " and \"";
        after += kSettings[i].mName;
        after += "\"";
    }
    if (!after.IsEmpty())
        missing.push_back(after + " settings, written with \"" + kSettings[last].mName + "\"");
}

// Three names give the first one quoted and "(and 2 more)"; no names give an empty phrase.
KString KRudMissingModelsPhrase(const std::vector<KString>& names)
{
    if (names.empty())
        return KString();
    KString phrase = "the model " + Quoted(names.front()) + " that the models name";
    if (names.size() > 1)
        phrase += " (and " + Number(int64_t(names.size()) - 1) + " more)";
    return phrase;
}

KString KRudMissingContentWarning(const KRudMissingContent& missing)
{
    if (missing.empty())
        return KString();
    KString warning = "The file lacks what its own content promises, as a file cut short does: ";
    for (size_t i = 0; i < missing.size(); ++i) {
        if (i > 0)
            warning += "; ";
        warning += missing[i];
    }
    warning += ". What is missing is not read.\n";
    return warning;
}

}  // namespace rudsdk_20102
