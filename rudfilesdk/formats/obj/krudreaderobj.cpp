// KRudReaderObj: the read entry and the statements of the file.

#include "rudfilesdk/formats/obj/krudreaderobj.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/obj/internal/krudobjmateriallibrary.h"
#include "rudfilesdk/formats/obj/internal/krudobjstatements.h"
#include "rudfilesdk/formats/obj/krudobjformat.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/internal/kruddroppedfaces.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

const char kDefaultGroup[] = "default";
constexpr int kMaxUnsupportedWarnings = 32;

bool Is(const char* keyword, const char* name) { return std::strcmp(keyword, name) == 0; }

// Clamps instead of casting: a smoothing group of 4294967296 becomes INT_MAX, where a cast would
// commonly give 0, the value for no smoothing.
int SaturatedInt(int64_t value)
{
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : int(value);
}

// The index of a corner's part at text, which ends at "/", a blank or the
// statement's end; 0, naming none, for an empty part.
int64_t ReadCornerIndex(const char* text, const char* end, const char*& next)
{
    // For an empty part next stays on the separator, so in "1//3" the caller still finds the
    // second "/" and goes on to the normal.
    next = text;
    if (*text == '/' || *text == '\0' || KRudObjIsBlank(*text))
        return 0;
    return KRudObjReadInteger(text, end, next);
}

}  // namespace

KRudReaderObj::KRudReaderObj(KRudSdkManager& manager, int formatIndex)
    : KRudFileReaderBase(manager, formatIndex)
{
    mUnsupported.SetCaseSensitive(true);  // as keywords are
}

KRudReaderObj::~KRudReaderObj() { Clear(); }

KRudStreamOptions* KRudReaderObj::DoGetReadOptions(bool /*parseFile*/)
{
    return KRudStreamOptionsObjReader::Create(mManager, "");
}

// Reads in two steps: ReadStatements gathers vertices, groups, faces and materials into the
// members, then BuildNodes makes the scene from them, and only if the first step went through.
// Clear runs before, so that nothing of an earlier read mixes in, and again after success or
// failure. mScene and mLibrary must be set after the first Clear, which resets both.
bool KRudReaderObj::DoRead(KRudDocument* document, KRudStreamOptions* options)
{
    KRudScene* scene = SceneToRead(document);
    if (!scene)
        return false;
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    mReferenceNode =
        !settings || settings->GetBoolProp(kObjImportReferenceNode, true);
    if (!options || !options->Is(KRudStreamOptionsObjReader::ClassId)) {
        mError.SetLastErrorID(eSTREAM_OPTIONS_NOT_SET);
        return false;
    }
    if (!GetFile()) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    Clear();
    mError.ClearLastError();
    mScene = scene;
    mLibrary = new (std::nothrow) KRudObjMaterialLibrary;
    if (!mLibrary)
        return OutOfMemory(0);
    GetFile()->Seek(0, 0);
    KRudObjStatementReader statements(*GetFile(), KRudObjStatementReader::eOBJ);
    const bool result = ReadStatements(statements) && BuildNodes(*scene);
    Clear();
    return result;
}

// The materials are dealt with first because Clear nulls mScene and deletes the material uses.
// After a DoRead that ran to its end mScene is already null, and only Clear is left to do.
void KRudReaderObj::AbandonRead(KRudDocument* /*document*/)
{
    if (mScene)
        DiscardUnheldMaterials(*mScene);
    Clear();
}

