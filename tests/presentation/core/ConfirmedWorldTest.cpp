// A guest's views against the confirmed world: the retirement rule that keeps
// a view until the playback clock reaches the tick its id went missing, which
// confirmed outcomes are played with their animation, and a boss's sunk seat
// opened by its confirmed outcome and closed by the confirmed world.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/world/WorldView.h"
#include "sim/Simulation.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::ConfirmedWorldPass;
using presentation::WorldView;

// Loop is built from World, so World must stay declared first: members are initialised in
// declaration order and destroyed in reverse.
struct GuestLoop {
  sim::SimWorld World{nullptr, 1};
  std::unique_ptr<game::GameLoop> Loop = game::GameLoop::Presentation(World);
  // The confirmed world at `confirmed`, played back at `playback`.
  void At(int confirmed, double playback) {
    // Tick is the newest confirmed tick, and playback trails behind it. Tests move both together
    // because a miss is stamped with the first and judged by the second.
    World.Tick = confirmed;
    Loop->SetPresentationTick(playback);
  }
};

// The caller owns the map of missing ids and passes it to every call. The bool says whether the id
// is in the confirmed world now.
TEST(ConfirmedWorld, AMissingIdRetiresOnceThePlaybackClockReachesTheTickItWentMissing) {
  GuestLoop guest;
  std::map<int, int> missing;
  // A shot that left the confirmed world at tick 400.
  guest.At(400, 396.5);
  // The first miss stamps id 7 with confirmed tick 400. Playback is at 396.5, so the view must
  // stay to show the ticks still to come.
  EXPECT_FALSE(ConfirmedWorldPass::RetirementDue(*guest.Loop, 7, false, missing));
  EXPECT_EQ(missing.at(7), 400);
  guest.At(403, 399.9);
  EXPECT_FALSE(ConfirmedWorldPass::RetirementDue(*guest.Loop, 7, false, missing));
  EXPECT_EQ(missing.at(7), 400) << "the first miss keeps its stamp";
  // Reaching the stamp is enough, since 400.0 already retires the view. Had the second miss
  // restamped it to 403, the view would have stayed on.
  guest.At(404, 400.0);
  EXPECT_TRUE(ConfirmedWorldPass::RetirementDue(*guest.Loop, 7, false, missing));

  // An enemy missing at 500 and back at 502 while playback is at 498.
  guest.At(500, 497.0);
  EXPECT_FALSE(ConfirmedWorldPass::RetirementDue(*guest.Loop, 9, false, missing));
  guest.At(502, 498.0);
  // Being present again erases the stamp. If 500 were kept, the next call, with playback at 500.0,
  // could retire an enemy that is still alive.
  EXPECT_FALSE(ConfirmedWorldPass::RetirementDue(*guest.Loop, 9, true, missing));
  EXPECT_FALSE(missing.contains(9));
  guest.At(503, 500.0);
  EXPECT_FALSE(ConfirmedWorldPass::RetirementDue(*guest.Loop, 9, true, missing));
  // Missing again: stamped anew at the tick of this miss.
  guest.At(504, 501.0);
  EXPECT_FALSE(ConfirmedWorldPass::RetirementDue(*guest.Loop, 9, false, missing));
  EXPECT_EQ(missing.at(9), 504);
}

