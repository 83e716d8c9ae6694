/*
 * Turns the sim's events about two bosses, the lich and the hound, into cue calls. Both maps
 * remember boss ids as they see them, look an event's handler up by type in a compile-time table,
 * and return true to claim the event. They differ in where they test the subject: the lich's
 * handlers each do it themselves, while the hound's For does it once before the table is reached.
 * BeginFrame has to run before a frame's events, because it resets the once-a-frame flags and, for
 * the lich, collects the deaths that later handlers look up.
 */
#include <algorithm>
#include <array>

#include "presentation/audio/BossCues.h"
#include "presentation/audio/CueRows.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/kit/CueCatalog.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

using T = sim::SimEventType;
using B = sim::BossAttack;
using BossCalls::Add;
using BossCalls::Bed;
using BossCalls::Strike;
using BossCalls::Swell;

using BossCalls::BossOf;
using BossCalls::Has;
using BossCalls::Remember;
using BossCalls::RiftCloseDelay;

// The wind-ups' sounds by attack; each borrows the Warden's or a spell's
// cue of a like motion.
using WindUpRow = cue_rows::WindUpRow<B>;
// Only IceSpearVolley carries a strike of its own. The other rows give just the swell, and what
// follows them is sounded from later events in Moment and WindowTick.
constexpr std::array kLichWindUps{
    WindUpRow{B::IceSpearVolley,
              {"warden.windup.shard_volley", 1.1f},
              {{{"warden.strike.shard_volley", 1.05f}}}},
    WindUpRow{B::Shatter, {"warden.windup.glacial_ring", 0.7f}},
    WindUpRow{B::AbsoluteWinter, {"warden.windup.velmora_nova", 0.75f}},
    WindUpRow{B::RimeSpiral, {"warden.windup.glacial_ring", 1.15f}},
    WindUpRow{B::FrostTornado, {"warden.windup.glacial_ring", 0.8f}},
    WindUpRow{B::RimeTrace, {"warden.windup.rim_lash", 1.1f}},
    WindUpRow{B::PillarWeb, {"warden.windup.arc_lines", 0.9f}},
    WindUpRow{B::RimeWall, {"warden.windup.rift_slam", 1.2f}},
};
// No row has a strike, because the hits come as events of their own: ThunderCharge in Charged,
// PageStorm and StormCircuit in WindowTick, the rest in Attacked. A strike added here would double
// them.
constexpr std::array kHoundWindUps{
    WindUpRow{B::ThunderCharge, {"cast.thunderlance_charge", 0.8f}},
    WindUpRow{B::DoubleBack, {Cues::CastArcBeam, 0.9f}},
    WindUpRow{B::BoltLines, {"warden.windup.arc_lines", 1.2f}},
    WindUpRow{B::PageStorm, {"warden.windup.thunder_call", 0.85f}},
    WindUpRow{B::ThunderHowl, {Cues::CastLightningOrb, 0.7f}},
    WindUpRow{B::ChainLash, {"warden.windup.rim_lash", 1.3f}},
    WindUpRow{B::StormCircuit, {"warden.windup.velmora_nova", 1.4f}},
    WindUpRow{B::HoundBite, {Cues::EnemyLeaperCrouch, 0.85f}},
    WindUpRow{B::ChargedSwipe, {Cues::EnemyAttackSwing, 0.65f}},
    WindUpRow{B::Cutoff, {"warden.windup.thunder_call", 1.2f}},
};
// Each table is checked by itself, so RowOf finds at most one row for an attack.
static_assert(cue_rows::OneRowEach(kLichWindUps) && cue_rows::OneRowEach(kHoundWindUps));

// False when there is no world or the enemy can't be found, so a spawn that can't be confirmed is
// not remembered as a boss.
bool SpawnedAs(const sim::SimWorld* world, int id, sim::EnemyKind kind) {
  if (world == nullptr) return false;
  const sim::EnemyState* enemy = world->FindEnemy(id);
  return enemy != nullptr && enemy->Kind == kind;
}

float Seconds(sim::SimScalar value) { return sim::ToSingle(value); }

