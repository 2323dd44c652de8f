// Test helper: DXF files as ezdxf, an independent reader (a Python package
// that scripts/setup.sh installs from Debian for the system's Python),
// finds their faces.
#ifndef TESTS_FORMATS_SUPPORT_KEZDXFFACES_H
#define TESTS_FORMATS_SUPPORT_KEZDXFFACES_H

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {

// Whether ezdxf is installed for the system's Python.
inline bool EzdxfInstalled() { return std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") == 0; }

// The corners of every face of the file's polyface meshes, face by face,
// in scene axes (the file's z axis is the scene's y axis). The script and
// what it prints go into folder.
inline std::vector<std::vector<std::array<double, 3>>> EzdxfFaces(const std::string& path, const std::string& folder)
{
    const std::string script = folder + "/ezdxffaces.py";
    const std::string out = folder + "/ezdxffaces.txt";
    KScratchFolder::SetContent(script,
                               "import sys, ezdxf\n"
                               "doc = ezdxf.readfile(sys.argv[1])\n"
                               "for polyline in doc.modelspace().query('POLYLINE'):\n"
                               "    for face in polyline.faces():\n"
                               "        print(len(face) - 1)\n"
                               "        for vertex in face[:-1]:\n"
                               "            x, y, z = vertex.dxf.location\n"
                               "            print(repr(x), repr(z), repr(-y))\n");
    EXPECT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "' > '" + out + "'").c_str()), 0);
    std::vector<std::vector<std::array<double, 3>>> faces;
    std::istringstream lines(KScratchFolder::Content(out));
    for (int size; lines >> size;) {
        faces.emplace_back();
        std::array<double, 3> corner;
        for (int k = 0; k < size && lines >> corner[0] >> corner[1] >> corner[2]; ++k)
            faces.back().push_back(corner);
    }
    return faces;
}

// The corners of those faces, face after face.
inline std::vector<std::array<double, 3>> EzdxfCorners(const std::string& path, const std::string& folder)
{
    std::vector<std::array<double, 3>> corners;
    for (const std::vector<std::array<double, 3>>& face : EzdxfFaces(path, folder))
        corners.insert(corners.end(), face.begin(), face.end());
    return corners;
}

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KEZDXFFACES_H
