// The Warden's nova against a hand-made world shown through a loop: its
// pulses and fronts, the safe circles and the wave's holes, a view bound in
// the window, the domes rising, flashes off, a cancel, a dropped wind-up,
// the window's end, and the safe-circle globals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/kit/NovaClear.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningSpells.h"

namespace {

using presentation::WardenView;
using sim::AiAttack;
using sim::AiStage;
using sim::SimScalar;
using sim::Vec2;
namespace Look = presentation::WardenLook;

// One frame stands for one simulation tick at 30 per second, so the tick counts in the tests turn
// into seconds by dividing by 30: 9 ticks are 0.3 s.
constexpr double kTick = 1.0 / 30.0;
// The arena of a world without a room.
const float kReach = sim::ToSingle(sim::Tuning::BossArenaRadius);
constexpr int kEnd = 160;  // the window's end; it starts 60 ticks before
// Tick 100, which leaves room for the 60 ticks of wind-up before it, from tick 40 on.
constexpr int kStart = kEnd - 60;

// These values index Nova().Layers() through L(), so their order has to match the order of that
// array.
enum Layer { Flash = 0, Scorch, ScorchCore, Trail, Mid, Front };

// A property that was not set comes back as NaN, which fails EXPECT_EQ and EXPECT_NEAR alike, so a
// missing value can't pass for an expected 0. A property stored as another type makes std::get
// throw.
float FloatOf(const platform::MeshRenderer* r, const char* name) {
  const auto v = r->GetPropertyBlock().Get(name);
  return v ? std::get<float>(*v) : std::nanf("");
}
platform::Vector4 VectorOf(const platform::MeshRenderer* r, const char* name) {
  const auto v = r->GetPropertyBlock().Get(name);
  return v ? std::get<platform::Vector4>(*v) : platform::Vector4(std::nanf(""));
}
bool Active(const WardenView::Quad& q) { return q.Root->ActiveSelf(); }

class WardenNova : public ::testing::Test {
 protected:
  // Builds an enemy record and a Warden record joined by the enemy's id, but binds no view: some
  // tests bind before the window starts and others inside it. The marks and the rift set here are
  // the ones the expected offsets and distances are worked out from.
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::Warden, Vec2{}, sim::EnemyModifier::None);
    id = body.Id;
    world.Warden = std::make_unique<sim::WardenState>();
    Warden().EnemyId = id;
    Warden().Encounter = 1;
    Warden().Phase = sim::WardenPhase::Attuned;
    // Away from the origin, so that an offset from the centre and a world position give different
    // numbers and a mix-up shows.
    Warden().Rift = Vec2(SimScalar(2), SimScalar(-3));
    Marks({{0, 12}, {-10, -6}, {9, -8}});
    // The preference outlives a single test, so it is saved here and put back in TearDown, which
    // also runs after a failed ASSERT.
    flash = game::Preferences::Current().hitFlash;
  }
  void TearDown() override { game::Preferences::Current().hitFlash = flash; }

  // Overwrites the view pointer without destroying the earlier object; a test that binds twice has
  // to destroy the first view itself.
  void BindView() {
    view = &platform::GameObject::Create("Warden").AddComponent<WardenView>();
    view->Bind(&loop, id, &library, {}, {});
  }
  sim::WardenState& Warden() { return *world.Warden; }
  void Marks(std::initializer_list<std::pair<int, int>> marks) {
    Warden().Marks.clear();
    for (auto [x, y] : marks) Warden().Marks.push_back(Vec2(SimScalar(x), SimScalar(y)));
  }
  // Writes the record alone; the view gets to see the new state at the next Frame(). The attack
  // defaults to the nova, and tests pass None for a stage that no longer belongs to it.
  void State(AiStage stage, int start, int end, AiAttack attack = AiAttack::VelmoraNova) {
    Warden().Ai.State = sim::StateId(attack, stage);
    Warden().Ai.StateStartTick = start;
    Warden().Ai.StateEndTick = end;
  }
  // Ends on the very tick at which Window() starts, so going from one to the other leaves no gap.
  void WindUp() { State(AiStage::WindUp, kStart - 60, kStart); }
  void Window() { State(AiStage::Active, kStart, kEnd); }
  // One frame of a tick at the given world tick.
  void Frame(int tick) {
    world.Tick = tick;
    // The loop isn't advanced here: its presentation clocks are all set to the world's tick, so
    // what is shown belongs to exactly that tick.
    loop.SetGuestPresentationClocks(tick, tick, tick);
    // The host moves on by a single kTick however far the world tick jumps. Tests of a timed fade
    // therefore call Frame() once per tick instead of jumping to the end.
    host.Step(kTick);
  }
  const WardenView::Quad& L(Layer l) const { return view->Nova().Layers()[l]; }
  // The outer radius a layer was drawn at.
  float Outer(Layer l) const { return L(l).Fill->Transform().LocalScale().x * 0.5f; }
  float Alpha(Layer l) const { return VectorOf(L(l).Fill.Get(), "_Color").w; }
  // Counts the circle slots whose base is active, each bool adding 0 or 1.
  int Circles() const {
    int n = 0;
    for (int k = 0; k < presentation::WardenNova::Circles; ++k) n += Active(view->Nova().Base(k));
    return n;
  }
  // Looks at the wave's layers and not at the circles, so it can be false while Circles() is still
  // 3.
  bool AnyLayer() const {
    for (const WardenView::Quad& q : view->Nova().Layers())
      if (Active(q)) return true;
    return false;
  }

  // Members are destroyed in reverse order, so the host outlives the rest, and the world outlives
  // the loop that was given its address.
  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  WardenView* view = nullptr;
  game::FlashLevel flash{};
};

