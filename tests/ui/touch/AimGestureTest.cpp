// Aiming by dragging an action button: the assisted tap, the dead zone, the
// range clamp, the cancel zone, the attack's fire and channel steering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "game/input/touch/TouchTargeting.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/ui/touch/TouchFixture.h"

namespace velmora::testing {
namespace {

using platform::Rect;
using platform::Vector2;
using sim::AbilityId;
using sim::Buttons;
using ui::MobileControls;

// Subtracts in the simulation's own number type and converts the difference to float afterwards,
// so the result suits tolerances but not exact comparison.
float Distance(sim::Vec2 a, sim::Vec2 b) {
  const float x = sim::ToSingle(a.X - b.X), y = sim::ToSingle(a.Y - b.Y);
  return std::sqrt(x * x + y * y);
}

class AimGestureTest : public TouchTest {
 public:
  // The world has to exist and hold a seated member before Make() and the first Frame(). Fireball
  // fills the first two slots, and the enemy at (4, 3) stands 5 units from the player, as a target
  // for the assisted tap.
  AimGestureTest() {
    sim_testing::WorldBuilder builder;
    builder.Player(sim_testing::At(0, 0), AbilityId::Fireball, AbilityId::Fireball)
        .Enemy(sim::EnemyKind::Runner, sim_testing::At(4, 3));
    Sim = builder.Build();
    sim_testing::SeatMember(World(), 1);
    Make();
    Frame();
  }
  // Lands a finger on an action button; the gesture it started.
  const MobileControls::AimGesture* Land(int index, int pointer, Vector2 offset = {0.0f, 0.0f}) {
    // A null result means that the press started no aim, so tests assert on it before reading the
    // gesture.
    Ui.PointerDown(pointer, Centre(Controls->Control(index)) + offset);
    return Controls->AimFor(pointer);
  }
  // The offset counts from the button's centre, not from the finger's last position: {0, -80}
  // followed by {80, 0} puts the finger right of the button, not up and right of it.
  void Drag(int index, int pointer, Vector2 by) {
    Ui.PointerMove(pointer, Centre(Controls->Control(index)) + by);
  }
  // After a drag the same offset has to be passed again. The default lifts at the centre, which
  // would move the finger back first.
  void Lift(int index, int pointer, Vector2 by = {0.0f, 0.0f}) {
    Ui.PointerUp(pointer, Centre(Controls->Control(index)) + by);
  }
  // Reading takes pending presses off the queue, so a second call does not see the same tap again.
  sim::PlayerCommand Read() { return Input->Touch().Read(1, Player().Position, Player().AimPoint); }
  sim::Vec2 EnemyAt() { return World().Enemies.front()->Position; }
};

TEST_F(AimGestureTest, AQuickTapOnSkillOneCastsOnceAtTheAssistedTarget) {
  // No drag follows before the lift, which makes this a tap.
  const auto* gesture = Land(1, 10);
  ASSERT_NE(gesture, nullptr);
  EXPECT_EQ(gesture->Action, Buttons::Secondary);
  EXPECT_FALSE(Displayed(Controls->PingButton()));
  Lift(1, 10);
  EXPECT_EQ(Controls->AimFor(10), nullptr);
  ASSERT_EQ(Input->Touch().PendingCount(), 1);
  const sim::PlayerCommand command = Read();
  EXPECT_TRUE(sim::HasAny(command.Held & Buttons::Secondary));
  // The expected target comes from the same resolver with a facing of (0, 1), so the test ties the
  // command to the targeting rule instead of to fixed coordinates.
  const game::TouchTarget target = game::TouchTargeting::Resolve(
      World(), Player(), sim::AbilityCatalog::Get(AbilityId::Fireball),
      {sim::SimScalar(0), sim::SimScalar(1)});
  EXPECT_EQ(target.EnemyId, World().Enemies.front()->Id);
  EXPECT_EQ(command.AimPoint, target.AimPoint);
  EXPECT_EQ(Input->Touch().PendingCount(), 0) << "once";
}

TEST_F(AimGestureTest, ADragPastTheDeadZoneTurnsToManualAim) {
  // The scale nearest 1 the preference holds.
  game::Preferences::Current().touchScalePercent = 83;
  Frame();
  const struct {
    float Drag;
    bool Manual;
  } cases[] = {{20.0f, false}, {30.0f, true}};
  // Each case uses its own pointer id, so the second drag cannot pick up state from the first
  // gesture.
  int pointer = 20;
  for (const auto& c : cases) {
    ASSERT_NE(Land(1, pointer), nullptr);
    Drag(1, pointer, {-c.Drag, 0.0f});
    // Looked up again after the move, so the values read are those the drag left behind.
    const auto* gesture = Controls->AimFor(pointer);
    ASSERT_NE(gesture, nullptr);
    EXPECT_EQ(gesture->Dragged, c.Manual) << c.Drag;
    EXPECT_EQ(gesture->Adjustment.Manual, c.Manual) << c.Drag;
    if (c.Manual) {
      // Along the drag (screen left is ground -x without a camera) at full range.
      const sim::AbilityDef& ability = sim::AbilityCatalog::Get(AbilityId::Fireball);
      const sim::Vec2 expected = game::TouchTargeting::Along(
          Player().Position, {sim::SimScalar(-1), sim::SimScalar(0)}, ability);
      EXPECT_LT(Distance(gesture->Aim, expected), 1e-3f);
    }
    Lift(1, pointer, {-c.Drag, 0.0f});
    ++pointer;
  }
}

TEST_F(AimGestureTest, APlacedAbilityIsClampedToItsRange) {
  Player().Slots[2] = AbilityId::Meteor;
  // Lets the controls take in the newly assigned ability before the finger lands.
  Frame();
  const auto* gesture = Land(2, 30);
  ASSERT_NE(gesture, nullptr);
  EXPECT_TRUE(gesture->Ground);
  // The drag is about 566 pixels long, far more than full range needs, so an aim without a clamp
  // would end outside it.
  Drag(2, 30, {-400.0f, -400.0f});
  gesture = Controls->AimFor(30);
  const float range = sim::ToSingle(game::TouchTargeting::Range(gesture->Targeting));
  // The two bounds together place the aim on the edge of the range: not beyond it, and no more
  // than 0.05 short of it.
  EXPECT_LE(Distance(gesture->Aim, Player().Position), range + 1e-3f);
  EXPECT_GT(Distance(gesture->Aim, Player().Position), range - 0.05f);
  EXPECT_TRUE(Controls->Control(2).HasClass("mobile-control--aiming"));
  Lift(2, 30, {-400.0f, -400.0f});
}

TEST_F(AimGestureTest, LiftingOverTheCancelZoneSendsNothing) {
  ASSERT_NE(Land(1, 40), nullptr);
  // The cancel zone needs a frame to be shown and laid out; its rectangle is read after that.
  Frame();
  ASSERT_TRUE(Displayed(Controls->CancelZone()));
  const Rect zone = Controls->CancelZone().Layout();
  const Vector2 inside{zone.X + zone.Width * 0.5f, zone.Y + zone.Height * 0.5f};
  Ui.PointerMove(40, inside);
  EXPECT_TRUE(Controls->CancelZone().HasClass("mobile-cancel--active"));
  Ui.PointerUp(40, inside);
  // Both checks are needed: no press is waiting, and no button is reported as held either.
  EXPECT_EQ(Input->Touch().PendingCount(), 0);
  EXPECT_EQ(Read().Held, Buttons::None);
}

TEST_F(AimGestureTest, TheAttackHasNoCancelZoneAndFiresWhileHeld) {
  ASSERT_NE(Land(0, 50), nullptr);
  Frame();
  EXPECT_FALSE(Displayed(Controls->CancelZone()));
  Drag(0, 50, {-60.0f, 0.0f});
  EXPECT_TRUE(sim::HasAny(Read().Held & Buttons::Primary)) << "a drag fires at once";
  Lift(0, 50, {-60.0f, 0.0f});
  // Moves the touch clock a full second on before reading again, so that a press kept briefly
  // after the lift would have run out.
  Input->Touch().Advance(Clock + 1.0);
  EXPECT_FALSE(sim::HasAny(Read().Held & Buttons::Primary));
}

TEST_F(AimGestureTest, ALiveChannelSteersByDragAndATapPresses) {
  Player().Slots[1] = AbilityId::ArcBeam;
  auto beam = std::make_shared<sim::EffectState>();
  beam->Source = AbilityId::ArcBeam;
  beam->Body = sim::Body::Beam;
  beam->OwnerId = Player().Id;
  // The beam ends 300 ticks ahead and so counts as live for the whole test.
  beam->EndTick = World().Tick + 300;
  // The pointer is moved into the world, so the id is taken from the effect that AddEffect
  // returns; beam must not be used after this line.
  const int id = World().AddEffect(std::move(beam)).Id;
  // The slot's ability, the effect's owner and these two fields have to agree for the controls to
  // treat the button as steering a live channel.
  Player().ChannelEffectId = id;
  Player().ChannelSlot = 1;
  Frame();
  const auto* gesture = Land(1, 60);
  ASSERT_NE(gesture, nullptr);
  EXPECT_TRUE(gesture->Steers);
  EXPECT_EQ(gesture->RecastId, id);
  Lift(1, 60);
  EXPECT_EQ(Input->Touch().PendingCount(), 1) << "a tap sends the press";
  // Empties the queue, so the final count of 0 speaks for the second gesture alone.
  Read();
  ASSERT_NE(Land(1, 61), nullptr);
  Frame();
  EXPECT_FALSE(Displayed(Controls->CancelZone())) << "steering offers no cancel";
  // Screen y grows downwards and ground y upwards, so a drag of -80 in y steers towards (0, 1),
  // while +80 in x gives (1, 0).
  Drag(1, 61, {0.0f, -80.0f});
  EXPECT_EQ(Controls->LastDirection(), (sim::Vec2{sim::SimScalar(0), sim::SimScalar(1)}));
  Drag(1, 61, {80.0f, 0.0f});
  EXPECT_EQ(Controls->LastDirection(), (sim::Vec2{sim::SimScalar(1), sim::SimScalar(0)}));
  Lift(1, 61, {80.0f, 0.0f});
  EXPECT_EQ(Input->Touch().PendingCount(), 0) << "a drag only steers";
}

// Returns -1 when the property is not set, a value no real size has, so the comparisons fail
// instead of passing by chance.
float SizeOf(const platform::MeshRenderer& r, int axis) {
  const auto v = r.GetPropertyBlock().Get("_Size");
  return v ? std::get<platform::Vector4>(*v)[axis] : -1.0f;
}

TEST_F(AimGestureTest, AnAimShowsItsRangeAndFootprintUntilCancelledOrLifted) {
  const presentation::SkillAimPreview& preview = Controls->AimPreview();
  ASSERT_NE(Land(1, 70), nullptr);
  Drag(1, 70, {-30.0f, 0.0f});
  Frame();
  // Two renderers are in use: index 0 is the range rim and index 1 the footprint.
  ASSERT_EQ(preview.Used(), 2);
  // A copy of the pointers, so the footprint's renderer can still be checked after the preview has
  // let go of it.
  const std::vector<platform::MeshRenderer*> shown = preview.Renderers();
  const auto* gesture = Controls->AimFor(70);
  const float range = sim::ToSingle(game::TouchTargeting::Range(gesture->Targeting));
  EXPECT_NEAR(SizeOf(*shown[0], 0), 2.0f * range, 1e-3f) << "the range rim";
  // The footprint is the cast's own projectile, from where it starts to
  // where it would stop.
  const auto effect =
      presentation::EffectLook::TargetPreview(World(), Player(), gesture->Ability, 1, gesture->Aim);
  ASSERT_NE(effect, nullptr);
  const sim::Vec2 end =
      presentation::EffectLook::ProjectilePreviewEnd(World(), Player(), gesture->Ability, *effect);
  const float radius = std::max(sim::ToSingle(effect->Radius), 0.12f);
  // The length covers the flight plus one radius at either end: a flight of 10 with a radius of
  // 0.3 gives 10.6. The radius has a floor of 0.12, so a very thin projectile still shows.
  EXPECT_NEAR(SizeOf(*shown[1], 0), Distance(effect->Position, end) + 2.0f * radius, 1e-3f);
  EXPECT_NEAR(SizeOf(*shown[1], 1), 2.0f * radius, 1e-4f);

  const Rect zone = Controls->CancelZone().Layout();
  Ui.PointerMove(70, {zone.X + zone.Width * 0.5f, zone.Y + zone.Height * 0.5f});
  // Checked without a Frame() in between: the move into the zone must clear the preview by itself.
  EXPECT_EQ(preview.Used(), 0) << "a cancelling aim shows nothing";
  EXPECT_FALSE(shown[1]->Enabled());
  Ui.PointerUp(70, {zone.X + zone.Width * 0.5f, zone.Y + zone.Height * 0.5f});
  Frame();
  EXPECT_EQ(preview.Used(), 0);

  // The dash: a capsule of the player's width from the caster to its end.
  ASSERT_NE(Land(4, 71), nullptr);
  // A new pointer and another button show that the preview comes back after a cancelled aim.
  Drag(4, 71, {-60.0f, 0.0f});
  Frame();
  ASSERT_EQ(preview.Used(), 2);
  EXPECT_NEAR(SizeOf(*preview.Renderers()[1], 1), 1.0f, 1e-4f);
  EXPECT_TRUE(preview.Renderers()[1]->Enabled());
  Lift(4, 71, {-60.0f, 0.0f});
  Frame();
  EXPECT_EQ(preview.Used(), 0);
}

TEST(CancelBounds, WithTheClusterLowerRightTheZoneGoesUpLeftFirst) {
  const Rect viewport{0.0f, 0.0f, 1280.0f, 720.0f};
  const Vector2 origin{1000.0f, 500.0f};
  // The centre distance is 64 + 36 + 56 = 156, where 36 is half the zone's width of 72. On the
  // diagonal each axis gets 156 / sqrt(2), about 110.3, so the first zone is centred near (889.7,
  // 389.7).
  const float d = (64.0f + 36.0f + 56.0f) * 1.0f;
  const Rect free = MobileControls::CancelBounds(origin, viewport, {}, false, 1.0f, 64.0f);
  EXPECT_NEAR(free.X + 36.0f, origin.x - d / std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(free.Y + 36.0f, origin.y - d / std::sqrt(2.0f), 1e-3f);
  EXPECT_FLOAT_EQ(free.Width, 72.0f);
  // Up-left taken: straight left next.
  const std::vector<Rect> upLeft{{880.0f, 360.0f, 60.0f, 60.0f}};
  // The blocker spans x 880 to 940 and y 360 to 420 and overlaps the diagonal spot. Straight left,
  // the zone is centred at (844, 500) and spans y 464 to 536, clear of it.
  const Rect left = MobileControls::CancelBounds(origin, viewport, upLeft, false, 1.0f, 64.0f);
  EXPECT_NEAR(left.X + 36.0f, origin.x - d, 1e-3f);
  EXPECT_NEAR(left.Y + 36.0f, origin.y, 1e-3f);
  // Mirrored, up-right first.
  const Rect mirrored =
      MobileControls::CancelBounds({200.0f, 500.0f}, viewport, {}, true, 1.0f, 64.0f);
  // The mirrored centre is near x = 310.3, so the zone's left edge, about 274.3, still lies right
  // of the origin.
  EXPECT_GT(mirrored.X, 200.0f);
  // No room anywhere: no zone.
  const Rect none =
      MobileControls::CancelBounds(origin, {990.0f, 490.0f, 20.0f, 20.0f}, {}, false, 1.0f, 64.0f);
  // A viewport of 20 x 20 cannot hold a zone 72 wide; a width of 0 is how the result says that
  // there is none.
  EXPECT_EQ(none.Width, 0.0f);
}

}  // namespace
}  // namespace velmora::testing
