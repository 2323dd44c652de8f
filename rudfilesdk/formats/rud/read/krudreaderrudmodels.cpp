// The "Model" blocks of an RUD 5 file: the node itself, its targets, child
// names, limits, pivots, property block, user properties and default
// channels.

#include <cfloat>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudentrytypes.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyvalue.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsharedblocks.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/nodes/krudnodelimitsaccessor.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// A model block below this version gets mCorrectInheritType set. That includes one with no
// "Version" field, which counts as 100.
constexpr int kLegacyModelVersion = 232;

// Three doubles of a field; false when it is absent.
bool ReadVector(KRud& rud, const char* name, KRudVector4& vector)
{
    // The vector is written only when the field is there, so a caller can skip its setter and
    // leave the old value in place.
    if (!rud.FieldReadBegin(name))
        return false;
    double xyz[3];
    rud.FieldRead3Doubles(xyz);
    vector = KRudVector4(xyz[0], xyz[1], xyz[2], 0.0);
    rud.FieldReadEnd();
    return true;
}

// The doubles of the fields <prefix>X<suffix>, <prefix>Y<suffix> and
// <prefix>Z<suffix>, each with its default.
KRudVector4 ReadAxes(KRud& rud, const char* prefix, const char* suffix, double fallback)
{
    KRudVector4 vector;
    const char axes[3] = {'X', 'Y', 'Z'};
    for (int axis = 0; axis < 3; ++axis) {
        // For prefix "T" and suffix "Default" the names are TXDefault, TYDefault and TZDefault.
        // The length 1 is needed because axes is a plain array of letters with no ending zero.
        const KString name = KString(prefix) + KString(&axes[axis], 1) + suffix;
        vector[axis] = rud.FieldReadNamedDouble(name.Buffer(), fallback);
    }
    return vector;
}

// The curve values of a channel's three components; false unless it has
// exactly three, each with a curve.
bool ChannelComponents(const KFCurveNode* channel, KRudVector4& values)
{
    // The components are copied one by one, so values may be partly filled when the result is
    // false; use it only on true.
    if (!channel || channel->GetCount() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        const KFCurveNode* component = channel->Get(i);
        const KFCurve* curve = component ? component->GetCurve() : nullptr;
        if (!curve)
            return false;
        values[i] = curve->GetValue();
    }
    return true;
}

}  // namespace

void KRudReaderRud::ReadModel(KRudNode& node)
{
    KRud& rud = *mRud;
    const bool legacy = rud.IsLegacyEncoding();
    if (rud.FieldReadNamedInt("Version", 100) < kLegacyModelVersion)
        node.mCorrectInheritType = true;
    KRudReadVisibilityAndShading(rud, node);
    KRudReadCulling(rud, node);
    ReadTargets(node);
    if (rud.FieldReadBegin("Children")) {
        // The list ends at the first empty name, even with values left in the field. Only names
        // are stored on the node; no child is looked up here.
        while (rud.FieldReadGetRemain() > 0) {
            const KString child = KRudRemoveNamePrefix(KString(rud.FieldReadString()));
            if (child.IsEmpty())
                break;
            node.AddChildName(child.Buffer());
        }
        rud.FieldReadEnd();
    }
    // Comes before ReadProperties, which also fills the properties of the attribute connected to
    // the node, and before the geometry is asked for at the end.
    ReadNodeAttribute(node);
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // The legacy encoding has limits and pivots in blocks of their own. In the object encoding
    // they come as properties, so UpdatePivotsAndLimitsFromProperties must follow ReadProperties,
    // or it would work from the values held before the read.
    if (legacy) {
        ReadLimits(node);
        if (!settings || settings->GetBoolProp(kRudImportPivot, true))
            ReadPivots(node);
    } else {
        ReadProperties(node);
        node.UpdatePivotsAndLimitsFromProperties();
    }
    node.SetMultiLayer(rud.FieldReadNamedInt("MultiLayer", 1) != 0);
    node.SetMultiTakeMode(rud.FieldReadNamedInt("MultiTake", 0));
    ReadDefaultChannels(node);
    // Null for a node without geometry. The conversion waits until ReadDefaultChannels has filled
    // the default take.
    KRudGeometry* geometry = node.GetGeometry();
    if (legacy && geometry)
        geometry->ConvertLegacyShapeChannels("Default");
}

