// Shading objects, media, deformers and take animation written by the RUD 6
// writer: what their blocks hold, what the writer gives back to the scene,
// and the same objects read back in every file form.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintparent.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/documents/krudselectionset.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudimageconverter.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "tests/animation/kfcurvenode_test_support.h"
#include "tests/base/kimagesamples.h"
#include "tests/formats/rud/krudrud6writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"
#include "tests/formats/rud/krudsparseimage.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

// The property has to be on the object already, because this looks it up by name and creates
// nothing. The three doubles go over as one array with the tag eRUD_VECTOR, which has to fit what
// the pointer leads to.
void SetVector(KRudObject& object, const char* name, double x, double y, double z)
{
    const double value[3] = {x, y, z};
    object.FindProperty(name).Set(value, eRUD_VECTOR);
}

// The scalar counterpart of SetVector, with the same need for an existing property; the tag
// eRUD_NUMBER has to fit the one double behind the pointer.
void SetNumber(KRudObject& object, const char* name, double value)
{
    object.FindProperty(name).Set(&value, eRUD_NUMBER);
}

// The names of the direct properties of object.
std::vector<std::string> PropertyNames(const KRudObject& object)
{
    // The names keep the order of the object's own property list, so comparing two results shows
    // an added, removed or moved property and not just a changed count.
    std::vector<std::string> names;
    for (KRudProperty p = object.GetFirstProperty(); p.IsValid(); p = object.GetNextProperty(p))
        names.push_back(p.GetName().Buffer());
    return names;
}

bool HasProperty(const KRudObject& object, const char* name)
{
    return object.FindProperty(name).IsValid();
}

