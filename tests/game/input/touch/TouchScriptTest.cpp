// The touch state tick by tick as the on-screen controls press it: the
// stick, one finger per action button, taps, rests, drags and dashes.
#include <bit>

#include <gtest/gtest.h>

#include "game/input/touch/TouchInputState.h"
#include "game/input/touch/TouchTargeting.h"

#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace game_testing {
namespace {

using sim::Buttons;
using sim::Vec2;
using sim_testing::At;

// One frame as the local input owner runs it: advance, take the presses,
// then one tick's command.
struct Frame {
  Buttons pressed;
  sim::PlayerCommand command;
};

// One touch state lives through a whole test, so each helper call builds on the fingers and queued
// taps left by the calls before it. Times passed in must therefore run forward.
class TouchScriptTest : public ::testing::Test {
 protected:
  TouchScriptTest() { touch.CasterPosition = Caster; }

  // The presses are taken before the command is read. A tick can report two presses and still hold
  // a single button, which is why Frame keeps both.
  Frame Run(double now) {
    touch.Advance(now);
    const Buttons pressed = touch.TakePressed();
    return Frame{pressed, touch.Read(1, Caster, At(0, 0))};
  }

  // Gives each button its own finger id from the position of its flag bit: a flag of value 8 is
  // bit 3, so pointer 103. Pass a single flag, since a combination would share the id of its
  // lowest bit.
  static int PointerOf(Buttons action) {
    return 100 + std::countr_zero(static_cast<unsigned>(sim::ToUnderlying(action)));
  }
  // A finger lands on the button aimed at a ground point and rests there.
  void Press(Buttons action, double now, Vec2 aim) {
    touch.Begin(PointerOf(action), action, now, aim, false, {}, 0);
    touch.Adjust(PointerOf(action), aim, false, false, false);
  }
  void Drag(Buttons action, Vec2 aim) { touch.Adjust(PointerOf(action), aim, true, false, false); }
  void Lift(Buttons action, double now) { touch.End(PointerOf(action), now); }
  void Tap(Buttons action, double now, Vec2 aim) {
    Press(action, now, aim);
    Lift(action, now);
  }
  // The dash dragged 6 units out toward a point, as an offset from the caster.
  void DashToward(double now, Vec2 point) {
    // From the caster at (10, 10) toward (10, 30) the unit direction is (0, 1), so the aim becomes
    // (10, 16) however far away the point is.
    const Vec2 aim = Caster + (point - Caster).Normalized() * sim::SimScalar(6);
    const int pointer = PointerOf(Buttons::Dash);
    touch.Begin(pointer, Buttons::Dash, now, aim, false, {}, 0);
    touch.Adjust(pointer, aim, true, false, true);
    touch.End(pointer, now);
  }

  const Vec2 Caster = At(10, 10);
  game::TouchInputState touch;
};

TEST_F(TouchScriptTest, WalksCastsDashesAndHoldsTheBasicAttackTickByTick) {
  struct Step {
    const char* name;
    double now;
    Buttons pressed;
    Buttons held;
    Vec2 move;
    Vec2 aim;
  };
  touch.SetMove(At(0, 1));
  Frame frame = Run(0.0);
  EXPECT_EQ(frame.command.Move, At(0, 1));
  // The aim follows the stick from the caster: (10, 10) plus the move (0, 1).
  EXPECT_EQ(frame.command.AimPoint, At(10, 11));  // walking, nothing aims

  // The cast is tapped before the dash at the same time, so the first row below shows the dash
  // overtaking it rather than plain tapping order.
  Tap(Buttons::SlotQ, 0.1, At(4, 4));
  DashToward(0.1, At(10, 30));
  // Both presses are reported in the first tick, but the commands go out one per tick, each with
  // the aim of its own tap. The stick keeps moving the player throughout.
  const Step queued[] = {
      {"the dash goes first", 0.1, Buttons::SlotQ | Buttons::Dash, Buttons::Dash, At(0, 1),
       At(10, 16)},
      {"then the cast", 0.2, Buttons::None, Buttons::SlotQ, At(0, 1), At(4, 4)},
  };
  for (const Step& s : queued) {
    SCOPED_TRACE(s.name);
    frame = Run(s.now);
    EXPECT_EQ(frame.pressed, s.pressed);
    EXPECT_EQ(frame.command.Held, s.held);
    EXPECT_EQ(frame.command.Move, s.move);
    EXPECT_EQ(frame.command.AimPoint, s.aim);
  }

  touch.SetMove(Vec2::Zero);
  // A resting finger is not a hold at once: after 0.125 s nothing is held, after 0.25 s the attack
  // is. These times are exact in binary, so no rounding blurs the checks.
  Press(Buttons::Primary, 1.0, At(12, 10));
  EXPECT_EQ(Run(1.125).command.Held, Buttons::None);
  frame = Run(1.25);
  EXPECT_EQ(frame.pressed, Buttons::Primary);
  EXPECT_EQ(frame.command.Held, Buttons::Primary);
  EXPECT_EQ(frame.command.AimPoint, At(12, 10));
  // Moving the finger re-aims the attack already held, without a lift or a new landing.
  Drag(Buttons::Primary, At(10, 14));
  frame = Run(1.375);
  EXPECT_EQ(frame.command.Held, Buttons::Primary);
  EXPECT_EQ(frame.command.AimPoint, At(10, 14));
  Lift(Buttons::Primary, 1.5);
  frame = Run(1.5);
  EXPECT_EQ(frame.command.Held, Buttons::None);
  // Lifting after a hold must not queue a tap as well, or one more attack would follow the
  // release.
  EXPECT_EQ(touch.PendingCount(), 0);
}

TEST_F(TouchScriptTest, AnAssistedTapAimsAtTheNearestEnemy) {
  sim::SimWorld world(nullptr, 1);
  sim::EnemyState& enemy =
      world.SpawnEnemy(sim::EnemyKind::Runner, At(13, 10), sim::EnemyModifier::None);
  sim::PlayerState caster;
  caster.Position = Caster;
  const sim::AbilityDef& bolt = sim::AbilityCatalog::Get(sim::AbilityId::Bolt);
  // The enemy stands 3 units east while the last direction points north, so an aim of (13, 10) can
  // come from the enemy alone.
  const game::TouchTarget target = game::TouchTargeting::Resolve(world, caster, bolt, At(0, 1));
  Tap(Buttons::SlotE, 0.0, target.AimPoint);
  EXPECT_EQ(target.EnemyId, enemy.Id);
  const sim::PlayerCommand sent = Run(0.0).command;
  EXPECT_EQ(sent.Held, Buttons::SlotE);
  EXPECT_EQ(sent.AimPoint, At(13, 10));
}

}  // namespace
}  // namespace game_testing
