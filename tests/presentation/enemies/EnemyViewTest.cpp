// Enemy bodies from their templates over a small simulated world, timed on
// the headless platform's fixed clock: leaps, crashes, deaths and corpses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/anim/Animator.h"
#include "platform/anim/NameHash.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/templates/EnemyEffectTemplates.h"
#include "presentation/enemies/DeathShards.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/AnvilLook.h"
#include "presentation/kit/CharacterAnimator.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/EnemyStatusLook.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::EnemyView;
using Pose = presentation::EnemyView::Pose;
using sim::EnemyKind;

// One frame is one tick of a thirtieth of a second, so the tests turn frame counts into seconds: 5
// frames are 0.167 s, 30 frames are 1 s.
constexpr double kTick = 1.0 / 30.0;

// Gives -1 when the property block has no such name or holds something other than a float. A
// shader value of 0 can so be told apart from one that was never written.
float Float(const platform::Renderer& renderer, const char* name) {
  const auto value = renderer.GetPropertyBlock().Get(name);
  return value && std::holds_alternative<float>(*value) ? std::get<float>(*value) : -1.0f;
}

// A shell's flash, under whichever name its material reads.
float ShellFlash(const platform::Renderer& shell) {
  // Negative means _Flash is not set on this shell, so _FlashAmount is read instead. With neither
  // set the result is -1, which fails a check for 0 rather than passing as no flash.
  const float flash = Float(shell, "_Flash");
  return flash >= 0.0f ? flash : Float(shell, "_FlashAmount");
}

// A null transform counts as inactive. ActiveSelf reads the object's own flag, so a hidden parent
// would not show here.
bool Active(const platform::Transform* t) { return t != nullptr && t->GameObject().ActiveSelf(); }

// Tests write enemy state straight into the world, call Frame and read what the view drew. Nothing
// here steps the simulation, so an enemy changes only where a test changes it.
class EnemyViewTest : public ::testing::Test {
 protected:
  // Templates are instantiated by name, so both sets must be registered before Body or Shards is
  // called.
  void SetUp() override {
    presentation::RegisterEnemyTemplates();
    presentation::RegisterEnemyEffectTemplates();
    host.Step(kTick);
  }

  // Builds a world with the player at the origin and a single enemy at (2, 3), then binds a new
  // body to that enemy. Each call replaces simulation and loop, so World() and Enemy() refer to
  // the latest world.
  EnemyView& Body(EnemyKind kind) {
    simulation = sim_testing::WorldBuilder()
                     .Player(sim_testing::At(0, 0))
                     .Enemy(kind, sim_testing::At(2, 3))
                     .Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    platform::GameObject* object =
        platform::Assets::Instantiate(presentation::EnemyTemplateName(kind));
    EnemyView& view = *object->GetComponent<EnemyView>();
    // The view gets the enemy's id, not a pointer to it, so a test may empty the enemy list under
    // a bound body.
    view.Bind(loop.get(), Enemy().Id);
    return view;
  }
  sim::SimWorld& World() { return simulation->World(); }
  // Needs a non-empty enemy list, so it must not be called once a test has cleared Enemies.
  sim::EnemyState& Enemy() { return *World().Enemies.front(); }
  // One frame of a tick at the given world tick.
  void Frame(int tick) {
    // Two clocks meet here. The world tick jumps to whatever the test passes, while the platform
    // clock moves one kTick per call. Going from Frame(113) to Frame(159) passes 46 ticks but just
    // 0.033 s of frame time.
    World().Tick = tick;
    host.Step(kTick);
  }
  presentation::DeathShards& Shards() {
    platform::GameObject* object =
        platform::Assets::Instantiate(presentation::DeathShardsTemplateName);
    return *object->GetComponent<presentation::DeathShards>();
  }
  // Adds the heavy and the light system, so a count holds whichever of them the pieces went to.
  static int Live(presentation::DeathShards& shards) {
    return shards.TemplateParts().Heavy->ParticleCount() +
           shards.TemplateParts().Light->ParticleCount();
  }

  // Members are destroyed in reverse order: loop goes before the simulation it points to, and host
  // outlives both.
  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
};

