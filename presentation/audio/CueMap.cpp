/*
 * Turns simulation events into sound calls, appending them to a list the caller passes in.
 * BeginFrame runs first on the whole batch: it clears the per-frame notes and looks ahead for
 * events that silence others. For then takes the events one by one, offering each to the boss maps
 * in slot order and, if none claims it, to a table row that names a fixed cue, a handler or
 * neither. Handlers share small tables keyed by id, filled by hits, spawns and summons and emptied
 * by deaths and endings, so those endings can still sound once the world has dropped the body.
 */
#include "presentation/audio/CueMap.h"

#include <algorithm>
#include <cstdint>

#include "presentation/audio/BossCues.h"
#include "presentation/audio/CueRows.h"
#include "presentation/enemies/KillLook.h"
#include "presentation/kit/CueCatalog.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/EffigyLook.h"
#include "sim/combat/MomentumRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

namespace {

using sim::EnemyKind;
using sim::SimEventType;
using T = SimEventType;

// Both are plain ints because PassiveProc compares them with the event's Other, which is a number
// and not a RuleId.
constexpr int QuickeningRule = static_cast<int>(sim::RuleId::Quickening);
constexpr int CloseCallRule = static_cast<int>(sim::RuleId::CloseCall);

// A null world or an enemy that is no longer found gives false. A true result therefore also tells
// the caller that the world is there and that FindEnemy finds this id, which HoundCharged relies
// on.
bool LibraryHound(const sim::SimWorld* world, int id) {
  if (world == nullptr) return false;
  const sim::EnemyState* enemy = world->FindEnemy(id);
  return enemy != nullptr && enemy->Kind == EnemyKind::LibraryBoss;
}

bool Contains(const std::vector<int>& list, int id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// Fills all four slots, so a map handed to SetBoss later replaces the one made here.
CueMap::CueMap() {
  SetBoss(Boss::Hound, std::make_unique<HoundCueMap>());
  SetBoss(Boss::Lich, std::make_unique<LichCueMap>());
  SetBoss(Boss::Warden, std::make_unique<WardenCueMap>());
  SetBoss(Boss::Forge, std::make_unique<ForgeCueMap>());
}

// Takes ownership and destroys whatever the slot held. A null map empties the slot, which is why
// the loops over _bosses test each entry. The slot's number is the array index, so a new Boss
// value needs a larger array too.
void CueMap::SetBoss(Boss slot, std::unique_ptr<BossCueMap> map) {
  _bosses[static_cast<std::size_t>(slot)] = std::move(map);
}

// An empty key adds nothing, so lookups that may find no cue can be passed straight in. Callers
// that go on to change into.back() need a key that is not empty, or they would change an earlier
// event's call. Owner 0 stands for nobody.
void CueMap::Add(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, int owner) {
  if (key.empty()) return;
  into.push_back(CueCall{.Key = key, .Position = at, .Positional = true, .Owner = owner});
}

// Sets the key alone and leaves position, owner and the rest at CueCall's defaults. An empty key
// is dropped here as well.
void CueMap::AddCentred(std::vector<CueCall>& into, std::string_view key) {
  if (key.empty()) return;
  into.push_back(CueCall{.Key = key});
}

void CueMap::Mine(std::vector<CueCall>& into, int playerId, int localPlayerId,
                  std::string_view key) {
  if (playerId == localPlayerId) AddCentred(into, key);
}

// An enemy that cannot be found still gets the general attack sound, as does a kind with no case
// here, so an attack is not lost because its attacker has gone.
std::string_view CueMap::AttackCue(const sim::EnemyState* enemy) noexcept {
  if (enemy == nullptr) return Cues::EnemyAttack;
  switch (enemy->Kind) {
    case EnemyKind::Runner:
    case EnemyKind::SmallRunner:
      return Cues::EnemyAttackLunge;
    case EnemyKind::Bruiser:
      return Cues::EnemyAttackSlam;
    case EnemyKind::Spitter:
      return Cues::EnemyAttackSpit;
    case EnemyKind::Shielder:
      return Cues::EnemyAttackSwing;
    case EnemyKind::Leaper:
      return Cues::EnemyLeaperLand;
    case EnemyKind::Charger:
      return Cues::EnemyChargerRush;
    case EnemyKind::Bombardier:
      return Cues::EnemyBombardierLaunch;
    case EnemyKind::Mender:
      return Cues::EnemyMenderCast;
    default:
      return Cues::EnemyAttack;
  }
}

// Unlike AttackCue, a missing enemy or an unlisted kind gives an empty key, which Add drops, so
// those wind-ups add no call.
std::string_view CueMap::WindUpCue(const sim::EnemyState* enemy) noexcept {
  if (enemy == nullptr) return {};
  switch (enemy->Kind) {
    case EnemyKind::Leaper:
      return Cues::EnemyLeaperCrouch;
    case EnemyKind::Charger:
    // The library boss borrows the charger's sounds: this one here, the rush in HoundCharged and
    // the crash in HoundDazed.
    case EnemyKind::LibraryBoss:
      return Cues::EnemyChargerPaw;
    default:
      return {};
  }
}

// Takes the kind by value and not the enemy, because Died may run after the world has removed the
// body and has just the remembered kind to go by.
std::string_view CueMap::DeathVoice(EnemyKind kind) noexcept {
  switch (kind) {
    case EnemyKind::Bruiser:
    case EnemyKind::Shielder:
    case EnemyKind::Charger:
      return Cues::EnemyDeathElite;
    case EnemyKind::Spitter:
    case EnemyKind::Leaper:
      return Cues::EnemyDeathRanged;
    default:
      return Cues::EnemyDeath;
  }
}

// Forgets everything carried from frame to frame, in the boss maps too, so ids from before cannot
// lend their owner, kind or damage to new bodies. The blocked shots, the areas hit and the room
// flag are left alone, since BeginFrame clears them.
void CueMap::Reset() {
  _summonMarks.Reset();
  for (auto& boss : _bosses)
    if (boss) boss->Reset();
  _lastOwner.clear();
  _lastDamage.clear();
  _kinds.clear();
  _effigies.clear();
  _boulderTrails.clear();
}

// Has to run once before the batch's events go through For. Without it, last frame's areas would
// still count as heard and a past room change would go on silencing shots.
void CueMap::BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world) {
  _blockedShots.clear();
  _areasHit.clear();
  _roomChanged = false;
  _summonMarks.BeginFrame();
  for (auto& boss : _bosses)
    if (boss) boss->BeginFrame(events, world);
  _boulderTrails.clear();
  if (world != nullptr) {
    // The shared pointer keeps each effigy's record alive after the world lets go of it, until
    // EffigyEnded takes it out or Reset clears the table.
    for (const auto& effigy : world->Effigies)
      if (effigy) _effigies.insert_or_assign(effigy->Id, effigy);
    // Rebuilt from nothing each frame with the trail ids of boulders still alive. A trail id of 0
    // means no trail and is left out. Hit passes the list on when it works out an area's gain.
    for (const auto& effect : world->Effects)
      if (effect && effect->IsBoulder() && !effect->Dead && effect->TrailId != 0)
        _boulderTrails.push_back(effect->TrailId);
  }
  // Reads the whole batch ahead of For, so a shot's end is silenced even when its ShotBlocked or
  // the RoomStarted comes later in the same batch.
  for (const sim::SimEvent& e : events) {
    if (e.Type == T::RoomStarted) _roomChanged = true;
    if (e.Type == T::ShotBlocked) _blockedShots.push_back(e.Subject);
  }
}

// Calling an empty std::function would throw, so a caller without a lookup gets null, the same
// answer as for an effect that is not found.
const sim::EffectState* CueMap::Effect(const FindEffect& findEffect, int id) const {
  return findEffect ? findEffect(id) : nullptr;
}

// If the world no longer has the enemy, the kind remembered earlier stays, which is what Died
// needs.
void CueMap::RememberKind(int id, const sim::SimWorld* world) {
  if (world == nullptr) return;
  if (const sim::EnemyState* enemy = world->FindEnemy(id)) _kinds.insert_or_assign(id, enemy->Kind);
}

void CueMap::Hit(const sim::SimEvent& e, const sim::SimWorld* world, const FindEffect& findEffect,
                 std::vector<CueCall>& into) {
  // Hits without an owner leave the last one in place. If player 2 hits and an ownerless hit then
  // kills, the death can still be credited to player 2.
  if (e.Owner > 0) _lastOwner.insert_or_assign(e.Subject, e.Owner);
  RememberKind(e.Subject, world);
  // Recorded before the early return below, so status damage, though silent here, can still choose
  // the layer of the death sound.
  _lastDamage.insert_or_assign(e.Subject, Damage{e.Element, e.Reaction});
  // Other is the id of the effect that dealt the hit. Once it is in _areasHit it stays quiet until
  // the next BeginFrame, so one blast that strikes ten enemies in a frame sounds once and not ten
  // times.
  if (e.Group == sim::DamageGroup::Status || Contains(_areasHit, e.Other)) return;
  const sim::EffectState* effect = Effect(findEffect, e.Other);
  if (EffectLook::OrbHit(e, effect)) {
    _areasHit.push_back(e.Other);
    Add(into, Cues::CinderHit, e.Position, e.Owner);
    return;
  }
  // An effect with no area cue returns before it is noted, so _areasHit holds just the effects
  // that have sounded.
  const std::string_view area = EffectLook::AreaHitCue(effect);
  if (area.empty()) return;
  _areasHit.push_back(e.Other);
  // These two sound where the enemy was struck; the other areas sound at the effect's own
  // position.
  const bool atHit = EffectLook::IsFireDance(effect) || EffectLook::IsIcebreak(effect);
  Add(into, area, atHit ? e.Position : effect->Position, effect->OwnerId);
  into.back().GainDb = EffectLook::AreaHitGainDb(effect, _boulderTrails);
}

// Builds up to three calls: the voice of the kind, a layer for the last damage and, at higher
// momentum, an echo. Each remembered entry is erased as it is read, so the tables do not keep the
// dead and a second death event for the same id falls back to the defaults.
void CueMap::Died(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into) {
  int lastOwner = 0;
  if (const auto found = _lastOwner.find(e.Subject); found != _lastOwner.end()) {
    lastOwner = found->second;
    _lastOwner.erase(found);
  }
  Damage damage;
  if (const auto found = _lastDamage.find(e.Subject); found != _lastDamage.end()) {
    damage = found->second;
    _lastDamage.erase(found);
  }
  // An enemy whose kind was not remembered counts as a Runner, which gets the general death voice.
  EnemyKind kind = EnemyKind::Runner;
  if (const auto found = _kinds.find(e.Subject); found != _kinds.end()) {
    kind = found->second;
    _kinds.erase(found);
  }
  const int tier = world != nullptr ? sim::MomentumRules::Tier(*world) : 0;
  // Keeps the index inside DeathPitch's four entries: tier 5 becomes 3 and plays at 1.09, while a
  // missing world counts as tier 0 and plays at 1.0.
  const std::size_t index = static_cast<std::size_t>(std::clamp(tier, 0, 3));
  const float pitch = DeathPitch[index];
  // The event's own Other wins; the last recorded hitter is used when it is 0.
  const int owner = e.Other != 0 ? e.Other : lastOwner;
  const std::string_view voice = DeathVoice(kind);
  Add(into, voice, e.Position, owner);
  into.back().Pitch = pitch;
  const std::string_view layer = KillLook::DeathLayerCue(damage.Element, damage.Reaction);
  if (!layer.empty()) {
    Add(into, layer, e.Position, owner);
    into.back().Pitch = pitch;
  }
  // The echo repeats the layer if there is one, otherwise the voice. At tier 2 with a layer that
  // makes voice and layer at 1.06, then the layer again at 1.12 after a delay of 0.06.
  if (index >= 2) {
    Add(into, layer.empty() ? voice : layer, e.Position, owner);
    into.back().Pitch = DeathEchoPitch;
    into.back().Delay = DeathEchoDelay;
  }
}

// How a row's own cue sounds: at the event for an owner, centred, or
// centred for the local player alone; and whose it is.
enum class CueMap::Say : std::uint8_t { Silent, Here, Centred, Mine };
enum class CueMap::Whose : std::uint8_t { Nobody, Subject, Other };

// Being nested in CueMap lets the table name its private handlers, and defining it here keeps the
// rows out of the header.
struct CueMap::Rows {
  // How and Map are independent: For adds the row's own cue first and then calls the function, if
  // the row has one. A Silent row without a function adds nothing.
  struct Row {
    SimEventType Type;
    Say How;
    Whose Owner;
    std::string_view Key;
    Handler Map;
  };

