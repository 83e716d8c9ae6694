/*
 * Tests the profile file itself: what a save writes, what a load makes of missing, damaged, older
 * or newer files, and what is left when the writer dies partway. Most tests put text at the
 * profile path, load it with a new store, and compare the result, the backup and the captured
 * warnings. A load keeps a copy of a file it cannot use but leaves the original in place, and a
 * save goes through a temporary file that is then moved over the profile.
 */
#include "game/profile/ProfileStore.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/profile/ProfileJson.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"
#include "sim/core/Errors.h"
#include "tests/game/profile/ProfileFixture.h"
#include "tests/support/SimMatchers.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using game_testing::ProfileTest;
using ::testing::ElementsAre;

class ProfileStoreTest : public ProfileTest {};

// A profile that differs from the defaults in a field of every kind.
ProfileData Chosen() {
  ProfileData data;
  data.classId = 2;
  data.shake = ShakeLevel::Low;
  data.vsync = false;
  data.frameCap = 144;
  data.othersEffectsPercent = 75;
  data.touchControls = TouchControls::Automatic;
  data.bindings = R"({"bindings":[]})";
  data.playerName = "Ashen Wren";
  data.achievements = {"first-run", "boss-warden"};
  // The empty slot sits between two filled ones, so a save that dropped empty entries would shift
  // the third item and be noticed.
  data.cosmetics[1].Slots = {"cape-ember", "", "staff-rime"};
  return data;
}

TEST_F(ProfileStoreTest, SavedProfileLoadsBackTheSame) {
  // The "nested" folder does not exist yet, so Save has to create it.
  ProfileStore store(Folder() / "nested" / "profile.json");
  store.Save(Chosen());
  EXPECT_FALSE(fs::exists(store.TempPath()));
  // A second store does the loading, so the data can only have come from the file.
  EXPECT_EQ(ProfileStore(store.Path()).Load(), Chosen());
  EXPECT_TRUE(Warnings.empty());

  // One indented object whose keys follow the field list.
  const std::string text = Text(store.Path());
  EXPECT_EQ(text.substr(0, 20), "{\n  \"version\": 4,\n  ");
  const auto json = platform::ParseJson(text);
  ASSERT_TRUE(json && json->is_object());
  // Counts every top-level key, version included. A field added to or dropped from the saved
  // format changes this number.
  EXPECT_EQ(json->size(), 37u);
  EXPECT_EQ(json->begin().key(), "version");
  EXPECT_EQ((*json)["cosmetics"][1]["slots"][2], "staff-rime");
  // Enums are stored as their numbers, so renumbering one would change the meaning of files
  // already saved.
  EXPECT_EQ((*json)["shake"], 1);
  EXPECT_EQ((*json)["touchControls"], 2);
}

TEST_F(ProfileStoreTest, MissingFileAndMissingKeysGiveDefaults) {
  ProfileStore store(ProfilePath());
  EXPECT_EQ(store.Load(), ProfileData{});
  // An unknown key is ignored and a null counts as a missing key. Neither makes the file damaged,
  // so there is no warning and no backup.
  Put(ProfilePath(), R"({"playerName": "Frozen Owl", "unknown": [1, 2], "title": null})");
  ProfileData expected;
  expected.playerName = "Frozen Owl";
  EXPECT_EQ(store.Load(), expected);
  EXPECT_TRUE(Warnings.empty());
  EXPECT_FALSE(fs::exists(store.BackupPath()));
}

TEST_F(ProfileStoreTest, FileThatIsNotAProfileIsKeptAside) {
  const std::string texts[] = {
      "{ \"version\": 4, ",          // cut off
      "[1, 2, 3]",                   // not an object
      "null",                        // nothing
      "",                            // empty
      R"({"shake": "strong"})",      // a known key of another kind
      R"({"classId": 3000000000})",  // beyond 32 bits
      R"({"cosmetics": [{"slots": 4}]})",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The fixture gathers warnings for the whole test, so each case clears those of the one
    // before.
    Warnings.clear();
    Put(ProfilePath(), text);
    ProfileStore store(ProfilePath());
    EXPECT_EQ(store.Load(), ProfileData{});
    // The text is now in both places: keeping a file aside copies it and does not move it.
    EXPECT_EQ(Text(store.BackupPath()), text);
    EXPECT_EQ(Text(store.Path()), text);  // untouched until the next save
    EXPECT_THAT(Warnings, ElementsAre("[Profile] " + store.Path().string() +
                                      " was not used because it is not a profile. It is kept as " +
                                      store.BackupPath().string() + "; defaults apply."));
  }
}