TEST_F(EnemyViewTest, BindingPlacesAndScalesTheBodyAndItsWard) {
  EnemyView& view = Body(EnemyKind::Shielder);
  const platform::Vector3 at = game::SimSpace::ToWorld(Enemy().Position, 0.0f);
  EXPECT_NEAR(view.Transform().Position().x, at.x, 1e-5f);
  EXPECT_NEAR(view.Transform().Position().z, at.z, 1e-5f);
  EXPECT_FLOAT_EQ(view.Transform().LocalScale().x, 1.45f);
  ASSERT_NE(view.TemplateParts().Ward.Get(), nullptr);
  EXPECT_NEAR(view.TemplateParts().Ward->Transform().LocalScale().x, 1.9872f / 2.0f, 1e-5f);
  EXPECT_EQ(view.TemplateParts().StatusEmitters.size(), 14u);
  // The two lists have the same length, but an outline entry may hold null, so code walking
  // Outline has to check each one.
  EXPECT_EQ(view.TemplateParts().Body.size(), view.TemplateParts().Outline.size());
  EXPECT_NEAR(view.Chest().y, 0.55f * 2.96f, 1e-4f);
}

TEST_F(EnemyViewTest, ABrokenWardPopsOutAndAwayAndABlockedBlowFlashesTheShield) {
  EnemyView& view = Body(EnemyKind::Shielder);
  // The ward and the shield are separate: Ward is set to zero later while Shielded stays true,
  // which is why the shield is still enabled at the end.
  Enemy().Ward = sim::SimScalar(10);
  Enemy().Shielded = true;
  Frame(1);
  platform::Renderer& ward = *view.TemplateParts().Ward.Get();
  ASSERT_NE(view.TemplateParts().Shield.Get(), nullptr);
  platform::Renderer& shield = *view.TemplateParts().Shield.Get();
  ASSERT_TRUE(ward.Enabled());
  ASSERT_TRUE(shield.Enabled());
  // Taken while the ward is shown at rest. The pop is measured against this scale and has to
  // return to it.
  const float bound = ward.Transform().LocalScale().x;

  // Called while the ward is still drawn and before its value drops to zero. A call after the ward
  // has been hidden starts no pop, as the end of this test checks.
  view.BreakWard();
  view.PulseShield();
  Enemy().Ward = sim::SimScalar::Zero;
  Frame(2);
  // Progress of the 0.25 s pop after one frame: 0.0333 / 0.25 = 0.133. The ward is then 1.04 times
  // its bound scale with a flash of 0.867. The shield's pulse lasts 0.2 s, so its flash is 0.833.
  const float x = static_cast<float>(kTick) / 0.25f;
  EXPECT_TRUE(ward.Enabled()) << "the pop shows the ward though it is gone";
  EXPECT_NEAR(ward.Transform().LocalScale().x, bound * (1.0f + 0.3f * x), 1e-4f);
  EXPECT_NEAR(ShellFlash(ward), 1.0f - x, 1e-4f);
  EXPECT_NEAR(ShellFlash(shield), 1.0f - static_cast<float>(kTick) / 0.2f, 1e-4f);
  // Nine more frames make ten since the pop began, 0.333 s, which is past both the 0.25 s pop and
  // the 0.2 s pulse.
  for (int tick = 3; tick < 12; ++tick) Frame(tick);
  EXPECT_FALSE(ward.Enabled());
  // The scale must come back to its bound value, or a ward shown again would start out too large.
  EXPECT_NEAR(ward.Transform().LocalScale().x, bound, 1e-6f);
  EXPECT_EQ(ShellFlash(ward), 0.0f);
  EXPECT_EQ(ShellFlash(shield), 0.0f);
  EXPECT_TRUE(shield.Enabled());

  // No pop for a ward not shown.
  view.BreakWard();
  Frame(12);
  EXPECT_FALSE(ward.Enabled());
}

TEST_F(EnemyViewTest, ADyingBodyDropsItsOutlineShellsAndItsPose) {
  // The preference is shared state, so the old value is kept and put back. That happens before
  // ASSERT_GT, which leaves the test on failure and would otherwise carry Cream over into later
  // tests.
  const auto before = game::Preferences::Current().enemyOutline;
  game::Preferences::Current().enemyOutline = game::EnemyOutlineColour::Cream;
  EnemyView& view = Body(EnemyKind::Charger);
  Frame(1);
  game::Preferences::Current().enemyOutline = before;
  int outlined = 0;
  for (const auto& shell : view.TemplateParts().Outline)
    outlined += shell.Get() != nullptr && shell.Get()->Enabled();
  ASSERT_GT(outlined, 0);
  // No frame runs between this call and the checks, so Die itself has to turn off the shells and
  // clear the pose.
  view.Die(nullptr, nullptr, 1.0f);
  for (const auto& shell : view.TemplateParts().Outline)
    EXPECT_TRUE(shell.Get() == nullptr || !shell.Get()->Enabled());
  EXPECT_EQ(view.ShownPose(), EnemyView::Pose::None);
}

