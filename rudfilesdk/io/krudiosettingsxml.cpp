// Preset files of the IO settings: the option tree as XML, one element per
// savable option named after it, with its UI flags, English label and value
// as attributes.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/io/internal/krudiooptiontable.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The leading decimal integer of text as atoi reads it, but clamped to the
// int range instead of undefined beyond it.
int32_t ToInt(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    return int32_t(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// The leading number of text as atof reads it in the "C" locale.
double ToNumber(const char* text)
{
    return krudnumbertext::ReadDouble(text, text + std::strlen(text));
}

// The UI flags and their attributes, in the order they are read.
struct FlagAttribute {
    uint32_t mFlag;
    const char* mName;
};
const FlagAttribute kFlagAttributes[] = {{eFLAG_UIG, "UIG"}, {eFLAG_UIBG, "UIBG"},
                                         {eFLAG_UID, "UID"}, {eFLAG_UIH, "UIH"},
                                         {eFLAG_UIX, "UIX"}, {eFLAG_UIP, "UIP"}};

// ------------------------------------------------------------------ writing

void SetAttribute(xmlNodePtr element, const char* name, const char* value)
{
    xmlNewProp(element, X(name), X(value));
}

void SetFlagAttribute(xmlNodePtr element, const char* name, const KRudProperty& property,
                      uint32_t flag)
{
    SetAttribute(element, name, property.GetFlag(flag) ? "1" : "0");
}

// "%.0f" for an integer, else "%g", with a decimal point whatever the
// locale: presets are read back anywhere.
void SetNumberAttribute(xmlNodePtr element, const char* name, double value, bool integer)
{
    char text[krudnumbertext::kMaxFixedText + 1];
    const size_t length = integer ? krudnumbertext::FormatFixed(text, value, 0)
                                   : krudnumbertext::FormatGeneral(text, value, 6);
    text[length] = '\0';
    SetAttribute(element, name, text);
}

// The value attributes of an option that is not a group.
void WriteValue(xmlNodePtr element, const KRudProperty& property, const char* dataType)
{
    SetAttribute(element, "dt", dataType);
    if (std::strcmp(dataType, "Bool") == 0) {
        bool value;
        if (property.Get(&value, eRUD_BOOL))
            SetAttribute(element, "v", value ? "1" : "0");
    } else if (std::strcmp(dataType, "Integer") == 0 || std::strcmp(dataType, "Number") == 0) {
        const bool integer = dataType[0] == 'I';
        // Integers pass through a double so both share one path; every
        // 32-bit value is exact there.
        double value;
        if (property.Get(&value, eRUD_NUMBER))
            SetNumberAttribute(element, "v", value, integer);
        // "%.0f" would round an integer's limits; they are truncated.
        if (property.HasMinLimit())
            SetNumberAttribute(element, "min",
                               integer ? std::trunc(property.GetMinLimit()) : property.GetMinLimit(),
                               integer);
        if (property.HasMaxLimit())
            SetNumberAttribute(element, "max",
                               integer ? std::trunc(property.GetMaxLimit()) : property.GetMaxLimit(),
                               integer);
    } else if (std::strcmp(dataType, "Time") == 0) {
        KTime value;
        char text[KTime::kTimeStringSize];
        if (property.Get(&value, eRUD_TIME))
            SetAttribute(element, "v", value.GetTimeString(text, sizeof text, 5));
    } else if (std::strcmp(dataType, "KString") == 0 || std::strcmp(dataType, "Warning") == 0) {
        KString value;
        if (property.Get(&value, eRUD_KSTRING))
            SetAttribute(element, "v", value.Buffer());
    } else if (std::strcmp(dataType, "Enum") == 0) {
        int32_t selected;
        if (!property.Get(&selected, eRUD_ENUM))
            return;
        // An index outside the items names nothing and is not written.
        if (const char* item = selected >= 0 ? property.GetEnumValue(selected) : nullptr) {
            SetAttribute(element, "enumSelected", item);
            SetNumberAttribute(element, "v", selected, true);
        }
        for (int i = 0; i < property.GetEnumCount(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "enumItem_%d", i);
            SetAttribute(element, name, property.GetEnumValue(i));
        }
    }
}

// Appends the element of property, then those of its children, below parent
// (the document itself for the root). Unsavable options are left out with
// everything below them.
void WriteOption(xmlDocPtr document, xmlNodePtr parent, const KRudProperty& property)
{
    if (!property.IsValid() || property.GetFlag(eFLAG_NOT_SAVED))
        return;
    xmlNodePtr element = xmlNewDocNode(document, nullptr, X(property.GetName().Buffer()), nullptr);
    if (!element)
        return;
    if (parent)
        xmlAddChild(parent, element);
    else
        xmlDocSetRootElement(document, element);

    SetFlagAttribute(element, "UIH", property, eFLAG_UIH);
    SetFlagAttribute(element, "UID", property, eFLAG_UID);
    SetFlagAttribute(element, "UIG", property, eFLAG_UIG);
    const KRudDataType dataType = property.GetPropertyDataType();
    const char* dataTypeName = dataType.GetName();
    if (std::strcmp(dataTypeName, "Bool") == 0)
        SetFlagAttribute(element, "UIBG", property, eFLAG_UIBG);
    if (property.GetFlag(eFLAG_UIG | eFLAG_UIBG))
        SetFlagAttribute(element, "UIX", property, eFLAG_UIX);
    if (property.GetFlag(eFLAG_UIG))
        SetFlagAttribute(element, "UIP", property, eFLAG_UIP);
    const KRudIOSettingsUIInfo* info = KRudIOSettings::GetUIInfo(property);
    SetAttribute(element, "lbENU", info ? info->mLabels[0].Buffer() : "");
    if (!property.GetFlag(eFLAG_UIG))
        WriteValue(element, property, dataTypeName);

    for (KRudProperty child = property.GetChild(); child.IsValid(); child = child.GetSibling())
        WriteOption(document, element, child);
}

// ------------------------------------------------------------------ reading

// An attribute's text, or null when the element lacks it. Freed by the
// holder.
class Attribute {
public:
    Attribute(xmlNodePtr element, const char* name) : mText(xmlGetProp(element, X(name))) {}
    ~Attribute() { xmlFree(mText); }
    Attribute(const Attribute&) = delete;
    Attribute& operator=(const Attribute&) = delete;
    explicit operator bool() const { return mText != nullptr; }
    const char* Text() const { return reinterpret_cast<const char*>(mText); }
    bool Is(const char* text) const { return mText && std::strcmp(Text(), text) == 0; }

private:
    xmlChar* mText;
};

void ReadLabel(xmlNodePtr element, const KRudProperty& property)
{
    Attribute label(element, "lbENU");
    KRudIOSettingsUIInfo* info = KRudIOSettings::GetUIInfo(property);
    if (label && info)
        info->mLabels[0] = label.Text();
}

void ReadLimits(xmlNodePtr element, KRudProperty& property, bool integer)
{
    Attribute minimum(element, "min"), maximum(element, "max");
    if (minimum)
        property.SetMinLimit(integer ? ToInt(minimum.Text()) : ToNumber(minimum.Text()));
    if (maximum)
        property.SetMaxLimit(integer ? ToInt(maximum.Text()) : ToNumber(maximum.Text()));
}

// Adds the listed items the option lacks (ignoring case), then selects
// "enumSelected" when it names an item, else "v" when it is an item's
// index, else the first item. An option without items keeps its selection.
void ReadEnum(xmlNodePtr element, KRudProperty& property, const Attribute& value)
{
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "enumItem_%d", i);
        Attribute item(element, name);
        if (!item)
            break;
        KRudAddEnumItemNoCase(property, item.Text());
    }
    const int count = property.GetEnumCount();
    int32_t selected = 0;
    const int index = ToInt(value.Text());
    if (index >= 0 && index < count)
        selected = index;
    Attribute selectedText(element, "enumSelected");
    for (int j = 0; selectedText && j < count; ++j) {
        if (selectedText.Is(property.GetEnumValue(j))) {
            selected = j;
            break;
        }
    }
    if (selected < count)
        property.Set(&selected, eRUD_ENUM);
}

