// Internal header of the localisation manager: reading a language's
// translations from an XLIFF file.

#ifndef RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDXLIFFREADER_H
#define RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDXLIFFREADER_H

namespace rudsdk_20102 {

class KRudTranslationMap;

// Adds to map the translations that path gives from English into the map's
// language: the units of every "file" element whose "source-language" is
// "en" and whose "target-language" is empty or the map's language, each
// "target" in no language or the map's language stored under its unit's
// "id", or under its English source text when the unit has no id. False
// when the file is missing or is not well-formed XML.
bool KRudReadXliff(const char* path, KRudTranslationMap& map);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDXLIFFREADER_H
