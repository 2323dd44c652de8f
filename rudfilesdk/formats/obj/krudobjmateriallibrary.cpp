#include "rudfilesdk/formats/obj/internal/krudobjmateriallibrary.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/kconfinedfile.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/obj/internal/krudobjstatements.h"
#include "rudfilesdk/formats/obj/internal/krudobjtexturemaps.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelement.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// One map statement of a definition: its file, and what its options say
// that a texture keeps.
struct KRudObjMaterialLibrary::Map {
    int mChannel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
    const char* mKeyword = "map_Kd";  // as the library writes it
    // The path as written after the options ("\\" parts it as "/" does),
    // and joined to the library's folder when relative; empty for none.
    KString mFile, mPath;
    double mScale[2] = {1.0, 1.0};
    double mOffset[2] = {0.0, 0.0};
    bool mClamp = false;
    double mBumpMultiplier = 1.0;
    bool mHasBumpMultiplier = false;
    // The options given that no texture keeps, as written: "-mm, -t".
    KString mOptionsLeftOut;
};

// The values of one "newmtl" block. A value counts as given when its last
// statement parsed whole.
struct KRudObjMaterialLibrary::Definition {
    KString mName;
    rudDouble3 mAmbient, mDiffuse, mSpecular;
    bool mHasAmbient = false, mHasDiffuse = false, mHasSpecular = false;
    bool mLambert = false;  // illumination model 0 or 1
    double mShininess = 0.0;
    bool mHasShininess = false;
    // "d" is opacity; "Tr" is read the same way and counts only without a
    // "d", which files often pair with a contradicting "Tr 0".
    double mDissolve = 1.0, mTr = 1.0;
    bool mHasDissolve = false, mHasTr = false;
    // The last map statement of each channel that has one, in the order
    // the channels first came: few of a library's definitions have many.
    std::vector<Map> mMaps;
    // The map statements no channel holds, as written: "decal".
    KString mMapsLeftOut;
};

