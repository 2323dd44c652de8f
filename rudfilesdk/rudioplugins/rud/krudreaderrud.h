#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDREADERRUD_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDREADERRUD_H

// KRudReaderRud: the reader of RUD files of major version 5 and below.
//
// Their main section comes in one of two encodings, told by the version:
// - legacy (files before 5.8, and 5.8.0 files without "Definitions"): the
//   "Model" blocks stand in the main section itself, their hierarchy given
//   by names that are resolved once every model is read, and the scene
//   settings stand there too;
// - object (5.8 files with "Definitions", and every later revision):
//   "Definitions" lists the object types, "Objects" holds one block per
//   object, read type by type in "Definitions" order (an object of a type
//   "Definitions" does not name is not read), and the scene settings stand
//   in a "Version5" block.
// The choice is stored in the field file (KRud::SetLegacyEncoding) for the
// block readers that differ by it.
//
// Objects are registered under the name the file gives them: the full name
// ("Model::Sun") in the object encoding, the bare name ("Sun") in the legacy
// one; the root node is "Model::Scene" in both. The object encoding builds
// the document information ("SceneInfo"), the models' nodes and the generic
// nodes; objects of other types create nothing and their blocks are passed
// over. The legacy encoding builds the models' nodes.
//
// The frame (opening read-only, read options, password) is the one every
// RUD reader shares (KRudReaderRudBase). Read runs with the numeric locale
// "C" and restores the caller's locale. The importer also reads a scene
// embedded in another RUD file through a temporary reader of this class.

#include "rudfilesdk/rudioplugins/rud/krudreaderrudbase.h"

namespace rudsdk_20102 {

class KRudNode;
class KStringList;

class KRudReaderRud : public KRudReaderRudBase {
public:
    KRudReaderRud(KRudSdkManager& manager, KRudImporter* importer, int formatIndex);
    ~KRudReaderRud() override;

    // Error 7 for a null document, 8 for one that is no scene; otherwise
    // Read(document, options, nullptr).
    bool Read(KRudDocument* document, KRudStreamOptions* options) override;
    // The main read into a scene (errors 7 and 8 as above). embedded: a
    // field file another reader opened; with a section open it is read from
    // where it stands, in the encoding it is set to, without a password
    // check, and the reader's own file is left alone. A read that fails
    // leaves the scene cleared or partly read.
    bool Read(KRudDocument* document, KRudStreamOptions* options, KRud* embedded) override;

private:
    // --- Read options (krudreaderrud.cpp) -----------------------------------
    void DecideEncoding(bool openMainSection) override;
    // Sets the field file's legacy-encoding flag by the version: on below
    // 5.8; for 5.8.0 on when the main section has no "Definitions" (left as
    // it is when the section cannot be opened); off otherwise.
    void DecideLegacyEncoding(bool openMainSection);
    // The password flag; the counts of models (with the template mark) and
    // devices (inside "Objects" in the object encoding), of characters,
    // actors, constraints (of the "Constraints" groups) and media clips;
    // the take list and the document information of
    // "SceneGenericPersistence".
    void ReadContentCounts(bool closeSection) override;
    // A "SceneGenericPersistence" block's "SceneInfo" replaces the options'
    // document information.
    void ReadSceneGenericPersistenceInfo();

    // --- Objects (krudreaderrudobjects.cpp) ---------------------------------
    // The "ObjectType" words of "Definitions" (object encoding only), each
    // once, in the order they first appear.
    void ReadDefinitions(KStringList& typeList);
    // The "Objects" block, type by type in typeList order.
    void ReadObjects(KRudScene& scene, const KStringList& typeList);
    // The dispatch by type word of one object whose block is entered.
    void ReadObject(KRudScene& scene, const KString& typeWord, const KString& subType,
                    const KString& name, const KString& fullName);
    // A node of the model's name, a member of the scene, entered in the
    // model table and, when it has a block, registered under registeredName.
    // The model's block itself is passed over.
    void AddModel(KRudScene& scene, const KString& name, const KString& registeredName,
                         bool hasBlock);
    void ReadGenericNode(KRudScene& scene, const KString& name, const KString& fullName);
    // The "Model" fields of the main section (legacy encoding).
    void ReadLegacyModels(KRudScene& scene);
    // Legacy encoding: each model becomes the child of the model whose
    // child names name it (exactly), in table order; a model left without
    // a parent becomes a child of root.
    void BuildLegacyHierarchy(KRudNode& root);

    // --- Scene settings (krudreaderrudsettings.cpp) -------------------------
    // Unless the "Global_Settings" option is off: the light settings, and
    // the camera and time settings of "RendererSetting" and "Settings"
    // (legacy encoding) or of "Version5" (object encoding).
    void ReadGlobalSettings(KRudScene& scene);
    // The camera and time settings restored to their defaults, then
    // "RendererSetting", and in "Settings" the producer cameras' blocks
    // ("Camera" fields of their names) and the time fields.
    void ReadLegacyGlobalSettings(KRudScene& scene);
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDREADERRUD_H