// An outcome loses its animation at 5 ticks late: tick 100 is animated at playback 104.9 but not
// at 105.0. After a new baseline it is not animated even when exactly on time.
TEST(ConfirmedWorld, AnOutcomeIsAnimatedUnlessLateOrAfterANewBaseline) {
  const struct {
    bool SameBaseline;
    double Playback;
    int Tick;
    bool Animated;
  } cases[] = {
      {true, 103.0, 100, true},  {true, 104.9, 100, true},   {true, 105.0, 100, false},
      {true, 110.0, 100, false}, {false, 100.0, 100, false}, {true, 100.0, 100, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConfirmedWorldPass::OutcomeAnimated(c.SameBaseline, c.Playback, c.Tick), c.Animated)
        << c.Playback << " for " << c.Tick << (c.SameBaseline ? "" : " after a baseline");
}

using game_testing::StillInput;

sim::Vec2 P(float x, float y) { return sim::Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

// Sets up a real hub scene and view. The seat, scene dressing and launch state are reached through
// static calls, so TearDown clears them to keep them from later tests.
class GuestBossSeat : public platform::test::TempFolderTest {
 protected:
  void TearDown() override {
    // The seat goes first, while the platform that holds its object still exists.
    if (auto* seat = presentation::BossSeat::Current()) seat->RemoveNow();
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    TempFolderTest::TearDown();
  }
  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(GuestBossSeat, TheSunkSeatOpensFromItsOutcomeAndClosesOnceTheBossLeftIt) {
  // A hub's runner gives the view its local player; the view itself is run by
  // hand over a guest loop.
  Backend = std::make_unique<platform::Platform>();
  game::GameScenes::SetSceneDressing(nullptr);
  game::GameScenes::Register(game_testing::OpenHub(),
                             [] { return std::make_shared<StillInput>(); });
  game::GameScenes::AddStartUpHooks({});
  Backend->Start(game::SimRunner::HubSceneName);
  // The hub has to be running before the view is built, because front() below needs at least one
  // SimRunner to be found.
  Backend->Step(1.0 / 60.0);
  // The telegraph template is registered before the effect library refers to it by name.
  presentation::RegisterTelegraphTemplate();
  auto effects = std::make_shared<presentation::EffectLibrary>();
  effects->Telegraph = presentation::TelegraphTemplateName;
  auto& view = platform::GameObject::Create("Guest World")
                   .AddComponent<WorldView>(WorldView::Setup{
                       .Runner = platform::Objects::FindAll<game::SimRunner>(true).front(),
                       .PlayerTemplate = {},
                       .Enemies = std::make_shared<const presentation::EnemyTemplates>(),
                       .Effects = effects,
                       .Rig = nullptr});
  // With the view disabled and the platform not stepped again, the Reconcile calls below are the
  // passes under test.
  view.SetEnabled(false);

  auto simulation = sim_testing::WorldBuilder().Enemy(sim::EnemyKind::ForgeBoss, P(3, 0)).Build();
  sim::SimWorld& world = simulation->World();
  // The boss record is filled in by hand and tied to the built enemy through EnemyId, the same id
  // the sinking event names as its subject.
  auto boss = std::make_unique<sim::BossState>();
  boss->Kind = sim::EnemyKind::ForgeBoss;
  boss->EnemyId = world.Enemies.front()->Id;
  boss->PhaseChanges = 1;
  boss->SinkEndTick = 140;
  boss->Ai = {sim::StateId(sim::AiAttack::None, sim::AiStage::Sunk), 100, 140};
  world.Boss = std::move(boss);
  // Taken from world.Boss because the local pointer is null after the move. Later stage changes go
  // through this reference straight into the confirmed world.
  sim::BossState& b = *world.Boss;
  world.Tick = 110;
  auto loop = game::GameLoop::Presentation(world);
  const sim::SimEvent sank{
      .Type = sim::SimEventType::BossSank, .Subject = b.EnemyId, .Position = P(3, 0)};
  // The sinking is outcome 1 at tick 100, so playback must reach 100 before the seat may open,
  // however far ahead the confirmed world is.
  const std::vector<net::ConfirmedRoomOutcome> outcomes{
      net::ConfirmedRoomOutcome(1, sim::RoomOutcome(100, sank, {}, nullptr, std::nullopt, false))};
  // The loop gets the address of this vector, so the vector must stay in place while the frames
  // below run.
  loop->ConfirmedRoomOutcomes = &outcomes;

  // The seat opens when playback reaches 100. At tick 150 both clocks are past the sink's end at
  // 140, yet the seat stays, because the confirmed stage is still rift-closing. Rift-opening is
  // first seen at tick 160, so the seat holds at playback 157 and 159.9 and closes at 160.0.
  const struct {
    int Tick;
    double Playback;
    sim::AiStage Stage;
    bool Seat;
    const char* Why;
  } frames[] = {
      {110, 99.0, sim::AiStage::Sunk, false, "the sinking is not due yet"},
      {111, 100.0, sim::AiStage::Sunk, true, "the confirmed sinking plays"},
      {150, 147.0, sim::AiStage::RiftClosing, true, "rift-closing"},
      {160, 157.0, sim::AiStage::RiftOpening, true, "the rift closed at 160, played back to 157"},
      {161, 159.9, sim::AiStage::RiftOpening, true, "still before the tick it was left at"},
      {162, 160.0, sim::AiStage::RiftOpening, false, "played back to the tick it was left at"},
  };
  for (const auto& f : frames) {
    // Tick, playback and stage must all be set before Reconcile, which compares them in a single
    // pass.
    world.Tick = f.Tick;
    loop->SetPresentationTick(f.Playback);
    b.Ai.State = sim::StateId(sim::AiAttack::None, f.Stage);
    view.Confirmed().Reconcile(*loop);
    // Fetched anew after each pass, since a pass may open the seat or remove it.
    const presentation::BossSeat* seat = presentation::BossSeat::Current();
    // An assert, because each frame builds on the seat left by the one before and later frames
    // would mean little after a mismatch.
    ASSERT_EQ(seat != nullptr, f.Seat) << f.Why;
    if (seat == nullptr) continue;
    EXPECT_TRUE(seat->Sunk());
    EXPECT_EQ(seat->Kind(), sim::EnemyKind::ForgeBoss);
    // The centre matches the position carried by the sinking event, which is also where the enemy
    // was placed.
    EXPECT_EQ(seat->Centre(), P(3, 0));
  }
}

}  // namespace