// The gate's wait before the first emergence of the fight, none after a rift step.
float EmergeDelay(const sim::BossState* boss, bool firstOnly) {
  // Outside the opening intro, or with no boss record, the sound starts at once.
  if (boss == nullptr || !boss->OpeningIntro()) return 0.0f;
  // With firstOnly the wait also needs the Rising phase, so a later rise within the intro is not
  // held back. The lich asks for this; the hound waits for the gate on any rise during its intro.
  if (firstOnly && boss->Phase != sim::BossPhase::Rising) return 0.0f;
  return Seconds(sim::Tuning::BossGateSeconds);
}

}  // namespace

LichCueMap::LichCueMap() {
  _liches.reserve(8);
  _deadLiches.reserve(4);
}

// The tornado's tick goes too, or a value from the last fight could decide whether the next
// tornado's end is heard.
void LichCueMap::Reset() {
  _liches.clear();
  _deadLiches.clear();
  _tornadoEndTick = 0;
}

// Called from both BeginFrame and For, so the ids and the tornado's tick are as fresh as the world
// at hand. With no lich in the world, what was noted before stays.
void LichCueMap::Note(const sim::SimWorld* world) {
  const sim::BossState* l = BossOf(world, sim::EnemyKind::CatacombBoss);
  if (l == nullptr) return;
  Remember(_liches, l->EnemyId);
  // Copied only while the tornado lives, so the last end tick outlasts it. Moment needs that value
  // when TornadoEnded arrives and the record may no longer hold it.
  if (l->Lich.TornadoAlive()) _tornadoEndTick = l->Lich.TornadoEndTick;
}

// Goes by remembered ids, so it still recognises the lich after the boss record has gone.
bool LichCueMap::Known(int id) const noexcept { return Has(_liches, id); }

// Gathers the frame's deaths before any event is handled, so Died can claim a lich's EnemyDied
// even when it comes ahead of the phase change. Note goes first because Known depends on the ids
// it adds.
void LichCueMap::BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world) {
  Note(world);
  _deadLiches.clear();
  _pulsed = false;
  for (const sim::SimEvent& e : events)
    if (e.Type == T::BossPhaseChanged && e.Other < 0 && Known(e.Subject))
      _deadLiches.push_back(e.Subject);
}

// Rows must keep the order of the event enum, as asserted below. Being listed does not claim an
// event; the handler's result does.
struct LichCueMap::Rows {
  using M = LichCueMap;
  static constexpr auto Claimed = std::to_array<BossCueRow<M>>({
      {T::EnemySpawned, &M::Spawned},
      {T::EnemyDied, &M::Died},
      {T::TelegraphStarted, &M::WindUp},
      {T::BossPhaseChanged, &M::PhaseChanged},
      {T::BossStaggered, &M::Staggered},
      {T::BossRising, &M::Rising},
      {T::BossSank, &M::Sank},
      {T::BossBlinked, &M::Blinked},
      {T::BossWindowTick, &M::WindowTick},
      {T::BossRiftClosing, &M::RiftClosing},
      {T::LichMoment, &M::Moment},
  });
  static constexpr auto ByType = cue_rows::Spread(Claimed);
};

static_assert(cue_rows::InOrder(LichCueMap::Rows::Claimed), "the rows follow the event types");

bool LichCueMap::For(const sim::SimEvent& e, const sim::SimWorld* world,
                     std::vector<CueCall>& into) {
  Note(world);
  const auto map = cue_rows::Of(Rows::ByType, e.Type);
  return map != nullptr && (this->*map)(BossHeard{e, world, into});
}

// Learns the id at once, so later events of the same frame are recognised, but leaves the spawn
// unclaimed.
bool LichCueMap::Spawned(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  if (SpawnedAs(world, e.Subject, sim::EnemyKind::CatacombBoss)) Remember(_liches, e.Subject);
  return false;
}

// Adds no sound, since PhaseChanged plays the death; claiming the event is the whole effect.
// Depends on the list BeginFrame built for this frame.
bool LichCueMap::Died(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  return Has(_deadLiches, e.Subject);
}