void ReadValue(xmlNodePtr element, KRudProperty& property)
{
    Attribute value(element, "v");
    if (!value)
        return;
    Attribute dataType(element, "dt");
    if (dataType.Is("Integer")) {
        const int32_t number = ToInt(value.Text());
        property.Set(&number, eRUD_INTEGER);
        ReadLimits(element, property, true);
    } else if (dataType.Is("Number")) {
        const double number = ToNumber(value.Text());
        property.Set(&number, eRUD_NUMBER);
        ReadLimits(element, property, false);
    } else if (dataType.Is("Bool")) {
        const bool on = value.Is("1");
        property.Set(&on, eRUD_BOOL);
    } else if (dataType.Is("Time")) {
        KTime time;
        if (time.SetTimeString(value.Text()))
            property.Set(&time, eRUD_TIME);
    } else if (dataType.Is("Enum")) {
        ReadEnum(element, property, value);
    } else if (!dataType.Is("Presets") && !dataType.Is("Statistics") && !dataType.Is("Units")) {
        // "KString", "Warning", and a missing or unknown "dt": text.
        const KString text(value.Text());
        property.Set(&text, eRUD_KSTRING);
    }
}

// Applies the element to the child of parent that it names, then its own
// children to that child. Elements that name no option are skipped.
void ReadOption(xmlNodePtr element, const KRudProperty& parent)
{
    if (element->type != XML_ELEMENT_NODE)
        return;
    KRudProperty property = parent.Find(reinterpret_cast<const char*>(element->name), true);
    if (!property.IsValid())
        return;
    ReadLabel(element, property);
    for (const FlagAttribute& flag : kFlagAttributes) {
        Attribute attribute(element, flag.mName);
        if (attribute)
            property.ModifyFlag(flag.mFlag, attribute.Is("1"));
    }
    ReadValue(element, property);
    for (xmlNodePtr child = element->children; child; child = child->next)
        ReadOption(child, property);
}

}  // namespace

bool KRudIOSettings::WriteXmlFile(const KString& fileName) const
{
    xmlDocPtr document = xmlNewDoc(X("1.0"));
    if (!document)
        return false;
    WriteOption(document, nullptr, KRudProperty(GetRootProperty()));
    const bool saved = xmlSaveFormatFileEnc(fileName.Buffer(), document, "utf-8", 1) >= 0;
    xmlFreeDoc(document);
    return saved;
}

bool KRudIOSettings::ReadXmlFile(const KString& fileName)
{
    if (!KFileExists(fileName.Buffer()))
        return false;
    // No network access and no entity substitution: a preset is data. A
    // bad one is reported by the result, not on the console.
    xmlDocPtr document = xmlReadFile(fileName.Buffer(), nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document)
        return false;
    xmlNodePtr root = xmlDocGetRootElement(document);
    if (!root) {
        xmlFreeDoc(document);
        return false;
    }
    KRudProperty property = GetProperty(reinterpret_cast<const char*>(root->name));
    if (property.IsValid()) {
        ReadLabel(root, property);
        for (xmlNodePtr child = root->children; child; child = child->next)
            ReadOption(child, property);
    }
    xmlFreeDoc(document);
    return true;
}

}  // namespace rudsdk_20102
