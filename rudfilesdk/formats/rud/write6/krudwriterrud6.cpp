// The RUD 6 writer's frame: the file's creation and close, the scene's
// preparation and its undo, and the whole write around the main write.

#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"

#include <memory>
#include <vector>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudfilenames.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlocalescope.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudwriterfile.h"
#include "rudfilesdk/formats/rud/write6/internal/rud6typewritetables.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/geometry/krudvertexcachedeformer.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudioevents.h"
#include "rudfilesdk/objectmodel/krudplugin.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Every object of class T among the scene's members, by index.
template <class T, class Visit>
void ForEachMember(KRudScene& scene, Visit visit)
{
    const int count = KRudObject::GetSrcObjectCount<T>(&scene);
    for (int i = 0; i < count; ++i) {
        if (T* object = KRudObject::GetSrcObject<T>(&scene, i))
            visit(*object, i);
    }
}

// call(plugin) for every plug-in of the manager, in list order.
template <class Call>
void ForEachPlugin(const KRudSdkManager& manager, Call call)
{
    KArrayTemplate<KRudPlugin*> plugins;
    manager.GetPlugins(plugins);
    for (KRudPlugin* plugin : plugins)
        call(*plugin);
}

bool HasNoName(const KRudObject& object) { return *object.GetName() == '\0'; }

// Whether a property has no form in a version of that number: a compound,
// or a value with no nearest form (the others are written in theirs).
bool IsUnsupported(const KRudProperty& property, int number)
{
    const KRudDataType dataType = property.GetPropertyDataType();
    if (number < 200900 && KString(dataType.GetName()) == "Compound")
        return true;
    return KRudWriterRud6::NearestValueType(dataType.GetType(), number) == KRudWriterRud6::kNoForm;
}

}  // namespace

KRudWriterRud6::KRudWriterRud6(KRudSdkManager& manager, KRudExporter* exporter, int formatIndex)
    : KRudWriter(manager, formatIndex), mExporter(exporter)
{
}

KRudWriterRud6::~KRudWriterRud6()
{
    // The scene goes back while the writer is whole: the undo of a
    // preparation the caller left open shows the properties it hid.
    RunGuarded([&] {
        mPreparation.Restore();
        return true;
    });
    if (mFileObject)
        FileClose();
}

int KRudWriterRud6::GetVersionNumber(const KString& name)
{
    static const struct {
        const char* mName;
        int mNumber;
    } kVersions[] = {{"RUD201000", 201000},      {"RUD200900", 200900},
                     {"RUD200611", 200611},      {"RUD200608", 200608},
                     {"RUD200602_DR75", 200602}, {"RUD200508_DR70", 2005},
                     {"RUD60_DR60", 60}};
    for (const auto& version : kVersions) {
        if (name == version.mName)
            return version.mNumber;
    }
    return 0;
}

bool KRudWriterRud6::FileCreate(const char* fileName)
{
    // The file still open is finished first: one a failed Write left is
    // dropped, one a good Write filled must take its place, or no other
    // is begun.
    const bool writeFailed = mWriteFailed;
    if (mFileObject && !FileClose() && !writeFailed)
        return false;
    mWriteFailed = false;
    mWritten = false;
    return RunGuarded(
        [&] {
            if (!mFileObject)
                mFileObject = KRud::Create();
            KRudFileHeaderInfo ownHeader;
            KRudFileHeaderInfo* header = mExporter ? mExporter->GetFileHeaderInfo() : &ownHeader;
            return KRudCreateWriterFile(*mFileObject, *this, *header, 6100, fileName, mFileMode, mError);
        },
        [&] { KRudDiscardWriterFile(mFileObject); });
}

bool KRudWriterRud6::FileClose()
{
    const bool closed = RunGuarded([&] { return KRudCloseWriterFile(mFileObject, mWritten, mWriteFailed, mError); },
                                   [&] { KRudDiscardWriterFile(mFileObject); });
    mWriteFailed = false;
    mWritten = false;
    return closed;
}

bool KRudWriterRud6::IsFileOpen() { return mFileObject != nullptr; }

KRudStreamOptions* KRudWriterRud6::GetWriteOptions()
{
    return KRudStreamOptionsRudWriter::Create(mManager, "");
}

bool KRudWriterRud6::Write(KRudDocument* document, KRudStreamOptions* options)
{
    if (!document)
        return Write(document, options, nullptr);
    KRudNumericLocaleScope locale;
    mScene = KRudCast<KRudScene>(document);
    mWriteTemplates = mWriteProperties70 = mFileVersionName == "RUD200900v7";
    return RunGuarded(
        [&] {
            mManager->EmitPluginsEvent(KRudEventPreExport(document));
            if (mScene) {
                BeginPreparation(*mScene);
                ForEachPlugin(*mManager, [this](KRudPlugin& plugin) { plugin.ExportBegin(*mScene); });
            }
            const bool result = Write(document, options, nullptr);
            if (mScene) {
                ForEachPlugin(*mManager, [this](KRudPlugin& plugin) { plugin.ExportEnd(*mScene); });
                mPreparation.End();
            }
            mManager->EmitPluginsEvent(KRudEventPostExport(document));
            return result;
        },
        [&] {
            // Whatever the file holds, it is not the document.
            if (mFileObject)
                mWriteFailed = true;
            if (mScene)
                mPreparation.Abandon(*mScene);
        });
}

