/*
 * Writes one complete scene through the field-file writer, section by section: document name, type
 * counts, objects, connections, the animation take and the "Version5" settings. Objects are tied
 * together by their full "Type::name" texts, so a name written under "Objects" has to reappear
 * unchanged in the connections and in the take. The animation is first built in memory as a tree
 * of curve nodes, which then stores itself into the open take block. The writer is a stream:
 * fields land in call order, and each begun field or block must be ended before its parent.
 */
#ifndef TESTS_FORMATS_RUD_KRUDRUD6FULLSCENE_H
#define TESTS_FORMATS_RUD_KRUDRUD6FULLSCENE_H

// A whole RUD 6 scene for the reader tests and the fuzz seeds: three nodes
// under the root, a mesh with a material, a texture and its video, a camera,
// a light, connections, a take animating a node, and the scene settings.

#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "tests/formats/rud/krudrud6testscene.h"

namespace rudsdk_20102 {
namespace rud6test {

// One "Connect" field of the values.
inline void Connect(KRud& rud, std::initializer_list<const char*> values)
{
    Texts(rud, "Connect", values);
}

// A channel of dataType named name with curves "X", "Y", "Z", each keyed
// at 0 and 1 second: X linear from 0 to value, Y and Z 0.
inline std::unique_ptr<KFCurveNode> MakeLinearXChannel(const char* name, const char* dataType,
                                                       float value,
                                                       int layerType = KFCurveNode::eLAYER_NONE)
{
    // Only the outermost node is held by the smart pointer, which passes to the caller on return.
    // The child nodes and curves are handed on as raw pointers and are not deleted here.
    std::unique_ptr<KFCurveNode> channel(
        KFCurveNode::Create(name, KDataTypeFindByName(dataType), layerType));
    for (const char* axis : {"X", "Y", "Z"}) {
        KFCurveNode* child = KFCurveNode::Create(axis);
        KFCurve* curve = KFCurve::Create();
        for (int second = 0; second <= 1; ++second) {
            KFCurveKey key;
            KTime time;
            time.SetSecondDouble(second);
            // The factor second makes the ramp: with value 10 the X keys are 10 * 0 = 0 and 10 * 1
            // = 10, while Y and Z get 0 at both times.
            key.Set(time, axis[0] == 'X' ? value * second : 0.0f, eKFCURVE_INTERPOLATION_LINEAR, 0);
            curve->KeyAdd(time, key);
        }
        child->FCurveReplace(curve);
        channel->Add(child);
    }
    return channel;
}

// "Lcl Translation" of "Model::Cube" in "Take 001": X from 0 to 10 over
// one second.
inline void WriteCubeTake(KRud& rud)
{
    // Built before the block opens and borrowed by the callback through its reference capture, so
    // it has to live until Block returns.
    const std::unique_ptr<KFCurveNode> channel =
        MakeLinearXChannel("T", "Lcl Translation", 10.0f, KFCurveNode::eLAYER_TRANSLATION);
    Block(rud, "Takes", [&](KRud& r) {
        r.FieldWriteNamedInt("Version", 101);
        r.FieldWriteNamedString("Current", "Take 001");
        // "Take", "Model" and "Channel" carry a text value ahead of their block, so they are
        // opened by hand and closed innermost first: "Transform", then "Model::Cube", then "Take
        // 001".
        r.FieldWriteBegin("Take");
        r.FieldWriteString("Take 001");
        r.FieldWriteBlockBegin();
        r.FieldWriteNamedString("Comments", "orbit");
        r.FieldWriteBegin("Model");
        r.FieldWriteString("Model::Cube");
        r.FieldWriteBlockBegin();
        r.FieldWriteBegin("Channel");
        r.FieldWriteString("Transform");
        r.FieldWriteBlockBegin();
        // Stored while the "Transform" block is open, which places the curves under that channel
        // of the cube.
        channel->RudStore(r, false, true, false, "Channel");
        r.FieldWriteBlockEnd();
        r.FieldWriteEnd();
        r.FieldWriteBlockEnd();
        r.FieldWriteEnd();
        r.FieldWriteBlockEnd();
        r.FieldWriteEnd();
    });
}

// mediaFile, when given, is embedded as the video's content (binary forms).
inline void WriteFullScene(KRud& rud, const char* mediaFile)
{
    Block(rud, "Document", [](KRud& r) { r.FieldWriteNamedString("Name", "Full"); });
    // The counts match the objects written below, such as two node attributes for "Eye" and "Sun";
    // adding an object there means raising its count here.
    Block(rud, "Definitions", [](KRud& r) {
        ObjectType(r, "Model", 3);
        ObjectType(r, "Geometry", 1);
        ObjectType(r, "NodeAttribute", 2);
        ObjectType(r, "Material", 1);
        ObjectType(r, "Texture", 1);
        ObjectType(r, "Video", 1);
    });
    Block(rud, "Objects", [&](KRud& r) {
        Object(r, "Model", "Model::Cube", "Mesh", [](KRud&) {});
        Object(r, "Model", "Model::Eye", "Camera", [](KRud&) {});
        Object(r, "Model", "Model::Sun", "Light", [](KRud&) {});
        // Shares the name "Cube" with the model; the type prefix keeps the two apart in the
        // connections.
        Object(r, "Geometry", "Geometry::Cube", "Mesh", [](KRud&) {});
        Object(r, "NodeAttribute", "NodeAttribute::Eye", "Camera", [](KRud&) {});
        Object(r, "NodeAttribute", "NodeAttribute::Sun", "Light", [](KRud&) {});
        Object(r, "Material", "Material::Clay", "lambert", [](KRud& m) {
            m.FieldWriteNamedInt("Version", 102);
            Block(m, "Properties60", [](KRud& p) {
                DoubleProperty(p, "DiffuseColor", "ColorRGB", "", {0.5, 0.25, 0.125});
            });
        });
        Object(r, "Texture", "Texture::Bricks", "", [](KRud& t) {
            t.FieldWriteNamedString("FileName", "bricks.tif");
            t.FieldWriteNamedString("Media", "Video::Bricks");
            t.FieldWriteBegin("Cropping");
            for (int value : {1, 2, 3, 4})
                t.FieldWriteInt(value);
            t.FieldWriteEnd();
        });
        Object(r, "Video", "Video::Bricks", "Clip", [&](KRud& v) {
            v.FieldWriteNamedInt("Version", 101);
            v.FieldWriteNamedInt("OriginalFormat", 1);
            Block(v, "Properties60", [](KRud& p) {
                BeginProperty(p, "Path", "KString", "");
                p.FieldWriteString("bricks.tif");
                p.FieldWriteEnd();
            });
            v.FieldWriteNamedString("RelativeFilename", "bricks.tif");
            // With a null mediaFile the "Content" field is left out entirely, and the video keeps
            // just its file names.
            if (mediaFile) {
                v.FieldWriteBegin("Content");
                v.FieldWriteEmbeddedFile(mediaFile);
                v.FieldWriteEnd();
            }
        });
    });
    Block(rud, "Connections", [](KRud& r) {
        const auto connect = [&r](std::initializer_list<const char*> values) {
            Connect(r, values);
        };
        // The child comes first and its parent second. "Model::Scene" stands for the root and is
        // not among the objects; the cube and the eye hang from it, while the sun hangs from the
        // cube.
        connect({"OO", "Model::Cube", "Model::Scene"});
        connect({"OO", "Model::Eye", "Model::Scene"});
        connect({"OO", "Model::Sun", "Model::Cube"});
        connect({"OO", "Geometry::Cube", "Model::Cube"});
        connect({"OO", "NodeAttribute::Eye", "Model::Eye"});
        connect({"OO", "NodeAttribute::Sun", "Model::Sun"});
        connect({"OO", "Material::Clay", "Model::Cube"});
        connect({"OO", "Video::Bricks", "Texture::Bricks"});
        // An "OP" connection takes a fourth text, the property of the destination that the source
        // feeds: here the texture feeds the material's diffuse colour.
        connect({"OP", "Texture::Bricks", "Material::Clay", "DiffuseColor"});
    });
    WriteCubeTake(rud);
    Block(rud, "Version5", [](KRud& r) {
        Block(r, "FogOptions", [](KRud& f) {
            f.FieldWriteNamedInt("FlogEnable", 1);
            const double color[4] = {0.25, 0.5, 0.75, 0.0};
            // The last argument is the number of values and must agree with the array's length.
            f.FieldWriteNamedDoubles("FogColor", color, 4);
        });
        Block(r, "Settings", [](KRud& s) {
            s.FieldWriteNamedString("FrameRate", "0.0");
            s.FieldWriteNamedLongLong("TimeLineStartTime", 0);
            // Two seconds at 46186158000 ticks each, 92372316000 in all, which is beyond 32 bits
            // and so needs the long long field.
            s.FieldWriteNamedLongLong("TimeLineStopTime", 2 * 46186158000LL);
            s.FieldWriteBegin("TimeMarker");
            s.FieldWriteString("Marker::Halfway");
            s.FieldWriteBlockBegin();
            s.FieldWriteNamedInt("Loop", 1);
            s.FieldWriteBlockEnd();
            s.FieldWriteEnd();
        });
        Block(r, "RendererSetting", [](KRud& s) {
            s.FieldWriteNamedString("DefaultCamera", "Model::Producer Front");
        });
    });
}

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD6FULLSCENE_H
