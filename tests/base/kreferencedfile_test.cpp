// The file a scene file's two names of another file find: the recorded name
// while its file is there, the name relative to the scene file's folder once
// the tree moved, and the names as written, a relative one read against the
// folder and never the working folder, when neither finds anything.

#include "rudfilesdk/base/kreferencedfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;

TEST(KFileResolveReferenceTest, TheFirstNameWhoseFileIsThereElseTheNamesAsWritten)
{
    char pattern[] = "/tmp/kreferencedfile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    // The scene file's folder "scene", its images in "maps" beside it.
    fs::create_directories(root + "/scene");
    fs::create_directories(root + "/maps");
    for (const char* name : {"/maps/wood.png", "/maps/stone ä.png", "/scene/beside.png"})
        std::fclose(std::fopen((root + name).c_str(), "wb"));
    const std::string folder = root + "/scene/";
    const std::string gone = root + "/old/wood.png";
    const struct {
        const char* mCase;
        std::string mFileName;
        std::string mRelativeName;
        std::string mFound;
    } cases[] = {
        {"the recorded name is there", root + "/maps/wood.png", "../maps/stone ä.png", root + "/maps/wood.png"},
        {"the tree moved", gone, "../maps/stone ä.png", root + "/maps/stone ä.png"},
        {"a relative recorded name is the folder's", "beside.png", "", root + "/scene/beside.png"},
        {"a relative name alone", "", "../maps//./wood.png", root + "/maps/wood.png"},
        {"nothing there: the recorded name as written", gone + "//", "../maps/missing.png", gone + "//"},
        {"nothing there: a relative recorded name read against the folder", "missing.png", "", root + "/scene/missing.png"},
        {"nothing there but a relative name", "", "../maps/missing.png", root + "/maps/missing.png"},
        {"a folder is no file", root + "/maps", "../maps", root + "/maps"},
        {"no names", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KFileResolveReference(folder.c_str(), c.mFileName.c_str(), c.mRelativeName.c_str()).Buffer(),
                  c.mFound)
            << c.mCase;
    }
    EXPECT_STREQ(KFileResolveReference(folder.c_str(), nullptr, nullptr).Buffer(), "");
    fs::remove_all(root);
}

}  // namespace
}  // namespace rudsdk_20102
