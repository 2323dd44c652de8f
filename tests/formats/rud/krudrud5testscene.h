#ifndef TESTS_FORMATS_RUD_KRUDRUD5TESTSCENE_H
#define TESTS_FORMATS_RUD_KRUDRUD5TESTSCENE_H

// RUD 5 scenes written with the field-file writer, in both encodings, for
// the reader tests and the fuzz seeds. Both encodings hold the same scene:
// the models "Sun" and "Earth", a take "Orbit", the light settings, the
// default camera and a time mode; the object encoding adds the document
// information and a generic node.

#include <algorithm>
#include <string>
#include <vector>

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "tests/formats/rud/krudrud6testscene.h"

namespace rudsdk_20102 {
namespace rud5test {

using rud6test::Block;
using rud6test::Writer;

// The names of the scene's nodes but its root, sorted.
inline std::vector<std::string> SortedNodeNames(const KRudScene* scene)
{
    std::vector<std::string> names;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(scene); ++i) {
        const KRudNode* node = KRudObject::GetSrcObject<KRudNode>(scene, i);
        if (node != scene->GetRootNode())
            names.push_back(node->GetName());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Ticks of one second.
constexpr int64_t kSecond = 46186158000;

// A field of one text value and a block.
inline void Named(KRud& rud, const char* field, const char* value, const Writer& content)
{
    rud.FieldWriteBegin(field);
    rud.FieldWriteString(value);
    rud.FieldWriteBlockBegin();
    content(rud);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// "Takes" with the take "Orbit", current.
inline void WriteTakes(KRud& rud)
{
    Block(rud, "Takes", [](KRud& r) {
        r.FieldWriteNamedString("Current", "Orbit");
        Named(r, "Take", "Orbit", [](KRud& t) {
            t.FieldWriteNamedString("Comments", "once round");
            t.FieldWriteNamedTimeSpan("LocalTime", KTime(0), KTime(kSecond));
            t.FieldWriteNamedTimeSpan("ReferenceTime", KTime(0), KTime(2 * kSecond));
        });
    });
}

// Ambient colour, fog and one shadow plane.
inline void WriteLightSettings(KRud& rud)
{
    rud6test::WriteAmbientAndShadowPlane(rud);
    Block(rud, "FogOptions", [](KRud& f) {
        f.FieldWriteNamedInt("FlogEnable", 1);
        f.FieldWriteNamedDouble("FogDensity", 0.25);
    });
}

// "RendererSetting" naming the front producer camera.
inline void WriteRendererSetting(KRud& rud)
{
    Block(rud, "RendererSetting", [](KRud& r) {
        r.FieldWriteNamedString("DefaultCamera", "Model::Producer Front");
        r.FieldWriteNamedInt("DefaultViewingMode", 2);
    });
}

// The time fields of a "Settings" block: PAL, one marker.
inline void WriteTimeFields(KRud& rud)
{
    rud.FieldWriteNamedInt("TimeMode", 2);
    rud.FieldWriteNamedString("FrameRate", "25");
    rud.FieldWriteNamedInt("TimeFormat", 0);
    Named(rud, "TimeMarker", "Marker::Noon", [](KRud& m) {
        m.FieldWriteNamedTime("Time", KTime(kSecond));
        m.FieldWriteNamedInt("Loop", 1);
    });
    rud.FieldWriteNamedInt("ReferenceTimeIndex", 0);
}

// The legacy encoding: models, takes and settings in the main section.
inline void WriteLegacyScene(KRud& rud)
{
    for (const char* name : {"Model::Sun", "Model::Earth"})
        Named(rud, "Model", name, [](KRud& m) { m.FieldWriteNamedInt("Version", 232); });
    WriteTakes(rud);
    WriteLightSettings(rud);
    WriteRendererSetting(rud);
    Block(rud, "Settings", [](KRud& s) {
        Named(s, "Camera", "Model::Producer Top", [](KRud& c) {
            const double position[3] = {0.0, 4000.0, 0.0};
            c.FieldWriteNamed3Doubles("Position", position);
        });
        WriteTimeFields(s);
    });
}

// An object header "Type: "Type::name", "subType"" with a block.
inline void Object(KRud& rud, const char* type, const char* fullName, const char* subType,
                   const Writer& content = [](KRud&) {})
{
    rud6test::Object(rud, type, fullName, subType, content);
}

// The "SceneInfo" object's block, titled.
inline void WriteSceneInfoContent(KRud& rud, const char* title)
{
    rud.FieldWriteNamedInt("Version", 100);
    Block(rud, "MetaData", [title](KRud& m) {
        m.FieldWriteNamedInt("Version", 100);
        m.FieldWriteNamedString("Title", title);
    });
}

// A legacy file of what the read options count: three models, one named
// "~rudexport~" after its last ':', a device, two characters, an actor,
// three constraints in two groups, two media clips and a still, the
// document information kept with the poses, and the take.
inline void WriteCountedScene(KRud& rud)
{
    for (const char* name : {"Model::A", "Model::B", "Model::Planet:~rudexport~"})
        Named(rud, "Model", name, [](KRud&) {});
    rud6test::Texts(rud, "Device", {"Device::Glove"});
    for (const char* name : {"Hero", "Villain"})
        Named(rud, "CHARACTER", name, [](KRud&) {});
    Named(rud, "ACTOR", "Stunt", [](KRud&) {});
    Block(rud, "Constraints", [](KRud& c) {
        for (int constraints : {2, 1})
            Block(c, "Group", [constraints](KRud& g) {
                for (int i = 0; i < constraints; ++i)
                    rud6test::Texts(g, "Constraint", {"Aim"});
            });
    });
    Block(rud, "Media", [](KRud& m) {
        Block(m, "Video", [](KRud& v) {
            for (const char* type : {"Clip", "Still", "Clip"})
                Named(v, "Video", "Video::Sky",
                      [type](KRud& c) { c.FieldWriteNamedString("Type", type); });
        });
    });
    Block(rud, "SceneGenericPersistence", [](KRud& s) {
        Named(s, "SceneInfo", "SceneInfo::GlobalInfo", [](KRud& i) {
            i.FieldWriteNamedString("Type", "UserData");
            WriteSceneInfoContent(i, "Kept");
        });
    });
    WriteTakes(rud);
}

// The object encoding: definitions, objects, takes and "Version5".
inline void WriteObjectScene(KRud& rud)
{
    Block(rud, "Definitions", [](KRud& r) {
        r.FieldWriteNamedInt("Version", 100);
        for (const char* type : {"SceneInfo", "Model", "GenericNode"})
            rud6test::Texts(r, "ObjectType", {type});
    });
    Block(rud, "Objects", [](KRud& r) {
        Object(r, "SceneInfo", "SceneInfo::GlobalInfo", "UserData",
               [](KRud& s) { WriteSceneInfoContent(s, "Solar"); });
        Object(r, "Model", "Model::Sun", "Mesh");
        Object(r, "Model", "Model::Earth", "Null");
        Object(r, "GenericNode", "GenericNode::Gear", "",
               [](KRud& g) { g.FieldWriteNamedInt("Version", 100); });
    });
    Block(rud, "Connections", [](KRud&) {});
    WriteTakes(rud);
    Block(rud, "Version5", [](KRud& v) {
        WriteLightSettings(v);
        Block(v, "Settings", WriteTimeFields);
        WriteRendererSetting(v);
    });
}

// Objects of types read and passed over, in the object encoding:
// "Definitions" names "Model" twice and not "GenericNode"; the models "A"
// and "B" stand among a texture, a bind pose, a constraint and a generic
// node, each with a block.
inline void WriteMixedTypesScene(KRud& rud)
{
    Block(rud, "Definitions", [](KRud& r) {
        for (const char* type : {"Model", "Texture", "Pose", "Constraint", "Model"})
            rud6test::Texts(r, "ObjectType", {type});
    });
    Block(rud, "Objects", [](KRud& r) {
        Object(r, "Texture", "Texture::Rock", "", [](KRud& t) {
            Block(t, "Properties", [](KRud& p) { p.FieldWriteNamedString("Media", "x"); });
        });
        Object(r, "Model", "Model::A", "Null");
        Object(r, "Pose", "Pose::Bind", "BindPose", [](KRud& p) {
            p.FieldWriteNamedInt("NbPoseNodes", 1);
            Block(p, "PoseNode", [](KRud& n) { n.FieldWriteNamedString("Node", "Model::A"); });
        });
        Object(r, "GenericNode", "GenericNode::Unlisted", "");
        Object(r, "Constraint", "Constraint::Aim", "Aim");
        Object(r, "Model", "Model::B", "Null");
    });
}

}  // namespace rud5test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD5TESTSCENE_H
