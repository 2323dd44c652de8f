// The scene-level sections of an RUD 5 file: media, camera switcher, takes
// with their animation, gobos, poses and document information, scene
// settings and the summary.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudgoboinfo.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmediaembed.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsharedblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakelist.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudsdk_20102 {

namespace {

// The rule that WriteCommentTitle puts under each title.
const char kDashes52[] = "----------------------------------------------------";

// Puts out three comment lines: the title, the rule of dashes and an empty one. WriteTakes calls
// it inside a take, ahead of the models, the textures and the materials.
void WriteCommentTitle(KRud& rud, const char* title)
{
    rud.WriteComment(title);
    rud.WriteComment(kDashes52);
    rud.WriteComment("");
}

// The media files and their names, as the naming pass meets them.
struct KMediaList {
    // mPaths, mNames and mUsers run in parallel: index i is the same file in each, and mPathIndex
    // gives that i for a path. Name appends to all three together, and WriteMedia relies on this
    // when it reads names and users by the position in mPaths.
    std::vector<KString> mPaths;
    std::vector<KString> mNames;
    // Who shows each media, as warnings name them (KRudAddMediaUser).
    std::vector<KString> mUsers;
    // Keyed by the exact text of the path, so one file spelled in two ways counts as two media.
    std::unordered_map<std::string, size_t> mPathIndex;
    // The same names as mNames, held as a set so that the search for a free number need not scan
    // the list.
    std::unordered_set<std::string> mNameSet;

    // The name of the file at path, which the user of that kind shows: the
    // one given before, else base, or base followed by the first number
    // that makes it unique. base when either is empty.
    KString Name(const KString& path, const KString& base, const char* kind, const char* user)
    {
        // Nothing is entered here, so a texture or camera without a usable path adds no "Video"
        // block and takes no name away from a later file.
        if (path.IsEmpty() || base.IsEmpty())
            return base;
        // A known path keeps the name of its first user, whatever base is passed now. WriteMedia
        // names textures before cameras, so a camera background that shows a texture's file takes
        // over the texture's media name, and only the list of users grows.
        const auto known = mPathIndex.find(path.Buffer());
        if (known != mPathIndex.end()) {
            KRudAddMediaUser(mUsers[known->second], kind, user);
            return mNames[known->second];
        }
        KString name = base;
        // Each try starts again from base, so numbers do not pile up: three different paths with
        // the base "wood" become "wood", "wood1" and "wood2", not "wood12". Numbered names enter
        // the set as well, so a later file whose own base is "wood1" becomes "wood11".
        for (int number = 1; mNameSet.count(name.Buffer()) > 0; ++number) {
            name = base;
            name.AppendInt(number);
        }
        // The size is read before the path is pushed, which makes it the index the new entry is
        // about to get. Moving this below the push_back would point every path one place too far.
        mPathIndex.emplace(path.Buffer(), mPaths.size());
        mNameSet.insert(name.Buffer());
        mPaths.push_back(path);
        mNames.push_back(name);
        // Starts an empty user list for the new file, so that mUsers.back() on the next line
        // belongs to it and not to the file before.
        mUsers.emplace_back();
        KRudAddMediaUser(mUsers.back(), kind, user);
        return name;
    }
};

// The first curve of node or below it.
KFCurve* FirstCurve(KFCurveNode& node)
{
    // Depth first: a curve on the node itself wins over those of its children, and children are
    // searched in index order. Null means that the whole subtree has no curve.
    if (node.GetCurve())
        return node.GetCurve();
    for (int i = 0; i < node.GetCount(); ++i) {
        if (KFCurveNode* child = node.Get(i)) {
            if (KFCurve* curve = FirstCurve(*child))
                return curve;
        }
    }
    return nullptr;
}

// The channel named name anywhere below node.
KFCurveNode* FindChannel(KFCurveNode& node, const char* name)
{
    // The name is wrapped in a KString so that == compares the text; two plain character pointers
    // would be compared by address. The node itself is tested before its children.
    if (KString(node.GetName()) == name)
        return &node;
    for (int i = 0; i < node.GetCount(); ++i) {
        if (KFCurveNode* child = node.Get(i)) {
            if (KFCurveNode* found = FindChannel(*child, name))
                return found;
        }
    }
    return nullptr;
}

// The material's "Shininess" channel in the take: its property's, else one
// of that name in the take's tree.
KFCurve* ShininessCurve(KRudObject& material, const KString& take, KFCurveNode* tree)
{
    // The tree is searched only when the property yields no channel. A property channel that
    // exists but holds no curve ends the search with null, and KShininessScale then does nothing.
    KRudProperty property = material.FindProperty("Shininess");
    KFCurveNode* channel = property.IsValid() ? property.GetKFCurveNode(false, take.Buffer()) : nullptr;
    if (!channel && tree)
        channel = FindChannel(*tree, "Shininess");
    return channel ? FirstCurve(*channel) : nullptr;
}

// Multiplies the material's "Shininess" curve by 100 for the length of the
// store, the scale files keep it in, and then puts the curve back exactly
// as it was: scaling back by 0.01 would not give every value back.
class KShininessScale {
public:
    // A null curve is allowed and makes both the constructor and the destructor do nothing.
    // Otherwise the curve is borrowed, not owned, and must outlive this object.
    explicit KShininessScale(KFCurve* curve) : mCurve(curve)
    {
        if (!mCurve)
            return;
        // The copy has to be taken before the scaling, since it is what the destructor restores. A
        // key of 0.2 stands at 20 while the object lives.
        mSaved.CopyFrom(*mCurve);
        mCurve->KeyScaleValues(false, 100.0f);
    }
    ~KShininessScale()
    {
        if (mCurve)
            mCurve->CopyFrom(mSaved);
    }
    // A copy would put the curve back when it died, while the first object still counted on the
    // scaled values.
    KShininessScale(const KShininessScale&) = delete;
    KShininessScale& operator=(const KShininessScale&) = delete;

private:
    KFCurve* mCurve;
    KFCurve mSaved;
};

// The nodes whose default attribute is a T, with it: the scene's nodes in
// their order, or with fromRoot those below the root, parents first.
template <class T>
std::vector<std::pair<KRudNode*, T*>> NodesHolding(KRudScene& scene, bool fromRoot)
{
    // Only a node's default attribute is looked at, so a T held in some other way is not found.
    // The order of the result matters to the callers: WriteSwitcher lists cameras in it and
    // WriteGobos numbers lights from its end.
    std::vector<std::pair<KRudNode*, T*>> found;
    const auto add = [&found](KRudNode& node) {
        if (T* attribute = KRudCast<T>(node.GetNodeAttribute()))
            found.emplace_back(&node, attribute);
    };
    if (fromRoot) {
        KRudVisitNodes(*scene.GetRootNode(), add);
    } else {
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(&scene); ++i)
            add(*KRudObject::GetSrcObject<KRudNode>(&scene, i));
    }
    return found;
}

}  // namespace

