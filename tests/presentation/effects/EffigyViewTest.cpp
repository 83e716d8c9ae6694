// The ice effigy: its look rules, the summon and pulse pairing, and its view
// over a small world: rise, rings, pips, lifeline, turning, endings, missing
// template parts and reuse from a pool.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/profile/Preferences.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/effects/EffigySummonMarks.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffigyLook.h"
#include "sim/Simulation.h"
#include "sim/combat/EffigySystem.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/EffigyHelpers.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;
using EffigyLook::Ending;
using sim::EndReason;
using sim::SimScalar;
using sim_testing::At;

// Needs the property to be set, as the result is dereferenced unchecked; std::get throws if it
// holds anything but a float.
float Fade(const platform::Renderer& renderer) {
  return std::get<float>(*renderer.GetPropertyBlock().Get("_Fade"));
}

// The burst amount is looked at before the reason. OwnerGone with amount 1 shatters though
// OwnerGone alone vanishes, and Expired with 0.5 still melts, so the limit lies above 0.5 and no
// higher than 1.
TEST(EffigyLookTest, AnEndEventEndsAndSoundsByItsBurstThenItsReason) {
  struct Case {
    SimScalar Amount;
    int Reason;
    Ending Expected;
    const char* Cue;
  };
  const Case cases[] = {
      {SimScalar::One, static_cast<int>(EndReason::OwnerGone), Ending::Shatter, "effigy.shatter"},
      {SimScalar(2), static_cast<int>(EndReason::Expired), Ending::Shatter, "effigy.shatter"},
      {SimScalar::Decimal("0.5"), static_cast<int>(EndReason::Expired), Ending::Melt,
       "effigy.melt"},
      {SimScalar::Zero, static_cast<int>(EndReason::Expired), Ending::Melt, "effigy.melt"},
      {SimScalar::Zero, static_cast<int>(EndReason::Wall), Ending::Vanish, ""},
      {SimScalar::Zero, static_cast<int>(EndReason::Spent), Ending::Melt, "effigy.melt"},
      {SimScalar::Zero, static_cast<int>(EndReason::Fired), Ending::Vanish, ""},
      {SimScalar::Zero, static_cast<int>(EndReason::Released), Ending::Melt, "effigy.melt"},
      {SimScalar::Zero, static_cast<int>(EndReason::None), Ending::Vanish, ""},
      {SimScalar::Zero, static_cast<int>(EndReason::OwnerGone), Ending::Vanish, ""},
      {SimScalar::Zero, 9, Ending::Vanish, ""},
  };
  // The event holds its reason as a plain int, which is why the table can also feed in a bare 9
  // and expect the quiet Vanish.
  for (const Case& c : cases) {
    const sim::SimEvent end{
        .Type = sim::SimEventType::EffigyEnded, .Other = c.Reason, .Amount = c.Amount};
    SCOPED_TRACE(testing::Message()
                 << "reason " << c.Reason << ", amount " << sim::ToSingle(c.Amount));
    EXPECT_EQ(EffigyLook::EndingOf(end), c.Expected);
    EXPECT_EQ(EffigyLook::EndCue(end), c.Cue);
  }
}

TEST(EffigyLookTest, AnyHealthLeftLightsAPipAndFullHealthLightsAll) {
  struct Case {
    float Fill;
    int Lit;
  };
  // The share of 12 pips is rounded up and held within 0 to 12: 0.51 gives 6.12 and lights 7,
  // 0.001 gives 0.012 and still lights 1, while exactly 1/12 lights 1 and not 2. A fill of 1.4
  // stops at 12 and -0.3 at 0.
  const Case cases[] = {{0.001f, 1}, {1.0f, 12}, {0.5f, 6},         {0.0f, 0},
                        {-0.3f, 0},  {0.51f, 7}, {1.0f / 12.0f, 1}, {1.4f, 12}};
  for (const Case& c : cases) EXPECT_EQ(EffigyLook::PipsLit(c.Fill, 12), c.Lit) << c.Fill;

  EXPECT_EQ(EffigyLook::HealthFill(nullptr), 0.0f);
  auto simulation = sim_testing::WorldBuilder().Build();
  sim::SimWorld& world = simulation->World();
  // A maximum of zero must give an empty bar instead of a division by zero.
  const auto none = sim_testing::PlaceEffigy(world, 1, At(0, 0), SimScalar(5), SimScalar::Zero);
  EXPECT_EQ(EffigyLook::HealthFill(none.get()), 0.0f);
  // PlaceEffigy takes the health first and then the maximum: 3 of 12 is a quarter, and the 20 of
  // 12 below is capped at 1.
  const auto quarter = sim_testing::PlaceEffigy(world, 2, At(0, 0), SimScalar(3), SimScalar(12));
  EXPECT_FLOAT_EQ(EffigyLook::HealthFill(quarter.get()), 0.25f);
  const auto over = sim_testing::PlaceEffigy(world, 3, At(0, 0), SimScalar(20), SimScalar(12));
  EXPECT_FLOAT_EQ(EffigyLook::HealthFill(over.get()), 1.0f);
}

