/*
 * Turns the sim's events about the forge boss and its anvils into cue calls, each with a key, a
 * place, a pitch and sometimes a delay. BeginFrame goes first each frame: it gathers the known ids
 * and scans the whole event list for forge deaths, which Died and PhaseChanged then look up. For
 * takes one event at a time, finds its handler by type in a compile-time table and returns whether
 * the handler claimed it. Claiming and sounding are separate: a handler may claim an event in
 * silence, or add calls and leave it unclaimed. The id lists persist until Reset, so events can
 * still be matched once the boss record no longer names the forge.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "presentation/audio/BossCues.h"
#include "presentation/audio/CueRows.h"
#include "presentation/bosses/forge/ForgeLook.h"
#include "presentation/kit/CueCatalog.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

using T = sim::SimEventType;
using B = sim::BossAttack;
using BossCalls::Add;
using BossCalls::Strike;
using BossCalls::Swell;

using BossCalls::Has;
using BossCalls::Remember;

// The wind-ups whose swell and strikes all land at the wind-up's end; the
// sweep's whoosh and the anvil's flight keep timings of their own.
using WindUpRow = cue_rows::WindUpRow<B>;
// Stomp has no strike here because HazardStruck sounds the StompArea hit when it arrives; a strike
// in this row would be heard on top of it.
constexpr std::array kForgeWindUps{
    WindUpRow{B::HammerSlam,
              {"forge.windup.slam", 0.8f},
              {{{"forge.strike.slam", 1.0f}, {"forge.strike.slam_boom", 0.8f}}}},
    WindUpRow{B::Stomp, {"forge.windup.stomp", 0.8f}},
    WindUpRow{B::SlagPour, {"forge.windup.slag", 0.9f}, {{{"forge.strike.slag", 0.8f}}}},
    WindUpRow{B::GreatForging,
              {"forge.windup.forging", 0.6f},
              {{{"forge.strike.forging", 1.0f}, {"forge.strike.slam_boom", 0.7f}}}},
    WindUpRow{B::FurnaceVent,
              {"forge.windup.bellows", 1.0f},
              {{{"forge.strike.bellows", 0.8f}, {"forge.strike.slam_boom", 0.9f}}}},
};
// Two rows for one attack would leave RowOf with an ambiguous answer, so a duplicate stops the
// build.
static_assert(cue_rows::OneRowEach(kForgeWindUps));

// Null stands for "the forge is not the current boss"; each handler that uses the result tests it
// first.
const sim::BossState* ForgeOf(const sim::SimWorld* world) {
  return BossCalls::BossOf(world, sim::EnemyKind::ForgeBoss);
}

// Gives the fallback when there is no world or the id is no longer found. Spawned passes Runner,
// which is neither forge nor anvil, so an unknown id goes unclaimed.
sim::EnemyKind KindOf(const sim::SimWorld* world, int id, sim::EnemyKind otherwise) {
  if (world == nullptr) return otherwise;
  const sim::EnemyState* enemy = world->FindEnemy(id);
  return enemy != nullptr ? enemy->Kind : otherwise;
}

// Not only for times: HazardStruck converts distances with it and WindUp an angle.
float Seconds(sim::SimScalar value) { return sim::ToSingle(value); }

}  // namespace

ForgeCueMap::ForgeCueMap() {
  _forges.reserve(8);
  _deadForges.reserve(4);
  _anvils.reserve(32);
}

// The _flared flag is left alone because BeginFrame lowers it every frame.
void ForgeCueMap::Reset() {
  _forges.clear();
  _deadForges.clear();
  _anvils.clear();
}

// Remembers the forge's id while the boss record still shows it, so that Known can answer later
// without a world.
void ForgeCueMap::Note(const sim::SimWorld* world) {
  if (const sim::BossState* f = ForgeOf(world)) Remember(_forges, f->EnemyId);
}

bool ForgeCueMap::Known(int id) const noexcept { return Has(_forges, id); }

// Must run before the frame's first call to For, with the same events, or Died and PhaseChanged
// would work from the last frame's deaths.
void ForgeCueMap::BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world) {
  Note(world);
  // Picks up anvils already standing in the world, so one whose spawn event never came through
  // here still gets its breaking sound.
  if (world != nullptr)
    for (const auto& enemy : world->Enemies)
      if (enemy && enemy->Kind == sim::EnemyKind::Anvil) Remember(_anvils, enemy->Id);
  _deadForges.clear();
  _flared = false;
  // Scanning ahead makes the order of events irrelevant: an EnemyDied that comes before its
  // BossPhaseChanged in the list is still recognised as the forge's. A negative Other marks the
  // death.
  for (const sim::SimEvent& e : events)
    if (e.Type == T::BossPhaseChanged && e.Other < 0 && Known(e.Subject))
      _deadForges.push_back(e.Subject);
}

// Times the whoosh so that its loudest point falls half a lead before the wind-up ends, the lead
// being the last fifth of the wind-up. The 0.05 floor keeps the division sound for a tiny or zero
// wind-up.
void ForgeCueMap::SweepWhoosh(float windUp, float degrees, float& delay, float& pitch) noexcept {
  const float lead = std::max(0.2f * windUp, 0.05f);
  // Pitch follows the turning speed on a log scale, 0.3 more for each tripling: 100 degrees in a
  // 0.2 s lead is 500 a second and gives 0.85, 300 degrees gives 1.15. The clamp holds extremes
  // within 0.8 to 1.2.
  pitch = std::clamp(0.85f + 0.3f * std::log(degrees / lead / 500.0f) / std::log(3.0f), 0.8f, 1.2f);
  // A higher pitch plays the sample faster and brings its peak sooner, hence the division. When
  // the wind-up is too short for the peak to fit, the whoosh starts at once.
  delay = std::max(0.0f, windUp - 0.5f * lead - SweepWhooshPeakSeconds / pitch);
}

// Pairs each event type with its handler. Keep new rows in the order of the event enum, which the
// assertion below enforces.
struct ForgeCueMap::Rows {
  using M = ForgeCueMap;
  static constexpr auto Claimed = std::to_array<BossCueRow<M>>({
      {T::EnemySpawned, &M::Spawned},
      {T::EnemyDied, &M::Died},
      {T::TelegraphStarted, &M::WindUp},
      {T::HazardStruck, &M::HazardStruck},
      {T::BossPhaseChanged, &M::PhaseChanged},
      {T::BossStaggered, &M::Staggered},
      {T::BossRising, &M::Rising},
      {T::BossSank, &M::Sank},
      {T::BossWindowTick, &M::WindowTick},
      {T::BossVented, &M::Vented},
      {T::BossRiftClosing, &M::RiftClosing},
      {T::BossExhaustBurst, &M::ExhaustBurst},
  });
  static constexpr auto ByType = cue_rows::Spread(Claimed);
};

static_assert(cue_rows::InOrder(ForgeCueMap::Rows::Claimed), "the rows follow the event types");

// Notes the boss again for each event, since the world handed in here may show a forge that
// BeginFrame did not see. A type without a row adds nothing and is unclaimed.
bool ForgeCueMap::For(const sim::SimEvent& e, const sim::SimWorld* world,
                      std::vector<CueCall>& into) {
  Note(world);
  const auto map = cue_rows::Of(Rows::ByType, e.Type);
  return map != nullptr && (this->*map)(BossHeard{e, world, into});
}

// The forge's own spawn is remembered but left unclaimed; an anvil's is claimed without a sound.
bool ForgeCueMap::Spawned(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  const sim::EnemyKind kind = KindOf(world, e.Subject, sim::EnemyKind::Runner);
  if (kind == sim::EnemyKind::ForgeBoss) Remember(_forges, e.Subject);
  if (kind != sim::EnemyKind::Anvil) return false;
  Remember(_anvils, e.Subject);
  return true;
}

bool ForgeCueMap::Died(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  // The forge's death is claimed silently because PhaseChanged plays it.
  if (Has(_deadForges, e.Subject)) return true;
  const auto anvil = std::find(_anvils.begin(), _anvils.end(), e.Subject);
  if (anvil == _anvils.end()) return false;
  // Dropping the id means a repeated death event for the same anvil is not sounded twice.
  _anvils.erase(anvil);
  Add(into, "forge.stagger.break", at, 1.15f);
  Add(into, "forge.strike.anvil", at, 1.3f);
  return true;
}

// Returns false even after adding calls, so the event stays open to others.
bool ForgeCueMap::WindUp(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* f = ForgeOf(world);
  const sim::Vec2 at = e.Position;
  if (f == nullptr || f->EnemyId == 0 || e.Subject != f->EnemyId) return false;
  // The exhaust pulse gets two swells and no strike; its hit is sounded by ExhaustBurst. This test
  // comes first because the state, not the attack, decides here.
  if (ForgeLook::ExhaustPulseTell(f->Ai.State)) {
    const float w = Seconds(e.Amount);
    Swell(into, "forge.windup.forging", at, 1.25f, w, e.Subject);
    Swell(into, "forge.windup.bellows", at, 1.35f, w, e.Subject);
  } else {
    WindUp(e, *world, into);
  }
  return false;
}

bool ForgeCueMap::HazardStruck(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  switch (static_cast<sim::HazardKind>(e.Other)) {
    case sim::HazardKind::StompArea:
      Add(into, "forge.strike.stomp", at, 0.95f);
      Add(into, "forge.step", at, 0.8f);
      return true;
    case sim::HazardKind::AnvilCrush:
      Add(into, "forge.strike.slam_boom", at, 1.25f);
      Add(into, "forge.strike.stomp", at, 1.1f);
      return true;
    // Claimed on purpose with no sound.
    case sim::HazardKind::DormantCrack:
      return true;
    // Sounds a circle by its distance from the boss, in three bands. Were the two tuning distances
    // 3 and 6, a circle at 3.4 would be silent, one at 6.4 would take the higher pitches and one
    // at 7 the lower.
    case sim::HazardKind::HammerCircle: {
      const sim::EnemyState* boss = world != nullptr && world->Boss != nullptr
                                        ? world->FindEnemy(world->Boss->EnemyId)
                                        : nullptr;
      // Without the boss there is no distance to judge by, so the hit stays silent yet claimed.
      if (boss == nullptr) return true;
      const float dx = Seconds(at.X - boss->Position.X);
      const float dz = Seconds(at.Y - boss->Position.Y);
      const float d = std::sqrt(dx * dx + dz * dz);
      if (d <= Seconds(sim::Tuning::HammerCircleAhead[0]) + 0.5f) return true;
      const bool far = d > Seconds(sim::Tuning::HammerCircleAhead[1]) + 0.5f;
      Add(into, "forge.strike.stomp", at, far ? 0.85f : 0.95f);
      Add(into, "forge.strike.slam_boom", at, far ? 1.0f : 1.1f);
      return true;
    }
    default:
      return false;
  }
}

bool ForgeCueMap::PhaseChanged(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* f = ForgeOf(world);
  const sim::Vec2 at = e.Position;
  // Checked before the intro and without the boss record, which may already be gone at death.
  if (e.Other < 0 && Has(_deadForges, e.Subject)) {
    Add(into, "forge.death", at, 0.8f);
    Add(into, "forge.death.burst", at, 0.9f, 0.35f);
    return true;
  }
  if (f != nullptr && e.Other == 1 && f->OpeningIntro() && e.Subject == f->EnemyId) {
    // Both times count from this event: the footfall lands when the emergence ends, while the
    // swells peak and the slam strikes at the later beat s.
    const float s = ForgeLook::IntroSlamSince;
    const float emerge = Seconds(sim::Tuning::BossEmergeSeconds);
    const int src = e.Subject;
    Add(into, "forge.sink", at, 0.7f);
    Swell(into, "forge.windup.bellows", at, 0.9f, s, src);
    Strike(into, Cues::ForgeFootfall, at, 0.8f, emerge, src);
    Strike(into, "forge.step", at, 0.8f, emerge, src);
    Swell(into, "forge.windup.slam", at, 0.8f, s, src);
    Strike(into, "forge.strike.slam", at, 0.95f, s, src);
    Strike(into, "forge.strike.slam_boom", at, 0.75f, s, src);
    Strike(into, "forge.strike.bellows", at, 0.9f, s, src);
    return true;
  }
  return false;
}

bool ForgeCueMap::Staggered(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  const bool forge = Known(e.Subject);
  if (!forge) return false;
  // A stagger event with a zero amount is claimed but silent.
  if (e.Amount > sim::SimScalar::Zero) {
    Add(into, "forge.stagger", at, 0.9f);
    Add(into, "forge.stagger.break", at, 0.8f, 0.12f);
  }
  return true;
}

// Does not compare the subject: while the forge is the boss, any rising counts as its own. Only
// the first one of the opening intro waits for the gate.
bool ForgeCueMap::Rising(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* f = ForgeOf(world);
  const sim::Vec2 at = e.Position;
  if (f == nullptr) return false;
  Add(into, "forge.emerge", at, 0.8f,
      f->OpeningIntro() && f->Phase == sim::BossPhase::Rising
          ? Seconds(sim::Tuning::BossGateSeconds)
          : 0.0f);
  return true;
}

bool ForgeCueMap::Sank(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* f = ForgeOf(world);
  const sim::Vec2 at = e.Position;
  if (f == nullptr) return false;
  Add(into, "forge.sink", at, 0.7f);
  return true;
}

bool ForgeCueMap::WindowTick(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  const bool forge = Known(e.Subject);
  // One flare a frame is enough; further ticks in the same frame go unclaimed.
  if (!forge || _flared) return false;
  _flared = true;
  if (e.Other != 0) {
    Add(into, "forge.strike.flare", at, 1.1f);
  } else {
    Add(into, "forge.strike.flare", at, 1.0f);
    Add(into, "forge.strike.forging_boom", at, 0.75f);
  }
  return true;
}

bool ForgeCueMap::Vented(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  const bool forge = Known(e.Subject);
  if (!forge) return false;
  if (e.Amount > sim::SimScalar::Zero) Add(into, "forge.strike.bellows", at, 1.25f);
  return true;
}

bool ForgeCueMap::RiftClosing(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* f = ForgeOf(world);
  const sim::Vec2 at = e.Position;
  if (f == nullptr || f->EnemyId == 0 || e.Subject != f->EnemyId) return false;
  Add(into, Cues::BossRiftClose, at, 0.7f, BossCalls::RiftCloseDelay());
  return true;
}

bool ForgeCueMap::ExhaustBurst(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  const bool forge = Known(e.Subject);
  if (!forge) return false;
  Add(into, "forge.ring", at, 0.8f);
  Add(into, "forge.strike.bellows", at, 1.1f);
  Add(into, "forge.strike.slam_boom", at, 0.7f);
  return true;
}

// Expects world.Boss to be set; the caller has already matched it to the event's subject. Attacks
// with neither a row nor a case add nothing.
void ForgeCueMap::WindUp(const sim::SimEvent& e, const sim::SimWorld& world,
                         std::vector<CueCall>& into) {
  const sim::BossState& f = *world.Boss;
  const float w = Seconds(e.Amount);
  const int src = e.Subject;
  const sim::Vec2 at = e.Position;
  if (const auto* row = cue_rows::RowOf(kForgeWindUps, f.Attack()))
    return BossCalls::WindUp(into, *row, at, w, src);
  switch (f.Attack()) {
    case B::ForgeSweep: {
      const float degrees = Seconds(sim::Tuning::Tier(sim::Tuning::ForgeSweepDegreesTier,
                                                      sim::WardenRules::BossTier(f.Encounter)));
      float delay = 0.0f;
      float pitch = 1.0f;
      SweepWhoosh(w, degrees, delay, pitch);
      Swell(into, "forge.windup.sweep", at, 1.0f, w, src);
      Strike(into, "forge.sweep.whoosh", at, pitch, delay, src);
      Strike(into, "forge.sweep.sparks", at, pitch, delay, src);
      Strike(into, "forge.strike.sweep", at, 1.0f, w, src);
      break;
    }
    case B::AnvilToss: {
      // The ladder gives the flight in whole ticks for this floor, so the seconds are rebuilt from
      // them: 24 ticks of 0.05 s would make 1.2 s.
      const float flight =
          static_cast<float>(sim::BossLadder::Ticks(sim::Tuning::AnvilFlightSeconds, f.Floor)) *
          Seconds(sim::Tuning::TickSeconds);
      Swell(into, "forge.windup.anvil", at, 1.0f, w, src);
      Strike(into, "forge.strike.anvil", at, 1.0f, w, src);
      Strike(into, "forge.anvil.flight", at, 1.0f, w, src);
      // Relies on the flight being the last call added. Keep it right after that Strike, or the
      // hold goes to another sound.
      into.back().Hold = flight;
      break;
    }
    default:
      break;
  }
}

}  // namespace presentation
