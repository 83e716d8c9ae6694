// The tome shield: its pure curves, the seeded shard set, the burst only for a
// window that closes with every tome gone, a new window cancelling a burst,
// the arc ring reusing its oldest slot, no flash while the dome is down, the
// seeded fracture plans growing with hits and splitting on destruction, and
// the tome sparks repeating per 2-tick pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/hound/HoundTomeView.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"

namespace {

using platform::Vector3;
using presentation::HoundTomeView;

// Feeds the tome shield small hand-made boss states and events and reads back its numbers, lines
// and objects. Step moves the dome, the cracks and the burst on from the state it is given, while
// Moment and Struck record hits with a time that later steps draw from. What a closing window does
// depends on the steps before it, so tests run the open window first and then switch to another
// state. The test owns both clocks, now and tick, so times can be compared exactly.
constexpr float Frame = 1.0f / 30.0f;

sim::SimEvent Moment(sim::HoundZoneMoment m, float x, float y) {
  sim::SimEvent e{};
  e.Type = sim::SimEventType::HoundZoneMoment;
  e.Other = static_cast<int>(m);
  e.Position = {sim::FromSingle(x), sim::FromSingle(y)};
  return e;
}

class HoundTomeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Step(1.0 / 60.0);
    presentation::WardenBody::RegisterAssets();
    effects = presentation::EffectCatalogue();
    platform::MeshRenderer* footprint = nullptr;
    if (platform::GameObject* t = platform::Assets::Template(effects->Telegraph))
      if (const auto* tell = t->GetComponent<presentation::TelegraphView>())
        footprint = tell->FootprintRenderer();
    ASSERT_NE(footprint, nullptr);
    view = std::make_unique<HoundTomeView>(footprint, nullptr, effects->ArcMaterial());
    // Stand in PageHold is the open window, here with one tome at (3, 0). The closed state keeps
    // that tome, so going from one to the other is a window that ended with a tome left. A burst
    // needs a state without tomes.
    window.Ai.State = sim::StateId(sim::AiAttack::PageHold, sim::AiStage::Stand);
    window.Hound.Books = {{sim::SimScalar(3), sim::SimScalar(0)}};
    closed.Hound.Books = window.Hound.Books;
    closed.Ai.State = sim::StateId(sim::AiAttack::None, sim::AiStage::Chase);
  }
  void TearDown() override { view.reset(); }
  // Steps `frames` frames of state from now on.
  void Run(const sim::BossState* state, int frames) {
    // The clocks move before the step, so afterwards now is the time the last step saw, which is
    // what tests compare ShatteredAt with. A frame is 1/30 s and one tick.
    for (int i = 0; i < frames; ++i) {
      now += Frame;
      tick += 1.0f;
      view->Step(state, {}, tick, Frame, now);
    }
  }
  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> effects;
  std::unique_ptr<HoundTomeView> view;
  sim::BossState window;
  sim::BossState closed;
  float now = 10.0f;
  float tick = 300.0f;
};

