#ifndef TESTS_FORMATS_RUD_KRUDRUD6TESTSCENE_H
#define TESTS_FORMATS_RUD_KRUDRUD6TESTSCENE_H

// RUD scenes written with the field-file writer, in every form a file can
// take, for the reader tests and the fuzz seeds.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudimpl.h"

namespace rudsdk_20102 {
namespace rud6test {

enum class Form { eBINARY, eBINARY_BIG_ENDIAN, eASCII, eASCII_CRLF, eBINARY_SUMMARY, eENCRYPTED };

inline const char* FormName(Form form)
{
    switch (form) {
    case Form::eBINARY: return "Binary";
    case Form::eBINARY_BIG_ENDIAN: return "BinaryBigEndian";
    case Form::eASCII: return "Ascii";
    case Form::eASCII_CRLF: return "AsciiCrLf";
    case Form::eBINARY_SUMMARY: return "BinarySummary";
    case Form::eENCRYPTED: return "Encrypted";
    }
    return "";
}

using Writer = std::function<void(KRud&)>;

// One "Property" entry of a "Properties60" block; values follow.
inline void BeginProperty(KRud& rud, const char* name, const char* type, const char* flags)
{
    rud.FieldWriteBegin("Property");
    rud.FieldWriteString(name);
    rud.FieldWriteString(type);
    rud.FieldWriteString(flags);
}

// Whole entries of number values.
inline void DoubleProperty(KRud& rud, const char* name, const char* type, const char* flags,
                           std::initializer_list<double> values)
{
    BeginProperty(rud, name, type, flags);
    for (double value : values)
        rud.FieldWriteDouble(value);
    rud.FieldWriteEnd();
}

inline void IntProperty(KRud& rud, const char* name, const char* type, const char* flags,
                        std::initializer_list<int> values)
{
    BeginProperty(rud, name, type, flags);
    for (int value : values)
        rud.FieldWriteInt(value);
    rud.FieldWriteEnd();
}

// A field of text values.
inline void Texts(KRud& rud, const char* name, std::initializer_list<const char*> values)
{
    rud.FieldWriteBegin(name);
    for (const char* value : values)
        rud.FieldWriteString(value);
    rud.FieldWriteEnd();
}

inline void Block(KRud& rud, const char* name, const Writer& content)
{
    rud.FieldWriteBegin(name);
    rud.FieldWriteBlockBegin();
    content(rud);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// An object header "Type: "Type::name", "subType"" with a block.
inline void Object(KRud& rud, const char* type, const char* fullName, const char* subType,
                   const Writer& content)
{
    rud.FieldWriteBegin(type);
    rud.FieldWriteString(fullName);
    rud.FieldWriteString(subType);
    rud.FieldWriteBlockBegin();
    content(rud);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// An RUD 7 object header "Type: id, "Type::name", "subType"", then the
// trailing texts ("ReferenceTo" and a reference name), then "Doc" and the
// id of the receiving document when document is not -1; with a block.
inline void Object7(KRud& rud, const char* type, int64_t id, const char* fullName,
                    const char* subType, const Writer& content,
                    std::initializer_list<const char*> trailing = {}, int64_t document = -1)
{
    rud.FieldWriteBegin(type);
    rud.FieldWriteLongLong(id);
    rud.FieldWriteString(fullName);
    rud.FieldWriteString(subType);
    for (const char* text : trailing)
        rud.FieldWriteString(text);
    if (document != -1) {
        rud.FieldWriteString("Doc");
        rud.FieldWriteLongLong(document);
    }
    rud.FieldWriteBlockBegin();
    content(rud);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// One "P" entry of an RUD 7 "Properties70" block; values follow.
inline void BeginP(KRud& rud, const char* name, const char* type, const char* dataType,
                   const char* flags)
{
    rud.FieldWriteBegin("P");
    rud.FieldWriteString(name);
    rud.FieldWriteString(type);
    rud.FieldWriteString(dataType);
    rud.FieldWriteString(flags);
}

// A whole "P" entry of a text.
inline void TextP(KRud& rud, const char* name, const char* flags, const char* value)
{
    BeginP(rud, name, "KString", "", flags);
    rud.FieldWriteString(value);
    rud.FieldWriteEnd();
}

inline void ObjectType(KRud& rud, const char* type, int count, const Writer& templates = {})
{
    rud.FieldWriteBegin("ObjectType");
    rud.FieldWriteString(type);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Count", count);
    if (templates)
        templates(rud);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Light settings: the ambient colour 0.1, 0.2, 0.3 and one shadow plane
// (y = 0, enabled) with shadows on at intensity 0.5.
inline void WriteAmbientAndShadowPlane(KRud& rud)
{
    Block(rud, "AmbientRenderSettings", [](KRud& a) {
        a.FieldWriteNamedInt("Version", 101);
        const double color[4] = {0.1, 0.2, 0.3, 1.0};
        a.FieldWriteNamedDoubles("AmbientLightColor", color, 4);
    });
    Block(rud, "ShadowPlanes", [](KRud& s) {
        s.FieldWriteNamedInt("Version", 108);
        s.FieldWriteNamedInt("Count", 1);
        s.FieldWriteBegin("Plane");
        const double plane[6] = {0.0, -1.0, 0.0, 0.0, 1.0, 0.0};
        s.FieldWriteDoubles(plane, 6);
        s.FieldWriteInt(1);
        s.FieldWriteEnd();
        s.FieldWriteNamedInt("UseShadow", 1);
        s.FieldWriteNamedDouble("ShadowIntensity", 0.5);
    });
}

// The scene every form holds: two models with typed, user-defined and
// templated properties, an object of a type no class has, and the light
// settings kept for older readers.
inline void WriteSceneContent(KRud& rud)
{
    Block(rud, "Document", [](KRud& r) { r.FieldWriteNamedString("Name", "Solar"); });
    Block(rud, "References", [](KRud&) {});
    Block(rud, "Definitions", [](KRud& r) {
        r.FieldWriteNamedInt("Version", 100);
        r.FieldWriteNamedInt("Count", 3);
        ObjectType(r, "Model", 2, [](KRud& t) {
            t.FieldWriteBegin("PropertyTemplate");
            t.FieldWriteString("KRudNode");
            t.FieldWriteBlockBegin();
            Block(t, "Properties60", [](KRud& p) {
                DoubleProperty(p, "Orbit", "double", "U", {365.25, 0.0, 1000.0});
            });
            t.FieldWriteBlockEnd();
            t.FieldWriteEnd();
        });
        ObjectType(r, "Widget", 1);
    });
    Block(rud, "Objects", [](KRud& r) {
        Object(r, "Model", "Model::Sun", "Mesh", [](KRud& m) {
            m.FieldWriteNamedInt("Version", 232);
            Block(m, "Properties60", [](KRud& p) {
                DoubleProperty(p, "Lcl Translation", "Lcl Translation", "A", {1.0, 2.0, 3.0});
                IntProperty(p, "Moons", "int", "U", {2, 0, 10});
                BeginProperty(p, "Kind", "enum", "U");
                p.FieldWriteInt(1);
                p.FieldWriteString("Rock~Gas~Ice");
                p.FieldWriteEnd();
                BeginProperty(p, "Label", "KString", "");
                p.FieldWriteString("hot");
                p.FieldWriteEnd();
            });
            m.FieldWriteNamedInt("ObjectFlags", 5);
        });
        Object(r, "Model", "Model::Earth", "Null", [](KRud& m) {
            m.FieldWriteNamedInt("Version", 232);
            Block(m, "Properties60", [](KRud& p) {
                DoubleProperty(p, "Orbit", "double", "U", {1.0, 0.0, 2.0});
            });
        });
        Object(r, "Widget", "Widget::Gear", "Cog", [](KRud& w) {
            Block(w, "Properties60", [](KRud& p) {
                IntProperty(p, "Teeth", "int", "", {12});
            });
        });
    });
    Block(rud, "Connections", [](KRud&) {});
    Block(rud, "Takes", [](KRud& r) { r.FieldWriteNamedString("Current", ""); });
    Block(rud, "Version5", WriteAmbientAndShadowPlane);
}

inline std::vector<char> FileBytes(const std::string& path)
{
    std::vector<char> bytes;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        for (int c; (c = fgetc(file)) != EOF;)
            bytes.push_back(static_cast<char>(c));
        fclose(file);
    }
    return bytes;
}

// Changes the bytes of a file just written (its header line, say).
using BytePatch = std::function<void(std::string&)>;

// Writes a file of the form with content in its main section. extension,
// when given, writes the extension section (binary forms only). version
// goes into the header as it is (7000 and on written as RUD 7 files are);
// patch, when given, changes the bytes written. Returns false when the
// field file reported an error.
inline bool WriteFile(const std::string& path, Form form, const Writer& content,
                      const Writer& extension = {}, const char* password = nullptr,
                      int version = 6100, const BytePatch& patch = {})
{
    const bool binary = form != Form::eASCII && form != Form::eASCII_CRLF;
    KRud rud;
    if (!rud.ProjectCreateFile(path.c_str(), 6100, binary, form == Form::eENCRYPTED))
        return false;
    rud.GetImpl().mVersion = version;
    rud.GetImpl().mBigEndian = form == Form::eBINARY_BIG_ENDIAN;
    rud.SetRud7Mode(version >= 7000);
    if (!rud.ProjectWriteHeader())
        return false;
    if (password)
        rud.WritePassword(password);
    content(rud);
    rud.ProjectCloseSection();
    if (extension)
        extension(rud);
    const bool written = rud.ProjectClose() && rud.GetLastErrorID() == -1;
    if (!written || (form != Form::eASCII_CRLF && !patch))
        return written;
    std::string bytes;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        for (int c; (c = fgetc(file)) != EOF;)
            bytes += static_cast<char>(c);
        fclose(file);
    }
    if (patch)
        patch(bytes);
    if (form == Form::eASCII_CRLF) {
        // The same text with CR LF line ends.
        std::string text;
        for (char c : bytes) {
            if (c == '\n')
                text += '\r';
            text += c;
        }
        bytes.swap(text);
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return true;
}

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD6TESTSCENE_H
