/*
 * Turns a scene into OBJ text and, when meshes carry materials or diffuse textures, a material
 * library written alongside it. Write resets the numbering and naming state, walks the nodes once
 * to learn whether a library is needed, then again to write each mesh through WriteNode and
 * WriteMesh. Library entries arise on demand: WriteMesh asks EntryName for a name, and the first
 * request for a pair writes the entry and its maps. Write only finishes the two outputs; FileClose
 * commits them, so it has to follow a successful Write.
 */
#include "rudfilesdk/formats/obj/krudwriterobj.h"

#include <new>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/obj/internal/krudobjtexturemaps.h"
#include "rudfilesdk/formats/obj/krudobjformat.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudscenepreparation.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/io/krudtexturefilecopy.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/kname.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

constexpr int kRenameForFile = 3;
// WriteEntry counts up from this channel to reach the others, so it has to be the first of the
// texture channels.
constexpr int kDiffuseChannel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

// A colour property's value times its factor's (1 without one); false
// without the colour.
bool ScaledColor(const KRudSurfaceMaterial& material, const char* color, const char* factor, double out[3])
{
    const KRudProperty colorProperty = material.FindProperty(color);
    // After a false return the contents of out mean nothing; callers leave out the whole
    // statement.
    if (!colorProperty.IsValid() || !colorProperty.Get(out, eRUD_VECTOR))
        return false;
    double scale = 1.0;
    const KRudProperty factorProperty = material.FindProperty(factor);
    if (factorProperty.IsValid())
        factorProperty.Get(&scale, eRUD_NUMBER);
    // Colour (0.5, 1, 0.25) with factor 0.5 becomes (0.25, 0.5, 0.125).
    for (int c = 0; c < 3; ++c)
        out[c] *= scale;
    return true;
}

// The keyword, then each number after a blank.
void PutNumbers(KRudFileOutput& output, const char* keyword, const double* numbers, int count)
{
    // No line end is put here, because WriteMap chains several options in one statement. Such
    // keywords bring their own leading blank.
    output.Put(keyword);
    for (int c = 0; c < count; ++c) {
        output.Put(' ');
        output.PutNumber(numbers[c]);
    }
}

void PutColorLine(KRudFileOutput& output, const char* keyword, const double color[3])
{
    PutNumbers(output, keyword, color, 3);
    output.Put('\n');
}

}  // namespace

KRudWriterObj::KRudWriterObj(KRudSdkManager& manager, int formatIndex)
    : KRudFileWriterBase(manager, formatIndex)
{
}

// The library goes with the OBJ file: both are finished here, while the
// library's output is still there.
KRudWriterObj::~KRudWriterObj() { FileClose(); }

// The destructor calls this too, so it has to cope with a writer that was already closed or never
// wrote: an inactive library counts as closed.
bool KRudWriterObj::FileClose()
{
    // The OBJ file names the library: neither goes without the other.
    const bool closed = !mLibrary.IsActive() || CloseOutput(mLibrary, mLibraryWritten, mLibrary.GetTarget());
    if (!closed)
        DiscardWrite();
    mLibraryWritten = false;
    // The base call stands first so that it runs even when the library failed; with the operands
    // swapped, && would skip it and leave the OBJ output unclosed.
    return KRudFileWriterBase::FileClose() && closed;
}

KRudStreamOptions* KRudWriterObj::GetWriteOptions()
{
    return KRudStreamOptionsObjWriter::Create(mManager, "");
}

void KRudWriterObj::PrepareScene(KRudScene& scene, KRudScenePreparation& preparation)
{
    KRudPrepareScene(scene, *mManager, preparation, kRenameForFile, true);
}