TEST_F(WardenNova, ATwoSecondWindowPulsesEveryTenTicksAndLaterFrontsRunFaster) {
  BindView();
  WindUp();
  Frame(kStart - 10);
  Window();
  // An alpha of 0 marks a front that must be hidden. Rows with a front of 0 and some alpha, such
  // as the one at 10 ticks, check the pulse number and leave the layers alone.
  struct Case {
    int elapsed;
    int pulse;
    float front;  // the front's radius as a share of the reach
    float alpha;  // the front's alpha
  };
  // The first front eases out to the edge over 0.6 s, later ones over 0.3 s
  // at 70 %: 1 - (1 - age / seconds)^3 of the reach.
  const float first3 = 1.0f - 125.0f / 216.0f;  // 0.1 s of 0.6
  // Half the time is left, and 0.5 cubed is 1/8, so the front stands at 0.875 of the reach.
  const float first9 = 1.0f - 1.0f / 8.0f;      // 0.3 s of 0.6
  // At 13 ticks, pulse 1 is 3 ticks old: a third of its 0.3 s has gone, 2/3 cubed is 8/27, and the
  // front stands at 19/27 of the reach.
  const float later3 = 1.0f - 8.0f / 27.0f;     // 0.1 s of 0.3
  const Case cases[] = {{0, 0, 0.0f, 1.0f},  {3, 0, first3, 1.0f},  {9, 0, first9, 1.0f},
                        {10, 1, 0.0f, 0.7f}, {13, 1, later3, 0.7f}, {23, 2, later3, 0.7f},
                        {50, 5, 0.0f, 0.7f}, {53, 5, later3, 0.7f}, {59, 5, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    Frame(kStart + c.elapsed);
    EXPECT_EQ(view->Nova().Pulse(), c.pulse);
    EXPECT_EQ(view->Nova().Pulse(), std::min(5, c.elapsed / 10));
    if (c.alpha == 0.0f) {
      EXPECT_FALSE(Active(L(Front))) << "the front has reached the edge";
    } else if (c.front > 0.0f) {
      ASSERT_TRUE(Active(L(Front)));
      EXPECT_NEAR(Outer(Front), c.front * kReach, 1e-3f);
      EXPECT_NEAR(Alpha(Front), c.alpha, 1e-4f);
      EXPECT_EQ(FloatOf(L(Front).Fill.Get(), "_Tri"), 1.0f);
      EXPECT_TRUE(Active(L(Mid)));
    }
  }
  // After it the window is over.
  State(AiStage::Recovery, kEnd, kEnd + 30);
  Frame(kEnd);
  // -1 stands for no pulse, since 0 is already the first one.
  EXPECT_EQ(view->Nova().Pulse(), -1);
}

TEST_F(WardenNova, TheWaveHasHolesOnlyAtTheFirstThreeMarks) {
  struct Case {
    int marks;
    int circles;
  };
  // The fourth mark, (5, 5), must add neither a circle nor a hole.
  for (const Case c : {Case{2, 2}, Case{3, 3}, Case{4, 3}}) {
    SCOPED_TRACE(c.marks);
    if (c.marks == 2) Marks({{0, 12}, {-10, -6}});
    if (c.marks == 3) Marks({{0, 12}, {-10, -6}, {9, -8}});
    if (c.marks == 4) Marks({{0, 12}, {-10, -6}, {9, -8}, {5, 5}});
    // The view of the previous case has to go first, so that each count of marks is read by a
    // newly bound view.
    if (view != nullptr) platform::Destroy(view->GameObject());
    BindView();
    Window();
    Frame(kStart + 5);
    EXPECT_EQ(Circles(), c.circles);
    for (int k = 0; k < presentation::WardenNova::Circles; ++k)
      EXPECT_EQ(Active(view->Nova().Shade(k)), k < c.circles);
    const platform::MeshRenderer* fill = L(Front).Fill.Get();
    EXPECT_EQ(FloatOf(fill, "_Shape"), 7.0f);
    // One hole radius per component, with 0 for an unused slot; w stays 0 even when there are four
    // marks.
    const platform::Vector4 radii = VectorOf(fill, "_Radii");
    EXPECT_EQ(radii.x, 4.0f);
    EXPECT_EQ(radii.y, 4.0f);
    EXPECT_EQ(radii.z, c.circles == 3 ? 4.0f : 0.0f);
    EXPECT_EQ(radii.w, 0.0f);
    // Offsets from the arena's centre (the rift's, without a room).
    EXPECT_EQ(VectorOf(fill, "_CapsuleB"), platform::Vector4(-12.0f, -3.0f, 0.0f, 0.0f));
    EXPECT_EQ(VectorOf(fill, "_CapsuleC"),
              c.circles == 3 ? platform::Vector4(7.0f, -5.0f, 0, 0) : platform::Vector4(0.0f));
  }
}

TEST_F(WardenNova, AViewBoundInTheWindowTakesMarksAndArenaFromTheState) {
  // Set before the view exists, so the view never sees the wind-up and has to take everything from
  // the running window.
  Window();
  BindView();
  Frame(kStart + 12);
  ASSERT_EQ(view->Nova().Marks().size(), 3u);
  EXPECT_EQ(view->Nova().Marks()[2], Vec2(SimScalar(9), SimScalar(-8)));
  EXPECT_EQ(view->Nova().Centre(), Warden().Rift);
  EXPECT_EQ(view->Nova().Reach(), kReach);
  EXPECT_EQ(view->Nova().Pulse(), 1);
  EXPECT_TRUE(Active(L(Front)));
  EXPECT_TRUE(Active(L(Scorch)));
  EXPECT_EQ(Circles(), 3);
}

TEST_F(WardenNova, DomesRiseFromFlatOver03SecondsAndFlareAsTheFrontCrosses) {
  // A death blast whose "Dome" child lends the domes its mesh.
  platform::Assets::RegisterTemplate("NovaTestBlast", [](platform::GameObject& root) {
    presentation::WardenBody::RegisterAssets();
    auto& dome = platform::GameObject::Create("Dome", &root.Transform());
    dome.AddComponent<platform::MeshRenderer>(
        platform::Assets::Find<platform::Mesh>("Sphere"),
        platform::Assets::Find<platform::Material>("WardenNovaDome"));
  });
  library.DeathBlast = "NovaTestBlast";
  BindView();
  WindUp();
  Frame(kStart - 20);
  ASSERT_NE(view->Nova().Dome(0), nullptr);
  // The height starts at a hundredth of the full 8 m, while the width is already twice the 4 m
  // safe radius.
  EXPECT_NEAR(view->Nova().Dome(0)->LocalScale().y, 0.01f * 8.0f, 1e-5f);
  EXPECT_EQ(view->Nova().Dome(0)->LocalScale().x, 8.0f);
  EXPECT_FALSE(AnyLayer()) << "no wave while it winds up";
  // Ten ticks are 0.33 s, just past the rise, so the height can be compared exactly.
  for (int t = 1; t <= 10; ++t) Frame(kStart - 20 + t);
  EXPECT_EQ(view->Nova().Dome(0)->LocalScale().y, 8.0f);
  const float calm =
      FloatOf(view->Nova().Dome(0)->GameObject().GetComponent<platform::MeshRenderer>(), "_Base");
  EXPECT_NEAR(calm, 0.03f, 1e-6f);
  // The first front reaches the dome at (0, 12), 15 m from the centre at the
  // latest by 9 ticks.
  Window();
  Frame(kStart + 9);
  EXPECT_GT(
      FloatOf(view->Nova().Dome(0)->GameObject().GetComponent<platform::MeshRenderer>(), "_Base"),
      calm + 0.1f);
}

TEST_F(WardenNova, WithFlashesOffNothingFlaresButTheWaveAndCirclesShow) {
  game::Preferences::Current().hitFlash = game::FlashLevel::Off;
  BindView();
  WindUp();
  // The view must see the wind-up's last tick and then the window, because the strike is the
  // change between the two.
  Frame(kStart - 1);
  // The strike: the wind-up ends into its window.
  Window();
  Frame(kStart);
  EXPECT_FALSE(Active(L(Flash)));
  Frame(kStart + 3);
  EXPECT_FALSE(Active(L(Flash)));
  EXPECT_TRUE(Active(L(Front)));
  EXPECT_EQ(Circles(), 3);
  // The value must be written as 0: a missing property would read as NaN and fail.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(FloatOf(view->Nova().Base(k).Fill.Get(), "_Flash"), 0.0f);
}

TEST_F(WardenNova, TheStrikeBurstsAFlashGrowingFromTwoMetres) {
  BindView();
  WindUp();
  Frame(kStart - 1);
  Window();
  Frame(kStart);
  ASSERT_TRUE(Active(L(Flash)));
  EXPECT_NEAR(Outer(Flash), 2.0f, 1e-4f);
  EXPECT_NEAR(Alpha(Flash), 1.0f, 1e-4f);
  // Eight ticks are 0.267 s, the first whole tick past the flash's end; seven would be 0.233 s.
  for (int t = 1; t <= 8; ++t) Frame(kStart + t);
  EXPECT_FALSE(Active(L(Flash))) << "over after 0.25 s";
}

TEST_F(WardenNova, ACancelHidesEverythingAtOnceAndADroppedWindUpFadesItsCircles) {
  BindView();
  WindUp();
  Frame(kStart - 30);
  ASSERT_EQ(Circles(), 3);
  view->OnTelegraphCancelled();
  // The record still says wind-up at this tick, so the cancel has to win over the state.
  Frame(kStart - 29);
  EXPECT_EQ(Circles(), 0);
  EXPECT_FALSE(view->Nova().Shown());

  // A wind-up that ends without its strike and without a cancel event.
  view->OnTelegraphStarted(2.0f);
  State(AiStage::WindUp, kStart - 20, kStart + 40);
  Frame(kStart - 20);
  // The attack changes to None well before the wind-up's end tick, and no window follows, so the
  // circles must start to fade from this frame at full alpha.
  State(AiStage::Staggered, kStart - 10, kStart + 40, AiAttack::None);
  Frame(kStart - 10);
  ASSERT_EQ(Circles(), 3);
  EXPECT_FALSE(AnyLayer());
  const float alpha = VectorOf(view->Nova().Base(0).Fill.Get(), "_Color").w;
  EXPECT_NEAR(alpha, 1.0f, 1e-4f);
  // That leaves 1 - 0.167 / 0.3, about 0.44 of the alpha.
  for (int t = 1; t <= 5; ++t) Frame(kStart - 10 + t);  // 5 / 30 s of 0.3 s
  EXPECT_NEAR(VectorOf(view->Nova().Base(0).Fill.Get(), "_Color").w, 1.0f - (5.0f / 30.0f) / 0.3f,
              1e-3f);
  for (int t = 1; t <= 5; ++t) Frame(kStart - 5 + t);
  EXPECT_EQ(Circles(), 0);
}

TEST_F(WardenNova, AfterTheWindowTheSustainAndCirclesFadeAndTheScorchLingers) {
  BindView();
  Window();
  Frame(kEnd - 1);
  State(AiStage::Recovery, kEnd, kEnd + 90, AiAttack::None);
  Frame(kEnd);  // the window's end is stamped here
  EXPECT_FALSE(Active(L(Front)));
  EXPECT_FALSE(Active(L(Trail)));
  // The sustain starts at 0.3 and is at half of that 9 ticks later, which makes it a fade of 0.6
  // s; the circles keep the same pace, twice as long as after a dropped wind-up.
  EXPECT_NEAR(Alpha(Mid), 0.3f, 1e-4f);
  EXPECT_NEAR(Outer(Mid), kReach, 1e-4f);
  for (int t = 1; t <= 9; ++t) Frame(kEnd + t);  // 0.3 s after
  EXPECT_NEAR(Alpha(Mid), 0.15f, 1e-3f);
  EXPECT_NEAR(VectorOf(view->Nova().Base(0).Fill.Get(), "_Color").w, 0.5f, 1e-3f);
  for (int t = 10; t <= 21; ++t) Frame(kEnd + t);  // 0.7 s after
  EXPECT_FALSE(Active(L(Mid)));
  EXPECT_TRUE(Active(L(Scorch)));
  for (int t = 22; t <= 43; ++t) Frame(kEnd + t);  // past 1.4 s
  EXPECT_FALSE(AnyLayer());
  EXPECT_EQ(Circles(), 0);
}

TEST_F(WardenNova, TheSafeCircleGlobalsFollowTheWardenAndGoOffInDeath) {
  namespace Clear = presentation::NovaClear;
  BindView();
  WindUp();
  Frame(kStart - 5);
  EXPECT_TRUE(Clear::Active());
  EXPECT_EQ(Clear::Circles()[1].z, 4.0f);
  // Another enemy's record publishes none.
  Warden().EnemyId = id + 1;
  // The view is still bound to the old id, so the record no longer matches it and the globals must
  // go off within this frame.
  Frame(kStart - 4);
  EXPECT_FALSE(Clear::Active());
  Warden().EnemyId = id;
  Frame(kStart - 3);
  ASSERT_TRUE(Clear::Active());
  view->Die();
  // Checked before another frame runs, so Die() itself has to clear them.
  EXPECT_FALSE(Clear::Active());
  Clear::Set(2);  // as if something published since
  Frame(kStart - 2);
  EXPECT_FALSE(Clear::Active()) << "the dead view switches them off every frame";
  EXPECT_FALSE(view->Nova().Shown());
}

TEST(WardenNovaLook, WaveAgeInvertsTheFrontAndDomesFlareWhileItCrosses) {
  for (const float seconds : {0.6f, 0.3f})
    for (const float a : {0.0f, 0.1f, 0.25f, seconds}) {
      const float r = Look::NovaWaveRadius(a, kReach, seconds);
      // Turning an age into a radius and back must give the same age, also at the very end, where
      // the front has reached the edge.
      EXPECT_NEAR(Look::NovaWaveAge(r, kReach, seconds), a, 1e-4f);
    }
  // A reach of 0 must give age 0 instead of a division by zero.
  EXPECT_EQ(Look::NovaWaveAge(5.0f, 0.0f), 0.0f);
  // A dome 10 m out, 4 m wide: the front crosses 6 m to 14 m.
  const float near = Look::NovaWaveAge(6.0f, kReach);
  const float far = Look::NovaWaveAge(14.0f, kReach);
  EXPECT_EQ(Look::NovaDomeFlare(near - 0.01f, 10.0f, 4.0f, kReach), 0.0f);
  EXPECT_EQ(Look::NovaDomeFlare(near, 10.0f, 4.0f, kReach), 1.0f);
  EXPECT_EQ(Look::NovaDomeFlare(far, 10.0f, 4.0f, kReach), 1.0f);
  // Once the front has left, the flare decays exponentially: 0.2 s later it is at 1/e, about 0.37.
  EXPECT_NEAR(Look::NovaDomeFlare(far + 0.2f, 10.0f, 4.0f, kReach), std::exp(-1.0f), 1e-5f);
  // The tint keeps luma and saturates the rest by 1.6, never below 0.
  const platform::Color fire = Look::Core(sim::Element::Fire);
  const platform::Color tint = Look::NovaWaveTint(sim::Element::Fire);
  const float luma = 0.3f * fire.r + 0.59f * fire.g + 0.11f * fire.b;
  EXPECT_NEAR(tint.r, luma + (fire.r - luma) * 1.6f, 1e-5f);
  // A channel under the luma is pushed further down: with a luma of 0.5, a channel of 0.1 would
  // come to -0.14 and is held at 0.
  EXPECT_GE(tint.b, 0.0f);
  EXPECT_EQ(tint.a, 1.0f);
}

}  // namespace
