#ifndef TESTS_FORMATS_RUD_KRUDRUDCHARACTERSCENE_H
#define TESTS_FORMATS_RUD_KRUDRUDCHARACTERSCENE_H

// Character, pose and constraint blocks as every RUD version writes them,
// for the reader tests and the fuzz seeds.

#include <initializer_list>
#include <string>

#include <memory>

#include "tests/animation/kfcurvenode_test_support.h"
#include "tests/formats/rud/krudrud6fullscene.h"

namespace rudsdk_20102 {
namespace rudchartest {

using rud6test::Block;
using rud6test::Writer;

// A field of a label with a block.
inline void Labelled(KRud& rud, const char* field, const char* label, const Writer& content)
{
    rud.FieldWriteBegin(field);
    rud.FieldWriteString(label);
    rud.FieldWriteBlockBegin();
    content(rud);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// A link body: its template name and translation offset (x, 0, 0); a
// rotation space with order 2 and an enabled X minimum of -45 when
// rotationSpace.
inline void LinkBody(KRud& rud, const char* name, double x, bool rotationSpace = false)
{
    if (*name)
        rud.FieldWriteNamedString("NAME", name);
    rud.FieldWriteNamedDouble("TOFFSETX", x);
    rud.FieldWriteNamedDouble("SOFFSETY", 2.0);
    rud.FieldWriteNamedDouble("PARENTROFFSETZ", 30.0);
    if (rotationSpace) {
        Block(rud, "ROTATIONSPACE", [](KRud& r) {
            const double pre[3] = {10.0, 0.0, 0.0};
            r.FieldWriteNamed3Doubles("PRE", pre);
            r.FieldWriteNamedInt("ORDER", 2);
            r.FieldWriteNamedInt("XMINENABLE", 1);
            const double min[3] = {-45.0, 0.0, 0.0};
            r.FieldWriteNamed3Doubles("MIN", min);
        });
    }
}

// "LINK" fields of a group block, each labelled by its name (empty names
// make a positional group); model, when given, is written as the link's
// "MODEL" first (the older encoding's way of naming its node).
inline void Links(KRud& rud, std::initializer_list<const char*> names, const char* model = nullptr)
{
    double x = 1.0;
    for (const char* name : names) {
        Labelled(rud, "LINK", name, [&](KRud& l) {
            if (model)
                l.FieldWriteNamedString("MODEL", model);
            LinkBody(l, (std::string("T_") + name).c_str(), x);
        });
        x += 1.0;
    }
}

// A "PoseNode" entry; local written as given.
inline void PoseNode(KRud& rud, const char* node, double tx, int local)
{
    Block(rud, "PoseNode", [&](KRud& p) {
        p.FieldWriteNamedString("Node", node);
        double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, 0, 0, 1};
        p.FieldWriteNamedDoubles("Matrix", matrix, 16);
        p.FieldWriteNamedInt("Local", local);
    });
}

// The scene of a "PoseScene" block as the older encoding holds it: one
// model "PoseHips"; inner, when given, a further character pose inside.
inline void PoseSceneContent(KRud& rud, const Writer& inner = {})
{
    Labelled(rud, "Model", "Model::PoseHips", [](KRud& m) {
        m.FieldWriteNamedInt("Version", 232);
        m.FieldWriteNamedString("Type", "Null");
    });
    if (inner) {
        Block(rud, "SceneGenericPersistence", [&](KRud& s) {
            Labelled(s, "Pose", "Pose::Inner", [&](KRud& p) {
                p.FieldWriteNamedString("Type", "CharacterPose");
                Block(p, "PoseScene", inner);
            });
        });
    }
}

// A pose scene nested depth levels deep.
inline Writer NestedPoseScene(int depth)
{
    if (depth <= 1)
        return [](KRud& rud) { PoseSceneContent(rud); };
    return [depth](KRud& rud) { PoseSceneContent(rud, NestedPoseScene(depth - 1)); };
}

// ---------------------------------------------------------------- whole scenes
//
// One scene in three encodings (RUD 5 legacy, RUD 5 objects, RUD 6): the
// models "Hips" (child of the root) with "Spine" below it and the light
// "Lamp"; the characters "Hero" (with links, a filter set and a control
// set of type 1 in the legacy encoding) and "Sidekick" whose input is
// "Hero"; a parent constraint "Glue" (objects only); a bind pose, a rest
// pose and a character pose; the gobo "Star" on "Lamp" (RUD 5); the takes
// "Walk" and "Run" moving "Hips" along X from 0 to 10 and 0 to 20; RUD 6
// adds a selection set and a container.

enum class Encoding { eLEGACY, eOBJECTS, eRUD6 };

// A "Model" field's channels: "Transform" with "T" running along X from 0
// to x over one second.
inline void HipsChannels(KRud& rud, const char* modelName, double x)
{
    Labelled(rud, "Model", modelName, [x](KRud& m) {
        Labelled(m, "Channel", "Transform", [x](KRud& c) {
            std::unique_ptr<KFCurveNode> channel(kfcurvetest::TransformChannel(
                "T", KFCurveNode::eLAYER_TRANSLATION, {0.0, x}, {0.0, 0.0}, {0.0, 0.0}));
            channel->RudStore(c, false, true, false, "Channel");
        });
    });
}

inline void WriteTwoTakes(KRud& rud, const char* modelName)
{
    Block(rud, "Takes", [modelName](KRud& r) {
        r.FieldWriteNamedString("Current", "Run");
        for (const char* take : {"Walk", "Run"}) {
            Labelled(r, "Take", take, [&](KRud& t) {
                t.FieldWriteNamedTimeSpan("LocalTime", KTime(0), KTime(46186158000LL));
                HipsChannels(t, modelName, take[0] == 'W' ? 10.0 : 20.0);
            });
        }
    });
}

// The body of the character "Hero": its reference link, the hips by name
// in "BASE" and the spine by position in "SPINE"; model names the link
// nodes in the legacy encoding.
inline void HeroLinks(KRud& rud, bool legacy)
{
    Block(rud, "REFERENCE", [](KRud& l) { LinkBody(l, "Ref", 5.0, true); });
    Block(rud, "BASE", [legacy](KRud& g) {
        Labelled(g, "LINK", "Hips", [legacy](KRud& l) {
            if (legacy)
                l.FieldWriteNamedString("MODEL", "Model::Hips");
            LinkBody(l, "", 1.5);
        });
    });
    Block(rud, "SPINE", [legacy](KRud& g) {
        Labelled(g, "LINK", "", [legacy](KRud& l) {
            if (legacy)
                l.FieldWriteNamedString("MODEL", "Model::Spine");
            LinkBody(l, "SpineT", 2.5);
        });
    });
}

// The legacy filter set and control set of "Hero".
inline void HeroFilterAndControlSet(KRud& rud)
{
    Block(rud, "FILTERSET", [](KRud& f) {
        Block(f, "PARAM", [](KRud& p) {
            p.FieldWriteNamedString("NAME", "HipsTOffsetY");
            p.FieldWriteNamedDouble("VALUE0", 4.0);
            p.FieldWriteNamedDouble("MIN", -10.0);
            p.FieldWriteNamedDouble("MAX", 10.0);
        });
    });
    Block(rud, "MB_CONTROLSET", [](KRud& c) {
        c.FieldWriteNamedInt("TYPE", 1);
        c.FieldWriteNamedInt("LOCK_PICK", 1);
        Block(c, "REFERENCE", [](KRud& l) { l.FieldWriteNamedString("MODEL", "Model::Hips"); });
        Block(c, "EFFECTOR", [](KRud& e) {
            Block(e, "LINK", [](KRud& l) {
                l.FieldWriteNamedString("NAME", "HipsEffector");
                l.FieldWriteNamedString("MODEL", "Model::Spine");
                l.FieldWriteNamedInt("TACTIVE", 1);
            });
        });
    });
}

// Bind pose "Bind" (Hips), rest pose "Rest" (Spine, local) and the
// character pose "Posed"; nodes are named as the encoding registers them.
inline void WritePoses(KRud& rud, Encoding encoding)
{
    const bool legacy = encoding == Encoding::eLEGACY;
    const char* hips = legacy ? "Hips" : "Model::Hips";
    const char* spine = legacy ? "Spine" : "Model::Spine";
    const auto poses = [&](const char* field, bool object) {
        const auto header = [&](const char* name, const char* type, const Writer& content) {
            if (object) {
                rud6test::Object(rud, field, name, type, content);
            } else {
                Labelled(rud, field, name, [&](KRud& p) {
                    p.FieldWriteNamedString("Type", type);
                    content(p);
                });
            }
        };
        header("Pose::Bind", "BindPose", [&](KRud& p) {
            p.FieldWriteNamedInt("NbPoseNodes", 1);
            PoseNode(p, hips, 1.0, 1);
        });
        header("Pose::Rest", "RestPose", [&](KRud& p) {
            p.FieldWriteNamedInt("NbPoseNodes", 1);
            PoseNode(p, spine, 2.0, 1);
        });
        header("Pose::Posed", "CharacterPose",
               [](KRud& p) { Block(p, "PoseScene", [](KRud& s) { PoseSceneContent(s); }); });
    };
    if (legacy)
        Block(rud, "SceneGenericPersistence", [&](KRud&) { poses("Pose", false); });
    else
        poses("Pose", true);
}

inline void WriteGobos(KRud& rud)
{
    Block(rud, "GoboManager", [](KRud& g) {
        Block(g, "Gobo", [](KRud& b) {
            b.FieldWriteNamedString("GoboName", "Gobo::Star");
            b.FieldWriteNamedString("GoboPath", "star.tif");
            b.FieldWriteBegin("DrawComponent");
            b.FieldWriteBool(true);
            b.FieldWriteBool(false);
            b.FieldWriteBool(true);
            b.FieldWriteEnd();
        });
        rud6test::Texts(g, "LightGobo", {"Model::Lamp", "Gobo::Star"});
    });
}

inline void WriteLegacyCharacterScene(KRud& rud)
{
    Labelled(rud, "Model", "Model::Hips", [](KRud& m) {
        m.FieldWriteNamedInt("Version", 232);
        rud6test::Texts(m, "Children", {"Model::Spine"});
    });
    Labelled(rud, "Model", "Model::Spine", [](KRud& m) { m.FieldWriteNamedInt("Version", 232); });
    Labelled(rud, "Model", "Model::Lamp", [](KRud& m) {
        m.FieldWriteNamedInt("Version", 232);
        m.FieldWriteNamedString("Type", "Light");
    });
    Labelled(rud, "CHARACTER", "", [](KRud& c) {
        c.FieldWriteNamedString("CONSTRAINT", "Character::Hero");
        c.FieldWriteNamedInt("INPUTOUTPUTTYPE", 4);
        HeroLinks(c, true);
        HeroFilterAndControlSet(c);
    });
    Labelled(rud, "CHARACTER", "", [](KRud& c) {
        c.FieldWriteNamedString("CONSTRAINT", "Character::Sidekick");
        c.FieldWriteNamedInt("INPUTOUTPUTTYPE", 1);
        c.FieldWriteNamedInt("CHARACTERINDEX", 0);
    });
    WritePoses(rud, Encoding::eLEGACY);
    WriteGobos(rud);
    WriteTwoTakes(rud, "Model::Hips");
}

// The constraint "Glue" of version 101: its first source's offsets come
// from "Offset", onto the offset properties of its property block (which
// only RUD 6 files make).
inline void WriteParentConstraint(KRud& rud, bool rud6)
{
    rud6test::Object(rud, "Constraint", "Constraint::Glue", "Parent-Child", [rud6](KRud& k) {
        k.FieldWriteNamedInt("Version", 101);
        if (rud6) {
            Block(k, "Properties60", [](KRud& p) {
                rud6test::DoubleProperty(p, "Spine.Offset R", "Vector", "A", {0.0, 0.0, 0.0});
                rud6test::DoubleProperty(p, "Spine.Offset T", "Vector", "A", {0.0, 0.0, 0.0});
            });
        }
        const double offset[6] = {90.0, 0.0, 0.0, 3.0, 0.0, 0.0};
        k.FieldWriteNamedDoubles("Offset", offset, 6);
    });
}

// The connections both object encodings hold.
inline void ConnectCharacterScene(KRud& rud)
{
    rud6test::Connect(rud, {"OO", "Model::Hips", "Model::Scene"});
    rud6test::Connect(rud, {"OO", "Model::Spine", "Model::Hips"});
    rud6test::Connect(rud, {"OO", "Model::Lamp", "Model::Scene"});
    rud6test::Connect(rud, {"OP", "Model::Hips", "Character::Hero", "HipsLink"});
    rud6test::Connect(rud, {"OP", "Character::Hero", "Character::Sidekick", "SourceObject"});
    rud6test::Connect(rud, {"OP", "Model::Spine", "Constraint::Glue", "Source (Parent)"});
}

inline void WriteObjectCharacterScene(KRud& rud)
{
    Block(rud, "Definitions", [](KRud& r) {
        for (const char* type : {"Model", "Constraint", "Pose"})
            rud6test::Texts(r, "ObjectType", {type});
    });
    Block(rud, "Objects", [](KRud& r) {
        rud6test::Object(r, "Model", "Model::Hips", "Null", [](KRud&) {});
        rud6test::Object(r, "Model", "Model::Spine", "Null", [](KRud&) {});
        rud6test::Object(r, "Model", "Model::Lamp", "Light",
                         [](KRud& m) { m.FieldWriteNamedString("Type", "Light"); });
        rud6test::Object(r, "Constraint", "Character::Hero", "Character",
                         [](KRud& c) { HeroLinks(c, false); });
        rud6test::Object(r, "Constraint", "Character::Sidekick", "Character", [](KRud&) {});
        WriteParentConstraint(r, false);
        WritePoses(r, Encoding::eOBJECTS);
    });
    Block(rud, "Connections", [](KRud& r) {
        ConnectCharacterScene(r);
    });
    WriteGobos(rud);
    WriteTwoTakes(rud, "Model::Hips");
}

inline void WriteRud6CharacterScene(KRud& rud)
{
    Block(rud, "Definitions", [](KRud& r) {
        for (const char* type : {"Model", "Constraint", "Pose", "SelectionNode", "Collection"})
            rud6test::ObjectType(r, type, 1);
    });
    Block(rud, "Objects", [](KRud& r) {
        rud6test::Object(r, "Model", "Model::Hips", "Null", [](KRud&) {});
        rud6test::Object(r, "Model", "Model::Spine", "Null", [](KRud&) {});
        rud6test::Object(r, "Model", "Model::Lamp", "Light", [](KRud&) {});
        rud6test::Object(r, "Constraint", "Character::Hero", "Character",
                         [](KRud& c) { HeroLinks(c, false); });
        rud6test::Object(r, "Constraint", "Character::Sidekick", "Character", [](KRud&) {});
        WriteParentConstraint(r, true);
        WritePoses(r, Encoding::eRUD6);
        rud6test::Object(r, "SelectionNode", "SelectionNode::Pick", "", [](KRud& s) {
            s.FieldWriteNamedInt("IsTheNodeInSet", 1);
        });
        rud6test::Object(r, "Collection", "SelectionSet::Picked", "SelectionSet", [](KRud&) {});
    });
    Block(rud, "Connections", [](KRud& r) {
        ConnectCharacterScene(r);
        rud6test::Connect(r, {"OO", "Model::Spine", "SelectionNode::Pick"});
        rud6test::Connect(r, {"OO", "SelectionNode::Pick", "SelectionSet::Picked"});
    });
    WriteTwoTakes(rud, "Model::Hips");
}

inline void WriteCharacterScene(KRud& rud, Encoding encoding)
{
    switch (encoding) {
    case Encoding::eLEGACY: WriteLegacyCharacterScene(rud); break;
    case Encoding::eOBJECTS: WriteObjectCharacterScene(rud); break;
    case Encoding::eRUD6: WriteRud6CharacterScene(rud); break;
    }
}

}  // namespace rudchartest
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUDCHARACTERSCENE_H
