// The remaining object blocks of an RUD 6 file: generic nodes, containers
// and binding tables with their embedded files, caches, implementations,
// binding operators, vertex cache deformers, weighted maps, plain
// collections and thumbnails.

#include <cstring>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudinstanceorder.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtableentry.h"
#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/krudplugins/documents/krudcontainer.h"
#include "rudfilesdk/krudplugins/documents/krudcontainertemplate.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/geometry/krudcache.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/geometry/krudvertexcachedeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"

namespace rudsdk_20102 {

namespace {

// One "Entry" per entry of the table: source, its entry type, destination,
// its entry type.
void WriteEntries(KRud& rud, const KRudBindingTableBase& table)
{
    // Shared by binding tables and binding operators, which both pass as the base class. An empty
    // table writes nothing.
    for (int i = 0; i < table.GetEntryCount(); ++i) {
        const KRudBindingTableEntry* entry = table.GetEntry(i);
        rud.FieldWriteBegin("Entry");
        rud.FieldWriteString(entry->GetSource());
        // The flag picks the end whose type is meant: true for the source, false for the
        // destination. The four strings have no names of their own, so their order must not
        // change.
        rud.FieldWriteString(entry->GetEntryType(true));
        rud.FieldWriteString(entry->GetDestination());
        rud.FieldWriteString(entry->GetEntryType(false));
        rud.FieldWriteEnd();
    }
}

// Whether a child of the option of properties not to embed names the
// property.
bool IsEmbeddingSkipped(const KRudProperty& property)
{
    // Without settings nothing is skipped. The same holds without the option: the loop below then
    // starts from an invalid property and ends at once.
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    if (!settings)
        return false;
    const KString name = property.GetHierarchicalName();
    const KRudProperty skipped =
        settings->GetProperty(kRudExportEmbeddedSkippedProperties);
    for (KRudProperty child = skipped.IsValid() ? skipped.GetChild() : KRudProperty();
         child.IsValid(); child = child.GetSibling()) {
        KString value;
        // It is the child's value that is compared, not the child's own name, and it has to equal
        // the full hierarchical name of the property. A child that cannot be read as a string is
        // passed over.
        if (child.Get(&value, eRUD_KSTRING) && value == name)
            return true;
    }
    return false;
}

}  // namespace

// Both conditions are needed: a text file embeds nothing even when embedding was asked for.
// Containers and binding tables are then written without their Content fields.
bool KRudWriterRud6::IsEmbedding() const
{
    return KRudExportEmbeddingAsked() && mFileObject->IsBinary();
}

// The whole block for objects that need nothing besides their version and tail. Generic nodes,
// caches, implementations, vertex cache deformers and plain collections all come through here, and
// only blockName tells them apart.
void KRudWriterRud6::WriteVersionBlock(const char* blockName, KRudObject& object)
{
    BeginObject(blockName, object);
    mFileObject->FieldWriteNamedInt("Version", 100);
    WriteTail(object);
    EndObject();
}

void KRudWriterRud6::WriteGenericNodes(KRudScene& scene)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudGenericNode>(&scene); ++i)
        WriteVersionBlock("GenericNode", *KRudObject::GetSrcObject<KRudGenericNode>(&scene, i));
}

void KRudWriterRud6::WriteContainers(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    const bool embedding = IsEmbedding();
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudContainer>(&scene); ++i) {
        KRudContainer& container = *KRudObject::GetSrcObject<KRudContainer>(&scene, i);
        BeginObject("Container", container);
        rud.FieldWriteNamedInt("Version", 100);
        WriteTail(container);
        KString path;
        // The tests run from left to right, so path is filled only when embedding is on. An
        // unreadable or empty path leaves the container block complete but without Content.
        if (embedding && container.mTemplatePath.Get(&path, eRUD_KSTRING) && !path.IsEmpty()) {
            // Every embedded file gets a Content field of its own, with one string serving as both
            // names.
            const auto embed = [&](const char* name) {
                rud.FieldWriteBegin("Content");
                rud.FieldWriteEmbeddedFile(name, name);
                rud.FieldWriteEnd();
            };
            embed(path.Buffer());
            if (const KRudContainerTemplate* containerTemplate = container.GetContainerTemplate()) {
                // The template's own file comes first and the files it extends follow in index
                // order: a template that extends two files gives three Content fields. A container
                // without a loaded template embeds just the file at its path.
                for (int e = 0; e < containerTemplate->GetExtendsCount(); ++e)
                    embed(containerTemplate->GetExtends(e));
            }
        }
        EndObject();
    }
}