TEST_F(HoundTomeViewTest, PureCurvesKeepTheirValues) {
  EXPECT_FLOAT_EQ(HoundTomeView::BookLift(0.0f, 0), 2.0f);
  EXPECT_FLOAT_EQ(HoundTomeView::BookLift(1.0f, 2), 2.0f + 0.12f * std::sin(4.8f));
  // Each broken tome takes 0.17 off, so two leave 0.66. The loss stops at three, which is why
  // seven still give 0.49.
  EXPECT_FLOAT_EQ(HoundTomeView::ShieldOpacity(0), 1.0f);
  EXPECT_FLOAT_EQ(HoundTomeView::ShieldOpacity(2), 0.66f);
  EXPECT_FLOAT_EQ(HoundTomeView::ShieldOpacity(7), 0.49f);
  EXPECT_FLOAT_EQ(HoundTomeView::ShardAlpha(-1.0f), 1.0f);
  EXPECT_FLOAT_EQ(HoundTomeView::ShardAlpha(0.35f), 0.75f);
  EXPECT_FLOAT_EQ(HoundTomeView::ShardAlpha(2.0f), 0.0f);
  EXPECT_TRUE(HoundTomeView::ArcShows(0.29f));
  EXPECT_FALSE(HoundTomeView::ArcShows(0.3f));
  const sim::Vec2 o{};
  // The angle starts at +y and turns towards +x, so a tome at (2, 0) is a quarter turn round. The
  // tome at (3, 0) in the crack test has the same azimuth.
  EXPECT_FLOAT_EQ(HoundTomeView::AzimuthTo(o, {sim::SimScalar(0), sim::SimScalar(2)}), 0.0f);
  EXPECT_FLOAT_EQ(HoundTomeView::AzimuthTo(o, {sim::SimScalar(2), sim::SimScalar(0)}), 1.5707964f);
  const float n = HoundTomeView::Noise(1.0f);
  EXPECT_GE(n, 0.0f);
  EXPECT_LT(n, 1.0f);
  EXPECT_FALSE(HoundTomeView::ShieldUp(nullptr));
  EXPECT_TRUE(HoundTomeView::ShieldUp(&window));
  sim::BossState gathering;
  gathering.Ai.State = sim::StateId(sim::AiAttack::PageHold, sim::AiStage::Gathering);
  // Gathering belongs to PageHold too, but the dome is not up yet although the tomes are already
  // charged.
  EXPECT_FALSE(HoundTomeView::ShieldUp(&gathering));
  EXPECT_TRUE(HoundTomeView::TomesCharged(&gathering));
}

TEST_F(HoundTomeViewTest, TheShardSetIsNinetySeededShardsMeetingAtThePole) {
  const auto a = HoundTomeView::ShardSet();
  const auto b = HoundTomeView::ShardSet();
  ASSERT_EQ(a.size(), 90u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Centre, b[i].Centre);
    EXPECT_EQ(a[i].Axis, b[i].Axis);
    EXPECT_GE(a[i].Speed, 0.6f);
    EXPECT_LT(a[i].Speed, 1.4f);
    EXPECT_GE(std::abs(a[i].Spin), 0.5f);
  }
  // The top ring's upper corners sit on the pole.
  const auto& top = a[89];
  // Corners are stored relative to the shard's centre on a dome of radius 1, so centre plus corner
  // C gives the pole at y = 1.
  EXPECT_NEAR((top.Centre + top.C).y, 1.0f, 1e-6f);
  EXPECT_EQ(view->ShardsPlanned().size(), 90u);
}

