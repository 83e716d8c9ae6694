/*
 * Checks how the data folder is chosen from the environment and how it is created. Resolve takes
 * the program's own variable first, then the XDG one, then a default under HOME, and Path also
 * makes sure the folder exists. Each test sets its variables through scoped objects and works
 * below a temporary folder.
 */
#include "platform/sys/DataFolder.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/SysError.h"
#include "tests/platform/sys/TempFolder.h"

namespace platform {
namespace {

using test::ScopedEnv;

class DataFolderTest : public test::TempFolderTest {};

TEST_F(DataFolderTest, ResolvesOwnVariableThenXdgThenHome) {
  const std::string home = (Folder() / "home").string();
  struct Case {
    const char* Own;
    const char* Xdg;
    std::string Expected;
  };
  // An empty variable counts as unset, and a trailing slash is dropped. The program's own variable
  // names the folder itself, while the other two get a subfolder. A relative XDG path is skipped
  // in favour of HOME.
  const Case cases[] = {
      {"/srv/players/two", "/xdg", "/srv/players/two"},
      {"/srv/players/two/", nullptr, "/srv/players/two"},
      {"", "/xdg", "/xdg/velmora"},
      {nullptr, "/xdg/", "/xdg/velmora"},
      {nullptr, "relative/xdg", home + "/.local/share/velmora"},
      {nullptr, "", home + "/.local/share/velmora"},
      {nullptr, nullptr, home + "/.local/share/velmora"},
  };
  const ScopedEnv homeEnv("HOME", home.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Own ? c.Own : "(unset)") + " / " + (c.Xdg ? c.Xdg : "(unset)"));
    const ScopedEnv own("VELMORA_DATA_DIR", c.Own);
    const ScopedEnv xdg("XDG_DATA_HOME", c.Xdg);
    EXPECT_EQ(DataFolder::Resolve(), c.Expected);
  }
}

TEST_F(DataFolderTest, RelativeOwnVariableIsMadeAbsolute) {
  const ScopedEnv own("VELMORA_DATA_DIR", "some/where");
  // Unlike a relative XDG path, this one is kept and resolved against the working directory.
  EXPECT_EQ(DataFolder::Resolve(), std::filesystem::current_path() / "some" / "where");
}

TEST_F(DataFolderTest, PathCreatesAPrivateFolderWithItsParentsOnFirstUse) {
  const ScopedEnv own("VELMORA_DATA_DIR", (Folder() / "a" / "b" / "velmora").c_str());
  EXPECT_EQ(DataFolder::Path(), Folder() / "a" / "b" / "velmora");
  struct stat info {};
  ASSERT_EQ(::stat((Folder() / "a" / "b" / "velmora").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask drops the file type bits and leaves the permissions: the owner alone gets access.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(DataFolder::Path(), Folder() / "a" / "b" / "velmora");  // again: fine
}

TEST_F(DataFolderTest, ExistingFolderIsUsedAsItIsAndAFileInTheWayFails) {
  std::filesystem::create_directory(Folder() / "shared");
  ::chmod((Folder() / "shared").c_str(), 0755);
  {
    const ScopedEnv own("VELMORA_DATA_DIR", (Folder() / "shared").c_str());
    DataFolder::Path();
    struct stat info {};
    ASSERT_EQ(::stat((Folder() / "shared").c_str(), &info), 0);
    // Still 0755: Path sets permissions on folders it creates and does not tighten one it finds.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
  }
  // A regular file where the folder should be; Path must throw rather than return it.
  std::ofstream(Folder() / "plain") << "x";
  const ScopedEnv own("VELMORA_DATA_DIR", (Folder() / "plain").c_str());
  EXPECT_THROW(DataFolder::Path(), SysError);
}

}  // namespace
}  // namespace platform
