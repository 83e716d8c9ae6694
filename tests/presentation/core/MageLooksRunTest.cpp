// The Lich fight of seed 1 with four bot seats played through the game's
// loop on the headless backend: every dash drops its first ghost at its
// player's feet and the rest along the path, and the revive in the fight
// plays one rise of 1 s on the loop's visual clock, and every rally pulses
// at its point and lifts a buff-up on each newly rallied player. Counts and
// ticks come from the run's own events.
//
// A rally needs Rally Boots. velmora-headless's run of this seed buys them
// in the first shop, but the loop's run is not that run tick for tick: its
// first shop deals other relics, nobody wears the boots in its Lich fight,
// and its first rallies come on the third floor. Those are played too, so
// the rally checks never pass on no rallies at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/core/PlayerView.h"
#include "presentation/core/WorldView.h"
#include "presentation/looks/DashLook.h"
#include "presentation/looks/RallyBuffUp.h"
#include "presentation/looks/revive/ReviveRise.h"
#include "presentation/looks/revive/WardBreakPulse.h"
#include "presentation/rooms/GameSceneDressing.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/RelicId.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/BotRunLoop.h"

namespace {

using sim::SimEventType;

class MageLooksRun : public velmora_testing::BotRunLoopTest {
 protected:
  static presentation::WorldView& View() {
    return *platform::Objects::FindAll<presentation::WorldView>(true).front();
  }
  static presentation::ReviveRise* RiseOf(presentation::PlayerView& view) {
    const platform::Transform& root = view.Transform();
    for (int i = 0; i < root.ChildCount(); ++i)
      if (auto* rise = root.Child(i).GameObject().GetComponent<presentation::ReviveRise>())
        return rise;
    return nullptr;
  }
  static presentation::RallyBuffUp* BuffUpOf(presentation::PlayerView& view) {
    const platform::Transform& root = view.Transform();
    for (int i = 0; i < root.ChildCount(); ++i)
      if (auto* buff = root.Child(i).GameObject().GetComponent<presentation::RallyBuffUp>())
        return buff;
    return nullptr;
  }
  static presentation::WardBreakPulse* RallyPulse() {
    for (auto* pulse : platform::Objects::FindAll<presentation::WardBreakPulse>(true))
      if (pulse->GameObject().Name() == "RallyPulse") return pulse;
    return nullptr;
  }
  static bool WearsRallyBoots() {
    const sim::SimWorld& w = World();
    if (w.Run == nullptr) return false;
    for (const auto& member : w.Run->Players)
      if (member->TierOf(sim::RelicId::RallyBoots) > 0) return true;
    return false;
  }