TEST_F(ProfileStoreTest, NewerOrNonsenseVersionIsKeptAsideReplacingAnOlderBackup) {
  ProfileStore store(ProfilePath());
  Put(store.BackupPath(), "an older backup");
  // A newer file is named as such even when its keys no longer read.
  const std::string newer = R"({"version": 5, "shake": {"level": "high"}})";
  Put(ProfilePath(), newer);
  EXPECT_EQ(store.Load(), ProfileData{});
  // There is one backup name, so the latest rejected file replaces the earlier backup.
  EXPECT_EQ(Text(store.BackupPath()), newer);
  EXPECT_THAT(Warnings, ElementsAre("[Profile] " + store.Path().string() +
                                    " was not used because it is version 5, newer than this "
                                    "build's 4. It is kept as " +
                                    store.BackupPath().string() + "; defaults apply."));
  Warnings.clear();
  Put(ProfilePath(), R"({"version": 0})");
  EXPECT_EQ(store.Load(), ProfileData{});
  EXPECT_EQ(Text(store.BackupPath()), R"({"version": 0})");
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_THAT(Warnings[0], ::testing::HasSubstr("because it is version 0, older than any profile"));
}

TEST_F(ProfileStoreTest, OlderVersionsAreMigrated) {
  struct Case {
    int version;
    int aim;
    int flash;
    int expectedAim;
    FlashLevel expectedFlash;
  };
  // Version 1 aim is doubled and then held between 100 and 400: 120 gives 240, 30 gives 60 and is
  // raised to 100, 300 gives 600 and is cut to 400. From version 2 on, aim is left alone. A stored
  // flash of 1 means Medium before version 4 and Low from then on, while 0 and 2 keep their
  // meaning.
  const Case cases[] = {
      {1, 30, 1, 100, FlashLevel::Medium},  {1, 300, 2, 400, FlashLevel::Full},
      {1, 120, 0, 240, FlashLevel::Off},    {2, 30, 1, 30, FlashLevel::Medium},
      {3, 100, 1, 100, FlashLevel::Medium}, {4, 30, 1, 30, FlashLevel::Low},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " aim " << c.aim);
    Put(ProfilePath(), "{\"version\": " + std::to_string(c.version) +
                           ", \"touchAimSensitivityPercent\": " + std::to_string(c.aim) +
                           ", \"hitFlash\": " + std::to_string(c.flash) + "}");
    const ProfileData data = ProfileStore(ProfilePath()).Load();
    // The loaded data carries the current version, so saving it does not lead to a second
    // migration.
    EXPECT_EQ(data.version, 4);
    EXPECT_EQ(data.touchAimSensitivityPercent, c.expectedAim);
    EXPECT_EQ(data.hitFlash, c.expectedFlash);
  }
  EXPECT_TRUE(Warnings.empty());
}

TEST_F(ProfileStoreTest, LoadPadsEffectOpacityAndCosmetics) {
  // Rounded to the nearest 25 and held between 25 and 100. The border between 50 and 75 is 62.5,
  // so 60 goes down and 63 goes up; 0 becomes 25, so other players' effects never load as fully
  // hidden.
  const std::pair<int, int> percents[] = {{60, 50},  {63, 75},   {0, 25},
                                          {-40, 25}, {250, 100}, {100, 100}};
  for (const auto& [stored, loaded] : percents) {
    SCOPED_TRACE(stored);
    Put(ProfilePath(), "{\"othersEffectsPercent\": " + std::to_string(stored) + "}");
    EXPECT_EQ(ProfileStore(ProfilePath()).Load().othersEffectsPercent, loaded);
  }
  // One entry has too few slots, one has a null slot, and the third class is missing. All are
  // filled up with empty strings, so code can index three classes of three slots.
  Put(ProfilePath(), R"({"cosmetics": [{"slots": ["cape-a"]}, {"slots": [null]}]})");
  const ProfileData two = ProfileStore(ProfilePath()).Load();
  ASSERT_EQ(two.cosmetics.size(), 3u);
  EXPECT_THAT(two.cosmetics[0].Slots, ElementsAre("cape-a", "", ""));
  EXPECT_THAT(two.cosmetics[1].Slots, ElementsAre("", "", ""));
  EXPECT_THAT(two.cosmetics[2].Slots, ElementsAre("", "", ""));
  // Lists longer than this build knows are kept.
  Put(ProfilePath(),
      R"({"cosmetics": [null, {}, {"slots": ["a", "b", "c", "d"]}, {"slots": ["x"]}]})");
  const ProfileData four = ProfileStore(ProfilePath()).Load();
  // Three is a minimum, not a fixed size: the fourth class and the fourth slot both stay, while
  // the short fourth class is still padded.
  ASSERT_EQ(four.cosmetics.size(), 4u);
  EXPECT_THAT(four.cosmetics[2].Slots, ElementsAre("a", "b", "c", "d"));
  EXPECT_THAT(four.cosmetics[3].Slots, ElementsAre("x", "", ""));
}