TEST_F(EnemyViewTest, ALeapJumpsTucksRisesAndLands) {
  EnemyView& view = Body(EnemyKind::Leaper);
  // A 16-tick flight from tick 100; the body is drawn one tick behind.
  Enemy().Ai = {sim::StateId(sim::AiAttack::Leap, sim::AiStage::Airborne), 100, 116};
  // Being drawn a tick behind, the body is at tick 100 here, the very start of the flight.
  Frame(101);
  EXPECT_EQ(view.ShownPose(), Pose::Jump);
  Frame(104);  // 3/16 of 0.5 s = 0.094 s in
  EXPECT_EQ(view.ShownPose(), Pose::Jump);
  // Drawn at tick 104, 4 of 16 ticks in: 4/16 of 0.5 s is 0.125 s. One tick earlier it was 0.094 s
  // and still Jump, so the change to Tuck falls between the two.
  Frame(105);  // 0.125 s in
  EXPECT_EQ(view.ShownPose(), Pose::Tuck);
  // Drawn at tick 108, halfway through the 16 ticks, where the body is 1.8 up.
  Frame(109);
  EXPECT_NEAR(view.Transform().Position().y, 1.8f, 1e-4f);
  ASSERT_NE(view.TemplateParts().Shadow.Get(), nullptr);
  EXPECT_TRUE(view.TemplateParts().Shadow->Enabled());
  Enemy().Ai = {sim::StateId(sim::AiAttack::Leap, sim::AiStage::Recovery), 116, 140};
  // Drawn at tick 116, the end of the flight, so the height is back to 0 and the shadow is
  // switched off.
  Frame(117);
  EXPECT_NEAR(view.Transform().Position().y, 0.0f, 1e-5f);
  EXPECT_FALSE(view.TemplateParts().Shadow->Enabled());
  EXPECT_EQ(view.ShownPose(), Pose::Land);
  for (int i = 0; i < 11; ++i) Frame(118 + i);  // 0.367 s of landing
  EXPECT_EQ(view.ShownPose(), Pose::Land);
  // These are the 12th and 13th frames of landing, 0.4 s and 0.433 s. The check waits for the
  // second so that it doesn't sit on the limit. Recovery runs on to tick 140, so the pose ends by
  // its own length, not with the stage.
  Frame(129);
  Frame(130);
  EXPECT_EQ(view.ShownPose(), Pose::None) << "the landing lasts 0.4 s";
}

TEST_F(EnemyViewTest, ACrashedChargerHopsThenDucksUntilTheStunEnds) {
  EnemyView& view = Body(EnemyKind::Charger);
  Enemy().Ai = {sim::StateId(sim::AiAttack::Charge, sim::AiStage::Rush), 90, 130};
  Frame(100);
  EXPECT_EQ(view.ShownPose(), Pose::Rush);
  // The charge is over in the sim by now, so the poses that follow come from the stun and not from
  // the AI stage.
  Enemy().Ai = {sim::StateId(sim::AiStage::Idle), 101, 0};
  Enemy().StunEndTick = 160;
  view.Stunned(101, true);
  Frame(102);  // 1 tick = 0.033 s into the crash
  EXPECT_EQ(view.ShownPose(), Pose::Recoil);
  ASSERT_NE(view.Model(), nullptr);
  EXPECT_LT(view.Model()->LocalScale().y, 1.0f) << "the crash squashes";
  // The 0.3 s are the 9 ticks from 101 to 110, although only two frames have been drawn since the
  // crash.
  Frame(110);  // 0.3 s
  EXPECT_EQ(view.ShownPose(), Pose::Duck);
  Frame(111);
  Frame(112);
  Frame(113);
  // Pinned at half the clip every frame (the pin lands on the animator's next update).
  const platform::Animator* animator = view.TemplateParts().Animator->Animator();
  const auto state = animator->GetCurrentStateInfo(0);
  EXPECT_TRUE(state.IsName(platform::StringToHash("Duck")));
  EXPECT_NEAR(state.NormalizedTime, 0.5f, 0.04f);
  // The last stunned tick still shows Duck. At 160 the tick equals StunEndTick and the pose is
  // gone, so the end tick itself is not part of the stun.
  Frame(159);
  EXPECT_EQ(view.ShownPose(), Pose::Duck);
  Frame(160);
  EXPECT_EQ(view.ShownPose(), Pose::None);
}