// mGroups and mMaterialUses own their objects, while mGroup and mGroupMap only point to the
// groups, so they must be reset together or the pointers would dangle. An mMaterial of -1 means no
// material yet. mLibrary is nulled after its delete because Clear runs several times for one
// reader, the last time from the destructor.
void KRudReaderObj::Clear()
{
    mScene = nullptr;
    mGroupName = kDefaultGroup;
    mGroup = nullptr;
    mSmoothingGroup = 0;
    mMaterial = -1;
    mCurveType = 0;
    mRational = false;
    mUDegree = mVDegree = 0;
    mVertices.Clear();
    mVertexColors.Clear();
    mTextureVertices.Clear();
    mNormals.Clear();
    mParameterVertexCount = 0;
    mGroupsWithPartialNormals = 0;
    std::fill(std::begin(mDroppedFaces), std::end(mDroppedFaces), 0);
    mCornersPastVertices = 0;
    mTextureVerticesPastList = 0;
    mUnnamedUnsupported = 0;
    mGroupMap.Clear();
    mGroups.DeleteAllAndClear();
    mMaterialMap.Clear();
    mMaterialUses.DeleteAllAndClear();
    delete mLibrary;
    mLibrary = nullptr;
    mTexturesSeen = false;
    mUnsupported.Clear();
}

bool KRudReaderObj::Corrupted(const char* cause, int64_t line)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s on line %" PRId64, cause, line);
    mError.SetLastError(eFILE_CORRUPTED, text);
    return false;
}

bool KRudReaderObj::OutOfMemory(int64_t line)
{
    char text[96];
    std::snprintf(text, sizeof text, "Not enough memory for the statement on line %" PRId64, line);
    mError.SetLastError(eUNIDENTIFIED_ERROR, text);
    return false;
}

bool KRudReaderObj::ReadStatements(KRudObjStatementReader& statements)
{
    KRudObjStatement statement;
    while (statements.Next(statement)) {
        if (!ReadStatement(statements, statement))
            return false;
    }
    // The last line may have lost its end and whatever followed it; a
    // writer ends every line, so a file that does not may be cut short.
    if (statements.EndsInsideLine()) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "The file ends inside line %" PRId64 ": it may be cut short, that line and what followed "
                      "it lost\n",
                      statements.GetLineNumber());
        mWarnings += text;
    }
    // Next has returned false for the end of the file or for a failure, and this decides which:
    // without it a file with a NUL byte would pass as a shorter one.
    return CheckStatementFailure(statements);
}

bool KRudReaderObj::CheckStatementFailure(const KRudObjStatementReader& statements)
{
    switch (statements.GetFailure()) {
    case KRudObjStatementReader::eBINARY_DATA:
        return Corrupted("Binary data (a NUL byte), not OBJ text,", statements.GetLineNumber());
    case KRudObjStatementReader::eOUT_OF_MEMORY:
        return OutOfMemory(statements.GetLineNumber());
    default:
        return true;
    }
}

// Returns false only for what ends the whole read, such as a vertex of too few coordinates or lack
// of memory. An unknown keyword only warns, and "mg", "bmat" and "step" are passed over without a
// word. A keyword such as "vx" matches none of the 'v' cases and falls through to the comparisons
// below them.
bool KRudReaderObj::ReadStatement(KRudObjStatementReader& statements, KRudObjStatement& statement)
{
    const char* keyword = statement.mKeyword;
    // The statements of geometry come by the thousand: they are told
    // apart first.
    if (keyword[0] == 'v') {
        if (keyword[1] == '\0')
            return ReadVertex(statement);
        if (Is(keyword, "vt"))
            return ReadTextureVertex(statement);
        if (Is(keyword, "vn"))
            return ReadNormal(statement);
        if (Is(keyword, "vp"))
            return CountParameterVertex(statement);
    } else if (keyword[0] == 'f' && keyword[1] == '\0') {
        return ReadFace(statement);
    } else if (keyword[0] == '#') {
        return true;
    }
    // An object starts a group of its name: files that name their parts by
    // "o" alone keep them apart.
    if (Is(keyword, "g") || Is(keyword, "o"))
        ReadGroupName(statement);
    else if (Is(keyword, "s"))
        ReadSmoothingGroup(statement);
    else if (Is(keyword, "usemtl"))
        UseMaterial(statement);
    else if (Is(keyword, "mtllib"))
        ReadMaterialLibraries(statement);
    else if (Is(keyword, "cstype"))
        ReadCurveType(statement);
    else if (Is(keyword, "deg"))
        ReadDegrees(statement);
    else if (Is(keyword, "curv") || Is(keyword, "curv2"))
        return SkipFreeFormBlock(statements);
    else if (Is(keyword, "surf"))
        return ReadSurface(statements, statement);
    else if (!Is(keyword, "mg") && !Is(keyword, "bmat") && !Is(keyword, "step"))
        WarnUnsupported(keyword);
    return true;
}

