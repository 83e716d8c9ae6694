#include "presentation/audio/CueMap.h"

#include <algorithm>

#include "presentation/audio/BossCues.h"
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

constexpr int QuickeningRule = static_cast<int>(sim::RuleId::Quickening);
constexpr int CloseCallRule = static_cast<int>(sim::RuleId::CloseCall);

bool LibraryHound(const sim::SimWorld* world, int id) {
  if (world == nullptr) return false;
  const sim::EnemyState* enemy = world->FindEnemy(id);
  return enemy != nullptr && enemy->Kind == EnemyKind::LibraryBoss;
}

bool Contains(const std::vector<int>& list, int id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

CueMap::CueMap() {
  SetBoss(Boss::Hound, std::make_unique<HoundCueMap>());
  SetBoss(Boss::Lich, std::make_unique<LichCueMap>());
  SetBoss(Boss::Warden, std::make_unique<WardenCueMap>());
  SetBoss(Boss::Forge, std::make_unique<ForgeCueMap>());
}

void CueMap::SetBoss(Boss slot, std::unique_ptr<BossCueMap> map) {
  _bosses[static_cast<std::size_t>(slot)] = std::move(map);
}

void CueMap::Add(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, int owner) {
  if (key.empty()) return;
  into.push_back(CueCall{.Key = key, .Position = at, .Positional = true, .Owner = owner});
}

void CueMap::AddCentred(std::vector<CueCall>& into, std::string_view key) {
  if (key.empty()) return;
  into.push_back(CueCall{.Key = key});
}

void CueMap::Mine(std::vector<CueCall>& into, int playerId, int localPlayerId,
                  std::string_view key) {
  if (playerId == localPlayerId) AddCentred(into, key);
}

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

std::string_view CueMap::WindUpCue(const sim::EnemyState* enemy) noexcept {
  if (enemy == nullptr) return {};
  switch (enemy->Kind) {
    case EnemyKind::Leaper:
      return Cues::EnemyLeaperCrouch;
    case EnemyKind::Charger:
    case EnemyKind::LibraryBoss:
      return Cues::EnemyChargerPaw;
    default:
      return {};
  }
}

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

void CueMap::BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world) {
  _blockedShots.clear();
  _areasHit.clear();
  _roomChanged = false;
  _summonMarks.BeginFrame();
  for (auto& boss : _bosses)
    if (boss) boss->BeginFrame(events, world);
  _boulderTrails.clear();
  if (world != nullptr) {
    for (const auto& effigy : world->Effigies)
      if (effigy) _effigies.insert_or_assign(effigy->Id, effigy);
    for (const auto& effect : world->Effects)
      if (effect && effect->IsBoulder() && !effect->Dead && effect->TrailId != 0)
        _boulderTrails.push_back(effect->TrailId);
  }
  for (const sim::SimEvent& e : events) {
    if (e.Type == T::RoomStarted) _roomChanged = true;
    if (e.Type == T::ShotBlocked) _blockedShots.push_back(e.Subject);
  }
}

const sim::EffectState* CueMap::Effect(const FindEffect& findEffect, int id) const {
  return findEffect ? findEffect(id) : nullptr;
}

void CueMap::RememberKind(int id, const sim::SimWorld* world) {
  if (world == nullptr) return;
  if (const sim::EnemyState* enemy = world->FindEnemy(id)) _kinds.insert_or_assign(id, enemy->Kind);
}