TEST_F(EnemyViewTest, ARegularDeathSquashesBurstsAndIsGoneInASecond) {
  EnemyView& view = Body(EnemyKind::Runner);
  presentation::DeathShards& shards = Shards();
  // Read before Die, since the squash is checked as a share of the resting scale: 0.6 in height
  // and 1.1 in width.
  const platform::Vector3 rest = view.Model()->LocalScale();
  // The element noted here decides which shards the later break throws, so it has to come before
  // Die.
  view.NoteDamage(sim::Element::Frost, sim::ReactedState::None, 1);
  view.Die(&shards, nullptr, 1.0f);
  view.Die(&shards, nullptr, 1.0f);           // a second death is ignored
  for (int i = 0; i < 5; ++i) Frame(10 + i);  // 0.167 s
  EXPECT_FALSE(view.Broken());
  EXPECT_EQ(Live(shards), 0);
  // The sixth frame, 6/30 = 0.2 s, is where the body breaks. After the fifth it was whole and no
  // shard was live.
  Frame(15);  // 0.2 s
  EXPECT_TRUE(view.Broken());
  EXPECT_NEAR(view.Model()->LocalScale().y, rest.y * 0.6f, 1e-4f);
  EXPECT_NEAR(view.Model()->LocalScale().x, rest.x * 1.1f, 1e-4f);
  EXPECT_EQ(Live(shards), 10);
  EXPECT_EQ(shards.TemplateParts().Heavy->ParticleCount(), 10) << "frost shatters heavy";
  // AssignPieces was not called, so 10 is the number this body sheds without an assigned count.
  EXPECT_EQ(view.Released(), 10);
  int hidden = 0;
  // The lambda takes itself as an argument so that it can recurse through the children. Particle
  // systems are renderers too and are skipped, because only the body's solid parts have to be
  // hidden.
  const auto hide = [&hidden](const auto& self, const platform::GameObject& object) -> void {
    for (const auto* renderer : object.GetComponents<platform::Renderer>())
      if (dynamic_cast<const platform::ParticleSystem*>(renderer) == nullptr) {
        EXPECT_FALSE(renderer->Enabled()) << object.Name() << " shown after the break";
        ++hidden;
      }
    for (int i = 0; i < object.Transform().ChildCount(); ++i)
      self(self, object.Transform().Child(i).GameObject());
  };
  hide(hide, view.GameObject());
  // Without this the walk would also pass on a body in which it found no renderers.
  EXPECT_GT(hidden, 0);
  // The Ref reads null once the object is destroyed, so the test can ask about the body after it
  // is gone, when view can no longer be used.
  const platform::Ref<platform::GameObject> body(&view.GameObject());
  for (int i = 0; i < 23; ++i) Frame(16 + i);  // 0.967 s
  EXPECT_NE(body.Get(), nullptr);
  // Frame 30 since the death lands on 1 s itself and frame 31 is past it, so the check doesn't
  // hang on rounding at the limit.
  Frame(40);
  Frame(41);
  EXPECT_EQ(body.Get(), nullptr) << "gone at 1 s";
}

