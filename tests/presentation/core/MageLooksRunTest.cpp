// The Lich fight of seed 1 with four bot seats played through the game's
// loop on the headless backend: every dash drops its first ghost at its
// player's feet and the rest along the path, and the revive in the fight
// plays one rise of 1 s on the loop's visual clock, and every rally pulses
// at its point and lifts a buff-up on each newly rallied player. Each
// ultimate plays its caster's flourish in its own frame, and every Inferno
// and Whiteout curtain swells by the ultimates' one swell rule. Counts and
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
#include <set>
#include <string>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/effects/InfernoRing.h"
#include "presentation/effects/UltimateStages.h"
#include "presentation/effects/WhiteoutStorm.h"
#include "presentation/enemies/RallyBuffUp.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/mage/DashLook.h"
#include "presentation/looks/mage/StaffGlow.h"
#include "presentation/players/PlayerView.h"
#include "presentation/players/revive/ReviveRise.h"
#include "presentation/players/revive/WardBreakPulse.h"
#include "presentation/scene/GameSceneDressing.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PlayerState.h"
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

  // The ultimates of one frame, and whether each played on its caster.
  struct Ultimates {
    int Cast = 0, Flourished = 0;
    std::string Casts;  // "tick:player" of each
    // Tempests: casts, auras shown at the cast and hidden after the end.
    int Storms = 0, StormShown = 0, StormHidden = 0, StormStuck = 0;
    std::map<int, int> StormEnds;  // player id -> tempest end tick
  };
  static void CountUltimates(Ultimates& u);
  // The frame's live curtains: every drawn swell must be the rule's at the
  // ring's own age; ids of areas seen part-grown and full.
  struct Curtains {
    std::set<int> Growing, Full;
    int Drawn = 0, OffRule = 0;
  };
  static void CheckCurtains(Curtains& c);
};

float Flat(platform::Vector3 a, platform::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool StormOn(const presentation::PlayerView& view) {
  const platform::GameObject* storm = view.TemplateParts().Storm.Get();
  return storm != nullptr && storm->ActiveSelf();
}

bool Same(platform::Color a, platform::Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 1e-5f;
}

void MageLooksRun::CountUltimates(Ultimates& u) {
  for (const sim::SimEvent& e : Loop().FrameEvents()) {
    if (e.Type != SimEventType::UltimateCast) continue;
    ++u.Cast;
    u.Casts += " " + std::to_string(World().Tick) + ":" + std::to_string(e.Subject);
    const presentation::PlayerView* view = View().PlayerViewOf(e.Subject);
    const presentation::StaffGlow* glow = view != nullptr ? view->Glow() : nullptr;
    const sim::Element element = sim::AbilityCatalog::Get(e.Ability).Element;
    // The ultimate glow lit and the body flashed in the ultimate's element.
    if (glow != nullptr && glow->Ultimate() && glow->Lit() && view->ShownFlash() > 0.0f &&
        Same(view->ShownTint(), presentation::ElementPalette::For(element)))
      ++u.Flourished;
    if (!presentation::EffectLook::GathersStorm(e.Ability) || view == nullptr) continue;
    ++u.Storms;
    if (StormOn(*view)) ++u.StormShown;
    u.StormEnds[e.Subject] = World().FindPlayer(e.Subject)->TempestEndTick;
  }
  // A frame of slack past the end, for the clock against the ticks.
  for (auto it = u.StormEnds.begin(); it != u.StormEnds.end();) {
    const presentation::PlayerView* view = View().PlayerViewOf(it->first);
    if (view == nullptr || World().Tick < it->second + 2) {
      ++it;
      continue;
    }
    ++(StormOn(*view) ? u.StormStuck : u.StormHidden);
    it = u.StormEnds.erase(it);
  }
}

void MageLooksRun::CheckCurtains(Curtains& c) {
  using presentation::UltimateStages;
  const auto check = [&c](const auto& ring, float rule) {
    const presentation::EffectView* view = ring.View.Get();
    const platform::MeshRenderer* curtain = ring.Curtain.Get();
    if (view == nullptr || view->State() == nullptr || view->State()->Dead ||
        ring.Band() == nullptr || curtain == nullptr)
      return;
    ++c.Drawn;
    const float drawn = curtain->Transform().LocalScale().x;
    if (std::abs(drawn - rule) > 1e-5f || std::abs(ring.Swell() - rule) > 1e-5f) ++c.OffRule;
    (drawn < 1.0f ? c.Growing : c.Full).insert(view->State()->Id);
  };
  for (const auto* ring : platform::Objects::FindAll<presentation::InfernoRing>())
    check(*ring, UltimateStages::Swell(ring->Age(), ring->SwellSeconds) * 0.85f + 0.15f);
  for (const auto* storm : platform::Objects::FindAll<presentation::WhiteoutStorm>()) {
    const float s = UltimateStages::Swell(storm->Age(), storm->SwellSeconds);
    check(*storm, (3.0f * s * s - 2.0f * s * s * s) * 0.85f + 0.15f);
  }
}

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
  // Every seated mage's dash look is made with its view, before any dash,
  // so no fight frame builds ghosts.
  for (const auto& player : World().Players) {
    if (player == nullptr) continue;
    presentation::PlayerView* view = View().PlayerViewOf(player->Id);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->DashLookOf(), nullptr);
    EXPECT_TRUE(view->DashLookOf()->Built());
    EXPECT_EQ(view->DashLookOf()->LiveGhosts(), 0);
    EXPECT_FALSE(view->DashLookOf()->Active());
  }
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
  Ultimates ultimates;
  Curtains curtains;
  std::set<int> areas;  // Inferno and Whiteout effects of the fight
  int revived = 0;
  for (int f = 0; f < 9000; ++f) {
    Backend->Step(1.0 / 30.0);
    const sim::SimWorld& w = World();
    CountRallies(lich);
    CountUltimates(ultimates);
    CheckCurtains(curtains);
    for (const auto& effect : w.Effects)
      if (effect != nullptr && effect->HoldsUltimateCooldown &&
          (effect->Source == sim::AbilityId::Inferno || effect->Source == sim::AbilityId::Whiteout))
        areas.insert(effect->Id);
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

  std::printf(
      "lich ultimates:%s; %d cast, %d flourished; %zu Inferno and Whiteout areas, curtains "
      "drawn %d times (%d off the swell rule), %zu seen growing, %zu full\n",
      ultimates.Casts.c_str(), ultimates.Cast, ultimates.Flourished, areas.size(), curtains.Drawn,
      curtains.OffRule, curtains.Growing.size(), curtains.Full.size());
  EXPECT_GT(ultimates.Cast, 0) << "the party casts ultimates in the fight";
  EXPECT_EQ(ultimates.Flourished, ultimates.Cast);
  std::printf("lich tempests: %d cast, %d auras shown, %d hidden after the end (%d stuck)\n",
              ultimates.Storms, ultimates.StormShown, ultimates.StormHidden, ultimates.StormStuck);
  EXPECT_GT(ultimates.Storms, 0) << "a Stormcaller casts a Tempest in the fight";
  EXPECT_EQ(ultimates.StormShown, ultimates.Storms);
  EXPECT_EQ(ultimates.StormHidden, ultimates.Storms);
  EXPECT_EQ(curtains.OffRule, 0);
  EXPECT_EQ(curtains.Growing, areas) << "every area's curtain swells in";
  EXPECT_EQ(curtains.Full, areas) << "and reaches its full size";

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
