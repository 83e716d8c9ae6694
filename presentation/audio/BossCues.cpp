/*
 * Turns the events of a Warden fight into cue calls, and holds the call builders and id helpers
 * shared by the boss maps. BeginFrame has to see a frame's whole event span before For is given
 * any event of it, because some handlers depend on facts that another event of the same frame
 * carries. For picks the handler by event type, and the handler appends its calls and says whether
 * the general map should still hear the event. Shard ids last from frame to frame until Reset,
 * while the other state is rebuilt each frame.
 */
#include "presentation/audio/BossCues.h"

#include <algorithm>
#include <array>

#include "presentation/audio/CueRows.h"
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

// An event whose subject is the fight's Warden.
bool FromWarden(const BossHeard& h) {
  // Id 0 counts as no Warden; without that test an event with subject 0 would match a Warden whose
  // id is still 0.
  const sim::WardenState* w = WardenOf(h.World);
  return w != nullptr && w->EnemyId != 0 && h.E.Subject == w->EnemyId;
}

// An element other than Fire or Frost gets the storm key, so the result is never empty.
std::string_view AttuneKey(sim::Element element) {
  if (element == sim::Element::Fire) return "warden.attune.fire";
  if (element == sim::Element::Frost) return "warden.attune.frost";
  return "warden.attune.storm";
}

}  // namespace

namespace BossCalls {

// Sets no Source, so unlike Swell, Strike and Bed the call is not tied to a boss whose
// interruption could cancel it.
void Add(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, float pitch, float delay) {
  into.push_back(
      CueCall{.Key = key, .Position = at, .Positional = true, .Pitch = pitch, .Delay = delay});
}

// With AlignEnd set, Delay is the mark the clip ends on, not its start: a windUp of 1.5 asks for a
// clip that finishes 1.5 seconds on.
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

// A negative delay becomes 0, so callers may subtract a lead: a wind-up of 0.05 less 0.1 plays at
// once.
void Strike(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, float pitch,
            float delay, int source) {
  into.push_back(CueCall{.Key = key,
                         .Position = at,
                         .Positional = true,
                         .Pitch = pitch,
                         .Delay = std::max(delay, 0.0f),
                         .Source = source});
}

void WindUp(std::vector<CueCall>& into, const cue_rows::WindUpRow<sim::BossAttack>& row,
            sim::Vec2 at, float windUp, int source) {
  Swell(into, row.Swell.Key, at, row.Swell.Pitch, windUp, source);
  // A row may leave strike slots with an empty key; these are skipped, while the swell is added
  // untested.
  for (const cue_rows::WindUpCue& strike : row.Strikes)
    if (!strike.Key.empty()) Strike(into, strike.Key, at, strike.Pitch, windUp, source);
}

// Hold is counted apart from Delay: a delay of 1 and a hold of 0.7 cover seconds 1 to 1.7. Pitch
// stays at the call's default.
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

// Keeps the vector a set: id 0 and ids already present are dropped.
void Remember(std::vector<int>& ids, int id) {
  if (id != 0 && !Has(ids, id)) ids.push_back(id);
}

// The world keeps ownership of the record. Null covers no world, no boss and a boss of another
// kind, so callers need one test.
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

// Only the shard ids need clearing here, since BeginFrame renews the rest. Clearing keeps the
// reserved capacity.
void WardenCueMap::Reset() { _shards.clear(); }

void WardenCueMap::BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld*) {
  _deadWardens.clear();
  _stepOut = 0.0f;
  _shardEnded = false;
  _shardHurt = false;
  // This scan runs ahead of the mapping so that a death or an attunement is handled the same
  // wherever its partner event stands in the frame.
  for (const sim::SimEvent& e : events) {
    // Attuned waits for this many seconds. If several such steps fall in one frame, the last one
    // counts.
    if (e.Type == T::WardenStepped && e.Other == 0) _stepOut = sim::ToSingle(e.Amount);
    // A negative Other marks the Warden's death; PhaseChanged plays the death layers on the same
    // test.
    if (e.Type == T::WardenPhaseChanged && e.Other < 0) _deadWardens.push_back(e.Subject);
  }
}