// Takes the attack from the live boss record and only the length from the event. Returns false
// even when a swell was added, so the event stays open to others.
bool LichCueMap::WindUp(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* l = BossOf(world, sim::EnemyKind::CatacombBoss);
  const sim::Vec2 at = e.Position;
  const bool fromLich = l != nullptr && l->EnemyId != 0 && e.Subject == l->EnemyId;
  if (!fromLich) return false;
  const float w = Seconds(e.Amount);
  const int src = e.Subject;
  if (const auto* row = cue_rows::RowOf(kLichWindUps, l->Attack()))
    BossCalls::WindUp(into, *row, at, w, src);
  return false;
}

bool LichCueMap::PhaseChanged(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* l = BossOf(world, sim::EnemyKind::CatacombBoss);
  const sim::Vec2 at = e.Position;
  const bool fromLich = l != nullptr && l->EnemyId != 0 && e.Subject == l->EnemyId;
  // Uses the frame's death list and not the live record, which may be gone by now. The shatter and
  // the burst share the 1.7 s delay so that they sound together after the first cry.
  if (e.Other < 0 && Has(_deadLiches, e.Subject)) {
    Add(into, "warden.death", at, 1.15f);
    Add(into, Cues::EffigyShatter, at, 0.7f, 1.7f);
    Add(into, "warden.death.burst", at, 1.2f, 1.7f);
    return true;
  }
  if (fromLich && e.Other == 1 && l->OpeningIntro()) {
    // One moment serves all four calls: the swell builds up to c and the three strikes land on it.
    const float c = LichLook::IntroCastSince;
    const int src = e.Subject;
    Swell(into, "warden.windup.velmora_nova", at, 0.8f, c, src);
    Strike(into, Cues::CastFrostNova, at, 0.6f, c, src);
    Strike(into, "warden.strike.glacial_ring2", at, 0.8f, c, src);
    Strike(into, "warden.strike.nova", at, 0.9f, c, src);
    return true;
  }
  return false;
}

bool LichCueMap::Staggered(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  const bool lich = Known(e.Subject);
  if (!lich) return false;
  // An event with a zero amount is claimed but silent. The shatter trails the crash by 0.05 s.
  if (e.Amount > sim::SimScalar::Zero) {
    Add(into, "warden.stagger.crash", at, 1.2f);
    Add(into, Cues::EffigyShatter, at, 0.85f, 0.05f);
  }
  return true;
}

// The subject isn't compared: while the lich is the boss, a rise is taken as its own.
bool LichCueMap::Rising(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* l = BossOf(world, sim::EnemyKind::CatacombBoss);
  const sim::Vec2 at = e.Position;
  if (l == nullptr) return false;
  Add(into, "warden.emerge", at, 1.15f, EmergeDelay(l, true));
  return true;
}

// As with Rising, the boss's kind decides and not the event's subject.
bool LichCueMap::Sank(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* l = BossOf(world, sim::EnemyKind::CatacombBoss);
  const sim::Vec2 at = e.Position;
  if (l == nullptr) return false;
  Add(into, "warden.sink", at, 1.15f);
  return true;
}

bool LichCueMap::Blinked(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  const bool lich = Known(e.Subject);
  if (!lich) return false;
  // Two kinds of blink share one cue and are told apart by pitch; other values of Other are
  // claimed in silence.
  if (e.Other == 1) Add(into, Cues::CastFrostNova, at, 1.5f);
  if (e.Other == 2) Add(into, Cues::CastFrostNova, at, 1.25f);
  return true;
}

// Lets one pulse through per frame; later ones in that frame add nothing and are unclaimed,
// because _pulsed stays up until the next BeginFrame.
bool LichCueMap::WindowTick(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  const bool lich = Known(e.Subject);
  if (!lich || _pulsed) return false;
  _pulsed = true;
  if (e.Other != 0) {
    // Pitch climbs by 0.04 for each step in Other, so 1 gives 0.84 and 5 gives 1.0. Zero is kept
    // for the lower, doubled sound below.
    Add(into, "warden.strike.glacial_ring", at, 0.8f + 0.04f * static_cast<float>(e.Other));
  } else {
    Add(into, "warden.strike.nova", at, 0.8f);
    Add(into, "warden.strike.glacial_ring2", at, 0.7f);
  }
  return true;
}

