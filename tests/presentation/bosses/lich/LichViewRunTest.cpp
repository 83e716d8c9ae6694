// The Lich fight of seed 1 with four seats played through the game's loop on
// the headless backend in strict mode, the world view binding the Lich view
// on its template: every wind-up the view warns for has "LichShape" quads in
// the draw records from its first drawn frame until its strike or cancel,
// the spike pool never holds more than 220, the body is drawn where the
// loop interpolates the boss, every Lich moment, blink and Absolute Winter
// of the run's own events reaches its drawing in its frame, and the death
// breaks the body into moving pieces (the same pieces for the same enemy are
// LichDeath.TheSameEnemyBreaksTheSameWay).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/presentation/bosses/lich/LichFightRun.h"

namespace {

using presentation::LichView;
using sim::AiAttack;
using sim::LichMoment;
using sim::SimEventType;

class LichViewRun : public lich_testing::LichFightRun {};

int WarningDraws(const std::vector<platform::DrawRecord>& draws) {
  int n = 0;
  for (const platform::DrawRecord& d : draws)
    if (d.Path.find("LichShapes/LichShape/") != std::string::npos) ++n;
  return n;
}

constexpr double kFrame = 1.0 / 30.0;

// A particle of system born this frame within reach metres of at, across
// the floor.
bool FreshNear(const platform::ParticleSystem* system, platform::Vector3 at, float reach) {
  if (system == nullptr) return false;
  for (const platform::Particle& p : system->Particles())
    if (p.StartLifetime - p.RemainingLifetime <= kFrame + 1e-4 &&
        std::hypot(p.Position.x - at.x, p.Position.z - at.z) <= reach)
      return true;
  return false;
}

int ActiveFunnel(const LichView& view) {
  int n = 0;
  for (const auto& t : view.Funnel())
    if (t.Get() != nullptr && t->GameObject().ActiveInHierarchy()) ++n;
  return n;
}

bool Shown(const platform::Transform* t) {
  return t != nullptr && t->GameObject().ActiveInHierarchy();
}

// Whether the moment's own drawing happened in the frame it came in.
bool MomentDrawn(const LichView& view, const sim::SimWorld& w, const sim::SimEvent& e) {
  const float now = platform::Time::ScaledTime();
  const platform::Vector3 at = game::SimSpace::ToWorld(e.Position, 0.0f);
  const platform::Vector3 body = view.Transform().Position();
  const platform::ParticleSystem* glints = view.TemplateParts().Glints.Get();
  const platform::ParticleSystem* mist = view.TemplateParts().Burst.Get();
  // A moment of the death's own tick (the boss record already gone) finds
  // the moves cleared by the death.
  if (view.Dead())
    return view.TornadoId() == 0 && ActiveFunnel(view) == 0 && !Shown(view.OrbCore()) &&
           !Shown(view.DomeObject());
  if (w.Boss == nullptr) return false;
  const sim::LichState& lich = w.Boss->Lich;
  switch (static_cast<LichMoment>(e.Other)) {
    case LichMoment::SpiralStarted:
    case LichMoment::TraceStarted:
    case LichMoment::ChainLaunched:
      // The hands' glints; the launched chain also shows its orb.
      if (static_cast<LichMoment>(e.Other) == LichMoment::ChainLaunched &&
          (!Shown(view.OrbCore()) || view.ChainId() != lich.ChainId))
        return false;
      return FreshNear(glints, body, 3.0f);
    case LichMoment::TornadoSpawned:
      return view.TornadoId() == lich.TornadoId &&
             ActiveFunnel(view) == presentation::LichTornado::FunnelShards &&
             FreshNear(mist, at, 2.5f);
    case LichMoment::TornadoEnded:
      return view.TornadoEndAt() == now;
    case LichMoment::WebStruck:
      return view.WebStruckAt() == now && view.WebLines() > 0 && view.PulseAt() == now;
    case LichMoment::WallsRaised: {
      int standing = 0;
      for (const presentation::LichRimeWalls::Slot& slot : view.Walls().Slots())
        if (slot.Standing && Shown(slot.Root.Get())) ++standing;
      return !lich.Walls.empty() && standing == static_cast<int>(lich.Walls.size());
    }
    case LichMoment::WallsBurst:
      return view.Walls().BurstAt() == now && !view.Walls().Fragments().empty();
    case LichMoment::Shattered:
      return view.Frost() != nullptr && view.Frost()->BlastAt() == now && view.PulseAt() == now;
    case LichMoment::StandStarted:
      return Shown(view.DomeObject()) && view.DomeRise() > 0.0f && FreshNear(mist, body, 3.0f);
    case LichMoment::StandFailed:
      return view.DomeFlashAt() == now;
    case LichMoment::ChainJumped:
    case LichMoment::ChainHit:
    case LichMoment::ChainEnded:
      return FreshNear(glints, at, 2.0f);
  }
  return false;
}

// The wind-ups this view lays on the floor itself.
bool Warned(AiAttack attack) {
  return attack == AiAttack::IceSpearVolley || attack == AiAttack::RimeSpiral ||
         attack == AiAttack::FrostTornado || attack == AiAttack::RimeTrace ||
         attack == AiAttack::PillarWeb;
}

TEST_F(LichViewRun, Seed1FightWarnsEveryWindUpThroughTheLoop) {
  ASSERT_TRUE(ReachLich()) << "seed 1 reaches the Catacomb Lich";
  const int fightFrom = World().Tick;
  const int bossId = World().Boss->EnemyId;
  // Drawn only while a wind-up is under way: the rest of the fight needs no
  // draw lists and runs many times faster.
  bool drawing = false;

  std::map<AiAttack, int> windUps;
  int windFrames = 0, undrawn = 0, followed = 0, mostSpikes = 0, lastTick = fightFrom;
  int windStart = -1;
  bool died = false;
  platform::Ref<LichView> ref;
  // Seen and drawn, by moment name.
  std::map<std::string, std::pair<int, int>> moments;
  int winterStart = -1, winterDrawn = -1, deathTick = -1;
  for (int f = 0; f < 6000 && !died; ++f) {
    Backend->Step(kFrame);
    const bool drawn = drawing;
    const sim::SimWorld& w = World();
    if (w.Run != nullptr && w.Run->Over) break;
    lastTick = w.Tick;
    if (ref.Get() == nullptr) ref = platform::Objects::FindFirst<LichView>();
    LichView* view = ref.Get();
    const sim::BossState* boss = w.Boss.get();
    const sim::EnemyState* body = w.FindEnemy(bossId);
    for (const sim::SimEvent& e : Loop().FrameEvents()) {
      if (e.Subject != bossId) continue;
      if (e.Type == SimEventType::EnemyDied) {
        died = true;
        deathTick = w.Tick;
      }
      if (e.Type != SimEventType::LichMoment && e.Type != SimEventType::BossBlinked) continue;
      const std::string name = e.Type == SimEventType::BossBlinked
                                   ? "Blink"
                                   : std::string(sim::NameOf(static_cast<LichMoment>(e.Other)));
      auto& [seen, shown] = moments[name];
      ++seen;
      bool ok = false;
      if (view != nullptr) {
        const platform::Vector3 at = game::SimSpace::ToWorld(e.Position, 0.0f);
        ok = e.Type == SimEventType::BossBlinked
                 ? FreshNear(view->TemplateParts().Burst.Get(), at, 2.5f)
                 : MomentDrawn(*view, w, e);
      }
      if (ok)
        ++shown;
      else
        ADD_FAILURE() << name << " not drawn at tick " << w.Tick;
    }
    const bool next = boss != nullptr && boss->Ai.State.Stage == sim::AiStage::WindUp;
    if (next != drawing) Present(next);
    drawing = next;
    if (view == nullptr || boss == nullptr || body == nullptr || died) continue;
    EXPECT_EQ(view->EnemyId(), bossId);
    mostSpikes = std::max(mostSpikes, static_cast<int>(view->Spikes().size()));

    const sim::StateId state = boss->Ai.State;
    // Absolute Winter's gathering warns the arena around the shadow holes.
    if (state.Attack == AiAttack::AbsoluteWinter && state.Stage == sim::AiStage::Gathering) {
      if (boss->Ai.StateStartTick != winterStart) {
        winterStart = boss->Ai.StateStartTick;
        ++moments["AbsoluteWinter"].first;
      }
      if (winterDrawn != winterStart && !view->WinterShapes().empty()) {
        winterDrawn = winterStart;
        ++moments["AbsoluteWinter"].second;
      }
    }
    const bool winding = state.Stage == sim::AiStage::WindUp && Warned(state.Attack) &&
                         !boss->InRift() && !view->Live().empty();
    if (winding && boss->Ai.StateStartTick != windStart) {
      ++windUps[state.Attack];
      windStart = boss->Ai.StateStartTick;
    }
    if (winding && drawn) {
      ++windFrames;
      if (WarningDraws(Backend->DrawRecords()) == 0) {
        ++undrawn;
        ADD_FAILURE() << "no warning at tick " << w.Tick << " in "
                      << static_cast<int>(state.Attack);
      }
    }
    const platform::Vector3 placed =
        game::SimSpace::ToWorld(Loop().Interpolated(bossId, body->Position), 0.0f);
    const platform::Vector3 at = view->Transform().Position();
    EXPECT_NEAR(at.x, placed.x, 1e-3f) << w.Tick;
    EXPECT_NEAR(at.z, placed.z, 1e-3f) << w.Tick;
    ++followed;
  }
  // The break-up after the rear: pieces thrown off the stand-in body.
  LichView* view = ref.Get();
  ASSERT_TRUE(died);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Dead());
  for (int f = 0; f < 120 && !view->Shattered(); ++f) Backend->Step(kFrame);
  ASSERT_TRUE(view->Shattered());
  ASSERT_FALSE(view->Pieces().empty());
  std::vector<platform::Vector3> from;
  for (const presentation::LichBreakUp::Piece& p : view->Pieces()) from.push_back(p.T->Position());
  Backend->Step(kFrame);
  int moved = 0;
  for (std::size_t i = 0; i < from.size() && i < view->Pieces().size(); ++i)
    if (view->Pieces()[i].T->Position() != from[i]) ++moved;
  EXPECT_EQ(moved, static_cast<int>(from.size()));

