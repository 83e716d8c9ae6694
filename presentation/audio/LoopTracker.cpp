/*
 * Keeps one looping voice for each lasting thing in the simulation, in tables keyed by an integer
 * id, and matches those tables to the world on every Update. Effect loops begin through Spawned
 * and end through Ended, while the other kinds are found by scanning the world: unwanted entries
 * fade out, held ones are moved and re-mixed, and missing ones are played. While quiet, Update
 * starts nothing new but still follows and fades what is held. A voice enters a table only if Play
 * returned a valid handle, so for the scanned kinds a failed start is tried again on the next
 * Update. The steps share scratch lists, so they must run one after another.
 */
#include "presentation/audio/LoopTracker.h"

#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "presentation/audio/SoundRules.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/enemies/hazards/DemolitionView.h"
#include "presentation/kit/CueCatalog.h"
#include "presentation/looks/EffectLook.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

namespace {

platform::Vector3 Lift(sim::Vec2 point) { return game::SimSpace::ToWorld(point, 0.0f); }

// The entries of a voice table that `keep` refuses, faded and forgotten.
template <class Map, class Keep, class VoiceOf>
void Sweep(Map& map, std::vector<int>& gone, Keep keep, VoiceOf voiceOf, LoopTracker& tracker,
           VoicePool* pool, float seconds) {
  // Keys are gathered first and erased in a second pass, so the map does not change while it is
  // being walked.
  gone.clear();
  for (const auto& [key, value] : map)
    if (!keep(key, value)) gone.push_back(key);
  for (int key : gone) {
    const auto found = map.find(key);
    const Voice voice = voiceOf(found->second);
    // A voice the pool no longer owns is not faded; its entry is simply dropped.
    if (pool != nullptr && pool->Owns(voice)) {
      // The exact float comparison works because callers pass the constant itself. Other lengths,
      // such as the slag fade, go straight to the pool.
      if (seconds == LoopTracker::FadeSeconds)
        tracker.Fade(voice);
      else
        pool->FadeOut(voice, seconds);
    }
    map.erase(found);
  }
}

}  // namespace

// The ranking buffer is reserved up front, so ranking up to 64 pools needs no allocation.
std::vector<std::pair<float, int>> ForgeSlag::_slagRank = [] {
  std::vector<std::pair<float, int>> rank;
  rank.reserve(64);
  return rank;
}();

// The scratch lists are reserved here because they are refilled on every Update and should rarely
// have to grow.
LoopTracker::LoopTracker(ICueVoices& audio) : _audio(audio) {
  _gone.reserve(256);
  _slagWanted.reserve(8);
  _groundWanted.reserve(64);
}

// Without a pool every handle counts as dead, so callers then treat a held loop as lost.
bool LoopTracker::Alive(Voice voice) {
  VoicePool* pool = _audio.Pool();
  return pool != nullptr && pool->Owns(voice);
}

void LoopTracker::Fade(Voice voice) {
  if (VoicePool* pool = _audio.Pool()) pool->FadeOut(voice, FadeSeconds);
}

// The three lookups return the empty voice for an unknown id. A handle they do return may already
// have finished, since the table is only checked against the pool during Update.
Voice LoopTracker::EffectVoice(int effectId) const noexcept {
  const auto found = _effects.find(effectId);
  return found == _effects.end() ? Voice::None() : found->second.Handle;
}
Voice LoopTracker::SlagVoice(int hazardId) const noexcept {
  const auto found = _slag.find(hazardId);
  return found == _slag.end() ? Voice::None() : found->second;
}
Voice LoopTracker::FuseVoice(int spot) const noexcept {
  const auto found = _barrelFuses.find(spot);
  return found == _barrelFuses.end() ? Voice::None() : found->second.Handle;
}

