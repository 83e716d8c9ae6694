/*
 * Checks how stun, freeze and being carried take abilities away from an enemy. IsOn decides
 * whether an effect holds at a tick, Denied joins what the active rows forbid, and Effective
 * removes that from what the enemy's current state row allows. CanWalk, CanTurn and CanAttack
 * answer for single abilities. Stun and freeze are read from end ticks in EnemyState, while being
 * carried is passed in by the caller.
 */
#include "sim/enemies/ControlEffects.h"

#include <gtest/gtest.h>

#include <climits>

#include "sim/core/records/EnemyState.h"
#include "sim/enemies/AiMachines.h"

namespace sim {
namespace {

TEST(ControlEffects, RowsDenyEverythingAndApplyThePush) {
  const auto rows = ControlEffects::Rows();
  // Must stop on a wrong size, since the loop below indexes the three-entry order array by row.
  ASSERT_EQ(rows.size(), 3u);
  const ControlEffect order[] = {ControlEffect::Stun, ControlEffect::Freeze,
                                 ControlEffect::Carried};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].Effect, order[i]);
    EXPECT_EQ(rows[i].Denies, Can::All);
    EXPECT_EQ(rows[i].Push, PushRule::Apply);
  }
}

TEST(ControlEffects, StatusesHoldWhileTheTickIsBeforeTheirEnd) {
  EnemyState e;
  e.StunEndTick = 100;
  e.FreezeEndTick = 50;
  struct Case {
    int Tick;
    bool Stun;
    bool Freeze;
  };
  // The end tick itself is already free: a freeze ending at 50 holds at 49 and is gone at 50. The
  // carried flag ignores the tick.
  const Case cases[] = {{0, true, true},   {49, true, true},    {50, true, false},
                        {99, true, false}, {100, false, false}, {-5, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tick);
    EXPECT_EQ(ControlEffects::IsOn(e, ControlEffect::Stun, c.Tick, false), c.Stun);
    EXPECT_EQ(ControlEffects::IsOn(e, ControlEffect::Freeze, c.Tick, false), c.Freeze);
    EXPECT_FALSE(ControlEffects::IsOn(e, ControlEffect::Carried, c.Tick, false));
    EXPECT_TRUE(ControlEffects::IsOn(e, ControlEffect::Carried, c.Tick, true));
  }
}

TEST(ControlEffects, HeldEnemiesCannotMoveTurnOrAttack) {
  // The two rows give opposite starting points: chase allows everything, so a hold is what changes
  // its answers, while the wind-up refuses walking and attacking even for a free enemy.
  const StateRow& chase = AiMachines::For(EnemyKind::Runner).Row(StateId(AiStage::Chase));
  const StateRow& swing =
      AiMachines::For(EnemyKind::Shielder).Row(StateId(AiAttack::Swing, AiStage::WindUp));
  struct Case {
    const char* Name;
    int Stun;
    int Freeze;
    bool Carried;
    int Tick;
    bool Held;
  };
  const Case cases[] = {
      {"free", 0, 0, false, 10, false},
      {"stunned", 11, 0, false, 10, true},
      {"stun ends this tick", 10, 0, false, 10, false},
      {"frozen", 0, 11, false, 10, true},
      {"freeze ends this tick", 0, 10, false, 10, false},
      {"carried", 0, 0, true, 10, true},
      {"all three", 30, 30, true, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EnemyState e;
    e.StunEndTick = c.Stun;
    e.FreezeEndTick = c.Freeze;
    EXPECT_EQ(ControlEffects::Denied(e, c.Tick, c.Carried), c.Held ? Can::All : Can::None);
    EXPECT_EQ(ControlEffects::Effective(chase, e, c.Tick, c.Carried),
              c.Held ? Can::None : Can::All);
    EXPECT_EQ(ControlEffects::CanWalk(chase, e, c.Tick, c.Carried), !c.Held);
    EXPECT_EQ(ControlEffects::CanTurn(chase, e, c.Tick, c.Carried), !c.Held);
    EXPECT_EQ(ControlEffects::CanAttack(chase, e, c.Tick, c.Carried), !c.Held);
    // A shielder's wind-up allows only turning; a hold takes that too.
    EXPECT_EQ(ControlEffects::CanTurn(swing, e, c.Tick, c.Carried), !c.Held);
    EXPECT_FALSE(ControlEffects::CanWalk(swing, e, c.Tick, c.Carried));
    EXPECT_FALSE(ControlEffects::CanAttack(swing, e, c.Tick, c.Carried));
    // Expected in the free case too: a hold blocks the enemy's own actions but not a push from
    // outside.
    EXPECT_EQ(ControlEffects::Push(e, c.Tick, c.Carried), PushRule::Apply);
  }
}

// Rebuilds the union row by row and compares it with Denied over 7 * 7 * 5 * 2 = 490 combinations.
// The extremes matter: an end of INT_MIN is on at no tick, and at tick INT_MAX no end tick still
// lies ahead.
TEST(ControlEffects, DeniedIsTheUnionOfTheRowsThatAreOn) {
  const int ends[] = {INT_MIN, -1, 0, 9, 10, 11, INT_MAX};
  const int ticks[] = {INT_MIN, -1, 0, 10, INT_MAX};
  for (const int stun : ends)
    for (const int freeze : ends)
      for (const int tick : ticks)
        for (const bool carried : {false, true}) {
          EnemyState e;
          e.StunEndTick = stun;
          e.FreezeEndTick = freeze;
          Can expected = Can::None;
          for (const ControlRow& row : ControlEffects::Rows())
            if (ControlEffects::IsOn(e, row.Effect, tick, carried)) expected |= row.Denies;
          ASSERT_EQ(ControlEffects::Denied(e, tick, carried), expected)
              << stun << " " << freeze << " " << tick << " " << carried;
        }
}

}  // namespace
}  // namespace sim
