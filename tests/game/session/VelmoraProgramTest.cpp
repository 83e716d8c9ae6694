/*
 * Runs the velmora program headless as a separate process and judges it by its exit code, its
 * printed text and the files it leaves in the data folder. Each test works in a temporary folder
 * of its own.
 */
#include <sys/time.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/sys/TempFolder.h"
#include "tests/support/ToolRun.h"

namespace {

class VelmoraProgramTest : public platform::test::TempFolderTest {
 protected:
  static sim_testing::ToolRun Velmora(const std::string& arguments) {
    // Error output is joined to normal output, so Out holds both. The shell reads the arguments,
    // hence the quotes inside some of them.
    return sim_testing::RunTool("velmora", arguments + " 2>&1");
  }
  std::filesystem::path Data() const { return Folder() / "data"; }
};

TEST_F(VelmoraProgramTest, ANamedProfileIsKeptInTheDataFolder) {
  const sim_testing::ToolRun run = Velmora("--headless --frames 2 -profile second_seat");
  EXPECT_EQ(run.Code, 0) << run.Out;
  EXPECT_NE(run.Out.find("scene=Hub tick=1 hash=0x"), std::string::npos) << run.Out;
  EXPECT_TRUE(std::filesystem::exists(Data() / "profile-second_seat.json"));
  EXPECT_FALSE(std::filesystem::exists(Data() / "profile.json"));

  EXPECT_EQ(Velmora("--headless --frames 2").Code, 0);
  EXPECT_TRUE(std::filesystem::exists(Data() / "profile.json"));
}

TEST_F(VelmoraProgramTest, ARefusedProfileNameFallsBackToTheDefaultProfile) {
  // Given is quoted for the shell and Shown is what the program receives. The 31 plain letters
  // show that length alone can refuse a name.
  const struct {
    std::string Given;
    std::string Shown;
  } cases[] = {
      {"''", ""},
      {"'../up'", "../up"},
      {"'two words'", "two words"},
      {std::string(31, 'a'), std::string(31, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Given);
    // Otherwise the profile.json of the case before would satisfy the check below.
    std::filesystem::remove_all(Data());
    const sim_testing::ToolRun run = Velmora("--headless --frames 10 -profile " + c.Given);
    EXPECT_EQ(run.Code, 0) << run.Out;
    EXPECT_NE(run.Out.find("refused the profile name '" + c.Shown + "'"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("scene=Hub tick="), std::string::npos) << run.Out;
    EXPECT_TRUE(std::filesystem::exists(Data() / "profile.json"));
    // A result of 0 from rfind would mean the name starts with the prefix.
    for (const auto& entry : std::filesystem::directory_iterator(Data()))
      EXPECT_NE(entry.path().filename().string().rfind("profile-", 0), 0u) << entry.path();
    EXPECT_FALSE(std::filesystem::exists(Folder() / "up"));
  }

  const sim_testing::ToolRun missing = Velmora("--headless --frames 2 -profile");
  EXPECT_EQ(missing.Code, 2);
  EXPECT_EQ(missing.Out.rfind("velmora: -profile needs a name\n", 0), 0u) << missing.Out;
}

TEST_F(VelmoraProgramTest, AStartRemovesTheTemporariesOfKilledSaves) {
  std::filesystem::create_directories(Data());
  std::vector<std::filesystem::path> stale;
  for (int i = 0; i < 3; ++i) {
    stale.push_back(Data() / (".profile.json." + std::to_string(100 + i) + "-00000000000000a" +
                              std::to_string(i) + ".tmp"));
    // The unnamed stream closes here, so no later write can renew the old times set below.
    std::ofstream(stale.back()) << "{";
    struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimes(stale.back().c_str(), old), 0);
  }
  // Shares only the .tmp ending with the stale saves, so the clean-up must leave it.
  const std::filesystem::path kept = Data() / "notes.tmp";
  std::ofstream(kept) << "mine";
  const sim_testing::ToolRun run = Velmora("--headless --frames 10");
  EXPECT_EQ(run.Code, 0) << run.Out;
  for (const auto& path : stale) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_TRUE(std::filesystem::exists(Data() / "profile.json"));
}

}  // namespace
