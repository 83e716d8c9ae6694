/*
 * Checks how achievements are earned, stored in the profile and turned into titles and worn items,
 * and how the fetched list reaches them. A run report yields pending ids, Apply merges a list for
 * an owner into the preferences, and the title and wardrobe calls read and change the result.
 * Refresh feeds a fetched list down the same path, here through an override in place of the
 * network. The preferences, log sink and scheduler are shared by the process, so the fixture
 * resets them around each test.
 */
#include "game/profile/Achievements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/profile/AchievementSync.h"
#include "game/profile/Cosmetics.h"
#include "game/profile/Preferences.h"
#include "net/recording/RunReport.h"
#include "platform/core/Scheduler.h"
#include "platform/sys/Log.h"

namespace {

using game::CosmeticSlot;
using sim::ClassId;
namespace PA = game::PlayerAchievements;
using Ids = std::vector<std::string>;

class AchievementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::Preferences::Use(nullptr);
    // Added after Use, so nothing the reset does is counted in Changes.
    _token = game::Preferences::AddChanged([this] { ++Changes; });
    // SetSink hands back the sink it replaces, which TearDown needs to restore.
    _sink = platform::Log::SetSink([this](const platform::LogEntry& e) {
      if (e.Level == platform::LogLevel::Warning) Warnings.push_back(e.Line());
    });
  }
  // The listener and the sink both capture this fixture, so they must be gone before it is
  // destroyed.
  void TearDown() override {
    game::AchievementSync::SetFetchOverride({});
    game::Preferences::RemoveChanged(_token);
    game::Preferences::Use(nullptr);
    platform::Log::SetSink(std::move(_sink));
    platform::Scheduler::Reset();
  }
  // Runs the scheduler by hand, as there is no platform here to step it; the refresh tests do this
  // before they read a result.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform::Scheduler::BeginFrame();
      platform::Scheduler::RunFrameWork();
    }
  }
  // A report with a single player. The class is a plain int so that a test can pass a number that
  // belongs to no class.
  static net::RunReport Report(int actor, int classId, int floor, int room) {
    net::RunReport report;
    report.ClearedFloor = floor;
    report.ClearedRoom = room;
    net::RunReportPlayer player;
    player.PlayerId = actor;
    player.Class = classId;
    report.Players.push_back(player);
    return report;
  }

  int Changes = 0;
  std::vector<std::string> Warnings;

 private:
  std::size_t _token = 0;
  platform::Log::Sink _sink;
};

TEST_F(AchievementsTest, CatalogRequirementAndCompletedFloors) {
  ASSERT_EQ(game::AchievementCatalog::All().size(), 9u);
  EXPECT_EQ(game::AchievementCatalog::IndexOf("storm-master"), 7);
  // Indices run from 0 to 8, so 9 is the first one past the end; out of range gives null.
  EXPECT_EQ(game::AchievementCatalog::At(9), nullptr);
  EXPECT_EQ(game::AchievementCatalog::At(-1), nullptr);
  EXPECT_EQ(game::AchievementCatalog::Requirement(*game::AchievementCatalog::Get("flame-adept")),
            "Clear floor 4 as a Pyromancer");
  // A floor counts once its room 6 is cleared. Floor 8 room 6 completes floor 8 and earns the
  // floor 4 and floor 8 achievements; with room 5 only floor 7 is complete, so the first alone
  // remains. Floor 3 room 6 falls short of floor 4.
  EXPECT_EQ(game::AchievementCatalog::EarnedBy(ClassId::Pyromancer, 8, 6),
            (Ids{"flame-adept", "flame-master"}));
  EXPECT_EQ(game::AchievementCatalog::EarnedBy(ClassId::Pyromancer, 8, 5), (Ids{"flame-adept"}));
  EXPECT_EQ(game::AchievementCatalog::EarnedBy(ClassId::Stormcaller, 3, 6), Ids{});
}

TEST_F(AchievementsTest, PendingEarnsSkipWhatIsHeldAndUnknownActorsOrClasses) {
  EXPECT_EQ(PA::PendingEarns(Report(2, 0, 8, 6), 2), (Ids{"flame-adept", "flame-master"}));
  // flame-adept is pending again although the call above returned it: PendingEarns only computes,
  // and nothing is held until Apply.
  EXPECT_EQ(PA::PendingEarns(Report(2, 0, 8, 5), 2), (Ids{"flame-adept"}));
  // The report lists player 2 alone, so player 1 earns nothing from it.
  EXPECT_EQ(PA::PendingEarns(Report(2, 0, 8, 6), 1), Ids{});
  // Class 7 doesn't exist and yields nothing, however far the run went.
  EXPECT_EQ(PA::PendingEarns(Report(2, 7, 8, 6), 2), Ids{});
  EXPECT_EQ(PA::PendingEarns(net::RunReport{}, 1), Ids{});
  PA::Apply("me", Ids{"flame-adept"});
  EXPECT_EQ(PA::PendingEarns(Report(2, 0, 8, 6), 2), (Ids{"flame-master"}));
}

