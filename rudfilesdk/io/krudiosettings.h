#ifndef RUDFILESDK_IO_KRUDIOSETTINGS_H
#define RUDFILESDK_IO_KRUDIOSETTINGS_H

// KRudIOSettings: every import and export option of the process, as one
// tree of typed properties below the object's root property.
//
// Options are addressed by "|"-separated paths such as
// "Import|AdvOptGrp|FileFormat|Rud|Password"; readers and writers read them
// through the typed getters, each with its own default, so an option that
// does not exist never fails anything. Each option also carries what an
// option dialog needs: UI flags (hidden, disabled, group, Bool group,
// expanded, panel) and a KRudIOSettingsUIInfo record of labels. The tree
// can be saved to and loaded from an XML preset file.
//
// There is one process-wide instance, "IOSRoot". The first SDK manager
// creates it and fills it with the option trees and the plug-ins' options;
// it belongs to no manager (destroying the manager that made it leaves it
// alone) and ends with the last live manager, because its properties are
// built on the process-wide data types and classes that go with that
// manager. The next manager builds a fresh one.

#include <cstdint>

#include "rudfilesdk/base/kblockstore.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudiosettingspathindex.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudDataType;
class KRudSdkManager;

// The export option labelled "Embed Media": writers whose files can carry
// the media files a scene names put their content inside the file.
inline constexpr char kRudExportEmbedMedia[] = "Export|IncludeGrp|EmbedTexture";

// The labels of one option, one per UI language in the order of
// KRudIOSettingsUIInfo::kLanguageCodes. The English label is set when the
// option is created; nothing in the SDK fills the others.
struct KRudIOSettingsUIInfo {
    static constexpr int kLanguageCount = 6;
    static const char* const kLanguageCodes[kLanguageCount];  // "ENU" ... "CHS"
    KString mLabels[kLanguageCount];
};

class KRudIOSettings : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudIOSettings)

public:
    // --- The process-wide instance -------------------------------------------
    // When there is no instance: creates "IOSRoot", owned by no manager.
    // Returns true when it created the instance (the caller then fills it).
    static bool CreateInstance(KRudSdkManager& manager);
    static bool HasInstance();
    static KRudIOSettings* GetInstance();
    // Destroys the instance; nothing without one.
    static void DestroyInstance();

    // --- Paths -------------------------------------------------------------------
    // "IOSRoot" is the root property; otherwise a leading "IOSRoot|" is
    // dropped (when something follows it) and the rest is looked up below
    // the root, case-sensitively. Invalid when any name is missing.
    KRudProperty GetProperty(const char* path) const;

    // --- Typed access --------------------------------------------------------
    // Getters give the default for a missing path or an unreadable value;
    // setters ignore a missing path. Values are converted from and to the
    // option's own type.
    bool GetBoolProp(const char* path, bool defaultValue) const;
    void SetBoolProp(const char* path, bool value);
    int GetIntProp(const char* path, int defaultValue) const;
    void SetIntProp(const char* path, int value);
    double GetDoubleProp(const char* path, double defaultValue) const;
    // The selected item's index.
    int GetEnumProp(const char* path, int defaultValue) const;
    KString GetKStringProp(const char* path, const KString& defaultValue) const;
    void SetKStringProp(const char* path, const KString& value);

    // --- Building the tree ---------------------------------------------------
    // Each finds an existing child of that name (and then applies the value
    // and flags again) or makes it, and gives it a UI record labelled with
    // its label (its name when the label is empty). An invalid parent gives
    // an invalid property.
    //
    // A group directly below the root.
    KRudProperty AddRootGroup(const char* name, const KRudDataType& dataType, const char* label);
    // A group below parent; an invisible one is hidden, an unsavable one not
    // saved, a disabled one disabled.
    KRudProperty AddPropertyGroup(const KRudProperty& parent, const char* name,
                                  const KRudDataType& dataType, const char* label, bool visible,
                                  bool savable, bool enabled);
    // A value option below parent; value, when given, is set as valueType.
    KRudProperty AddProperty(const KRudProperty& parent, const char* name,
                             const KRudDataType& dataType, const char* label, const void* value,
                             int valueType, bool visible, bool savable, bool enabled);
    // The same, with a minimum and a maximum limit when given.
    KRudProperty AddPropertyWithRange(const KRudProperty& parent, const char* name,
                                      const KRudDataType& dataType, const char* label,
                                      const void* value, const double* minimum,
                                      const double* maximum, int valueType, bool visible,
                                      bool savable, bool enabled);
    // The option's UI record; null for an invalid property.
    static KRudIOSettingsUIInfo* GetUIInfo(const KRudProperty& property);

    // --- Presets (krudiosettingsxml.cpp) ---------------------------------------
    // Applies a preset to the options it names: the root element names the
    // subtree ("IOSRoot" for the whole tree); elements that name no option
    // are skipped with everything below them, and a preset never creates
    // options. False for a missing or unparsable file.
    virtual bool ReadXmlFile(const KString& fileName);
    // Saves every savable option with its flags, English label and value.
    // False when the document cannot be built or saved.
    virtual bool WriteXmlFile(const KString& fileName) const;

    // Type 1: an instance of this object; type 2: a new settings object of
    // the same name with a copy of the options. Other types give null. A
    // container receives the clone as a source object. The clone belongs
    // to this object's manager, else to the container's.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudIOSettings(KRudObjectRegistrar* manager, const char* name);
    bool Construct(KRudObject* source) override;
    // Frees the UI records, then the object.
    void Destruct(bool recursive, bool dependents) override;

private:
    // Creates or finds the child, sets and clears the flags, attaches a UI
    // record when it has none.
    KRudProperty AddOption(const KRudProperty& parent, const char* name,
                           const KRudDataType& dataType, const char* label, uint32_t setFlags,
                           uint32_t clearFlags);
    // Attaches a UI record unless the property holds one of this object's.
    void AttachUIInfo(KRudProperty& property);
    // Attaches a new UI record whose first label is label.
    void AttachNewUIInfo(KRudProperty& property, KString label);

    // The UI records of this object's options, made a block at a time (one
    // allocation for many options, as the option trees are built) and
    // freed by Destruct.
    KBlockStore<KRudIOSettingsUIInfo, 64> mUIInfos;
    // The options GetProperty found by path.
    mutable KRudIOSettingsPathIndex mPaths;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDIOSETTINGS_H
