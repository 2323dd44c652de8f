// The built-in class rows of the importer, the exporter and the stream
// options.

#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/io/krudstreamoptionsmotion.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

// Each ClassId is a static member that needs exactly one definition, so a class added to the table
// below needs a line here too. KRudObject's is only pointed at, not defined, in this file.
KRudClassId KRudIO::ClassId;
KRudClassId KRudImporter::ClassId;
KRudClassId KRudExporter::ClassId;
KRudClassId KRudUIImporter::ClassId;
KRudClassId KRudStreamOptions::ClassId;
KRudClassId KRudStreamOptionsRudReader::ClassId;
KRudClassId KRudStreamOptionsRudWriter::ClassId;
KRudClassId KRudStreamOptionsMotionReader::ClassId;
KRudClassId KRudStreamOptionsMotionWriter::ClassId;
KRudClassId KRudStreamOptions3dsReader::ClassId;
KRudClassId KRudStreamOptions3dsWriter::ClassId;
KRudClassId KRudStreamOptionsDxfReader::ClassId;
KRudClassId KRudStreamOptionsDxfWriter::ClassId;
KRudClassId KRudStreamOptionsObjReader::ClassId;
KRudClassId KRudStreamOptionsObjWriter::ClassId;
KRudClassId KRudStreamOptionsColladaReader::ClassId;
KRudClassId KRudStreamOptionsColladaWriter::ClassId;

namespace {

// A stream options class below KRudStreamOptions, with its own allocator.
#define KRUD_OPTIONS_ROW(Order, Class)                                                        \
    KRUD_BUILTIN_CLASS_ROW(Order, Class, &KRudStreamOptions::ClassId, nullptr, nullptr, nullptr, \
                           KRudAllocateObject<Class>)

// A row names its parent by the address of the parent's ClassId, which is valid before that object
// is initialized, so the table does not depend on the order in which static objects are set up.
// Where the parent has a row here too, its number is the lower one: KRudIO 12 before KRudImporter
// 48, and that before KRudUIImporter 98. In the rows written out in full the class is named twice,
// and both names must agree, or the allocator would make an object of another class;
// KRUD_OPTIONS_ROW ensures this by using one parameter for both.
const KRudBuiltInClassRow kImportExportClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(12, KRudIO, &KRudObject::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudIO>),
    KRUD_BUILTIN_CLASS_ROW(16, KRudStreamOptions, &KRudObject::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudStreamOptions>),
    KRUD_OPTIONS_ROW(26, KRudStreamOptionsRudReader),
    KRUD_OPTIONS_ROW(27, KRudStreamOptionsRudWriter),
    KRUD_OPTIONS_ROW(28, KRudStreamOptionsMotionReader),
    KRUD_OPTIONS_ROW(29, KRudStreamOptionsMotionWriter),
    KRUD_OPTIONS_ROW(30, KRudStreamOptions3dsReader),
    KRUD_OPTIONS_ROW(31, KRudStreamOptions3dsWriter),
    KRUD_OPTIONS_ROW(32, KRudStreamOptionsDxfReader),
    KRUD_OPTIONS_ROW(33, KRudStreamOptionsDxfWriter),
    KRUD_OPTIONS_ROW(34, KRudStreamOptionsObjReader),
    KRUD_OPTIONS_ROW(35, KRudStreamOptionsObjWriter),
    KRUD_OPTIONS_ROW(36, KRudStreamOptionsColladaReader),
    KRUD_OPTIONS_ROW(37, KRudStreamOptionsColladaWriter),
    KRUD_BUILTIN_CLASS_ROW(48, KRudImporter, &KRudIO::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudImporter>),
    KRUD_BUILTIN_CLASS_ROW(49, KRudExporter, &KRudIO::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudExporter>),
    KRUD_BUILTIN_CLASS_ROW(98, KRudUIImporter, &KRudImporter::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudUIImporter>),
};

#undef KRUD_OPTIONS_ROW

// Nothing in this file uses the object by name; its constructor gets the table and the row count.
// The count is worked out from the array, 17 at present, so an added row is included without a
// change here.
const KRudBuiltInClassRows sImportExportRows(
    kImportExportClasses, int(sizeof kImportExportClasses / sizeof *kImportExportClasses));

}  // namespace

}  // namespace rudsdk_20102