TEST_F(AchievementsTest, ApplySameOwnerAddsAndPutsItemsOn) {
  // The result holds the ids that are new and known to the catalog, so ghost-id is missing from
  // it.
  EXPECT_EQ(PA::Apply("me", Ids{"frost-master", "ghost-id"}), (Ids{"frost-master"}));
  EXPECT_EQ(PA::Title(), "frost-master");
  EXPECT_EQ(PA::Equipped(ClassId::Cryomancer, CosmeticSlot::Hat), "frost-master-hat");
  // Unknown ids are stored but never earned.
  EXPECT_EQ(game::Preferences::Current().achievements, (Ids{"frost-master", "ghost-id"}));
  EXPECT_EQ(PA::Earned(), (Ids{"frost-master"}));

  // The list is the full one, not just the additions; frost-master is already held and isn't
  // reported a second time.
  const Ids fresh = PA::Apply("me", Ids{"frost-master", "storm-master"});
  EXPECT_EQ(fresh, (Ids{"storm-master"}));
  EXPECT_EQ(PA::Stored(ClassId::Stormcaller, CosmeticSlot::Hat), "storm-master-hat");
  EXPECT_EQ(PA::Title(), "frost-master");  // an earned title stays
}

TEST_F(AchievementsTest, ApplyWithAnotherOwnerWipesSeenTitleAndItems) {
  PA::Apply("me", Ids{"flame-adept", "flame-master"});
  PA::MarkAllSeen();
  ASSERT_TRUE(PA::SetTitle("flame-master"));
  // An empty id takes the cape off. The wipe below has to forget this choice as well.
  ASSERT_TRUE(PA::Equip(ClassId::Pyromancer, CosmeticSlot::Cape, ""));

  // The repeated and the empty id are dropped. flame-adept counts as new although it was held
  // before, because the earlier holdings belonged to another owner.
  const Ids fresh = PA::Apply("someone-else", Ids{"storm-adept", "flame-adept", "storm-adept", ""});
  EXPECT_EQ(fresh, (Ids{"storm-adept", "flame-adept"}));
  const game::ProfileData& d = game::Preferences::Current();
  EXPECT_EQ(d.achievements, (Ids{"storm-adept", "flame-adept"}));
  EXPECT_TRUE(d.seenAchievements.empty());
  // With the old title wiped, the first new achievement supplies one.
  EXPECT_EQ(PA::Title(), "storm-adept");
  EXPECT_EQ(PA::Stored(ClassId::Pyromancer, CosmeticSlot::Hat), "");
  // The cape is back on since flame-adept is new for this owner, while the hat above stays empty
  // because flame-master isn't in the new list.
  EXPECT_EQ(PA::Stored(ClassId::Pyromancer, CosmeticSlot::Cape), "flame-adept-cape");
  EXPECT_TRUE(PA::Unseen("flame-adept"));
}

TEST_F(AchievementsTest, TitlesSeenListAndEquipRules) {
  EXPECT_FALSE(PA::SetTitle("flame-adept"));
  PA::Apply("me", Ids{"flame-adept", "storm-master"});
  EXPECT_TRUE(PA::SetTitle(""));
  EXPECT_EQ(PA::Title(), "");
  EXPECT_TRUE(PA::SetTitle("storm-master"));

  PA::MarkAllSeen();
  EXPECT_FALSE(PA::Unseen("flame-adept"));
  // Read after the first marking, so the repeat must find nothing to mark and raise no change.
  const int before = Changes;
  PA::MarkAllSeen();
  EXPECT_EQ(Changes, before);

  // Another class's item, a hat in the cape slot, an unearned item.
  EXPECT_FALSE(PA::Equip(ClassId::Pyromancer, CosmeticSlot::Hat, "storm-master-hat"));
  EXPECT_FALSE(PA::Equip(ClassId::Stormcaller, CosmeticSlot::Cape, "storm-master-hat"));
  EXPECT_FALSE(PA::Equip(ClassId::Pyromancer, CosmeticSlot::Hat, "flame-master-hat"));
  EXPECT_TRUE(PA::Equip(ClassId::Stormcaller, CosmeticSlot::Hat, ""));
  EXPECT_EQ(PA::Equipped(ClassId::Stormcaller, CosmeticSlot::Hat), "");
  EXPECT_TRUE(PA::Equip(ClassId::Stormcaller, CosmeticSlot::Hat, "storm-master-hat"));
  EXPECT_EQ(PA::Equipped(ClassId::Stormcaller, CosmeticSlot::Hat), "storm-master-hat");
}