// A hit's colour flashes a body once a frame, whichever hit brings it;
// every colour a hit can bring fits in one frame.
TEST_F(EnemyViewTest, AHitColourFlashesABodyOnceAFrame) {
  EnemyView& view = Body(EnemyKind::Runner);
  namespace ElementPalette = presentation::ElementPalette;
  const platform::Color fire = ElementPalette::For(sim::Element::Fire, sim::ReactedState::None);
  const platform::Color frost = ElementPalette::For(sim::Element::Frost, sim::ReactedState::None);
  struct Step {
    std::uint32_t frame;
    platform::Color colour;
    bool first;
  };
  // Frame 1 takes fire and frost once each and refuses their repeats. Frame 2 starts afresh, so
  // both colours count as first again, in either order.
  const Step steps[] = {{1, fire, true},  {1, fire, false}, {1, frost, true}, {1, frost, false},
                        {2, frost, true}, {2, fire, true},  {2, fire, false}};
  for (const Step& step : steps)
    EXPECT_EQ(view.FirstFlashOf(step.frame, step.colour), step.first)
        << "frame " << step.frame << " colour " << step.colour.r << "," << step.colour.b;

  std::vector<platform::Color> all;
  for (int element = 0; element < 4; ++element)
    for (int reaction = 0; reaction < 5; ++reaction)
      all.push_back(ElementPalette::For(static_cast<sim::Element>(element),
                                        static_cast<sim::ReactedState>(reaction)));
  // 4 elements by 5 reactions give 20 colours, which must equal FlashColours. A new element or
  // reaction has to raise that constant along with these loops.
  ASSERT_EQ(all.size(), static_cast<std::size_t>(EnemyView::FlashColours));
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Different pairs may share a colour, so a colour counts as first only if it doesn't occur
    // earlier in the list.
    const bool seen = std::find(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(i),
                                all[i]) != all.begin() + static_cast<std::ptrdiff_t>(i);
    EXPECT_EQ(view.FirstFlashOf(3, all[i]), !seen) << "colour " << i;
  }
  for (const platform::Color& colour : all) EXPECT_FALSE(view.FirstFlashOf(3, colour));
  // The frame number stays 3 and fire was already used in it, so the flash can only be first again
  // because the reset forgot the colours.
  view.ResetForReuse();
  EXPECT_TRUE(view.FirstFlashOf(3, fire)) << "a kept body flashes as a new one";
}

TEST_F(EnemyViewTest, AnEliteSheds35PercentThenTheRest) {
  // The share is linear over the first two thirds of the 0.35 s break, up to 35%, and the other
  // 65% go in the last third. At 0.133 s it is 0.2, at 0.233 s 0.35 and at 0.35 s 1.
  EXPECT_FLOAT_EQ(EnemyView::EliteShare(0.0f), 0.0f);
  EXPECT_NEAR(EnemyView::EliteShare(0.35f * 2.0f / 3.0f * 0.2f / 0.35f), 0.2f, 1e-5f);
  EXPECT_NEAR(EnemyView::EliteShare(0.35f * 2.0f / 3.0f), 0.35f, 1e-5f);
  EXPECT_FLOAT_EQ(EnemyView::EliteShare(0.35f), 1.0f);
  EnemyView& view = Body(EnemyKind::Bruiser);
  presentation::DeathShards& shards = Shards();
  // The count is set before Die. With 20 pieces the slow part of the break sheds 7 and the last
  // third sheds 13.
  view.AssignPieces(20);
  view.Die(&shards, nullptr, 1.0f);
  // Serves as both the world tick and the number of frames since the death, so frame / 30 is the
  // corpse's age in seconds.
  int frame = 0;
  for (; frame < 16; ++frame) Frame(frame);  // 0.533 s: not yet breaking
  EXPECT_EQ(view.Released(), 0);
  Frame(frame++);  // 0.567 s: 0.028 s into the break
  EXPECT_GT(view.Released(), 0);
  EXPECT_LE(view.Released(), 4);
  // Now 25 frames in, about 0.295 s into the break. That is past its 0.233 s slow part, so at
  // least 7 of the 20 pieces are out.
  for (int i = 0; i < 8; ++i) Frame(frame++);  // 0.833 s
  EXPECT_GE(view.Released(), 7);
  // 28 frames are 0.933 s, about 0.395 s into a break of 0.35 s, so every piece has been shed.
  for (int i = 0; i < 3; ++i) Frame(frame++);  // 0.933 s
  EXPECT_EQ(view.Released(), 20);
  EXPECT_EQ(Live(shards), 20);
  EXPECT_TRUE(view.Broken());
}

