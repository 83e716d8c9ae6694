/*
 * Builds a small source tree in a temporary folder and checks which files count toward the replay
 * fingerprint and what changes it. SetUp writes three files that count and two that do not; the
 * tests then rewrite, rename or remove files and look at the fingerprint again.
 */
#include "net/recording/ReplayContent.h"

#include <unistd.h>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class ReplayContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    Root = fs::temp_directory_path() / ("velmora-content-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    Write("sim/core/A.h", "int a;\nint b;\n");
    Write("sim/B.cpp", "b\n");
    Write("net/wire/C.cpp", "c\n");
    Write("net/wire/FORMAT.md", "not a source\n");
    Write("net/recording/D.cpp", "not fingerprinted\n");
  }
  void TearDown() override { fs::remove_all(Root); }
  void Write(const std::string& path, const std::string& text) const {
    fs::create_directories((Root / path).parent_path());
    // Binary mode keeps CR and LF as written, and the temporary stream closes at the end of the
    // statement, so the next Fingerprint reads the full text.
    std::ofstream(Root / path, std::ios::binary) << text;
  }
  fs::path Root;
};

TEST_F(ReplayContentTest, CoversTheSimulationAndWireSourcesInOrdinalOrder) {
  // FORMAT.md lies beside C.cpp yet is left out, and D.cpp is left out although it is a source.
  EXPECT_THAT(net::ReplayContent::Files(Root),
              ::testing::ElementsAre("net/wire/C.cpp", "sim/B.cpp", "sim/core/A.h"));
  EXPECT_THAT(net::ReplayContent::Fingerprint(Root), ::testing::MatchesRegex("[0-9a-f]{64}"));
}

TEST_F(ReplayContentTest, LineEndsDoNotCountButPathsAndTextDo) {
  const std::string first = net::ReplayContent::Fingerprint(Root);
  Write("sim/core/A.h", "int a;\r\nint b;\r\n");
  EXPECT_EQ(net::ReplayContent::Fingerprint(Root), first);
  Write("sim/core/A.h", "int a;\rint b;\n");  // a lone CR is text
  EXPECT_NE(net::ReplayContent::Fingerprint(Root), first);
  // Restoring the text brings back the first value, so the next difference comes from the rename
  // alone.
  Write("sim/core/A.h", "int a;\nint b;\n");
  EXPECT_EQ(net::ReplayContent::Fingerprint(Root), first);
  fs::rename(Root / "sim/core/A.h", Root / "sim/core/A2.h");
  EXPECT_NE(net::ReplayContent::Fingerprint(Root), first);
  fs::rename(Root / "sim/core/A2.h", Root / "sim/core/A.h");
  Write("net/recording/D.cpp", "changed\n");
  EXPECT_EQ(net::ReplayContent::Fingerprint(Root), first);
}

TEST_F(ReplayContentTest, IsTheDigestOfPathTextAndNulPerFile) {
  fs::remove_all(Root);
  Write("sim/x.h", "abc");
  // sha256 of "sim/x.h", a line feed, "abc" and a NUL (sha256sum).
  EXPECT_EQ(net::ReplayContent::Fingerprint(Root),
            "1ed95e571f9bf6fb7243989a214a1510ed6d4b9b5d2bae0739a6ef1744deadc0");
}

}  // namespace
