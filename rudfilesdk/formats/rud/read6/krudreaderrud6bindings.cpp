// Binding tables and binding operators of an RUD 6 file: how the names of a
// shader map onto the scene, for the implementation they are connected to.
// RUD 7 files store the operator's block for both, without files.
//
// A binding table may carry the files that describe its shader as embedded
// content. They are extracted only through the field file, which writes each
// under the last component of its stored name inside the media folder beside
// the RUD file, however that name climbs or wherever it starts.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"

namespace rudsdk_20102 {

namespace {

const char kEntryError[] = "Binding entry definition error (four texts expected).";
const char kFileBlockError[] = "Binding table file without a block (invalid data).";
const char kContentError[] = "Binding table file content not extracted (invalid data).";

// Source, source entry type, destination, destination entry type.
constexpr int kEntryTextCount = 4;

// The current "Entry" field appended to table. False, with the cause on
// rud's error, for a field of another value count or with a value that is
// not text: it adds no entry.
bool ReadEntry(KRud& rud, KRudBindingTableBase& table)
{
    bool texts = rud.FieldReadGetCount() == kEntryTextCount;
    KString values[kEntryTextCount];
    for (int i = 0; texts && i < kEntryTextCount; ++i) {
        texts = rud.FieldReadGetType() == 'S';
        if (texts)
            values[i] = rud.FieldReadString();
    }
    if (!texts) {
        rud.GetError().SetLastError(KRud::eINVALID_DATA, kEntryError);
        return false;
    }
    KRudBindingTableEntry* entry = table.AddNewEntry();
    if (!entry) {
        rud.GetError().SetLastError(KRud::eNO_SPACE_LEFT, "Out of memory for binding entries.");
        return false;
    }
    entry->mSource = values[0];
    entry->SetEntryType(values[1].Buffer(), true);
    entry->mDestination = values[2];
    entry->SetEntryType(values[3].Buffer(), false);
    return true;
}

// The block of the current "File" field: with "Content", its file is
// extracted and fileName and relativeName name the extracted file. False,
// with the cause on rud's error, for a field without a block, a damaged
// block and content that cannot be extracted but for the media limit;
// extracted tells whether a file now stands under the names.
bool ReadFile(KRud& rud, KString& fileName, KString& relativeName, bool& extracted)
{
    extracted = false;
    rud.GetError().ClearLastError();
    if (!rud.FieldReadBlockBegin()) {
        if (rud.GetLastErrorID() == -1)
            rud.GetError().SetLastError(KRud::eINVALID_DATA, kFileBlockError);
        return false;
    }
    fileName = rud.FieldReadNamedString("Filename", "");
    relativeName = rud.FieldReadNamedString("RelativeFilename", "");
    bool read = true;
    if (rud.FieldReadBegin("Content")) {
        extracted = rud.FieldReadEmbeddedFile(fileName, relativeName);
        // Content left out for the media limit is no damage: the read warns.
        const bool leftOut = !extracted && rud.IsMediaLimitReached();
        if (!extracted && !leftOut && rud.GetLastErrorID() == -1)
            rud.GetError().SetLastError(KRud::eINVALID_DATA, kContentError);
        read = extracted || leftOut;
        rud.FieldReadEnd();
    }
    rud.FieldReadBlockEnd();
    return read;
}

}  // namespace

bool KRudReaderRud6::ReadBindingObject(KRudDocument& document, const KString& typeWord,
                                       const KString& name, const KString& fullName,
                                       KRudObject* referenceObject)
{
    const bool isTable = typeWord == "BindingTable";
    if (!isTable && !(typeWord == "BindingOperator"))
        return false;
    const KRudClassId& classId = isTable ? KRudBindingTable::ClassId : KRudBindingOperator::ClassId;
    auto* table =
        static_cast<KRudBindingTableBase*>(GetOrCreate(classId, referenceObject, name.Buffer()));
    if (!table)
        return true;
    if (isTable)
        ReadBindingTable(*static_cast<KRudBindingTable*>(table));
    else if (!KRudReadBindingOperator(*mRud, mPropertyReader, *table))
        SetErrorFromFieldFile();
    Register(fullName, table);
    Connect(document, table);
    return true;
}

bool KRudReadBindingOperator(KRud& rud, KRudPropertyBlockReader& properties,
                             KRudBindingTableBase& table)
{
    rud.FieldReadNamedInt("Version", 100);
    properties.ReadPropertiesAndFlags(rud, &table, true);
    bool entries = true;
    while (rud.FieldReadBegin("Entry")) {
        entries = ReadEntry(rud, table) && entries;
        rud.FieldReadEnd();
    }
    return entries;
}

void KRudReaderRud6::ReadBindingTable(KRudBindingTable& table)
{
    if (!KRudReadBindingOperator(*mRud, mPropertyReader, table))
        SetErrorFromFieldFile();
    KString fileNames;
    KString relativeNames;
    bool anyExtracted = false;
    while (mRud->FieldReadBegin("File")) {
        KString fileName;
        KString relativeName;
        bool extracted = false;
        if (!ReadFile(*mRud, fileName, relativeName, extracted))
            SetErrorFromFieldFile();
        if (extracted) {
            const char* separator = anyExtracted ? "|" : "";
            fileNames += separator;
            fileNames += fileName;
            relativeNames += separator;
            relativeNames += relativeName;
            anyExtracted = true;
        }
        mRud->FieldReadEnd();
    }
    if (anyExtracted) {
        table.GetDescAbsoluteURL().Set(&fileNames, eRUD_KSTRING);
        table.GetDescRelativeURL().Set(&relativeNames, eRUD_KSTRING);
    }
}

}  // namespace rudsdk_20102
