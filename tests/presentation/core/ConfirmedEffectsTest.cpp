// A guest's effect and orb views against the host's confirmed ends and the
// confirmed world: a meteor's confirmed impact with its one shake, ends met
// fresh or late, effects shown only once the playback clock reaches their
// start, and orb markers kept until the clock reaches the pickup's loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/enemies/templates/AttackTemplates.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/world/WorldView.h"
#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/core/GuestViewFixture.h"
#include "tests/presentation/support/ParticleCopy.h"

namespace {

using presentation::WorldView;

using presentation_tests::P;

std::shared_ptr<sim::EffectState> Effect(int id, sim::AbilityId source, sim::Body body,
                                         int startTick, sim::EndReason ended) {
  auto state = std::make_shared<sim::EffectState>();
  state->Id = id;
  state->Source = source;
  state->Body = body;
  state->StartTick = startTick;
  state->Position = P(2, 1);
  if (ended != sim::EndReason::None) state->End(ended);
  return state;
}

class ConfirmedEffectsTest : public presentation_tests::GuestViewTest {
 protected:
  void Register(presentation::EffectLibrary& effects) override {
    platform::Assets::RegisterTemplate("Test/Effect", [](platform::GameObject&) {});
    platform::Assets::RegisterTemplate("Test/Reticle", [](platform::GameObject&) {});
    effects.BurstBody = "Test/Effect";
    effects.ProjectileBody = "Test/Effect";
    effects.Reticle = "Test/Reticle";
    presentation::RegisterOneShotCopyHook();
    presentation_tests::RegisterParticleCopyHook();
    presentation::RegisterAttackTemplates();
    effects.SpawnWarning = presentation::SpawnWarningTemplateName;
  }