namespace {

bool ReadColor(const KRudObjStatement& statement, rudDouble3& color)
{
    return KRudObjReadNumbers(statement.mArgument, statement.mEnd, color.Data(), 3) == 3;
}

bool ReadNumber(const KRudObjStatement& statement, double& value)
{
    return KRudObjReadNumbers(statement.mArgument, statement.mEnd, &value, 1) == 1;
}

// The options a map statement may put before its file name, with what
// each takes: a word ("on" or "off" alone where so marked), or from
// mMinNumbers to mMaxNumbers numbers.
struct MapOption {
    const char* mName;
    bool mOnOff;
    int mMinNumbers, mMaxNumbers;  // 0 and 0: a word
};
constexpr MapOption kMapOptions[] = {
    {"-blendu", true, 0, 0},  {"-blendv", true, 0, 0}, {"-clamp", true, 0, 0},
    {"-cc", true, 0, 0},      {"-bm", false, 1, 1},    {"-boost", false, 1, 1},
    {"-texres", false, 1, 1}, {"-mm", false, 2, 2},    {"-o", false, 1, 3},
    {"-s", false, 1, 3},      {"-t", false, 1, 3},     {"-imfchan", false, 0, 0},
    {"-type", false, 0, 0},   {"-colorspace", false, 0, 0},
};

bool WordIs(const char* word, const char* wordEnd, const char* name)
{
    const size_t length = size_t(wordEnd - word);
    return std::strlen(name) == length && std::memcmp(word, name, length) == 0;
}

const MapOption* FindMapOption(const char* word, const char* wordEnd)
{
    for (const MapOption& option : kMapOptions) {
        if (WordIs(word, wordEnd, option.mName))
            return &option;
    }
    return nullptr;
}

// Reads the option's arguments from text, at a word, its numbers into
// numbers: true with text at the word after them, false when they are not
// there.
bool ReadMapOptionArguments(const MapOption& option, const char*& text, const char* end, double* numbers,
                            int& count)
{
    count = 0;
    if (option.mMaxNumbers == 0) {
        const char* wordEnd = KRudObjSkipWord(text);
        if (wordEnd == text ||
            (option.mOnOff && !WordIs(text, wordEnd, "on") && !WordIs(text, wordEnd, "off")))
            return false;
        // An on/off switch reads as 1 or 0.
        numbers[0] = WordIs(text, wordEnd, "on") ? 1.0 : 0.0;
        text = KRudObjSkipBlanks(wordEnd);
        return true;
    }
    while (count < option.mMaxNumbers) {
        // A number is a whole word: "3.png" after "-o 1 2" is a file name.
        const char* next = text;
        const double value = krudnumbertext::ReadDouble(text, end, next);
        if (next == text || (*next && !KRudObjIsBlank(*next)))
            break;
        numbers[count++] = value;
        text = KRudObjSkipBlanks(next);
    }
    return count >= option.mMinNumbers;
}

// Reads the options before the file name of a map statement's argument
// into map; the file name's start, or null when they do not read as
// options with a name after them.
const char* ReadMapOptions(const char* argument, const char* end, KRudObjMaterialLibrary::Map& map)
{
    const char* text = argument;
    while (*text == '-') {
        const char* wordEnd = KRudObjSkipWord(text);
        const MapOption* option = FindMapOption(text, wordEnd);
        if (!option)
            break;  // a name that starts with "-"
        text = KRudObjSkipBlanks(wordEnd);
        double numbers[3];
        int count = 0;
        if (!ReadMapOptionArguments(*option, text, end, numbers, count))
            return nullptr;
        const KString name(option->mName);
        // -s and -o take u, then v (1 and 0 when left out); w has no use
        // on a surface's UVs.
        if (name == "-s" || name == "-o") {
            double* values = name == "-s" ? map.mScale : map.mOffset;
            for (int i = 0; i < count && i < 2; ++i)
                values[i] = numbers[i];
        } else if (name == "-clamp") {
            map.mClamp = numbers[0] != 0.0;
        } else if (name == "-bm") {
            map.mBumpMultiplier = numbers[0];
            map.mHasBumpMultiplier = true;
        } else {
            map.mOptionsLeftOut += map.mOptionsLeftOut.IsEmpty() ? "" : ", ";
            map.mOptionsLeftOut += name;
        }
    }
    return *text ? text : nullptr;
}

// The map of a statement's argument: the file name after the options and
// what they say; the whole argument as the file name, and no options, when
// they do not read as options with a name after them.
void ReadMap(const char* argument, const char* end, const KString& folder, KRudObjMaterialLibrary::Map& map)
{
    map = KRudObjMaterialLibrary::Map();
    const char* file = ReadMapOptions(argument, end, map);
    if (!file) {
        map = KRudObjMaterialLibrary::Map();
        file = argument;
    }
    map.mFile = *file ? KPathClean(file) : KString();
    map.mPath = KPathJoinAndClean(folder.Buffer(), map.mFile.Buffer());
}

bool SetColor(KRudTypedProperty<rudDouble3>& color, KRudTypedProperty<rudDouble1>& factor,
              const rudDouble3& value)
{
    const double one = 1.0;
    return color.Set(&value, eRUD_VECTOR) && factor.Set(&one, eRUD_NUMBER);
}

}  // namespace

KRudObjMaterialLibrary::KRudObjMaterialLibrary()
{
    mPaths.SetCaseSensitive(true);  // as the file system's names are
}

KRudObjMaterialLibrary::~KRudObjMaterialLibrary() { mOwned.DeleteAllAndClear(); }