bool KRudWriterObj::Write(KRudDocument* document, KRudStreamOptions* options)
{
    return GuardWrite([&] {
        // The options object is checked for its class only, and null fails that check as well. The
        // values themselves come from the settings below.
        KRudScene* scene = StartWrite(document, KRudCast<KRudStreamOptionsObjWriter>(options) != nullptr);
        if (!scene)
            return false;
        KRudNode* root = scene->GetRootNode();
        const KRudIOSettings* settings = KRudIOSettings::GetInstance();
        // Without a settings instance, both options count as on.
        const bool triangulate = !settings || settings->GetBoolProp(kObjExportTriangulate, true);
        const bool deform = !settings || settings->GetBoolProp(kObjExportDeformation, true);

        // Stays in force until EndPreparation, so the channels, the material check and the meshes
        // below all read the prepared scene.
        BeginPreparation(*scene);
        // One file per write: numbering and names start afresh.
        mVertexBase = mTextureVertexBase = mNormalBase = 1;
        mNames.Clear();
        mEntries.clear();
        mChannels.Clear();
        mChannels.ReadScene(*scene);
        // This needs a walk of its own: "mtllib" goes at the head of the file, before any mesh has
        // been written.
        mUsesMaterials = false;
        KRudVisitNodes(*root, [this](KRudNode& node) { mUsesMaterials = mUsesMaterials || UsesMaterials(node); });

        KRudFileOutput& output = GetOutput();
        output.Put("# \n# Wavefront OBJ file\n# Created with Durider RUD\n# \n");
        if (mUsesMaterials)
            OpenLibrary();
        // The name is tested, not mUsesMaterials, since OpenLibrary leaves it empty when no
        // library could be started.
        if (!mLibraryName.IsEmpty()) {
            output.Put("mtllib ");
            output.Put(mLibraryName.Buffer());
            output.Put("\n\n");
            KName name("default");
            mNames.Rename(name);
            // WriteMesh falls back on this material for nodes that have none. Its library entry is
            // written only if such a node asks for it.
            mDefaultMaterial = KRudSurfaceMaterial::Create(mManager, name.GetCurrentName().Buffer());
        }
        KRudWriterMesh mesh(*mManager);
        KRudVisitNodes(*root, [&](KRudNode& node) { WriteNode(node, mesh, triangulate, deform); });
        // WriteNode returns without clearing when a mesh could not be prepared, so whatever the
        // last one left is dropped here.
        mesh.Clear();

        // This empties the library's name and entries but not mLibrary, whose output is still to
        // be finished.
        ForgetWriteObjects();
        bool written = true;
        if (mLibrary.IsActive()) {
            mLibraryWritten = mLibrary.Finish();
            written = mLibraryWritten;
        }
        // FinishWrite comes first so that the OBJ output is finished even if the library failed.
        written = FinishWrite() && written;
        if (!written) {
            // FileClose passes this flag to CloseOutput, so a library that finished well must not
            // keep it when the OBJ file failed.
            mLibraryWritten = false;
            DiscardWrite();
            mError.SetLastErrorID(eOUT_OF_DISK_SPACE);
        }
        EndPreparation();
        return written;
    });
}

void KRudWriterObj::AbandonWrite()
{
    // The library goes with the file it serves.
    mLibraryWritten = false;
    ForgetWriteObjects();
    KRudFileWriterBase::AbandonWrite();
}

void KRudWriterObj::ForgetWriteObjects()
{
    if (mDefaultMaterial)
        mDefaultMaterial->Destroy();
    // Nulled so that a later call, from AbandonWrite or the next Write, does not destroy the
    // material twice.
    mDefaultMaterial = nullptr;
    mEntries.clear();
    mChannels.Clear();
    mLibraryName = "";
}

bool KRudWriterObj::UsesMaterials(const KRudNode& node) const
{
    if (!KRudWriterMesh::HasSurface(node))
        return false;
    // Materials count even if no polygon uses them. A node without any still needs a library for
    // its diffuse textures, which WriteMesh pairs with the default material.
    if (node.GetMaterialCount() > 0)
        return true;
    // The cast relies on the HasSurface test above.
    const KRudLayer* layer = static_cast<const KRudLayerContainer*>(node.GetNodeAttribute())->GetLayer(0);
    KRudLayerElementTexture* textures = layer ? layer->GetTextures(kDiffuseChannel) : nullptr;
    return textures && textures->GetDirectArray().GetCount() > 0;
}