// Needs the live record with a non-zero id that matches the subject; a remembered id alone is not
// enough here.
bool LichCueMap::RiftClosing(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* l = BossOf(world, sim::EnemyKind::CatacombBoss);
  const sim::Vec2 at = e.Position;
  const bool fromLich = l != nullptr && l->EnemyId != 0 && e.Subject == l->EnemyId;
  if (!fromLich) return false;
  Add(into, Cues::BossRiftClose, at, 0.85f, RiftCloseDelay());
  return true;
}

// Claims each moment of a known lich, including those for which the switch below has no sound.
bool LichCueMap::Moment(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const bool lich = Known(e.Subject);
  if (!lich) return false;
  Moment(e, world, into);
  return true;
}

void LichCueMap::Moment(const sim::SimEvent& e, const sim::SimWorld* world,
                        std::vector<CueCall>& into) {
  using M = sim::LichMoment;
  const sim::Vec2 at = e.Position;
  // The moment sits in the low eight bits and the rest of Other is masked off: 0x203 is read as
  // moment 3. Without the mask, such a value would match no case.
  switch (static_cast<M>(e.Other & 0xFF)) {
    case M::SpiralStarted:
      Add(into, "warden.strike.glacial_ring", at, 1.2f);
      break;
    case M::TornadoSpawned:
      Add(into, Cues::CastFrostNova, at, 0.7f);
      Add(into, "warden.strike.rim_lash_pull", at, 0.8f);
      break;
    case M::TornadoEnded: {
      // The tick is taken and cleared in one go, so a second end event finds zero and not a stale
      // tick. Note fills it again once another tornado is alive.
      const int seen = _tornadoEndTick;
      _tornadoEndTick = 0;
      const bool boss = world != nullptr && world->Boss != nullptr;
      // Sounds only when the view's own rule says the tornado ran out its time, judged from the
      // noted end tick, the present tick and whether a boss is there. Other endings stay silent
      // here.
      if (LichView::TornadoTimedOut(seen, world != nullptr ? world->Tick : 0, boss))
        Add(into, Cues::CastFrostNova, at, 1.3f);
      break;
    }
    case M::TraceStarted:
      Add(into, "warden.strike.rift_slam", at, 1.3f);
      Add(into, "hazard.rime", at, 1.0f);
      break;
    case M::WebStruck:
      Add(into, "warden.strike.arc_lines_clap", at, 0.9f);
      Add(into, "warden.strike.shard_volley", at, 0.8f);
      break;
    case M::WallsRaised:
      Add(into, "warden.shard_wall", at, 0.9f);
      break;
    case M::WallsBurst:
      Add(into, Cues::EffigyShatter, at, 0.9f);
      Add(into, Cues::ImpactFrost, at, 0.8f);
      break;
    case M::Shattered:
      Add(into, Cues::EffigyShatter, at, 1.0f);
      Add(into, Cues::ImpactFrost, at, 0.8f);
      Add(into, "warden.strike.rift_slam_boom", at, 1.3f);
      break;
    case M::StandStarted:
      Add(into, Cues::CastFrostNova, at, 0.6f);
      Add(into, "warden.shard_wall", at, 0.8f);
      break;
    case M::StandFailed:
      Add(into, "warden.strike.rift_slam", at, 1.1f);
      Add(into, "hazard.rime", at, 0.9f);
      break;
    case M::ChainLaunched:
      Add(into, "warden.strike.shard_volley", at, 1.2f);
      break;
    case M::ChainJumped:
      Add(into, Cues::CastIceLance, at, 1.3f);
      break;
    case M::ChainEnded:
      Add(into, Cues::ImpactFrost, at, 1.2f);
      break;
    case M::ChainHit:
      Add(into, Cues::EffigyShatter, at, 1.1f);
      Add(into, Cues::ImpactFrost, at, 0.9f);
      break;
  }
}

HoundCueMap::HoundCueMap() { _hounds.reserve(8); }

