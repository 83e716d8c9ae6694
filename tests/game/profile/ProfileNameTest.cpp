/*
 * Checks how a command line option picks which profile file is used, first as a name taken from
 * the arguments and then as a full path in the data folder.
 */
#include "game/profile/ProfileName.h"

#include <gtest/gtest.h>

#include "game/profile/ProfileStore.h"
#include "tests/platform/sys/TempFolder.h"

namespace game {
namespace {

TEST(ProfileName, ComesFromTheFirstProfileOption) {
  const std::string thirty(30, 'a');
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> expected;
  };
  // Letters, digits, underscore and hyphen pass, up to 30 characters. Refusing dots and slashes
  // keeps a name from leading out of the data folder. The first -profile decides even when its
  // value is bad, and an option with no value after it gives no name.
  const Case cases[] = {
      {{}, std::nullopt},
      {{"-profile", "alice"}, "alice"},
      {{"-screen-width", "800", "-profile", "Player_2-b"}, "Player_2-b"},
      {{"-profile", thirty}, thirty},
      {{"-profile", thirty + "a"}, std::nullopt},
      {{"-profile", ""}, std::nullopt},
      {{"-profile", "two words"}, std::nullopt},
      {{"-profile", "../escape"}, std::nullopt},
      {{"-profile", "dot.name"}, std::nullopt},
      {{"-profile", "Zoë"}, std::nullopt},
      {{"-profile"}, std::nullopt},
      // A later option is not looked at.
      {{"-profile", "bad name", "-profile", "good"}, std::nullopt},
      {{"-profile", "first", "-profile", "second"}, "first"},
      {{"--profile", "alice"}, std::nullopt},
  };
  for (const Case& c : cases) {
    // back() on an empty list is undefined, so the case without arguments gets its own label.
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.back());
    EXPECT_EQ(ProfileFrom(c.arguments), c.expected);
  }
}

TEST(ProfileName, NamesTheFileInTheDataFolder) {
  EXPECT_EQ(ProfileFileName(std::nullopt), "profile.json");
  EXPECT_EQ(ProfileFileName("alice"), "profile-alice.json");
  const platform::test::ScopedEnv data("VELMORA_DATA_DIR", "/tmp/velmora-profile-name-data");
  const std::vector<std::string> named{"-profile", "bob"};
  const std::vector<std::string> spaced{"-profile", "bob smith"};
  EXPECT_EQ(ProfileStore::DefaultPath(named),
            std::filesystem::path("/tmp/velmora-profile-name-data/profile-bob.json"));
  // A refused name is not an error here: the path falls back to the unnamed profile.
  EXPECT_EQ(ProfileStore::DefaultPath(spaced),
            std::filesystem::path("/tmp/velmora-profile-name-data/profile.json"));
  std::filesystem::remove_all("/tmp/velmora-profile-name-data");
}

}  // namespace
}  // namespace game
