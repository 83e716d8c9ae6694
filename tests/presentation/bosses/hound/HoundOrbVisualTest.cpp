// The Hound's lightning orbs: three filament rings of the orb's 2 m radius
// (a pending orb's 0.76 to 0.84 of it and thinner) turned by time and index
// and flickering 17 times a second, the storm gather at the centre restarted
// only when the orb reappears, and what is left without a gather or rings;
// then the attack effects showing one orb per live storm orb and the howl's
// charge orbs on the first mark of each pair.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "presentation/bosses/hound/HoundAttackEffects.h"
#include "presentation/bosses/hound/HoundOrbVisual.h"
#include "presentation/bosses/hound/HoundStormEffects.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/kit/Lightning.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace {

using platform::Transform;
using platform::Vector3;
using presentation::HoundAttackEffects;
using presentation::HoundOrbVisual;
using presentation::HoundStormEffects;

// The second component lands on world z, not height: an orb at V(-3, 1) is expected at x -3, z 1,
// with 2.12 m supplied as its y.
sim::Vec2 V(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

void ExpectNear(Vector3 a, Vector3 b, float within = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, within);
  EXPECT_NEAR(a.y, b.y, within);
  EXPECT_NEAR(a.z, b.z, within);
}

// Reads the object's own flag and ignores its parents, so it tells whether this orb was switched
// on or off itself. A null transform counts as inactive.
bool Active(const Transform* t) { return t != nullptr && t->GameObject().ActiveSelf(); }

// The particle system is looked up under the gather's "Hand" child, with true passed so that
// inactive objects are searched too. That matters because tests fetch it before the first Show,
// while the orb's root is still off. Without a gather or a hand the result is null.
platform::ParticleSystem* Glow(const HoundOrbVisual& orb) {
  Transform* hand = orb.Gather() != nullptr ? orb.Gather()->Transform().Find("Hand") : nullptr;
  return hand != nullptr ? hand->GameObject().GetComponentInChildren<platform::ParticleSystem>(true)
                         : nullptr;
}

// Members are destroyed in reverse order, so the storm goes before the library it was given as a
// raw pointer, and the platform host goes last. Keep that order when adding fields. The holder is
// only a plain pointer, which the fixture never deletes.
class HoundOrbVisualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StandInAssets::Register();
    host.Step(1.0 / 60.0);
    effects = presentation::EffectCatalogue();
    holder = &platform::GameObject::Create("holder");
    storm = std::make_unique<HoundStormEffects>(&holder->Transform(), effects.get());
  }
  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> effects;
  platform::GameObject* holder = nullptr;
  std::unique_ptr<HoundStormEffects> storm;
};

TEST_F(HoundOrbVisualTest, AnOrbIsBuiltInactiveWithThreeRingsAndTheStormGatherAtItsCentre) {
  const HoundOrbVisual orb(&holder->Transform(), storm.get(), effects->ArcMaterial());
  Transform* root = orb.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "Hound bouncing lightning orb");
  EXPECT_EQ(root->Parent(), &holder->Transform());
  EXPECT_FALSE(Active(root));
  for (int i = 0; i < HoundOrbVisual::Rings; ++i) {
    const platform::LineRenderer* ring = orb.Ring(i);
    ASSERT_NE(ring, nullptr) << i;
    EXPECT_EQ(ring->GameObject().Name(), "Orb plasma filament");
    EXPECT_EQ(ring->Transform().Parent(), root);
    // Point 6 lies a quarter turn from point 0, so neighbours are 15 degrees apart and 25 points
    // make 24 steps, bringing the last point round to the first one's angle.
    EXPECT_EQ(ring->PositionCount(), 25);
    EXPECT_EQ(ring->SharedMaterial(), effects->ArcMaterial());
  }
  const platform::GameObject* gather = orb.Gather();
  ASSERT_NE(gather, nullptr);
  EXPECT_EQ(gather->Name(), "Mane charge - shared Thunderlance gather");
  EXPECT_EQ(gather->Transform().Parent(), root);
  EXPECT_TRUE(gather->ActiveSelf());
  // The orb's 2 m radius halves to a unit scale.
  ExpectNear(gather->Transform().LocalScale(), Vector3{1.0f});
  const Transform& g = gather->Transform();
  ASSERT_NE(g.Find("Hand"), nullptr);
  // Among the gather's direct children only the hand may be on, so a child added later must start
  // inactive or this loop fails.
  for (int i = 0; i < g.ChildCount(); ++i)
    EXPECT_EQ(g.Child(i).GameObject().ActiveSelf(), g.Child(i).Name() == "Hand")
        << g.Child(i).Name();
  ASSERT_NE(Glow(orb), nullptr);
}