// Nested in the map so that it may name private handlers. WindUp is overloaded, and the row's
// member pointer type selects the version taking a BossHeard.
struct WardenCueMap::Rows {
  using M = WardenCueMap;
  // Having a row does not mean the event is claimed: the handler's result decides. New rows must
  // keep the event types' order, or the assertion below stops the build.
  static constexpr auto Claimed = std::to_array<BossCueRow<M>>({
      {T::EnemyDied, &M::Died},
      {T::PlayerHit, &M::ShardHurt},
      {T::TelegraphStarted, &M::WindUp},
      {T::HostileSpawned, &M::ShardSpawned},
      {T::HostileEnded, &M::ShardEnded},
      {T::HazardStruck, &M::HazardStruck},
      {T::WardenPhaseChanged, &M::PhaseChanged},
      {T::WardenAttuned, &M::Attuned},
      {T::WardenStaggered, &M::Staggered},
      {T::WardenStepped, &M::Stepped},
      {T::WardenRising, &M::Claim},
      {T::BossWindowTick, &M::WindowTick},
      {T::BossRiftClosing, &M::RiftClosing},
      {T::WardenHoldMoment, &M::HoldMoment},
  });
  static constexpr auto ByType = cue_rows::Spread(Claimed);
};

static_assert(cue_rows::InOrder(WardenCueMap::Rows::Claimed), "the rows follow the event types");

// A type without a row yields a null handler and stays unclaimed. The BossHeard holds references
// that are good for this call only, so handlers must not keep it.
bool WardenCueMap::For(const sim::SimEvent& e, const sim::SimWorld* world,
                       std::vector<CueCall>& into) {
  const auto map = cue_rows::Of(Rows::ByType, e.Type);
  return map != nullptr && (this->*map)(BossHeard{e, world, into});
}

// Claims the event without adding a call, which keeps the general map's cue out.
bool WardenCueMap::Claim(const BossHeard&) { return true; }

// Claims the death only when the phase change that marks it is in the same frame's events, so the
// general death cue does not join the warden.death layers.
bool WardenCueMap::Died(const BossHeard& h) { return Has(_deadWardens, h.E.Subject); }

// Adds the shard layers once a frame: three hits in one frame give two calls, not six. The event
// is left unclaimed, so the general map still hears the hit.
bool WardenCueMap::ShardHurt(const BossHeard& h) {
  const sim::WardenState* w = WardenOf(h.World);
  if (w != nullptr && w->EnemyId != 0 && h.E.Other == w->EnemyId && w->Attack() == A::ShardVolley &&
      !_shardHurt) {
    _shardHurt = true;
    Add(h.Into, "warden.shard_hit", h.E.Position, 1.0f);
    Add(h.Into, "warden.shard_hit_area", h.E.Position, 1.0f);
  }
  return false;
}

bool WardenCueMap::WindUp(const BossHeard& h) {
  // FromWarden has shown that both the world and its Warden exist, which the other overload relies
  // on when it dereferences them.
  if (FromWarden(h)) WindUp(h.E, *h.World, h.Into);
  return false;
}

bool WardenCueMap::ShardSpawned(const BossHeard& h) {
  const sim::WardenState* w = WardenOf(h.World);
  // Other is the spawner and Subject the new hostile. The id is kept so that ShardEnded can
  // recognise it by id alone.
  if (w != nullptr && w->EnemyId != 0 && h.E.Other == w->EnemyId) _shards.push_back(h.E.Subject);
  return false;
}

bool WardenCueMap::ShardEnded(const BossHeard& h) {
  const auto found = std::find(_shards.begin(), _shards.end(), h.E.Subject);
  if (found == _shards.end()) return false;
  // The id goes even when the sound is skipped, so ids do not pile up. Five shards ending in one
  // frame are five removals, five claims and one call.
  _shards.erase(found);
  if (!_shardEnded) {
    _shardEnded = true;
    Add(h.Into, "warden.shard_wall", h.E.Position, 1.25f);
  }
  return true;
}

bool WardenCueMap::HazardStruck(const BossHeard& h) {
  const sim::Vec2 at = h.E.Position;
  switch (static_cast<sim::HazardKind>(h.E.Other)) {
    case sim::HazardKind::Embers:
      Add(h.Into, "hazard.embers", at, 1.0f);
      return true;
    case sim::HazardKind::Rime:
      Add(h.Into, "hazard.rime", at, 1.0f);
      return true;
    case sim::HazardKind::Static:
      Add(h.Into, "hazard.static", at, 1.0f);
      return true;
    case sim::HazardKind::RiftEruption:
      Add(h.Into, "hazard.eruption", at, 1.0f);
      return true;
    // Claimed with no call, so ice trail strikes add nothing here and do not reach the general
    // map.
    case sim::HazardKind::IceTrail:
      return true;
    default:
      return false;
  }
}

// Phase changes other than the death are claimed without a call.
bool WardenCueMap::PhaseChanged(const BossHeard& h) {
  if (h.E.Other < 0) {
    Add(h.Into, "warden.death", h.E.Position, 0.55f);
    Add(h.Into, "warden.death.pyro", h.E.Position, 1.0f);
    Add(h.Into, "warden.death.burst", h.E.Position, 1.0f, 0.4f);
  }
  return true;
}