void CueMap::Hit(const sim::SimEvent& e, const sim::SimWorld* world, const FindEffect& findEffect,
                 std::vector<CueCall>& into) {
  if (e.Owner > 0) _lastOwner.insert_or_assign(e.Subject, e.Owner);
  RememberKind(e.Subject, world);
  _lastDamage.insert_or_assign(e.Subject, Damage{e.Element, e.Reaction});
  if (e.Group == sim::DamageGroup::Status || Contains(_areasHit, e.Other)) return;
  const sim::EffectState* effect = Effect(findEffect, e.Other);
  if (EffectLook::OrbHit(e, effect)) {
    _areasHit.push_back(e.Other);
    Add(into, Cues::CinderHit, e.Position, e.Owner);
    return;
  }
  const std::string_view area = EffectLook::AreaHitCue(effect);
  if (area.empty()) return;
  _areasHit.push_back(e.Other);
  const bool atHit = EffectLook::IsFireDance(effect) || EffectLook::IsIcebreak(effect);
  Add(into, area, atHit ? e.Position : effect->Position, effect->OwnerId);
  into.back().GainDb = EffectLook::AreaHitGainDb(effect, _boulderTrails);
}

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
  EnemyKind kind = EnemyKind::Runner;
  if (const auto found = _kinds.find(e.Subject); found != _kinds.end()) {
    kind = found->second;
    _kinds.erase(found);
  }
  const int tier = world != nullptr ? sim::MomentumRules::Tier(*world) : 0;
  const std::size_t index = static_cast<std::size_t>(std::clamp(tier, 0, 3));
  const float pitch = DeathPitch[index];
  const int owner = e.Other != 0 ? e.Other : lastOwner;
  const std::string_view voice = DeathVoice(kind);
  Add(into, voice, e.Position, owner);
  into.back().Pitch = pitch;
  const std::string_view layer = KillLook::DeathLayerCue(damage.Element, damage.Reaction);
  if (!layer.empty()) {
    Add(into, layer, e.Position, owner);
    into.back().Pitch = pitch;
  }
  if (index >= 2) {
    Add(into, layer.empty() ? voice : layer, e.Position, owner);
    into.back().Pitch = DeathEchoPitch;
    into.back().Delay = DeathEchoDelay;
  }
}