void KRudWriterRud6::WriteCaches(KRudScene& scene)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCache>(&scene); ++i)
        WriteVersionBlock("Cache", *KRudObject::GetSrcObject<KRudCache>(&scene, i));
}

void KRudWriterRud6::WriteImplementations(KRudDocument& document)
{
    // The blocks come in the order of the list KRudInInstanceOrder returns, as the thumbnails do,
    // and not by a plain walk over connections.
    for (KRudImplementation* implementation : KRudInInstanceOrder<KRudImplementation>(document))
        WriteVersionBlock("Implementation", *implementation);
}

void KRudWriterRud6::WriteBindingTables(KRudDocument& document)
{
    KRud& rud = *mFileObject;
    const bool embedding = IsEmbedding();
    // May be null; the tables are then written without File blocks, since nothing can resolve
    // their URLs.
    const KRudXRefManager* xrefs = mManager->GetXRefManager();
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudBindingTable>(&document); ++i) {
        KRudBindingTable& table = *KRudObject::GetSrcObject<KRudBindingTable>(&document, i);
        BeginObject("BindingTable", table);
        rud.FieldWriteNamedInt("Version", 100);
        // Both URLs are held as copies, so relative still has the old value after the property is
        // set below.
        const KString relative = table.GetDescRelativeURL().Get();
        const KString absolute = table.GetDescAbsoluteURL().Get();
        // A table without a relative URL is written with the absolute one
        // made relative to the file, and keeps its own.
        if (relative.IsEmpty() && !absolute.IsEmpty()) {
            const KString made = rud.GetRelativePath(absolute.Buffer());
            // The property holds the made path only while WriteTail runs and gets its old empty
            // value back straight after. Nothing may return between the two Set calls, or the
            // document would keep the made path.
            table.GetDescRelativeURL().Set(&made, eRUD_KSTRING);
            WriteTail(table);
            table.GetDescRelativeURL().Set(&relative, eRUD_KSTRING);
        } else {
            WriteTail(table);
        }
        WriteEntries(rud, table);
        // Naming either URL in the option is enough to keep the whole table from being embedded.
        if (embedding && xrefs && !IsEmbeddingSkipped(table.GetDescRelativeURL()) &&
            !IsEmbeddingSkipped(table.GetDescAbsoluteURL())) {
            rud.FieldWriteNamedInt("Version", 100);
            // The absolute property is taken when it holds at least one URL, the relative one
            // otherwise. If neither holds any, the loop below does not run.
            const KRudProperty& urls = KRudXRefManager::GetUrlCount(table.GetDescAbsoluteURL()) > 0
                                           ? table.GetDescAbsoluteURL()
                                           : table.GetDescRelativeURL();
            for (int u = 0; u < KRudXRefManager::GetUrlCount(urls); ++u) {
                rud.FieldWriteBegin("File");
                rud.FieldWriteBlockBegin();
                KString resolved;
                // A URL that does not resolve leaves an empty File block, so the blocks stay in
                // step with the URLs. With three URLs and the second unresolved, the first and
                // third blocks have names and content and the second has none.
                if (xrefs->GetResolvedPropertyUrl(urls, u, resolved)) {
                    rud.FieldWriteNamedKString("Filename", resolved);
                    rud.FieldWriteNamedKString("RelativeFilename",
                                               rud.GetRelativePath(resolved.Buffer()));
                    rud.FieldWriteBegin("Content");
                    rud.FieldWriteEmbeddedFile(resolved.Buffer());
                    rud.FieldWriteEnd();
                }
                rud.FieldWriteBlockEnd();
                rud.FieldWriteEnd();
            }
        }
        EndObject();
    }
}

void KRudWriterRud6::WriteBindingOperators(KRudDocument& document)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudBindingOperator>(&document); ++i) {
        KRudBindingOperator& binding = *KRudObject::GetSrcObject<KRudBindingOperator>(&document, i);
        BeginObject("BindingOperator", binding);
        mFileObject->FieldWriteNamedInt("Version", 100);
        WriteTail(binding);
        // The entries have the same layout as in a binding table and follow the tail there too.
        WriteEntries(*mFileObject, binding);
        EndObject();
    }
}

