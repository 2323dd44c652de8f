// Generates the demo's textures, models and music.
//   veskaro_assetgen textures <folder>   every texture of the scene, as TGA files
//   veskaro_assetgen models <folder>     the RUD model files of the scene
//   veskaro_assetgen soundtrack <file>   the background music, as an MP3 file
#include "demo/assetgen/modelcatalog.h"
#include "demo/assetgen/mp3encoder.h"
#include "demo/assetgen/soundtrack.h"
#include "demo/assetgen/texturecatalog.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr double kSoundtrackSeconds = 210.0; // the flight lasts 203 s
constexpr int kSampleRate = 44100;
constexpr int kBitRate = 128;

// Starts all the texture jobs at once and returns an exit code: 1 if the folder or at least one
// texture failed.
int writeTextures(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "Cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  std::vector<std::future<bool>> jobs;
  for (const assetgen::TextureJob& job : assetgen::textureCatalog()) {
    // Each job gets its own thread and holds references, so the catalogue entry and the folder
    // string must outlive it.
    jobs.push_back(std::async(std::launch::async, [&job, &folder] { return assetgen::writeTextureJob(job, folder); }));
  }
  bool ok = true;
  for (std::future<bool>& job : jobs) {
    // get() stands before ok so that it runs for every job; the other way round, the first failure
    // would leave later results unread.
    ok = job.get() && ok;
  }
  return ok ? 0 : 1;
}

int writeModelFiles(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string message;
  // A folder error skips the writing and leaves message empty, which is why the report chooses
  // between the two texts.
  if (error || !assetgen::writeModels(folder, message)) {
    std::fprintf(stderr, "Cannot write the models in %s: %s\n", folder.c_str(),
                 error ? error.message().c_str() : message.c_str());
    return 1;
  }
  return 0;
}

int writeSoundtrack(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code error;
  // A bare file name has no parent path, so there is no folder to create and error stays clear.
  if (!parent.empty()) {
    std::filesystem::create_directories(parent, error);
  }
  std::string message;
  // The synthesis runs only once the folder is there, so a bad path fails before the long work.
  if (error || !assetgen::writeMp3(path, assetgen::synthesiseSoundtrack(kSoundtrackSeconds, kSampleRate),
                                   kBitRate, message)) {
    std::fprintf(stderr, "Cannot write %s: %s\n", path.c_str(), error ? error.message().c_str() : message.c_str());
    return 1;
  }
  return 0;
}

} // namespace

// Exit codes are 0 for success, 1 for a failed job and 2 for a wrong command line.
int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "textures") == 0) {
    return writeTextures(argv[2]);
  }
  if (argc == 3 && std::strcmp(argv[1], "models") == 0) {
    return writeModelFiles(argv[2]);
  }
  if (argc == 3 && std::strcmp(argv[1], "soundtrack") == 0) {
    return writeSoundtrack(argv[2]);
  }
  std::fprintf(stderr, "usage: %s textures <folder> | models <folder> | soundtrack <file.mp3>\n", argv[0]);
  return 2;
}