// Effects without a loop cue, and those already held, are skipped, so a second call for the same
// effect does nothing. Update relies on this when it replays the whole effect list. The cue key is
// stored as a view and passed to Place later, so its text must outlive the entry.
void LoopTracker::Spawned(const sim::EffectState& effect) {
  const std::string_view key = EffectLook::LoopCue(&effect);
  if (key.empty() || _effects.contains(effect.Id)) return;
  const Voice voice = _audio.Play(key, Lift(effect.Position), effect.OwnerId, 1.0f,
                                  EffectLook::LoopGainDb(&effect));
  if (voice.Valid()) _effects.emplace(effect.Id, EffectLoop{voice, key, effect.OwnerId});
}

// Serves both outside callers and the clean-up at the end of Effects. An id with no loop is
// ignored.
void LoopTracker::Ended(int effectId) {
  const auto found = _effects.find(effectId);
  if (found == _effects.end()) return;
  Fade(found->second.Handle);
  _effects.erase(found);
}

// Cuts the revive loop at once instead of fading it. The handle is copied out before the erase
// because the iterator is no longer usable afterwards.
void LoopTracker::Revived(int bodyId) {
  const auto found = _revives.find(bodyId);
  if (found == _revives.end()) return;
  const Voice voice = found->second.Handle;
  _revives.erase(found);
  if (VoicePool* pool = _audio.Pool()) pool->Stop(voice);
}

// Stops every voice without a fade and empties the tables even when there is no pool. The quiet
// flag is left alone, so effects still alive do not get their loops back by themselves; Reset
// arranges that.
void LoopTracker::StopAll() {
  VoicePool* pool = _audio.Pool();
  auto stop = [pool](Voice voice) {
    if (pool != nullptr) pool->Stop(voice);
  };
  for (const auto& [id, loop] : _effects) stop(loop.Handle);
  for (const auto& [id, voice] : _storms) stop(voice);
  for (const auto& [id, voice] : _slag) stop(voice);
  for (const auto& [id, voice] : _orbits) stop(voice);
  for (const auto& [id, voice] : _trails) stop(voice);
  for (const auto& [id, voice] : _frostGround) stop(voice);
  for (const auto& [id, loop] : _revives) stop(loop.Handle);
  for (const auto& [id, loop] : _barrelFuses) stop(loop.Handle);
  stop(_chain);
  _effects.clear();
  _storms.clear();
  _slag.clear();
  _orbits.clear();
  _trails.clear();
  _frostGround.clear();
  _revives.clear();
  _barrelFuses.clear();
  _chain = Voice::None();
}

// Pretends the tracker was quiet, so the next Update that is not quiet replays Spawned for every
// effect already in the world.
void LoopTracker::Reset() {
  StopAll();
  _wasQuiet = true;
}

// Linear search that skips empty slots. The pointer belongs to the world and must not be kept
// beyond the current update.
const sim::OrbitState* LoopTracker::FindOrbit(const sim::SimWorld& world, int id) {
  for (const auto& orbit : world.Orbits)
    if (orbit && orbit->Id == id) return orbit.get();
  return nullptr;
}

bool LoopTracker::ChainWinds(const sim::SimWorld& world) {
  return world.Boss != nullptr && world.Boss->Lich.ChainAlive();
}

// The catch-up for effects runs only on the change from quiet to not quiet, because Effects itself
// never starts a loop. It comes before Effects so that a loop started here is also placed in the
// same update.
void LoopTracker::Update(const game::GameLoop& loop, bool quiet) {
  const sim::SimWorld& world = loop.World();
  if (_wasQuiet && !quiet)
    for (const auto& effect : world.Effects)
      if (effect) Spawned(*effect);
  _wasQuiet = quiet;
  Effects(loop, world);
  Storms(loop, world, quiet);
  Orbits(loop, world, quiet);
  // Both calls use the same wanted list, which each one clears and refills, so their order does
  // not matter but they cannot overlap.
  GroundBeds(loop, world, quiet, true);
  GroundBeds(loop, world, quiet, false);
  Revives(loop, world, quiet);
  SlagPools(world, quiet);
  RimeChain(world, quiet);
  BarrelFuses(loop, world, quiet);
}