void CueMap::For(const sim::SimEvent& e, const sim::SimWorld* world, const FindEffect& findEffect,
                 int localPlayerId, std::vector<CueCall>& into) {
  for (auto& boss : _bosses)
    if (boss && boss->For(e, world, into)) return;
  const sim::Vec2 at = e.Position;
  switch (e.Type) {
    case T::AbilityCast: {
      if (world == nullptr) break;
      const std::string_view key = EffectLook::CastCue(world, e);
      if (key.empty()) break;
      Add(into, key, at, e.Subject);
      into.back().GainDb = EffectLook::CastGainDb(e);
      break;
    }
    case T::EffectSpawned: {
      const sim::EffectState* effect = Effect(findEffect, e.Subject);
      _summonMarks.Claim(effect);
      CueCall call;
      if (effect != nullptr && EffectLook::SpawnCue(world, effect, call) && !call.Key.empty())
        into.push_back(call);
      break;
    }
    case T::EffectEnded: {
      const sim::EffectState* effect = Effect(findEffect, e.Subject);
      const bool summon = _summonMarks.IsSummonHit(e.Subject);
      _summonMarks.Forget(e.Subject);
      if (summon || effect == nullptr) break;
      const std::string_view key = EffectLook::EndCue(effect, world);
      if (!key.empty()) {
        Add(into, key, effect->Position, effect->OwnerId);
        into.back().GainDb = EffectLook::EndGainDb(world, effect);
      }
      EffectLook::EndLayers(world, effect, into);
      break;
    }
    case T::EnemySpawned:
      RememberKind(e.Subject, world);
      break;
    case T::EnemyHit:
      Hit(e, world, findEffect, into);
      break;
    case T::EnemyDied:
      Died(e, world, into);
      break;
    case T::EnemyExploded:
      Add(into, Cues::ImpactVolatile, at, 0);
      break;
    case T::PlayerDied:
      Add(into, Cues::PlayerDeath, at, 0);
      break;
    case T::PlayerDashed:
      Add(into, Cues::PlayerDash, at, e.Subject);
      break;
    case T::WardBroken:
      Add(into, Cues::EnemyWardBreak, at, 0);
      break;
    case T::TelegraphStarted:
      if (world != nullptr) Add(into, WindUpCue(world->FindEnemy(e.Subject)), at, 0);
      break;
    case T::EnemyAttacked:
      if (e.Amount > sim::SimScalar::Zero) break;
      Add(into, AttackCue(world != nullptr ? world->FindEnemy(e.Subject) : nullptr), at, 0);
      break;
    case T::HostileEnded:
      if (_roomChanged || Contains(_blockedShots, e.Subject)) break;
      Add(into, Cues::EnemyShotImpact, at, 0);
      break;
    case T::AttackBlocked: {
      const sim::EffectState* effect = Effect(findEffect, e.Other);
      Add(into, Cues::EnemyShieldBlock, at, effect != nullptr ? effect->OwnerId : 0);
      break;
    }
    case T::SpawnWarning:
      Add(into, Cues::EnemySpawnWarning, at, 0);
      break;
    case T::WaveStarted:
      AddCentred(into, Cues::RunWaveStart);
      break;
    case T::RoomCleared:
      AddCentred(into, Cues::RunRoomCleared);
      break;
    case T::RoomStarted:
      AddCentred(into, Cues::RunRoomStart);
      break;
    case T::AbilityEquipped:
      Mine(into, e.Subject, localPlayerId, Cues::RunAbilityEquipped);
      break;
    case T::ActionRefused:
      Mine(into, e.Subject, localPlayerId, Cues::UiRefused);
      break;
    case T::UltimateCast:
      Add(into, Cues::PlayerUltimate, at, e.Subject);
      break;
    case T::RunEnded:
      AddCentred(into, Cues::StingRunLose);
      break;
    case T::ArcStruck:
      Add(into, Cues::StrikeArc, at, 0);
      break;
    case T::RelicBought:
      Mine(into, e.Subject, localPlayerId, Cues::RunRelicBought);
      break;
    case T::ShotBlocked:
      Add(into, Cues::BastionRipple, at, 0);
      break;
    case T::VoteChanged:
      AddCentred(into, e.Other == -1 ? Cues::RunVoteOff : Cues::RunVoteOn);
      break;
    case T::ClassClaimed:
      if (e.Other != -1) AddCentred(into, Cues::HubClassClaim);
      break;
    case T::ClassSwapped:
      AddCentred(into, Cues::HubClassClaim);
      break;
    case T::PlayerRevived:
      Add(into, Cues::PlayerRevived, at, 0);
      break;
    case T::HazardStruck:
      switch (static_cast<sim::HazardKind>(e.Other)) {
        case sim::HazardKind::Lava:
          Add(into, Cues::HazardLavaErupt, at, 0);
          break;
        case sim::HazardKind::Strike:
        case sim::HazardKind::EliteStormCircle:
        case sim::HazardKind::EliteStormTrail:
          Add(into, Cues::HazardThunder, at, 0);
          break;
        case sim::HazardKind::StormPatch:
        case sim::HazardKind::EliteFirePatch:
        case sim::HazardKind::EliteFrostPatch:
        case sim::HazardKind::EliteFireTrail:
        case sim::HazardKind::EliteFrostTrail:
          break;
        default:
          Add(into, Cues::ImpactVolatile, at, 0);
          break;
      }
      break;
    case T::SplitPending:
      Add(into, Cues::EnemySplitSwell, at, 0);
      break;
    case T::SplitBurst:
      Add(into, Cues::EnemySplitBurst, at, 0);
      break;
    case T::CooldownsToggled:
      AddCentred(into, e.Other == 1 ? Cues::RunVoteOn : Cues::RunVoteOff);
      break;
    case T::EnemyLeapt:
      Add(into, Cues::EnemyLeaperJump, at, 0);
      break;
    case T::EnemyStunned:
      if (!EffectLook::IsHeatShockStun(e)) Add(into, Cues::EnemyChargerCrash, at, 0);
      break;
    case T::ItemUpgraded:
      Mine(into, e.Subject, localPlayerId, Cues::ItemUpgrade);
      break;
    case T::ItemSold:
      Mine(into, e.Subject, localPlayerId, Cues::ItemSell);
      break;
    case T::OffersRerolled:
      Mine(into, e.Subject, localPlayerId, Cues::ItemReroll);
      break;
    case T::HitCancelled:
      if (FeedbackRules::IsDashDodge(e) || FeedbackRules::IsBlindMiss(e)) break;
      Add(into, Cues::PlayerBlocked, at, e.Subject);
      break;
    case T::PlayerWardBroken:
      Add(into, Cues::PlayerWardBreak, at, e.Subject);
      break;
    case T::RallyGiven:
      Add(into, Cues::PlayerRally, at, e.Subject);
      break;
    case T::EffigySummoned:
      _summonMarks.Summoned(e.Other);
      if (world != nullptr)
        for (const auto& effigy : world->Effigies)
          if (effigy && effigy->Id == e.Subject) _effigies.insert_or_assign(effigy->Id, effigy);
      Add(into, Cues::EffigySummon, at, e.Other);
      break;
    case T::EffigyHit:
      Add(into, Cues::EffigyHit, at, 0);
      break;
    case T::EffigyEnded: {
      Add(into, EffigyLook::EndCue(e), at, 0);
      const sim::EffigyState* effigy = world != nullptr ? world->FindEffigy(e.Subject) : nullptr;
      std::shared_ptr<const sim::EffigyState> kept;
      if (const auto found = _effigies.find(e.Subject); found != _effigies.end()) {
        kept = std::move(found->second);
        _effigies.erase(found);
      }
      if (effigy == nullptr) effigy = kept.get();
      EffectLook::EntombCue(world, e, effigy, into);
      break;
    }
    case T::BossCharged:
      if (e.Other == 0 && LibraryHound(world, e.Subject))
        Add(into, Cues::EnemyChargerRush, world->FindEnemy(e.Subject)->Position, 0);
      break;
    case T::BossDazed:
      if (e.Amount > sim::SimScalar::Zero && LibraryHound(world, e.Subject))
        Add(into, Cues::EnemyChargerCrash, at, 0);
      break;
    case T::OrbThrown:
      Add(into, Cues::CinderThrow, at, e.Other);
      break;
    case T::BossPursuitZap:
      if (e.Other == 1) Add(into, Cues::PlayerDash, at, 0);
      break;
    case T::EnemyDeliveryArrived:
      if (_roomChanged || !(e.Amount > sim::SimScalar::Zero)) break;
      Add(into, e.Other != 0 ? Cues::EnemyMenderHeal : Cues::EnemyBombardierImpact, at, 0);
      break;
    case T::Pinged:
      Add(into, Cues::CalloutPing, at, e.Subject);
      break;
    case T::BarrelExploded:
      Add(into, Cues::BarrelBlast, at, 0);
      break;
    case T::HeatShockPulse:
      Add(into, Cues::ImpactHeatShock, at, e.Subject);
      into.back().Pitch = 0.78f;
      break;
    case T::IcebreakWave:
      Add(into, Cues::CastIcebreakWave, at, e.Subject);
      break;
    case T::LightningRodStrike:
      if (e.Other == 4) {
        Add(into, Cues::HazardThunder, at, e.Subject);
        into.back().Pitch = 0.88f;
      }
      break;
    case T::CardPicked:
    case T::UltimateChosen:
      Add(into, Cues::RunAbilityEquipped, at, e.Subject);
      break;
    case T::FacetMoment:
      EffectLook::FacetCue(e, localPlayerId, into);
      break;
    case T::PassiveProc:
      if (localPlayerId != 0 && e.Subject == localPlayerId && e.Amount > sim::SimScalar::Zero &&
          (e.Other == QuickeningRule || e.Other == CloseCallRule)) {
        AddCentred(into, Cues::ItemUpgrade);
        into.back().Delay = 0.12f;
        into.back().GainDb = -6.0f;
      }
      break;
    default:
      break;
  }
}

}  // namespace presentation
