// Test helper: the meshes of a scene that assimp, an independent reader,
// made of a file, each with the matrix that places it in the world.
#ifndef TESTS_FORMATS_SUPPORT_KASSIMPMESHES_H
#define TESTS_FORMATS_SUPPORT_KASSIMPMESHES_H

#include <assimp/scene.h>

#include <utility>
#include <vector>

namespace rudsdk_20102 {

// Calls visit (mesh, world matrix) for each mesh of each node, walking the
// node tree without recursion.
template <typename Visit>
void VisitAssimpMeshes(const aiScene& scene, Visit visit)
{
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> nodes = {{scene.mRootNode, aiMatrix4x4()}};
    while (!nodes.empty()) {
        const auto [node, parent] = nodes.back();
        nodes.pop_back();
        const aiMatrix4x4 global = parent * node->mTransformation;
        for (unsigned m = 0; m < node->mNumMeshes; ++m)
            visit(*scene.mMeshes[node->mMeshes[m]], global);
        for (unsigned c = 0; c < node->mNumChildren; ++c)
            nodes.push_back({node->mChildren[c], global});
    }
}

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KASSIMPMESHES_H
