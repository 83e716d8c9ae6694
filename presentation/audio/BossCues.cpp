#include "presentation/audio/BossCues.h"

#include <algorithm>

#include "presentation/bosses/staging/WardenRift.h"
#include "presentation/kit/CueCatalog.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

using T = sim::SimEventType;
using A = sim::WardenAttack;

const sim::WardenState* WardenOf(const sim::SimWorld* world) {
  return world != nullptr ? world->Warden.get() : nullptr;
}

std::string_view AttuneKey(sim::Element element) {
  if (element == sim::Element::Fire) return "warden.attune.fire";
  if (element == sim::Element::Frost) return "warden.attune.frost";
  return "warden.attune.storm";
}

}  // namespace

namespace BossCalls {

void Add(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, float pitch, float delay) {
  into.push_back(
      CueCall{.Key = key, .Position = at, .Positional = true, .Pitch = pitch, .Delay = delay});
}

void Swell(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, float pitch,
           float windUp, int source) {
  into.push_back(CueCall{.Key = key,
                         .Position = at,
                         .Positional = true,
                         .Pitch = pitch,
                         .Delay = windUp,
                         .AlignEnd = true,
                         .Source = source});
}

void Strike(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, float pitch,
            float delay, int source) {
  into.push_back(CueCall{.Key = key,
                         .Position = at,
                         .Positional = true,
                         .Pitch = pitch,
                         .Delay = std::max(delay, 0.0f),
                         .Source = source});
}

void Bed(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, float delay, float hold,
         int source) {
  into.push_back(CueCall{.Key = key,
                         .Position = at,
                         .Positional = true,
                         .Delay = delay,
                         .Hold = hold,
                         .Source = source});
}

bool Has(const std::vector<int>& ids, int id) noexcept {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Remember(std::vector<int>& ids, int id) {
  if (id != 0 && !Has(ids, id)) ids.push_back(id);
}

const sim::BossState* BossOf(const sim::SimWorld* world, sim::EnemyKind kind) noexcept {
  if (world == nullptr || world->Boss == nullptr) return nullptr;
  return world->Boss->Kind == kind ? world->Boss.get() : nullptr;
}

float RiftCloseDelay() { return WardenRift::ShutSeconds() - Cues::BossRiftCloseLead; }

}  // namespace BossCalls

using BossCalls::Add;
using BossCalls::Bed;
using BossCalls::Has;
using BossCalls::Strike;
using BossCalls::Swell;

// Room enough for a fight, so a frame never grows them.
WardenCueMap::WardenCueMap() {
  _shards.reserve(128);
  _deadWardens.reserve(4);
}

void WardenCueMap::Reset() { _shards.clear(); }

void WardenCueMap::BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld*) {
  _deadWardens.clear();
  _stepOut = 0.0f;
  _shardEnded = false;
  _shardHurt = false;
  for (const sim::SimEvent& e : events) {
    if (e.Type == T::WardenStepped && e.Other == 0) _stepOut = sim::ToSingle(e.Amount);
    if (e.Type == T::WardenPhaseChanged && e.Other < 0) _deadWardens.push_back(e.Subject);
  }
}