// The ring radius per point is 2 m × scale × (1 + 0.04 sin(flicker + 11 j + index)).
TEST_F(HoundOrbVisualTest, RingsHaveTheOrbsRadiusAndWidthLiveAndPending) {
  HoundOrbVisual orb(&holder->Transform(), storm.get(), effects->ArcMaterial());
  const Vector3 at{3.0f, 2.12f, -1.0f};
  // The pending scale swings by 0.04 around 0.8. At this time the sine is 1, giving 0.84; at three
  // times it 8 t is 3π/2 and the sine is -1, giving 0.76. Time 0 gives the middle, 0.8.
  const float quarter = std::numbers::pi_v<float> / 16.0f;  // 8 t = π/2
  struct Case {
    bool Live;
    float Time;
    int Index;
    float Scale;
    float Width;
  };
  // The second live row uses an odd time and index to show that a live orb's scale stays 1
  // whatever they are. The pending rows keep index 0, so only time moves their scale.
  const Case cases[] = {
      {true, 0.0f, 0, 1.0f, 0.13f},
      {true, 2.7f, 3, 1.0f, 0.13f},
      {false, 0.0f, 0, 0.8f, 0.075f},
      {false, quarter, 0, 0.84f, 0.075f},
      {false, 3.0f * quarter, 0, 0.76f, 0.075f},
  };
  for (const Case& c : cases) {
    orb.Show(at, c.Time, c.Index, c.Live);
    EXPECT_TRUE(Active(orb.Root()));
    ExpectNear(orb.Root()->Position(), at);
    EXPECT_NEAR(HoundOrbVisual::Scale(c.Time, c.Index, c.Live), c.Scale, 1e-5f);
    // The flicker seed stands still between steps of a seventeenth of a second: at 2.7 s, 17 t is
    // 45.9, the floor is 45 and k is 225.
    const float k = std::floor(17.0f * c.Time) * 5.0f;
    for (int i = 0; i < HoundOrbVisual::Rings; ++i) {
      const platform::LineRenderer& ring = *orb.Ring(i);
      EXPECT_TRUE(ring.Enabled());
      EXPECT_FLOAT_EQ(ring.WidthMultiplier(), c.Width);
      const platform::Color glow = ring.ColorGradient().Evaluate(0.0f);
      EXPECT_NEAR(glow.r, presentation::Lightning::Glow.r, 1e-5f);
      EXPECT_NEAR(glow.b, presentation::Lightning::Glow.b, 1e-5f);
      EXPECT_NEAR(glow.a, presentation::Lightning::Glow.a, 1e-5f);
      for (int j = 0; j < HoundOrbVisual::Points; ++j) {
        // The formula has no ring number in it, so the three rings share one sequence of radii and
        // differ only in how they are turned.
        const float jitter = 1.0f + 0.04f * std::sin(k + 11.0f * static_cast<float>(j) +
                                                     static_cast<float>(c.Index));
        // Distance from the centre does not change with rotation, so the radius is checked here
        // without knowing the ring's turn. A live point lies between 1.92 and 2.08 m out, a
        // pending one at scale 0.8 between 1.536 and 1.664 m.
        EXPECT_NEAR(glm::length(ring.Positions()[j] - at), 2.0f * c.Scale * jitter, 1e-4f)
            << c.Time << " ring " << i << " point " << j;
      }
    }
  }
}