void KRudWriterRud6::WriteVertexCacheDeformers(KRudScene& scene)
{
    // Called at the end of WriteDeformers, so these blocks follow the skins and clusters under the
    // same block name.
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudVertexCacheDeformer>(&scene); ++i)
        WriteVersionBlock("Deformer", *KRudObject::GetSrcObject<KRudVertexCacheDeformer>(&scene, i));
}

void KRudWriterRud6::WriteWeightedMaps(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudGeometryWeightedMap>(&scene); ++i) {
        KRudGeometryWeightedMap& map = *KRudObject::GetSrcObject<KRudGeometryWeightedMap>(&scene, i);
        BeginObject("GeometryWeightedMap", map);
        rud.FieldWriteNamedInt("Version", 100);
        const KRudWeightedMapping* mapping = map.GetMapping();
        // A map without a mapping is still written, with both counts 0 and no IndexMapping. The
        // loop over sources then never runs, so mapping is not used while null.
        const int sources = mapping ? mapping->GetItemCount(KRudWeightedMapping::eSOURCE) : 0;
        rud.FieldWriteNamedInt("SourceCount", sources);
        rud.FieldWriteNamedInt(
            "DestinationCount", mapping ? mapping->GetItemCount(KRudWeightedMapping::eDESTINATION) : 0);
        for (int s = 0; s < sources; ++s) {
            // A source without links gets no IndexMapping field, though SourceCount includes it.
            // That is why each field starts with its source index: the field's position alone
            // would not give it.
            const int links = mapping->GetLinkCount(KRudWeightedMapping::eSOURCE, s);
            if (links <= 0)
                continue;
            rud.FieldWriteBegin("IndexMapping");
            rud.FieldWriteInt(s);
            // The number of links goes ahead of the pairs. Source 2 linked to 5 with weight 0.25
            // and to 7 with weight 0.75 is written as 2, 2, 5, 0.25, 7, 0.75.
            rud.FieldWriteInt(links);
            for (int n = 0; n < links; ++n) {
                const KRudWeightedLink& link = mapping->GetLink(KRudWeightedMapping::eSOURCE, s, n);
                rud.FieldWriteInt(link.mIndex);
                rud.FieldWriteDouble(link.mWeight);
            }
            rud.FieldWriteEnd();
        }
        EndObject();
    }
}

void KRudWriterRud6::WritePlainCollections(KRudDocument& document)
{
    const KRudProperty members(document.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        KRudObject* object = members.GetSrcObject(i);
        // The class has to be KRudCollection itself, so an object of a derived class is passed
        // over. Selection sets get their Collection blocks from WriteSelectionSets.
        if (object->GetRuntimeClassId() == KRudCollection::ClassId)
            WriteVersionBlock("Collection", *object);
    }
}

void KRudWriterRud6::WriteThumbnailObjects(KRudDocument& document)
{
    KRud& rud = *mFileObject;
    for (KRudThumbnail* thumbnail : KRudInInstanceOrder<KRudThumbnail>(document)) {
        // A thumbnail of size 0 is left out entirely, its block included.
        if (thumbnail->GetSize() == 0)
            continue;
        BeginObject("Thumbnail", *thumbnail);
        rud.FieldWriteNamedInt("Version", 100);
        // Null when the referenced object is of another class; the image is then written in full.
        const auto* base = KRudCast<KRudThumbnail>(thumbnail->GetReferenceTo());
        // The image may be left out only if it equals that of the referenced thumbnail in format,
        // size and every byte. The byte counts are compared before memcmp, so it cannot read past
        // the shorter image. Zero bytes count as equal without the call, because memcmp needs
        // valid pointers even for a length of 0.
        const bool same = base && base->GetDataFormat() == thumbnail->GetDataFormat() &&
                          base->GetSize() == thumbnail->GetSize() &&
                          base->GetSizeInBytes() == thumbnail->GetSizeInBytes() &&
                          (thumbnail->GetSizeInBytes() == 0 ||
                           std::memcmp(base->GetThumbnailImage(), thumbnail->GetThumbnailImage(),
                                       static_cast<size_t>(thumbnail->GetSizeInBytes())) == 0);
        if (!same)
            KRudWriteThumbnailImage(rud, *thumbnail);
        // The tail follows the image here, whereas WriteVersionBlock puts it straight after the
        // version.
        WriteTail(*thumbnail);
        EndObject();
    }
}

}  // namespace rudsdk_20102
