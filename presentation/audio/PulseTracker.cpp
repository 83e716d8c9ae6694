/*
 * Step walks the frame's effects, updates a table per kind of cue keyed by effect id, and adds a
 * call when the table shows that something new came due. It then sorts the ids it saw, drops
 * entries whose effect is gone and settles the pending strikes. Rolls and builds run on h, the
 * tick less the caller's lag, while damage ticks are counted on the world's tick. A quiet Step
 * still advances the tables, so sounds it swallowed do not burst out later.
 */
#include "presentation/audio/PulseTracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "presentation/effects/InfernoRing.h"
#include "presentation/effects/RollingRock.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation {

namespace {

constexpr float TickSeconds = 1.0f / 30.0f;

float Distance(sim::Vec2 a, sim::Vec2 b) {
  const float dx = sim::ToSingle(b.X - a.X);
  const float dy = sim::ToSingle(b.Y - a.Y);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

PulseTracker::PulseTracker() : _counts(64), _rolls(16), _builds(16), _strikes(16) {
  _seen.reserve(256);
  _cancelled.reserve(16);
}

void PulseTracker::Clear() noexcept {
  _counts.clear();
  _rolls.clear();
  _builds.clear();
  _strikes.clear();
  _cancelled.clear();
}

int PulseTracker::GuestLag(bool hostsSim, int worldTick, float friendlyTick) noexcept {
  if (hostsSim) return 0;
  return std::max(0, worldTick - static_cast<int>(std::floor(friendlyTick)));
}

// Ground covered per face, one fifth of the circumference: a diameter of 2 gives about 1.26.
float PulseTracker::RollStride(float radius) {
  return RollingRock::Diameter(radius) * std::numbers::pi_v<float> /
         static_cast<float>(RollFacesPerTurn);
}

float PulseTracker::RollSpeedShare(sim::Vec2 from, sim::Vec2 to, int ticks, sim::SimScalar speed) {
  if (ticks < 1 || speed <= sim::SimScalar::Zero) return 0.0f;
  // The distance at full speed: speed 10 over 3 ticks is 1.0, so moving 0.5 gives a share of 0.5.
  const float full = sim::ToSingle(speed) * static_cast<float>(ticks) * TickSeconds;
  return std::clamp(Distance(from, to) / full, 0.0f, 1.0f);
}

float PulseTracker::RollGainDb(float speedShare) noexcept {
  if (speedShare < 0.0f) return -RollSlowDb;
  // A share of 0.5 gives -7 dB, full speed 0 dB.
  return -RollSlowDb * (1.0f - std::min(speedShare, 1.0f));
}

sim::Vec2 PulseTracker::RollAt(const sim::EffectState& zone, int tick, int behind) {
  if (behind <= 0) return zone.Position;
  // A rolling boulder's previous position stays its starting point.
  const int ticks = std::max(0, tick - behind - zone.StartTick);
  const sim::Vec2 p = zone.PreviousPosition + zone.Velocity * (sim::Tuning::TickSeconds * ticks);
  // A dead boulder has stopped, so the extrapolated point must not run past where it ended.
  // Squared lengths are enough to compare.
  if (zone.Dead && (p - zone.PreviousPosition).LengthSquared() >
                       (zone.Position - zone.PreviousPosition).LengthSquared())
    return zone.Position;
  return p;
}

bool PulseTracker::Seen(int id) const noexcept {
  return std::binary_search(_seen.begin(), _seen.end(), id);
}

template <class T>
void PulseTracker::DropUnseen(IntTable<T>& table) {
  for (auto it = table.begin(); it != table.end();) {
    if (Seen(it->first)) {
      ++it;
      continue;
    }
    // The last entry moves into this place: look at it again.
    const auto index = it - table.begin();
    table.erase(it);
    it = table.begin() + index;
  }
}

void PulseTracker::Step(Effects effects, int tick, bool quiet, std::vector<CueCall>& into,
                        int behind, const sim::SimWorld* world) {
  _seen.clear();
  _cancelled.clear();
  const int h = tick - behind;
  for (const std::shared_ptr<sim::EffectState>& ref : effects) {
    if (ref == nullptr) continue;
    const sim::EffectState& effect = *ref;
    if (const std::string_view key = EffectLook::DischargeBuildCue(world, &effect); !key.empty()) {
      _seen.push_back(effect.Id);
      // CancelStrikes reads the end from this record, so it is kept current for as long as the orb
      // is listed.
      if (auto strike = _strikes.find(effect.Id); strike != _strikes.end())
        strike->second.Orb = ref;
      DischargeBuild(effect, key, h, quiet, into, ref);
    }
    if (const std::string_view key = EffectLook::RollCue(&effect); !key.empty()) {
      _seen.push_back(effect.Id);
      if (h >= effect.StartTick)
        RollThumps(effect, key, h, quiet, into, RollAt(effect, tick, behind));
      continue;
    }
    if (const std::string_view key = EffectLook::PulseCue(&effect); !key.empty()) {
      _seen.push_back(effect.Id);
      const int n = InfernoRing::DamageTicksBy(&effect, tick);
      // Looked up before the insert below, which may move the table's entries.
      const auto held = _counts.find(effect.Id);
      // A first sighting only counts; several ticks in one frame pulse once.
      if (held != _counts.end() && held->second < n && !quiet && !effect.Dead)
        into.push_back(CueCall{
            .Key = key, .Position = effect.Position, .Positional = true, .Owner = effect.OwnerId});
      _counts.insert_or_assign(effect.Id, n);
    }
  }
  // Seen is a binary search, so the sort must come before the drops and CancelStrikes. An id
  // listed twice does no harm.
  std::sort(_seen.begin(), _seen.end());
  DropUnseen(_counts);
  DropUnseen(_rolls);
  DropUnseen(_builds);
  // Strikes are not dropped with the other tables: a vanished orb may have to be reported as
  // cancelled first.
  CancelStrikes(tick, h);
}

void PulseTracker::DischargeBuild(const sim::EffectState& orb, std::string_view key, int h,
                                  bool quiet, std::vector<CueCall>& into,
                                  const std::shared_ptr<sim::EffectState>& ref) {
  const auto held = _builds.find(orb.Id);
  const bool had = held != _builds.end();
  const int last = had ? held->second : 0;
  // Each tick is handled once, so further frames on the same tick cannot schedule the same
  // build-up again.
  if (had && last >= h) return;
  _builds.insert_or_assign(orb.Id, h);
  int strike = 0;
  // The first sighting only records h, because there is no earlier tick to open the span from last
  // to h.
  if (!had || quiet || !EffectLook::DischargeBuildDue(orb, last, h, strike)) return;
  into.push_back(CueCall{.Key = key,
                         .Position = orb.Position,
                         .Positional = true,
                         .Owner = orb.OwnerId,
                         .Pitch = BuildPitch,
                         .Delay = static_cast<float>(strike - h) * TickSeconds,
                         .AlignEnd = true,
                         .Source = orb.Id,
                         .GainDb = EffectLook::DischargeBuildGainDb(orb, strike)});
  _strikes.insert_or_assign(orb.Id, Strike{strike, ref});
}

void PulseTracker::RollThumps(const sim::EffectState& effect, std::string_view key, int h,
                              bool quiet, std::vector<CueCall>& into, sim::Vec2 at) {
  const float stride = RollStride(sim::ToSingle(effect.Radius));
  const auto found = _rolls.find(effect.Id);
  // A new boulder, or a tick that ran backwards, starts afresh with half a stride carried, so the
  // first face falls after half the usual distance.
  if (found == _rolls.end() || h < found->second.Tick) {
    _rolls.insert_or_assign(effect.Id, Roll{at, h, stride * RollHeadStart});
    return;
  }
  Roll roll = found->second;
  // No tick has passed, so there is no speed to measure.
  if (h == roll.Tick) return;
  const float share = RollSpeedShare(roll.At, at, h - roll.Tick, effect.Speed);
  roll.Carried += Distance(roll.At, at);
  roll.At = at;
  roll.Tick = h;
  if (roll.Carried >= stride) {
    if (share > RollFloor && h - effect.StartTick >= RollLandingQuietTicks) {
      if (!quiet)
        into.push_back(CueCall{.Key = key,
                               .Position = at,
                               .Positional = true,
                               .Owner = effect.OwnerId,
                               .Pitch = RollPitch,
                               .GainDb = RollGainDb(share)});
      // Keeps the remainder so the rhythm follows the distance: a stride of 1.2 with 2.9 carried
      // gives one thump and leaves 0.5. This also happens when quiet.
      roll.Carried = std::fmod(roll.Carried, stride);
    } else {
      // Landing, or barely moving: the first thump comes once it rolls on.
      roll.Carried = stride;
    }
  }
  found->second = roll;
}

void PulseTracker::CancelStrikes(int worldTick, int h) {
  for (auto it = _strikes.begin(); it != _strikes.end();) {
    const Strike& strike = it->second;
    // A strike that h has reached is over and is forgotten without a cancel.
    bool drop = strike.Tick <= h;
    if (!drop) {
      const sim::EffectState* orb = strike.Orb.get();
      // An orb still listed, or one that expired, has a known EndTick. Any other orb that is gone
      // is taken to have ended by the world's tick. The shared pointer keeps its record readable
      // after it leaves the list.
      const bool expires =
          orb != nullptr &&
          (Seen(it->first) || (orb->Dead && orb->EndReason == sim::EndReason::Expired));
      const int end = expires ? orb->EndTick : worldTick;
      // For a strike at 100, an orb that vanished at world tick 98 is cancelled. At world tick 103
      // with h at 97 the strike is kept, since only the view has yet to reach it.
      if (end < strike.Tick) {
        _cancelled.push_back(it->first);
        drop = true;
      }
    }
    if (!drop) {
      ++it;
      continue;
    }
    const auto index = it - _strikes.begin();
    _strikes.erase(it);
    it = _strikes.begin() + index;
  }
}

}  // namespace presentation