TEST_F(HoundOrbVisualTest, RingsLieInTheirOwnPlanesTurnedByIndexAndFlicker17TimesASecond) {
  HoundOrbVisual orb(&holder->Transform(), storm.get(), effects->ArcMaterial());
  const Vector3 at{0.0f, 2.12f, 0.0f};
  // At time 0 ring 0 is unturned save the index's 37 degrees about z.
  orb.Show(at, 0.0f, 0, true);
  // With time, index and point all 0 the jitter's sine is 0, so the radius is exactly 2 m.
  ExpectNear(orb.Ring(0)->Positions()[0], at + Vector3{2.0f, 0.0f, 0.0f});
  // The 66 is 11 times point 6, with flicker and index both 0. Its sine is about -0.027, so the
  // radius is about 1.998 m, straight up the y axis.
  const float r6 = 2.0f * (1.0f + 0.04f * std::sin(66.0f));
  ExpectNear(orb.Ring(0)->Positions()[6], at + Vector3{0.0f, r6, 0.0f});
  orb.Show(at, 0.0f, 1, true);
  const float c37 = std::cos(37.0f * std::numbers::pi_v<float> / 180.0f);
  const float s37 = std::sin(37.0f * std::numbers::pi_v<float> / 180.0f);
  // The index acts twice, as the 37 degree turn and as a phase in the jitter: sin(1) is about
  // 0.841, so this radius is about 2.067 m.
  const float r0 = 2.0f * (1.0f + 0.04f * std::sin(1.0f));
  ExpectNear(orb.Ring(0)->Positions()[0], at + Vector3{c37 * r0, s37 * r0, 0.0f});

  // Each ring is flat in a plane of its own through the centre.
  orb.Show(at, 0.4f, 2, true);
  Vector3 normals[HoundOrbVisual::Rings];
  for (int i = 0; i < HoundOrbVisual::Rings; ++i) {
    const std::vector<Vector3>& p = orb.Ring(i)->Positions();
    // Points 0 and 6 are a quarter turn apart, which gives a well-defined normal. Opposite points
    // such as 0 and 12 would give a cross product of nearly zero, useless to normalise.
    normals[i] = glm::normalize(glm::cross(p[0] - at, p[6] - at));
    for (int j = 0; j < HoundOrbVisual::Points; ++j)
      EXPECT_NEAR(glm::dot(p[j] - at, normals[i]), 0.0f, 1e-3f) << i << " " << j;
  }
  // The absolute value is taken because a normal may point to either side of the same plane.
  // Staying under 0.999 means the planes are more than about 2.5 degrees apart.
  EXPECT_LT(std::abs(glm::dot(normals[0], normals[1])), 0.999f);
  EXPECT_LT(std::abs(glm::dot(normals[1], normals[2])), 0.999f);

  // The jitter holds within a seventeenth of a second and changes after it.
  const auto radii = [&](float time) {
    orb.Show(at, time, 0, true);
    std::vector<float> out;
    for (const Vector3& p : orb.Ring(0)->Positions()) out.push_back(glm::length(p - at));
    return out;
  };
  // The millisecond margins keep rounding from tipping the floor: 17 t is about 1.017, 1.983 and
  // 2.017, so the steps are 1, 1 and 2 and the seeds 5, 5 and 10.
  const std::vector<float> first = radii(1.0f / 17.0f + 0.001f);
  const std::vector<float> same = radii(2.0f / 17.0f - 0.001f);
  const std::vector<float> next = radii(2.0f / 17.0f + 0.001f);
  for (int j = 0; j < HoundOrbVisual::Points; ++j) EXPECT_NEAR(first[j], same[j], 1e-4f) << j;
  int changed = 0;
  // Each comparison adds 0 or 1. Only more than 12 changed points are required, since two
  // different seeds can still give nearly equal sines at some points.
  for (int j = 0; j < HoundOrbVisual::Points; ++j) changed += std::abs(first[j] - next[j]) > 1e-3f;
  EXPECT_GT(changed, 12);
}

