/*
 * Checks the Hound's tome window from opening to close: Open raises a tome for each book, damage
 * to tomes fills the boss's stagger meter, and breaking them all staggers the Hound. If tomes
 * survive, Step burns them one after another and then drops a wave of squalls for each. The
 * helpers find living tomes and count zone events, which are how the tests see most of the steps.
 * Books, marks, meter and machine state all live in the shared BossState, so Open has to run
 * before damage or Step mean anything.
 */
#include "sim/bosses/hound/HoundTomes.h"

#include <memory>

#include <gtest/gtest.h>

#include "sim/combat/HitSystem.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/common/BossFightFixture.h"

namespace {

using sim::SimScalar;
using sim::Vec2;
using sim_testing::V;

// Returns the living tomes in the order the world holds them. The pointers are borrowed from the
// world's shared ones, so they stay good only while the world keeps those enemies; tests read them
// again after a tome has died.
std::vector<sim::EnemyState*> Tomes(sim::SimWorld& w) {
  std::vector<sim::EnemyState*> tomes;
  for (const std::shared_ptr<sim::EnemyState>& e : w.Enemies)
    if (e->Kind == sim::EnemyKind::Tome && e->Alive()) tomes.push_back(e.get());
  return tomes;
}

// All zone moments share one event type and are told apart by the number in Other, so counting by
// type alone would mix them.
int ZoneCount(const sim::SimWorld& w, sim::HoundZoneMoment moment) {
  int n = 0;
  for (const sim::SimEvent& e : sim_testing::EventsOf(w, sim::SimEventType::HoundZoneMoment))
    if (e.Other == static_cast<int>(moment)) ++n;
  return n;
}

// The books have to be in place before Open, which raises a tome for each. They stand in a row 4
// apart at y = 6, starting from x = -6. The round health of 1000 makes each tome's share easy to
// follow.
sim_testing::BossFight OpenWindow(std::vector<Vec2> players, int books) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::LibraryBoss, std::move(players));
  fight.Body().MaxHealth = SimScalar(1000);
  fight.Body().Health = SimScalar(1000);
  for (int i = 0; i < books; ++i) fight.State().Hound.Books.push_back(V(-6 + 4 * i, 6));
  sim::HoundTomes::Open(fight.World(), fight.State(), fight.Body());
  return fight;
}

TEST(HoundTomes, OpenRaisesATomePerBookAtAHundredthOfTheHoundsHealth) {
  auto fight = OpenWindow({}, 4);
  const auto tomes = Tomes(fight.World());
  ASSERT_EQ(tomes.size(), 4u);
  const SimScalar health = sim::Tuning::HoundTomeShare * SimScalar(1000);
  for (const sim::EnemyState* t : tomes) {
    EXPECT_EQ(t->Health, health);
    EXPECT_EQ(t->MaxHealth, health);
  }
  EXPECT_EQ(fight.State().Hound.Tomes, 4);
  EXPECT_EQ(fight.State().Ai.State, sim::StateId(sim::AiAttack::PageHold, sim::AiStage::Stand));
  const auto opened = sim_testing::EventsOf(fight.World(), sim::SimEventType::HoundZoneMoment);
  // Opening sends a single zone event for the whole window, with the number of tomes as its
  // amount.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Amount, SimScalar(4));
}

TEST(HoundTomes, DamageToTomesFillsTheMeterInProportion) {
  auto fight = OpenWindow({}, 4);
  sim::SimWorld& w = fight.World();
  const auto tomes = Tomes(w);
  // Half of every tome's health: half of the tomes' total.
  for (sim::EnemyState* t : tomes) {
    // TomeDamaged is given no amount and works from the tome's present health, so the health has
    // to be lowered before the call.
    t->Health = t->Health / SimScalar(2);
    sim::HoundTomes::TomeDamaged(w, *t);
  }
  EXPECT_EQ(fight.State().Stagger, SimScalar::Decimal("0.5"));
  EXPECT_EQ(ZoneCount(w, sim::HoundZoneMoment::TomeHit), 4);

  tomes[0]->Health = SimScalar::Zero;
  sim::HoundTomes::TomeDamaged(w, *tomes[0]);
  // A destroyed tome also takes its book away, so it cannot count as a survivor at the close.
  EXPECT_EQ(fight.State().Hound.Books.size(), 3u);
  EXPECT_EQ(ZoneCount(w, sim::HoundZoneMoment::TomeDestroyed), 1);
  // One tome gone and three at half make (1 + 3 * 0.5) / 4 = 0.625 of the total, so the meter is
  // still short of full.
  EXPECT_LT(fight.State().Stagger, SimScalar::One);
}