bool KRudReaderObj::ReadVertex(const KRudObjStatement& statement)
{
    // "x y z", "x y z w", or with a colour "x y z r g b" (and alpha).
    double numbers[7] = {0.0, 0.0, 0.0, 1.0};
    const int count = KRudObjReadNumbers(statement.mArgument, statement.mEnd, numbers, 7);
    if (count < 3)
        return Corrupted("A vertex of fewer than 3 coordinates", statement.mLine);
    const bool colored = count >= 6;
    if (mVertices.Add(KRudVector4(numbers[0], numbers[1], numbers[2], colored ? 1.0 : numbers[3])) < 0)
        return OutOfMemory(statement.mLine);
    // The colours, once a vertex has one, run beside the vertices: those
    // without one are white.
    if (colored && mVertexColors.GetCount() == 0) {
        // The new vertex is already in mVertices, hence the minus 1: if the third vertex is the
        // first with a colour, two whites are added here and its own below, making 3 and 3.
        while (mVertexColors.GetCount() < mVertices.GetCount() - 1) {
            if (mVertexColors.Add(KRudColor()) < 0)
                return OutOfMemory(statement.mLine);
        }
    }
    if (colored || mVertexColors.GetCount() > 0) {
        const KRudColor color = colored ? KRudColor(numbers[3], numbers[4], numbers[5], count > 6 ? numbers[6] : 1.0)
                                        : KRudColor();
        if (mVertexColors.Add(color) < 0)
            return OutOfMemory(statement.mLine);
    }
    return true;
}

bool KRudReaderObj::ReadTextureVertex(const KRudObjStatement& statement)
{
    double uv[2] = {0.0, 0.0};
    if (KRudObjReadNumbers(statement.mArgument, statement.mEnd, uv, 2) < 1)
        return Corrupted("A texture vertex without a coordinate", statement.mLine);
    if (mTextureVertices.Add(KRudVector2(uv[0], uv[1])) < 0)
        return OutOfMemory(statement.mLine);
    return true;
}

bool KRudReaderObj::ReadNormal(const KRudObjStatement& statement)
{
    double xyz[3];
    if (KRudObjReadNumbers(statement.mArgument, statement.mEnd, xyz, 3) < 3)
        return Corrupted("A normal of fewer than 3 coordinates", statement.mLine);
    if (mNormals.Add(KRudVector4(xyz[0], xyz[1], xyz[2], 0.0)) < 0)
        return OutOfMemory(statement.mLine);
    return true;
}

// Parameter-space vertices are not imported, but curves index them, so
// they are checked and counted.
bool KRudReaderObj::CountParameterVertex(const KRudObjStatement& statement)
{
    double value;
    if (KRudObjReadNumbers(statement.mArgument, statement.mEnd, &value, 1) < 1)
        return Corrupted("A parameter vertex without a coordinate", statement.mLine);
    ++mParameterVertexCount;
    return true;
}

// ReadGroupName only notes the name; the group is looked up or made here when it is first needed.
// A name that returns finds its earlier group, so faces under "g a", "g b" and "g a" again fill
// two groups. Null means lack of memory.
KRudReaderObj::Group* KRudReaderObj::CurrentGroup()
{
    if (mGroup)
        return mGroup;
    mGroup = static_cast<Group*>(mGroupMap.Find(mGroupName.Buffer()));
    if (mGroup)
        return mGroup;
    Group* group = new (std::nothrow) Group;
    if (!group || mGroups.Add(group) < 0) {
        delete group;
        return nullptr;
    }
    group->mName = mGroupName;
    // mGroups owns the group by now, so it is not deleted here; Clear does that.
    if (!mGroupMap.Add(mGroupName.Buffer(), group))
        return nullptr;
    return mGroup = group;
}