TEST_F(HoundOrbVisualTest, TheGatherRestartsOnlyWhenTheOrbReappears) {
  HoundOrbVisual orb(&holder->Transform(), storm.get(), effects->ArcMaterial());
  platform::ParticleSystem* glow = Glow(orb);
  ASSERT_NE(glow, nullptr);
  orb.Show({}, 0.0f, 0, true);
  EXPECT_TRUE(glow->IsPlaying());
  // Twelve steps make 0.2 s, so the check for more than 0.15 s leaves room for a late start.
  for (int i = 0; i < 12; ++i) host.Step(1.0 / 60.0);
  const float running = glow->Time();
  EXPECT_GT(running, 0.15f);
  EXPECT_GT(glow->ParticleCount(), 0);
  // Already visible: no restart.
  orb.Show({1.0f, 0.0f, 0.0f}, 0.2f, 0, true);
  // The host is not stepped between the two readings, so only a restart by Show could change the
  // time.
  EXPECT_FLOAT_EQ(glow->Time(), running);

  orb.Hide();
  EXPECT_FALSE(Active(orb.Root()));
  // Hiding ended the visible spell, so this Show must rewind the system and clear its old
  // particles. No step follows, which is why time 0 and no particles can be expected exactly.
  orb.Show({}, 0.3f, 0, true);
  EXPECT_FLOAT_EQ(glow->Time(), 0.0f);
  EXPECT_EQ(glow->ParticleCount(), 0);
  EXPECT_TRUE(glow->IsPlaying());
}

TEST_F(HoundOrbVisualTest, WithoutAMaterialOnlyTheGatherShowsAndWithoutALibraryOnlyTheRings) {
  HoundOrbVisual bare(&holder->Transform(), storm.get(), nullptr);
  for (int i = 0; i < HoundOrbVisual::Rings; ++i) EXPECT_EQ(bare.Ring(i), nullptr);
  ASSERT_NE(bare.Gather(), nullptr);
  bare.Show({0.0f, 2.12f, 0.0f}, 1.0f, 0, false);
  EXPECT_TRUE(Active(bare.Root()));
  EXPECT_TRUE(Glow(bare)->IsPlaying());

  // A storm built without a library has no charge orb to offer, so the orb made from it below has
  // no gather, although its storm pointer is not null.
  const HoundStormEffects empty(&holder->Transform(), nullptr);
  EXPECT_EQ(empty.ChargeOrb(), nullptr);
  HoundOrbVisual rings(&holder->Transform(), &empty, effects->ArcMaterial());
  EXPECT_EQ(rings.Gather(), nullptr);
  rings.Show({}, 1.0f, 0, true);
  EXPECT_TRUE(rings.Ring(2)->Enabled());

  // With neither source the root is still created and still switched on by Show, so callers can
  // show such an orb without checking for missing parts.
  HoundOrbVisual nothing(&holder->Transform(), nullptr, nullptr);
  nothing.Show({}, 1.0f, 0, true);
  EXPECT_TRUE(Active(nothing.Root()));
  EXPECT_EQ(nothing.Root()->ChildCount(), 0);
}