TEST(HoundTomes, TheMeterStopsShortOfFullWhileATomeStands) {
  auto fight = OpenWindow({}, 2);
  sim::SimWorld& w = fight.World();
  const auto tomes = Tomes(w);
  tomes[0]->Health = SimScalar::Zero;
  sim::HoundTomes::TomeDamaged(w, *tomes[0]);
  tomes[1]->Health = SimScalar::FromRaw(1);
  sim::HoundTomes::TomeDamaged(w, *tomes[1]);
  // With one raw unit of health left in the last tome, the meter is held at the largest value
  // below one. A full meter must mean that no tome stands.
  EXPECT_EQ(fight.State().Stagger, SimScalar::FromRaw(SimScalar::Scale - 1));
}

TEST(HoundTomes, BreakingEveryTomeStaggersTheHound) {
  auto fight = OpenWindow({V(0, -8)}, 3);
  sim::SimWorld& w = fight.World();
  fight.State().Phase = sim::BossPhase::One;
  const int owner = fight.Player(0).Id;
  const auto tomes = Tomes(w);
  ASSERT_EQ(tomes.size(), 3u);
  for (std::size_t i = 0; i < tomes.size(); ++i) {
    SCOPED_TRACE(i);
    // Checked before every blow, so a stagger that came with the first or second tome would show
    // up at the next round.
    EXPECT_TRUE(sim_testing::EventsOf(w, sim::SimEventType::BossStaggered).empty());
    // Damage goes through the ordinary hit path here instead of calling TomeDamaged by hand, which
    // shows that killing a tome that way reaches the meter too. One blow of 100 is enough for
    // each.
    sim::HitSystem::Deal(w, *tomes[i], {.Amount = SimScalar(100), .OwnerId = owner});
    EXPECT_FALSE(tomes[i]->Alive());
  }
  EXPECT_EQ(fight.State().Ai.State, sim::StateId(sim::AiStage::Staggered));
  // The stagger spends the meter, so it reads zero and not full afterwards.
  EXPECT_EQ(fight.State().Stagger, SimScalar::Zero);
  EXPECT_EQ(ZoneCount(w, sim::HoundZoneMoment::TomeDestroyed), 3);
  const auto staggered = sim_testing::EventsOf(w, sim::SimEventType::BossStaggered);
  ASSERT_EQ(staggered.size(), 1u);
  EXPECT_EQ(staggered[0].Subject, fight.Body().Id);
  EXPECT_EQ(staggered[0].Amount, sim::Tuning::StaggerSeconds);
}

TEST(HoundTomes, TomeDamagedIsIgnoredOutsideAHoundFight) {
  auto fight = OpenWindow({}, 1);
  sim::SimWorld& w = fight.World();
  sim::EnemyState& tome = *Tomes(w)[0];
  // The kind is changed only after the window has opened normally, and the events of opening are
  // cleared, so whatever is left in the list must come from TomeDamaged.
  fight.State().Kind = sim::EnemyKind::CatacombBoss;
  w.Events.clear();
  sim::HoundTomes::TomeDamaged(w, tome);
  EXPECT_TRUE(w.Events.empty());
}

TEST(HoundTomes, ClearAndTouchedMeasureTheSquallCentres) {
  sim::BossState s;
  s.Marks = {V(0, 0), V(5, 0)};
  // The point lies exactly 2.5 from both centres, so a distance equal to the radius counts as
  // touching.
  EXPECT_EQ(sim::HoundTomes::Touched(s, Vec2(SimScalar::Decimal("2.5"), SimScalar::Zero),
                                     SimScalar::Decimal("2.5")),
            2);
  EXPECT_EQ(sim::HoundTomes::Touched(s, V(9, 0), SimScalar(3)), 0);
  // (3, 0) is only 2 from the mark at (5, 0), too close for another squall.
  EXPECT_FALSE(sim::HoundTomes::Clear(s, V(3, 0)));
  EXPECT_TRUE(sim::HoundTomes::Clear(s, V(0, 4)));  // exactly the spacing away
}