// A named model may stand later in the file, so each name is kept, without its prefix, beside the
// node that asks for it. The node must stay alive until the names are resolved. An empty name
// means no target.
void KRudReaderRud::ReadTargets(KRudNode& node)
{
    const KString lookAt = KRudRemoveNamePrefix(mRud->FieldReadNamedString("LookAtModel", ""));
    if (!lookAt.IsEmpty())
        mLookAtTargets.emplace_back(lookAt, &node);
    KRudReadTargetRotations(*mRud, node);
    const KString upVector = KRudRemoveNamePrefix(mRud->FieldReadNamedString("UpVectorModel", ""));
    if (!upVector.IsEmpty())
        mUpVectorTargets.emplace_back(upVector, &node);
}

void KRudReaderRud::ReadLimits(KRudNode& node)
{
    KRud& rud = *mRud;
    if (!rud.FieldReadBegin("Limits"))
        return;
    if (rud.FieldReadBlockBegin()) {
        KRudNodeLimitsAccessor limits(node.GetLimits());
        // The kind indexes this table, so the rows must stay in the order of the KRudLimits
        // values, translation first at 0. The neutral value is 1 for scaling, since a scale of 0
        // would flatten the node.
        const struct {
            const char* mLetter;
            double mNeutral;
        } kKinds[] = {{"T", 0.0}, {"R", 0.0}, {"S", 1.0}};
        for (int kind = KRudLimits::eTRANSLATION; kind <= KRudLimits::eSCALING; ++kind) {
            const KString letter(kKinds[kind].mLetter);
            // For translation the fields are TAuto, TEnable and TXDefault to TZDefault. When the
            // first two are absent, the kind is automatic and not enabled.
            limits.SetAuto(kind, rud.FieldReadNamedInt((letter + "Auto").Buffer(), 1) != 0);
            limits.SetEnable(kind, rud.FieldReadNamedInt((letter + "Enable").Buffer(), 0) != 0);
            const KRudVector4 fallback =
                ReadAxes(rud, letter.Buffer(), "Default", kKinds[kind].mNeutral);
            limits.SetDefault(kind, fallback);
            if (kind == KRudLimits::eSCALING)
                limits.SetMax(kind, fallback);
        }
        limits.SetRotationType(rud.FieldReadNamedInt("RType", 1));
        rud.FieldReadNamedInt("RClampType", 0);
        limits.SetAxis(ReadAxes(rud, "R", "Axis", 0.0));
        limits.SetAxisLength(rud.FieldReadNamedDouble("AxisLen", 1.0));
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReaderRud::ReadPivots(KRudNode& node)
{
    KRud& rud = *mRud;
    if (!rud.FieldReadBegin("Pivots"))
        return;
    if (rud.FieldReadBlockBegin()) {
        rud.FieldReadNamedInt("Version", 0);
        const struct {
            const char* mBlock;
            KRudNode::EPivotSet mSet;
        } kSets[] = {{"Package", KRudNode::eSOURCE_SET}, {"File", KRudNode::eDESTINATION_SET}};
        using Setter = void (KRudNode::*)(KRudNode::EPivotSet, const KRudVector4&);
        // Another vector needs only a row here, provided its setter takes the pivot set and the
        // value as Setter does.
        const struct {
            const char* mField;
            Setter mSet;
        } kVectors[] = {{"TranslationOffset", &KRudNode::SetRotationOffset},
                        {"RotationPivot", &KRudNode::SetRotationPivot},
                        {"PreRotation", &KRudNode::SetPreRotation},
                        {"PostRotation", &KRudNode::SetPostRotation},
                        {"ScalingPivot", &KRudNode::SetScalingPivot}};
        for (const auto& set : kSets) {
            if (!rud.FieldReadBegin(set.mBlock))
                continue;
            if (rud.FieldReadBlockBegin()) {
                if (rud.FieldReadBegin("PivotEnabled")) {
                    // 0 gives the reference state and any other number the active one; without the
                    // field the state is not touched. In the same way, an absent vector field
                    // below calls no setter.
                    node.SetPivotState(set.mSet, rud.FieldReadInt() != 0
                                                     ? KRudNode::ePIVOT_STATE_ACTIVE
                                                     : KRudNode::ePIVOT_STATE_REFERENCE);
                    rud.FieldReadEnd();
                }
                for (const auto& vector : kVectors) {
                    KRudVector4 value;
                    if (ReadVector(rud, vector.mField, value))
                        (node.*vector.mSet)(set.mSet, value);
                }
                rud.FieldReadBlockEnd();
            }
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReaderRud::ReadDefaultChannels(KRudNode& node)
{
    KRudTakeNode* take = node.GetDefaultTakeNode();
    KFCurveNode* tree = take ? take->GetKFCurveNode() : nullptr;
    if (!tree)
        return;
    // The condition does the work: it is called until it finds no further channel, so the body
    // stays empty.
    while (KFCurveNode::RudRetrieveChannel(*mRud, tree, true, true, true)) {
    }
    NameChannelsAsTypedUserProperties(node, *tree);
    if (!mRud->IsLegacyEncoding())
        return;
    // Older files keep the local transform in the channels alone.
    KRudTakeNode* current = node.GetCurrentTakeNode();
    KFCurveNode* currentTree = current ? current->GetKFCurveNode() : nullptr;
    const KFCurveNode* transform =
        currentTree ? currentTree->Get(currentTree->FindIndexByName("Transform")) : nullptr;
    if (!transform)
        return;
    const auto component = [transform](const char* name) {
        return transform->Get(transform->FindIndexByName(name));
    };
    // A component without exactly three curves is skipped: the node keeps the default it had for
    // it, and the others can still be set.
    KRudVector4 values;
    if (ChannelComponents(component("T"), values))
        node.SetDefaultTranslation(values);
    if (ChannelComponents(component("R"), values))
        node.SetDefaultRotation(values);
    if (ChannelComponents(component("S"), values))
        node.SetDefaultScaling(values);
}

// Goes by the object's own properties and asks the file for each name, so a field that matches no
// property is ignored. A block below version 100, or without a version, is closed with nothing
// read from it.
void KRudReaderRud::ReadProperties(KRudObject& object)
{
    KRud& rud = *mRud;
    if (!rud.FieldReadBegin("Properties"))
        return;
    if (rud.FieldReadBlockBegin()) {
        if (rud.FieldReadNamedInt("Version", 0) >= 100) {
            // Without a node attribute the second owner is null; its loop then starts with an
            // invalid property and ends at once.
            const KRudObject* owners[2] = {&object,
                                           KRudObject::GetSrcObject<KRudNodeAttribute>(&object, 0)};
            for (const KRudObject* owner : owners) {
                for (KRudProperty property = owner ? owner->GetFirstProperty() : KRudProperty();
                     property.IsValid(); property = owner->GetNextProperty(property)) {
                    // Animatable values come with the channels.
                    const int type = property.GetPropertyDataType().GetType();
                    // The field is opened last in this test. Opened earlier, it would stay open
                    // when one of the other conditions skips the property.
                    if (property.GetFlag(eFLAG_ANIMATABLE) || !KRudIsLegacyPropertiesType(type) ||
                        !rud.FieldReadBegin(property.GetName().Buffer()))
                        continue;
                    int enumValue = 0;
                    KRudReadPropertyValue(rud, property, type, enumValue);
                    rud.FieldReadEnd();
                }
            }
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReaderRud::ReadUserProperties(KRudNode& node)
{
    KRud& rud = *mRud;
    const KRudDataType color = KRudGetDataType(eDT_COLOR);
    const KRudDataType colorAndAlpha = KRudGetDataType(eDT_COLORANDALPHA);
    while (rud.FieldReadBegin("UserProperty")) {
        if (!rud.FieldReadBlockBegin()) {
            // A field with no block must be closed before moving on, or the next search would
            // start inside it.
            rud.FieldReadEnd();
            continue;
        }
        KString name = rud.FieldReadNamedString("Name", "UserProp");
        const KString typeWord = rud.FieldReadNamedString("Type", "");
        const KString label = rud.FieldReadNamedString("Label", "");
        // A type other than "Vector", in any letter case, becomes part of the property's name:
        // "Speed" of type "Number" is created as "Speed (Number)". Both names are noted so that
        // NameChannelsAsTypedUserProperties can rename the channel, which the file keeps under
        // "Speed". This must therefore run before ReadDefaultChannels.
        if (typeWord.CompareNoCase("Vector") != 0) {
            const KString fileName = name;
            name = name + " (" + typeWord + ")";
            mTypedUserProperties[&node].emplace_back(fileName, name);
        }
        const KRudDataType dataType = KRudDataTypeOfWord(*mManager, typeWord.Buffer());
        KRudProperty property =
            KRudProperty::CreateOnObject(&node, name.Buffer(), dataType, label.Buffer());
        if (property.IsValid()) {
            property.ModifyFlag(eFLAG_USER_DEFINED, true);
            property.ModifyFlag(eFLAG_ANIMATABLE, true);
        }
        KRudVector4 vector;
        // Colours are compared as whole data types ahead of the switch, which goes by the basic
        // type alone. The file gives three numbers and alpha is set to 1, so 0.2, 0.4, 0.6 becomes
        // 0.2, 0.4, 0.6, 1 for the type with alpha.
        if (dataType == color || dataType == colorAndAlpha) {
            if (ReadVector(rud, "Value", vector)) {
                const double rgba[4] = {vector[0], vector[1], vector[2], 1.0};
                property.Set(rgba, dataType == color ? eRUD_VECTOR : eRUD_VECTOR4);
            }
        } else {
            switch (dataType.GetType()) {
            case eRUD_BOOL: {
                const rudBool1 value = rud.FieldReadNamedInt("Value", 0) != 0;
                property.Set(&value, eRUD_BOOL);
                break;
            }
            case eRUD_INTEGER: {
                const int value = rud.FieldReadNamedInt("Value", 0);
                property.Set(&value, eRUD_INTEGER);
                break;
            }
            case eRUD_FLOAT:
            case eRUD_NUMBER: {
                const double value = rud.FieldReadNamedDouble("Value", 0.0);
                property.Set(&value, eRUD_NUMBER);
                break;
            }
            case eRUD_VECTOR:
            case eRUD_VECTOR4:
                // Unlike the numbers above, which fall back to 0, an absent vector leaves the
                // property with the value it was created with.
                if (ReadVector(rud, "Value", vector))
                    property.Set(vector.Data(), eRUD_VECTOR);
                break;
            default:
                break;
            }
        }
        // Without these fields the limits span the whole finite range of a double, so they do not
        // restrict the value.
        property.SetMinLimit(rud.FieldReadNamedDouble("Min", -DBL_MAX));
        property.SetMaxLimit(rud.FieldReadNamedDouble("Max", DBL_MAX));
        rud.FieldReadBlockEnd();
        rud.FieldReadEnd();
    }
}

void KRudReaderRud::NameChannelsAsTypedUserProperties(const KRudNode& node, KFCurveNode& tree) const
{
    const auto typed = mTypedUserProperties.find(&node);
    if (typed == mTypedUserProperties.end())
        return;
    for (const auto& [fileName, name] : typed->second) {
        KFCurveNode* channel = tree.Get(tree.FindIndexByName(fileName.Buffer()));
        // A property that bears the plain file name is the channel's owner, so the channel keeps
        // its name.
        if (!channel || !channel->GetInfo() || node.FindProperty(fileName.Buffer()).IsValid())
            continue;
        // A take starts with a copy of the default take's channels: the
        // file's channel takes the place of the property's copy.
        const int copy = tree.FindIndexByName(name.Buffer());
        // Deleted before the renaming: afterwards both channels would have the same name, and a
        // search for the copy could hit the file's channel instead.
        if (copy >= 0)
            tree.Delete(copy);
        channel->GetInfo()->mName = name;
        channel->GetInfo()->mUserName = name;
    }
}

}  // namespace rudsdk_20102
