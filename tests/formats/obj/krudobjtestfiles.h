// Test helper: OBJ files and material libraries the OBJ reader's tests
// read; the fuzz target's seeds are made from them too.
#ifndef TESTS_FORMATS_OBJ_KRUDOBJTESTFILES_H
#define TESTS_FORMATS_OBJ_KRUDOBJTESTFILES_H

#include <string>

namespace rudsdk_20102 {
namespace objtestfiles {

// A unit square in two triangles, with texture vertices and normals, the
// corners written as v/vt/vn.
inline std::string TexturedSquare()
{
    return "# square\n"
           "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
           "vn 0 0 1\n"
           "g square\n"
           "f 1/1/1 2/2/1 3/3/1\n"
           "f 1/1/1 3/3/1 4/4/1\n";
}

// Two groups sharing vertices, each with a material of the library
// "scene.mtl"; "ghost" is used but defined nowhere.
inline std::string MaterialScene()
{
    return "mtllib scene.mtl\n"
           "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
           "vt 0 0\nvt 1 1\n"
           "g painted\n"
           "usemtl red\n"
           "f 1/1 2/2 3/2\n"
           "usemtl ghost\n"
           "f 1 3 4\n"
           "g bare\n"
           "usemtl ghost\n"
           "f 1 2 4\n"
           "usemtl textured\n"
           "f 2 3 4\n";
}

inline std::string MaterialLibrary()
{
    return "# materials\n"
           "newmtl red\n"
           "Ka 0.1 0.1 0.1\nKd 1 0 0\nKs 0.5 0.5 0.5\nNs 12\nd 1\nTr 0\n"
           "newmtl textured\n"
           "illum 1\nKd 0 1 0\nKs 1 1 1\nNs 40\nTr 0.25\n"
           "map_Kd my texture.png  \n";
}

// A rational B-spline surface of 4 x 4 control points, degree 3 both ways.
inline std::string BSplineSurface(const char* uParameters = "0 0 0 0 1 1 1 1")
{
    std::string text = "cstype rat bspline\ndeg 3 3\n";
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0 1\n";
    text += "g patch\nsurf 0 1 0 1";
    for (int i = 1; i <= 16; ++i)
        text += " " + std::to_string(i);
    text += "\nparm u " + std::string(uParameters) + "\nparm v 0 0 0 0 \\\n 1 1 1 1\nend\n";
    return text;
}

}  // namespace objtestfiles
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_OBJ_KRUDOBJTESTFILES_H
