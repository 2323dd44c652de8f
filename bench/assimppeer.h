// The peer the import and export benchmarks are also measured against, in
// the same run: assimp, reading a file with no post-processing step and
// exporting the scene it read. Times are of the read or the export alone:
// making the importer or exporter and freeing the scene are left out, as
// the SDK's scene teardown is.
#pragma once

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <string>

#include "bench/benchcompare.h"

namespace bench {

// The time of one read of path, 0 when assimp cannot read it; with
// processorTime, the thread's processor time (CpuNsPerOp).
inline double AssimpReadNs(const std::string& path, bool processorTime = false)
{
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    auto read = [&] { scene = importer.ReadFile(path, 0); };
    const double ns = processorTime ? CpuNsPerOp(1, read) : NsPerOp(1, read);
    if (!scene)
        std::fprintf(stderr, "assimp could not read %s: %s\n", path.c_str(), importer.GetErrorString());
    return scene ? ns : 0.0;
}

// The best of runs reads of path.
inline double AssimpBestReadNs(const std::string& path, int runs)
{
    Best best;
    for (int run = 0; run < runs; ++run) {
        const double ns = AssimpReadNs(path);
        if (ns == 0.0)
            return 0.0;
        best.Take(ns);
    }
    return best.mNs;
}

// A scene assimp read from a file, kept for its exports.
class AssimpScene {
public:
    explicit AssimpScene(const std::string& path) : mScene(mImporter.ReadFile(path, 0))
    {
        if (!mScene)
            std::fprintf(stderr, "assimp could not read %s: %s\n", path.c_str(), mImporter.GetErrorString());
    }

    // The time of one export in format ("collada", "obj", "3ds") to path,
    // 0 when there is no scene or the export fails.
    double ExportNs(const char* format, const std::string& path)
    {
        if (!mScene)
            return 0.0;
        Assimp::Exporter exporter;
        aiReturn result = aiReturn_FAILURE;
        auto write = [&] { result = exporter.Export(mScene, format, path); };
        const double ns = NsPerOp(1, write);
        if (result != aiReturn_SUCCESS)
            std::fprintf(stderr, "assimp could not export %s: %s\n", path.c_str(), exporter.GetErrorString());
        return result == aiReturn_SUCCESS ? ns : 0.0;
    }

private:
    Assimp::Importer mImporter;
    const aiScene* mScene;
};

}  // namespace bench
