/*
 * Checks where bots go to survive an Absolute Winter or a nova: into a pillar's shade or under a
 * dome. The Shelters helper builds a seated world, refreshes a navigation and asks BotSurvival for
 * a goal, and WalkUntil steps the simulation so that the goals are also shown to be reachable in
 * time. Seekers are given as a bit mask, and their picks must not crowd each other or a person
 * already in the shade. One test compares searches that use a BotShelterMemo with searches that do
 * not, after one input has changed.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/shelter/BotShelterMemo.h"
#include "sim/bots/survival/BotSurvival.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::SeatMember;
using sim_testing::WorldBuilder;

// SimScalar carries 32 fraction bits, so the raw value is 0.15: 644245094 / 4294967296. The shade
// is searched for a body that much wider than the player's.
constexpr SimScalar ShadowBody = Tuning::PlayerRadius + SimScalar::FromRaw(644245094);
constexpr SimScalar Spacing = SimScalar::FromRaw(4509715661);  // 1.05

struct Shelters {
  std::unique_ptr<Simulation> Sim;
  EnemyNavigation Navigation{true, true};

  // Players get the ids 1, 2, 3 and so on in the order of the positions, and each is then seated
  // as a member of the run.
  explicit Shelters(std::vector<Vec2> seats) {
    WorldBuilder builder;
    for (const Vec2 seat : seats) builder.Player(seat);
    Sim = builder.Build();
    for (std::size_t i = 0; i < seats.size(); ++i)
      SeatMember(Sim->World(), static_cast<int>(i) + 1);
  }
  SimWorld& World() { return Sim->World(); }
  PlayerState& Player(int id) { return *World().FindPlayer(id); }

  // Refreshes the navigation first, with no crates, so the search sees the enemies where they
  // stand now. In bots, bit id - 1 marks a seeker: 0b110 means players 2 and 3.
  bool Goal(int id, std::span<const BotThreat> threats, Vec2& goal, std::int32_t bots) {
    Navigation.Refresh(World().Room(), World().Enemies, {});
    return BotSurvival::ShelterGoal(World(), Player(id), Navigation, threats, goal, bots);
  }

  // Every seeker walks to its shelter goal, asking again each tick.
  void WalkUntil(int tick, std::span<const BotThreat> threats, std::int32_t bots) {
    while (World().Tick < tick) {
      std::vector<PlayerCommand> commands;
      // All commands are gathered before the step, so every seeker chooses from the same
      // positions. A player outside the mask still gets a command, with no movement.
      for (const auto& held : World().Players) {
        Vec2 goal{};
        Vec2 move{};
        // The raw value is 0.05. A seeker that close to its goal stops, which still leaves it
        // inside the 0.15 margin of ShadowBody.
        if ((bots & (1 << (held->Id - 1))) != 0 && Goal(held->Id, threats, goal, bots) &&
            Vec2::Distance(goal, held->Position) > SimScalar::FromRaw(214748364))
          move = Navigation.Toward(held->Position, goal, Tuning::PlayerRadius, false);
        commands.emplace_back(held->Id, move, held->Position + Vec2(1, 0), Buttons::None,
                              std::nullopt, RecastIntents());
      }
      Sim->Step(commands);
    }
  }
};

TEST(BotShelterTest, BotsShareThePillarShadowsBeforeAbsoluteWinterStrikes) {
  // Two bots nearest pillar 0 (shade east of x = 9): one takes it, the other
  // goes behind another pillar rather than crowding the same shade.
  Shelters s({Vec2(SimScalar(5), SimScalar(1) / 4), Vec2(SimScalar(5), -SimScalar(1) / 4)});
  const std::vector<BotThreat> threats{BotThreat::Winter(3, At(0, 0), At(0, 0), true, 150, 160)};
  std::array<Vec2, 2> goals{};
  for (int id = 1; id <= 2; ++id)
    ASSERT_TRUE(s.Goal(id, threats, goals[static_cast<std::size_t>(id - 1)], 0b11));
  EXPECT_GE(Vec2::Distance(goals[0], goals[1]), Spacing);
  // Exactly one of the two goals may lie in the shade of pillar 0: none would waste the nearest
  // cover, two would crowd it.
  const int behindZero = (threats[0].InShelter(goals[0], ShadowBody, 0) ? 1 : 0) +
                         (threats[0].InShelter(goals[1], ShadowBody, 0) ? 1 : 0);
  EXPECT_EQ(behindZero, 1);

  s.WalkUntil(threats[0].LiveTick, threats, 0b11);
  // Measured with the plain player radius at the very tick the winter strikes; zero penetration
  // means the whole body is in shade.
  for (int id = 1; id <= 2; ++id)
    EXPECT_EQ(
        threats[0].Penetration(s.Player(id).Position, Tuning::PlayerRadius, threats[0].LiveTick),
        SimScalar::Zero)
        << id;
}

TEST(BotShelterTest, StandersKeepTheirShadeAndLateSeekersTakeTheNearestSpot) {
  Shelters s({At(12, 0), At(5, 0), At(5, 3)});
  std::vector<BotThreat> threats{BotThreat::Winter(3, At(0, 0), At(0, 0), true, 150, 160)};
  Vec2 goal{};
  // Already in the shade: stays.
  ASSERT_TRUE(s.Goal(1, threats, goal, 0b111));
  EXPECT_EQ(goal, At(12, 0));
  // A person in the shade (not a seeker) keeps others 1.05 away from them.
  ASSERT_TRUE(s.Goal(2, threats, goal, 0b110));
  // Player 1 is not in the mask, so the seeker must leave room around the place where that player
  // stands, not around a goal.
  EXPECT_GE(Vec2::Distance(goal, At(12, 0)), Spacing);
  EXPECT_EQ(threats[0].Penetration(goal, ShadowBody, 150), SimScalar::Zero);

  // Winter striking next tick: no reach, so the search gives nobody a spot
  // and the nearest slot-0 spot of the six pillars is taken.
  threats[0] = BotThreat::Winter(3, At(0, 0), At(0, 0), true, s.World().Tick + 1, 160);
  ASSERT_TRUE(s.Goal(2, threats, goal, 0b110));
  // With one tick left no seeker can reach a spot, so spacing no longer counts: the fallback is
  // the shelter point for the seeker's own position, even if others pick it too.
  EXPECT_EQ(goal, threats[0].ShelterPoint(At(5, 0), ShadowBody, 0, true, 0));
}

TEST(BotShelterTest, SeatsTakeTheirOwnPlaceInTheNovaDome) {
  Shelters s({At(-6, 0), At(0, 8), At(6, 6), At(9, 0)});
  const Vec2 dome = At(2, 2);
  const BotNovaCover cover(dome, Vec2::Zero, 0, 40, 70);
  const std::vector<BotThreat> threats{BotThreat::NovaShelter(11, dome, cover)};
  // Indexed by id - 1 and halved below: seat 1 goes to (2, 2) + (0, 0.5) = (2, 2.5). Fixed places
  // let four bots share the dome without agreeing on who stands where.
  const std::array<Vec2, 4> offsets{Vec2(0, 1), Vec2(-1, 0), Vec2(0, -1), Vec2(1, 0)};
  for (int id = 1; id <= 4; ++id) {
    Vec2 goal{};
    ASSERT_TRUE(s.Goal(id, threats, goal, 0b1111));
    EXPECT_EQ(goal, dome + offsets[static_cast<std::size_t>(id - 1)] / 2) << id;
  }
  s.WalkUntil(cover.Live, threats, 0b1111);
  for (int id = 1; id <= 4; ++id)
    EXPECT_TRUE(cover.Contains(s.Player(id).Position, Element::Fire)) << id;
}

TEST(BotShelterTest, AKeptMemoPicksAsAFreshSearchWhateverTheSearchReadsChanges) {
  // The memo is filled by a search under the first light; then one thing
  // the next search reads changes. A crate stands on the spot the next
  // search gives on a bare floor: brought by the navigation's refresh, in
  // another navigation of the same revision, or there already when the
  // memo was filled, under another light. Or winter strikes next tick, or
  // the seeker has moved.
  const std::vector<BotThreat> lights{BotThreat::Winter(3, At(0, 0), At(0, 0), true, 150, 160),
                                      BotThreat::Winter(3, At(0, 0), At(1, 3), true, 150, 160),
                                      BotThreat::Winter(3, At(0, 0), At(0, 0), true, 1, 160)};
  // When the crate enters the navigation, relative to the search that fills the memo.
  enum class Placed { None, After, Before };
  struct Case {
    std::string Name;
    Placed Crate;
    bool OtherNavigation;
    int Light;
    Vec2 Seeker;
  };
  const Vec2 start(SimScalar(5), SimScalar(1) / 4);
  const std::vector<Case> cases = {
      {"the crate comes into the navigation", Placed::After, false, 0, start},
      {"another navigation holds the crate", Placed::After, true, 0, start},
      {"the crate was there under another light", Placed::Before, false, 1, start},
      {"winter strikes next tick", Placed::None, false, 2, start},
      {"the seeker has moved", Placed::None, false, 0, At(0, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Shelters s({start});
    const auto pick = [&s](EnemyNavigation& navigation, const BotThreat& threat,
                           BotShelterMemo* memo) -> std::optional<Vec2> {
      Vec2 point{};
      if (!BotSurvival::WinterShelterFor(s.World(), s.Player(1), navigation, threat, ShadowBody, 1,
                                         point, memo))
        return std::nullopt;
      return point;
    };
    const BotThreat& light = lights[static_cast<std::size_t>(c.Light)];
    EnemyNavigation other{true, true};
    EnemyNavigation& asked = c.OtherNavigation ? other : s.Navigation;
    s.Navigation.Refresh(s.World().Room(), s.World().Enemies, {});
    s.Player(1).Position = c.Seeker;
    // Finds the spot the second search would take on a bare floor, with the seeker moved there for
    // the moment and then put back. The crate goes on that very spot, so the second search has to
    // answer differently.
    const std::optional<Vec2> bare = pick(s.Navigation, light, nullptr);
    s.Player(1).Position = start;
    std::vector<Obb> crates;
    if (c.Crate != Placed::None) {
      ASSERT_TRUE(bare.has_value());
      crates.emplace_back(*bare, Vec2(1, 0), SimScalar(3) / 10, SimScalar(3) / 10);
    }
    BotShelterMemo memo{};
    if (c.Crate == Placed::Before)
      s.Navigation.Refresh(s.World().Room(), s.World().Enemies, crates);
    // Fills the memo, always under the first light and from the start position. What follows
    // changes one input of the search.
    const std::optional<Vec2> kept = pick(s.Navigation, lights[0], &memo);
    ASSERT_TRUE(kept.has_value());
    if (c.Crate == Placed::After) asked.Refresh(s.World().Room(), s.World().Enemies, crates);
    if (c.OtherNavigation) {
      // Equal revisions are the point of this case: a memo that compared the number alone would
      // take the other navigation for the one it knows.
      ASSERT_EQ(other.RevisionNumber(), s.Navigation.RevisionNumber());
    }
    s.Player(1).Position = c.Seeker;
    const std::optional<Vec2> fresh = pick(asked, light, nullptr);
    // Makes the last check meaningful: the right answer differs from the remembered one, so a memo
    // wrongly reused would be seen.
    EXPECT_NE(fresh, kept);
    EXPECT_EQ(pick(asked, light, &memo), fresh);
  }
}

TEST(BotShelterTest, NoShelterWithoutDomeOrShade) {
  Shelters s({At(0, 0)});
  std::vector<BotThreat> threats{BotThreat::Winter(3, At(0, 0), At(0, 0), false, 10, 20)};
  Vec2 goal{};
  EXPECT_FALSE(s.Goal(1, threats, goal, 1));
  // The goal began as zero, which is also where the player stands, so a refused search sends
  // nobody off.
  EXPECT_EQ(goal, At(0, 0));
  EXPECT_FALSE(BotSurvival::WinterShelterLive(threats, 5));
  threats[0] = BotThreat::Winter(3, At(0, 0), At(0, 0), true, 10, 20);
  // The end tick is exclusive: with an end of 20 the shelter still counts at 19 and no longer at
  // 20.
  EXPECT_TRUE(BotSurvival::WinterShelterLive(threats, 19));
  EXPECT_FALSE(BotSurvival::WinterShelterLive(threats, 20));
}

}  // namespace
}  // namespace sim