bool KRudObjMaterialLibrary::Load(const char* path)
{
    int read = -1;
    mPaths.Find(path, &read);
    if (read >= 0)
        return true;
    KFile file;
    if (!KFileOpenRegularForReading(file, path))
        return false;
    const KString folder = KPathGetFolder(path);
    KRudObjStatementReader statements(file, KRudObjStatementReader::eLIBRARY);
    KRudObjStatement statement;
    // Statements before the first "newmtl", and those of a definition a
    // name already has, go to a definition that is thrown away.
    Definition discarded;
    Definition* definition = &discarded;
    while (statements.Next(statement)) {
        const char* keyword = statement.mKeyword;
        if (std::strcmp(keyword, "newmtl") == 0) {
            // The name is the rest of the line, as "usemtl" gives it.
            KRudObjCutComment(statement.mArgument, const_cast<char*>(statement.mEnd));
            definition = &discarded;
            if (*statement.mArgument && !mDefinitions.Find(statement.mArgument)) {
                auto* added = new Definition;
                if (mOwned.Add(added) < 0) {
                    delete added;
                    throw std::bad_alloc();
                }
                added->mName = statement.mArgument;
                if (!mDefinitions.Add(statement.mArgument, added))
                    throw std::bad_alloc();
                definition = added;
            }
        } else if (std::strcmp(keyword, "Ka") == 0) {
            definition->mHasAmbient = ReadColor(statement, definition->mAmbient);
        } else if (std::strcmp(keyword, "Kd") == 0) {
            definition->mHasDiffuse = ReadColor(statement, definition->mDiffuse);
        } else if (std::strcmp(keyword, "Ks") == 0) {
            definition->mHasSpecular = ReadColor(statement, definition->mSpecular);
        } else if (std::strcmp(keyword, "illum") == 0) {
            const char* next = statement.mArgument;
            const int64_t model = KRudObjReadInteger(statement.mArgument, statement.mEnd, next);
            if (next != statement.mArgument)
                definition->mLambert = model < 2;
        } else if (std::strcmp(keyword, "Ns") == 0) {
            definition->mHasShininess = ReadNumber(statement, definition->mShininess);
        } else if (std::strcmp(keyword, "d") == 0) {
            definition->mHasDissolve = ReadNumber(statement, definition->mDissolve);
        } else if (std::strcmp(keyword, "Tr") == 0) {
            definition->mHasTr = ReadNumber(statement, definition->mTr);
        } else if (const KRudObjTextureMap* map = KRudObjFindTextureMap(keyword)) {
            if (map->mChannel >= 0) {
                std::vector<Map>& maps = definition->mMaps;
                auto same = std::find_if(maps.begin(), maps.end(),
                                         [map](const Map& read) { return read.mChannel == map->mChannel; });
                if (same == maps.end())
                    same = maps.insert(maps.end(), Map());
                ReadMap(statement.mArgument, statement.mEnd, folder, *same);
                same->mChannel = map->mChannel;
                same->mKeyword = map->mKeyword;
            } else if (definition->mMapsLeftOut.Find(keyword) < 0) {
                definition->mMapsLeftOut += definition->mMapsLeftOut.IsEmpty() ? "\"" : ", \"";
                definition->mMapsLeftOut += keyword;
                definition->mMapsLeftOut += '"';
            }
        }
    }
    if (statements.GetFailure() == KRudObjStatementReader::eOUT_OF_MEMORY)
        throw std::bad_alloc();
    if (statements.GetFailure() != KRudObjStatementReader::eNONE)
        return false;
    if (!mPaths.Add(path, nullptr))
        throw std::bad_alloc();
    ++mGeneration;
    return true;
}

namespace {

// The start of the warnings about material's definition: "Material "M"".
void StartWarning(KRudWarnings& warnings, const KString& material)
{
    warnings += "Material \"";
    warnings += KRudQuotedText(material);
    warnings += '"';
}

// A texture of the map, named name and joined to the scene; null when
// none can be made.
KRudTexture* MakeTexture(KRudSdkManager& manager, KRudScene& scene, const char* name,
                         const KRudObjMaterialLibrary::Map& map)
{
    KRudTexture* texture = KRudTexture::Create(&manager, name);
    if (!texture)
        return nullptr;
    // Held first, so that the texture goes with the scene whatever
    // happens on the way.
    scene.AddMember(texture);
    texture->SetFileName(map.mPath.Buffer());
    if (KPathIsRelative(map.mFile.Buffer()))
        texture->SetRelativeFileName(map.mFile.Buffer());
    texture->SetScale(map.mScale[0], map.mScale[1]);
    texture->SetTranslation(map.mOffset[0], map.mOffset[1]);
    if (map.mClamp)
        texture->SetWrapMode(KRudTexture::eCLAMP, KRudTexture::eCLAMP);
    return texture;
}

}  // namespace