// Only follows and ends loops. An entry goes when its effect has left the world or its voice has
// finished; in the second case the loop stays silent unless Spawned is called again for that
// effect.
void LoopTracker::Effects(const game::GameLoop& loop, const sim::SimWorld& world) {
  _gone.clear();
  for (const auto& [id, held] : _effects) {
    const sim::EffectState* effect = world.FindEffect(id);
    if (effect == nullptr || !Alive(held.Handle)) {
      _gone.push_back(id);
      continue;
    }
    _audio.Place(held.Handle, held.Key, Lift(loop.Interpolated(id, effect->Position)), held.Owner,
                 EffectLook::LoopGainDb(effect));
  }
  // Ended erases from the effect table, so it has to wait until the walk above is over. It does
  // not touch the scratch list being read here.
  for (int id : _gone) Ended(id);
}

// A player has a storm while the reach is above zero. Depending on whether a live voice is held,
// the loop is started, moved or faded; a voice that died during a storm is replaced in the same
// pass.
void LoopTracker::Storms(const game::GameLoop& loop, const sim::SimWorld& world, bool quiet) {
  for (const auto& player : world.Players) {
    if (!player) continue;
    const float reach = EffectLook::Reach(world, *player);
    const auto held = _storms.find(player->Id);
    const bool live = held != _storms.end() && Alive(held->second);
    const platform::Vector3 at = Lift(loop.Interpolated(player->Id, player->Position));
    if (reach > 0.0f && !live) {
      // The dead handle goes before the quiet check, so a quiet update also clears it and the
      // storm counts as missing later.
      if (held != _storms.end()) _storms.erase(held);
      if (quiet) continue;
      const Voice voice = _audio.Play(Cues::LoopTempest, at, player->Id, 1.0f, 0.0f);
      if (voice.Valid()) _storms.insert_or_assign(player->Id, voice);
    } else if (reach > 0.0f) {
      _audio.Place(held->second, Cues::LoopTempest, at, player->Id, 0.0f);
    } else if (live) {
      Fade(held->second);
      _storms.erase(held);
    }
  }
  // The loop above only visits players who are present, so storms of players who left are caught
  // here.
  Sweep(
      _storms, _gone, [&](int id, Voice) { return world.FindPlayer(id) != nullptr; },
      [](Voice v) { return v; }, *this, _audio.Pool(), FadeSeconds);
}

// Sweeping first leaves only entries with a living orbit and a living voice. An orbit whose voice
// was lost is therefore missing below and gets a new one in the same call.
void LoopTracker::Orbits(const game::GameLoop& loop, const sim::SimWorld& world, bool quiet) {
  Sweep(
      _orbits, _gone,
      [&](int id, Voice voice) { return FindOrbit(world, id) != nullptr && Alive(voice); },
      [](Voice v) { return v; }, *this, _audio.Pool(), FadeSeconds);
  for (const auto& orbit : world.Orbits) {
    if (!orbit) continue;
    const sim::PlayerState* owner = world.FindPlayer(orbit->OwnerId);
    if (owner == nullptr) continue;
    // The sound sits on the orbit's owner, not on the orbit. If the owner cannot be found, a held
    // voice stays where it was last placed.
    const platform::Vector3 at = Lift(loop.Interpolated(owner->Id, owner->Position));
    const auto held = _orbits.find(orbit->Id);
    if (held != _orbits.end()) {
      _audio.Place(held->second, Cues::LoopCinderOrbit, at, owner->Id, 0.0f);
    } else if (!quiet) {
      const Voice voice = _audio.Play(Cues::LoopCinderOrbit, at, owner->Id, 1.0f, 0.0f);
      if (voice.Valid()) _orbits.emplace(orbit->Id, voice);
    }
  }
}

