// Internal header of the RUD plug-in: the "Summary" extension section that
// caches a file's read options, and the IO-settings paths it fills.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDSUMMARY_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDSUMMARY_H

namespace rudsdk_20102 {

class KRud;
class KRudIOSettings;
class KRudStreamOptionsRud;

extern const char* const kRudImportTemplate;
extern const char* const kRudImportPasswordEnable;
extern const char* const kRudImportPassword;
extern const char* const kRudImportModelCount;
extern const char* const kRudImportDeviceCount;
extern const char* const kRudImportCharacterCount;
extern const char* const kRudImportActorCount;
extern const char* const kRudImportConstraintCount;
extern const char* const kRudImportMediaCount;
extern const char* const kRudImportCurrentTakeName;

// Inside an entered "Summary" block: "Template", "PasswordProtection" and
// the "ContentCount" numbers into the IO settings.
void KRudReadSummaryFlagsAndCounts(KRud& rud);

// The "Model" and "Device" fields of the current block: their numbers
// become the model and device counts; a model whose name after its last
// ':' is "~rudexport~" marks the file a template (a mark already set
// stays).
void KRudCountModelsAndDevices(KRud& rud, KRudIOSettings& settings);

// Writes a new extension section holding a "Summary" of the IO settings'
// flags and counts, the options' document information and take list, and
// closes it. With replaceLast the file's last extension section makes way.
// False, leaving the field file without an error, when the section cannot
// be created. Meant for files being written: readers never write to their
// input.
bool KRudWriteSummarySection(KRud& rud, const KRudStreamOptionsRud& options, bool replaceLast);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDSUMMARY_H