// Clears everything the map keeps, so ids from one fight can't match enemies of the next.
void HoundCueMap::Reset() {
  _pageStruck = false;
  _hounds.clear();
}

// The events go unused: no scan for deaths is needed, since For admits events by remembered id and
// the table claims the hound's EnemyDied outright.
void HoundCueMap::BeginFrame(std::span<const sim::SimEvent>, const sim::SimWorld* world) {
  _pageStruck = false;
  if (const sim::BossState* h = BossOf(world, sim::EnemyKind::LibraryBoss))
    Remember(_hounds, h->EnemyId);
}

bool HoundCueMap::For(const sim::SimEvent& e, const sim::SimWorld* world,
                      std::vector<CueCall>& into) {
  const sim::BossState* h = BossOf(world, sim::EnemyKind::LibraryBoss);
  // Has to come before the id test below, or a hound first seen in this call would be treated as a
  // stranger.
  if (h != nullptr) Remember(_hounds, h->EnemyId);
  // The spawn is noted and left unclaimed.
  if (e.Type == T::EnemySpawned && SpawnedAs(world, e.Subject, sim::EnemyKind::LibraryBoss)) {
    Remember(_hounds, e.Subject);
    return false;
  }
  // Events of unknown subjects end here. The one exception is a rise while the hound is the boss:
  // its subject may not be the hound's id, so it gets the same emergence sound as in Rising.
  // Change the two together.
  if (!Has(_hounds, e.Subject)) {
    if (e.Type != T::BossRising || h == nullptr) return false;
    Add(into, "warden.emerge", e.Position, 0.8f, EmergeDelay(h, false));
    return true;
  }
  return Mapped(e, world, into);
}

// Each handler listed here returns true, so adding a row claims that event type for the hound even
// where no sound is added.
struct HoundCueMap::Rows {
  using M = HoundCueMap;
  static constexpr auto Claimed = std::to_array<BossCueRow<M>>({
      {T::EnemyDied, &M::Claim},
      {T::TelegraphStarted, &M::WindUp},
      {T::EnemyAttacked, &M::Attacked},
      {T::BossPhaseChanged, &M::PhaseChanged},
      {T::BossStaggered, &M::Staggered},
      {T::BossRising, &M::Rising},
      {T::BossSank, &M::Sank},
      {T::BossCharged, &M::Charged},
      {T::BossDazed, &M::Dazed},
      {T::BossStackToppled, &M::Toppled},
      {T::BossWindowTick, &M::WindowTick},
      {T::BossRiftClosing, &M::RiftClosing},
      {T::BossPursuitZap, &M::PursuitZap},
      {T::BossStormWallImpact, &M::WallImpact},
      {T::HoundBookSummoned, &M::BookSummoned},
      {T::HoundZoneMoment, &M::ZoneMoment},
  });
  static constexpr auto ByType = cue_rows::Spread(Claimed);
};

static_assert(cue_rows::InOrder(HoundCueMap::Rows::Claimed), "the rows follow the event types");

// Call it only once the subject is known to be a hound; most handlers don't check that again.
bool HoundCueMap::Mapped(const sim::SimEvent& e, const sim::SimWorld* world,
                         std::vector<CueCall>& into) {
  const auto map = cue_rows::Of(Rows::ByType, e.Type);
  return map != nullptr && (this->*map)(BossHeard{e, world, into});
}

// Silences the plain enemy death, because PhaseChanged plays the hound's own.
bool HoundCueMap::Claim(const BossHeard&) { return true; }

// Claims the wind-up in each case, unlike the lich's, even with no boss record or no row for the
// attack.
bool HoundCueMap::WindUp(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* h = BossOf(world, sim::EnemyKind::LibraryBoss);
  const sim::Vec2 at = e.Position;
  const int src = e.Subject;
  if (h == nullptr) return true;
  const float w = Seconds(e.Amount);
  if (const auto* row = cue_rows::RowOf(kHoundWindUps, h->Attack()))
    BossCalls::WindUp(into, *row, at, w, src);
  return true;
}