// Drives the attack effects from a hand-made boss state instead of a running simulation: a test
// sets the stage with Enter, fills in orbs or marks, then calls Show for one frame. The effects
// object belongs to this derived class and so is destroyed before the library in the base fixture.
class HoundOrbsTest : public HoundOrbVisualTest {
 protected:
  void SetUp() override {
    // The base must run first, because the effects object below takes the library that it loads.
    HoundOrbVisualTest::SetUp();
    attacks = std::make_unique<HoundAttackEffects>(nullptr, nullptr, nullptr, effects.get());
    body.Radius = sim::SimScalar(2);
    Enter(sim::AiAttack::None, sim::AiStage::Chase);
  }
  // The stage spans ticks 290 to 330, so the default tick of 300.25 falls inside it, 10.25 ticks
  // after the start.
  void Enter(sim::AiAttack attack, sim::AiStage stage) {
    state.Ai.State = sim::StateId(attack, stage);
    state.Ai.StateStartTick = 290;
    state.Ai.StateEndTick = 330;
    state.WindUpStartTick = 290;
  }
  // The boss attack's enum value is the index into the table that gives the matching AI attack.
  void Enter(sim::BossAttack attack, sim::AiStage stage) {
    Enter(sim::AiAttacks::FromBoss[static_cast<int>(attack)], stage);
  }
  void Show() {
    shapes.clear();
    attacks->Show(state, body, shapes, nullptr, tick, 0.4f, nullptr, nullptr, 20.0f);
  }
  static sim::HoundOrb Orb(sim::Vec2 from, sim::Vec2 to, int end) {
    sim::HoundOrb orb;
    orb.PreviousPosition = from;
    orb.Position = to;
    orb.EndTick = end;
    return orb;
  }
  bool Shown(const std::vector<HoundOrbVisual>& orbs, std::size_t i) {
    return Active(orbs[i].Root());
  }
  std::unique_ptr<HoundAttackEffects> attacks;
  sim::BossState state;
  sim::EnemyState body;
  std::vector<HoundAttackEffects::Shape> shapes;
  // The fraction is the share of the way from an orb's previous position to its current one, here
  // a quarter.
  float tick = 300.25f;
};

TEST_F(HoundOrbsTest, EachLiveStormOrbIsShownLiveAtItsDrawnPointAndTheViewsNeverShrink) {
  EXPECT_EQ(attacks->OrbMaterial(), effects->ArcMaterial());
  // Storm orb views are made on demand by Show, while the six charge orbs exist from construction.
  EXPECT_TRUE(attacks->Orbs().empty());
  ASSERT_EQ(attacks->ChargeOrbs().size(), 6u);
  for (const HoundOrbVisual& orb : attacks->ChargeOrbs()) {
    EXPECT_EQ(orb.Root()->Parent(), attacks->Root());
    EXPECT_NE(orb.Gather(), nullptr);
  }

  Enter(sim::BossAttack::ThunderHowl, sim::AiStage::Active);
  // The second orb ends on this tick: tick 300.25 is not before it.
  state.Hound.Orbs = {Orb(V(0, 0), V(4, 0), 320), Orb(V(2, 2), V(2, 6), 300),
                      Orb(V(-3, 1), V(-3, 1), 301)};
  Show();
  const std::vector<HoundOrbVisual>& orbs = attacks->Orbs();
  // The ended orb keeps its slot with a hidden view, so view i still belongs to simulation orb i
  // and the third orb is not moved up.
  ASSERT_EQ(orbs.size(), 3u);
  EXPECT_TRUE(Shown(orbs, 0));
  EXPECT_FALSE(Shown(orbs, 1));
  EXPECT_TRUE(Shown(orbs, 2));
  // A quarter of the way from the last tick's point, 2.12 m up.
  ExpectNear(orbs[0].Root()->Position(), {1.0f, 2.12f, 0.0f});
  ExpectNear(orbs[2].Root()->Position(), {-3.0f, 2.12f, 1.0f});
  EXPECT_FLOAT_EQ(orbs[0].Ring(0)->WidthMultiplier(), 0.13f);
  // The jitter is at most 4 percent of 2 m, or 0.08 m, and the extra millimetre allows for
  // rounding.
  EXPECT_NEAR(glm::length(orbs[0].Ring(1)->Positions()[3] - orbs[0].Root()->Position()), 2.0f,
              0.081f);

  state.Hound.Orbs.resize(1);
  Show();
  ASSERT_EQ(attacks->Orbs().size(), 3u);
  EXPECT_TRUE(Shown(attacks->Orbs(), 0));
  EXPECT_FALSE(Shown(attacks->Orbs(), 2));

  // The remaining orb would last until tick 320, so it is the dead stage that hides it, not its
  // end tick.
  Enter(sim::AiAttack::None, sim::AiStage::Dead);
  Show();
  EXPECT_FALSE(Shown(attacks->Orbs(), 0));
}