// The layers wait for the step found by BeginFrame: a step of 0.5 puts the emerge at 0.5 and the
// element and ward at 0.7. With no step they start from 0.
bool WardenCueMap::Attuned(const BossHeard& h) {
  Add(h.Into, "warden.emerge", h.E.Position, 0.8f, _stepOut);
  Add(h.Into, AttuneKey(h.E.Element), h.E.Position, 0.6f, _stepOut + 0.2f);
  Add(h.Into, "warden.attune.ward", h.E.Position, 1.0f, _stepOut + 0.2f);
  return true;
}

bool WardenCueMap::Staggered(const BossHeard& h) {
  // A stagger with an amount of zero or less adds nothing but is still claimed.
  if (h.E.Amount > sim::SimScalar::Zero) {
    const sim::Vec2 at = h.E.Position;
    Add(h.Into, "warden.stagger.crash", at, 0.8f);
    Add(h.Into, "warden.stagger.pyro", at, 0.7f);
    Add(h.Into, "warden.stagger.slam", at, 0.75f);
    Add(h.Into, "warden.stagger.break", at, 1.0f, 0.15f);
  }
  return true;
}

bool WardenCueMap::Stepped(const BossHeard& h) {
  if (h.E.Other == 0) Add(h.Into, "warden.sink", h.E.Position, 0.55f);
  return true;
}

bool WardenCueMap::WindowTick(const BossHeard& h) {
  if (!FromWarden(h)) return false;
  // Pitch climbs with the tick number: tick 1 claps at 1.09 and tick 2 at 1.13. Tick 0 is claimed
  // without a call.
  if (h.E.Other >= 1) {
    Add(h.Into, "warden.strike.nova_clap", h.E.Position,
        1.05f + 0.04f * static_cast<float>(h.E.Other));
    Add(h.Into, "warden.strike.nova_combustion", h.E.Position, 1.2f);
  }
  return true;
}

bool WardenCueMap::RiftClosing(const BossHeard& h) {
  if (!FromWarden(h)) return false;
  const sim::WardenState* w = WardenOf(h.World);
  const sim::Vec2 at = h.E.Position;
  Add(h.Into, Cues::BossRiftClose, at, 0.6f, BossCalls::RiftCloseDelay());
  if (w->InOpening()) {
    // One mark serves all three calls, so the swell ends as the strikes land. A close of 1 second
    // and a zoom of 0.5 would give 2.25.
    const float d = sim::ToSingle(sim::Tuning::BossRiftCloseSeconds) +
                    sim::ToSingle(sim::Tuning::BossZoomInSeconds) + 0.75f;
    Swell(h.Into, "warden.windup.rift_slam", at, 0.6f, d, w->EnemyId);
    Strike(h.Into, "warden.strike.rift_slam_boom", at, 0.6f, d, w->EnemyId);
    Strike(h.Into, "warden.attune.ward", at, 0.7f, d, w->EnemyId);
  }
  return true;
}

bool WardenCueMap::HoldMoment(const BossHeard& h) {
  const sim::Vec2 at = h.E.Position;
  std::vector<CueCall>& into = h.Into;
  // Only the low eight bits name the moment; higher bits are masked off, so 0x0203 reads as 3. An
  // unlisted moment adds no call but is claimed too.
  switch (static_cast<sim::WardenHoldMoment>(h.E.Other & 0xFF)) {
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
      // The boom joins only a burst whose amount converts to 0; the others get the slam alone.
      if (static_cast<int>(h.E.Amount) == 0) Add(into, "warden.hold.burst_boom", at, 0.75f);
      break;
    default:
      break;
  }
  return true;
}

// The attack is read from the world as it stands now, while the timing comes from the event's
// Amount. Every call carries the Warden's id as its source, so an interrupted attack can take its
// scheduled sounds with it.
void WardenCueMap::WindUp(const sim::SimEvent& e, const sim::SimWorld& world,
                          std::vector<CueCall>& into) {
  const sim::WardenState& w = *world.Warden;
  const float windUp = sim::ToSingle(e.Amount);
  const int src = e.Subject;
  const sim::Vec2 at = e.Position;
  switch (w.Attack()) {
    case A::EmberRain:
      // This wind-up sound starts at once instead of being aligned to end on the strike.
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
      // With a wind-up of 1 and a ring of 2 seconds, the strike plays at 0.9, the bed runs from 1
      // to 3 and the wall layers land at 3.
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
        // Each bolt gets its own swell and strike on one mark: a wind-up of 1 and a gap of 0.4 put
        // three bolts at 1, 1.4 and 1.8.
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
      // Built directly because the shared builders would give it a position. Its hold equals the
      // wind-up.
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