bool KRudWriterRud6::PreprocessScene(KRudScene* scene)
{
    return PrepareSceneIn(scene, mPreparation, [this](KRudScene& prepared) { BeginPreparation(prepared); });
}

void KRudWriterRud6::BeginPreparation(KRudScene& scene)
{
    // Prepared once for nested calls; every change is recorded first and
    // undone when the outermost preparation ends.
    if (!mPreparation.Begin(scene))
        return;
    mPreparation.RecordNames(scene);
    ForEachMember<KRudNodeAttribute>(scene, [](KRudNodeAttribute& attribute, int index) {
        if (!HasNoName(attribute))
            return;
        if (KRudNode* node = attribute.GetNode()) {
            attribute.SetName(node->GetName());
        } else {
            KString name("NodeAttribute ");
            name.AppendInt(index);
            attribute.SetName(name.Buffer());
        }
    });
    ForEachMember<KRudDeformer>(scene, [](KRudDeformer& deformer, int) {
        auto* attribute = static_cast<KRudNodeAttribute*>(
            KRudProperty(deformer.GetRootProperty()).GetDstObjectOfClass(KRudNodeAttribute::ClassId, 0));
        KRudNode* node = attribute ? attribute->GetNode() : nullptr;
        if (!node || !HasNoName(deformer))
            return;
        KString name = deformer.Is(KRudSkin::ClassId)                    ? "Skin "
                       : deformer.Is(KRudVertexCacheDeformer::ClassId) ? "VertexCache "
                                                                       : " ";
        name += node->GetName();
        deformer.SetName(name.Buffer());
    });
    ForEachMember<KRudCluster>(scene, [](KRudCluster& cluster, int) {
        KRudNode* link = cluster.GetLink();
        if (!link || !HasNoName(cluster))
            return;
        KString name("Cluster ");
        name += link->GetName();
        cluster.SetName(name.Buffer());
    });
    // By the names the attributes read back with: before they are encoded.
    KRudNumberCameraSwitcherPicksByName(scene, mPreparation, mWarnings);
    const int number = GetVersionNumber(mFileVersionName);
    if (number != 0) {
        HideUnsupportedProperties(scene, number, mPreparation);
        WarnOfNearestForms(scene);
        mPreparation.RecordTextureLayers(scene);
        KRudTextureLayerConverter(mManager).MoveTexturesToLayers(&scene);
    }
    KRudRenamingStrategyRud6 strategy;
    KRudEncodeNamesForFile(strategy, scene, mPreparation, mWarnings, mSceneNames);
}

bool KRudWriterRud6::PostprocessScene(KRudScene* scene) { return EndPreparationOf(scene, mPreparation); }

void KRudWriterRud6::HideUnsupportedProperties(KRudScene& scene, int number, KRudScenePreparation& preparation)
{
    // The undo holds what it shows again: a write of another scene within
    // this one's preparation hides its own.
    auto hidden = std::make_shared<std::vector<KHiddenProperty>>();
    preparation.Record([hidden] {
        for (auto each = hidden->rbegin(); each != hidden->rend(); ++each) {
            KRudProperty property = each->mObject->FindPropertyHierarchical(each->mName.Buffer());
            if (property.IsValid())
                property.ModifyFlag(eFLAG_NOT_SAVED, false);
        }
    });
    const KRudProperty members(scene.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        KRudObject* object = members.GetSrcObject(i);
        KString names;
        for (KRudProperty property = object->GetFirstProperty(); property.IsValid();
             property = object->GetNextProperty(property)) {
            if (!IsUnsupported(property, number) || property.GetFlag(eFLAG_NOT_SAVED))
                continue;
            hidden->push_back({object, property.GetHierarchicalName()});
            property.ModifyFlag(eFLAG_NOT_SAVED, true);
            names += names.IsEmpty() ? " \"" : ", \"";
            names += KRudQuotedText(hidden->back().mName);
            names += "\"";
        }
        // One line per object that loses properties.
        if (!names.IsEmpty()) {
            mWarnings += "The object \"";
            mWarnings += KRudQuotedText(object->GetName());
            mWarnings += "\" is written without the properties its file version cannot hold:";
            mWarnings += names;
            mWarnings += ".\n";
        }
    }
}

}  // namespace rudsdk_20102
