/*
 * Exercises the live preferences against a real file in the test's own folder. UseFolder loads
 * that file into memory, edits go through the facade, and OnDisk reads the file through a separate
 * store, so memory and disk can be compared. Several tests put something in the way of reading,
 * backing up or saving, and check that the session carries on without destroying what was on disk.
 */
#include "game/profile/Preferences.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/profile/PlayerNames.h"
#include "game/profile/ProfileJson.h"
#include "tests/game/profile/ProfileFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using game_testing::ProfileTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class PreferencesTest : public ProfileTest {
 protected:
  // What the file on disk holds now.
  ProfileData OnDisk() { return ProfileStore(ProfilePath()).Load(); }
  void UseFolder() { Preferences::Use(std::make_unique<ProfileStore>(ProfilePath())); }
};

TEST_F(PreferencesTest, FreshProfileRollsANameAndSavesAtOnce) {
  int changed = 0;
  // Registered before UseFolder, because the change being counted happens while the store is being
  // taken into use.
  const std::size_t token = Preferences::AddChanged([&] { ++changed; });
  UseFolder();
  // The listener holds a reference to a local counter, so it has to go before the test returns.
  Preferences::RemoveChanged(token);
  EXPECT_GE(changed, 1);
  EXPECT_TRUE(PlayerNames::IsValid(Preferences::Current().playerName));
  ASSERT_TRUE(fs::exists(ProfilePath()));
  EXPECT_EQ(OnDisk().playerName, Preferences::Current().playerName);
  EXPECT_TRUE(Warnings.empty());
}

TEST_F(PreferencesTest, KeptAsideFileIsReplacedByDefaults) {
  const std::string newer = R"({"version": 9, "playerName": "Future Self"})";
  Put(ProfilePath(), newer);
  UseFolder();
  // += adds the suffix to the file name itself, giving profile.json.bak; / would look for a file
  // inside a folder.
  EXPECT_EQ(Text(fs::path(ProfilePath()) += ".bak"), newer);
  ProfileData expected;
  // The name is rolled afresh and cannot be written down here, so it is copied. Every other field
  // must equal its default.
  expected.playerName = Preferences::Current().playerName;
  EXPECT_EQ(OnDisk(), expected);
  EXPECT_NE(expected.playerName, "Future Self");
  EXPECT_EQ(Warnings.size(), 1u);
}

TEST_F(PreferencesTest, ChangeSavesAndPreviewDoesNot) {
  UseFolder();
  int changed = 0;
  const std::size_t token = Preferences::AddChanged([&] { ++changed; });
  Preferences::Preview([](ProfileData& data) { data.musicVolume = 10; });
  EXPECT_EQ(changed, 1);
  // 50 is the default: the preview reached memory and the listener but not the file.
  EXPECT_EQ(OnDisk().musicVolume, 50);
  Preferences::Change([](ProfileData& data) { data.sfxVolume = 20; });
  EXPECT_EQ(changed, 2);
  // Change writes the whole profile, so the music volume previewed earlier reaches the disk along
  // with the new effects volume.
  EXPECT_EQ(OnDisk().musicVolume, 10);
  EXPECT_EQ(OnDisk().sfxVolume, 20);
  Preferences::RemoveChanged(token);
  // An empty edit is accepted, and the count stays at 2 because the listener has been removed.
  Preferences::Change(nullptr);
  EXPECT_EQ(changed, 2);
}

TEST_F(PreferencesTest, FailedSaveKeepsTheChangeInMemory) {
  UseFolder();
  // The file's name now belongs to a folder, so the rename over it fails.
  fs::remove(ProfilePath());
  fs::create_directories(ProfilePath() / "in-the-way");
  Preferences::Change([](ProfileData& data) { data.uiVolume = 5; });
  // The failed save does not roll the edit back.
  EXPECT_EQ(Preferences::Current().uiVolume, 5);
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_THAT(Warnings[0], HasSubstr("[Profile] could not save ("));
  EXPECT_THAT(Warnings[0], HasSubstr("); the change holds for this session only"));
}

TEST_F(PreferencesTest, UnreadableFileIsReportedAndNeverWrittenOver) {
  // Reading this link fails with an input/output error, even for root.
  fs::create_symlink("/proc/self/mem", ProfilePath());
  UseFolder();
  ASSERT_GE(Warnings.size(), 2u);
  EXPECT_EQ(Warnings[0], "[Profile] could not read " + ProfilePath().string() +
                             " (Input/output error); using defaults for this session");
  // The name roll at start-up wanted to save: refused, the link still stands.
  EXPECT_THAT(Warnings[1], HasSubstr("could not save ("));
  // A rename would have put an ordinary file in place of the link, so a link that still stands
  // shows that no save got through.
  EXPECT_TRUE(fs::is_symlink(ProfilePath()));
  EXPECT_FALSE(fs::exists(fs::path(ProfilePath()) += ".bak"));
  EXPECT_TRUE(PlayerNames::IsValid(Preferences::Current().playerName));
}