TEST(EffigyLookTest, RingMeltAndTurnCurvesHitTheirEnds) {
  // The ring spreads fast and then slows: after 0.25 s it has 0.75 of its reach, while its alpha
  // has only fallen to half. The alpha is gone at 0.5 s.
  EXPECT_FLOAT_EQ(EffigyLook::SummonRingReach(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(EffigyLook::SummonRingReach(0.25f), 0.75f);
  EXPECT_FLOAT_EQ(EffigyLook::SummonRingReach(0.9f), 1.0f);
  // Ages below zero stand for a ring that isn't playing, so they draw nothing; age 0 is already at
  // full alpha.
  EXPECT_FLOAT_EQ(EffigyLook::SummonRingAlpha(-0.01f), 0.0f);
  EXPECT_FLOAT_EQ(EffigyLook::SummonRingAlpha(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(EffigyLook::SummonRingAlpha(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(EffigyLook::SummonRingAlpha(0.5f), 0.0f);
  EXPECT_FLOAT_EQ(EffigyLook::MeltHeight(0.0f), 1.0f);
  // 0.52 is the middle between the full height 1 and the 0.04 that a finished melt rests at.
  EXPECT_FLOAT_EQ(EffigyLook::MeltHeight(0.45f), 0.52f);
  EXPECT_NEAR(EffigyLook::MeltHeight(5.0f), 0.04f, 1e-6f);
  EXPECT_FLOAT_EQ(EffigyLook::YawOf(1.0f, 0.0f, 7.0f), 90.0f);
  // A zero direction has no angle, so the third argument, the present yaw, is kept.
  EXPECT_FLOAT_EQ(EffigyLook::YawOf(0.0f, 0.0f, 7.0f), 7.0f);
  // The short way round, and no turn without time.
  EXPECT_NEAR(EffigyLook::TurnToward(170.0f, -170.0f, 100.0f), 190.0f, 1e-3f);
  // The result isn't wrapped into -180 to 180: going from -170 to 170 the short way is 20 degrees
  // down and ends at -190.
  EXPECT_NEAR(EffigyLook::TurnToward(-170.0f, 170.0f, 100.0f), -190.0f, 1e-3f);
  EXPECT_FLOAT_EQ(EffigyLook::TurnToward(10.0f, 90.0f, -1.0f), 10.0f);
  // The turn eases with a time constant of 0.15 s, so one such span covers 1 - 1/e of the way,
  // about 56.9 of the 90 degrees.
  EXPECT_NEAR(EffigyLook::TurnToward(0.0f, 90.0f, 0.15f), 90.0f * (1.0f - std::exp(-1.0f)), 1e-3f);
}

// Summons are counted per owner and a claim uses one up. Two summons of owner 1 therefore cover
// pulses 12 and 13, and pulse 14 finds nothing left.
TEST(EffigySummonMarksTest, EachSummonClaimsOneOfItsOwnersPulsesInItsFrame) {
  // The temporary pointer lives until the end of the statement that calls it, long enough for
  // Claim to read the effect.
  auto pulse = [](int id, int owner, bool isPulse) {
    auto e = std::make_shared<sim::EffectState>();
    e->Id = id;
    e->OwnerId = owner;
    e->EffigyPulse = isPulse;
    return e;
  };
  EffigySummonMarks marks;
  marks.BeginFrame();
  marks.Summoned(1);
  marks.Summoned(1);
  // An effect that is no pulse, a pulse of another owner and a null are all refused without using
  // up a summon; otherwise the two claims that follow would fail.
  EXPECT_FALSE(marks.Claim(pulse(10, 1, false).get()));
  EXPECT_FALSE(marks.Claim(pulse(11, 2, true).get()));
  EXPECT_FALSE(marks.Claim(nullptr));
  EXPECT_TRUE(marks.Claim(pulse(12, 1, true).get()));
  EXPECT_TRUE(marks.Claim(pulse(13, 1, true).get()));
  EXPECT_FALSE(marks.Claim(pulse(14, 1, true).get()));
  EXPECT_TRUE(marks.IsSummonHit(12));
  EXPECT_TRUE(marks.IsSummonHit(13));
  EXPECT_FALSE(marks.IsSummonHit(14));
  // Forgetting one pulse drops its mark alone; Reset at the end clears the one for 13 too.
  marks.Forget(12);
  EXPECT_FALSE(marks.IsSummonHit(12));
  // A summon waits no longer than its frame.
  marks.Summoned(1);
  marks.BeginFrame();
  EXPECT_FALSE(marks.Claim(pulse(15, 1, true).get()));
  marks.Reset();
  EXPECT_FALSE(marks.IsSummonHit(13));
}

// A caster in seat 1 with an ice effigy in slot 1, a second player at
// (0, 30), the catalogue's effect library.
class EffigyViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = EffectCatalogue();
    sim_ = sim_testing::WorldBuilder().Player(At(0, 0)).Player(At(0, 30)).Build();
    Caster().Slots[1] = sim::AbilityId::IceEffigy;
    // An effigy summoned by the caster stands at this point, 5 m from the caster at the origin.
    // The distances in the lifeline tests build on it.
    Caster().AimPoint = At(5, 0);
    World().Tick = 10;
  }
  // Destroy only marks an object, and the step afterwards carries it out. A view that removes
  // itself during a test must be taken off made_ first, or this loop would follow a dangling
  // pointer.
  void TearDown() override {
    for (platform::GameObject* object : made_)
      if (object != nullptr) platform::Destroy(*object);
    host_.Step(1.0 / 60.0);
  }

  sim::SimWorld& World() { return sim_->World(); }
  sim::PlayerState& Caster() { return *World().Players[0]; }

  // Seats the rules before the summon so that the new effigy is made with them, then returns the
  // last entry of the list. The pointer is const; a test that changes health goes through
  // World().Effigies.back() instead.
  std::shared_ptr<const sim::EffigyState> Summon(std::vector<sim::RuleId> rules = {}) {
    sim_testing::SeatMember(World(), Caster().Id, std::move(rules));
    sim::EffigySystem::Summon(World(), Caster(), 1,
                              sim::AbilityCatalog::Get(sim::AbilityId::IceEffigy));
    return World().Effigies.back();
  }

  // Puts the view on the cleanup list. A taunt radius above zero makes it a fresh summon that
  // rises under a ring, and zero makes it an effigy found standing.
  EffigyView& Make(std::shared_ptr<const sim::EffigyState> state, float taunt, float alpha = 1.0f) {
    EffigyView* view = EffigyView::Create(library_.get(), nullptr, std::move(state), taunt, alpha);
    EXPECT_NE(view, nullptr);
    made_.push_back(&view->GameObject());
    return *view;
  }

  // Declared first and so destroyed last: the library, the simulation and the list all go while
  // the platform still exists.
  platform::Platform host_;
  std::shared_ptr<const EffectLibrary> library_;
  std::unique_ptr<sim::Simulation> sim_;
  std::vector<platform::GameObject*> made_;
};

TEST_F(EffigyViewTest, NoViewWithoutTheLibraryItsTemplateOrAState) {
  const auto state = Summon();
  EXPECT_EQ(EffigyView::Create(nullptr, nullptr, state, 0.0f, 1.0f), nullptr);
  EXPECT_EQ(EffigyView::Create(library_.get(), nullptr, nullptr, 0.0f, 1.0f), nullptr);
  // A library with no effigy template named in it is refused like a missing library.
  EffectLibrary bare;
  EXPECT_EQ(EffigyView::Create(&bare, nullptr, state, 0.0f, 1.0f), nullptr);
}

TEST_F(EffigyViewTest, AFoundEffigyStandsAtOnceAndShowsNoRingUntilAPulse) {
  const auto state = Summon();
  EffigyView& view = Make(state, 0.0f);
  // The sim's second coordinate becomes the scene's z, so the aim point (5, 0) lands at (5, 0, 0).
  EXPECT_EQ(view.Transform().Position(), platform::Vector3(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(view.Figure->LocalScale(), platform::Vector3(1.0f));
  // Forty frames are about 0.67 s, longer than a ring's 0.5 s, so a ring that had been started
  // would have shown and gone.
  for (int i = 0; i < 40; ++i) view.Step(1.0f / 60.0f);
  EXPECT_FALSE(view.TauntRing->Enabled());
  EXPECT_LT(view.TauntAge(), 0.0f);
  EXPECT_TRUE(view.FootRing->Enabled());

  // A pulse of this effigy restarts its ring at the pulse's radius.
  auto pulse = std::make_shared<sim::EffectState>();
  pulse->OwnerId = state->OwnerId;
  pulse->Position = state->Position;
  pulse->Radius = SimScalar(4);
  pulse->EffigyPulse = true;
  const EffigyView::Views views{{state->Id, &view}};
  // The copy differs in its position alone. A pulse of the same owner one metre away must not
  // start the ring, so the owner is not enough to match by.
  auto elsewhere = pulse->Clone();
  elsewhere->Position = At(6, 0);
  EffigyView::PlayPulse(views, &World(), elsewhere.get());
  EXPECT_LT(view.TauntAge(), 0.0f);
  EffigyView::PlayPulse(views, &World(), pulse.get());
  EXPECT_FLOAT_EQ(view.TauntRadius(), 4.0f);
  view.Step(0.25f);
  EXPECT_TRUE(view.TauntRing->Enabled());
  // Reach 0.75 of 4 m: a quad 6 m across.
  EXPECT_FLOAT_EQ(view.TauntRing->Transform().LocalScale().x, 6.0f);
  // Brings the ring's age to 0.55 s, just past its 0.5 s of life.
  view.Step(0.3f);
  EXPECT_FALSE(view.TauntRing->Enabled());
}

TEST_F(EffigyViewTest, ASummonRisesWithAnOvershootUnderItsRing) {
  EffigyView& view = Make(Summon(), 3.0f, 0.5f);
  // The rise starts from a sliver, not from zero height.
  EXPECT_FLOAT_EQ(view.Figure->LocalScale().y, 0.02f);
  EXPECT_TRUE(view.TauntRing->Enabled());
  view.Step(0.2f);
  // The rise takes 0.3 s, so 0.2 s is two thirds of it. The height is then 0.866 * (1 + 0.12 *
  // 0.866), about 0.956: still short of full size.
  const float r = 0.2f / 0.3f;
  const float pi = 3.14159265f;
  EXPECT_NEAR(view.Figure->LocalScale().y, std::sin(r * pi / 2) * (1 + 0.12f * std::sin(r * pi)),
              1e-5f);
  // At 0.25 s the same curve gives 0.966 * 1.06, about 1.02, which is the overshoot above full
  // height.
  view.Step(0.05f);
  EXPECT_GT(view.Figure->LocalScale().y, 1.0f);
  view.Step(0.2f);
  EXPECT_FLOAT_EQ(view.Figure->LocalScale().y, 1.0f);
  EXPECT_FLOAT_EQ(Fade(*view.FigureRenderer), 0.5f);
  // The light is dimmed by the view's alpha as well as the figure's fade: 0.8 at alpha 0.5 means
  // 1.6 at full strength.
  EXPECT_FLOAT_EQ(view.FigureLight->Intensity(), 0.8f);
}

TEST_F(EffigyViewTest, PipsFollowHealthAndHitsFlashUntilTheEnd) {
  const auto state = Summon();
  EffigyView& view = Make(state, 0.0f);
  // The view was given this same state through a const pointer, so a change made here is what it
  // reads on its next step.
  auto& live = *World().Effigies.back();
  live.Health = live.MaxHealth * SimScalar::Decimal("0.5");
  // One second in thirty steps, so that the pips have settled before they are counted; half of 12
  // leaves 6.
  for (int i = 0; i < 30; ++i) view.Step(1.0f / 30.0f);
  int lit = 0;
  for (const auto& pip : view.PipNodes) lit += pip->GameObject().ActiveSelf() ? 1 : 0;
  EXPECT_EQ(lit, 6);

  view.Hit(false);
  EXPECT_FLOAT_EQ(view.Flash(), 1.0f);
  view.Step(0.1f);
  // The flash loses 4 per second: 0.1 s takes it from 1 to 0.6.
  EXPECT_FLOAT_EQ(view.Flash(), 0.6f);
  // The shader receives the flash at 0.85 of its value and scaled by the player's preference. The
  // scale is read here and not taken to be 1, so the test holds under other settings.
  EXPECT_FLOAT_EQ(std::get<float>(*view.FigureRenderer->GetPropertyBlock().Get("_Flash")),
                  0.6f * 0.85f * game::Preferences::FlashScale());
  // A hit also squashes the figure, which is still below its full height 0.1 s later.
  EXPECT_LT(view.Figure->LocalScale().y, 1.0f);

  view.End(Ending::Melt);
  EXPECT_TRUE(view.Ended());
  EXPECT_FALSE(view.FootRing->Enabled());
  // Once the view has ended, a hit no longer restarts the flash, which stays at the 0.6 it had.
  view.Hit(true);
  EXPECT_FLOAT_EQ(view.Flash(), 0.6f);
  view.End(Ending::Shatter);  // ignored: ended once
  view.Step(0.45f);
  // The first ending holds: the figure follows the melt curve to its middle height at 0.45 s and
  // widens to 1.24 as it sinks.
  EXPECT_FLOAT_EQ(view.Figure->LocalScale().y, 0.52f);
  EXPECT_FLOAT_EQ(view.Figure->LocalScale().x, 1.24f);
}

// The lifeline's range ring is the owner's alone; the ribbon is everyone's.
TEST_F(EffigyViewTest, OnlyTheOwnerSeesTheLifelineRangeRing) {
  const auto state = Summon({sim::RuleId::Lifeline});
  const int owner = state->OwnerId;
  const int other = World().Players[1]->Id;
  // Two views of one state stand in for two screens. The last argument of Face is the id of the
  // player looking, and it alone tells them apart.
  EffigyView& mine = Make(state, 0.0f);
  EffigyView& theirs = Make(state, 0.0f);
  // 9 m from the effigy: near the 10 m edge of the reach.
  Caster().Position = At(-4, 0);
  for (int i = 0; i < 5; ++i) {
    mine.Face(&World(), {}, 1.0f / 60.0f, owner);
    theirs.Face(&World(), {}, 1.0f / 60.0f, other);
  }
  ASSERT_NE(mine.LifelineRing(), nullptr);
  EXPECT_TRUE(mine.LifelineRing()->Enabled());
  EXPECT_EQ(mine.LifelineRing()->GameObject().Name(), "Lifeline Range");
  // The ring is a quad scaled to its diameter, so a reach of 10 m gives 20.
  EXPECT_FLOAT_EQ(mine.LifelineRing()->Transform().LocalScale().x, 20.0f);
  // Null and not just hidden: the ring is never made for a player who doesn't own the effigy.
  EXPECT_EQ(theirs.LifelineRing(), nullptr);
  ASSERT_NE(mine.Lifeline(), nullptr);
  ASSERT_NE(theirs.Lifeline(), nullptr);
  EXPECT_TRUE(theirs.Lifeline()->Visible());

  // The link breaks: the owner's ring flashes, the other still sees none,
  // and a redirected hit leaves no pulse behind.
  Caster().Position = At(-6, 0);
  // The caster now stands 11 m from the effigy, outside the 10 m reach. This hit is redirected
  // over the line just before the break is seen.
  theirs.Hit(true);
  mine.Face(&World(), {}, 1.0f / 60.0f, owner);
  theirs.Face(&World(), {}, 1.0f / 60.0f, other);
  // Breaking the link sets the edge pulse to its full 1.
  EXPECT_FLOAT_EQ(mine.LifelineEdgePulse(), 1.0f);
  EXPECT_EQ(theirs.LifelineRing(), nullptr);
  EXPECT_FALSE(theirs.Lifeline()->Visible());
  // Minus infinity is the value for no hit at all, so the hit taken above has been dropped with
  // the broken link.
  EXPECT_EQ(theirs.LifelineHitAt(), -std::numeric_limits<float>::infinity());
}

TEST_F(EffigyViewTest, ASentinelEffigyFacesTheNewestFreshShot) {
  const auto state = Summon({sim::RuleId::Sentinel});
  EffigyView& view = Make(state, 0.0f);
  // Builds a projectile that counts as this effigy's own: same owner, the effigy's ability as its
  // source, and a start in the current tick, which makes it fresh.
  auto shot = [&](int id, sim::Vec2 direction) {
    auto e = std::make_shared<sim::EffectState>();
    e->Id = id;
    e->OwnerId = state->OwnerId;
    e->Source = sim::AbilityId::IceEffigy;
    e->Body = sim::Body::Projectile;
    e->Position = state->Position;
    e->PreviousPosition = state->Position;
    e->Direction = direction;
    e->StartTick = World().Tick;
    World().Effects.push_back(e);
  };
  // Both shots are equally fresh and point different ways, so the yaw shows which one was chosen:
  // 900 would give 90 degrees, 901 gives 180.
  shot(900, At(1, 0));
  shot(901, At(0, -1));
  view.Face(&World(), {}, 1.0f / 60.0f, 0);
  EXPECT_EQ(view.LastShotId(), 901);
  // The match is exact after a single frame of 1/60 s, which leaves no room for easing toward the
  // shot.
  EXPECT_FLOAT_EQ(view.Yaw(), 180.0f);
}

// Each missing part of the template skips its own step and no other.
TEST_F(EffigyViewTest, MissingTemplatePartsSkipOnlyTheirOwnStep) {
  enum Part { Figure, Pips, Foot, Taunt, Light, Rise };
  for (const Part missing : {Figure, Pips, Foot, Taunt, Light, Rise}) {
    SCOPED_TRACE(testing::Message() << "without part " << missing);
    // Each round registers its template under its own name, so no round can pick up the one from a
    // round before.
    const std::string name = "Test/Effigy " + std::to_string(missing);
    // The part is captured by value because the builder is kept under the name and runs later,
    // when Create asks for a copy.
    platform::Assets::RegisterTemplate(name, [missing](platform::GameObject& root) {
      auto& view = root.AddComponent<EffigyView>();
      auto quad = [&root](const char* part) -> platform::Renderer& {
        platform::GameObject& object = platform::GameObject::Create(part, &root.Transform());
        return object.AddComponent<platform::MeshRenderer>(
            platform::Assets::Find<platform::Mesh>("Quad"),
            std::make_shared<platform::Material>(platform::EffectShaders::GroundFx, part));
      };
      if (missing != Figure) {
        platform::Renderer& body = quad("Figure");
        view.Figure = &body.Transform();
        view.FigureRenderer = &body;
      }
      if (missing != Pips)
        for (int i = 0; i < EffigyView::Pips; ++i)
          view.PipNodes.emplace_back(
              &platform::GameObject::Create("Pip", &root.Transform()).Transform());
      if (missing != Foot) view.FootRing = &quad("Foot");
      if (missing != Taunt) view.TauntRing = &quad("Taunt");
      if (missing != Light)
        view.FigureLight = &platform::GameObject::Create("Light", &root.Transform())
                                .AddComponent<platform::Light>(platform::LightType::Point);
      if (missing != Rise)
        view.RiseFrost = &platform::GameObject::Create("Rise", &root.Transform())
                              .AddComponent<platform::ParticleSystem>();
    });
    EffectLibrary library = *library_;
    // Only the copied library points at the incomplete template; everything else still comes from
    // the catalogue.
    library.Effigy = name;
    const auto state = Summon({sim::RuleId::Lifeline});
    auto& live = *World().Effigies.back();
    // A quarter of 12 pips leaves the 3 that are counted below.
    live.Health = live.MaxHealth * SimScalar::Decimal("0.25");
    // The taunt radius of 2 starts both the rise and the ring, so that a missing part is met on
    // those paths as well.
    EffigyView* made = EffigyView::Create(&library, nullptr, state, 2.0f, 1.0f);
    ASSERT_NE(made, nullptr);
    EffigyView& view = *made;
    made_.push_back(&view.GameObject());
    Caster().Position = At(-4, 0);
    // Twenty frames are a third of a second: past the 0.3 s rise and inside the 0.5 s ring, so a
    // taunt ring that exists must still be on. The caster at 9 m keeps the lifeline linked.
    for (int i = 0; i < 20; ++i) {
      view.Step(1.0f / 60.0f);
      view.Face(&World(), {}, 1.0f / 60.0f, state->OwnerId);
    }
    view.Hit(true);
    if (missing != Figure) {
      EXPECT_GT(view.Figure->LocalScale().y, 0.5f);
    }
    if (missing != Pips) {
      int lit = 0;
      for (const auto& pip : view.PipNodes) lit += pip->GameObject().ActiveSelf() ? 1 : 0;
      EXPECT_EQ(lit, 3);
    }
    if (missing != Foot) {
      EXPECT_TRUE(view.FootRing->Enabled());
    }
    if (missing != Taunt) {
      EXPECT_TRUE(view.TauntRing->Enabled());
    }
    // The range ring is a copy of the taunt ring, drawn with the lifeline.
    EXPECT_EQ(view.LifelineRing() != nullptr, missing != Taunt && missing != Figure);
    // The lifeline hangs on the figure, so without a figure there is no ribbon and no range ring
    // either.
    if (missing != Figure) {
      ASSERT_NE(view.Lifeline(), nullptr);
      EXPECT_TRUE(view.Lifeline()->Visible());
    } else {
      EXPECT_EQ(view.Lifeline(), nullptr);
    }
    view.End(Ending::Melt);
    view.Step(0.45f);
    if (missing != Figure) {
      EXPECT_FLOAT_EQ(view.Figure->LocalScale().y, 0.52f);
    }
    // Leaves the world empty of effigies for the next round, whose Summon adds its own.
    World().Effigies.clear();
  }
}

// A view taken again from the pool starts from its template, whatever its
// last effigy left: alpha, dimmed frost, light, rings, pips, melt, lifeline.
TEST_F(EffigyViewTest, AViewReusedFromAPoolKeepsNothingOfItsLastEffect) {
  platform::GameObject& parent = platform::GameObject::Create("Effigies");
  // Only the parent goes on the cleanup list; the pooled view is not added by itself.
  made_.push_back(&parent);
  ViewPool<EffigyView> pool(library_->Effigy, &parent.Transform());
  const auto first = Summon({sim::RuleId::Lifeline, sim::RuleId::Sentinel});
  EffigyView* used = EffigyView::Create(library_.get(), pool, first, 3.0f, 0.4f);
  ASSERT_NE(used, nullptr);
  // The view was made at alpha 0.4, so dividing by it gives back the template's own strength. The
  // same is done for the frost's start colour, and both are compared after the reuse.
  const float authoredLight = used->FigureLight->Intensity() / 0.4f;
  const float riseAlpha = used->RiseFrost->Main().StartColor.Evaluate(0.0f).a / 0.4f;
  auto& live = *World().Effigies.back();
  // A tenth of the health lights only 2 of the 12 pips, so pips left dark by the first effigy
  // would be noticed on the second.
  live.Health = live.MaxHealth / SimScalar(10);
  Caster().Position = At(-4, 0);
  for (int i = 0; i < 10; ++i) {
    used->Step(1.0f / 30.0f);
    used->Face(&World(), {}, 1.0f / 30.0f, first->OwnerId);
  }
  used->Hit(true);
  used->End(Ending::Melt);
  // A melt takes about a second before the view is handed back; 70 frames allow 1.17 s, and the
  // check afterwards fails if it is still active.
  for (int i = 0; i < 70 && used->GameObject().ActiveSelf(); ++i) host_.Step(1.0 / 60.0);
  ASSERT_FALSE(used->GameObject().ActiveSelf());

  World().Effigies.clear();
  // Full health and no rules: the second effigy gives no cause for a dark pip or a lifeline.
  const auto second =
      sim_testing::PlaceEffigy(World(), 77, At(-2, 3), SimScalar(40), SimScalar(40));
  EffigyView* again = EffigyView::Create(library_.get(), pool, second, 0.0f, 1.0f);
  // The same address proves that the pool gave back the used view, without which the checks below
  // would say nothing about a reset.
  ASSERT_EQ(again, used);
  EXPECT_TRUE(again->GameObject().ActiveSelf());
  EXPECT_EQ(again->State(), second.get());
  EXPECT_FALSE(again->Ended());
  EXPECT_LT(again->MeltAge(), 0.0f);
  EXPECT_LT(again->TauntAge(), 0.0f);
  EXPECT_FLOAT_EQ(again->Flash(), 0.0f);
  EXPECT_FLOAT_EQ(again->Alpha(), 1.0f);
  EXPECT_EQ(again->LifelineHitAt(), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(again->LastShotId(), -1);
  EXPECT_EQ(again->Transform().Position(), platform::Vector3(-2.0f, 0.0f, 3.0f));
  EXPECT_EQ(again->Figure->LocalScale(), platform::Vector3(1.0f));
  EXPECT_FLOAT_EQ(again->FigureLight->Intensity(), authoredLight);
  EXPECT_FLOAT_EQ(again->RiseFrost->Main().StartColor.Evaluate(0.0f).a, riseAlpha);
  EXPECT_FLOAT_EQ(Fade(*again->FigureRenderer), 1.0f);
  // Particles fade by their colour alone: their shader has no "_Fade".
  EXPECT_FALSE(again->RiseFrost->GetPropertyBlock().Get("_Fade"));
  EXPECT_TRUE(again->FootRing->Enabled());
  EXPECT_FALSE(again->TauntRing->Enabled());
  // The ring and the ribbon built for the first effigy are kept for later use and only switched
  // off.
  ASSERT_NE(again->LifelineRing(), nullptr);
  EXPECT_FALSE(again->LifelineRing()->Enabled());
  ASSERT_NE(again->Lifeline(), nullptr);
  EXPECT_FALSE(again->Lifeline()->Visible());
  for (const auto& pip : again->PipNodes) {
    EXPECT_TRUE(pip->GameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(pip->LocalScale().x, 1.0f);
  }
}

TEST_F(EffigyViewTest, AShatterCracksAndGoesAtOnceAMeltLingersASecond) {
  EffigyView& shattered = Make(Summon(), 0.0f);
  // Counts by name among all one-shots. The test compares with an earlier count because others may
  // already be in the scene.
  const auto cracks = [] {
    int count = 0;
    for (OneShotEffect* shot : platform::Objects::FindAll<OneShotEffect>())
      if (shot->GameObject().Name().find("Effigy Crack") != std::string::npos) ++count;
    return count;
  };
  const int before = cracks();
  shattered.End(Ending::Shatter);
  EXPECT_EQ(cracks(), before + 1);
  // Made without a pool, the shattered view is removed by the step below, so its pointer has to
  // leave the cleanup list first.
  made_.pop_back();
  host_.Step(1.0 / 60.0);

  EffigyView& melting = Make(Summon(), 0.0f);
  const platform::Ref<EffigyView> ref(&melting);
  melting.End(Ending::Melt);
  // Half a second into the melt the view must still exist. The next step passes one second, and
  // the short one after it lets the destruction take effect.
  host_.Step(0.5);
  EXPECT_NE(ref.Get(), nullptr);
  host_.Step(0.6);
  host_.Step(1.0 / 60.0);
  EXPECT_EQ(ref.Get(), nullptr);
  made_.pop_back();
}

}  // namespace