// BuildObjects fills the source scene and the pointers below; a test then writes the scene with
// WriteDocument and looks at the file's fields or reads it back. The tests rely on the exact
// numbers set there, so changing one means changing the expectations that quote it.
class KWriterRud6ObjectsTest : public KWriterRud6Fixture {
protected:
    // A media file of the fixture's folder with the bytes given.
    std::string MediaFile(const char* name, const std::string& bytes)
    {
        const std::string path = Path(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bytes are on disk before the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Builds the objects of the tests in the source scene: "Ship" with its
    // mesh below "Sun"; materials "Clay" (Lambert), "Gloss" (Phong), its
    // instance "GlossCopy" and "Plain"; four textures "Crop1".."Crop4"
    // with video "Clip" and the layered texture "Stack" over two of them;
    // a skin with one cluster linked to "Sun"; takes "Walk" and "Run".
    void BuildObjects()
    {
        // This has to come first: it supplies the nodes "Ship" and "Sun" that the next lines look
        // up and the rest of the method uses without checking for null.
        BuildRoundTripScene(mManager, *mSource);
        KRudNode* ship = mSource->FindNodeByName("Ship");
        KRudNode* sun = mSource->FindNodeByName("Sun");

        mClay = KRudSurfaceLambert::Create(mManager, "Clay");
        // The colour and its factor are picked so that their product differs from the colour
        // itself: 1.0, 0.5, 0.0 times 0.5 is 0.5, 0.25, 0.0, which is what the materials test
        // expects as "Diffuse". These numbers are exact in binary and can be compared with
        // EXPECT_EQ.
        SetVector(*mClay, "DiffuseColor", 1.0, 0.5, 0.0);
        SetNumber(*mClay, "DiffuseFactor", 0.5);
        SetVector(*mClay, "TransparentColor", 0.2, 0.4, 0.6);
        SetNumber(*mClay, "TransparencyFactor", 1.0);
        mGloss = KRudSurfacePhong::Create(mManager, "Gloss");
        SetVector(*mGloss, "SpecularColor", 0.5, 0.5, 1.0);
        SetNumber(*mGloss, "ShininessExponent", 12.0);
        SetNumber(*mGloss, "ReflectionFactor", 0.25);
        // This one is of the base class, neither Lambert nor Phong, and carries a shading model
        // text of its own; the round trip expects both the class and the text "Toon" back.
        KRudSurfaceMaterial* plain = KRudSurfaceMaterial::Create(mManager, "Plain");
        const KString toon("Toon");
        plain->GetShadingModel().Set(&toon, eRUD_KSTRING);
        // The casts give the braced list one element type. Lambert and Phong pointers are
        // different types, and without the casts the loop could not deduce what the list holds.
        for (KRudSurfaceMaterial* material : {static_cast<KRudSurfaceMaterial*>(mClay),
                                              static_cast<KRudSurfaceMaterial*>(mGloss), plain})
            ship->AddMaterial(material);
        // The clone refers back to "Gloss", which the round trip checks through GetReferenceTo. It
        // is made after Gloss has its values, and it goes straight into mSource, so no AddMember
        // follows.
        auto* copy = KRudCast<KRudSurfacePhong>(mGloss->Clone(mSource, 1));
        copy->SetName("GlossCopy");
        // 30.0 against the 12.0 of "Gloss" is the one property value that is made to differ. The
        // file test therefore expects a "Shininess" of 30.0 in the copy's block and no "Diffuse".
        SetNumber(*copy, "ShininessExponent", 30.0);

        mVideo = KRudVideo::Create(mManager, "Clip");
        mMediaPath = MediaFile("clip.png", imagesample::Png());
        mVideo->SetFileName(mMediaPath.c_str());
        mSource->AddMember(mVideo);
        for (int i = 1; i <= 4; ++i) {
            const std::string name = "Crop" + std::to_string(i);
            KRudTexture* texture = KRudTexture::Create(mManager, name.c_str());
            // The texture names its video by text, so this has to stay equal to the name given to
            // mVideo above.
            texture->SetMediaName("Clip");
            texture->SetFileName(mMediaPath.c_str());
            // The four sides differ within a texture and between textures, so swapped sides or
            // mixed-up textures show: "Crop3" gets 3, 30, 300 and 3000.
            texture->SetCropping(i, 10 * i, 100 * i, 1000 * i);
            texture->SetUVTranslation(KRudVector2(0.25 * i, -0.5));
            // For i from 1 to 4 this gives 1, 2, 0 and 1, so the values 0, 1 and 2 are each
            // written at least once.
            texture->SetAlphaSource(static_cast<KRudTexture::EAlphaSource>(i % 3));
            mSource->AddMember(texture);
            // The vector counts from 0 and the names from 1, so mTextures[0] is "Crop1".
            mTextures.push_back(texture);
        }
        mGloss->FindProperty("DiffuseColor").ConnectSrcObject(mTextures[0]);
        mStack = KRudLayeredTexture::Create(mManager, "Stack");
        mSource->AddMember(mStack);
        mClay->FindProperty("DiffuseColor").ConnectSrcObject(mStack);
        // The order of connecting sets the layer index: "Crop2" becomes layer 0 and "Crop3" layer
        // 1. The blend modes set next go by that index, so both layers are connected before them.
        for (KRudTexture* layer : {mTextures[1], mTextures[2]})
            KRudProperty(mStack->GetRootProperty()).ConnectSrcObject(layer);
        mStack->SetTextureBlendMode(0, 2);
        mStack->SetTextureBlendMode(1, 3);

        KRudMesh* mesh = ship->GetMesh();
        KRudSkin* skin = KRudSkin::Create(mManager, "Skin");
        skin->SetDeformAccuracy(42.0);
        mesh->AddDeformer(skin);
        mCluster = KRudCluster::Create(mManager, "Bone");
        mCluster->SetLink(sun);
        mCluster->SetLinkMode(KRudCluster::eTOTAL1);
        mCluster->SetUserData("id", "data");
        // Points 0 and 2 are left out on purpose of the numbers: at position 1 of the list stands
        // index 3, so a position taken for an index would be noticed. Both weights are exact in
        // binary.
        mCluster->AddControlPointIndex(1, 0.25);
        mCluster->AddControlPointIndex(3, 0.75);
        KRudAffineMatrix transform;
        // The rotation of 10 brings in sines and cosines, so the entries are rounded numbers and
        // the round trip compares them within 1e-12. The link matrix below has no rotation and is
        // compared byte for byte.
        transform.SetTRS(KRudVector4(1, 2, 3, 0), KRudVector4(10, 0, 0, 0), KRudVector4(1, 1, 1, 1));
        mCluster->SetTransformMatrix(transform);
        KRudAffineMatrix link;
        link.SetTRS(KRudVector4(0, 1, 0, 0), KRudVector4(0, 0, 0, 0), KRudVector4(2, 2, 2, 1));
        mCluster->SetTransformLinkMatrix(link);
        KRudProperty(skin->GetRootProperty()).ConnectSrcObject(mCluster);

        // "Walk": Sun's translation and rotation, Ship's mesh alone, a
        // material and a texture; "Run": Sun's rotation only.
        Animate(*sun, "Lcl Translation", "Walk", "X", {{0.0, 1.0f}, {2.0, 3.0f}});
        // This curve ends latest in "Walk": its last key is at 4 seconds, while the others with
        // keys end at 2, 1.5 and 3. Since the first keys lie at 0, the round trip expects the span
        // 0 to 4 seconds.
        Animate(*sun, "Lcl Rotation", "Walk", "Y", {{1.0, 10.0f}, {4.0, 20.0f}});
        Animate(*mesh, "DiffuseColor", "Walk", nullptr, {});
        // The property is created on this one material and marked animatable before Animate is
        // called for it. It has a single number, so its curve is asked for with a null channel
        // name, here and in the takes round trip.
        KRudProperty glow = KRudProperty::CreateOnObject(mClay, "Glow", KRudGetDataType(eDT_NUMBER));
        glow.ModifyFlag(eFLAG_ANIMATABLE, true);
        glow.ModifyFlag(eFLAG_USER_DEFINED, true);
        Animate(*mClay, "Glow", "Walk", nullptr, {{0.5, 0.25f}, {1.5, 0.75f}});
        Animate(*mTextures[0], "Translation", "Walk", "X", {{0.0, 0.0f}, {3.0, 1.0f}});
        Animate(*sun, "Lcl Rotation", "Run", "Z", {{0.0, 5.0f}, {0.5, 6.0f}});
        // The spans are left as constructed here, so those in the file have to come from the
        // animation. "Run" below is the opposite case, with spans given.
        KRudTakeInfo walk;
        walk.mName = "Walk";
        walk.mDescription = "a walk";
        mSource->SetTakeInfo(walk);
        KRudTakeInfo run;
        run.mName = "Run";
        // The spans differ from the keys of "Run", which lie at 0 and 0.5 seconds, and from each
        // other. Getting 1 second as the local start and 6 as the reference stop shows that given
        // spans win over the animation.
        run.mLocalTimeSpan = {KTime(kSecond), KTime(5 * kSecond)};
        run.mReferenceTimeSpan = {KTime(0), KTime(6 * kSecond)};
        mSource->SetTakeInfo(run);
    }

    // These stay null, and the list and path below empty, until BuildObjects runs. They point at
    // objects of the source side; what was read back has to be looked up in mScene instead.
    KRudSurfaceLambert* mClay = nullptr;
    KRudSurfacePhong* mGloss = nullptr;
    KRudVideo* mVideo = nullptr;
    std::string mMediaPath;
    std::vector<KRudTexture*> mTextures;
    KRudLayeredTexture* mStack = nullptr;
    KRudCluster* mCluster = nullptr;
};

// The property entries of the named object's block in a written file, by
// name: their number values (none for texts).
using KEntries = std::vector<std::pair<std::string, std::vector<double>>>;

// Enters "Objects" and the block named blockName whose first value is
// objectName; false when there is none.
bool EnterObject(KWrittenFile& file, const char* blockName, const char* objectName)
{
    if (!file.Enter("Objects"))
        return false;
    KRud& rud = file.Rud();
    // Several blocks can share a block name, such as one "Material" per material, so they are
    // tried by index until the first value matches. On success the reader is left inside the
    // block, and the caller's next reads are relative to it.
    for (int i = 0; i < rud.FieldGetInstanceCount(blockName); ++i) {
        rud.FieldReadBeginInstance(blockName, i);
        if (std::string(rud.FieldReadString()) == objectName)
            return rud.FieldReadBlockBegin();
    }
    return false;
}

// The file is opened anew for each call, so the search starts at the top whatever was read before.
// A missing object and a missing "Properties60" block both give an empty list.
KEntries PropertyEntries(const std::string& path, const char* blockName, const char* objectName)
{
    KWrittenFile file(path);
    KEntries entries;
    if (!EnterObject(file, blockName, objectName) || !file.Enter("Properties60"))
        return entries;
    KRud& rud = file.Rud();
    while (rud.FieldReadBegin("Property")) {
        const std::string name = rud.FieldReadString();
        const std::string type = rud.FieldReadString();
        // The third text is read only to step over it, so that the values come next.
        rud.FieldReadString();
        std::vector<double> values;
        // The values are read until none remain, so a colour gives three doubles and a number one.
        // A text entry keeps an empty list, as its value cannot be read as a double.
        if (type != "KString")
            while (rud.FieldReadGetRemain() > 0)
                values.push_back(rud.FieldReadDouble());
        entries.emplace_back(name, values);
        // Closes this entry, so that the FieldReadBegin of the loop goes on to the next "Property"
        // of the block.
        rud.FieldReadEnd();
    }
    return entries;
}

// The first entry of the name counts. An empty result means that there is no such entry, or that
// it has no numbers; the materials test relies on the former when it expects "Specular" or
// "Diffuse" to be empty.
std::vector<double> EntryValues(const KEntries& entries, const char* name)
{
    for (const auto& entry : entries) {
        if (entry.first == name)
            return entry.second;
    }
    return {};
}

// --- Materials -------------------------------------------------------------

TEST_F(KWriterRud6ObjectsTest, MaterialsCarryTheLegacyColoursOnlyInTheirBlocks)
{
    BuildObjects();
    // The material's own "Opacity" is written with the computed value and
    // keeps its own.
    KRudSurfaceLambert* painted = KRudSurfaceLambert::Create(mManager, "Painted");
    mSource->AddMember(painted);
    KRudProperty own = KRudProperty::CreateOnObject(painted, "Opacity", KRudGetDataType(eDT_NUMBER));
    own.ModifyFlag(eFLAG_USER_DEFINED, true);
    const double ownOpacity = 0.3;
    own.Set(&ownOpacity, eRUD_NUMBER);
    // Taken when the material is complete but not yet written, so that the comparison at the end
    // shows a property that the write left behind on it.
    const std::vector<std::string> glossBefore = PropertyNames(*mGloss);

    const std::string path = Path("materials.rud");
    ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteError;
    const KEntries gloss = PropertyEntries(path, "Material", "Material::Gloss");
    std::vector<std::string> legacy;
    // The outer loop runs over the entries of the file, so the list has the order of the file and
    // a name written twice would appear twice. The comparison below thus checks presence, order
    // and absence of doubles in one go.
    for (const auto& entry : gloss) {
        for (const char* name : {"Emissive", "Ambient", "Diffuse", "Specular", "Shininess",
                                 "Opacity", "Reflectivity"}) {
            if (entry.first == name)
                legacy.push_back(name);
        }
    }
    EXPECT_EQ(legacy, (std::vector<std::string>{"Emissive", "Ambient", "Diffuse", "Specular",
                                                 "Shininess", "Opacity", "Reflectivity"}));
    // These two are the material's "ReflectionFactor" of 0.25 and "ShininessExponent" of 12.0,
    // found in the file under their legacy names.
    EXPECT_EQ(EntryValues(gloss, "Reflectivity"), std::vector<double>{0.25});
    EXPECT_EQ(EntryValues(gloss, "Shininess"), std::vector<double>{12.0});
    const KEntries clay = PropertyEntries(path, "Material", "Material::Clay");
    EXPECT_EQ(EntryValues(clay, "Diffuse"), (std::vector<double>{0.5, 0.25, 0.0}));
    // The size is asserted first because indexing an empty vector is undefined. Clay's transparent
    // colour 0.2, 0.4, 0.6 has the mean 0.4 at a factor of 1.0, and one minus that is 0.6. Such
    // decimals are rounded in binary, hence the comparison with tolerance.
    ASSERT_EQ(EntryValues(clay, "Opacity").size(), 1u);
    EXPECT_DOUBLE_EQ(EntryValues(clay, "Opacity")[0], 0.6);
    // "Clay" is a Lambert material, and the specular values set in BuildObjects belong to the
    // Phong one, so its block has no such entry.
    EXPECT_TRUE(EntryValues(clay, "Specular").empty());
    EXPECT_EQ(EntryValues(PropertyEntries(path, "Material", "Material::Painted"), "Opacity"),
              std::vector<double>{1.0});
    // The instance only needs what differs from its material.
    const KEntries copy = PropertyEntries(path, "Material", "Material::GlossCopy");
    EXPECT_EQ(EntryValues(copy, "Shininess"), std::vector<double>{30.0});
    EXPECT_TRUE(EntryValues(copy, "Diffuse").empty());

    // From here on the scene is checked, not the file: the legacy names must be gone from the
    // materials, and "Painted" must have its own value of 0.3 and its user flag back.
    EXPECT_EQ(PropertyNames(*mGloss), glossBefore);
    EXPECT_FALSE(HasProperty(*mClay, "Diffuse"));
    double opacity = 0.0;
    ASSERT_TRUE(painted->FindProperty("Opacity").Get(&opacity, eRUD_NUMBER));
    EXPECT_EQ(opacity, 0.3);
    EXPECT_TRUE(painted->FindProperty("Opacity").GetFlag(eFLAG_USER_DEFINED));
}

TEST_F(KWriterRud6ObjectsTest, AFailedWriteLeavesNoLegacyColourBehind)
{
    BuildObjects();
    // The material's block is larger than the file may grow.
    const std::vector<char> bytes(1 << 20, 'x');
    rudBlob blob;
    blob.Assign(bytes.data(), static_cast<int>(bytes.size()));
    // The blob of 1 MiB is four times the limit of 256 KiB set below, so the write has to fail at
    // this material at the latest. It is added before the names are noted, so "Large" belongs to
    // the expected list.
    AddUserProperty(*mGloss, "Large", eDT_BLOB, blob);
    const std::vector<std::string> before = PropertyNames(*mGloss);
    // The writer is driven by hand here because the size limit has to be set between FileCreate
    // and Write: creating the file should succeed and writing the scene should fail.
    KRudWriterRud6 writer(*mManager, nullptr, 0);
    KRudStreamOptions* options = writer.GetWriteOptions();
    const std::string path = Path("full.rud");
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    // A file that cannot grow fails while the objects are written.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays as it was, since a process without
    // privileges may raise its soft limit again only up to the hard one.
    small.rlim_cur = 256 * 1024;
    // Writing past the limit sends SIGXFSZ, which by default ends the process. With the signal
    // ignored the write call fails with an error instead, and that is the case the writer has to
    // handle.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writer.Write(mSource, options);
    // The limit and the signal handler hold for the whole process, so both are put back right
    // after the write and before the expectations; later output of the test program would
    // otherwise meet the limit too.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
    writer.FileClose();
    options->Destroy();
    EXPECT_FALSE(written);
    // The write has failed, yet the names must equal those noted before it, "Large" included. The
    // check on "Clay" below covers a second material.
    EXPECT_EQ(PropertyNames(*mGloss), before);
    EXPECT_FALSE(HasProperty(*mClay, "Opacity"));
}

// --- Poses, selections, characters and constraints -------------------------

class KWriterRud6CharactersTest : public KWriterRud6ObjectsTest {
protected:
    // "Sun" and "Ship" in a bind pose and a rest pose, a selection of two
    // of Ship's vertices in a set with Sun, a parent constraint of Ship to
    // Sun, a character "Hero" whose hips are Sun, and an instance of a
    // library texture equal to it.
    void BuildCharacters()
    {
        // The static overload builds the scene; this one then looks the objects up by name and
        // keeps them in the members, so it is the one to call when a test needs mHero and the
        // others.
        BuildCharacters(mManager, *mSource);
        mSun = mSource->FindNodeByName("Sun");
        mShip = mSource->FindNodeByName("Ship");
        mHero = KRudObject::FindSrcObject<KRudCharacter>(mSource, "Hero");
        // The same expression picks the hips in the static overload, so the id and the link stored
        // there belong together.
        mHipsId = KRudCharacter::GetCharacterGroupElementByIndex(KRudCharacter::eGROUP_BASE, 0);
    }

    // Being static, this needs no fixture object and can fill a scene of another manager. It
    // returns nothing, so a caller finds what it built by name.
    static void BuildCharacters(KRudSdkManager* manager, KRudScene& scene)
    {
        // These locals carry the names of the members and hide them; a static function has no
        // members to reach, so in this body the names mean the two arguments.
        KRudSdkManager* mManager = manager;
        KRudScene* mSource = &scene;
        BuildRoundTripScene(mManager, *mSource);
        KRudNode* mSun = mSource->FindNodeByName("Sun");
        KRudNode* mShip = mSource->FindNodeByName("Ship");
        KRudMatrix matrix;
        // Row 3, column 0 is element 3 * 4 + 0 = 12 when the matrix is read as 16 numbers in a
        // row, which is where the pose test looks for 4.0.
        matrix[3][0] = 4.0;
        for (const bool bind : {true, false}) {
            KRudPose* pose = KRudPose::Create(mManager, bind ? "BindPose" : "Rest");
            pose->SetIsBindPose(bind);
            // The last argument says whether the matrix is local. The node "Sun" is local in the
            // rest pose and not in the bind pose, while "Ship" is local in neither, so both values
            // of the flag occur.
            pose->Add(mSun, matrix, !bind);
            pose->Add(mShip, matrix, false);
            mSource->AddMember(pose);
        }
        KRudSelectionNode* pick = KRudSelectionNode::Create(mManager, "Pick");
        mSource->AddMember(pick);
        // The connected node is the one whose vertices are picked; the block in the file names it
        // in its "Node" field.
        KRudProperty(pick->GetRootProperty()).ConnectSrcObject(mShip);
        pick->mVertexIndexArray.Add(1);
        pick->mVertexIndexArray.Add(2);
        KRudSelectionSet* set = KRudSelectionSet::Create(mManager, "Set");
        mSource->AddMember(set);
        KRudProperty members(set->GetRootProperty());
        // "Sun" is connected before the selection node, but the file lists the selection node
        // first, as the poses test expects.
        members.ConnectSrcObject(mSun);
        members.ConnectSrcObject(pick);

        KRudConstraintParent* follow = KRudConstraintParent::Create(mManager, "Follow");
        mSource->AddMember(follow);
        follow->FindProperty("Source (Parent)").ConnectSrcObject(mSun);
        for (const char* suffix : {".Offset T", ".Offset R"}) {
            // The name is made of the source node's name and the suffix, "Sun.Offset T" for
            // instance, which ties the offset to that source. Renaming the node in this scene
            // would mean changing the text here as well.
            KRudProperty offset = KRudProperty::CreateOnObject(
                follow, (std::string("Sun") + suffix).c_str(), KRudGetDataType(eDT_VECTOR));
            // Index 8 is the last letter of the suffix: ".Offset T" has the point at 0, the blank
            // at 7 and the T at 8. The translation thus becomes 1, 2, 3 and the rotation 30, 2, 3,
            // so the two can be told apart by their first number.
            const double value[3] = {suffix[8] == 'T' ? 1.0 : 30.0, 2.0, 3.0};
            offset.Set(value, eRUD_VECTOR);
        }

        // The character is created in the scene itself and not in the manager, so it needs no
        // AddMember before it can be found there.
        KRudCharacter* mHero = KRudCharacter::Create(mSource, "Hero");
        KRudCharacterLink hips;
        hips.mNode = mSun;
        hips.mOffsetT = KRudVector4(1.0, 2.0, 3.0, 1.0);
        hips.mRLimits.SetActive(true);
        // Enabled for x and z but not for y, so that the flags cannot all be written from one
        // value; the file test expects XMINENABLE 1 and YMINENABLE 0.
        hips.mRLimits.SetMinEnabled(true, false, true);
        hips.mRLimits.SetMin(KRudVector4(-10.0, 0.0, -30.0, 0.0));
        hips.mRotOrder = 2;
        mHero->SetCharacterLink(
            KRudCharacter::GetCharacterGroupElementByIndex(KRudCharacter::eGROUP_BASE, 0), hips);

        // The texture "Wood" lives in a document of its own, so the scene that is written holds
        // just the instance, and what it refers to lies outside that scene.
        KRudDocument* library = KRudDocument::Create(mManager, "Library");
        KRudTexture* wood = KRudTexture::Create(mManager, "Wood");
        wood->SetFileName("wood.png");
        wood->SetCropping(1, 2, 3, 4);
        library->AddMember(wood);
        // Its file name and cropping are the texture's own, not properties.
        auto* copy = KRudCast<KRudTexture>(wood->Clone(mSource, 1));
        copy->SetFileName("wood.png");
        copy->SetCropping(1, 2, 3, 4);
    }

    // The names of the fields of the current block, in order.
    static std::vector<std::string> FieldNames(KRud& rud, std::initializer_list<const char*> names)
    {
        // The result follows the order of the names passed in, not that of the fields in the
        // block, and holds a name once for each instance of it. Fields that were not asked for go
        // unnoticed, so a test for absence has to list them.
        std::vector<std::string> present;
        for (const char* name : names) {
            for (int i = 0; i < rud.FieldGetInstanceCount(name); ++i)
                present.push_back(name);
        }
        return present;
    }

    // Set by the BuildCharacters without arguments; until then the pointers are null and the id is
    // -1. The static overload leaves them alone.
    KRudNode* mSun = nullptr;
    KRudNode* mShip = nullptr;
    KRudCharacter* mHero = nullptr;
    int mHipsId = -1;
};

TEST_F(KWriterRud6CharactersTest, PosesAndSelectionsHoldTheirNodes)
{
    BuildCharacters();
    const std::string path = Path("poses.rud");
    ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteError;
    for (const bool bind : {true, false}) {
        // Each object is looked up through a file opened anew, because EnterObject leaves the
        // reader deep inside a block and the next search has to start from the top.
        KWrittenFile file(path);
        ASSERT_TRUE(EnterObject(file, "Pose", bind ? "Pose::BindPose" : "Pose::Rest"));
        KRud& rud = file.Rud();
        EXPECT_STREQ(rud.FieldReadNamedString("Type").Buffer(), bind ? "BindPose" : "RestPose");
        EXPECT_EQ(rud.FieldReadNamedInt("NbPoseNodes"), 2);
        // Only the first node entry is entered; it is "Sun", which was added to both poses first
        // and is the one whose local flag differs.
        ASSERT_TRUE(rud.FieldReadBegin("PoseNode") && rud.FieldReadBlockBegin());
        EXPECT_STREQ(rud.FieldReadNamedString("Node").Buffer(), "Model::Sun");
        double matrix[16] = {};
        rud.FieldReadNamedDoubles("Matrix", matrix, nullptr, 16);
        EXPECT_EQ(matrix[12], 4.0);
        // A bind pose has no local flags.
        EXPECT_EQ(rud.FieldGetInstanceCount("Local"), bind ? 0 : 1);
        if (!bind) {
            EXPECT_TRUE(rud.FieldReadNamedBool("Local", false));
        }
    }
    KWrittenFile file(path);
    ASSERT_TRUE(EnterObject(file, "SelectionNode", "SelectionNode::Pick"));
    KRud& rud = file.Rud();
    EXPECT_EQ(rud.FieldReadNamedInt("SelectionNode"), 100);
    EXPECT_STREQ(rud.FieldReadNamedString("Node").Buffer(), "Model::Ship");
    ASSERT_TRUE(rud.FieldReadBegin("VertexIndexArray"));
    // The count is the number of values in the field: the two vertices picked, 1 and 2.
    EXPECT_EQ(rud.FieldReadGetCount(), 2);
    rud.FieldReadEnd();
    // No edges or polygons were picked, and an empty index array leaves no field at all rather
    // than one with a count of 0.
    EXPECT_EQ(FieldNames(rud, {"EdgeIndexArray", "PolygonIndexArray"}).size(), 0u);
    KWrittenFile sets(path);
    ASSERT_TRUE(EnterObject(sets, "Collection", "SelectionSet::Set"));
    EXPECT_EQ(sets.Rud().FieldReadNamedInt("NbMembers"), 2);
    std::vector<std::string> members;
    while (sets.Rud().FieldReadBegin("Member")) {
        members.push_back(sets.Rud().FieldReadString());
        sets.Rud().FieldReadEnd();
    }
    EXPECT_EQ(members, (std::vector<std::string>{"SelectionNode::Pick", "Model::Sun"}));
}

TEST_F(KWriterRud6CharactersTest, CharactersAndConstraintsHoldTheirLinksAndOffsets)
{
    BuildCharacters();
    const std::string path = Path("characters.rud");
    ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteError;
    KWrittenFile file(path);
    ASSERT_TRUE(EnterObject(file, "Constraint", "Constraint::Follow"));
    KRud& rud = file.Rud();
    EXPECT_EQ(rud.FieldReadNamedInt("Version"), 101);
    double offset[9] = {};
    rud.FieldReadNamedDoubles("Offset", offset, nullptr, 9);
    // Nine numbers in three groups: the rotation offset 30, 2, 3 comes first, then the translation
    // offset 1, 2, 3, then three zeros. The scene creates the translation property first, so the
    // order is the file's own.
    EXPECT_EQ(std::vector<double>(offset, offset + 9),
              (std::vector<double>{30.0, 2.0, 3.0, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0}));

    KWrittenFile characters(path);
    ASSERT_TRUE(EnterObject(characters, "Constraint", "Constraint::Hero"));
    // This is the reader inside characters, so both names share one position: after an Enter or
    // Leave on characters, the reads through hero apply to the new block.
    KRud& hero = characters.Rud();
    EXPECT_STREQ(hero.FieldReadNamedString("Type").Buffer(), mHero->GetTypeName().Buffer());
    // A floor-contact link without a node or a template is an empty block.
    ASSERT_TRUE(characters.Enter("REFERENCE"));
    EXPECT_EQ(FieldNames(hero, {"NAME", "TOFFSETX", "ROTATIONSPACE"}).size(), 0u);
    // "BASE" lies beside "REFERENCE" and not inside it, so the block has to be left before the
    // next can be entered.
    characters.Leave();
    ASSERT_TRUE(characters.Enter("BASE"));
    // The hips are the one link that was set in this group, and the group's other elements leave
    // no "LINK" behind.
    ASSERT_EQ(hero.FieldGetInstanceCount("LINK"), 1);
    ASSERT_TRUE(hero.FieldReadBegin("LINK"));
    EXPECT_STREQ(hero.FieldReadString(),
                 KRudCharacter::GetCharacterGroupNameByIndex(KRudCharacter::eGROUP_BASE, 0));
    ASSERT_TRUE(hero.FieldReadBlockBegin());
    // 2.0 is the y of the translation offset given to the hips. The 1.0 below was set nowhere in
    // BuildCharacters; it is what an untouched link brings along.
    EXPECT_EQ(hero.FieldReadNamedDouble("TOFFSETY"), 2.0);
    EXPECT_EQ(hero.FieldReadNamedDouble("SOFFSETZ"), 1.0);
    ASSERT_TRUE(characters.Enter("ROTATIONSPACE"));
    EXPECT_EQ(hero.FieldReadNamedInt("ORDER"), 2);
    EXPECT_EQ(hero.FieldReadNamedInt("XMINENABLE"), 1);
    EXPECT_EQ(hero.FieldReadNamedInt("YMINENABLE"), 0);
    double min[3] = {};
    hero.FieldReadNamedDoubles("MIN", min, nullptr, 3);
    EXPECT_EQ(min[2], -30.0);
}

TEST_F(KWriterRud6CharactersTest, AnInstanceTextureEqualToItsTextureKeepsOnlyItsTail)
{
    BuildCharacters();
    const std::string path = Path("instance.rud");
    ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteError;
    KWrittenFile file(path);
    ASSERT_TRUE(EnterObject(file, "Texture", "Texture::Wood"));
    // Eleven names are asked for and two come back. The file name and the cropping were set on the
    // instance to the same values as on "Wood", so they do not count as a difference and are not
    // written.
    EXPECT_EQ(FieldNames(file.Rud(), {"Type", "Version", "TextureName", "Properties60", "Media",
                                      "FileName", "RelativeFilename", "ModelUVTranslation",
                                      "ModelUVScaling", "Texture_Alpha_Source", "Cropping"}),
              (std::vector<std::string>{"Version", "Properties60"}));
}

// --- Media -----------------------------------------------------------------

// The video block's fields, when it has them: "RelativeFilename" and
// "Content" (its byte count).
struct KVideoFields {
    bool mRelativeFilename = false;
    bool mContent = false;
};

// Both flags are false too when the video's block itself is missing. The tests that expect no
// content therefore also expect the relative file name, which proves that the block is there.
KVideoFields VideoFields(const std::string& path, const char* video)
{
    KWrittenFile file(path);
    KVideoFields fields;
    if (!EnterObject(file, "Video", video))
        return fields;
    fields.mRelativeFilename = file.Rud().FieldReadBegin("RelativeFilename");
    fields.mContent = file.Rud().FieldReadBegin("Content");
    return fields;
}

TEST_F(KWriterRud6ObjectsTest, EmbeddedMediaGoIntoBinaryFilesOnlyAndComeBackByteForByte)
{
    BuildObjects();
    // The option sits in the shared settings and not in a writer, so it holds for both writes of
    // this test, and the difference between them comes from the file form alone.
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Rud|EMBEDDED", true);
    const std::string ascii = Path("sub/ascii.rud");
    ASSERT_TRUE(WriteDocument(mSource, ascii, KRudWriterRud6::eASCII)) << mWriteError;
    EXPECT_TRUE(VideoFields(ascii, "Video::Clip").mRelativeFilename);
    EXPECT_FALSE(VideoFields(ascii, "Video::Clip").mContent);

    const std::string path = Path("sub/scene.rud");
    ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteError;
    EXPECT_TRUE(VideoFields(path, "Video::Clip").mContent);
    Path("sub/scene.rdm/clip.png");
    ASSERT_TRUE(ReadPath(path)) << mReader->GetLastErrorString();
    const KRudVideo* video = nullptr;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudVideo>(mScene); ++i)
        video = KRudObject::GetSrcObject<KRudVideo>(mScene, i);
    ASSERT_TRUE(video);
    const std::string extracted = video->GetFileName().Buffer();
    // The reader has to have put the media into a file of its own. Were the two names equal, the
    // comparison below would hold the source file against itself and prove nothing.
    EXPECT_NE(extracted, mMediaPath);
    EXPECT_EQ(FileBytes(extracted), FileBytes(mMediaPath));
}

TEST_F(KWriterRud6ObjectsTest, AConverterKeepingTheNameLeavesTheUsersFileAlone)
{
    BuildObjects();
    KRudImageConverter* converter = KRudImageConverter::Create(mManager, "");
    ASSERT_TRUE(converter->AddRoutine("png", MakePixels));
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Rud|EMBEDDED", true);
    // The bytes and the number of temporary files are noted before the write. The converter works
    // under the same image name, so the write must neither change the user's file nor leave a
    // temporary one behind.
    const std::vector<char> before = FileBytes(mMediaPath);
    const int temporary = TemporaryFiles("krudwriter");

    const std::string path = Path("converted.rud");
    ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteError;
    EXPECT_EQ(FileBytes(mMediaPath), before);
    // The video in the scene must still name the user's file after the write, and not the
    // converted image that went into the document.
    EXPECT_STREQ(mVideo->GetFileName().Buffer(), mMediaPath.c_str());
    EXPECT_EQ(TemporaryFiles("krudwriter"), temporary);
    // The converted image went in, as TIFF.
    KWrittenFile file(path);
    ASSERT_TRUE(EnterObject(file, "Video", "Video::Clip"));
    ASSERT_TRUE(file.Rud().FieldReadBegin("Content"));
    // The size is only checked to be above zero: the content is the converted image, so it cannot
    // be compared with the bytes of the source file.
    EXPECT_GT(file.Rud().FieldReadGetCount(), 0);
}

// A media file that is not there is written by its names, as without
// embedding, and named in a warning; the write succeeds with no error.
TEST_F(KWriterRud6ObjectsTest, AMissingMediaFileIsWarnedOfAndTheNextVideoIsWritten)
{
    BuildObjects();
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Rud|EMBEDDED", true);
    KRudVideo* missing = KRudVideo::Create(mManager, "Gone");
    missing->SetFileName((mFolder + "gone.png").c_str());
    // The missing one first.
    mSource->RemoveMember(mVideo);
    // Re-adding the good video after the missing one fixes the order of writing, so its embedded
    // content shows that the writer went on after the warning.
    mSource->AddMember(missing);
    mSource->AddMember(mVideo);

    const std::string path = Path("missing.rud");
    EXPECT_TRUE(WriteDocument(mSource, path));
    EXPECT_EQ(mWriteError, -1);
    EXPECT_NE(mWriteWarnings.find(mFolder + "gone.png"), std::string::npos) << mWriteWarnings;
    EXPECT_TRUE(VideoFields(path, "Video::Clip").mContent);
    // The block of the missing video is still written with its name and lacks just the content.
    EXPECT_TRUE(VideoFields(path, "Video::Gone").mRelativeFilename);
    EXPECT_FALSE(VideoFields(path, "Video::Gone").mContent);
}

// A scene may name any file as its media: only images go into the file;
// anything else is left out with a warning naming it, and the write goes on.
TEST_F(KWriterRud6ObjectsTest, MediaThatAreNoImagesAreLeftOutWithAWarningNamingThem)
{
    BuildObjects();
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Rud|EMBEDDED", true);
    const std::string secret = "root:x:0:0:root:/root:/bin/bash\n";
    const std::string notes = MediaFile("notes.png", secret);
    const std::string portrait = Path("portrait.png");
    // The link has a picture's name and leads to the text file, so judging by the name of the link
    // would not do. Like mkfifo below, symlink returns 0 on success.
    ASSERT_EQ(symlink(notes.c_str(), portrait.c_str()), 0);
    const std::string pipe = Path("pipe.png");
    // Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does
    // here, so a writer that simply opened the file would hang instead of giving the warning.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Each row defeats a different shortcut: "Notes" has the right ending but holds text,
    // "Signature" starts with the eight bytes of a PNG signature and goes on as text, "Portrait"
    // is a symbolic link and "Pipe" is not a regular file.
    const struct {
        const char* mVideo;
        std::string mFile;
    } leaks[] = {
        {"Notes", notes},
        {"Signature", MediaFile("signature.png", std::string("\x89PNG\r\n\x1a\n", 8) + secret)},
        {"Portrait", portrait},
        {"Pipe", pipe},
    };
    for (const auto& leak : leaks) {
        KRudVideo* video = KRudVideo::Create(mManager, leak.mVideo);
        video->SetFileName(leak.mFile.c_str());
        mSource->AddMember(video);
    }

    const std::string path = Path("leaks.rud");
    ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteError;
    EXPECT_EQ(mWriteError, -1);
    for (const auto& leak : leaks) {
        SCOPED_TRACE(leak.mVideo);
        EXPECT_NE(mWriteWarnings.find("Media file \"" + leak.mFile + "\" (video \"" + leak.mVideo +
                                      "\") is not an image; it is not embedded.\n"),
                  std::string::npos)
            << mWriteWarnings;
        const KVideoFields fields = VideoFields(path, ("Video::" + std::string(leak.mVideo)).c_str());
        EXPECT_TRUE(fields.mRelativeFilename);
        EXPECT_FALSE(fields.mContent);
    }
    // The real image of the scene is embedded in the same write, so the missing content of the
    // others is not due to embedding being switched off.
    EXPECT_TRUE(VideoFields(path, "Video::Clip").mContent);
    const std::vector<char> bytes = FileBytes(path);
    // The text is searched for in the bytes of the whole file, so it would be found wherever it
    // had been written and not just in a "Content" field.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), secret.begin(), secret.end()), bytes.end());
}

// A write past a size limit of the format fails with the limit's own
// message, not "Out of disk space": here an image to embed of more than the
// 2 GiB a value of a binary file holds (sparse: it takes no room).
TEST_F(KWriterRud6ObjectsTest, EmbeddingPastTheFormatsLimitFailsAsTooLarge)
{
    BuildObjects();
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Rud|EMBEDDED", true);
    // The size is 2147483648 + 1 bytes, one more than 2 GiB. The shift is done in 64 bits because
    // the result does not fit a 32-bit int. The file is put at the path that the video "Clip"
    // already names.
    ASSERT_TRUE(MakeSparseImage(mMediaPath, (int64_t(1) << 31) + 1));
    const std::string path = Path("huge.rud");
    EXPECT_FALSE(WriteDocument(mSource, path));
    EXPECT_EQ(mWriteError, KRudWriter::eUNIDENTIFIED_ERROR);
    EXPECT_EQ(mWriteErrorText, "Embedded file too large");
    // A failed write must not leave a partial file under the name asked for.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// --- Takes -----------------------------------------------------------------

// The "Channel" values of a block of a take, in order.
std::vector<std::string> Channels(KRud& rud)
{
    // Reading runs on until no "Channel" is left in the current block and does not go into their
    // own blocks. A caller that wants to read the same channels again has to reset the position
    // first.
    std::vector<std::string> channels;
    while (rud.FieldReadBegin("Channel")) {
        channels.push_back(rud.FieldReadString());
        rud.FieldReadEnd();
    }
    return channels;
}


// The take names of the main "Takes" block and of the summary's.
std::vector<std::string> TakeNames(KRud& rud)
{
    std::vector<std::string> names;
    while (rud.FieldReadBegin("Take")) {
        names.push_back(rud.FieldReadString());
        rud.FieldReadEnd();
    }
    return names;
}

TEST_F(KWriterRud6ObjectsTest, TakesListTheSelectedTakesWithTheirSpans)
{
    KRudNode* root = mSource->GetRootNode();
    KRudNode* still = AddNode(mManager, root, "Still");
    for (const char* take : {"Default", "Idle Pose\tA", "Hidden", "Listed"})
        still->CreateTakeNode(take);
    KRudNode* spinner = AddNode(mManager, root, "Spinner");
    Animate(*spinner, "Lcl Rotation", "Listed", "X", {{2.0, 1.0f}, {3.0, 2.0f}});
    KRudTakeInfo hidden;
    hidden.mName = "Hidden";
    // Deselecting is what keeps "Hidden" out of the file, even though it has a take node and an
    // info like the tabbed take below.
    hidden.mSelect = false;
    mSource->SetTakeInfo(hidden);
    KRudTakeInfo tabbed;
    tabbed.mName = "Idle Pose\tA";
    mSource->SetTakeInfo(tabbed);

    const std::string path = Path("takes.rud");
    ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteError;
    // The scene's take infos stay as they were: none added, none filled.
    EXPECT_EQ(mSource->GetTakeInfo("Listed"), nullptr);
    EXPECT_EQ(mSource->GetTakeInfo("Idle Pose\tA")->mLocalTimeSpan.mStop.Get(), 0);

    // Spans without animation are one second, the others the scene's
    // animation in the take.
    KWrittenFile listedFile(path);
    ASSERT_TRUE(EnterTake(listedFile, "Listed"));
    // The times start at -1, a value that no span in this test has, so a span that was not read
    // cannot pass for one that starts at 0.
    KTime listedStart(-1), listedStop(-1);
    listedFile.Rud().FieldReadNamedTimeSpan("LocalTime", listedStart, listedStop);
    EXPECT_EQ(listedStart.Get(), 2 * kSecond);
    listedFile.Rud().FieldReadNamedTimeSpan("ReferenceTime", listedStart, listedStop);
    EXPECT_EQ(listedStop.Get(), 3 * kSecond);
    KWrittenFile file(path);
    ASSERT_TRUE(file.Enter("Takes"));
    // Four takes were made on "Still" and two are written: "Hidden" is deselected and "Default" is
    // left out as well. "Listed" shows that a take needs no info in the scene to be written.
    EXPECT_EQ(TakeNames(file.Rud()), (std::vector<std::string>{"Idle Pose\tA", "Listed"}));
    KWrittenFile idleFile(path);
    ASSERT_TRUE(EnterTake(idleFile, "Idle Pose\tA"));
    // The blank and the tab of the take name both become an underscore in the file name, while the
    // take's own name keeps them.
    EXPECT_STREQ(idleFile.Rud().FieldReadNamedString("FileName", "").Buffer(), "Idle_Pose_A.tak");
    KTime start(-1), stop(-1);
    idleFile.Rud().FieldReadNamedTimeSpan("LocalTime", start, stop);
    EXPECT_EQ(start.Get(), 0);
    EXPECT_EQ(stop.Get(), 46186158000LL);
    // Nothing is animated in this take, so it has a span but no model blocks.
    EXPECT_FALSE(idleFile.Rud().FieldReadBegin("Model"));
    // The summary lists the same takes.
    KWrittenFile summary(path);
    KRud& rud = summary.Rud();
    // The summary lies in an extension section, so the main section is closed before that one is
    // opened.
    rud.ProjectCloseSection();
    ASSERT_TRUE(rud.ProjectOpenExtensionSection(0));
    ASSERT_TRUE(summary.Enter("Summary") && summary.Enter("Takes"));
    EXPECT_EQ(TakeNames(rud), (std::vector<std::string>{"Idle Pose\tA", "Listed"}));
}

TEST_F(KWriterRud6ObjectsTest, ModelBlocksHoldTheAnimatedChannels)
{
    KRudNode* root = mSource->GetRootNode();
    // Animated through its mesh alone; its own curve nodes of the take come
    // first.
    KRudMesh* mesh = AddMeshNode(mManager, root, "Hull", 3, {{0, 1, 2}});
    KRudNode* hull = mesh->GetNode();
    KRudProperty pulse = KRudProperty::CreateOnObject(mesh, "Pulse", KRudGetDataType(eDT_NUMBER));
    pulse.ModifyFlag(eFLAG_ANIMATABLE, true);
    hull->CreateTakeNode("Walk");
    // Called for its effect alone: it gives the node a curve node in the take but no keys, so the
    // animation of "Hull" still comes from the mesh's "Pulse".
    hull->FindProperty("Lcl Translation").GetKFCurveNode(true, "Walk");
    Animate(*mesh, "Pulse", "Walk", nullptr, {{0.0, 1.0f}, {1.0, 0.0f}});
    // Only its rotation animated.
    KRudNode* spinner = AddNode(mManager, root, "Spinner");
    // A single key is enough to count as animation, so "Spinner" gets a model block.
    Animate(*spinner, "Lcl Rotation", "Walk", "X", {{0.0, 1.0f}});
    // Not animated in the take.
    AddNode(mManager, root, "Idle")->CreateTakeNode("Walk");

    const std::string path = Path("models.rud");
    ASSERT_TRUE(WriteDocument(mSource, path, KRudWriterRud6::eASCII)) << mWriteError;
    KWrittenFile file(path);
    ASSERT_TRUE(EnterTake(file, "Walk"));
    KRud& rud = file.Rud();
    std::vector<std::string> models;
    while (rud.FieldReadBegin("Model")) {
        models.push_back(rud.FieldReadString());
        ASSERT_TRUE(rud.FieldReadBlockBegin());
        EXPECT_EQ(rud.FieldReadNamedDouble("Version", 0.0), 1.1);
        const std::vector<std::string> channels = Channels(rud);
        // Channels has read past the last "Channel", so the position goes back to the start of the
        // block; otherwise the FieldReadBegin below would find none.
        rud.FieldReadResetPosition();
        if (models.back() == "Model::Hull") {
            // The node's "Transform" comes before the property of its mesh, and both stand in one
            // model block under the node's name.
            EXPECT_EQ(channels, (std::vector<std::string>{"Transform", "Pulse"}));
        } else {
            EXPECT_EQ(channels, std::vector<std::string>{"Transform"});
            ASSERT_TRUE(rud.FieldReadBegin("Channel") && rud.FieldReadBlockBegin());
            // Inside "Transform" just the rotation is listed, because translation and scaling have
            // no keys.
            EXPECT_EQ(Channels(rud), std::vector<std::string>{"R"});
            // Blocks and fields are closed in the reverse order of opening, which brings the
            // reader back to the level of the model for the next round.
            rud.FieldReadBlockEnd();
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
        rud.FieldReadEnd();
    }
    // "Idle" has a take node but no animated property, so it is missing here.
    EXPECT_EQ(models, (std::vector<std::string>{"Model::Hull", "Model::Spinner"}));
}

// --- Round trips -----------------------------------------------------------

class KWriterRud6ObjectsRoundTrip : public KWriterRud6CharactersTest,
                                    public ::testing::WithParamInterface<KWriteForm> {
protected:
    // Run this after BuildObjects or BuildCharacters, one of which each test calls to fill
    // mSource. The scene is written in the form of the test's parameter and read back into mScene,
    // where Read then looks.
    void RoundTrip() { RoundTripIn(GetParam(), true); }

    // Gives the first object of the type with that name in the scene read back, or null when there
    // is none. Objects of the source scene have to be looked up separately, as the materials test
    // does.
    template <class T>
    T* Read(const char* name) const
    {
        for (int i = 0; i < KRudObject::GetSrcObjectCount<T>(mScene); ++i) {
            T* object = KRudObject::GetSrcObject<T>(mScene, i);
            if (std::string(object->GetName()) == name)
                return object;
        }
        return nullptr;
    }
};

TEST_P(KWriterRud6ObjectsRoundTrip, MaterialsTexturesVideosAndLayersComeBack)
{
    BuildObjects();
    RoundTrip();
    // Every property the source materials hold comes back with its value;
    // the legacy colours the reader keeps are the one difference.
    for (const char* name : {"Clay", "Gloss", "GlossCopy", "Plain"}) {
        const KRudSurfaceMaterial* source = nullptr;
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(mSource); ++i) {
            const auto* material = KRudObject::GetSrcObject<KRudSurfaceMaterial>(mSource, i);
            if (std::string(material->GetName()) == name)
                source = material;
        }
        const KRudSurfaceMaterial* read = Read<KRudSurfaceMaterial>(name);
        ASSERT_TRUE(source && read) << name;
        // The exact class is compared, so a Phong material that came back as a plain surface
        // material would fail even if its values matched.
        EXPECT_EQ(read->GetRuntimeClassId(), source->GetRuntimeClassId()) << name;
        // The loop runs over the properties of the source, so one that exists only on the material
        // read back is not reported.
        for (KRudProperty p = source->GetFirstProperty(); p.IsValid(); p = source->GetNextProperty(p)) {
            const KRudProperty back = read->FindProperty(p.GetName().Buffer());
            ASSERT_TRUE(back.IsValid()) << name << " " << p.GetName().Buffer();
            EXPECT_TRUE(back.CompareValue(p)) << name << " " << p.GetName().Buffer();
        }
    }
    const KRudObject* instantiated = Read<KRudSurfaceMaterial>("GlossCopy")->GetReferenceTo();
    ASSERT_TRUE(instantiated);
    EXPECT_STREQ(instantiated->GetName(), "Gloss");
    // Read back through the reference to the document it was written from.
    EXPECT_TRUE(instantiated->Is(KRudSurfacePhong::ClassId));
    EXPECT_STREQ(Read<KRudSurfaceMaterial>("Plain")->GetShadingModel().Get().Buffer(), "Toon");
    EXPECT_TRUE(HasProperty(*Read<KRudSurfaceMaterial>("Gloss"), "Reflectivity"));

    for (int i = 1; i <= 4; ++i) {
        const std::string name = "Crop" + std::to_string(i);
        // The names count from 1 and the vector from 0.
        const KRudTexture* source = mTextures[static_cast<size_t>(i - 1)];
        const KRudTexture* texture = Read<KRudTexture>(name.c_str());
        ASSERT_TRUE(texture) << name;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(texture->GetCropping(c), source->GetCropping(c)) << name << " " << c;
        EXPECT_EQ(texture->GetUVTranslation()[0], 0.25 * i);
        EXPECT_EQ(texture->GetAlphaSource(), source->GetAlphaSource());
        EXPECT_STREQ(texture->GetMediaName().Buffer(), "Clip");
        EXPECT_STREQ(texture->GetFileName(), mMediaPath.c_str());
    }
    // The texture has to be the one read into mScene: a connection is a link between objects, so
    // having the right name would not be enough.
    EXPECT_TRUE(Read<KRudSurfaceMaterial>("Gloss")->FindProperty("DiffuseColor").IsConnectedSrcObject(
        Read<KRudTexture>("Crop1")));
    const KRudVideo* video = Read<KRudVideo>("Clip");
    ASSERT_TRUE(video);
    EXPECT_STREQ(video->GetFileName().Buffer(), mMediaPath.c_str());

    KRudLayeredTexture* stack = Read<KRudLayeredTexture>("Stack");
    ASSERT_TRUE(stack);
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(stack), 2);
    EXPECT_STREQ(KRudObject::GetSrcObject<KRudTexture>(stack, 1)->GetName(), "Crop3");
    // -1 is none of the modes used, so the expected 3 has to come from the call. It belongs to
    // layer 1, which is "Crop3".
    int mode = -1;
    ASSERT_TRUE(stack->GetTextureBlendMode(1, mode));
    EXPECT_EQ(mode, 3);
}

TEST_P(KWriterRud6ObjectsRoundTrip, SkinAndClusterComeBack)
{
    BuildObjects();
    RoundTrip();
    KRudSkin* skin = Read<KRudSkin>("Skin");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->GetDeformAccuracy(), 42.0);
    ASSERT_EQ(skin->GetClusterCount(), 1);
    // The skin was found by name above; here it has to be the same object that hangs on the mesh,
    // which shows that the connection came back as well.
    EXPECT_EQ(mScene->FindNodeByName("Ship")->GetMesh()->GetDeformer(0), skin);
    const KRudCluster* cluster = skin->GetCluster(0);
    EXPECT_STREQ(cluster->GetName(), "Bone");
    EXPECT_EQ(cluster->GetLink(), mScene->FindNodeByName("Sun"));
    EXPECT_EQ(cluster->GetLinkMode(), KRudCluster::eTOTAL1);
    EXPECT_STREQ(cluster->GetUserData().Buffer(), "data");
    ASSERT_EQ(cluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(cluster->GetControlPointIndices()[1], 3);
    EXPECT_EQ(cluster->GetControlPointWeights()[1], 0.75);
    const KRudAffineMatrix link = cluster->GetTransformLinkMatrix();
    // Equal bytes are a fair demand here because translation 0, 1, 0 and scale 2 without a
    // rotation give entries that are exact in binary.
    EXPECT_EQ(0, memcmp(link.Data(), mCluster->GetTransformLinkMatrix().Data(), 16 * sizeof(double)));
    const KRudAffineMatrix transform = cluster->GetTransformMatrix();
    const KRudAffineMatrix expected = mCluster->GetTransformMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(transform.Data()[i], expected.Data()[i], 1e-12) << i;
}

TEST_P(KWriterRud6ObjectsRoundTrip, TakesComeBackWithTheirSpansAndCurves)
{
    BuildObjects();
    RoundTrip();
    const KRudTakeInfo* walk = mScene->GetTakeInfo("Walk");
    ASSERT_TRUE(walk);
    EXPECT_STREQ(walk->mDescription.Buffer(), "a walk");
    // The spans of the scene's animation in the take: 0 to 4 seconds.
    EXPECT_EQ(walk->mLocalTimeSpan.mStart.Get(), 0);
    EXPECT_EQ(walk->mLocalTimeSpan.mStop.Get(), 4 * kSecond);
    EXPECT_EQ(walk->mReferenceTimeSpan.mStop.Get(), 4 * kSecond);
    const KRudTakeInfo* run = mScene->GetTakeInfo("Run");
    ASSERT_TRUE(run);
    // These are the spans given with the take info, 1 to 5 and 0 to 6 seconds, although the keys
    // of "Run" end at 0.5 seconds.
    EXPECT_EQ(run->mLocalTimeSpan.mStart.Get(), kSecond);
    EXPECT_EQ(run->mReferenceTimeSpan.mStop.Get(), 6 * kSecond);

    KRudNode* sourceSun = mSource->FindNodeByName("Sun");
    KRudNode* sun = mScene->FindNodeByName("Sun");
    ExpectSameKeys(sourceSun->FindProperty("Lcl Translation").GetKFCurve("X", "Walk"),
                   sun->FindProperty("Lcl Translation").GetKFCurve("X", "Walk"), "walk T");
    ExpectSameKeys(sourceSun->FindProperty("Lcl Rotation").GetKFCurve("Y", "Walk"),
                   sun->FindProperty("Lcl Rotation").GetKFCurve("Y", "Walk"), "walk R");
    ExpectSameKeys(sourceSun->FindProperty("Lcl Rotation").GetKFCurve("Z", "Run"),
                   sun->FindProperty("Lcl Rotation").GetKFCurve("Z", "Run"), "run R");
    ExpectSameKeys(mClay->FindProperty("Glow").GetKFCurve(nullptr, "Walk"),
                   Read<KRudSurfaceMaterial>("Clay")->FindProperty("Glow").GetKFCurve(nullptr, "Walk"),
                   "material");
    ExpectSameKeys(mTextures[0]->FindProperty("Translation").GetKFCurve("X", "Walk"),
                   Read<KRudTexture>("Crop1")->FindProperty("Translation").GetKFCurve("X", "Walk"),
                   "texture");
}

TEST_P(KWriterRud6ObjectsRoundTrip, PosesSelectionsConstraintsAndCharactersComeBack)
{
    BuildCharacters();
    RoundTrip();
    // Both nodes are taken from the scene read back, so the pointer comparisons below show that
    // poses, sets and links lead to its nodes and not to those of the source.
    KRudNode* sun = mScene->FindNodeByName("Sun");
    KRudNode* ship = mScene->FindNodeByName("Ship");
    for (const bool bind : {true, false}) {
        const KRudPose* pose = Read<KRudPose>(bind ? "BindPose" : "Rest");
        ASSERT_TRUE(pose) << bind;
        EXPECT_EQ(pose->IsBindPose(), bind);
        ASSERT_EQ(pose->GetCount(), 2);
        EXPECT_EQ(pose->GetNode(0), sun);
        EXPECT_EQ(pose->GetNode(1), ship);
        EXPECT_EQ(pose->GetMatrix(0)[3][0], 4.0);
        EXPECT_EQ(pose->IsLocalMatrix(0), !bind);
    }
    KRudSelectionNode* pick = Read<KRudSelectionNode>("Pick");
    ASSERT_TRUE(pick);
    ASSERT_EQ(pick->mVertexIndexArray.GetCount(), 2);
    EXPECT_EQ(pick->mVertexIndexArray[1], 2);
    EXPECT_EQ(KRudProperty(pick->GetRootProperty()).GetSrcObject(0), ship);
    KRudSelectionSet* set = Read<KRudSelectionSet>("Set");
    ASSERT_TRUE(set);
    const KRudProperty members(set->GetRootProperty());
    EXPECT_TRUE(members.IsConnectedSrcObject(pick));
    EXPECT_TRUE(members.IsConnectedSrcObject(sun));

    // The object is looked up by its base class and then cast, so the assertion also shows that it
    // came back as a parent constraint and not just as some constraint of that name.
    auto* follow = KRudCast<KRudConstraintParent>(Read<KRudConstraint>("Follow"));
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->GetConstraintSource(0), sun);
    // 30.0 is the first number of "Sun.Offset R" and 1.0 that of "Sun.Offset T", so swapped
    // offsets would fail.
    EXPECT_EQ(follow->GetRotationOffset(sun)[0], 30.0);
    EXPECT_EQ(follow->GetTranslationOffset(sun)[0], 1.0);