bool WardenCueMap::For(const sim::SimEvent& e, const sim::SimWorld* world,
                       std::vector<CueCall>& into) {
  const sim::WardenState* w = WardenOf(world);
  const sim::Vec2 at = e.Position;
  const bool fromWarden = w != nullptr && w->EnemyId != 0 && e.Subject == w->EnemyId;
  switch (e.Type) {
    case T::EnemyDied:
      return Has(_deadWardens, e.Subject);
    case T::PlayerHit:
      if (w != nullptr && w->EnemyId != 0 && e.Other == w->EnemyId &&
          w->Attack() == A::ShardVolley && !_shardHurt) {
        _shardHurt = true;
        Add(into, "warden.shard_hit", at, 1.0f);
        Add(into, "warden.shard_hit_area", at, 1.0f);
      }
      return false;
    case T::TelegraphStarted:
      if (fromWarden) WindUp(e, *world, into);
      return false;
    case T::HostileSpawned:
      if (w != nullptr && w->EnemyId != 0 && e.Other == w->EnemyId) _shards.push_back(e.Subject);
      return false;
    case T::HostileEnded: {
      const auto found = std::find(_shards.begin(), _shards.end(), e.Subject);
      if (found == _shards.end()) return false;
      _shards.erase(found);
      if (!_shardEnded) {
        _shardEnded = true;
        Add(into, "warden.shard_wall", at, 1.25f);
      }
      return true;
    }
    case T::HazardStruck:
      switch (static_cast<sim::HazardKind>(e.Other)) {
        case sim::HazardKind::Embers:
          Add(into, "hazard.embers", at, 1.0f);
          return true;
        case sim::HazardKind::Rime:
          Add(into, "hazard.rime", at, 1.0f);
          return true;
        case sim::HazardKind::Static:
          Add(into, "hazard.static", at, 1.0f);
          return true;
        case sim::HazardKind::RiftEruption:
          Add(into, "hazard.eruption", at, 1.0f);
          return true;
        case sim::HazardKind::IceTrail:
          return true;
        default:
          return false;
      }
    case T::WardenPhaseChanged:
      if (e.Other < 0) {
        Add(into, "warden.death", at, 0.55f);
        Add(into, "warden.death.pyro", at, 1.0f);
        Add(into, "warden.death.burst", at, 1.0f, 0.4f);
      }
      return true;
    case T::WardenAttuned:
      Add(into, "warden.emerge", at, 0.8f, _stepOut);
      Add(into, AttuneKey(e.Element), at, 0.6f, _stepOut + 0.2f);
      Add(into, "warden.attune.ward", at, 1.0f, _stepOut + 0.2f);
      return true;
    case T::WardenStaggered:
      if (e.Amount > sim::SimScalar::Zero) {
        Add(into, "warden.stagger.crash", at, 0.8f);
        Add(into, "warden.stagger.pyro", at, 0.7f);
        Add(into, "warden.stagger.slam", at, 0.75f);
        Add(into, "warden.stagger.break", at, 1.0f, 0.15f);
      }
      return true;
    case T::WardenStepped:
      if (e.Other == 0) Add(into, "warden.sink", at, 0.55f);
      return true;
    case T::WardenRising:
      return true;
    case T::BossWindowTick:
      if (!fromWarden) return false;
      if (e.Other >= 1) {
        Add(into, "warden.strike.nova_clap", at, 1.05f + 0.04f * static_cast<float>(e.Other));
        Add(into, "warden.strike.nova_combustion", at, 1.2f);
      }
      return true;
    case T::BossRiftClosing: {
      if (!fromWarden) return false;
      Add(into, Cues::BossRiftClose, at, 0.6f, BossCalls::RiftCloseDelay());
      if (w->InOpening()) {
        const float d = sim::ToSingle(sim::Tuning::BossRiftCloseSeconds) +
                        sim::ToSingle(sim::Tuning::BossZoomInSeconds) + 0.75f;
        Swell(into, "warden.windup.rift_slam", at, 0.6f, d, w->EnemyId);
        Strike(into, "warden.strike.rift_slam_boom", at, 0.6f, d, w->EnemyId);
        Strike(into, "warden.attune.ward", at, 0.7f, d, w->EnemyId);
      }
      return true;
    }
    case T::WardenHoldMoment:
      switch (static_cast<sim::WardenHoldMoment>(e.Other & 0xFF)) {
        case sim::WardenHoldMoment::DomesRising:
          Add(into, "warden.attune.ward", at, 0.55f);
          break;
        case sim::WardenHoldMoment::DomeHeld:
          Add(into, "warden.attune.storm", at, 0.35f);
          break;
        case sim::WardenHoldMoment::DomeEmptied:
          Add(into, "warden.sink", at, 0.45f);
          break;
        case sim::WardenHoldMoment::ShellOpened:
          Add(into, "warden.stagger.break", at, 0.55f);
          break;
        case sim::WardenHoldMoment::ShellClosed:
          Add(into, "warden.sink", at, 0.4f);
          break;
        case sim::WardenHoldMoment::CollapseTell:
          Add(into, "warden.emerge", at, 0.7f);
          break;
        case sim::WardenHoldMoment::RingBurst:
          Add(into, "warden.hold.burst_slam", at, 0.85f);
          if (static_cast<int>(e.Amount) == 0) Add(into, "warden.hold.burst_boom", at, 0.75f);
          break;
        default:
          break;
      }
      return true;
    default:
      return false;
  }
}