// Corners go straight into the group's array and are cut back to first when the face is dropped.
// The tallies stay local until the face is kept, so a dropped face counts only in mDroppedFaces.
// Dropping a face does not end the read.
bool KRudReaderObj::ReadFace(const KRudObjStatement& statement)
{
    Group* group = CurrentGroup();
    if (!group)
        return OutOfMemory(statement.mLine);
    KChunkedArray<Corner>& corners = group->mCorners;
    const int first = corners.GetCount();
    // OBJ counts negative indices back from the last element read so far, so indices resolve
    // against the sizes of the lists at this line, not at the end of the file: with 8 vertices
    // read, -1 is the eighth.
    const int vertexCount = mVertices.GetCount();
    const int textureVertexCount = mTextureVertices.GetCount();
    const int normalCount = mNormals.GetCount();
    int words = 0;
    int withNormals = 0;
    int textureVerticesPastList = 0;
    for (const char* text = statement.mArgument; *text; text = KRudObjSkipBlanks(text)) {
        ++words;
        // "v", "v/vt", "v/vt/vn" or "v//vn".
        const char* next = text;
        const int64_t vertex = KRudObjReadInteger(text, statement.mEnd, next);
        if (next == text || vertex == 0) {
            // No vertex at all: the face is not one.
            corners.Truncate(first);
            ++mDroppedFaces[eCORNER_ZERO];
            return true;
        }
        // An empty texture vertex or normal ("1//3", "1/2/") names none.
        int64_t textureVertex = 0, normal = 0;
        if (*next == '/') {
            textureVertex = ReadCornerIndex(next + 1, statement.mEnd, next);
            if (*next == '/')
                normal = ReadCornerIndex(next + 1, statement.mEnd, next);
        }
        text = KRudObjSkipWord(next);
        const int index = KRudObjResolveIndex(vertex, vertexCount);
        if (index < 0)
            continue;
        const Corner corner{index, KRudObjResolveIndex(textureVertex, textureVertexCount),
                            KRudObjResolveIndex(normal, normalCount)};
        if (corners.Add(corner) < 0)
            return OutOfMemory(statement.mLine);
        withNormals += corner.mNormal >= 0;
        textureVerticesPastList += textureVertex != 0 && corner.mTextureVertex < 0;
    }
    // With 5 vertices read, "f 1 2 3 9" has 4 words and 3 corners: a triangle is kept and one
    // corner counted as lost. "f 1 2 9" has 3 words and 2 corners and is dropped as
    // eTOO_FEW_IN_RANGE, "f 1 2" as eTOO_FEW_CORNERS.
    const int count = corners.GetCount() - first;
    if (words < 3 || count < 3) {
        corners.Truncate(first);
        ++mDroppedFaces[words < 3 ? eTOO_FEW_CORNERS : eTOO_FEW_IN_RANGE];
        return true;
    }
    mCornersPastVertices += words - count;
    mTextureVerticesPastList += textureVerticesPastList;
    // The face takes the smoothing group and material in force now, so later "s" and "usemtl"
    // lines touch only later faces.
    if (group->mFaces.Add(Face{first, count, mSmoothingGroup, mMaterial}) < 0)
        return OutOfMemory(statement.mLine);
    group->mCornersWithNormals += withNormals;
    return true;
}

