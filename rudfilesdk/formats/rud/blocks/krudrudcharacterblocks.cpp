/*
 * Reads the character parts of a field file, which are links with their offsets and rotation
 * limits, link groups, parent constraint offsets and pose nodes, and both reads and writes the
 * scenes embedded in character poses. The link walkers find the blocks and pass link ids to a
 * callback, which runs while the link's block is open. Pose scenes run a whole importer or
 * exporter on the same field file, so they change shared state: the encoding, the global I/O
 * settings and a depth count. Scope objects put most of it back, also when an exception is thrown.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterblocks.h"

#include <cstring>
#include <iterator>
#include <new>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcharacterwords.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnumberlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Three doubles of a field, when it is there.
void ReadTriple(KRud& rud, const char* name, KRudVector4& vector)
{
    if (!rud.FieldReadBegin(name))
        return;
    double xyz[3];
    rud.FieldRead3Doubles(xyz);
    // The fourth component stays as the caller had it, since the field holds three.
    vector = KRudVector4(xyz[0], xyz[1], xyz[2], vector[3]);
    rud.FieldReadEnd();
}

// The doubles of <prefix>X, <prefix>Y and <prefix>Z as a point.
KRudVector4 ReadAxes(KRud& rud, const char* prefix, double fallback)
{
    KRudVector4 vector(0.0, 0.0, 0.0, 1.0);
    const char* const axes[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis)
        vector[axis] = rud.FieldReadNamedDouble((KString(prefix) + axes[axis]).Buffer(), fallback);
    return vector;
}

bool ReadFlag(KRud& rud, const char* name)
{
    return rud.FieldReadNamedInt(name, 0) != 0;
}

// The depth of the pose-scene imports under way.
int sPoseSceneDepth = 0;

// Counts by lifetime, so the depth drops again on an early return or an exception such as the
// std::bad_alloc of a nested import.
class KPoseSceneDepthScope {
public:
    KPoseSceneDepthScope() { ++sPoseSceneDepth; }
    ~KPoseSceneDepthScope() { --sPoseSceneDepth; }
    KPoseSceneDepthScope(const KPoseSceneDepthScope&) = delete;
    KPoseSceneDepthScope& operator=(const KPoseSceneDepthScope&) = delete;
};

// The field file reads in the legacy encoding while this lives.
class KLegacyEncodingScope {
public:
    // The earlier state is saved rather than assumed off, so that nested scopes leave the outer
    // one's encoding in force.
    explicit KLegacyEncodingScope(KRud& rud) : mRud(rud), mSaved(rud.IsLegacyEncoding())
    {
        mRud.SetLegacyEncoding(true);
    }
    ~KLegacyEncodingScope() { mRud.SetLegacyEncoding(mSaved); }
    KLegacyEncodingScope(const KLegacyEncodingScope&) = delete;
    KLegacyEncodingScope& operator=(const KLegacyEncodingScope&) = delete;

private:
    KRud& mRud;
    bool mSaved;
};

}  // namespace

// Starts from the link the character already has, so a null node or an empty NAME leaves that part
// as it was. The offsets are overwritten in any case, absent fields giving their defaults.
void KRudReadCharacterLink(KRud& rud, KRudCharacter& character, int linkId, KRudNode* node)
{
    KRudCharacterLink link;
    character.GetCharacterLink(linkId, &link);
    if (node)
        link.mNode = node;
    const KString templateName = rud.FieldReadNamedString("NAME", "");
    if (!templateName.IsEmpty())
        link.mTemplateName = templateName;
    KRudReadCharacterLinkOffsets(rud, link);
    KRudReadCharacterLinkRotationSpace(rud, link);
    character.SetCharacterLink(linkId, link);
}

void KRudReadCharacterLinkOffsets(KRud& rud, KRudCharacterLink& link)
{
    link.mOffsetT = ReadAxes(rud, "TOFFSET", 0.0);
    link.mOffsetR = ReadAxes(rud, "ROFFSET", 0.0);
    // A scale that is absent means 1, where the other offsets default to 0.
    link.mOffsetS = ReadAxes(rud, "SOFFSET", 1.0);
    link.mParentROffset = ReadAxes(rud, "PARENTROFFSET", 0.0);
}

void KRudReadCharacterLinkRotationSpace(KRud& rud, KRudCharacterLink& link)
{
    // Cleared first because the link may come filled from the character; without the field, only
    // this flag changes and the old limits stay in place.
    link.mHasRotSpace = false;
    if (!rud.FieldReadBegin("ROTATIONSPACE"))
        return;
    link.mHasRotSpace = true;
    if (rud.FieldReadBlockBegin()) {
        ReadTriple(rud, "PRE", link.mPreRotation);
        ReadTriple(rud, "POST", link.mPostRotation);
        link.mAxisLen = rud.FieldReadNamedDouble("AXISLEN", 0.0);
        link.mRotOrder = rud.FieldReadNamedInt("ORDER", 0);
        // Without ACTIVE the limits keep their active state, unlike the enable flags below, which
        // go off when absent.
        if (rud.FieldReadBegin("ACTIVE")) {
            link.mRLimits.SetActive(rud.FieldReadInt() != 0);
            rud.FieldReadEnd();
        }
        link.mRLimits.SetMinEnabled(ReadFlag(rud, "XMINENABLE"), ReadFlag(rud, "YMINENABLE"),
                                    ReadFlag(rud, "ZMINENABLE"));
        link.mRLimits.SetMaxEnabled(ReadFlag(rud, "XMAXENABLE"), ReadFlag(rud, "YMAXENABLE"),
                                    ReadFlag(rud, "ZMAXENABLE"));
        // SetMin and SetMax are called even when the fields are absent, so these zeros are then
        // the limits.
        KRudVector4 min(0.0, 0.0, 0.0, 0.0);
        KRudVector4 max(0.0, 0.0, 0.0, 0.0);
        ReadTriple(rud, "MIN", min);
        ReadTriple(rud, "MAX", max);
        link.mRLimits.SetMin(min);
        link.mRLimits.SetMax(max);
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

// Calls readLink inside the blocks it finds, the single links first and then the groups. A control
// set takes just the first single link, and the kind of block decides how many groups are taken
// from the front of kRudCharacterGroups, so the order of that table matters.
void KRudReadCharacterLinkBlocks(KRud& rud, KRudLinkBlocks blocks,
                                 const std::function<void(int linkId)>& readLink)
{
    const bool controlSet = blocks == KRudLinkBlocks::eCONTROL_SET;
    for (const KRudCharacterLinkBlock& link : kRudCharacterSingleLinks) {
        KRudReadInBlock(rud, link.mName, [&] { readLink(link.mLinkId); });
        if (controlSet)
            break;
    }
    const int groupCount = controlSet ? kRudControlSetGroupBlockCount
                           : blocks == KRudLinkBlocks::eLEGACY_CHARACTER
                               ? int(std::size(kRudCharacterGroups))
                               : kRudCharacterGroupBlockCount;
    for (int g = 0; g < groupCount; ++g) {
        const int group = kRudCharacterGroups[g].mGroup;
        KRudReadInBlock(rud, kRudCharacterGroups[g].mName,
                        [&] { KRudReadCharacterGroupLinks(rud, group, readLink); });
    }
}

// Links are matched by name or by position. The first LINK decides for the whole block: if its
// name is empty once the prefix is off, the links are taken as elements 0, 1, 2 and so on of the
// group.
void KRudReadCharacterGroupLinks(KRud& rud, int group,
                                 const std::function<void(int linkId)>& readLink)
{
    if (!rud.FieldReadBegin("LINK"))
        return;
    const bool named = !KRudRemoveNamePrefix(KString(rud.FieldReadString())).IsEmpty();
    const int elementCount = KRudCharacter::GetCharacterGroupCount(group);
    const int linkCount = rud.FieldGetInstanceCount("LINK");
    for (int n = 0; n < linkCount && rud.FieldReadBeginInstance("LINK", n); ++n) {
        int linkId = -1;
        if (named) {
            const KString name = KRudRemoveNamePrefix(KString(rud.FieldReadString()));
            // A copy, since the look-up works on it and the element is then taken from the group
            // found, which need not be the block's.
            int foundGroup = group;
            int index = -1;
            if (KRudCharacter::FindCharacterGroupIndexByName(name.Buffer(), true, foundGroup,
                                                             index))
                linkId = KRudCharacter::GetCharacterGroupElementByIndex(foundGroup, index);
        } else if (n < elementCount) {
            linkId = KRudCharacter::GetCharacterGroupElementByIndex(group, n);
        }
        // An unknown name, or a position past the group's elements, leaves -1 and the link is
        // skipped.
        if (linkId >= 0 && rud.FieldReadBlockBegin()) {
            readLink(linkId);
            rud.FieldReadBlockEnd();
        }
    }
}

bool KRudConstraintImportAsked()
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // With no settings object, constraints are imported, the same as the default.
    return !settings || settings->GetBoolProp(kRudImportConstraint, true);
}

// Handles version 101 of a parent constraint, where one Offset field holds six doubles, rotation
// before translation. The property name gives the pair: for "A.Offset R", at is 1 and the
// translation is sought as "A.Offset T". The first such property takes the field and the walk
// ends.
void KRudReadParentConstraintOffsets(KRud& rud, KRudConstraint& constraint)
{
    if (constraint.GetConstraintType() != KRudConstraint::ePARENT ||
        rud.FieldReadNamedInt("Version", 0) != 101)
        return;
    for (KRudProperty property = constraint.GetFirstProperty(); property.IsValid();
         property = constraint.GetNextProperty(property)) {
        const KString name(property.GetName());
        const int at = name.Find(".Offset R");
        if (at < 0)
            continue;
        if (!rud.FieldReadBegin("Offset"))
            return;
        rudDouble3 rotation;
        rud.FieldRead3Doubles(rotation.Data());
        property.Set(&rotation, eRUD_VECTOR);
        KRudProperty translation =
            constraint.FindProperty((name.Left(at) + ".Offset T").Buffer(), true);
        if (translation.IsValid()) {
            rudDouble3 offset;
            rud.FieldRead3Doubles(offset.Data());
            translation.Set(&offset, eRUD_VECTOR);
        }
        rud.FieldReadEnd();
        return;
    }
}

void KRudReadPoseNodes(KRud& rud, KRudPose& pose, const std::function<KRudNode*(KRud&)>& findNode)
{
    // The count is the file's word; the entries there are bound it.
    const int64_t stated = rud.FieldReadNamedInt("NbPoseNodes", 0);
    const int64_t present = rud.FieldGetInstanceCount("PoseNode");
    const int64_t count = stated < present ? stated : present;
    // Local is asked for in rest poses alone; in other poses nodes are added as not local.
    const bool rest = pose.IsRestPose();
    for (int64_t i = 0; i < count && rud.FieldReadBegin("PoseNode"); ++i) {
        if (rud.FieldReadBlockBegin()) {
            KRudNode* node = findNode(rud);
            KRudMatrix matrix;
            KRudReadNumberList<double>(rud, "Matrix", pose, [&](KRudNumberList<double>& list) {
                double values[16];
                list.Read(values, 16);
                // Row by row: value 6 goes to matrix[1][2].
                for (int k = 0; k < 16; ++k)
                    matrix[k / 4][k % 4] = values[k];
            });
            const bool local = rest && rud.FieldReadNamedInt("Local", 0) != 0;
            // A node that was not found is left out, but its entry is still read and closed so
            // that the walk can go on to the next.
            if (node)
                pose.Add(node, matrix, local, true);
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
    }
}

const char* const KRudPoseSceneOptionsScope::kOptions[kOptionCount] = {
    kRudImportModel,     kRudImportMaterial,
    kRudImportTexture,   kRudImportShape,
    kRudImportGobo,      kRudImportPivot,
    kRudImportAnimation, kRudImportGlobalSettings};

// Turns the listed import options off for its lifetime, saving each before it is changed. Options
// that are not set read as false and so are put back as false.
KRudPoseSceneOptionsScope::KRudPoseSceneOptionsScope()
{
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    for (int i = 0; i < kOptionCount; ++i) {
        mSaved[i] = settings && settings->GetBoolProp(kOptions[i], false);
        if (settings)
            settings->SetBoolProp(kOptions[i], false);
    }
}

KRudPoseSceneOptionsScope::~KRudPoseSceneOptionsScope()
{
    if (KRudIOSettings* settings = KRudIOSettings::GetInstance()) {
        for (int i = 0; i < kOptionCount; ++i)
            settings->SetBoolProp(kOptions[i], mSaved[i]);
    }
}

namespace {

// Each line of text, the embedded import's or export's warnings, as a
// line of the file's, naming the pose whose scene it is about. Called once
// the importer or exporter is gone: adding to warnings may run out of
// memory.
void AddPoseSceneWarnings(const KString& text, const KRudCharacterPose& pose, KRudWarnings& warnings)
{
    const char* line = text.Buffer();
    // Walks "a\n\nb" as the lines a, an empty one and b; the empty one adds no warning, and the
    // last needs no newline.
    while (*line) {
        const char* end = std::strchr(line, '\n');
        const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        if (length > 0) {
            warnings += "In the scene of the character pose \"";
            warnings += KRudQuotedText(pose.GetName());
            warnings += "\": ";
            warnings += KString(line, length);
            warnings += '\n';
        }
        line += end ? length + 1 : length;
    }
}

}  // namespace

// Imports the scene embedded at the current position into the pose's own scene, and returns false,
// without reading from the file, when there is no scene or the nesting is too deep.
bool KRudImportPoseScene(KRudSdkManager& manager, KRud& rud, KRudCharacterPose& pose, KRudWarnings& warnings)
{
    KRudScene* scene = pose.GetPoseScene();
    // A pose scene can itself hold character poses, and each level runs another importer, so the
    // depth is bounded.
    if (!scene || sPoseSceneDepth >= kRudMaxPoseSceneDepth)
        return false;
    KPoseSceneDepthScope depth;
    // The pose scene's read options name its own current take; the file
    // around it still needs the one it named.
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const KString currentTake =
        settings ? settings->GetKStringProp(kRudImportCurrentTakeName, KString()) : KString();
    KRudImporter* importer = KRudImporter::Create(&manager, "");
    if (!importer)
        return false;
    bool result = false;
    {
        KLegacyEncodingScope encoding(rud);
        // The options are read before the scope below turns settings off, and with the encoding
        // already legacy.
        if (KRudStreamOptions* options = importer->GetImportOptionsFromRud(&rud)) {
            KRudPoseSceneOptionsScope optionsOff;
            result = importer->ImportFromRud(scene, options, &rud);
            options->Destroy();
        }
    }
    // Asked now, since the importer is destroyed before the warnings are added.
    const bool outOfMemory = !result && importer->GetLastErrorID() == KRudIO::eOUT_OF_MEMORY;
    KString poseWarnings;
    importer->GetWarnings(poseWarnings);
    importer->Destroy();
    // Put back before the calls below, which may throw.
    if (settings)
        settings->SetKStringProp(kRudImportCurrentTakeName, currentTake);
    AddPoseSceneWarnings(poseWarnings, pose, warnings);
    // Memory that ran out for the pose scene has run out for the read
    // around it, which fails for that reason instead of going on without
    // the pose.
    if (outOfMemory)
        throw std::bad_alloc();
    return result;
}

bool KRudExportPoseScene(KRudSdkManager& manager, KRud& rud, KRudCharacterPose& pose, KRudWarnings& warnings)
{
    KRudScene* scene = pose.GetPoseScene();
    // Each object is created only if the one before it exists, so options alone being non-null
    // shows that scene, exporter and options are all there.
    KRudExporter* exporter = scene ? KRudExporter::Create(&manager, "") : nullptr;
    KRudStreamOptionsRudWriter* options =
        exporter ? KRudStreamOptionsRudWriter::Create(&manager, "") : nullptr;
    bool result = false;
    bool outOfMemory = false;
    KString poseWarnings;
    if (options) {
        KLegacyEncodingScope encoding(rud);
        KRudExportOptionsScope optionsOff;
        optionsOff.SetAll(false);
        result = exporter->ExportToRud(scene, options, &rud);
        // A pose scene cut short leaves its block open: the file fails, for
        // the exporter's reason.
        if (!result && rud.GetLastErrorID() == -1) {
            outOfMemory = exporter->GetLastErrorID() == KRudIO::eOUT_OF_MEMORY;
            rud.GetError().SetLastError(KRud::eOPERATION_CANCELED, exporter->GetLastErrorString());
        }
        exporter->GetWarnings(poseWarnings);
    }
    if (options)
        options->Destroy();
    if (exporter)
        exporter->Destroy();
    AddPoseSceneWarnings(poseWarnings, pose, warnings);
    // Memory that ran out for the pose scene has run out for the write
    // around it, which says so.
    if (outOfMemory)
        throw std::bad_alloc();
    return result;
}

}  // namespace rudsdk_20102