void KRudWriterObj::OpenLibrary()
{
    const KString path = KPathChangeExtension(GetFileName().Buffer(), ".mtl");
    KString leftOut("the material library \"");
    leftOut += path;
    leftOut += "\" with the materials and the copies of their textures";
    if (!MayWriteBesideOutput(leftOut, mWarnings))
        return;
    // The writer chose this name, not the caller: a link found there is
    // replaced, never written through.
    if (!mLibrary.Begin(path.Buffer(), KFileReplacement::eREPLACE_LINK)) {
        mWarnings += "Unable to create material library \"";
        mWarnings += path;
        mWarnings += "\"; no materials are written.\n";
        return;
    }
    // Only the file name goes into "mtllib", without its folder, so the two files can be moved
    // together.
    mLibraryName = KPathGetFileName(path.Buffer(), true);
    mLibrary.Put("# \n# Wavefront material file\n# Created with Durider RUD\n# \n");
}

void KRudWriterObj::WriteNode(KRudNode& node, KRudWriterMesh& mesh, bool triangulate, bool deform)
{
    if (!KRudWriterMesh::HasSurface(node))
        return;
    // The points go into the world: through a mirror the polygons are
    // reversed, to face out there.
    const KRudAffineMatrix world = KRudWriterMesh::WorldTransform(node);
    const bool prepared = mesh.Prepare(
        node, triangulate, deform ? KRudWriterMesh::eSKIN_AND_MESH_SHAPES : KRudWriterMesh::eUNDEFORMED, &world);
    // Warnings are collected before the result is tested, so that a node left out can still be
    // explained.
    mesh.AddWarning(mWarnings, node.GetNameWithNameSpacePrefix().Buffer());
    if (!prepared)
        return;
    WriteMesh(node, mesh, world);
    mesh.Clear();
}

void KRudWriterObj::WriteMap(int channel, const KRudTexture& texture, const KRudSurfaceMaterial& material)
{
    const KString folder = KPathGetFolder(GetFileName().Buffer());
    const KString file = KRudCopyTextureFile(texture.GetFileName(), folder.Buffer(), KFileNameKept, mWarnings);
    // The keyword may be null for channels the format lacks; WriteEntry tests for that before
    // calling with any channel but diffuse.
    mLibrary.Put(KRudObjTextureMapKeyword(channel));
    // The texture's placement, as the statement's options hold it: u and
    // v of its scaling and translation (w too, which other readers take
    // for granted), and whether it clamps.
    if (texture.GetScaleU() != 1.0 || texture.GetScaleV() != 1.0) {
        // Scaling 2 by 1 gives " -s 2 1 1"; scaling 1 by 1 writes no option.
        const double scale[3] = {texture.GetScaleU(), texture.GetScaleV(), 1.0};
        PutNumbers(mLibrary, " -s", scale, 3);
    }
    if (texture.GetTranslationU() != 0.0 || texture.GetTranslationV() != 0.0) {
        const double offset[3] = {texture.GetTranslationU(), texture.GetTranslationV(), 0.0};
        PutNumbers(mLibrary, " -o", offset, 3);
    }
    // OBJ has one clamp switch for both directions, and the U mode decides it.
    if (texture.GetWrapModeU() == KRudTexture::eCLAMP)
        mLibrary.Put(" -clamp on");
    if (texture.GetRotationW() != 0.0)
        mChannels.Warn(mWarnings, texture, material, channel, "has its rotation left out: OBJ maps hold none");
    const double bumpFactor = KRudBumpFactor(material);
    if (channel == KRudLayerElement::eCHANNEL_BUMP && bumpFactor != 1.0)
        PutNumbers(mLibrary, " -bm", &bumpFactor, 1);
    mLibrary.Put(' ');
    // A name that starts with "-" would read as an option.
    if (file[0] == '-')
        mLibrary.Put("./");
    mLibrary.Put(file.Buffer());
    mLibrary.Put('\n');
}