// Plays one bed for a whole group of effects instead of one for each. Trails are grouped by cast
// and frost by owner, and the effect with the highest id gives the bed its position. If one owner
// has frost effects 12, 15 and 9, the entry starts at 12, moves to 15 and ignores 9, so a single
// voice plays at 15.
void LoopTracker::GroundBeds(const game::GameLoop& loop, const sim::SimWorld& world, bool quiet,
                             bool trails) {
  auto& held = trails ? _trails : _frostGround;
  const std::string_view key = trails ? Cues::LoopTrail : Cues::LoopLingeringFrost;
  // The list holds raw pointers into the world's effects, so it is rebuilt on each call and must
  // not be read after it.
  _groundWanted.clear();
  for (const auto& effect : world.Effects) {
    if (!effect || effect->Dead) continue;
    int group = 0;
    if (trails) {
      if (!EffectLook::JoinsTrail(effect.get())) continue;
      group = effect->CastGroup;
    } else {
      if (!effect->IsLingeringFrost()) continue;
      group = effect->OwnerId;
    }
    const auto found = std::find_if(_groundWanted.begin(), _groundWanted.end(),
                                    [group](const auto& entry) { return entry.first == group; });
    if (found == _groundWanted.end())
      _groundWanted.emplace_back(group, effect.get());
    else if (found->second->Id < effect->Id)
      found->second = effect.get();
  }
  auto wanted = [this](int group) {
    return std::any_of(_groundWanted.begin(), _groundWanted.end(),
                       [group](const auto& entry) { return entry.first == group; });
  };
  // A group that has lost its last living effect fades here. A group that merely gained a higher
  // id keeps its voice, which is moved below.
  Sweep(
      held, _gone, [&](int group, Voice voice) { return wanted(group) && Alive(voice); },
      [](Voice v) { return v; }, *this, _audio.Pool(), FadeSeconds);
  for (const auto& [group, newest] : _groundWanted) {
    const platform::Vector3 at = Lift(loop.Interpolated(newest->Id, newest->Position));
    const auto found = held.find(group);
    if (found != held.end()) {
      _audio.Place(found->second, key, at, newest->OwnerId, 0.0f);
    } else if (!quiet) {
      const Voice voice = _audio.Play(key, at, newest->OwnerId, 1.0f, 0.0f);
      if (voice.Valid()) held.emplace(group, voice);
    }
  }
}

// The loop is tied to the fallen player and to who is reviving them. When another reviver takes
// over, the sweep fades the old loop and the code below starts a new one in the same call.
void LoopTracker::Revives(const game::GameLoop& loop, const sim::SimWorld& world, bool quiet) {
  const sim::RunState* run = world.Run.get();
  Sweep(
      _revives, _gone,
      [&](int id, const ReviveLoop& held) {
        const sim::PlayerState* player = world.FindPlayer(id);
        const sim::RunPlayer* member = sim::RunState::For(run, id);
        return player != nullptr && member != nullptr && !player->Alive() &&
               member->ReviverId == held.Reviver && Alive(held.Handle);
      },
      [](const ReviveLoop& held) { return held.Handle; }, *this, _audio.Pool(), FadeSeconds);
  // This exit comes after the sweep, so held loops are still checked when there is no run or in
  // practice.
  if (run == nullptr || run->Practice != nullptr) return;
  for (const auto& player : world.Players) {
    if (!player || player->Alive()) continue;
    const sim::RunPlayer* member = run->For(player->Id);
    if (member == nullptr || member->ReviverId == 0) continue;
    // At least one tick, so the division below cannot be by zero.
    const int needed = std::max(1, sim::Tuning::ReviveTicksFor(world, member));
    // Subtracting the world tick from the motion tick shifts the whole-tick count to the drawn
    // moment, so pitch and gain glide between ticks. With motion tick 999.5, world tick 1000, 30
    // revive ticks and 60 needed, progress is 29.5 / 60, about 0.49.
    const float progress = std::clamp((loop.MotionTick() + static_cast<float>(member->ReviveTicks) -
                                       static_cast<float>(world.Tick)) /
                                          static_cast<float>(needed),
                                      0.0f, 1.0f);
    const float pitch = SoundRules::ReviveLoopPitch(progress);
    const float gain = SoundRules::ReviveLoopGainDb(progress);
    const platform::Vector3 at = Lift(player->Position);
    const auto held = _revives.find(player->Id);
    if (held != _revives.end()) {
      _audio.Place(held->second.Handle, Cues::PlayerReviving, at, 0, gain);
      if (VoicePool* pool = _audio.Pool()) pool->SetPitch(held->second.Handle, pitch);
    } else if (!quiet) {
      const Voice voice = _audio.Play(Cues::PlayerReviving, at, 0, pitch, gain);
      if (voice.Valid()) _revives.emplace(player->Id, ReviveLoop{voice, member->ReviverId});
    }
  }
}