TEST_F(HoundTomeViewTest, AWindowEndingWithBooksLeftSinksAndAnEmptyOneBursts) {
  Run(&window, 12);
  EXPECT_FLOAT_EQ(view->Rise(), 1.0f);
  ASSERT_NE(view->Shell(), nullptr);
  EXPECT_TRUE(view->Shell()->GameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(view->Shell()->Transform().LocalScale().y, 6.8f);
  Run(&closed, 1);
  EXPECT_LT(view->Rise(), 1.0f);
  EXPECT_GT(view->Rise(), 0.0f);
  // Minus infinity stands for no burst.
  EXPECT_EQ(view->ShatteredAt(), -std::numeric_limits<float>::infinity());
  Run(&closed, 12);
  EXPECT_FALSE(view->Shell()->GameObject().ActiveSelf());
  EXPECT_FALSE(view->Shards()->GameObject().ActiveSelf());

  Run(&window, 12);
  // Same stage as closed but with no tome placed, and that one difference turns the sinking into a
  // burst. Rise goes to 0 within the step, because the shards take the shell's place at once.
  sim::BossState emptied;
  emptied.Ai.State = closed.Ai.State;
  Run(&emptied, 1);
  EXPECT_EQ(view->Rise(), 0.0f);
  EXPECT_EQ(view->ShatteredAt(), now);
  EXPECT_FALSE(view->Shell()->GameObject().ActiveSelf());
  EXPECT_TRUE(view->Shards()->GameObject().ActiveSelf());
  // The shock ring and the floor flash are painted.
  EXPECT_GE(view->Floor()->PaintedQuads().size(), 2u);
  // A new window cancels the burst still in flight.
  Run(&window, 1);
  EXPECT_EQ(view->ShatteredAt(), -std::numeric_limits<float>::infinity());
  EXPECT_FALSE(view->Shards()->GameObject().ActiveSelf());
}

TEST_F(HoundTomeViewTest, AStepWithoutStateLowersTheDomeWithoutBurst) {
  Run(&window, 12);
  // A missing state says nothing about the tomes, so it is not taken for a window that closed with
  // them gone; the dome just sinks.
  Run(nullptr, 1);
  EXPECT_LT(view->Rise(), 1.0f);
  EXPECT_EQ(view->ShatteredAt(), -std::numeric_limits<float>::infinity());
}

TEST_F(HoundTomeViewTest, ANinthArcReplacesTheOldestAndAHitWhileDownNeverFlashes) {
  // The dome has not risen yet, so the hit is dropped and leaves no time behind that could flash
  // later.
  view->Struck(now);
  EXPECT_EQ(view->FlashAt(), -std::numeric_limits<float>::infinity());
  Run(&window, 2);
  ASSERT_TRUE(view->HasGlows());
  for (int i = 0; i < 9; ++i) {
    view->Moment(Moment(sim::HoundZoneMoment::TomeHit, 3.0f + 0.1f * static_cast<float>(i), 0.0f),
                 now + 0.01f * static_cast<float>(i));
  }
  // Eight slots are filled in turn. Hits 0 to 7 take one each and hit 8 comes back to slot 0, with
  // its time of now + 0.08 and its x of 3.0 + 0.8 = 3.8. Slot 1 still holds hit 1.
  EXPECT_FLOAT_EQ(view->ArcAt(0), now + 0.08f);
  EXPECT_FLOAT_EQ(view->ArcAt(1), now + 0.01f);
  EXPECT_NEAR(view->ArcFrom(0).x, 3.8f, 1e-5f);
  EXPECT_FLOAT_EQ(view->ArcFrom(0).y, HoundTomeView::BookHeight);
  // The arc lands on the dome on the tome's side at elevation 0.5.
  EXPECT_NEAR(view->ArcTo(0).x, 3.4f * std::cos(0.5f), 1e-4f);
  // The tome lies on +x, so the arc ends about 2.98 m along x (3.4 * cos 0.5) and about 1.67 m up
  // (0.04 + 3.4 * sin 0.5).
  EXPECT_NEAR(view->ArcTo(0).y, 0.04f + 3.4f * std::sin(0.5f), 1e-4f);
  Run(&window, 1);
  EXPECT_TRUE(view->Arc(0).Core->Enabled());
  EXPECT_TRUE(view->Arc(0).Halo->Enabled());
  // This makes 13 frames since the hits, 0.433 s. The arc in slot 0 was stamped 0.08 s later, so
  // its age is 0.353 s, past the 0.3 s an arc shows.
  Run(&window, 12);
  EXPECT_FALSE(view->Arc(0).Core->Enabled());
  view->Struck(now);
  EXPECT_EQ(view->FlashAt(), now);
  // Absorbed hits pulse a ring out from every tome.
  Run(&window, 1);
  EXPECT_GE(view->Floor()->PaintedQuads().size(), 1u);
}

TEST_F(HoundTomeViewTest, ABurnedTomeThrowsABoltIntoTheSky) {
  view->Moment(Moment(sim::HoundZoneMoment::TomeBurned, 1.0f, 2.0f), now);
  EXPECT_EQ(view->BoltAt(0), now);
  Run(&window, 1);
  EXPECT_TRUE(view->Bolt(0).Core->Enabled());
  Run(&window, 15);
  EXPECT_FALSE(view->Bolt(0).Core->Enabled());
}

TEST_F(HoundTomeViewTest, WithoutAnArcMaterialTheDomeStillRises) {
  HoundTomeView bare(nullptr, nullptr, nullptr);
  EXPECT_FALSE(bare.HasGlows());
  bare.Moment(Moment(sim::HoundZoneMoment::TomeHit, 3.0f, 0.0f), now);
  bare.Step(&window, {}, tick, 0.15f, now);
  EXPECT_FLOAT_EQ(bare.Rise(), 0.5f);
  ASSERT_NE(bare.Shell(), nullptr);
  EXPECT_FLOAT_EQ(bare.Shell()->Transform().LocalScale().y, 0.5f * 6.8f);
  // Slots and cracks keep their state with nothing to draw them.
  bare.Moment(Moment(sim::HoundZoneMoment::TomeHit, 3.0f, 0.0f), now + Frame);
  bare.Step(&window, {}, tick + 1.0f, Frame, now + Frame);
  EXPECT_EQ(bare.ArcAt(1), now + Frame);
  EXPECT_TRUE(bare.CrackAt(0).Live);
  // One step, not two: the hit sent before the window opened adds nothing to the crack. The arc
  // slots do move on, which is why the second hit is in slot 1.
  EXPECT_FLOAT_EQ(bare.CrackAt(0).Target, HoundTomeView::CrackStep);
  EXPECT_GT(bare.CrackAt(0).Shown, 0.0f);
}

TEST_F(HoundTomeViewTest, FracturePlansAreSeededPerTomeInTheirFixedLayout) {
  HoundTomeView other(nullptr, nullptr, nullptr);
  // Ten lines per tome, in pairs of a main line and its twig: three pairs that grow with hits,
  // then two longer and wider pairs that wait for the tome's destruction.
  constexpr std::array<int, 10> Counts{7, 4, 7, 4, 7, 4, 9, 5, 9, 5};
  constexpr std::array<float, 10> Widths{1.0f, 0.6f, 1.0f, 0.6f, 1.0f,
                                         0.6f, 1.3f, 0.8f, 1.3f, 0.8f};
  for (int i = 0; i < HoundTomeView::Tomes; ++i) {
    const auto& lines = view->CrackAt(i).Branches;
    ASSERT_EQ(lines.size(), 10u);
    for (std::size_t b = 0; b < lines.size(); ++b) {
      SCOPED_TRACE(testing::Message() << "tome " << i << " line " << b);
      EXPECT_EQ(lines[b].Count, Counts[b]);
      EXPECT_EQ(lines[b].Split, b >= 6);
      EXPECT_FLOAT_EQ(lines[b].Width, Widths[b]);
      EXPECT_NE(lines[b].Line.Core.Get(), nullptr);
      // The same seed gives the same plan, with or without glows.
      for (int k = 0; k < lines[b].Count; ++k)
        EXPECT_EQ(lines[b].Path[k], other.CrackAt(i).Branches[b].Path[k]);
      const bool twig = b % 2 == 1;
      if (!twig) {
        EXPECT_EQ(lines[b].Path[0], platform::Vector2(0.0f));
        EXPECT_EQ(lines[b].From, 0.0f);
        continue;
      }
      // A twig starts on its parent's point j + 2 (j + 3 on a split line), at
      // the growth where the parent reaches that point.
      const int first = b < 6 ? 2 : 3;
      const float per = b < 6 ? 6.0f : 8.0f;
      const int j = static_cast<int>(std::lround(lines[b].From * per)) - first;
      ASSERT_GE(j, 0);
      ASSERT_LT(j, 3);
      EXPECT_EQ(lines[b].Path[0], lines[b - 1].Path[j + first]);
    }
    const float step = glm::length(lines[0].Path[1] - lines[0].Path[0]);
    EXPECT_GE(step, 0.7f * 0.085f);
    EXPECT_LE(step, 1.3f * 0.085f);
  }
  EXPECT_NE(view->CrackAt(0).Branches[0].Path[1], view->CrackAt(1).Branches[0].Path[1]);
}

TEST_F(HoundTomeViewTest, ThreeHitsGrowTheMainLinesAndOnlyDestructionOpensTheSplits) {
  Run(&window, 12);
  for (int h = 0; h < 3; ++h) view->Moment(Moment(sim::HoundZoneMoment::TomeHit, 3.0f, 0.0f), now);
  const HoundTomeView::Crack& crack = view->CrackAt(0);
  EXPECT_TRUE(crack.Live);
  // Three hits of 0.45 would make 1.35. Hits stop at 1, where the main lines are complete; growth
  // beyond that belongs to the split lines.
  EXPECT_FLOAT_EQ(crack.Target, 1.0f);
  EXPECT_NEAR(crack.Azimuth, 1.5707964f, 1e-6f);
  Run(&window, 1);
  // Growth moves 6 a second toward its target.
  EXPECT_FLOAT_EQ(crack.Shown, 6.0f * Frame);
  Run(&window, 10);
  EXPECT_FLOAT_EQ(crack.Shown, 1.0f);
  for (const HoundTomeView::Branch& b : crack.Branches) {
    EXPECT_EQ(b.Line.Core->Enabled(), !b.Split);
    if (b.Split) continue;
    ASSERT_EQ(b.Line.Core->PositionCount(), b.Count);
    const platform::Vector2 tip = b.Path[b.Count - 1];
    // A path point is a pair of angles around elevation 0.5. Meridians close up towards the top,
    // so the sideways part is divided by cos(el) to keep its width: at 1.2, 0.1 becomes about
    // 0.28. The upper clamp of 1.45 keeps that divisor away from 0, and 1.012 lays the line just
    // outside the shell.
    const float el = std::clamp(tip.y + 0.5f, 0.04f, 1.45f);
    const Vector3 want = view->OnShield(crack.Azimuth + tip.x / std::cos(el), el, 1.012f);
    const Vector3 got = b.Line.Core->Positions().back();
    EXPECT_NEAR(glm::length(got - want), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(b.Line.Core->WidthMultiplier(), b.Width * 0.05f);
  }
  view->Moment(Moment(sim::HoundZoneMoment::TomeDestroyed, 3.0f, 0.0f), now);
  EXPECT_FLOAT_EQ(crack.Target, 2.2f);
  // Growing from 1 to 2.2 takes six frames at 0.2 a frame; the seventh leaves room for rounding.
  Run(&window, 7);
  EXPECT_FLOAT_EQ(crack.Shown, 2.2f);
  for (const HoundTomeView::Branch& b : crack.Branches) {
    EXPECT_TRUE(b.Line.Core->Enabled());
    EXPECT_EQ(b.Line.Core->PositionCount(), b.Count);
    EXPECT_FLOAT_EQ(b.Line.Core->WidthMultiplier(), 1.5f * b.Width * 0.05f);
  }
  // One broken tome thins the dome.
  const auto base = view->Shell()->GetPropertyBlock().Get("_Base");
  ASSERT_TRUE(base.has_value());
  // 0.83 is the opacity with one tome broken. The state passed in still lists the tome, so the
  // view has learned of the loss from the event.
  EXPECT_NEAR(std::get<float>(*base), 0.16f * 0.83f, 1e-6f);
  // A new window starts with no cracks.
  Run(&closed, 12);
  Run(&window, 1);
  EXPECT_FALSE(crack.Live);
  for (const HoundTomeView::Branch& b : crack.Branches) EXPECT_FALSE(b.Line.Core->Enabled());
}

TEST_F(HoundTomeViewTest, AFifthTomeFindsNoCrackButStillThrowsItsArc) {
  Run(&window, 2);
  // These places are not in the state's book list. Cracks are handed out by the place of the hit,
  // in the order the places are first hit, until the four are taken.
  for (int i = 0; i < 4; ++i)
    view->Moment(Moment(sim::HoundZoneMoment::TomeHit, 1.0f + static_cast<float>(i), 2.0f), now);
  view->Moment(Moment(sim::HoundZoneMoment::TomeHit, 9.0f, 2.0f), now + 0.01f);
  EXPECT_FLOAT_EQ(view->ArcAt(4), now + 0.01f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(view->CrackAt(i).Live);
    EXPECT_FLOAT_EQ(view->CrackAt(i).Target, 0.45f);
    EXPECT_NE(view->CrackAt(i).Tome.X, sim::FromSingle(9.0f));
  }
  // A tome that was hit keeps its crack.
  view->Moment(Moment(sim::HoundZoneMoment::TomeHit, 2.0f, 2.0f), now);
  EXPECT_FLOAT_EQ(view->CrackAt(1).Target, 0.9f);
}

TEST_F(HoundTomeViewTest, SparkPathsFollowTheOpenPagesOutline) {
  struct Case {
    float along;
    Vector3 want;
  };
  // Rim goes round a page 1.72 by 1.12 m, 5.68 m in all, from the corner (-0.86, -0.56) along x
  // first. Its height is 0.04 + 0.3 * |x|, lowest in the middle fold. (1.72 + 0.56) / 5.68 is the
  // whole first edge and half of the next, so it ends at x = 0.86, z = 0 and 0.298 m up. Values
  // past 1 start another round.
  const Case cases[] = {
      {0.0f, {-0.86f, 0.04f + 0.3f * 0.86f, -0.56f}},
      {0.86f / 5.68f, {0.0f, 0.04f, -0.56f}},
      {(1.72f + 0.56f) / 5.68f, {0.86f, 0.04f + 0.3f * 0.86f, 0.0f}},
      {(1.72f + 1.12f + 0.86f) / 5.68f, {0.0f, 0.04f, 0.56f}},
      {(1.72f + 1.12f + 1.72f + 0.56f) / 5.68f, {-0.86f, 0.04f + 0.3f * 0.86f, 0.0f}},
      {1.0f + 0.86f / 5.68f, {0.0f, 0.04f, -0.56f}},
  };
  for (const Case& c : cases) {
    const Vector3 got = HoundTomeView::Rim(c.along);
    EXPECT_NEAR(glm::length(got - c.want), 0.0f, 1e-5f) << c.along;
  }
  for (float n : {1.0f, 4.5f, 17.25f}) {
    EXPECT_EQ(HoundTomeView::SparkPoint(0, n), HoundTomeView::Rim(HoundTomeView::Noise(n)));
    for (int p = 1; p < 4; ++p) {
      const Vector3 q = HoundTomeView::SparkPoint(p, n);
      EXPECT_LE(std::fabs(q.x), 0.95f);
      EXPECT_LE(std::fabs(q.z), 0.65f);
    }
  }
  EXPECT_EQ(HoundTomeView::Sparks(true, true), 6);
  EXPECT_EQ(HoundTomeView::Sparks(true, false), 4);
  EXPECT_EQ(HoundTomeView::Sparks(false, true), 3);
}

TEST_F(HoundTomeViewTest, SparksShowOnlyOverChargedTomesInTheirTwoTickPattern) {
  const auto shown = [&](int book) {
    int n = 0;
    for (int s = 0; s < HoundTomeView::SparksPerBook; ++s)
      n += view->SparkGlow(HoundTomeView::SparksPerBook * book + s).Core->Enabled() ? 1 : 0;
    return n;
  };
  const auto total = [&] { return shown(0) + shown(1) + shown(2) + shown(3); };
  sim::BossState gathering;
  gathering.Ai.State = sim::StateId(sim::AiAttack::PageHold, sim::AiStage::Gathering);
  gathering.Hound.Books = {{sim::SimScalar(3), sim::SimScalar(0)},
                           {sim::SimScalar(0), sim::SimScalar(3)}};
  Run(&closed, 1);
  EXPECT_EQ(total(), 0);
  Run(nullptr, 1);
  EXPECT_EQ(total(), 0);
  int most = 0;
  for (int f = 0; f < 40; ++f) {
    Run(&gathering, 1);
    EXPECT_LE(shown(0), 6);
    EXPECT_LE(shown(1), 4);
    EXPECT_EQ(shown(2) + shown(3), 0);
    most = std::max(most, shown(0));
  }
  // The number of sparks lit varies from frame to frame, so one frame proves little. Over 40
  // frames the first tome has to show more than the 4 that the second is limited to.
  EXPECT_GT(most, 4);
  // The same tick gives the same points; the next tick in the slot too.
  tick = 400.0f;
  view->Step(&gathering, {}, tick, Frame, now);
  std::vector<Vector3> first;
  for (int s = 0; s < 6; ++s)
    if (view->SparkGlow(s).Core->Enabled())
      for (Vector3 v : view->SparkGlow(s).Core->Positions()) first.push_back(v);
  // Two empty lists would also compare equal below.
  ASSERT_FALSE(first.empty());
  // Step is called directly, not through Run, so that now moves on by a second while the tick
  // stands still: the points have to come from the tick.
  view->Step(&gathering, {}, tick, Frame, now + 1.0f);
  std::vector<Vector3> again;
  for (int s = 0; s < 6; ++s)
    if (view->SparkGlow(s).Core->Enabled())
      for (Vector3 v : view->SparkGlow(s).Core->Positions()) again.push_back(v);
  EXPECT_EQ(first, again);
  // In the window every book carries at most three.
  window.Hound.Books = gathering.Hound.Books;
  for (int f = 0; f < 10; ++f) {
    Run(&window, 1);
    for (int b = 0; b < 2; ++b) EXPECT_LE(shown(b), 3);
  }
}

}  // namespace