bool KRudObjMaterialLibrary::CreateMaterial(KRudSdkManager& manager, KRudScene& scene,
                                            const char* name, KRudSurfaceMaterial*& material,
                                            KRudTexture*& texture, KRudWarnings& warnings) const
{
    material = nullptr;
    texture = nullptr;
    const Definition* definition = static_cast<const Definition*>(mDefinitions.Find(name));
    if (!definition)
        return false;
    const char* materialName = definition->mName.Buffer();
    KRudSurfaceLambert* lambert = nullptr;
    KRudSurfacePhong* phong = nullptr;
    if (definition->mLambert)
        lambert = KRudSurfaceLambert::Create(&manager, materialName);
    else
        lambert = phong = KRudSurfacePhong::Create(&manager, materialName);
    if (!lambert)
        return false;
    scene.AddMember(lambert);
    if (definition->mHasAmbient)
        SetColor(lambert->GetAmbientColor(), lambert->GetAmbientFactor(), definition->mAmbient);
    if (definition->mHasDiffuse)
        SetColor(lambert->GetDiffuseColor(), lambert->GetDiffuseFactor(), definition->mDiffuse);
    if (phong && definition->mHasSpecular)
        SetColor(phong->GetSpecularColor(), phong->GetSpecularFactor(), definition->mSpecular);
    if (phong && definition->mHasShininess)
        phong->GetShininessExponent().Set(&definition->mShininess, eRUD_NUMBER);
    if (definition->mHasDissolve || definition->mHasTr) {
        const double opacity = definition->mHasDissolve ? definition->mDissolve : definition->mTr;
        const double transparency = 1.0 - opacity;
        const rudDouble3 white{{1.0, 1.0, 1.0}};
        lambert->GetTransparentColor().Set(&white, eRUD_VECTOR);
        lambert->GetTransparencyFactor().Set(&transparency, eRUD_NUMBER);
    }

    // The diffuse map goes to the faces, as the caller lays them out; every
    // other map to its channel of the material.
    for (const Map& map : definition->mMaps) {
        if (map.mFile.IsEmpty())
            continue;
        const int channel = map.mChannel;
        const int c = channel - KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
        const char* keyword = map.mKeyword;
        const char* property = KRudLayerElement::sTextureChannelNames[c];
        if (!lambert->FindProperty(property, true).IsValid()) {
            StartWarning(warnings, definition->mName);
            warnings += ": its \"";
            warnings += keyword;
            warnings += "\" map is left out: a Lambert material (illumination model 0 or 1) has no \"";
            warnings += property;
            warnings += "\"\n";
            continue;
        }
        KString textureName(materialName);
        if (c > 0) {
            textureName += '_';
            textureName += property;
        }
        KRudTexture* made = MakeTexture(manager, scene, textureName.Buffer(), map);
        if (!made)
            continue;
        // The name stays for the caller to see what is missing; the image
        // is never looked for in the working folder.
        if (!KFileExists(map.mPath.Buffer())) {
            StartWarning(warnings, definition->mName);
            warnings += ": the image \"";
            warnings += KRudQuotedText(map.mFile);
            warnings += "\" of its \"";
            warnings += keyword;
            warnings += "\" map is not there\n";
        }
        if (c == 0)
            texture = made;
        else
            KRudTextureLayerConverter::ConnectTextureToChannel(lambert, c, made);
        // The bump multiplier is the material's bump factor; other maps
        // have no use for it.
        KString optionsLeftOut = map.mOptionsLeftOut;
        if (map.mHasBumpMultiplier && channel == KRudLayerElement::eCHANNEL_BUMP)
            lambert->GetBumpFactor().Set(&map.mBumpMultiplier, eRUD_NUMBER);
        else if (map.mHasBumpMultiplier)
            optionsLeftOut += optionsLeftOut.IsEmpty() ? "-bm" : ", -bm";
        if (!optionsLeftOut.IsEmpty()) {
            StartWarning(warnings, definition->mName);
            warnings += ": the options ";
            warnings += optionsLeftOut;
            warnings += " of its \"";
            warnings += keyword;
            warnings += "\" map are left out\n";
        }
    }
    if (!definition->mMapsLeftOut.IsEmpty()) {
        StartWarning(warnings, definition->mName);
        warnings += ": its maps ";
        warnings += definition->mMapsLeftOut;
        warnings += " are left out: no channel of a material holds them\n";
    }
    material = lambert;
    return true;
}

}  // namespace rudsdk_20102