// Fills the list with the ids of the nearest burning pools, at most cap of them, and leaves it
// empty outside the Forge fight. The ranking buffer is static and shared, so calls must not run at
// the same time.
void ForgeSlag::Pools(const sim::SimWorld* world, sim::Vec2 listener, int cap,
                      const IntTable<Voice>& held, std::vector<int>& into) {
  into.clear();
  if (world == nullptr || world->Boss == nullptr || world->Boss->Kind != sim::EnemyKind::ForgeBoss)
    return;
  _slagRank.clear();
  for (const auto& hazard : world->Hazards) {
    if (!hazard || hazard->Kind != sim::HazardKind::Embers) continue;
    // A pool counts from its live tick up to, but not including, its end tick.
    if (!(hazard->LiveTick <= world->Tick && world->Tick < hazard->EndTick)) continue;
    const float dx = static_cast<float>(sim::ToDouble(hazard->Position.X - listener.X));
    const float dy = static_cast<float>(sim::ToDouble(hazard->Position.Y - listener.Y));
    // A pool that already sounds is ranked two units closer, so voices do not flip between pools
    // at nearly equal distance. A held pool at distance 9 scores 7 and beats a new one at 7.5.
    const float score = std::sqrt(dx * dx + dy * dy) - (held.contains(hazard->Id) ? 2.0f : 0.0f);
    _slagRank.emplace_back(score, hazard->Id);
  }
  // Pairs sort by score and then by id, so equal scores always give the same order.
  std::sort(_slagRank.begin(), _slagRank.end());
  for (std::size_t i = 0; i < _slagRank.size() && static_cast<int>(i) < cap; ++i)
    into.push_back(_slagRank[i].second);
}

void LoopTracker::SlagPools(const sim::SimWorld& world, bool quiet) {
  sim::Vec2 listener{};
  const platform::Vector3 ear = _audio.ListenerPoint();
  // An ear position that is not finite or is far out of range never reaches the conversion; the
  // ranking then uses the default listener.
  if (std::isfinite(ear.x) && std::isfinite(ear.z) && std::abs(ear.x) < 1e6f &&
      std::abs(ear.z) < 1e6f)
    listener = game::SimSpace::ToSim(ear);
  // The ranking reads the held table before the sweep, so pools that sounded until now still get
  // their bonus.
  ForgeSlag::Pools(&world, listener, 3, _slag, _slagWanted);
  Sweep(
      _slag, _gone,
      [&](int id, Voice voice) {
        return std::find(_slagWanted.begin(), _slagWanted.end(), id) != _slagWanted.end() &&
               Alive(voice);
      },
      [](Voice v) { return v; }, *this, _audio.Pool(), SlagFadeSeconds);
  for (int id : _slagWanted) {
    const sim::HazardState* hazard = world.FindHazard(id);
    if (hazard == nullptr) continue;
    const platform::Vector3 at = Lift(hazard->Position);
    const auto held = _slag.find(id);
    if (held != _slag.end()) {
      _audio.Place(held->second, Cues::ForgeSlagPool, at, 0, 0.0f);
    } else if (!quiet) {
      // The seek offset below depends only on the hazard id, about 3.71 for id 1 and 7.42 for id
      // 2, so a pool that is restarted begins at the same offset.
      const Voice voice = _audio.Play(Cues::ForgeSlagPool, at, 0, 1.0f, 0.0f);
      if (!voice.Valid()) continue;
      // Pools start at different points of the same clip.
      if (VoicePool* pool = _audio.Pool()) pool->Seek(voice, id * 0.618034 * 6.0);
      _slag.emplace(id, voice);
    }
  }
}