TEST(HoundTomes, AWaveMarksEveryLivingPlayerThenRandomSpots) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::LibraryBoss,
                                            {V(1, 1), V(-2, 3), V(4, -4), V(0, 7)});
  sim::HoundTomes::MarkWave(fight.World(), fight.State(), fight.Body());
  const auto& marks = fight.State().Marks;
  // Four players give four marks in player order, and six random spots fill the wave up to ten.
  // Those six keep a squall's radius inside the arena edge.
  ASSERT_EQ(marks.size(), 10u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(marks[static_cast<std::size_t>(i)], fight.Player(i).Position);
  for (std::size_t i = 4; i < marks.size(); ++i)
    EXPECT_LE(Vec2::Distance(marks[i], fight.State().Seat),
              sim::Tuning::BossArenaRadius - sim::Tuning::HoundSquallRadius);
  EXPECT_EQ(ZoneCount(fight.World(), sim::HoundZoneMoment::WaveMarked), 1);
}

TEST(HoundTomes, OverlappingSquallsHitABodyOncePerSquall) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::LibraryBoss, {V(0, 0), V(12, 0)});
  fight.State().Marks = {V(2, 0), V(-2, 0), V(0, 3)};
  sim::HoundTomes::Strike(fight.World(), fight.State(), fight.Body());
  // The centres lie 2, 2 and 3 from this player and each squall strikes for itself, so overlap
  // adds up. The other player is 10 from the nearest centre.
  EXPECT_EQ(fight.HitsOn(fight.Player(0).Id), 3);
  EXPECT_EQ(fight.HitsOn(fight.Player(1).Id), 0);
  for (const sim::PendingHit& h : fight.World().PendingHits) EXPECT_EQ(h.Amount, SimScalar(22));
  EXPECT_EQ(ZoneCount(fight.World(), sim::HoundZoneMoment::SquallStruck), 3);
}

TEST(HoundTomes, TheCloseBurnsSurvivorsThenDropsAWavePerTome) {
  auto fight = OpenWindow({V(0, -5)}, 2);
  sim::SimWorld& w = fight.World();
  sim::BossState& s = fight.State();
  std::vector<int> burnedAt;
  int wavesLanded = 0;
  // The limit of 2000 only keeps a stuck machine from hanging the test; the check after the loop
  // shows that Recovery was really reached.
  for (int i = 0; i < 2000 && s.Ai.State.Stage != sim::AiStage::Recovery; ++i) {
    ++w.Tick;
    // Only events added by this step are examined, so each burn can be dated with the current
    // tick.
    const std::size_t before = w.Events.size();
    EXPECT_TRUE(sim::HoundTomes::Step(w, s, fight.Body()));
    for (std::size_t e = before; e < w.Events.size(); ++e) {
      if (w.Events[e].Type != sim::SimEventType::HoundZoneMoment) continue;
      if (w.Events[e].Other == static_cast<int>(sim::HoundZoneMoment::TomeBurned))
        burnedAt.push_back(w.Tick);
      if (w.Events[e].Other == static_cast<int>(sim::HoundZoneMoment::WaveLanded)) ++wavesLanded;
    }
  }
  ASSERT_EQ(s.Ai.State, sim::StateId(sim::AiAttack::PageHold, sim::AiStage::Recovery));
  const auto tells = sim_testing::EventsOf(w, sim::SimEventType::HoundZoneMoment);
  ASSERT_EQ(burnedAt.size(), 2u);
  // The survivors burn one at a time, 9 ticks apart, and each one left standing costs the players
  // a wave.
  EXPECT_EQ(burnedAt[1] - burnedAt[0], 9);
  EXPECT_EQ(wavesLanded, 2);
  EXPECT_EQ(sim_testing::EventsOf(w, sim::SimEventType::TelegraphStarted).size(), 2u);
  EXPECT_EQ(ZoneCount(w, sim::HoundZoneMoment::Ended), 1);
  EXPECT_EQ(s.Stagger, SimScalar::Zero);
  EXPECT_TRUE(s.Hound.Books.empty());
  // The next attack must wait until after the recovery has ended.
  EXPECT_GT(s.NextAttackTick, s.Ai.StateEndTick);
  // Once in Recovery, Step returns false to say that the window no longer runs the Hound.
  EXPECT_FALSE(sim::HoundTomes::Step(w, s, fight.Body()));
  for (const sim::SimEvent& e : tells) {
    if (e.Other == static_cast<int>(sim::HoundZoneMoment::SquallTell)) {
      EXPECT_EQ(e.Amount, SimScalar(2));
    }
  }
}

}  // namespace