  std::printf(
      "Lich fight of seed 1 through the loop: ticks %d to %d, died at %d, most spikes %d, "
      "%zu pieces\n",
      fightFrom, lastTick, deathTick, mostSpikes, from.size());
  for (const auto& [attack, n] : windUps)
    std::printf("  %s: %d wind-ups\n", sim::ToString(attack).c_str(), n);
  for (const auto& [name, counts] : moments)
    std::printf("  %s: %d seen, %d drawn\n", name.c_str(), counts.first, counts.second);
  EXPECT_GT(windFrames, 0);
  EXPECT_EQ(undrawn, 0);
  EXPECT_GT(followed, 0);
  EXPECT_LE(mostSpikes, presentation::LichGraveSpikes::MaxLive);
  EXPECT_TRUE(windUps.contains(AiAttack::IceSpearVolley));
  for (const char* name :
       {"TornadoSpawned", "TornadoEnded", "TraceStarted", "WebStruck", "WallsRaised", "WallsBurst",
        "StandStarted", "ChainLaunched", "ChainHit", "Shattered", "Blink", "AbsoluteWinter"})
    EXPECT_GT(moments[name].first, 0) << name;
  for (const auto& [name, counts] : moments) EXPECT_EQ(counts.second, counts.first) << name;
}

}  // namespace