TEST_F(PreferencesTest, FileThatCannotBeKeptAsideIsNotWrittenOver) {
  Put(ProfilePath(), "not json");
  // Makes profile.json.bak a folder with something in it, so the backup cannot take that name.
  fs::create_directories(fs::path(ProfilePath()) += ".bak/in-the-way");
  UseFolder();
  ASSERT_GE(Warnings.size(), 1u);
  EXPECT_THAT(Warnings[0], HasSubstr(" was not used because it is not a profile, and it could "
                                     "not be kept as "));
  EXPECT_THAT(Warnings[0], HasSubstr("); defaults apply."));
  // With no backup made, this file is the only copy of its content. Even the save that follows the
  // name roll must leave it alone.
  EXPECT_EQ(Text(ProfilePath()), "not json");
}

TEST_F(PreferencesTest, NamesAreCleanedAndCheckedBeforeTheyAreStored) {
  UseFolder();
  EXPECT_TRUE(Preferences::SetPlayerName("  Ember\tFox  "));
  EXPECT_EQ(Preferences::PlayerName(), "Ember Fox");
  EXPECT_EQ(OnDisk().playerName, "Ember Fox");
  // "Ox" fails on length and the next name on its accented letter. Either way the setter returns
  // false and the earlier name stays.
  EXPECT_FALSE(Preferences::SetPlayerName("Ox"));
  EXPECT_FALSE(Preferences::SetPlayerName("Zoë Hart"));
  EXPECT_EQ(Preferences::PlayerName(), "Ember Fox");
  // A name that goes bad behind the facade's back is rolled again on read.
  Preferences::Current().playerName = "  ";
  // Current hands out the live data, so the assignment above skipped cleaning and checking.
  // PlayerName has to check again for itself.
  EXPECT_TRUE(PlayerNames::IsValid(Preferences::PlayerName()));
}

TEST_F(PreferencesTest, ClassIsNoneUnlessDefined) {
  UseFolder();
  // 3 is one past the last class and -1 is the value for none; anything undefined reads as no
  // class rather than being cast.
  const std::pair<int, std::optional<sim::ClassId>> cases[] = {{-1, std::nullopt},
                                                               {0, sim::ClassId::Pyromancer},
                                                               {2, sim::ClassId::Stormcaller},
                                                               {3, std::nullopt},
                                                               {-7, std::nullopt}};
  for (const auto& [stored, expected] : cases) {
    Preferences::Current().classId = stored;
    EXPECT_EQ(Preferences::Class(), expected) << stored;
  }
  Preferences::SetClass(sim::ClassId::Cryomancer);
  EXPECT_EQ(OnDisk().classId, 1);
  int changed = 0;
  const std::size_t token = Preferences::AddChanged([&] { ++changed; });
  // Choosing the class already stored is not a change, so listeners are not called.
  Preferences::SetClass(sim::ClassId::Cryomancer);
  Preferences::RemoveChanged(token);
  EXPECT_EQ(changed, 0);
}

TEST_F(PreferencesTest, DerivedValues) {
  // Values outside the enum fall back to full strength instead of indexing past the table.
  EXPECT_FLOAT_EQ(Preferences::ShakeScaleOf(static_cast<ShakeLevel>(7)), 1.0f);
  EXPECT_FLOAT_EQ(Preferences::FlashScaleOf(static_cast<FlashLevel>(-1)), 1.0f);
  // Indexed by the stored enum value, which does not rise with strength: entries 3 and 4 lie
  // between 1 and 2. Each shake scale is the square root of the flash scale at the same index, as
  // 0.5 is of 0.25.
  const float shakes[] = {0.0f, 0.5f, 1.0f, 0.70710677f, 0.8660254f};
  const float flashes[] = {0.0f, 0.25f, 1.0f, 0.5f, 0.75f};
  for (int level = 0; level < 5; ++level) {
    EXPECT_EQ(Preferences::ShakeScaleOf(static_cast<ShakeLevel>(level)), shakes[level]);
    EXPECT_EQ(Preferences::FlashScaleOf(static_cast<FlashLevel>(level)), flashes[level]);
  }
  ProfileData& data = Preferences::Current();
  struct Case {
    int percent;
    float scale, opacity, aim, alpha;
  };
  // The limits are 0.9 to 1.8 for scale, 0.35 to 1 for opacity, 0.25 to 2 for aim and 0 to 1 for
  // alpha. 100 percent is not always 1: it gives a touch scale of 1.2 and an aim factor of 0.5. At
  // 10 percent only alpha is still inside its limits, at 0.1.
  const Case cases[] = {{10, 0.9f, 0.35f, 0.25f, 0.1f},
                        {100, 1.2f, 1.0f, 0.5f, 1.0f},
                        {500, 1.8f, 1.0f, 2.0f, 1.0f},
                        {-5, 0.9f, 0.35f, 0.25f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    data.touchScalePercent = data.touchOpacityPercent = data.touchAimSensitivityPercent =
        data.othersEffectsPercent = c.percent;
    EXPECT_FLOAT_EQ(Preferences::TouchScale(), c.scale);
    EXPECT_FLOAT_EQ(Preferences::TouchOpacity(), c.opacity);
    EXPECT_FLOAT_EQ(Preferences::TouchAimSensitivity(), c.aim);
    EXPECT_FLOAT_EQ(Preferences::OthersEffectsAlpha(), c.alpha);
  }
  data.shake = ShakeLevel::Low;
  data.hitFlash = FlashLevel::High;
  EXPECT_EQ(Preferences::ShakeScale(), 0.5f);
  EXPECT_EQ(Preferences::FlashScale(), 0.75f);
}

}  // namespace
}  // namespace game