TEST_F(EnemyViewTest, ASwellingCorpseNeverCrumbles) {
  EnemyView& view = Body(EnemyKind::Bruiser);
  presentation::DeathShards& shards = Shards();
  view.Die(&shards, nullptr, 1.0f);
  // Called after Die, it takes over from the usual death. The same kind of body starts to break
  // after about 0.54 s in the elite test, yet here it is whole after 2 s.
  view.Swell(0.6f);
  const platform::Ref<platform::GameObject> body(&view.GameObject());
  for (int i = 0; i < 60; ++i) Frame(i);  // 2 s
  EXPECT_TRUE(view.Swelling());
  EXPECT_FALSE(view.Broken());
  EXPECT_EQ(Live(shards), 0);
  EXPECT_NEAR(view.Model()->LocalScale().y, 1.35f, 1e-4f);
  // 80 frames are 2.67 s, past the 2.5 s a swollen corpse stays.
  for (int i = 0; i < 20; ++i) Frame(60 + i);
  EXPECT_EQ(body.Get(), nullptr) << "gone after 2.5 s";
}

TEST_F(EnemyViewTest, ADyingBodyIgnoresRequestsButItsFlashDecays) {
  EnemyView& view = Body(EnemyKind::Runner);
  view.Hit({1.0f, 0.2f, 0.1f, 1.0f}, 0.08f);
  EXPECT_FLOAT_EQ(view.FlashShown(), 1.0f);
  view.Die(nullptr, nullptr, 1.0f);
  // Requested after the death, so it must not replace the hit's colour, which the next line still
  // finds.
  view.StatusFlicker({0.0f, 1.0f, 0.0f, 1.0f});
  EXPECT_EQ(view.FlashColour(), (presentation::Colour{1.0f, 0.2f, 0.1f, 1.0f}));
  // Three frames are 0.1 s, past the 0.08 passed to Hit. Two would be only 0.067 s.
  Frame(1);
  Frame(2);
  Frame(3);
  EXPECT_FLOAT_EQ(view.FlashShown(), 0.0f);
}

TEST_F(EnemyViewTest, AMissingEnemyMakesTheFrameANoOp) {
  EnemyView& view = Body(EnemyKind::Runner);
  const platform::Vector3 before = view.Transform().Position();
  // The body stays bound to an id that no longer matches an enemy. The next frame must leave it
  // where it stands.
  World().Enemies.clear();
  Frame(5);
  EXPECT_EQ(view.Transform().Position(), before);
}

TEST_F(EnemyViewTest, MarkAndBrandSigilsLieUnderTheBodyWhileTheyLast) {
  EnemyView& view = Body(EnemyKind::Runner);
  Frame(10);
  EXPECT_EQ(view.MarkSigil(), nullptr) << "made only when first shown";
  // The two end ticks differ so that at tick 25 the brand is over while the mark still shows.
  Enemy().MarkEndTick = 40;
  Enemy().BrandEndTick = 25;
  Frame(11);
  ASSERT_NE(view.MarkSigil(), nullptr);
  ASSERT_NE(view.BrandSigil(), nullptr);
  EXPECT_EQ(view.MarkSigil()->GameObject().Name(), "MarkSigil");
  EXPECT_EQ(view.BrandSigil()->GameObject().Name(), "BrandSigil");
  const platform::Vector3 root = view.Transform().Position();
  const platform::Vector3 mark = view.MarkSigil()->Position();
  EXPECT_NEAR(mark.x, root.x, 1e-5f);
  EXPECT_NEAR(mark.z, root.z, 1e-5f);
  EXPECT_NEAR(mark.y, presentation::EnemyLook::MarkGroundRise, 1e-5f);
  // The brand is 0.8 of the mark's size; both pulse by the same clock.
  EXPECT_NEAR(view.BrandSigil()->LocalScale().x / view.MarkSigil()->LocalScale().x, 0.8f, 1e-4f);
  // The ground size is in world units, so it is divided by the body's world scale to compare with
  // a local scale. The tolerance of 4.1% leaves room for the pulse.
  const float size =
      presentation::EnemyLook::MarkGroundSize(view.Radius()) / view.Transform().LossyScale().x;
  EXPECT_NEAR(view.MarkSigil()->LocalScale().x, size, size * 0.041f);
  // Only the brand is recoloured; the mark keeps the material's own colour.
  const auto* brand = view.BrandSigil()->GameObject().GetComponent<platform::Renderer>();
  const auto* markRenderer = view.MarkSigil()->GameObject().GetComponent<platform::Renderer>();
  ASSERT_NE(brand, nullptr);
  EXPECT_TRUE(brand->GetPropertyBlock().Get("_Color").has_value());
  EXPECT_FALSE(markRenderer->GetPropertyBlock().Get("_Color").has_value());
  EXPECT_FALSE(markRenderer->CastShadows());
  Frame(25);
  EXPECT_TRUE(Active(view.MarkSigil()));
  EXPECT_FALSE(Active(view.BrandSigil())) << "an end tick equal to the tick is off";
  // The tick is 25 and the mark would last until 40, so it is the death that hides it, at once and
  // without another frame.
  view.Die(nullptr, nullptr, 1.0f);
  EXPECT_FALSE(Active(view.MarkSigil()));
}

