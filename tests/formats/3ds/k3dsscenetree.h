// Test helper: a scene's nodes as paths of names, for tests that compare
// the scenes of successive trips through a file.
#ifndef TESTS_FORMATS_3DS_K3DSSCENETREE_H
#define TESTS_FORMATS_3DS_K3DSSCENETREE_H

#include <string>
#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

namespace rudsdk_20102 {

// Every node below the root, as the names from the root's child down to
// it, in the order of the walk.
inline std::vector<std::string> Tree(KRudScene& scene)
{
    std::vector<std::string> paths;
    KRudNode* root = scene.GetRootNode();
    KRudVisitNodes(*root, [&paths, root](KRudNode& node) {
        if (&node == root)
            return;
        std::string path = node.GetName();
        for (KRudNode* above = node.GetParent(); above != root; above = above->GetParent())
            path = std::string(above->GetName()) + "/" + path;
        paths.push_back(path);
    });
    return paths;
}

// The lines, each on a line of its own, indented: a tree in a message.
inline std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// The scene's node of that name, or null.
inline KRudNode* Named(KRudScene& scene, const char* name) { return scene.FindNodeByName(KString(name)); }

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_3DS_K3DSSCENETREE_H