  // One guest frame: the confirmed world at `confirmed`, played back at
  // `playback`.
  void Frame(int confirmed, double playback) {
    World.Tick = confirmed;
    Loop->SetPresentationTick(playback);
    View->Confirmed().Reconcile(*Loop);
  }
};

TEST_F(ConfirmedEffectsTest, AMeteorPlaysItsConfirmedImpactWithOneShakeOnlyWhenSeenLanding) {
  Ends.emplace_back(Effect(40, sim::AbilityId::Meteor, sim::Body::Burst, 80, sim::EndReason::Fired),
                    100);
  Frame(104, 79.0);
  EXPECT_EQ(View->EffectViewCount(), 0) << "not started at the playback clock";
  Frame(104, 99.0);
  EXPECT_EQ(View->EffectViewCount(), 1) << "falling, shown from its confirmed state";
  EXPECT_EQ(View->Confirmed().BurstCount(), 0);
  // The playback clock one tick past the landing.
  Frame(105, 101.0);
  EXPECT_EQ(View->Confirmed().BurstCount(), 1);
  EXPECT_EQ(View->EffectViewCount(), 0) << "the impact left the effect views";
  EXPECT_EQ(View->Confirmed().ImpactShakes(), 1);
  for (int t = 102; t < 286; t += 20) Frame(t + 4, t);
  EXPECT_EQ(View->Confirmed().BurstCount(), 1);
  EXPECT_EQ(View->Confirmed().ImpactShakes(), 1) << "one shake for the landing";
  Frame(290, 286.0);
  EXPECT_EQ(View->Confirmed().BurstCount(), 0) << "186 ticks after the landing it is gone";

  // One first seen 10 ticks after it landed plays its impact without a shake.
  Ends.emplace_back(
      Effect(41, sim::AbilityId::Meteor, sim::Body::Burst, 250, sim::EndReason::Fired), 280);
  Frame(294, 290.0);
  EXPECT_EQ(View->Confirmed().BurstCount(), 1);
  EXPECT_EQ(View->Confirmed().ImpactShakes(), 1);
  // A meteor that ended without landing shows no impact.
  Ends.emplace_back(
      Effect(42, sim::AbilityId::Meteor, sim::Body::Burst, 285, sim::EndReason::OwnerGone), 291);
  Frame(295, 292.0);
  EXPECT_EQ(View->Confirmed().BurstCount(), 1);
  EXPECT_EQ(View->EffectViewCount(), 0);
  // The run's end stops the impact with the rest of the combat.
  View->StopCombatPresentation(World);
  EXPECT_EQ(View->Confirmed().BurstCount(), 0);
}

TEST_F(ConfirmedEffectsTest, AFiredBurstEndsFromItsStateWhenFreshAndIsDiscardedWhenLate) {
  // The first pass after a reset resolves nothing as fresh.
  Frame(10, 8.0);
  const struct {
    int Id;
    int EndTick;
    double FirstSeen;
    int MovingEnds;
  } cases[] = {
      {50, 100, 102.0, 1},  // 2 ticks after its end: ended from its state
      {51, 200, 204.0, 0},  // 4 ticks after: discarded, only its end mark
  };
  for (const auto& c : cases) {
    Ends.clear();
    Ends.emplace_back(Effect(c.Id, sim::AbilityId::Fireball, sim::Body::Burst, c.EndTick - 5,
                             sim::EndReason::Fired),
                      c.EndTick);
    Frame(c.EndTick - 2, c.EndTick - 3.0);
    ASSERT_NE(View->EffectViewOf(c.Id), nullptr) << c.Id;
    Frame(c.EndTick + 6, c.FirstSeen);
    EXPECT_EQ(View->EffectViewOf(c.Id), nullptr) << c.Id;
    EXPECT_EQ(View->Confirmed().MovingEndCount(), c.MovingEnds) << c.Id;
    View->Confirmed().ClearBursts();
    Frame(c.EndTick + 7, c.FirstSeen + 1.0);
  }
}

TEST_F(ConfirmedEffectsTest, ALiveEffectAppearsAtItsStartAndRetiresAtItsConfirmedLoss) {
  World.Effects.push_back(
      Effect(60, sim::AbilityId::Fireball, sim::Body::Projectile, 300, sim::EndReason::None));
  Frame(303, 298.0);
  EXPECT_EQ(View->EffectViewOf(60), nullptr) << "the playback clock is before its start";
  Frame(304, 300.0);
  EXPECT_NE(View->EffectViewOf(60), nullptr);
  // Gone from the confirmed world at 310, with no confirmed end.
  World.Effects.clear();
  Frame(310, 306.0);
  EXPECT_NE(View->EffectViewOf(60), nullptr);
  Frame(313, 309.9);
  EXPECT_NE(View->EffectViewOf(60), nullptr);
  Frame(314, 310.0);
  EXPECT_EQ(View->EffectViewOf(60), nullptr);
  EXPECT_EQ(View->Confirmed().MovingEndCount(), 1) << "a guest's effect with an end ends moving";
}

TEST_F(ConfirmedEffectsTest, AnOrbMarkerStaysUntilThePlaybackClockReachesItsPickupsLoss) {
  auto orb = std::make_shared<sim::PickupState>();
  orb->Id = 7;
  orb->Position = P(1, 1);
  World.Pickups.push_back(orb);
  Frame(100, 96.0);
  EXPECT_EQ(View->OrbMarkerCount(), 1);
  Frame(101, 97.0);
  EXPECT_EQ(View->OrbMarkerCount(), 1) << "a second pass makes no second marker";
  World.Pickups.clear();
  Frame(102, 98.0);
  EXPECT_EQ(View->OrbMarkerCount(), 1);
  Frame(103, 101.9);
  EXPECT_EQ(View->OrbMarkerCount(), 1);
  Frame(104, 102.0);
  EXPECT_EQ(View->OrbMarkerCount(), 0);
}

TEST_F(ConfirmedEffectsTest, ASpawnWarningIsDrawnOnceFromTheConfirmedDirectorUntilItsEnemyAppears) {
  sim::Simulation run(nullptr, 1);
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer};
  run.StartRun(1, classes);
  const std::vector<sim::PlayerCommand> idle{
      sim::PlayerCommand(1, {}, {}, sim::Buttons::None, std::nullopt, {})};
  const sim::WaveDirector* director = nullptr;
  for (int t = 0; t < 3000; ++t) {
    director = run.World().Director();
    if (director != nullptr && director->WarnedSpawnCount() > 0 &&
        !director->WarnedSpawnAt(0).OrbitalDrop)
      break;
    run.Step(idle);
  }
  ASSERT_NE(director, nullptr);
  ASSERT_GT(director->WarnedSpawnCount(), 0);
  const sim::WaveDirector::WarnedSpawn first = director->WarnedSpawnAt(0);
  const int lead = sim::Tuning::Ticks(sim::Tuning::SpawnWarningSeconds);
  auto guest = game::GameLoop::Presentation(run.World());
  const auto at = [&](double warning) {
    const double motion = std::min(warning, static_cast<double>(run.World().Tick));
    guest->SetGuestPresentationClocks(motion, warning, static_cast<int>(motion));
    View->Confirmed().DrawSpawnWarnings(*guest);
  };
  at(first.AppearTick - lead - 1.0);
  EXPECT_EQ(View->Confirmed().WarnedSpawnCount(), 0) << "before its lead";
  // Seen half a second into its lead: drawn once, part-way through.
  at(first.AppearTick - lead + 15.0);
  const int warned = View->Confirmed().WarnedSpawnCount();
  EXPECT_GE(warned, 1);
  at(first.AppearTick - lead + 16.0);
  EXPECT_EQ(View->Confirmed().WarnedSpawnCount(), warned);
  EXPECT_EQ(View->Confirmed().ImpactRoot().ChildCount(), warned);
  // Forgotten once the warning tick passes the appear tick.
  at(first.AppearTick + 0.5);
  EXPECT_LT(View->Confirmed().WarnedSpawnCount(), warned);
}

}  // namespace