void WardenCueMap::WindUp(const sim::SimEvent& e, const sim::SimWorld& world,
                          std::vector<CueCall>& into) {
  const sim::WardenState& w = *world.Warden;
  const float windUp = sim::ToSingle(e.Amount);
  const int src = e.Subject;
  const sim::Vec2 at = e.Position;
  switch (w.Attack()) {
    case A::EmberRain:
      Strike(into, "warden.windup.ember_rain", at, 0.6f, 0.0f, src);
      Strike(into, "warden.strike.ember_rain", at, 1.0f, windUp, src);
      Strike(into, "warden.strike.ember_rain_meteor", at, 1.0f, windUp, src);
      break;
    case A::FlameSweep:
      Swell(into, "warden.windup.flame_sweep", at, 1.0f, windUp, src);
      Strike(into, "warden.strike.flame_sweep", at, 1.0f, windUp, src);
      Bed(into, "warden.bed.flame_sweep", at, windUp, 0.7f, src);
      break;
    case A::ShardVolley:
      Swell(into, "warden.windup.shard_volley", at, 0.85f, windUp, src);
      Strike(into, "warden.strike.shard_volley", at, 1.15f, windUp, src);
      break;
    case A::GlacialRing: {
      const float ring = sim::ToSingle(sim::Tuning::GlacialRingSeconds);
      Swell(into, "warden.windup.glacial_ring", at, 0.8f, windUp, src);
      Strike(into, "warden.strike.glacial_ring", at, 1.0f, windUp - 0.1f, src);
      Bed(into, "warden.bed.glacial_ring", at, windUp, ring, src);
      Strike(into, "warden.wall.ring", at, 1.0f, windUp + ring, src);
      Strike(into, "warden.wall.ring_area", at, 1.0f, windUp + ring, src);
      break;
    }
    case A::ThunderCall: {
      const int bolts = sim::WardenRules::ThunderBolts(w.Encounter);
      const float gap = sim::ToSingle(sim::WardenRules::ThunderGap(w.Floor));
      for (int i = 0; i < bolts; ++i) {
        const float t = windUp + static_cast<float>(i) * gap;
        Swell(into, "warden.windup.thunder_call", at, 1.0f, t, src);
        Strike(into, "warden.strike.thunder_call", at, 1.0f, t, src);
      }
      break;
    }
    case A::ArcLines:
      Swell(into, "warden.windup.arc_lines", at, 1.0f, windUp, src);
      Strike(into, "warden.strike.arc_lines", at, 0.85f, windUp, src);
      Strike(into, "warden.strike.arc_lines_clap", at, 1.0f, windUp, src);
      Strike(into, "warden.strike.arc_lines_tail", at, 1.0f, windUp + 0.25f, src);
      Bed(into, "warden.bed.arc_lines", at, windUp, 1.0f, src);
      break;
    case A::RiftSlam:
      Swell(into, "warden.windup.rift_slam", at, 0.7f, windUp, src);
      Strike(into, "warden.strike.rift_slam", at, 1.0f, windUp, src);
      Strike(into, "warden.strike.rift_slam_boom", at, 0.7f, windUp, src);
      break;
    case A::VelmoraNova:
      Swell(into, "warden.windup.velmora_nova", at, 0.55f, windUp, src);
      into.push_back(CueCall{.Key = "warden.nova_build", .Hold = windUp, .Source = src});
      Strike(into, "warden.strike.nova", at, 1.0f, windUp, src);
      Strike(into, "warden.strike.nova_combustion", at, 1.0f, windUp, src);
      Strike(into, "warden.strike.nova_clap", at, 1.0f, windUp, src);
      break;
    case A::RimLash:
      Swell(into, "warden.windup.rim_lash", at, 0.7f, windUp, src);
      Strike(into, "warden.strike.rim_lash", at, 0.75f, windUp, src);
      Strike(into, "warden.strike.rim_lash_slam", at, 0.8f, windUp, src);
      Strike(into, "warden.strike.rim_lash_pull", at, 0.6f, windUp + 0.1f, src);
      break;
    case A::None:
      break;
  }
}

}  // namespace presentation
