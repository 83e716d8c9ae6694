// The Lich's move guides through the view's frame: spiral lines in flight
// raise their spikes within one frame budget shared by every line and
// drop what is owed past it, and the trace's wind-up lays footprints (at
// most 64 a path), dashes and an arrowhead; the web strike spaces its
// rooted spikes over at most 15 strands and 150 spikes; a trace front
// raises at most 14 stations a frame.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "tests/presentation/bosses/lich/LichStage.h"

namespace {

using presentation::LichView;
using sim::AiAttack;
using sim::AiStage;
using sim::SimScalar;
using sim::Vec2;
using Tier = presentation::FeedbackRules::ShakeTier;

class LichMoves : public lich_testing::LichStage {
 protected:
  void SetUp() override {
    LichStage::SetUp();
    Bind();
  }
  int Painted() const {
    int n = 0;
    for (const auto& q : view->Guide()->PaintedQuads())
      if (q.Root.Get() != nullptr && q.Root->ActiveSelf()) ++n;
    return n;
  }
};

TEST_F(LichMoves, LinesFlownTwelveMetresShareTheFramesFortySpikes) {
  const Vec2 dirs[] = {Vec2(1, 0), Vec2(0, 1), Vec2(-1, 0), Vec2(0, -1)};
  int id = 900;
  for (const Vec2& dir : dirs) {
    auto shot = std::make_shared<sim::HostileState>();
    shot->Id = ++id;
    shot->OwnerId = world.Boss->EnemyId;
    shot->BossShot = sim::BossShot::SpiralLine;
    shot->Direction = dir;
    shot->Travelled = SimScalar(12);
    shot->Position = dir * SimScalar(12);
    shot->Speed = SimScalar(10);
    world.Hostiles.push_back(shot);
  }
  Frame();
  // Twelve each for the first three (at 0.4 m, 1.4 m ... 11.4 m), four
  // for the last, whose owed eight are dropped.
  EXPECT_EQ(view->Spikes().size(), 40u);
  ASSERT_EQ(view->LineSpiked().size(), 4u);
  EXPECT_FLOAT_EQ(view->LineSpiked()[0].second, 11.4f);
  EXPECT_FLOAT_EQ(view->LineSpiked()[3].second, 11.0f);
  EXPECT_EQ(view->LineReach().size(), 4u);
  // A line gone from the world is forgotten the next frame.
  world.Hostiles.erase(world.Hostiles.begin());
  Frame();
  EXPECT_EQ(view->LineSpiked().size(), 3u);
  EXPECT_EQ(view->LineReach().size(), 3u);
}

TEST_F(LichMoves, TheSpiralsWindUpShowsTheLanesDueWithinHalfASecond) {
  // 45 lines over the 2 s spiral: line k fires k x 60 / 45 ticks in.
  struct Case {
    int ticksToActive;
    int lanes;
  };
  const Case cases[] = {{14, 1}, {13, 2}, {0, 11}, {30, 0}};
  world.Boss->Lich.SpinSign = 1;
  world.Boss->Lich.SpinStart = Vec2(1, 0);
  for (const Case& c : cases) {
    world.Boss->Ai.State = sim::StateId(AiAttack::RimeSpiral, AiStage::WindUp);
    world.Boss->Ai.StateStartTick = world.Tick - 10;
    world.Boss->Ai.StateEndTick = world.Tick + 1 + c.ticksToActive;
    Frame();
    EXPECT_EQ(Painted(), c.lanes) << c.ticksToActive << " ticks before the spiral";
  }
}

TEST_F(LichMoves, TraceFootprintsDashesAndArrowhead) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    int painted;
  };
  // 100 m before the last segment: 64 footprints (up to 50.8 m); a last
  // segment under 1.25 m has no dash, only the arrowhead's two strokes.
  // Two points: no footprints, two dashes of a 3 m segment and the arrow.
  // A last segment under 0.3 m: nothing after the footprints.
  const Case cases[] = {
      {"long", {Vec2(-50, 0), Vec2(50, 0), Vec2(51, 0)}, 64 + 2},
      {"two points", {Vec2(0, 0), Vec2(3, 0)}, 2 + 2},
      {"short end", {Vec2(0, 0), Vec2(2, 0), Vec2(2, SimScalar(1) / SimScalar(5))}, 3},
  };
  world.Boss->Ai.State = sim::StateId(AiAttack::RimeTrace, AiStage::WindUp);
  world.Boss->Ai.StateStartTick = world.Tick - 30;
  world.Boss->Ai.StateEndTick = world.Tick + 60;
  for (const Case& c : cases) {
    world.Boss->Lich.Paths.clear();
    sim::TracePath path;
    path.PlayerId = 1;
    path.Points = c.points;
    world.Boss->Lich.Paths.push_back(path);
    Frame();
    EXPECT_EQ(Painted(), c.painted) << c.name;
  }
}