void KRudReaderObj::ReadGroupName(const KRudObjStatement& statement)
{
    // Dropping the cached group makes CurrentGroup look the new name up at the next face;
    // otherwise faces would go on filling the old group.
    mGroup = nullptr;
    if (!*statement.mArgument) {
        mGroupName = kDefaultGroup;
        return;
    }
    // "g left arm" is the group left_arm; later blanks stay.
    char* blank = const_cast<char*>(KRudObjSkipWord(statement.mArgument));
    if (*blank)
        *blank = '_';
    mGroupName = statement.mArgument;
}

void KRudReaderObj::ReadSmoothingGroup(const KRudObjStatement& statement)
{
    const char* next = statement.mArgument;
    const int64_t group = KRudObjReadInteger(statement.mArgument, statement.mEnd, next);
    if (next != statement.mArgument)
        mSmoothingGroup = SaturatedInt(group);
    else if (Is(statement.mArgument, "off"))
        mSmoothingGroup = 0;
}

void KRudReaderObj::ReadMaterialLibraries(const KRudObjStatement& statement)
{
    // A relative library name is the OBJ file's, looked for beside it and
    // never in the working folder; "\" parts its path as "/" does (files
    // written on Windows).
    const KString folder = KPathGetFolder(GetFileName().Buffer());
    // One warning covers the whole statement, however many of its names fail, and a statement
    // without a name counts as failed.
    bool loaded = *statement.mArgument != '\0';
    // Each word is cut out by a NUL for Load and then gets its byte back: in "a.mtl b.mtl" the
    // blank must return or the loop would end after a.mtl.
    for (char* name = statement.mArgument; *name;) {
        char* nameEnd = const_cast<char*>(KRudObjSkipWord(name));
        const char saved = *nameEnd;
        *nameEnd = '\0';
        if (!mLibrary->Load(KPathJoinAndClean(folder.Buffer(), name).Buffer()))
            loaded = false;
        *nameEnd = saved;
        name = const_cast<char*>(KRudObjSkipBlanks(nameEnd));
    }
    if (!loaded)
        mWarnings += "Unable to load material library\n";
}

void KRudReaderObj::UseMaterial(const KRudObjStatement& statement)
{
    // The name is the rest of the line: names may hold blanks.
    const char* name = statement.mArgument;
    if (!*name)
        return;
    // The map stores index + 1, so that a null, for a name not found, becomes -1 and cannot be
    // taken for the first material.
    int index = int(reinterpret_cast<intptr_t>(mMaterialMap.Find(name))) - 1;
    if (index < 0) {
        MaterialUse* use = new (std::nothrow) MaterialUse;
        index = use ? mMaterialUses.Add(use) : -1;
        // Once Add has succeeded mMaterialUses owns the use, so it is deleted only when index
        // shows that it was not added.
        if (index < 0 || !mMaterialMap.Add(name, reinterpret_cast<void*>(intptr_t(index) + 1))) {
            if (index < 0)
                delete use;
            return;
        }
        use->mName = name;
    }
    // Set even when no library defines the name, so faces still record which name they were given.
    mMaterial = index;
    MaterialUse& use = *mMaterialUses[index];
    // A name no library defined is looked for again only in libraries
    // named since, and so warned about once.
    if (use.mMaterial || use.mLibraryGeneration == mLibrary->GetGeneration())
        return;
    use.mLibraryGeneration = mLibrary->GetGeneration();
    if (mLibrary->CreateMaterial(*mManager, *mScene, name, use.mMaterial, use.mTexture, mWarnings)) {
        mTexturesSeen = mTexturesSeen || use.mTexture;
        return;
    }
    if (!mWarnings.Names("materials not read from the .mtl files"))
        return;
    mWarnings += "Unable to read material \"";
    mWarnings += KRudQuotedText(name);
    mWarnings += "\" in .mtl file\n";
}