// The reference points into mEntries, and adding a pair may move its elements: use the name before
// the next call, as WriteMesh does.
const KString& KRudWriterObj::EntryName(const KRudSurfaceMaterial* material, const KRudTexture* texture)
{
    static const KString kNone;
    if (!mLibrary.IsOpen() || !material)
        return kNone;
    // A null texture makes a pair of its own, so one material shown both with and without a
    // texture gets two entries, kept apart by mNames.
    for (const KLibraryEntry& entry : mEntries) {
        if (entry.mMaterial == material && entry.mTexture == texture)
            return entry.mName;
    }
    KString text = material->GetNameWithNameSpacePrefix();
    if (material != mDefaultMaterial) {
        const int blank = text.FindChar(' ');
        if (blank >= 0)
            text[blank] = '_';
    }
    KName name(text.Buffer());
    mNames.Rename(name);
    mEntries.push_back({material, texture, name.GetCurrentName()});
    // The library is a separate output, so an entry can be written while a mesh's group is still
    // in progress in the OBJ file.
    WriteEntry(mEntries.back().mName, *material, texture);
    return mEntries.back().mName;
}

void KRudWriterObj::WriteEntry(const KString& name, const KRudSurfaceMaterial& material, const KRudTexture* texture)
{
    mLibrary.Put("\nnewmtl ");
    mLibrary.Put(name.Buffer());
    mLibrary.Put('\n');
    if (texture && texture->GetTextureUse() == KRudTexture::eSTANDARD && *texture->GetFileName())
        WriteMap(kDiffuseChannel, *texture, material);
    // The other channels show the material's own textures, wherever its
    // faces are.
    for (int c = kDiffuseChannel + 1; c < kDiffuseChannel + KRudLayerElement::kTextureChannelCount; ++c) {
        KRudTexture* shown = mChannels.Get(material, c);
        if (!shown || !*shown->GetFileName())
            continue;
        if (KRudObjTextureMapKeyword(c))
            WriteMap(c, *shown, material);
        else
            mChannels.Warn(mWarnings, *shown, material, c, "is left out: OBJ files hold no texture there");
    }
    // Phong is tested first, so lambert below means a Lambert material that is not Phong. Such a
    // material gets no "Ks" or "Ns" and takes illumination model 1, which has no highlight.
    const bool phong = material.Is(KRudSurfacePhong::ClassId);
    const bool lambert = !phong && material.Is(KRudSurfaceLambert::ClassId);
    double color[3];
    if (ScaledColor(material, "AmbientColor", "AmbientFactor", color))
        PutColorLine(mLibrary, "Ka", color);
    if (ScaledColor(material, "DiffuseColor", "DiffuseFactor", color))
        PutColorLine(mLibrary, "Kd", color);
    if (!lambert && ScaledColor(material, "SpecularColor", "SpecularFactor", color))
        PutColorLine(mLibrary, "Ks", color);
    mLibrary.Put(lambert ? "illum 1\n" : "illum 2\n");
    const KRudProperty shininess = material.FindProperty("ShininessExponent");
    double value = 0.0;
    if (!lambert && shininess.IsValid() && shininess.Get(&value, eRUD_NUMBER)) {
        // Materials of other classes keep the exponent in hundredths.
        mLibrary.Put("Ns ");
        // A Phong exponent of 20 is written as 20; another class's 0.25 becomes 25.
        mLibrary.PutNumber(phong ? value : value * 100.0);
        mLibrary.Put('\n');
    }
    // "d" is the opacity: what the transparent colour and factor leave.
    double transparency = 1.0;
    // Starting from 1 lets either property work alone; with neither, no "d" line is written.
    bool hasTransparency = false;
    const KRudProperty transparent = material.FindProperty("TransparentColor");
    if (transparent.IsValid() && transparent.Get(color, eRUD_VECTOR)) {
        // The statement holds one number, so the colour is averaged: (0.5, 0.5, 0.5) gives 0.5, a
        // factor of 0.5 makes that 0.25, and "d 0.75" is written.
        transparency = (color[0] + color[1] + color[2]) / 3.0;
        hasTransparency = true;
    }
    const KRudProperty factor = material.FindProperty("TransparencyFactor");
    if (factor.IsValid() && factor.Get(&value, eRUD_NUMBER)) {
        transparency *= value;
        hasTransparency = true;
    }
    if (hasTransparency) {
        mLibrary.Put("d ");
        mLibrary.PutNumber(1.0 - transparency);
        mLibrary.Put('\n');
    }
}

}  // namespace rudsdk_20102