TEST_F(LichMoves, AFrontJumpingTenMetresRaisesFourteenStationsAndSkipsTheRest) {
  sim::TracePath path;
  path.PlayerId = 1;
  path.SourceId = 77;
  path.Points = {Vec2(-15, 0), Vec2(15, 0)};
  path.Front = SimScalar(0);
  world.Boss->Lich.Paths = {path};
  world.Boss->Ai.State = sim::StateId(AiAttack::RimeTrace, AiStage::Active);
  world.Boss->Ai.StateStartTick = world.Tick + 1;
  world.Boss->Ai.StateEndTick = world.Tick + 90;
  Frame();
  // From 0.275 m every 0.55 m up to the lead of 2.8 m: five stations.
  ASSERT_EQ(view->Fronts().size(), 1u);
  EXPECT_FLOAT_EQ(LichView::TraceLead(), 2.8f);
  EXPECT_EQ(view->Fronts()[0].second.Stations, 5);
  EXPECT_NEAR(view->Fronts()[0].second.Spiked, 2.475f, 1e-4f);
  world.Boss->Lich.Paths[0].Front = SimScalar(10);
  Frame();
  // Eighteen owed, fourteen raised; the mark moves to 0.55 m behind 12.8.
  EXPECT_EQ(view->Fronts()[0].second.Stations, 19);
  EXPECT_NEAR(view->Fronts()[0].second.Spiked, 12.8f - 0.55f, 1e-4f);
  // Outside the Active stage the front is forgotten.
  world.Boss->Ai.State = sim::StateId(AiAttack::None, AiStage::Idle);
  Frame();
  EXPECT_TRUE(view->Fronts().empty());
}

TEST_F(LichMoves, TheWebStrikeSpacesItsSpikesAndUsesTheFirstFifteenStrands) {
  struct Case {
    const char* name;
    std::vector<Vec2> marks;
    int strands;
    int spikes;
  };
  // Three 20 m strands: spacing 0.8 m, 25 spikes each. One 200 m strand:
  // spacing 1.33 m, stopped at 150. A 0.3 m strand is below half the
  // spacing: no spikes. Twenty strands of 2 m: the first 15, spaced 0.8 m
  // (two spikes each); a last unpaired mark is ignored.
  std::vector<Vec2> many;
  for (int i = 0; i < 41; ++i) many.push_back(Vec2(i % 2 == 0 ? -1 : 1, i / 2));
  const Case cases[] = {
      {"three",
       {Vec2(-10, 0), Vec2(10, 0), Vec2(-10, 3), Vec2(10, 3), Vec2(0, -10), Vec2(0, 10)},
       3,
       75},
      {"long", {Vec2(-100, 0), Vec2(100, 0)}, 1, 150},
      {"short", {Vec2(0, 0), Vec2(SimScalar(3) / SimScalar(10), 0)}, 1, 0},
      {"twenty", many, 15, 30},
  };
  int start = 500;
  for (const Case& c : cases) {
    view->ClearMoves();
    world.Boss->Marks = c.marks;
    world.Boss->Ai.StateStartTick = ++start;
    const int glints = view->TemplateParts().Glints->ParticleCount();
    view->WebStrike();
    EXPECT_EQ(view->WebLines(), c.strands) << c.name;
    EXPECT_EQ(static_cast<int>(view->SpikeQueue().size()), c.spikes) << c.name;
    EXPECT_GT(view->TemplateParts().Glints->ParticleCount(), glints) << c.name;
    for (const auto& q : view->SpikeQueue()) ASSERT_TRUE(q.Rooted);
  }
  // No strands and no boss: nothing at all.
  view->ClearMoves();
  world.Boss->Marks.clear();
  view->WebStrike();
  EXPECT_EQ(view->WebStruckAt(), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(view->SpikeQueue().empty());
}

}  // namespace
