#ifndef TESTS_FORMATS_RUD_KRUDRUD6BINDINGSCENE_H
#define TESTS_FORMATS_RUD_KRUDRUD6BINDINGSCENE_H

// RUD 6 content of a shader binding, written with the field-file writer: a
// material, the implementation that realises it with a constant, two
// binding operators and a binding table, wired by "OO" connections. Used by
// the reader tests and for the fuzz seeds.

#include <initializer_list>
#include <string>

#include "tests/formats/rud/krudrud6fullscene.h"

namespace rudsdk_20102 {
namespace rud6test {

// A "File" block naming fileName, with the content of contentPath embedded
// when given (binary files only).
inline void EmbeddedFile(KRud& rud, const char* fileName, const char* contentPath)
{
    Block(rud, "File", [&](KRud& f) {
        f.FieldWriteNamedString("Filename", fileName);
        f.FieldWriteNamedString("RelativeFilename", fileName);
        if (contentPath) {
            f.FieldWriteBegin("Content");
            f.FieldWriteEmbeddedFile(contentPath);
            f.FieldWriteEnd();
        }
    });
}

inline void StringProperty(KRud& rud, const char* name, const char* value)
{
    BeginProperty(rud, name, "KString", "");
    rud.FieldWriteString(value);
    rud.FieldWriteEnd();
}

// An operator "BindingOperator::<name>" computing function for target,
// whose entries follow.
inline void Operator(KRud& rud, const char* name, const char* function, const char* target,
                     const Writer& entries)
{
    const std::string fullName = std::string("BindingOperator::") + name;
    Object(rud, "BindingOperator", fullName.c_str(), "", [&](KRud& o) {
        o.FieldWriteNamedInt("Version", 100);
        Block(o, "Properties60", [&](KRud& p) {
            StringProperty(p, "FunctionName", function);
            StringProperty(p, "TargetName", target);
        });
        entries(o);
    });
}

// "Material::Clay" with a diffuse factor of 0.25, realised by
// "Implementation::Shader" (constant "Two" = 2). The operator "sum" adds the
// factor to "twice", which multiplies the constant by the factor; the table
// "BindingTable::Clay" binds the shader's "diffuse" to "sum", and tableTail
// writes the rest of the table's block.
inline Writer ShaderBinding(const Writer& tableTail = {})
{
    return [tableTail](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) {
            ObjectType(r, "Material", 1);
            ObjectType(r, "Implementation", 1);
            ObjectType(r, "BindingOperator", 2);
            ObjectType(r, "BindingTable", 1);
        });
        Block(rud, "Objects", [&](KRud& r) {
            Object(r, "Material", "Material::Clay", "lambert", [](KRud& m) {
                m.FieldWriteNamedInt("Version", 102);
                Block(m, "Properties60", [](KRud& p) {
                    DoubleProperty(p, "DiffuseFactor", "double", "", {0.25});
                });
            });
            Object(r, "Implementation", "Implementation::Shader", "", [](KRud& i) {
                i.FieldWriteNamedInt("Version", 100);
                Block(i, "Properties60", [](KRud& p) {
                    StringProperty(p, "ShaderLanguage", "GLSL");
                    StringProperty(p, "RenderAPI", "OpenGL");
                    DoubleProperty(p, "Constants|Two", "double", "", {2.0});
                });
            });
            Operator(r, "Sum", "AddOp", "sum", [](KRud& o) {
                Texts(o, "Entry", {"DiffuseFactor", "KRudPropertyEntry", "X", "KRudPropertyEntry"});
                Texts(o, "Entry", {"twice", "KRudOperatorEntry", "Y", "KRudPropertyEntry"});
            });
            Operator(r, "Twice", "MultiplyOp", "twice", [](KRud& o) {
                Texts(o, "Entry", {"Two", "KRudConstantEntry", "X", "KRudPropertyEntry"});
                Texts(o, "Entry", {"DiffuseFactor", "KRudPropertyEntry", "Y", "KRudPropertyEntry"});
            });
            Object(r, "BindingTable", "BindingTable::Clay", "", [&](KRud& t) {
                t.FieldWriteNamedInt("Version", 100);
                Block(t, "Properties60", [](KRud& p) { StringProperty(p, "TargetName", "Clay"); });
                Texts(t, "Entry", {"sum", "KRudOperatorEntry", "diffuse", "KRudPropertyEntry"});
                if (tableTail)
                    tableTail(t);
            });
        });
        Block(rud, "Connections", [](KRud& r) {
            Connect(r, {"OO", "BindingOperator::Sum", "Implementation::Shader"});
            Connect(r, {"OO", "BindingOperator::Twice", "Implementation::Shader"});
            Connect(r, {"OO", "BindingTable::Clay", "Implementation::Shader"});
            Connect(r, {"OO", "Implementation::Shader", "Material::Clay"});
        });
    };
}

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD6BINDINGSCENE_H