// There is at most one chain voice, so a single handle replaces a table. The handle is forgotten
// as soon as its fade begins, and a chain that returns during the fade gets a fresh voice.
void LoopTracker::RimeChain(const sim::SimWorld& world, bool quiet) {
  const bool winds = ChainWinds(world);
  if (!winds) {
    if (_chain.Valid() && Alive(_chain)) Fade(_chain);
    _chain = Voice::None();
    return;
  }
  // The boss pointer needs no check here, because ChainWinds is true only when there is a boss.
  const platform::Vector3 at = Lift(world.Boss->Lich.ChainAt);
  if (Alive(_chain))
    _audio.Place(_chain, Cues::LoopWhiteout, at, 0, 0.0f);
  else if (!quiet)
    _chain = _audio.Play(Cues::LoopWhiteout, at, 0, ChainWindPitch, 0.0f);
}

// Fuses are keyed by their index in the barrel spots. As a spot can be lit again or changed, each
// entry also remembers the fuse tick and position it was started for, and a mismatch fades the old
// loop before a new one starts.
void LoopTracker::BarrelFuses(const game::GameLoop& loop, const sim::SimWorld& world, bool quiet) {
  const float warning = loop.WarningTick();
  const auto& spots = world.BarrelSpots;
  Sweep(
      _barrelFuses, _gone,
      [&](int index, const FuseLoop& held) {
        if (index < 0 || static_cast<std::size_t>(index) >= spots.size()) return false;
        const sim::BarrelSpot& spot = spots[static_cast<std::size_t>(index)];
        return warning < static_cast<float>(held.FuseTick) && spot.FuseTick == held.FuseTick &&
               spot.Position == held.Position && Alive(held.Handle);
      },
      [](const FuseLoop& held) { return held.Handle; }, *this, _audio.Pool(), FadeSeconds);
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const sim::BarrelSpot& spot = spots[i];
    // A spot with no positive fuse tick is not burning, and a fuse is over once the warning tick
    // reaches its fuse tick.
    if (spot.FuseTick <= 0 || !(static_cast<float>(spot.FuseTick) > warning)) continue;
    const float p = DemolitionView::FuseProgress(spot.FuseTick, warning);
    const float q = DemolitionView::FusePulse(p);
    // Pitch and gain rise with progress, while the pulse pulls the gain down by up to 10 dB as it
    // falls from one to zero. With p 0.5 and q 0.8 the pitch is 0.985 and the gain is -1.5 + 1.25
    // - 2, or -2.25 dB.
    const float pitch = 0.91f + 0.15f * p;
    const float gain = -1.5f + 2.5f * p - 10.0f * (1.0f - q);
    const platform::Vector3 at = Lift(spot.Position);
    const int index = static_cast<int>(i);
    const auto held = _barrelFuses.find(index);
    if (held != _barrelFuses.end()) {
      _audio.Place(held->second.Handle, Cues::BarrelFuse, at, 0, gain);
      if (VoicePool* pool = _audio.Pool()) pool->SetPitch(held->second.Handle, pitch);
    } else if (!quiet) {
      const Voice voice = _audio.Play(Cues::BarrelFuse, at, 0, pitch, gain);
      if (voice.Valid()) _barrelFuses.emplace(index, FuseLoop{spot.FuseTick, spot.Position, voice});
    }
  }
}

}  // namespace presentation