TEST_F(HoundOrbsTest, ChargeOrbsSitPendingOnTheFirstMarkOfEachPairOnlyDuringTheHowlsTell) {
  struct Case {
    sim::BossAttack Attack;
    sim::AiStage Stage;
    int Marks;
    int Shown;
  };
  // The number shown is half the marks, rounded down and capped at four: 1 mark gives 0, 7 give 3,
  // and 12 give 4 rather than 6. The last two of the six views therefore stay hidden in every row.
  const Case cases[] = {
      {sim::BossAttack::ThunderHowl, sim::AiStage::WindUp, 0, 0},
      {sim::BossAttack::ThunderHowl, sim::AiStage::WindUp, 1, 0},
      {sim::BossAttack::ThunderHowl, sim::AiStage::WindUp, 2, 1},
      {sim::BossAttack::ThunderHowl, sim::AiStage::WindUp, 7, 3},
      {sim::BossAttack::ThunderHowl, sim::AiStage::WindUp, 8, 4},
      {sim::BossAttack::ThunderHowl, sim::AiStage::WindUp, 12, 4},
      {sim::BossAttack::ThunderHowl, sim::AiStage::Active, 8, 0},
      {sim::BossAttack::BoltLines, sim::AiStage::WindUp, 8, 0},
  };
  for (const Case& c : cases) {
    Enter(c.Attack, c.Stage);
    state.Marks.clear();
    // Each mark's x is its own number, so the position reveals which mark an orb took: orb k must
    // stand at x = 2k, the first of its pair.
    for (int m = 0; m < c.Marks; ++m) state.Marks.push_back(V(static_cast<float>(m), -2.0f));
    Show();
    const std::vector<HoundOrbVisual>& charge = attacks->ChargeOrbs();
    for (std::size_t k = 0; k < charge.size(); ++k) {
      const bool shown = static_cast<int>(k) < c.Shown;
      EXPECT_EQ(Shown(charge, k), shown) << c.Marks << " marks, orb " << k;
      if (!shown) continue;
      ExpectNear(charge[k].Root()->Position(), {2.0f * static_cast<float>(k), 2.12f, -2.0f});
      EXPECT_FLOAT_EQ(charge[k].Ring(0)->WidthMultiplier(), 0.075f);
    }
  }

  // A cancelled telegraph hides them until the next frame shows them again.
  Enter(sim::BossAttack::ThunderHowl, sim::AiStage::WindUp);
  // The eight marks of the last case are still in the state, so four orbs come up here and orb 3
  // is the last of them.
  Show();
  ASSERT_TRUE(Shown(attacks->ChargeOrbs(), 0));
  sim::SimEvent cancelled{};
  cancelled.Type = sim::SimEventType::TelegraphCancelled;
  attacks->OnEvent(cancelled, 20.0f);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_FALSE(Shown(attacks->ChargeOrbs(), k)) << k;
  Show();
  EXPECT_TRUE(Shown(attacks->ChargeOrbs(), 3));

  attacks->Hide();
  EXPECT_FALSE(Shown(attacks->ChargeOrbs(), 0));
}

TEST_F(HoundOrbsTest, WithoutALibraryTheFilamentsTakeTheBeamMaterialAndTheOrbsHaveNoGather) {
  const auto beam = std::make_shared<platform::Material>("Velmora/Beam", "beam");
  // The beam is the third argument and the library, the fourth, is null, so the charge orbs built
  // in the constructor must already carry the fallback material.
  HoundAttackEffects bare(nullptr, nullptr, beam, nullptr);
  EXPECT_EQ(bare.OrbMaterial(), beam);
  const HoundOrbVisual& orb = bare.ChargeOrbs()[0];
  EXPECT_EQ(orb.Gather(), nullptr);
  ASSERT_NE(orb.Ring(0), nullptr);
  EXPECT_EQ(orb.Ring(0)->SharedMaterial(), beam);
}

}  // namespace