void KRudReaderObj::WarnUnsupported(const char* keyword)
{
    // Once per keyword as quoted: files hold such statements by the
    // thousand. Text that is no OBJ at all would name thousands of
    // keywords: a few do.
    const KString quoted = KRudQuotedText(keyword);
    // The keywords are stored with a null value, so the returned pointer cannot tell a hit from a
    // miss; the index can, staying -1 if nothing is found.
    int warned = -1;
    mUnsupported.Find(quoted.Buffer(), &warned);
    if (warned >= 0)
        return;
    // Past the limit a keyword is not stored, so mUnnamedUnsupported counts statements, not
    // keywords: a 33rd keyword used 10 times adds 10.
    if (mUnsupported.GetCount() >= kMaxUnsupportedWarnings) {
        ++mUnnamedUnsupported;
        return;
    }
    mUnsupported.Add(quoted.Buffer(), nullptr);
    mWarnings += "Object not supported : ";
    mWarnings += quoted;
    mWarnings += "\n";
}

void KRudReaderObj::WarnLeftOut()
{
    static const char* const kWhy[] = {"of fewer than 3 corners", "with a corner 0 or no number",
                                       "of fewer than 3 corners inside the vertex list"};
    mWarnings += KRudDroppedFacesWarning(mDroppedFaces, kWhy);
    const auto warnCount = [this](int64_t count, const char* one, const char* many, const char* rest) {
        if (count <= 0)
            return;
        char text[192];
        std::snprintf(text, sizeof text, "Not imported: %" PRId64 " %s%s\n", count, count == 1 ? one : many, rest);
        mWarnings += text;
    };
    warnCount(mCornersPastVertices, "corner", "corners", " past the vertex list, from faces kept with the rest");
    warnCount(mTextureVerticesPastList, "texture vertex", "texture vertices",
              " past the texture vertex list, their corners at (0, 0)");
    warnCount(mUnnamedUnsupported, "statement", "statements", " of further keywords not supported");
}

// mCurveType is the place in kTypes plus 1, so "bezier" is 2 and 0 is left for no type read yet;
// an unknown type leaves it as it was. In "rat bspline" the first word sets mRational and the
// second is the type.
void KRudReaderObj::ReadCurveType(const KRudObjStatement& statement)
{
    static const char* const kTypes[] = {"bmatrix", "bezier", "bspline", "cardinal", "taylor"};
    char* word = statement.mArgument;
    char* wordEnd = const_cast<char*>(KRudObjSkipWord(word));
    // wordEnd steps past the NUL only if one was written; at the end of the text it stays, so a
    // lone "rat" finds an empty word instead of reading beyond.
    if (*wordEnd)
        *wordEnd++ = '\0';
    if (Is(word, "rat")) {
        mRational = true;
        word = const_cast<char*>(KRudObjSkipBlanks(wordEnd));
        *const_cast<char*>(KRudObjSkipWord(word)) = '\0';
    }
    for (int type = 0; type < 5; ++type) {
        if (Is(word, kTypes[type]))
            mCurveType = type + 1;
    }
}

// "deg 3 2" sets both degrees, "deg 3" only mUDegree while mVDegree keeps its value, and without a
// first number neither changes.
void KRudReaderObj::ReadDegrees(const KRudObjStatement& statement)
{
    const char* next = statement.mArgument;
    const int64_t u = KRudObjReadInteger(statement.mArgument, statement.mEnd, next);
    if (next == statement.mArgument)
        return;
    mUDegree = SaturatedInt(u);
    const char* text = KRudObjSkipBlanks(next);
    const int64_t v = KRudObjReadInteger(text, statement.mEnd, next);
    if (next != text)
        mVDegree = SaturatedInt(v);
}

// Takes statements from the same reader up to and including "end", so the body never reaches
// ReadStatement and raises no warnings for its keywords. A file that ends before "end" is
// accepted; only a failure of the reader gives false.
bool KRudReaderObj::SkipFreeFormBlock(KRudObjStatementReader& statements)
{
    KRudObjStatement statement;
    while (statements.Next(statement)) {
        if (Is(statement.mKeyword, "end"))
            return true;
    }
    return CheckStatementFailure(statements);
}

}  // namespace rudsdk_20102