TEST_F(EnemyViewTest, AnAnvilsHitsBrightenItsCracksInsteadOfFlashingIt) {
  EnemyView& view = Body(EnemyKind::Anvil);
  // A quarter of its health is left, so the crack net shows the lost share: 1 - 1/4 = 0.75.
  Enemy().Health = Enemy().MaxHealth / sim::SimScalar(4);
  Frame(5);
  const platform::Renderer& body = *view.TemplateParts().Body.front().Get();
  EXPECT_NEAR(Float(body, "_CrackNet"), 0.75f, 1e-4f);
  EXPECT_FLOAT_EQ(Float(body, "_CrackNetGlow"), 1.0f);
  EXPECT_FLOAT_EQ(Float(body, "_Cold"), 1.0f);
  view.Hit();
  Frame(6);
  // The ordinary flash stays at 0. The hit goes into the crack glow, which rises from 1 by 1.4
  // times the anvil's own flash.
  EXPECT_FLOAT_EQ(Float(body, "_FlashAmount"), 0.0f);
  EXPECT_GT(view.AnvilFlash(), 0.0f);
  EXPECT_NEAR(Float(body, "_CrackNetGlow"), 1.0f + 1.4f * view.AnvilFlash(), 1e-5f);
}

TEST_F(EnemyViewTest, AnAffinitySwapsTheBodysMaterialsAndBackWhenItGoes) {
  EnemyView& view = Body(EnemyKind::Bruiser);
  const platform::Renderer& torso = *view.TemplateParts().Body.front().Get();
  // A copy of the name taken before any affinity is set. Each later name must be this one plus a
  // single suffix, so going from Fire to Frost may not stack them, and None must bring back the
  // plain name.
  const std::string plain = torso.SharedMaterial()->Name();
  struct Step {
    sim::Element affinity;
    std::string suffix;
  };
  for (const Step& step : {Step{sim::Element::Fire, " Fire"}, Step{sim::Element::Frost, " Frost"},
                           Step{sim::Element::None, ""}}) {
    SCOPED_TRACE(step.suffix);
    Enemy().ElementalAffinity = step.affinity;
    Frame(3);
    EXPECT_EQ(torso.SharedMaterial()->Name(), plain + step.suffix);
  }
}

// Bound again with the affinity it already wears, a body is left as it is
// and matches a fresh copy of its template bound the same, renderer by
// renderer.
TEST_F(EnemyViewTest, ABodyBoundAgainWearsWhatAFreshCopyBoundTheSameWears) {
  for (const EnemyKind kind : {EnemyKind::Bruiser, EnemyKind::Runner, EnemyKind::Shielder}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EnemyView& again = Body(kind);
    // Body has already bound the view without this affinity. The second Bind puts Fire on, and the
    // third repeats it and must change nothing.
    Enemy().ElementalAffinity = sim::Element::Fire;
    again.Bind(loop.get(), Enemy().Id);
    // Holds the address of each renderer's material array. Equal contents would not show a
    // needless copy, but a changed address does.
    std::vector<const platform::MaterialPtr*> worn;
    for (const auto& ref : again.TemplateParts().Body) worn.push_back(ref->Materials().data());
    again.Bind(loop.get(), Enemy().Id);
    // Bound once, with the affinity there from the start, so it shows what the reused body should
    // look like.
    EnemyView& fresh = *platform::Assets::Instantiate(presentation::EnemyTemplateName(kind))
                            ->GetComponent<EnemyView>();
    fresh.Bind(loop.get(), Enemy().Id);
    const auto& left = again.TemplateParts().Body;
    const auto& right = fresh.TemplateParts().Body;
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
      EXPECT_EQ(left[i]->Materials(), right[i]->Materials()) << i;
      EXPECT_EQ(left[i]->Materials().data(), worn[i]) << "kept, not copied again";
      for (const char* name : {"_TintColor", "_TintStrength", "_RimColor", "_RimStrength"})
        EXPECT_EQ(left[i]->GetPropertyBlock().Get(name), right[i]->GetPropertyBlock().Get(name))
            << name;
    }
    if (kind == EnemyKind::Bruiser) {
      EXPECT_TRUE(left.front()->SharedMaterial()->Name().ends_with(" Fire"));
    }
  }
}

