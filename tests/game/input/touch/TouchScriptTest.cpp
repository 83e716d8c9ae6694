#include "tests/game/input/touch/TouchScript.h"

#include <gtest/gtest.h>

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

class TouchScriptTest : public ::testing::Test {
 protected:
  TouchScriptTest() { touch.CasterPosition = Caster; }

  Frame Run(double now) {
    touch.Advance(now);
    const Buttons pressed = touch.TakePressed();
    return Frame{pressed, touch.Read(1, Caster, At(0, 0))};
  }

  const Vec2 Caster = At(10, 10);
  game::TouchInputState touch;
  TouchScript script{touch};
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
  script.Stick(At(0, 1));
  Frame frame = Run(0.0);
  EXPECT_EQ(frame.command.Move, At(0, 1));
  EXPECT_EQ(frame.command.AimPoint, At(10, 11));  // walking, nothing aims

  script.Tap(Buttons::SlotQ, 0.1, At(4, 4));
  script.DashToward(0.1, At(10, 30));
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

  script.Stick(Vec2::Zero);
  script.Press(Buttons::Primary, 1.0, At(12, 10));
  EXPECT_EQ(Run(1.125).command.Held, Buttons::None);
  frame = Run(1.25);
  EXPECT_EQ(frame.pressed, Buttons::Primary);
  EXPECT_EQ(frame.command.Held, Buttons::Primary);
  EXPECT_EQ(frame.command.AimPoint, At(12, 10));
  script.Drag(Buttons::Primary, At(10, 14));
  frame = Run(1.375);
  EXPECT_EQ(frame.command.Held, Buttons::Primary);
  EXPECT_EQ(frame.command.AimPoint, At(10, 14));
  script.Lift(Buttons::Primary, 1.5);
  frame = Run(1.5);
  EXPECT_EQ(frame.command.Held, Buttons::None);
  EXPECT_EQ(touch.PendingCount(), 0);
}

TEST_F(TouchScriptTest, AnAssistedTapAimsAtTheNearestEnemy) {
  sim::SimWorld world(nullptr, 1);
  sim::EnemyState& enemy =
      world.SpawnEnemy(sim::EnemyKind::Runner, At(13, 10), sim::EnemyModifier::None);
  sim::PlayerState caster;
  caster.Position = Caster;
  const sim::AbilityDef& bolt = sim::AbilityCatalog::Get(sim::AbilityId::Bolt);
  const game::TouchTarget target =
      script.TapAssisted(Buttons::SlotE, 0.0, world, caster, bolt, At(0, 1));
  EXPECT_EQ(target.EnemyId, enemy.Id);
  const sim::PlayerCommand sent = Run(0.0).command;
  EXPECT_EQ(sent.Held, Buttons::SlotE);
  EXPECT_EQ(sent.AimPoint, At(13, 10));
}

}  // namespace
}  // namespace game_testing