// Here Other holds the attack itself, so the live record isn't needed. Attacks without a case are
// claimed silently, as ThunderCharge, PageStorm and StormCircuit have their sounds elsewhere.
bool HoundCueMap::Attacked(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  const int src = e.Subject;
  switch (static_cast<B>(e.Other)) {
    case B::DoubleBack:
      Add(into, Cues::CastArcBeam, at, 1.2f);
      Add(into, Cues::StrikeArc, at, 1.25f);
      // Lays a loop under the two opening hits, with its length taken from the sweep rule so that
      // sound and sweep stay matched if the rule is retuned.
      Bed(into, Cues::LoopArcBeam, at, 0.0f, Seconds(sim::HoundRules::StormStepSweepSeconds), src);
      break;
    case B::BoltLines:
      Add(into, "cast.thunderlance_fire", at, 1.15f);
      break;
    case B::ThunderHowl:
      Add(into, Cues::CastLightningOrb, at, 1.1f);
      Add(into, "strike.tempest", at, 1.3f);
      break;
    case B::ChainLash:
      Add(into, Cues::StrikeArc, at, 0.8f);
      Add(into, Cues::EnemyAttackSwing, at, 1.2f);
      break;
    case B::HoundBite:
      Add(into, Cues::EnemyAttackLunge, at, 0.8f);
      break;
    case B::ChargedSwipe:
      Add(into, Cues::EnemyAttackSwing, at, 0.85f);
      break;
    case B::Cutoff:
      Add(into, "strike.thunderclap", at, 1.25f);
      break;
    default:
      break;
  }
  return true;
}

bool HoundCueMap::PhaseChanged(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* h = BossOf(world, sim::EnemyKind::LibraryBoss);
  const sim::Vec2 at = e.Position;
  const int src = e.Subject;
  // Needs no death list, as For has already matched the subject. The three sounds are spread out:
  // the cry at once, the clap after 1.1 s and the sparks after 2.6 s.
  if (e.Other < 0) {
    Add(into, "warden.death", at, 0.85f);
    Add(into, "strike.thunderclap", at, 0.7f, 1.1f);
    Add(into, Cues::DeathSparks, at, 0.8f, 2.6f);
  } else if (e.Other == 1 && h != nullptr && h->OpeningIntro()) {
    // Counts from the phase change: the emergence, then the rift's closing, then a fixed 1.36 s.
    // With 2 s and 0.5 s for the first two, the swell would peak and both strikes land at 3.86 s.
    const float c = Seconds(sim::Tuning::BossEmergeSeconds) +
                    Seconds(sim::Tuning::BossRiftCloseSeconds) + 1.36f;
    Swell(into, "cast.thunderlance_charge", at, 0.75f, c, src);
    Strike(into, "warden.attune.storm", at, 0.65f, c, src);
    Strike(into, "strike.thunderclap", at, 0.8f, c, src);
  }
  return true;
}

bool HoundCueMap::Staggered(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  // With a zero amount nothing is played, though the event is still claimed.
  if (e.Amount > sim::SimScalar::Zero) {
    Add(into, "warden.stagger.crash", at, 0.85f);
    Add(into, "warden.stagger.break", at, 0.8f);
  }
  return true;
}

// The boss record may be missing here, as a remembered id is enough to arrive; EmergeDelay then
// gives no wait.
bool HoundCueMap::Rising(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* h = BossOf(world, sim::EnemyKind::LibraryBoss);
  const sim::Vec2 at = e.Position;
  Add(into, "warden.emerge", at, 0.8f, EmergeDelay(h, false));
  return true;
}

bool HoundCueMap::Sank(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  Add(into, "warden.sink", at, 0.9f);
  return true;
}

bool HoundCueMap::Charged(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  const sim::SimWorld* world = heard.World;
  std::vector<CueCall>& into = heard.Into;
  const sim::BossState* h = BossOf(world, sim::EnemyKind::LibraryBoss);
  const sim::Vec2 at = e.Position;
  // Only a charge event with Other at zero, during ThunderCharge, is heard; the rest are claimed
  // silently.
  if (e.Other == 0 && h != nullptr && h->Attack() == B::ThunderCharge) {
    // Prefers the place where the body is now to the one stored in the event, which serves only
    // when the enemy can't be found.
    const sim::EnemyState* body = world->FindEnemy(e.Subject);
    const sim::Vec2 where = body != nullptr ? body->Position : at;
    Add(into, Cues::EnemyChargerRush, where, 0.85f);
    Add(into, "cast.thunderlance_fire", where, 0.8f);
  }
  return true;
}

