#include "rudfilesdk/formats/obj/internal/krudobjmateriallibrary.h"

#include <cstring>
#include <new>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/kconfinedfile.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/obj/internal/krudobjstatements.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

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
    // The diffuse map's path as written after its options ("\\" parts it
    // as "/" does), and joined to the library's folder when relative.
    KString mDiffuseMap, mDiffuseMapPath;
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

// Reads the option's arguments from text, at a word: true with text at the
// word after them, false when they are not there.
bool ReadMapOptionArguments(const MapOption& option, const char*& text, const char* end)
{
    if (option.mMaxNumbers == 0) {
        const char* wordEnd = KRudObjSkipWord(text);
        if (wordEnd == text ||
            (option.mOnOff && !WordIs(text, wordEnd, "on") && !WordIs(text, wordEnd, "off")))
            return false;
        text = KRudObjSkipBlanks(wordEnd);
        return true;
    }
    int numbers = 0;
    while (numbers < option.mMaxNumbers) {
        // A number is a whole word: "3.png" after "-o 1 2" is a file name.
        const char* next = text;
        krudnumbertext::ReadDouble(text, end, next);
        if (next == text || (*next && !KRudObjIsBlank(*next)))
            break;
        text = KRudObjSkipBlanks(next);
        ++numbers;
    }
    return numbers >= option.mMinNumbers;
}

// The file name of a map statement's argument: what follows the options
// written before it. The whole argument when they do not read as options
// with a name after them.
const char* MapFileName(const char* argument, const char* end)
{
    const char* text = argument;
    while (*text == '-') {
        const char* wordEnd = KRudObjSkipWord(text);
        const MapOption* option = FindMapOption(text, wordEnd);
        if (!option)
            break;  // a name that starts with "-"
        text = KRudObjSkipBlanks(wordEnd);
        if (!ReadMapOptionArguments(*option, text, end))
            return argument;
    }
    return *text ? text : argument;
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
        } else if (std::strcmp(keyword, "map_Kd") == 0) {
            const char* file = MapFileName(statement.mArgument, statement.mEnd);
            definition->mDiffuseMap = *file ? KPathClean(file) : KString();
            definition->mDiffuseMapPath = KPathJoinAndClean(folder.Buffer(), definition->mDiffuseMap.Buffer());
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

bool KRudObjMaterialLibrary::CreateMaterial(KRudSdkManager& manager, KRudScene& scene,
                                            const char* name, KRudSurfaceMaterial*& material,
                                            KRudTexture*& texture) const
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
    if (!definition->mDiffuseMap.IsEmpty()) {
        texture = KRudTexture::Create(&manager, materialName);
        if (texture) {
            // Held first, so that the texture goes with the scene whatever
            // happens on the way.
            scene.AddMember(texture);
            texture->SetFileName(definition->mDiffuseMapPath.Buffer());
            if (KPathIsRelative(definition->mDiffuseMap.Buffer()))
                texture->SetRelativeFileName(definition->mDiffuseMap.Buffer());
        }
    }
    material = lambert;
    return true;
}

}  // namespace rudsdk_20102