// Works in two passes. The first gives each texture and camera background its media name and sets
// it on the object; the second writes one "Video" block for each distinct path collected. Naming
// must be complete first, because the warnings of the second pass list all users of a file.
void KRudWriterRud::WriteMedia(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    KMediaList media;
    KArrayTemplate<KRudTexture*> textures;
    scene.FillTextureArray(textures);
    for (KRudTexture* texture : textures) {
        // A texture named by its relative name alone names a file beside
        // the file written, as the RUD 6 writer reads it.
        const char* relative = texture->GetRelativeFileName();
        // The file name is preferred, and the relative name is resolved against the written file
        // only when it is the sole one set. With both empty the first branch is taken, so
        // GetFullPath is not asked about an empty name.
        const KString path = *texture->GetFileName() || !*relative
                                 ? KRudPathClean(texture->GetFileName())
                                 : rud.GetFullPath(relative);
        const KString base = KRudPathGetFileName(path.Buffer(), false);
        // Recorded before SetMediaName, because the capture takes the name the texture has at this
        // moment; after the call it would keep the new one.
        mPreparation.Record([texture, kept = texture->GetMediaName()] { texture->SetMediaName(kept.Buffer()); });
        texture->SetMediaName(media.Name(path, base, "texture", texture->GetName()).Buffer());
    }
    for (const auto& [node, camera] : NodesHolding<KRudCamera>(scene, false)) {
        const KString path = KRudPathClean(camera->GetBackgroundFileName());
        const KString base = KRudPathGetFileName(path.Buffer(), true);
        // The bound name is captured through an initialiser because a C++17 lambda cannot capture
        // a structured binding directly. As with textures, the former name must be taken before
        // the new one is set.
        mPreparation.Record([camera = camera, kept = KString(camera->GetBackgroundMediaName())] {
            camera->SetBackgroundMediaName(kept.Buffer());
        });
        camera->SetBackgroundMediaName(media.Name(path, base, "camera", node->GetName()).Buffer());
    }

    // Embedding needs both the option and a binary file. When it is asked for in a file that is
    // not binary, each media gets a warning below and is written by its names alone.
    const bool embedding = KRudExportEmbeddingAsked() && rud.IsBinary();
    rud.FieldWriteBegin("Media");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteBegin("Video");
    rud.FieldWriteBlockBegin();
    for (size_t i = 0; i < media.mPaths.size(); ++i) {
        const KString& path = media.mPaths[i];
        rud.FieldWriteBegin("Video");
        rud.FieldWriteKString(media.mNames[i]);
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedString("Type", "Clip");
        const KString relativeName = rud.GetRelativePath(path.Buffer());
        // Stays null unless embedding is on, which separates the cases below: ready content is
        // written, content that is not ready is reported with the file's users, and no content
        // means only the two file names go out.
        std::unique_ptr<KRudMediaEmbedding> content;
        if (embedding)
            content = std::make_unique<KRudMediaEmbedding>(mManager, path, relativeName.Buffer());
        else if (KRudExportEmbeddingAsked())
            KRudWarnMediaNotEmbeddable(path, media.mUsers[i], mWarnings);
        const bool embedded = content && content->IsReady();
        if (embedded) {
            rud.FieldWriteNamedInt("Version", 101);
            rud.FieldWriteNamedBool("OriginalFormat", content->GetOriginalFormat());
            rud.FieldWriteNamedKString("OriginalFilename", content->GetOriginalFileName());
        }
        rud.FieldWriteNamedKString("Filename", path);
        rud.FieldWriteNamedKString("RelativeFilename", relativeName);
        if (embedded) {
            rud.FieldWriteBegin("Content");
            // A failure only sets the error. The "Content" field is still closed and the loop goes
            // on, so begins and ends stay paired.
            if (!content->WriteContent(rud))
                mError.SetLastErrorID(eOUT_OF_MEMORY_FOR_EMBEDDING);
            rud.FieldWriteEnd();
        } else if (content) {
            content->ReportNotReady(media.mUsers[i], mWarnings, mError);
        }
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    // Counts distinct files, not users: three textures showing one file add 1. WriteSummary passes
    // this number on, so WriteMedia has to run before it.
    mMediaCount = int(media.mPaths.size());
}

void KRudWriterRud::WriteSwitcher(KRudScene& scene)
{
    // A stereo camera is listed as the camera it is written as.
    const auto cameras = NodesHolding<KRudCamera>(scene, true);
    // Without any camera below the root the whole section is left out, rather than written empty.
    if (cameras.empty())
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin("Switcher");
    rud.FieldWriteBlockBegin();
    // The scene may have no switcher node; the block then holds the camera names alone.
    if (KRudNode* switcher = KRudCameraSwitcherNode(&scene))
        WriteModelBody(*switcher, KBody::eSWITCHER);
    rud.FieldWriteBegin("CameraIndexName");
    for (const auto& [node, camera] : cameras) {
        // A camera without a name is listed by its node's.
        if (*SceneName(*camera) == '\0') {
            // The former name must be recorded before SetName replaces it. The change is made on
            // the camera itself because GetNameWithTypePrefix below builds the listed name from
            // it.
            mPreparation.RecordName(*camera);
            camera->SetName(node->GetName());
        }
        rud.FieldWriteKString(camera->GetNameWithTypePrefix());
    }
    rud.FieldWriteEnd();
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud::ComputeAnimationFlags(KRudScene& scene)
{
    KArrayTemplate<KRudTexture*> textures;
    scene.FillTextureArray(textures);
    for (KRudTexture* texture : textures) {
        // The values are positional, in the order translation, rotation, scaling, alpha. Whoever
        // changes the order here must change it for the users of the map too. Assigning by key
        // means that a second run replaces an object's flags instead of adding to them.
        mTextureAnimationFlags[texture] = {
            KRudChannelHasKeys(*texture, "Translation", true), KRudChannelHasKeys(*texture, "Rotation", true),
            KRudChannelHasKeys(*texture, "Scaling", true), KRudChannelHasKeys(*texture, "Alpha")};
    }
    KArrayTemplate<KRudSurfaceMaterial*> materials;
    scene.FillMaterialArray(materials);
    for (KRudSurfaceMaterial* material : materials) {
        // Positional as well: the four colours first, then opacity, shininess and reflectivity.
        mMaterialAnimationFlags[material] = {
            KRudChannelHasKeys(*material, "Ambient", true),  KRudChannelHasKeys(*material, "Diffuse", true),
            KRudChannelHasKeys(*material, "Specular", true), KRudChannelHasKeys(*material, "Emissive", true),
            KRudChannelHasKeys(*material, "Opacity"),        KRudChannelHasKeys(*material, "Shininess"),
            KRudChannelHasKeys(*material, "Reflectivity")};
    }
}

void KRudWriterRud::WriteTakes(KRudScene& scene)
{
    for (const KRudTakeNodeContainer* object : KRudShadowedDefaultTakes(scene))
        Warn(*object, "has its default take written only in the takes it has none of: the file's take \"Default\" "
                      "holds its take \"\", which reads back as its default take");
    KRud& rud = *mFileObject;
    // Textures and materials are gathered once, ahead of the takes, and the callback uses the same
    // arrays by reference, so each take lists them in the same order.
    KArrayTemplate<KRudTexture*> textures;
    scene.FillTextureArray(textures);
    KArrayTemplate<KRudSurfaceMaterial*> materials;
    scene.FillMaterialArray(materials);
    KRudWriteTakes(rud, scene, &scene, nullptr, [&](KRudTakeInfo& take) {
        WriteCommentTitle(rud, "Models animation");
        // Every block of the take holds the take's channels: those written
        // anew are worked out first. The switcher's node leads, once.
        KRudNode& root = *scene.GetRootNode();
        // Must come before the first WriteTakeBlock of the take, as that method looks up each
        // node's rewritten transform in mTakeTransforms.
        PlaceNodesInTake(root, take);
        KRudNode* switcher = KRudCameraSwitcherNode(&scene);
        if (switcher)
            WriteTakeBlock(*switcher, "Model", take.mName);
        // The root gets no block, and the switcher is passed over because it was written just
        // above; without that test it would appear twice in the take.
        KRudVisitNodes(root, [&](KRudNode& node) {
            if (&node != &root && &node != switcher)
                WriteTakeBlock(node, "Model", take.mName);
        });
        WriteCommentTitle(rud, "Textures animation");
        for (KRudTexture* texture : textures)
            WriteTakeBlock(*texture, "Texture", take.mName);
        WriteCommentTitle(rud, "Materials animation");
        for (KRudSurfaceMaterial* material : materials)
            WriteTakeBlock(*material, "Material", take.mName);
    });
}

void KRudWriterRud::WriteTakeBlock(KRudTakeNodeContainer& object, const char* kind,
                                   const KString& take)
{
    // A node that moves otherwise in the file has its transform channels
    // written anew for the take, whatever take it plays there.
    const auto written = mTakeTransforms.find(KRudCast<KRudNode>(&object));
    // Stays null for an object with no entry in the map; its channels are then written without a
    // replacement transform.
    KFCurveNode* transform = written != mTakeTransforms.end() ? written->second.get() : nullptr;
    const char* played = KRudPlayedTake(object, take.Buffer());
    // A block is written if the object plays a take here or has a rewritten transform. Only when
    // both are missing is it left out, so a still object takes no space in the take.
    if (!played && !transform)
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin(kind);
    rud.FieldWriteKString(object.GetNameWithTypePrefix());
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedDouble("Version", 1.1);
    // Without a take it plays, the transform alone: the others are its
    // values, which the reader's copy of its default take holds.
    KRudTakeNode* takeNode = played ? object.GetCurrentTakeNode() : nullptr;
    // Serves only as the fallback place where ShininessCurve looks for the channel; the channels
    // themselves are written by take name.
    KFCurveNode* tree = takeNode ? takeNode->GetKFCurveNode() : nullptr;
    // The name of the take the object plays can differ from the one being written, so the channels
    // are looked up under the played name. The written take's name stands in only when nothing is
    // played.
    const char* channels = played ? played : take.Buffer();
    // Declared at function level so that the scaling lasts past KRudWriteObjectChannels and is
    // undone on return. Inside the if below it would end before the curve is written. It is
    // optional because only materials need it, and emplace builds it in place since the class
    // cannot be copied.
    std::optional<KShininessScale> shininess;
    if (object.Is(KRudSurfaceMaterial::ClassId))
        shininess.emplace(ShininessCurve(object, channels, tree));
    KRudWriteObjectChannels(rud, object, channels, false, rud.IsLegacyEncoding(), transform);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud::WriteGobos(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    // The lights are walked from last to first, and the gobos found are later written from last to
    // first again. For lights A and B sharing a picture and flags, then C with another picture, C
    // gets "gobo-0", B "gobo-1" and A reuses "gobo-1"; the file holds "gobo-1" before "gobo-0".
    const auto lights = NodesHolding<KRudLight>(scene, false);
    std::vector<KRudGoboInfo> gobos;
    std::vector<std::pair<KString, KString>> lightGobos;
    int counter = 0;
    for (auto lit = lights.rbegin(); lit != lights.rend(); ++lit) {
        const auto& [node, light] = *lit;
        // A light without a picture uses up no number and gets no "LightGobo" line.
        if (light->FileName.Get().IsEmpty())
            continue;
        KString name("gobo-");
        // The counter moves for each light with a picture, even if its gobo turns out to be a
        // repeat, so the numbers can have gaps. In the example above A uses up 2, and a new
        // picture on a light before A would become "gobo-3".
        name.AppendInt(counter++);
        KRudGoboInfo gobo(name);
        gobo.mPath = light->FileName.Get();
        gobo.mDrawFlags[0] = light->DrawGroundProjection.Get();
        gobo.mDrawFlags[1] = light->DrawVolumetricLight.Get();
        gobo.mDrawFlags[2] = light->DrawFrontFacingVolumetricLight.Get();
        // Two lights share a gobo only if the path and all three flags agree. The same picture
        // with another flag set makes a second gobo, because the flags are written with the gobo
        // and not with the light.
        const auto same = std::find_if(gobos.begin(), gobos.end(), [&](const KRudGoboInfo& made) {
            return made.mPath == gobo.mPath && std::equal(made.mDrawFlags, made.mDrawFlags + 3,
                                                          gobo.mDrawFlags);
        });
        if (same != gobos.end()) {
            name = same->mName;
        } else {
            gobos.push_back(gobo);
        }
        // Links the light to its own gobo or to the earlier equal one. The pairs keep the backward
        // order of the walk and are written that way, after all the gobos.
        lightGobos.emplace_back(node->GetNameWithTypePrefix(), name);
    }
    // Written even when no light has a picture; the block is then empty.
    rud.FieldWriteBegin("GoboManager");
    rud.FieldWriteBlockBegin();
    for (auto gobo = gobos.rbegin(); gobo != gobos.rend(); ++gobo) {
        rud.FieldWriteBegin("Gobo");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 250);
        rud.FieldWriteNamedKString("GoboName", gobo->mName);
        rud.FieldWriteNamedKString("GoboPath", gobo->mPath);
        rud.FieldWriteBegin("DrawComponent");
        // The order is fixed by the filling above: ground projection, volumetric light,
        // front-facing volumetric light, each as 1 or 0.
        for (bool flag : gobo->mDrawFlags)
            rud.FieldWriteInt(flag ? 1 : 0);
        rud.FieldWriteEnd();
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    for (const auto& [light, gobo] : lightGobos) {
        rud.FieldWriteBegin("LightGobo");
        rud.FieldWriteKString(light);
        rud.FieldWriteKString(gobo);
        rud.FieldWriteEnd();
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud::WriteSceneGenericPersistence(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin("SceneGenericPersistence");
    rud.FieldWriteBlockBegin();
    // The option governs the character poses alone; the scene's own poses and the document
    // information below are written either way.
    if (KRudExportOption(kRudExportCharacter, true))
        WriteCharacterPoses(scene);
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudPose>(&scene); ++i) {
        const KRudPose& pose = *KRudObject::GetSrcObject<KRudPose>(&scene, i);
        rud.FieldWriteBegin("Pose");
        rud.FieldWriteKString(pose.GetNameWithTypePrefix());
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedString("Type", pose.IsBindPose() ? "BindPose" : "RestPose");
        // Must equal the number of "PoseNode" blocks that follow. That is why an entry whose node
        // is null still gets a block, with an empty name, instead of being skipped.
        rud.FieldWriteNamedInt("NbPoseNodes", pose.GetCount());
        for (int entry = 0; entry < pose.GetCount(); ++entry) {
            rud.FieldWriteBegin("PoseNode");
            rud.FieldWriteBlockBegin();
            const KRudNode* node = pose.GetNode(entry);
            rud.FieldWriteNamedKString("Node", node ? node->GetNameWithTypePrefix() : KString());
            const KRudMatrix& matrix = pose.GetMatrix(entry);
            double values[16];
            for (int row = 0; row < 4; ++row) {
                // Flattens the matrix row by row: row 3, column 0 lands at index 12.
                for (int column = 0; column < 4; ++column)
                    values[row * 4 + column] = matrix[row][column];
            }
            rud.FieldWriteNamedDoubles("Matrix", values, 16);
            // Only a rest pose states whether each matrix is local; a bind pose has no such field.
            if (!pose.IsBindPose())
                rud.FieldWriteNamedBool("Local", pose.IsLocalMatrix(entry));
            rud.FieldWriteBlockEnd();
            rud.FieldWriteEnd();
        }
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    // The document information shares this block with the poses and comes last in it; a scene
    // without any simply has none written.
    if (KRudDocumentInfo* info = scene.GetDocumentInfo())
        KRudWriteSceneInfo(rud, *info, nullptr);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud::WriteGlobalSettings(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    KRudGlobalLightSettings& light = scene.GetGlobalLightSettings();
    // The light, fog, shadow and renderer sections are written before "Settings" is opened and so
    // stand beside it; the producer cameras and the time fields go inside.
    KRudWriteAmbientRenderSettings(rud, light);
    KRudWriteFogOptions(rud, light);
    KRudWriteShadowPlanes(rud, light);
    const KRudGlobalCameraSettings& cameras = scene.GetGlobalCameraSettings();
    KRudWriteRendererSetting(rud, cameras);
    rud.FieldWriteBegin("Settings");
    rud.FieldWriteBlockBegin();
    using Producer = KRudCamera* (KRudGlobalCameraSettings::*)() const;
    // Pairs each getter with the name its camera has in the file. The order of the rows is the
    // order of the "Camera" blocks, and a row must keep its getter and its name together.
    static const struct {
        Producer mProducer;
        const char* mName;
    } kProducers[] = {
        {&KRudGlobalCameraSettings::GetCameraProducerPerspective, "Producer Perspective"},
        {&KRudGlobalCameraSettings::GetCameraProducerTop, "Producer Top"},
        {&KRudGlobalCameraSettings::GetCameraProducerFront, "Producer Front"},
        {&KRudGlobalCameraSettings::GetCameraProducerRight, "Producer Right"},
        {&KRudGlobalCameraSettings::GetCameraProducerLeft, "Producer Left"},
        {&KRudGlobalCameraSettings::GetCameraProducerBack, "Producer Back"},
        {&KRudGlobalCameraSettings::GetCameraProducerBottom, "Producer Bottom"}};
    for (const auto& producer : kProducers) {
        KRudCamera* camera = (cameras.*producer.mProducer)();
        KRudNode* node = camera ? camera->GetNode() : nullptr;
        // A producer camera that is missing or has no node is skipped before its field is opened,
        // so no empty "Camera" block is left behind.
        if (!node)
            continue;
        rud.FieldWriteBegin("Camera");
        rud.FieldWriteString(producer.mName);
        rud.FieldWriteBlockBegin();
        // The same routine writes the switcher's node in WriteSwitcher; the KBody value tells it
        // which kind of body is wanted.
        WriteModelBody(*node, KBody::ePRODUCER);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    KRudWriteTimeFields(rud, scene.GetGlobalTimeSettings(), KRudTimeline::eLEAVE);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud::WriteSummary(KRudScene& scene)
{
    // Takes the media count from mMediaCount, which WriteMedia sets, instead of counting again;
    // the characters are counted here.
    KRudWriteSceneSummary(*mFileObject, scene, KRudObject::GetSrcObjectCount<KRudCharacter>(&scene),
                          mMediaCount, nullptr);
}

}  // namespace rudsdk_20102