TEST_F(AchievementsTest, StoredItemOfALostAchievementIsKeptButNotWorn) {
  // Written straight into the profile, since Equip would refuse an item that isn't earned. Index 2
  // is the Stormcaller and slot 1 the hat.
  game::Preferences::Change(
      [](game::ProfileData& d) { d.cosmetics[2].Slots[1] = "storm-master-hat"; });
  EXPECT_EQ(PA::Stored(ClassId::Stormcaller, CosmeticSlot::Hat), "storm-master-hat");
  EXPECT_EQ(PA::Equipped(ClassId::Stormcaller, CosmeticSlot::Hat), "");
}

TEST_F(AchievementsTest, WardrobeChoicesStepAndRequirements) {
  using game::WardrobeModel::Next;
  // Nothing is earned in this test, so the choices list locked items too, after the empty choice
  // that wears nothing.
  EXPECT_EQ(game::WardrobeModel::Choices(ClassId::Cryomancer, CosmeticSlot::Staff),
            (Ids{"", "frost-archmage-staff"}));
  // Steps wrap around: one back from the empty choice lands on the last item, and one forward from
  // that item returns to empty. An id not in the list counts as the empty choice.
  EXPECT_EQ(Next(ClassId::Pyromancer, CosmeticSlot::Hat, "", -1), "flame-master-hat");
  EXPECT_EQ(Next(ClassId::Pyromancer, CosmeticSlot::Hat, "not-listed", 1), "flame-master-hat");
  EXPECT_EQ(Next(ClassId::Pyromancer, CosmeticSlot::Hat, "flame-master-hat", 1), "");
  EXPECT_EQ(game::WardrobeModel::Requirement(game::CosmeticCatalog::Get("storm-archmage-staff")),
            "Clear floor 12 as a Stormcaller");
  EXPECT_EQ(game::WardrobeModel::Requirement(nullptr), "");
}

TEST_F(AchievementsTest, RefreshAdoptsTheFetchedListAndRaisesEarned) {
  Ids heard;
  // The listener holds a reference to the local list, so it is removed before the test ends.
  const std::size_t token = game::AchievementSync::AddEarned([&](const Ids& ids) { heard = ids; });
  game::AchievementSync::SetFetchOverride([] {
    return platform::Async<game::AchievementSync::Fetched>::Succeeded(
        {"owner-1", Ids{"frost-adept", "frost-adept", ""}});
  });
  const auto done = game::AchievementSync::Refresh();
  Frames(2);
  ASSERT_TRUE(done.IsSucceeded());
  EXPECT_EQ(done.Value(), (Ids{"frost-adept"}));
  EXPECT_EQ(heard, (Ids{"frost-adept"}));
  EXPECT_EQ(game::Preferences::Current().achievementsOwner, "owner-1");
  game::AchievementSync::RemoveEarned(token);
}

TEST_F(AchievementsTest, RefreshWithoutSignInOrWithAFailureChangesNothing) {
  game::AchievementSync::SetFetchOverride([] {
    // An empty owner stands for nobody signed in, and the ids that come with it are ignored.
    return platform::Async<game::AchievementSync::Fetched>::Succeeded({"", Ids{"frost-adept"}});
  });
  auto done = game::AchievementSync::Refresh();
  Frames(2);
  EXPECT_EQ(done.Value(), Ids{});
  game::AchievementSync::SetFetchOverride([] {
    return platform::Async<game::AchievementSync::Fetched>::Failed({"Http", "offline"});
  });
  done = game::AchievementSync::Refresh();
  Frames(2);
  // A failed fetch still finishes with an empty list as its value; the error shows only in the
  // log.
  EXPECT_EQ(done.Value(), Ids{});
  EXPECT_TRUE(game::Preferences::Current().achievements.empty());
  // Exactly one line, so the refresh without a sign-in logged no warning.
  EXPECT_EQ(Warnings,
            (std::vector<std::string>{"[Profile] Could not fetch achievements: offline"}));
}

TEST_F(AchievementsTest, NoteStatusRefreshesOnlyOnVerified) {
  int fetches = 0;
  game::AchievementSync::SetFetchOverride([&] {
    ++fetches;
    return platform::Async<game::AchievementSync::Fetched>::Succeeded({"me", Ids{}});
  });
  // The comparison is case-sensitive: the capitals must not start a fetch.
  game::AchievementSync::NoteStatus("VERIFIED");
  game::AchievementSync::NoteStatus("pending");
  EXPECT_EQ(fetches, 0);
  game::AchievementSync::NoteStatus("verified");
  Frames(2);
  EXPECT_EQ(fetches, 1);
}

}  // namespace
