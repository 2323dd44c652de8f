#ifndef TESTS_RUDIOPLUGINS_KRUDRUDCHARACTERSCENE_H
#define TESTS_RUDIOPLUGINS_KRUDRUDCHARACTERSCENE_H

// Character, pose and constraint blocks as every RUD version writes them,
// for the reader tests and the fuzz seeds.

#include <initializer_list>
#include <string>

#include "krudrud6testscene.h"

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

}  // namespace rudchartest
}  // namespace rudsdk_20102

#endif  // TESTS_RUDIOPLUGINS_KRUDRUDCHARACTERSCENE_H