TEST_F(ProfileStoreTest, DamageNumberVisibilityFallsBackToTheOldSwitch) {
  struct Case {
    int visibility;
    bool numbers;
    FloatingTextVisibility expected;
  };
  // -1 means no visibility was chosen, and only then does the old switch decide. Any other value
  // wins over the switch, and one outside the enum, such as 3, reads as Off.
  const Case cases[] = {{-1, false, FloatingTextVisibility::Off},
                        {-1, true, FloatingTextVisibility::On},
                        {1, false, FloatingTextVisibility::Self},
                        {0, true, FloatingTextVisibility::Off},
                        {3, false, FloatingTextVisibility::Off}};
  for (const Case& c : cases) {
    ProfileData data;
    data.damageNumberVisibility = c.visibility;
    data.damageNumbers = c.numbers;
    EXPECT_EQ(data.DamageNumberVisibility(), c.expected) << c.visibility << " " << c.numbers;
  }
}

TEST_F(ProfileStoreTest, EmptyPathIsRefused) {
  // The braces matter: with parentheses this would declare a function, and no store would be
  // constructed.
  EXPECT_THAT([] { ProfileStore store{fs::path()}; },
              ThrowsSim<sim::ArgumentException>("a profile needs a path", "path"));
}

// The writer process ends at a chosen point of a save, as a kill would stop
// it: nothing after that point runs.
platform::Files::ReplaceStage EndAt = platform::Files::ReplaceStage::Wrote;
// The hook receives only the stage and a number, so the stage to stop at reaches it through EndAt.
void EndHere(platform::Files::ReplaceStage stage, std::uint64_t) {
  // _exit runs no destructors or exit handlers, so the child cannot tidy away its temporary file
  // or run the test's own teardown.
  if (stage == EndAt) ::_exit(0);
}

TEST_F(ProfileStoreTest, WriterKilledMidSaveLeavesTheOldProfile) {
  ProfileStore store(ProfilePath());
  ProfileData old = Chosen();
  // Saved before any hook is set, so a complete profile is in place for each round to preserve.
  store.Save(old);
  ProfileData changed = Chosen();
  changed.playerName = "Molten Ibis";
  // Wrote and Flushed stop inside the temporary's own write; Renamed stops
  // with "<file>.tmp" whole but not yet moved over the profile.
  for (const auto stage :
       {platform::Files::ReplaceStage::Wrote, platform::Files::ReplaceStage::Flushed,
        platform::Files::ReplaceStage::Renamed}) {
    SCOPED_TRACE(static_cast<int>(stage));
    // The child gets its own copy of memory. The stage and hook it sets do not reach the parent,
    // whose later saves run normally.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      EndAt = stage;
      platform::Files::SetReplaceHookForTests(&EndHere);
      store.Save(changed);
      ::_exit(1);  // the save ran to the end: the stop was missed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A crash by signal fails here, so it cannot pass for the planned stop, which exits with 0.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Later rounds also start with whatever temporary the previous child left behind.
    EXPECT_EQ(ProfileStore(ProfilePath()).Load(), old);
  }
  // Left by the last round, which stopped just before the move. This shows that the kill really
  // happened within the save.
  EXPECT_TRUE(fs::exists(store.TempPath()));
  // A partial temporary from an earlier crash is no obstacle either.
  Put(store.TempPath(), "{\n  \"version\": 4,\n  \"classId\": ");
  // Load reads only the profile's own path, so a broken temporary beside it changes nothing and
  // raises no warning.
  EXPECT_EQ(ProfileStore(ProfilePath()).Load(), old);
  // The next save writes over the leftover and then moves it into place, so no separate clean-up
  // is needed after a crash.
  store.Save(changed);
  EXPECT_EQ(ProfileStore(ProfilePath()).Load(), changed);
  EXPECT_FALSE(fs::exists(store.TempPath()));
  EXPECT_TRUE(Warnings.empty());
}

}  // namespace
}  // namespace game