TEST_F(EnemyViewTest, ACrackleBurstsShockSparksOnceFromAnUnshockedBody) {
  EnemyView& view = Body(EnemyKind::Runner);
  const auto& order = presentation::EnemyStatusLook::Order;
  // Status emitters stand in the order of EnemyStatusLook::Order, so the index found there picks
  // the shock emitter. The search relies on Shocked being in that list.
  std::size_t shocked = 0;
  while (order[shocked] != presentation::StatusVisual::Shocked) ++shocked;
  platform::ParticleSystem& emitter = *view.TemplateParts().StatusEmitters[shocked].Get();
  view.Crackle();
  EXPECT_EQ(emitter.ParticleCount(), presentation::EnemyLook::CrackleParticles);
  EXPECT_FALSE(emitter.IsEmitting()) << "an unshocked body shows a single burst";
  view.Die(nullptr, nullptr, 1.0f);
  // Counted again after Die, so that only a change made by the second Crackle can fail the check.
  const int before = emitter.ParticleCount();
  view.Crackle();
  EXPECT_EQ(emitter.ParticleCount(), before) << "a dying body ignores it";
}

TEST(AnvilLook, AnvilsFaceAwayFromTheBossAndHitsBrightenTheirCracks) {
  // Two equal points give no direction, and the yaw falls back to 0. An offset along positive x
  // gives 90.
  EXPECT_FLOAT_EQ(presentation::AnvilLook::AnvilYaw(sim::Vec2(1, 2), sim::Vec2(1, 2)), 0.0f);
  EXPECT_NEAR(presentation::AnvilLook::AnvilYaw(sim::Vec2(0, 0), sim::Vec2(3, 0)), 90.0f, 1e-4f);
  // The glow is 1 + 1.4 times the flash, with the flash held between 0 and 1: -0.5 gives 1, 0.5
  // gives 1.7 and 3 gives 2.4.
  EXPECT_FLOAT_EQ(presentation::AnvilLook::AnvilCrackGlow(-0.5f), 1.0f);
  EXPECT_FLOAT_EQ(presentation::AnvilLook::AnvilCrackGlow(0.5f), 1.7f);
  EXPECT_FLOAT_EQ(presentation::AnvilLook::AnvilCrackGlow(3.0f), 2.4f);
}

TEST_F(EnemyViewTest, AKnockedBackEnemyIsCarriedWithoutWalking) {
  EnemyView& view = Body(EnemyKind::Bruiser);
  const sim::SimScalar step = sim::SimScalar(1) / sim::SimScalar(8);
  struct Case {
    const char* name;
    bool knocked;
  };
  for (const Case c : {Case{"knocked", true}, Case{"walking", false}}) {
    SCOPED_TRACE(c.name);
    // 1/8 m a tick along x, either walked or as the knockback's velocity.
    const sim::SimScalar perSecond = step / sim::Tuning::TickSeconds;
    // The share of knockback velocity left after one tick's decay. The enemy's velocity is set to
    // this reduced value while its position moves the full step, so the view has to undo the decay
    // to match the two.
    const sim::SimScalar retained = 1 - sim::Tuning::KnockbackDecay * sim::Tuning::TickSeconds;
    // Both cases move the enemy by the same amount and differ only in Velocity. Movement that the
    // knockback accounts for must not appear in DrawnVelocity, or a thrown enemy would seem to
    // walk.
    Enemy().Velocity = c.knocked ? sim::Vec2(perSecond * retained, 0) : sim::Vec2::Zero;
    // Twelve ticks give the drawn velocity time to settle. An eighth of a metre per tick is 3.75
    // m/s at 30 ticks a second, so the walking check of more than 2 leaves a wide margin.
    for (int t = 1; t <= 12; ++t) {
      Enemy().Position = Enemy().Position + sim::Vec2(step, 0);
      Frame(t);
    }
    if (c.knocked)
      EXPECT_NEAR(view.DrawnVelocity().x, 0.0f, 0.05f);
    else
      EXPECT_GT(view.DrawnVelocity().x, 2.0f);
  }
}

}  // namespace