  static constexpr Say Silent = Say::Silent;
  static constexpr Say Here = Say::Here;
  static constexpr Say Centred = Say::Centred;
  static constexpr Say Mine = Say::Mine;
  static constexpr Whose Nobody = Whose::Nobody;
  static constexpr Whose Subject = Whose::Subject;
  static constexpr Whose Other = Whose::Other;

  // Rows must follow the order of SimEventType, as the assertion below checks, so a new event type
  // needs its row at the same place even if it makes no sound. Hit and Died are overloaded; the
  // Handler type of Map picks the versions that take a Heard.
  static constexpr std::array<Row, cue_rows::TypeCount> All{{
      {T::AbilityCast, Silent, Nobody, {}, &CueMap::Cast},
      {T::EffectSpawned, Silent, Nobody, {}, &CueMap::EffectSpawned},
      {T::EffectEnded, Silent, Nobody, {}, &CueMap::EffectEnded},
      {T::EnemySpawned, Silent, Nobody, {}, &CueMap::EnemySpawned},
      {T::EnemyHit, Silent, Nobody, {}, &CueMap::Hit},
      {T::EnemyDied, Silent, Nobody, {}, &CueMap::Died},
      {T::EnemyExploded, Here, Nobody, Cues::ImpactVolatile, nullptr},
      {T::EnemyAttackMissed, Silent, Nobody, {}, nullptr},
      {T::Reaction, Silent, Nobody, {}, nullptr},
      {T::StatusApplied, Silent, Nobody, {}, nullptr},
      {T::PlayerHit, Silent, Nobody, {}, nullptr},
      {T::PlayerDied, Here, Nobody, Cues::PlayerDeath, nullptr},
      {T::PlayerDashed, Here, Subject, Cues::PlayerDash, nullptr},
      {T::WardBroken, Here, Nobody, Cues::EnemyWardBreak, nullptr},
      {T::TelegraphStarted, Silent, Nobody, {}, &CueMap::WindUp},
      {T::TelegraphCancelled, Silent, Nobody, {}, nullptr},
      {T::EnemyAttacked, Silent, Nobody, {}, &CueMap::Attacked},
      {T::HostileSpawned, Silent, Nobody, {}, nullptr},
      {T::HostileEnded, Silent, Nobody, {}, &CueMap::ShotLanded},
      {T::AttackBlocked, Silent, Nobody, {}, &CueMap::Blocked},
      {T::SpawnWarning, Here, Nobody, Cues::EnemySpawnWarning, nullptr},
      {T::WaveStarted, Centred, Nobody, Cues::RunWaveStart, nullptr},
      {T::RoomCleared, Centred, Nobody, Cues::RunRoomCleared, nullptr},
      {T::RoomStarted, Centred, Nobody, Cues::RunRoomStart, nullptr},
      {T::ExitOpened, Silent, Nobody, {}, nullptr},
      {T::XpGained, Silent, Nobody, {}, nullptr},
      {T::LevelUp, Silent, Nobody, {}, nullptr},
      {T::GoldGained, Silent, Nobody, {}, nullptr},
      {T::OrbDropped, Silent, Nobody, {}, nullptr},
      {T::OrbPicked, Silent, Nobody, {}, nullptr},
      {T::OrbExpired, Silent, Nobody, {}, nullptr},
      {T::NodeLearned, Silent, Nobody, {}, nullptr},
      {T::AbilityEquipped, Mine, Nobody, Cues::RunAbilityEquipped, nullptr},
      {T::ItemBought, Silent, Nobody, {}, nullptr},
      {T::RestTaken, Silent, Nobody, {}, nullptr},
      {T::ActionRefused, Mine, Nobody, Cues::UiRefused, nullptr},
      {T::UltimateCast, Here, Subject, Cues::PlayerUltimate, nullptr},
      {T::RunEnded, Centred, Nobody, Cues::StingRunLose, nullptr},
      {T::ArcStruck, Here, Nobody, Cues::StrikeArc, nullptr},
      {T::BurnPassed, Silent, Nobody, {}, nullptr},
      {T::RelicOffered, Silent, Nobody, {}, nullptr},
      {T::RelicBought, Mine, Nobody, Cues::RunRelicBought, nullptr},
      {T::LastBreath, Silent, Nobody, {}, nullptr},
      {T::PlayerLeft, Silent, Nobody, {}, nullptr},
      {T::ShockSpread, Silent, Nobody, {}, nullptr},
      {T::ShotBlocked, Here, Nobody, Cues::BastionRipple, nullptr},
      {T::VoteChanged, Silent, Nobody, {}, &CueMap::Voted},
      {T::ClassClaimed, Silent, Nobody, {}, &CueMap::Claimed},
      {T::DoorsOpened, Silent, Nobody, {}, nullptr},
      {T::RoomChosen, Silent, Nobody, {}, nullptr},
      {T::RewardGranted, Silent, Nobody, {}, nullptr},
      {T::PlayerRevived, Here, Nobody, Cues::PlayerRevived, nullptr},
      {T::PlayerArrived, Silent, Nobody, {}, nullptr},
      {T::HazardWarned, Silent, Nobody, {}, nullptr},
      {T::HazardStruck, Silent, Nobody, {}, &CueMap::HazardStruck},
      {T::HazardEnded, Silent, Nobody, {}, nullptr},
      {T::PlayerStatusChanged, Silent, Nobody, {}, nullptr},
      {T::PlayerShockSpread, Silent, Nobody, {}, nullptr},
      {T::SplitPending, Here, Nobody, Cues::EnemySplitSwell, nullptr},
      {T::SplitBurst, Here, Nobody, Cues::EnemySplitBurst, nullptr},
      {T::NodeUnlearned, Silent, Nobody, {}, nullptr},
      {T::ClassSwapped, Centred, Nobody, Cues::HubClassClaim, nullptr},
      {T::CooldownsToggled, Silent, Nobody, {}, &CueMap::CooldownsToggled},
      {T::EnemiesCleared, Silent, Nobody, {}, nullptr},
      {T::PracticeLeft, Silent, Nobody, {}, nullptr},
      {T::EnemyLeapt, Here, Nobody, Cues::EnemyLeaperJump, nullptr},
      {T::EnemyStunned, Silent, Nobody, {}, &CueMap::Stunned},
      {T::ItemUpgraded, Mine, Nobody, Cues::ItemUpgrade, nullptr},
      {T::ItemSold, Mine, Nobody, Cues::ItemSell, nullptr},
      {T::OffersRerolled, Mine, Nobody, Cues::ItemReroll, nullptr},
      {T::ItemSet, Silent, Nobody, {}, nullptr},
      {T::CooldownReset, Silent, Nobody, {}, nullptr},
      {T::HitCancelled, Silent, Nobody, {}, &CueMap::HitCancelled},
      {T::PlayerWardHit, Silent, Nobody, {}, nullptr},
      {T::PlayerWardBroken, Here, Subject, Cues::PlayerWardBreak, nullptr},
      {T::RallyGiven, Here, Subject, Cues::PlayerRally, nullptr},
      {T::DoorsUnlocked, Silent, Nobody, {}, nullptr},
      {T::EffigySummoned, Silent, Nobody, {}, &CueMap::EffigySummoned},
      {T::EffigyHit, Here, Nobody, Cues::EffigyHit, nullptr},
      {T::EffigyEnded, Silent, Nobody, {}, &CueMap::EffigyEnded},
      {T::WardenPhaseChanged, Silent, Nobody, {}, nullptr},
      {T::WardenAttuned, Silent, Nobody, {}, nullptr},
      {T::WardenStaggered, Silent, Nobody, {}, nullptr},
      {T::WardenStepped, Silent, Nobody, {}, nullptr},
      {T::PlayerExploded, Silent, Nobody, {}, nullptr},
      {T::WardenRising, Silent, Nobody, {}, nullptr},
      {T::BossPhaseChanged, Silent, Nobody, {}, nullptr},
      {T::BossStaggered, Silent, Nobody, {}, nullptr},
      {T::BossRising, Silent, Nobody, {}, nullptr},
      {T::BossSank, Silent, Nobody, {}, nullptr},
      {T::BossBlinked, Silent, Nobody, {}, nullptr},
      {T::BossCharged, Silent, Nobody, {}, &CueMap::HoundCharged},
      {T::BossDazed, Silent, Nobody, {}, &CueMap::HoundDazed},
      {T::BossStackToppled, Silent, Nobody, {}, nullptr},
      {T::BossStackStood, Silent, Nobody, {}, nullptr},
      {T::BossWindowTick, Silent, Nobody, {}, nullptr},
      {T::BossVented, Silent, Nobody, {}, nullptr},
      {T::OrbThrown, Here, Other, Cues::CinderThrow, nullptr},
      {T::BossRiftClosing, Silent, Nobody, {}, nullptr},
      {T::BossExhaustBurst, Silent, Nobody, {}, nullptr},
      {T::WardenWind, Silent, Nobody, {}, nullptr},
      {T::ReviveStarted, Silent, Nobody, {}, nullptr},
      {T::ReviveReset, Silent, Nobody, {}, nullptr},
      {T::LichMoment, Silent, Nobody, {}, nullptr},
      {T::BossPursuitZap, Silent, Nobody, {}, &CueMap::PursuitZap},
      {T::BossStormWallImpact, Silent, Nobody, {}, nullptr},
      {T::HoundBookSummoned, Silent, Nobody, {}, nullptr},
      {T::EnemyDeliveryReleased, Silent, Nobody, {}, nullptr},
      {T::EnemyDeliveryArrived, Silent, Nobody, {}, &CueMap::DeliveryArrived},
      {T::Pinged, Here, Subject, Cues::CalloutPing, nullptr},
      {T::BarrelExploded, Here, Nobody, Cues::BarrelBlast, nullptr},
      {T::FirestormMeteor, Silent, Nobody, {}, nullptr},
      {T::HeatShockPulse, Silent, Nobody, {}, &CueMap::HeatShock},
      {T::IcebreakWave, Here, Subject, Cues::CastIcebreakWave, nullptr},
      {T::FrostMirrorReflect, Silent, Nobody, {}, nullptr},
      {T::LightningRodStrike, Silent, Nobody, {}, &CueMap::RodStrike},
      {T::StormlineStrike, Silent, Nobody, {}, nullptr},
      {T::UltimateFacetChosen, Silent, Nobody, {}, nullptr},
      {T::WardenHoldMoment, Silent, Nobody, {}, nullptr},
      {T::HoundZoneMoment, Silent, Nobody, {}, nullptr},
      {T::CardPicked, Here, Subject, Cues::RunAbilityEquipped, nullptr},
      {T::FacetMoment, Silent, Nobody, {}, &CueMap::Facet},
      {T::UltimateChosen, Here, Subject, Cues::RunAbilityEquipped, nullptr},
      {T::PassiveProc, Silent, Nobody, {}, &CueMap::PassiveProc},
  }};

