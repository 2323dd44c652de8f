// The file side of shader programs: a program whose sources are missing is
// reported and stays unbuilt before any GL call, so no context is needed.
#include "demo/shaderprogram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class ShaderFiles : public ::testing::Test {
protected:
  // Removes both files although a test may have written just one; std::remove on a missing file
  // only returns an error, which is ignored.
  void TearDown() override {
    std::remove((mBase + ".vert").c_str());
    std::remove((mBase + ".frag").c_str());
  }

  // Binary mode keeps line ends as given on platforms that translate them, so texts can be
  // compared byte for byte.
  void write(const std::string& extension, const std::string& text) {
    std::FILE* file = std::fopen((mBase + extension).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }

  // One name per test: CTest runs the tests of this file in parallel.
  const std::string mBase = ::testing::TempDir() + "shader_files_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

// Zero is a name GL gives to no shader or program, so these zeros mean that nothing was created.
void expectUnbuilt(const ShaderProgram& program) {
  EXPECT_FALSE(program.ok);
  EXPECT_EQ(program.vertexShader, 0u);
  EXPECT_EQ(program.fragmentShader, 0u);
  EXPECT_EQ(program.program, 0u);
}

TEST_F(ShaderFiles, ReadFileKeepsEveryByteAndFileExistsTellsPresence) {
  const std::string text = "#version 140\nin vec4 vertex;\n\n  // end";
  write(".vert", text);
  EXPECT_TRUE(fileExists(mBase + ".vert"));
  EXPECT_EQ(readFile(mBase + ".vert"), text);
  EXPECT_FALSE(fileExists(mBase + ".frag"));
  // A missing file and an empty one both read as empty text; fileExists is what tells them apart,
  // as the next lines show.
  EXPECT_EQ(readFile(mBase + ".frag"), "");
  write(".frag", "");
  EXPECT_TRUE(fileExists(mBase + ".frag"));
  EXPECT_EQ(readFile(mBase + ".frag"), "");
}

// The fragment file is there, yet its text stays empty: the vertex check comes first and ends the
// work.
TEST_F(ShaderFiles, MissingVertexFileStopsBeforeReadingAnything) {
  write(".frag", "void main() {}\n");
  ::testing::internal::CaptureStderr();
  const ShaderProgram program(mBase);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Vertex shader file " + mBase + ".vert does not exist.\n");
  expectUnbuilt(program);
  EXPECT_EQ(program.vertexSource, "");
  EXPECT_EQ(program.fragmentSource, "");
}

// The vertex text is read before the fragment file is looked for, so it is kept even though the
// build stops there.
TEST_F(ShaderFiles, MissingFragmentFileKeepsTheVertexTextButBuildsNothing) {
  write(".vert", "void main() { gl_Position = vec4(0); }\n");
  ::testing::internal::CaptureStderr();
  const ShaderProgram program(mBase);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Fragment shader file " + mBase + ".frag does not exist.\n");
  expectUnbuilt(program);
  EXPECT_EQ(program.vertexSource, "void main() { gl_Position = vec4(0); }\n");
  EXPECT_EQ(program.fragmentSource, "");
}

} // namespace