    auto* hero = KRudCast<KRudCharacter>(Read<KRudConstraint>("Hero"));
    ASSERT_TRUE(hero);
    KRudCharacterLink hips;
    const int hipsId = KRudCharacter::GetCharacterGroupElementByIndex(KRudCharacter::eGROUP_BASE, 0);
    ASSERT_TRUE(hero->GetCharacterLink(hipsId, &hips));
    EXPECT_EQ(hips.mNode, sun);
    EXPECT_EQ(hips.mOffsetT[1], 2.0);
    EXPECT_EQ(hips.mRotOrder, 2);
    EXPECT_EQ(hips.mRLimits.GetMin()[2], -30.0);
    // BuildCharacters sets no reference link, so none may appear after reading, even though the
    // file holds an empty block for it. Only its presence is asked for, hence no link to fill.
    EXPECT_FALSE(hero->GetCharacterLink(KRudCharacter::eLINK_REFERENCE, nullptr));
}

// Each TEST_P above runs once per form. The lambda supplies the last part of the test's name, so
// the form names have to be unique and made of letters, digits or underscores, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P(Forms, KWriterRud6ObjectsRoundTrip,
                         ::testing::Values(KWriteForm{"Binary", KRudWriterRud6::eBINARY},
                                           KWriteForm{"Ascii", KRudWriterRud6::eASCII},
                                           KWriteForm{"Encrypted", KRudWriterRud6::eENCRYPTED}),
                         [](const ::testing::TestParamInfo<KWriteForm>& info) {
                             return std::string(info.param.mName);
                         });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
