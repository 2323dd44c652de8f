// Test helper: 3DS files as lib3ds, an independent reader, places them.
#ifndef TESTS_FORMATS_3DS_K3DSLIB3DS_H
#define TESTS_FORMATS_3DS_K3DSLIB3DS_H

#include <lib3ds/file.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <lib3ds/vector.h>

#include <array>

#include "tests/formats/3ds/k3dsplaces.h"

namespace rudsdk_20102 {

struct FreeLib3dsFile {
    void operator()(Lib3dsFile* file) const { lib3ds_file_free(file); }
};

// A lib3ds vector as a place.
inline std::array<double, 3> Place(const Lib3dsVector v)
{
    return {v[0], v[1], v[2]};
}

// The mesh's points where lib3ds places them at the frame the file was
// last evaluated at: into the mesh's own space by its matrix, less its
// node's pivot, then by its node.
inline KPlaces Placed(const Lib3dsMesh& mesh, const Lib3dsNode& node)
{
    Lib3dsMatrix toMesh;
    lib3ds_matrix_copy(toMesh, const_cast<Lib3dsMatrix&>(mesh.matrix));
    lib3ds_matrix_inv(toMesh);
    Lib3dsMatrix byNode;
    lib3ds_matrix_copy(byNode, const_cast<Lib3dsMatrix&>(node.matrix));
    KPlaces placed;
    for (Lib3dsDword i = 0; i < mesh.points; ++i) {
        Lib3dsVector local;
        lib3ds_vector_transform(local, toMesh, const_cast<Lib3dsVector&>(mesh.pointL[i].pos));
        for (int c = 0; c < 3; ++c)
            local[c] -= node.data.object.pivot[c];
        Lib3dsVector world;
        lib3ds_vector_transform(world, byNode, local);
        placed.push_back(Place(world));
    }
    return placed;
}

// The points of the mesh of that name where lib3ds places them at frame;
// none when the file has no such mesh or node.
inline KPlaces Lib3dsPlacesAt(Lib3dsFile& file, const char* name, float frame)
{
    lib3ds_file_eval(&file, frame);
    const Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(&file, name);
    const Lib3dsNode* node = lib3ds_file_node_by_name(&file, name, LIB3DS_OBJECT_NODE);
    return mesh && node ? Placed(*mesh, *node) : KPlaces{};
}

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_3DS_K3DSLIB3DS_H
