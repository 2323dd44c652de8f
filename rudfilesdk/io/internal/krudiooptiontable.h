// Internal header of the SDK: option trees written as tables, the io
// library's own and those of the formats.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDIOOPTIONTABLE_H
#define RUDFILESDK_IO_INTERNAL_KRUDIOOPTIONTABLE_H

namespace rudsdk_20102 {

class KRudIOSettings;
class KRudProperty;

// What an option row makes.
enum EIOOptionKind {
    eOPT_GROUP,  // a group: data type "KString", no value
    eOPT_BOOL,
    eOPT_INTEGER,
    eOPT_NUMBER,
    eOPT_ENUM,  // mNumber is the selected index
    eOPT_KSTRING,
    eOPT_WARNING,  // mText is the message
    eOPT_PRESETS,  // the last three carry no value
    eOPT_STATISTICS,
    eOPT_UNITS,
};

// Flags of an option row.
enum EIOOptionFlag : unsigned {
    eOPT_H = 0x01,   // hidden
    eOPT_N = 0x02,   // not saved in presets
    eOPT_BG = 0x04,  // a Bool that heads a group
    eOPT_X = 0x08,   // group shown expanded
    eOPT_P = 0x10,   // group shown as a panel
    eOPT_UNIT_RANGE = 0x20,  // limits 0.0 and 1.0
};

struct KRudIOOptionRow {
    const char* mPath;  // the option's path: its parent group's path, '|', its name
    EIOOptionKind mKind;
    double mNumber;     // Bool (0 or 1), Integer, Number and Enum defaults
    const char* mText;  // KString and Warning defaults
    const char* mLabel;
    unsigned mFlags;
};

// Row makers for the option tables: (path, [default,] label, flags). A path
// without '|' makes a root group.
#define KRUD_OPT_GROUP(path, label, flags) {path, eOPT_GROUP, 0, nullptr, label, flags}
#define KRUD_OPT_BOOL(path, value, label, flags) {path, eOPT_BOOL, value, nullptr, label, flags}
#define KRUD_OPT_INT(path, value, label, flags) {path, eOPT_INTEGER, value, nullptr, label, flags}
#define KRUD_OPT_NUMBER(path, value, label, flags) {path, eOPT_NUMBER, value, nullptr, label, flags}
#define KRUD_OPT_ENUM(path, value, label, flags) {path, eOPT_ENUM, value, nullptr, label, flags}
#define KRUD_OPT_TEXT(path, value, label, flags) {path, eOPT_KSTRING, 0, value, label, flags}
#define KRUD_OPT_WARNING(path, value, label) {path, eOPT_WARNING, 0, value, label, 0}
#define KRUD_OPT_NOVALUE(path, kind, label) {path, kind, 0, nullptr, label, 0}

// Adds the rows in order; a row whose parent group does not exist adds
// nothing.
void KRudAddOptionRows(KRudIOSettings& settings, const KRudIOOptionRow* rows, int count);
// Appends the items in order to the Enum option at path, each unless an
// equal item (ignoring case) is there.
void KRudAddEnumItems(KRudIOSettings& settings, const char* path, const char* const* items);
// One item, the same way; false when it was there or cannot be added.
bool KRudAddEnumItemNoCase(KRudProperty& property, const char* item);

template <int N>
void KRudAddOptionRows(KRudIOSettings& settings, const KRudIOOptionRow (&rows)[N])
{
    KRudAddOptionRows(settings, rows, N);
}

// The "Import" and "Export" trees with their format-independent options,
// each followed by its "FileFormat" group (krudiooptiontrees.cpp); the
// formats add their own options below them.
void FillIOSettingsTrees(KRudIOSettings& settings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDIOOPTIONTABLE_H
