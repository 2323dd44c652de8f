// The objects of an RUD 5 file: "Definitions" and "Objects" in the object
// encoding, the "Model" fields and their hierarchy in the legacy one.

#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// Creates the scene members that a file's object sections describe. In the object encoding
// ReadDefinitions must run first: the list of type words it fills tells ReadObjects which fields
// to ask for, and ReadObject sends each one to a reader by its type word. The legacy encoding has
// no such list, so ReadLegacyModels makes nodes straight from the "Model" fields, and
// BuildLegacyHierarchy links them by name afterwards. Both ways meet in AddModel, which enters
// nodes in mNodeTable, while Register records objects under the name the file gives them.
void KRudReaderRud::ReadDefinitions(KStringList& typeList)
{
    if (mRud->IsLegacyEncoding() || !mRud->FieldReadBegin("Definitions"))
        return;
    if (mRud->FieldReadBlockBegin()) {
        // The types met so far, so that a file of many types costs no
        // quadratic search.
        KRedBlackTree<KString, bool> known;
        for (int i = 0; mRud->FieldReadBeginInstance("ObjectType", i); ++i) {
            const KString type(mRud->FieldReadString());
            // second is true just for a word not yet in the tree, so Model, Material, Model lists
            // Model, Material. A word listed twice would make ReadObjects create all objects of
            // that type twice.
            if (known.Insert(type, true).second)
                typeList.Add(type.Buffer());
        }
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
}

void KRudReaderRud::ReadObjects(KRudScene& scene, const KStringList& typeList)
{
    if (!mRud->FieldReadBegin("Objects"))
        return;
    if (mRud->FieldReadBlockBegin()) {
        // Objects come in by type, not in file order: with the list Model, Material, a file
        // holding Model a, Material m, Model b yields a, b, m. A type absent from the list is not
        // read.
        for (int t = 0; t < typeList.GetCount(); ++t) {
            const KString& typeWord = typeList.GetStringAt(t);
            for (int i = 0; mRud->FieldReadBeginInstance(typeWord.Buffer(), i); ++i) {
                // The name comes before the subtype in the field, so these two reads must keep
                // their order.
                const KString fullName(mRud->FieldReadString());
                const KString subType(mRud->FieldReadString());
                if (mRud->FieldReadBlockBegin()) {
                    ReadObject(scene, typeWord, subType, KRudRemoveNamePrefix(fullName), fullName);
                    mRud->FieldReadBlockEnd();
                }
            }
        }
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
}

void KRudReaderRud::ReadObject(KRudScene& scene, const KString& typeWord, const KString& subType,
                               const KString& name, const KString& fullName)
{
    // The block is already open here and the caller closes it. ReadCharacterObject is asked before
    // the shading types, and true from it ends the search.
    if (typeWord == "SceneInfo")
        scene.SetDocumentInfo(ReadDocumentInfo(subType));
    else if (typeWord == "Model")
        AddModel(scene, name, fullName, true);
    else if (typeWord == "GenericNode")
        ReadGenericNode(scene, name, fullName);
    else if (ReadCharacterObject(scene, typeWord, subType, name, fullName))
        return;
    else
        ReadShadingOrDeformer(scene, typeWord, subType, name, fullName);
}

void KRudReaderRud::AddModel(KRudScene& scene, const KString& name, const KString& registeredName,
                             bool hasBlock)
{
    KRudNode* node = KRudNode::Create(mManager, name.Buffer());
    if (!node)
        return;
    // A member of the scene from the start, so that the scene owns it
    // whether or not it finds a parent.
    scene.AddMember(node);
    // Entered even without a block, since another legacy model may still list this node as a child
    // by name.
    mNodeTable.Add(node->GetName(), node);
    if (!hasBlock)
        return;
    ReadModel(*node);
    Register(registeredName, node);
}

void KRudReaderRud::ReadShadingOrDeformer(KRudScene& scene, const KString& typeWord,
                                          const KString& subType, const KString& name,
                                          const KString& fullName)
{
    KRudObject* object = nullptr;
    if (typeWord == "Material") {
        if (auto* material = KRudSurfacePhong::Create(mManager, name.Buffer())) {
            ReadMaterial(*material);
            object = material;
        }
    } else if (typeWord == "Texture") {
        if (auto* texture = KRudTexture::Create(mManager, name.Buffer())) {
            ReadTexture(*texture);
            object = texture;
        }
    } else if (typeWord == "Video") {
        if (auto* video = KRudVideo::Create(mManager, name.Buffer())) {
            ReadVideo(*video);
            object = video;
        }
    } else if (typeWord == "Deformer" && subType == "Skin") {
        // A deformer needs its subtype as well; one that is neither skin nor cluster leaves object
        // null and is passed over below.
        if (auto* skin = KRudSkin::Create(mManager, name.Buffer())) {
            ReadSkin(*skin);
            object = skin;
        }
    } else if (typeWord == "Deformer" && subType == "Cluster") {
        if (auto* cluster = KRudCluster::Create(mManager, name.Buffer())) {
            ReadCluster(*cluster);
            object = cluster;
        }
    }
    if (!object)
        return;
    Register(fullName, object);
    scene.AddMember(object);
}

void KRudReaderRud::ReadGenericNode(KRudScene& scene, const KString& name, const KString& fullName)
{
    KRudGenericNode* node = KRudGenericNode::Create(mManager, name.Buffer());
    if (!node)
        return;
    mRud->FieldReadNamedInt("Version", 100);
    scene.AddMember(node);
    Register(fullName, node);
}

void KRudReaderRud::ReadLegacyModels(KRudScene& scene)
{
    while (mRud->FieldReadBegin("Model")) {
        const KString name = KRudRemoveNamePrefix(KString(mRud->FieldReadString()));
        const bool hasBlock = mRud->FieldReadBlockBegin();
        // Legacy models are registered under the stripped name, where ReadObjects hands on the
        // full one.
        AddModel(scene, name, name, hasBlock);
        if (hasBlock)
            mRud->FieldReadBlockEnd();
        mRud->FieldReadEnd();
    }
}

void KRudReaderRud::BuildLegacyHierarchy(KRudNode& root)
{
    const std::vector<KRudNode*> models = mNodeTable.Select([](KRudNode&) { return true; });
    for (KRudNode* model : models) {
        for (int i = 0; i < model->GetChildNameCount(); ++i) {
            const KString& name = model->GetChildName(i);
            // Works in any file order because every model is in the table by now; a name without a
            // node is kept in mUnfoundModelNames.
            if (KRudNode* child = mNodeTable.Find(name.Buffer()))
                model->AddChild(child);
            else
                mUnfoundModelNames.push_back(name);
        }
    }
    // A second pass, because a parent may come later than its child: if Hand is read before Arm
    // and Arm lists Hand, Hand has a parent only once the loop above is done.
    for (KRudNode* model : models) {
        if (!model->GetParent())
            root.AddChild(model);
    }
}

}  // namespace rudsdk_20102
