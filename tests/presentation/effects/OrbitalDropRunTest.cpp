// A four-bot run of seed 2, played by the headless tool's seat driver: the
// first enemy dropped from the sky falls as a lifeless body over the last
// half of its warning and lands in a shock ring that grows and fades.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/OrbitalDropView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/EnemyTrajectoryView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/FloorHeights.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "tools/common/SeatDriver.h"

namespace {

using presentation::EnemyTrajectoryView;
using presentation::OrbitalDropView;

// Finds the ring by its object's name, because the component type alone also matches enemy
// trajectories. An inactive object is passed over, so the result is null both before a ring exists
// and after it has been switched off; the run below records either as -1.
const EnemyTrajectoryView* ShockRing() {
  for (const EnemyTrajectoryView* ring : platform::Objects::FindAll<EnemyTrajectoryView>())
    if (ring->GameObject().Name() == "Orbital shock ring" && ring->GameObject().ActiveSelf())
      return ring;
  return nullptr;
}

// Searches direct children and returns the first with that name; an object nested deeper is not
// found and gives null.
const platform::GameObject* ChildNamed(const OrbitalDropView& view, const std::string& name) {
  const platform::Transform& root = view.Transform();
  for (int i = 0; i < root.ChildCount(); ++i)
    if (root.Child(i).GameObject().Name() == name) return &root.Child(i).GameObject();
  return nullptr;
}

// Measures from the first line point in the floor plane, leaving y out so that the ring's lift
// above the floor does not add to its radius. A ring without a line or points gives -1, which
// cannot be mistaken for a distance.
float RingRadius(const EnemyTrajectoryView& ring, platform::Vector3 centre) {
  const platform::LineRenderer* line = ring.Line();
  if (line == nullptr || line->PositionCount() == 0) return -1.0f;
  const platform::Vector3 d = line->Positions()[0] - centre;
  return std::sqrt(d.x * d.x + d.z * d.z);
}

// The seed, the classes and the seat driver decide how the run plays out, so the tick, floor and
// room expected below are tied to the current rules. A rule change that alters the bots' fight
// moves them, and the printed lines then show the new values.
TEST(OrbitalDropRun, SeedTwosFirstDropFallsAndLandsInAShockRing) {
  platform::Platform host;
  presentation::RegisterEnemyTemplates();
  const presentation::EnemyTemplates templates = presentation::EnemyTemplateTable();
  const auto library = presentation::EffectCatalogue();
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                          sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
  sim::Simulation simulation(nullptr, 2);
  simulation.StartRun(2, classes);
  headless::SeatDriver driver(4);
  game::GameLoop loop(&simulation);
  const sim::SimWorld& world = simulation.World();
  const sim::RunState& run = *world.Run;
  auto& root = platform::GameObject::Create("World view");
  auto& view = root.AddComponent<OrbitalDropView>();

  // The run's own events say where the first drop is warned.
  std::optional<int> warnedAt;
  int dropId = 0;
  // The simulation is stepped directly here, without the loop or the view, since nothing is drawn
  // before the warning. The tick limit and the run's end stop a search that finds no drop, and the
  // assert after the loop reports it.
  while (!warnedAt && world.Tick < 20000 && !run.Over) {
    for (const sim::SimEvent& e : simulation.Step(driver.Commands(world)))
      if (e.Type == sim::SimEventType::HazardWarned &&
          e.Other == static_cast<int>(sim::HazardKind::OrbitalDrop)) {
        // Read once the step has returned, so it is the tick the world stands at then. The loop
        // goes on through the step's other events, so of two drops warned in one step the later id
        // is kept.
        warnedAt = world.Tick;
        dropId = e.Subject;
      }
  }
  ASSERT_TRUE(warnedAt.has_value());
  std::printf("first orbital drop warned at tick %d, floor %d room %d\n", *warnedAt, run.Floor,
              run.Room);
  EXPECT_EQ(*warnedAt, 11148);
  EXPECT_EQ(run.Floor, 2);
  EXPECT_EQ(run.Room, 3);
  EXPECT_EQ(run.Current.TierOf(sim::RoomModifier::OrbitalDrop), 1);
  const sim::HazardState* hazard = nullptr;
  for (const auto& h : world.Hazards)
    if (h->Id == dropId) hazard = h.get();
  ASSERT_NE(hazard, nullptr);
  // The live tick, radius and position are copied out now: the raw pointer does not keep the
  // hazard alive, and the loop below runs past its strike.
  const int liveTick = hazard->LiveTick;
  const float radius = sim::ToSingle(hazard->Radius);
  const int warning = sim::Tuning::Ticks(sim::Tuning::SpawnWarningSeconds);
  ASSERT_EQ(warning, 30);
  platform::Vector3 ground = game::SimSpace::ToWorld(hazard->Position, 0.0f);
  ground.y = presentation::FloorHeights::At(ground);

  // From here the loop advances in 60 Hz frames, so the drop is drawn
  // between ticks as on screen.
  const game::CommandSource commands = [&]() -> std::optional<std::span<const sim::PlayerCommand>> {
    return std::span<const sim::PlayerCommand>(driver.Commands(world));
  };
  std::vector<float> shownAt;
  // Starts above the highest possible body, so the first frame shown passes the same falling check
  // as the later ones.
  float lastHeight = OrbitalDropView::DropHeight + 1.0f;
  std::optional<float> struckAt;
  std::vector<float> ringRadii;
  // Twenty ticks past landing leave room for the whole ring, which starts one tick before the live
  // tick and lasts ten.
  while (world.Tick < liveTick + 20 && !run.Over) {
    loop.Advance(1.0f / 60.0f, commands);
    const float t = loop.MotionTick();
    for (const sim::SimEvent& e : loop.FrameEvents())
      if (e.Type == sim::SimEventType::HazardStruck && e.Subject == dropId) {
        struckAt = t;
        EXPECT_FLOAT_EQ(sim::ToSingle(e.ReactionAmount), radius);
        // The strike is passed on before Show runs, so in the strike's frame the body has already
        // gone and the last height recorded is that of the frame before.
        view.Impact(e, t, library.get());
        // Dust, a kick-up and a tinted impact on the floor where it lands.
        for (const std::string* name :
             {&library->SlamDust, &library->AttackKickUp, &library->Impact}) {
          const platform::GameObject* shot =
              ChildNamed(view, platform::Assets::Template(*name)->Name());
          ASSERT_NE(shot, nullptr) << *name;
          const platform::Vector3 at = shot->Transform().Position();
          EXPECT_NEAR(at.x, ground.x, 1e-4f) << *name;
          EXPECT_NEAR(at.z, ground.z, 1e-4f) << *name;
          EXPECT_GE(at.y, ground.y + 0.07f - 1e-4f) << *name;
        }
      }
    view.Show(loop, &templates);
    // The view keys its drops by hazard id. An entry may be absent, or present without a body, and
    // both count as nothing shown in this frame.
    if (const auto found = view.Drops().find(dropId); found != view.Drops().end()) {
      if (const platform::GameObject* body = found->second.Body.Get()) {
        shownAt.push_back(t);
        const platform::Vector3 at = body->Transform().Position();
        EXPECT_NEAR(at.x, ground.x, 1e-4f);
        EXPECT_NEAR(at.z, ground.z, 1e-4f);
        const float height = at.y - ground.y;
        EXPECT_LT(height, lastHeight) << t;
        // Ties the drawn position to the height curve at the same motion tick. The optional is
        // read directly, so a body drawn outside the falling window has no height to compare with.
        EXPECT_NEAR(height, *OrbitalDropView::BodyHeight(liveTick, t, warning), 1e-3f) << t;
        lastHeight = height;
        // A lifeless model: its enemy view does not run.
        const auto* enemy = body->GetComponentInChildren<presentation::EnemyView>(true);
        ASSERT_NE(enemy, nullptr);
        EXPECT_FALSE(enemy->Enabled());
      }
    }
    if (struckAt) {
      const EnemyTrajectoryView* ring = ShockRing();
      // One sample a frame from the strike's own frame on, so index i lies i / 2 ticks after the
      // strike. A frame without a ring still adds its -1, which keeps the indices in step with
      // time.
      ringRadii.push_back(ring != nullptr ? RingRadius(*ring, ground) : -1.0f);
    }
    host.Step(1.0 / 60.0);
  }
  ASSERT_FALSE(shownAt.empty());
  ASSERT_TRUE(struckAt.has_value());
  std::printf("body shown from motion tick %.2f to %.2f (live tick %d), struck at %.2f\n",
              shownAt.front(), shownAt.back(), liveTick, *struckAt);
  // Shown only in the last 15 ticks before it lands, falling all the way:
  // half-tick frames from 14.5 ticks out. The strike comes in the step of the
  // live tick, drawn from the tick before, and takes the body 2.47 m up.
  EXPECT_FLOAT_EQ(shownAt.front(), static_cast<float>(liveTick) - 14.5f);
  EXPECT_FLOAT_EQ(shownAt.back(), static_cast<float>(liveTick) - 1.5f);
  // From 14.5 ticks out to 1.5 ticks out is 13 ticks, or 26 half-tick steps, which makes 27 frames
  // with both ends counted.
  EXPECT_EQ(shownAt.size(), 27u);
  EXPECT_FLOAT_EQ(*struckAt, static_cast<float>(liveTick - 1));
  // The fall follows 13 * (1 - s * s), with s the share of the 15 ticks gone by. At 1.5 ticks out
  // s is 13.5 / 15 = 0.9, and 13 * 0.19 = 2.47.
  EXPECT_NEAR(lastHeight, 2.47f, 1e-3f);
  EXPECT_TRUE(view.Drops().empty());
  // The ring at the strike, 5 ticks (10 frames) on, and gone after 10 ticks.
  ASSERT_GE(ringRadii.size(), 21u);
  EXPECT_NEAR(ringRadii[0], 0.15f * radius, 1e-3f);
  EXPECT_NEAR(ringRadii[10], 0.7875f * radius, 1e-3f);
  for (std::size_t i = 1; i < 20; ++i) EXPECT_GT(ringRadii[i], ringRadii[i - 1]) << i;
  EXPECT_FLOAT_EQ(ringRadii[20], -1.0f);
  EXPECT_EQ(view.RingCount(), 0);
  platform::Destroy(root);
  host.Step(1.0 / 30.0);
}

// The first dropping room of seed 2 makes bodies ahead in its first seconds
// for the kinds its waves bring, and the run's first drop falls as one of
// them rather than as a body copied then.
TEST(OrbitalDropRun, SeedTwosFirstDropRoomFallsWithABodyMadeAhead) {
  platform::Platform host;
  presentation::RegisterEnemyTemplates();
  const presentation::EnemyTemplates templates = presentation::EnemyTemplateTable();
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                          sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
  sim::Simulation simulation(nullptr, 2);
  simulation.StartRun(2, classes);
  headless::SeatDriver driver(4);
  game::GameLoop loop(&simulation);
  const sim::SimWorld& world = simulation.World();
  auto& root = platform::GameObject::Create("World view");
  auto& view = root.AddComponent<OrbitalDropView>();

  const sim::HazardState* drop = nullptr;
  while (drop == nullptr && world.Tick < 20000 && !world.Run->Over) {
    for (const sim::SimEvent& e : simulation.Step(driver.Commands(world)))
      if (e.Type == sim::SimEventType::HazardWarned &&
          e.Other == static_cast<int>(sim::HazardKind::OrbitalDrop))
        for (const auto& h : world.Hazards)
          if (h->Id == e.Subject) drop = h.get();
    // Called after each step, so the spares are built up from the room's start and are there
    // before a drop is warned. The loop further down calls Show alone, which leaves the spare
    // count to change by what Show takes.
    view.MakeAhead(world, templates);
  }
  ASSERT_NE(drop, nullptr);
  // Kind and id are copied while the hazard is still in the world; the frames below look the drop
  // up by id and do not touch the pointer again.
  const sim::EnemyKind kind = drop->DropEnemy;
  const int id = drop->Id;
  const int spares = view.SpareCount(kind);
  std::printf("first drop: a %s, %d of its kind made ahead\n",
              std::string(sim::NameOf(kind)).c_str(), spares);
  ASSERT_GE(spares, 1);
  EXPECT_LE(spares, OrbitalDropView::MostDrops);

  const game::CommandSource commands = [&]() -> std::optional<std::span<const sim::PlayerCommand>> {
    return std::span<const sim::PlayerCommand>(driver.Commands(world));
  };
  const platform::GameObject* body = nullptr;
  // Ends at the first frame in which the drop has a body, so the count below is read before a
  // second drop can take a spare in a later frame.
  while (body == nullptr && !world.Run->Over && world.Tick < 20000) {
    loop.Advance(1.0f / 60.0f, commands);
    view.Show(loop, &templates);
    if (const auto found = view.Drops().find(id); found != view.Drops().end())
      body = found->second.Body.Get();
    host.Step(1.0 / 60.0);
  }
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(view.SpareCount(kind), spares - 1) << "the falling body is a spare";
  EXPECT_TRUE(body->ActiveSelf());
  platform::Destroy(root);
  host.Step(1.0 / 30.0);
}

}  // namespace