  // Unknown is the fallback row for a type without one of its own. Its AbilityCast is a mere
  // filler: being Silent with no function, the row adds no sound.
  static const Row& Of(SimEventType type) noexcept {
    static constexpr Row Unknown{T::AbilityCast, Silent, Nobody, {}, nullptr};
    return event_rows::RowOf(All, type, Unknown);
  }
};

static_assert(cue_rows::Complete(CueMap::Rows::All),
              "one row per event type, in the event types' order");

void CueMap::For(const sim::SimEvent& e, const sim::SimWorld* world, const FindEffect& findEffect,
                 int localPlayerId, std::vector<CueCall>& into) {
  // The first map to claim the event ends the call, so later slots do not see it and the row's
  // handler does not run. A claimed hit thus leaves no owner or damage behind for Died.
  for (auto& boss : _bosses)
    if (boss && boss->For(e, world, into)) return;
  const Rows::Row& row = Rows::Of(e.Type);
  // Subject and Other are read as the owner's id just where the row says so; Nobody gives 0.
  const int owner = row.Owner == Whose::Subject ? e.Subject
                    : row.Owner == Whose::Other ? e.Other
                                                : 0;
  if (row.How == Say::Here) Add(into, row.Key, e.Position, owner);
  if (row.How == Say::Centred) AddCentred(into, row.Key);
  if (row.How == Say::Mine) Mine(into, e.Subject, localPlayerId, row.Key);
  // Heard holds references to this call's arguments, so a handler must not keep it after
  // returning.
  if (row.Map != nullptr) (this->*row.Map)(Heard{e, world, findEffect, localPlayerId, into});
}

void CueMap::Cast(const Heard& h) {
  if (h.World == nullptr) return;
  const std::string_view key = EffectLook::CastCue(h.World, h.E);
  if (key.empty()) return;
  Add(h.Into, key, h.E.Position, h.E.Subject);
  // The key was checked above, so back() is the call just added.
  h.Into.back().GainDb = EffectLook::CastGainDb(h.E);
}

// The second of three steps that share _summonMarks: EffigySummoned leaves a mark for the
// summoner, this claims the effect against it, and EffectEnded asks whether the effect was
// claimed. The claim comes first, so it happens whether or not the effect has a spawn cue.
void CueMap::EffectSpawned(const Heard& h) {
  const sim::EffectState* effect = Effect(h.Find, h.E.Subject);
  _summonMarks.Claim(effect);
  CueCall call;
  if (effect != nullptr && EffectLook::SpawnCue(h.World, effect, call) && !call.Key.empty())
    h.Into.push_back(call);
}

void CueMap::EffectEnded(const Heard& h) {
  const sim::EffectState* effect = Effect(h.Find, h.E.Subject);
  // Must be asked before Forget drops the id. Forget runs even when the effect itself is gone, so
  // that no mark is left behind.
  const bool summon = _summonMarks.IsSummonHit(h.E.Subject);
  _summonMarks.Forget(h.E.Subject);
  if (summon || effect == nullptr) return;
  const std::string_view key = EffectLook::EndCue(effect, h.World);
  if (!key.empty()) {
    Add(h.Into, key, effect->Position, effect->OwnerId);
    h.Into.back().GainDb = EffectLook::EndGainDb(h.World, effect);
  }
  // Runs even when the effect has no end cue of its own, since layers may sound without one.
  EffectLook::EndLayers(h.World, effect, h.Into);
}

void CueMap::EnemySpawned(const Heard& h) { RememberKind(h.E.Subject, h.World); }

void CueMap::Hit(const Heard& h) { Hit(h.E, h.World, h.Find, h.Into); }

void CueMap::Died(const Heard& h) { Died(h.E, h.World, h.Into); }

void CueMap::WindUp(const Heard& h) {
  if (h.World != nullptr) Add(h.Into, WindUpCue(h.World->FindEnemy(h.E.Subject)), h.E.Position, 0);
}

void CueMap::Attacked(const Heard& h) {
  // Attacks that carry an amount above zero stay silent here; the rest get the cue of the
  // attacker's kind.
  if (h.E.Amount > sim::SimScalar::Zero) return;
  Add(h.Into, AttackCue(h.World != nullptr ? h.World->FindEnemy(h.E.Subject) : nullptr),
      h.E.Position, 0);
}

void CueMap::ShotLanded(const Heard& h) {
  // A room change ends shots that struck nothing, and a blocked shot already sounds through its
  // ShotBlocked row.
  if (_roomChanged || Contains(_blockedShots, h.E.Subject)) return;
  Add(h.Into, Cues::EnemyShotImpact, h.E.Position, 0);
}

void CueMap::Blocked(const Heard& h) {
  const sim::EffectState* effect = Effect(h.Find, h.E.Other);
  // The blocked effect may be gone by now; the block still sounds, but for nobody.
  Add(h.Into, Cues::EnemyShieldBlock, h.E.Position, effect != nullptr ? effect->OwnerId : 0);
}

void CueMap::Voted(const Heard& h) {
  AddCentred(h.Into, h.E.Other == -1 ? Cues::RunVoteOff : Cues::RunVoteOn);
}

void CueMap::Claimed(const Heard& h) {
  // An Other of -1 is a class given up, which makes no sound.
  if (h.E.Other != -1) AddCentred(h.Into, Cues::HubClassClaim);
}

void CueMap::HazardStruck(const Heard& h) {
  switch (static_cast<sim::HazardKind>(h.E.Other)) {
    case sim::HazardKind::Lava:
      Add(h.Into, Cues::HazardLavaErupt, h.E.Position, 0);
      break;
    case sim::HazardKind::Strike:
    case sim::HazardKind::EliteStormCircle:
    case sim::HazardKind::EliteStormTrail:
      Add(h.Into, Cues::HazardThunder, h.E.Position, 0);
      break;
    // These kinds are listed to keep them silent. Left out, they would fall to the default and
    // sound as an impact, as a new kind does until it gets a case.
    case sim::HazardKind::StormPatch:
    case sim::HazardKind::EliteFirePatch:
    case sim::HazardKind::EliteFrostPatch:
    case sim::HazardKind::EliteFireTrail:
    case sim::HazardKind::EliteFrostTrail:
      break;
    default:
      Add(h.Into, Cues::ImpactVolatile, h.E.Position, 0);
      break;
  }
}

void CueMap::CooldownsToggled(const Heard& h) {
  AddCentred(h.Into, h.E.Other == 1 ? Cues::RunVoteOn : Cues::RunVoteOff);
}

void CueMap::Stunned(const Heard& h) {
  // A stun from heat shock is left out, as the pulse has its own sound in HeatShock.
  if (!EffectLook::IsHeatShockStun(h.E)) Add(h.Into, Cues::EnemyChargerCrash, h.E.Position, 0);
}

void CueMap::HitCancelled(const Heard& h) {
  if (FeedbackRules::IsDashDodge(h.E) || FeedbackRules::IsBlindMiss(h.E)) return;
  Add(h.Into, Cues::PlayerBlocked, h.E.Position, h.E.Subject);
}

void CueMap::EffigySummoned(const Heard& h) {
  _summonMarks.Summoned(h.E.Other);
  // Takes the record now in case the effigy ends before another BeginFrame can. If it is already
  // held, the entry is simply written again.
  if (h.World != nullptr)
    for (const auto& effigy : h.World->Effigies)
      if (effigy && effigy->Id == h.E.Subject) _effigies.insert_or_assign(effigy->Id, effigy);
  Add(h.Into, Cues::EffigySummon, h.E.Position, h.E.Other);
}

void CueMap::EffigyEnded(const Heard& h) {
  Add(h.Into, EffigyLook::EndCue(h.E), h.E.Position, 0);
  const sim::EffigyState* effigy = h.World != nullptr ? h.World->FindEffigy(h.E.Subject) : nullptr;
  std::shared_ptr<const sim::EffigyState> kept;
  // The entry is moved out and erased even when the world still has the effigy, so the table does
  // not grow. The local pointer keeps the record alive until EntombCue has read it.
  if (const auto found = _effigies.find(h.E.Subject); found != _effigies.end()) {
    kept = std::move(found->second);
    _effigies.erase(found);
  }
  // The world's own record comes first and the kept one stands in for it; with neither, EntombCue
  // is given null.
  if (effigy == nullptr) effigy = kept.get();
  EffectLook::EntombCue(h.World, h.E, effigy, h.Into);
}

void CueMap::HoundCharged(const Heard& h) {
  // Sounds at the boss's present position, not the event's. LibraryHound has to stay ahead of the
  // Add, as it proves that the world and the enemy can be read.
  if (h.E.Other == 0 && LibraryHound(h.World, h.E.Subject))
    Add(h.Into, Cues::EnemyChargerRush, h.World->FindEnemy(h.E.Subject)->Position, 0);
}

void CueMap::HoundDazed(const Heard& h) {
  if (h.E.Amount > sim::SimScalar::Zero && LibraryHound(h.World, h.E.Subject))
    Add(h.Into, Cues::EnemyChargerCrash, h.E.Position, 0);
}

void CueMap::PursuitZap(const Heard& h) {
  if (h.E.Other == 1) Add(h.Into, Cues::PlayerDash, h.E.Position, 0);
}

void CueMap::DeliveryArrived(const Heard& h) {
  // Arrivals without a positive amount are silent, as are those in a frame where the room changed.
  // An Other that is not 0 picks the mender's heal, and 0 the bombardier's impact.
  if (_roomChanged || !(h.E.Amount > sim::SimScalar::Zero)) return;
  Add(h.Into, h.E.Other != 0 ? Cues::EnemyMenderHeal : Cues::EnemyBombardierImpact, h.E.Position,
      0);
}

void CueMap::HeatShock(const Heard& h) {
  Add(h.Into, Cues::ImpactHeatShock, h.E.Position, h.E.Subject);
  h.Into.back().Pitch = 0.78f;
}

void CueMap::RodStrike(const Heard& h) {
  // Strikes with any other number make no sound here.
  if (h.E.Other != 4) return;
  Add(h.Into, Cues::HazardThunder, h.E.Position, h.E.Subject);
  h.Into.back().Pitch = 0.88f;
}

void CueMap::Facet(const Heard& h) { EffectLook::FacetCue(h.E, h.LocalPlayerId, h.Into); }

void CueMap::PassiveProc(const Heard& h) {
  const sim::SimEvent& e = h.E;
  // A local id of 0 means no local player, so the test comes first to keep a Subject of 0 from
  // matching it. The proc must also belong to the local player, carry a positive amount and come
  // from one of the two rules.
  if (h.LocalPlayerId == 0 || e.Subject != h.LocalPlayerId || !(e.Amount > sim::SimScalar::Zero) ||
      (e.Other != QuickeningRule && e.Other != CloseCallRule))
    return;
  AddCentred(h.Into, Cues::ItemUpgrade);
  // Starts a little late and at about half the amplitude (-6 dB), so it sits behind the sounds of
  // the event that set it off.
  h.Into.back().Delay = 0.12f;
  h.Into.back().GainDb = -6.0f;
}

}  // namespace presentation