  // Counts one frame's rallies: those pulsed at their point, the players
  // they newly rallied and those of them whose buff-up starts this frame.
  struct Rallies {
    int Given = 0, Pulsed = 0, Rallied = 0, Buffed = 0;
    std::map<int, int> Ends;  // player id -> rally end tick of the last frame
  };
  static void CountRallies(Rallies& r);
};

float Flat(platform::Vector3 a, platform::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

void MageLooksRun::CountRallies(Rallies& r) {
  const sim::SimWorld& w = World();
  bool rallyFrame = false;
  for (const sim::SimEvent& e : Loop().FrameEvents()) {
    if (e.Type != SimEventType::RallyGiven) continue;
    rallyFrame = true;
    ++r.Given;
    const platform::Vector3 at = game::SimSpace::ToWorld(e.Position, 0.0f);
    if (presentation::WardBreakPulse* pulse = RallyPulse())
      for (int i = 0; i < presentation::WardBreakPulse::PoolSize; ++i) {
        const auto& slot = pulse->SlotAt(i);
        if (slot.Live && Flat(slot.Centre, at) < 1e-3f) {
          ++r.Pulsed;
          break;
        }
      }
  }
  for (std::size_t i = 0; i < w.Players.size(); ++i) {
    const sim::PlayerState& p = *w.Players[i];
    const auto seen = r.Ends.find(p.Id);
    if (rallyFrame && seen != r.Ends.end() && p.Alive() && p.RallyEndTick > seen->second &&
        w.Tick < p.RallyEndTick) {
      ++r.Rallied;
      presentation::PlayerView* view = View().PlayerViewOf(p.Id);
      presentation::RallyBuffUp* buff = view != nullptr ? BuffUpOf(*view) : nullptr;
      if (buff != nullptr && buff->Playing() &&
          std::abs(buff->Start() - platform::Time::ScaledTime()) < 1e-4f)
        ++r.Buffed;
    }
    r.Ends[p.Id] = p.RallyEndTick;
  }
}

TEST_F(MageLooksRun, Seed1LichDashesDropGhostsTheReviveRisesAndTheRunsFirstRalliesPulse) {
  StartRun(presentation::DressGameScene, nullptr, 1);
  Present(false);
  const auto lichUp = [] {
    const sim::SimWorld& w = World();
    return w.Boss != nullptr && w.Boss->Kind == sim::EnemyKind::CatacombBoss;
  };
  FastForward([&] { return !lichUp() && (World().Run == nullptr || !World().Run->Over); }, 40000);
  ASSERT_TRUE(lichUp()) << "seed 1 reaches the Catacomb Lich";
  const float tickSeconds = sim::ToSingle(sim::Tuning::TickSeconds);

  struct Dash {
    int Player = 0;
    platform::Vector3 From{0.0f};
  };
  std::vector<Dash> open;
  int dashes = 0, firstGhosts = 0, pathGhosts = 0, offPath = 0, revives = 0, rises = 0;
  presentation::ReviveRise* rise = nullptr;
  float riseFrom = 0.0f, riseSeconds = -1.0f;
  const bool bootsInFight = WearsRallyBoots();
  Rallies lich;
  int revived = 0;
  for (int f = 0; f < 9000; ++f) {
    Backend->Step(1.0 / 30.0);
    const sim::SimWorld& w = World();
    CountRallies(lich);
    if (w.Run != nullptr && w.Run->Over) break;
    if (!lichUp() && dashes > 0) break;  // the fight is over
    for (const sim::SimEvent& e : Loop().FrameEvents()) {
      if (e.Type == SimEventType::PlayerDashed) {
        presentation::PlayerView* view = View().PlayerViewOf(e.Subject);
        if (view == nullptr || view->DashLookOf() == nullptr) continue;
        ++dashes;
        const presentation::DashLook& look = *view->DashLookOf();
        // The first ghost drops on the dash's own frame, at the feet.
        const int slot = (look.NextGhost() + presentation::DashLook::GhostPool - 1) %
                         presentation::DashLook::GhostPool;
        const presentation::DashLook::Ghost& g = look.Ghosts()[static_cast<std::size_t>(slot)];
        const platform::Vector3 feet = view->Transform().Position();
        if (look.Spawned() >= 1 && g.Root.Get() != nullptr && g.Root->ActiveSelf() &&
            !g.Parts.empty() && Flat(g.Parts[0]->Transform().Position(), feet) < 0.6f)
          ++firstGhosts;
        open.push_back({e.Subject, feet});
      } else if (e.Type == SimEventType::PlayerRevived) {
        ++revives;
        revived = e.Subject;
        presentation::PlayerView* view = View().PlayerViewOf(e.Subject);
        rise = view != nullptr ? RiseOf(*view) : nullptr;
        if (rise != nullptr && rise->Playing()) {
          ++rises;
          riseFrom = Loop().VisualTick() * tickSeconds;
          EXPECT_FLOAT_EQ(rise->Age(), 0.0f);
        }
      }
    }
    // Later ghosts of a dash lie between its start and where the mage is.
    std::map<int, bool> seen;  // a player's latest dash only
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      const Dash& d = *it;
      if (seen[d.Player]) continue;
      seen[d.Player] = true;
      presentation::PlayerView* view = View().PlayerViewOf(d.Player);
      if (view == nullptr || view->DashLookOf() == nullptr) continue;
      const platform::Vector3 now = view->Transform().Position();
      for (const presentation::DashLook::Ghost& g : view->DashLookOf()->Ghosts()) {
        if (g.Root.Get() == nullptr || !g.Root->ActiveSelf() || g.Parts.empty()) continue;
        if (std::abs(g.Born - platform::Time::ScaledTime()) > 1e-4f) continue;  // not new
        const platform::Vector3 at = g.Parts[0]->Transform().Position();
        const float along = Flat(d.From, at) + Flat(at, now) - Flat(d.From, now);
        (along < 0.6f ? pathGhosts : offPath) += 1;
      }
    }
    std::erase_if(open, [&](const Dash& d) {
      presentation::PlayerView* view = View().PlayerViewOf(d.Player);
      return view == nullptr || view->DashLookOf() == nullptr || !view->DashLookOf()->Active();
    });
    if (rise != nullptr && riseSeconds < 0.0f && !rise->Playing())
      riseSeconds = Loop().VisualTick() * tickSeconds - riseFrom;
  }
  std::printf(
      "lich fight: %d dashes, %d first ghosts at the feet, %d ghosts on the path "
      "(%d off), %d revives (player %d), rise of %.3f s, %d rallies (%d pulsed), %d rallied "
      "players (%d buffed up)\n",
      dashes, firstGhosts, pathGhosts, offPath, revives, revived, riseSeconds, lich.Given,
      lich.Pulsed, lich.Rallied, lich.Buffed);
  EXPECT_GT(dashes, 0);
  EXPECT_EQ(firstGhosts, dashes);
  EXPECT_GT(pathGhosts, dashes) << "longer dashes drop more than one";
  EXPECT_EQ(offPath, 0);
  EXPECT_EQ(revives, 1) << "one downed player is revived in the fight";
  EXPECT_EQ(rises, revives);
  // Ended within the frame after its second.
  EXPECT_GE(riseSeconds, 1.0f - 1e-4f);
  EXPECT_LT(riseSeconds, 1.0f + tickSeconds + 1e-4f);
  // No boots, no rally: a rally here would mean the run changed.
  EXPECT_FALSE(bootsInFight);
  EXPECT_EQ(lich.Given, 0);

  // The run's first rallies, once someone wears the boots.
  FastForward([] { return !WearsRallyBoots() && !World().Run->Over; }, 40000);
  ASSERT_TRUE(WearsRallyBoots()) << "a shop of the run sells Rally Boots";
  Rallies later;
  for (int f = 0; f < 9000 && later.Given < 3 && !World().Run->Over; ++f) {
    Backend->Step(1.0 / 30.0);
    CountRallies(later);
  }
  std::printf("first rallies from tick %d: %d rallies (%d pulsed), %d rallied (%d buffed up)\n",
              World().Tick, later.Given, later.Pulsed, later.Rallied, later.Buffed);
  EXPECT_EQ(later.Given, 3);
  EXPECT_EQ(later.Pulsed, later.Given);
  EXPECT_GE(later.Rallied, later.Given) << "a rally lifts at least its giver";
  EXPECT_EQ(later.Buffed, later.Rallied);
}

}  // namespace