// A daze with a zero amount is claimed without the crash.
bool HoundCueMap::Dazed(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  if (e.Amount > sim::SimScalar::Zero) Add(into, Cues::EnemyChargerCrash, at, 0.9f);
  return true;
}

bool HoundCueMap::Toppled(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  Add(into, "warden.stagger.break", at, 1.2f);
  return true;
}

bool HoundCueMap::WindowTick(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  // For the hound this event's Amount carries the attack's number, not a length of time, and it
  // tells which of the two patterns ticked.
  const int attack = static_cast<int>(e.Amount);
  // Several page strikes can land in one frame, so only the first sounds; the later ones fall
  // through both tests and are claimed in silence. StormCircuit has no such limit.
  if (attack == static_cast<int>(B::PageStorm) && !_pageStruck) {
    _pageStruck = true;
    Add(into, Cues::HazardThunder, at, 1.1f);
    Add(into, "strike.thunderclap", at, 0.9f);
  } else if (attack == static_cast<int>(B::StormCircuit)) {
    // Each step in Other lifts the pitch by 0.015: step 4 gives 1.18.
    Add(into, Cues::EnemyChargerRush, at, 1.12f + 0.015f * static_cast<float>(e.Other));
    Add(into, "cast.thunderlance_fire", at, 1.25f);
  }
  return true;
}

bool HoundCueMap::RiftClosing(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  Add(into, Cues::BossRiftClose, at, 1.1f, RiftCloseDelay());
  return true;
}

bool HoundCueMap::PursuitZap(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  // Other gives the stage, and each stage from 0 to 2 has its own single sound. A further value
  // would be claimed with none.
  if (e.Other == 0) Add(into, "cast.thunderlance_charge", at, 1.35f);
  if (e.Other == 1) Add(into, Cues::PlayerDash, at, 1.15f);
  if (e.Other == 2) Add(into, Cues::ImpactStorm, at, 1.4f);
  return true;
}

bool HoundCueMap::WallImpact(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  Add(into, Cues::EnemyChargerCrash, at, 0.85f);
  Add(into, Cues::HazardThunder, at, 0.95f);
  return true;
}

// The orb sounds at once, while the swell is given the event's Amount as its length in seconds.
bool HoundCueMap::BookSummoned(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  const int src = e.Subject;
  Add(into, Cues::CastLightningOrb, at, 0.7f);
  Swell(into, "warden.windup.thunder_call", at, 0.95f, Seconds(e.Amount), src);
  return true;
}

bool HoundCueMap::ZoneMoment(const BossHeard& heard) {
  const sim::SimEvent& e = heard.E;
  std::vector<CueCall>& into = heard.Into;
  const sim::Vec2 at = e.Position;
  // Only the low eight bits name the moment, as with the lich's; the mask keeps whatever lies
  // above them from upsetting the match. Unlisted moments are claimed without a sound.
  switch (static_cast<sim::HoundZoneMoment>(e.Other & 0xFF)) {
    case sim::HoundZoneMoment::Opened:
      Add(into, "warden.attune.storm", at, 1.1f);
      break;
    case sim::HoundZoneMoment::TomeDestroyed:
      Add(into, "warden.stagger.break", at, 1.35f);
      break;
    case sim::HoundZoneMoment::WaveMarked:
      Add(into, Cues::CastLightningOrb, at, 0.7f);
      break;
    // Shares its cue with WaveLanded; the higher pitch alone sets the two apart, so keep them well
    // spaced.
    case sim::HoundZoneMoment::TomeBurned:
      Add(into, "strike.thunderclap", at, 1.25f);
      break;
    case sim::HoundZoneMoment::WaveLanded:
      Add(into, "strike.thunderclap", at, 0.9f);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace presentation
