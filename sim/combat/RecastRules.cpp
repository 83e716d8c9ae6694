/*
 * Decides which of a player's four ability slots can act on something already in the world, and
 * gives its id, with 0 for no target. TargetId prefers a running channel beam, then asks
 * Available, then finds the object and checks its end tick. Capture takes the answers for all four
 * slots from one state of the world. The remaining functions are separate tests: whether a slot is
 * held, and which bursts count by their source and timing.
 */
#include "sim/combat/RecastRules.h"

#include "sim/combat/EffigySystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::RecastRules {

namespace {

// EndTick is exclusive: with an EndTick of 100 the id is given at tick 99 and 0 at tick 100.
int IfLive(const SimWorld& world, const EffectState* effect) {
  if (effect == nullptr || world.Tick >= effect->EndTick) return 0;
  return effect->Id;
}

}  // namespace

int TargetId(const SimWorld* world, const PlayerState* player, int slot) {
  if (world == nullptr || player == nullptr || slot < 0 || slot > 3 || !player->Alive()) return 0;
  const AbilityId ability = player->Slots[static_cast<std::size_t>(slot)];
  // A beam that fails one of these tests does not settle the answer; the slot goes on to the
  // ordinary recast rules.
  if (player->ChannelEffectId != 0 && slot == player->ChannelSlot) {
    const EffectState* beam = world->FindEffect(player->ChannelEffectId);
    if (beam != nullptr && !beam->Dead && world->Tick < beam->EndTick &&
        beam->OwnerId == player->Id && beam->Source == ability && beam->Body == sim::Body::Beam)
      return beam->Id;
  }
  if (!Available(*world, *player, slot)) return 0;
  switch (ability) {
    case AbilityId::GlacialField:
      return IfLive(*world, OwnField(*world, player->Id));
    case AbilityId::LightningOrb:
      return IfLive(*world, OwnOrb(*world, player->Id));
    case AbilityId::IceEffigy: {
      // Not tested for null, because Available has just answered true only after finding an
      // effigy; the orbit below relies on the same.
      const EffigyState* effigy = EffigySystem::OwnedBy(*world, player->Id);
      return effigy->Alive() && world->Tick < effigy->EndTick ? effigy->Id : 0;
    }
    case AbilityId::CinderOrbit: {
      const OrbitState* orbit = OrbitSystem::OwnedBy(*world, player->Id);
      return world->Tick < orbit->EndTick ? orbit->Id : 0;
    }
    // Available refuses abilities it has no case for, so only FlameWall arrives here. An ability
    // added there needs its own case here too, or its target would be sought as a wall.
    default:
      return IfLive(*world, OwnWall(*world, player->Id));
  }
}

bool Available(const SimWorld& world, const PlayerState& player, int slot) {
  if (slot < 0 || slot > 3 || !Recastable(player.Slots[static_cast<std::size_t>(slot)]))
    return false;
  // The sheet is read only for the abilities whose rules it decides.
  const auto sheet = [&]() -> const StatSheet& { return Builds::SheetFor(world, player.Id); };
  switch (player.Slots[static_cast<std::size_t>(slot)]) {
    case AbilityId::FlameWall: {
      const StatSheet& rules = sheet();
      const bool backdraft = rules.Has(RuleId::Backdraft);
      if (!backdraft && !rules.Has(RuleId::Firesweep)) return false;
      const EffectState* wall = OwnWall(world, player.Id);
      if (wall == nullptr) return false;
      // Backdraft accepts any wall the player has out; Firesweep alone accepts only a moving one.
      return backdraft || wall->Velocity != Vec2::Zero;
    }
    case AbilityId::GlacialField:
      return sheet().Has(RuleId::FlashFreeze) && OwnField(world, player.Id) != nullptr;
    case AbilityId::LightningOrb:
      return sheet().Has(RuleId::Detonation) && OwnOrb(world, player.Id) != nullptr;
    case AbilityId::IceEffigy: {
      const EffigyState* effigy = EffigySystem::OwnedBy(world, player.Id);
      return effigy != nullptr && effigy->Recastable;
    }
    case AbilityId::CinderOrbit: {
      // Not every orb thrown yet.
      const OrbitState* orbit = OrbitSystem::OwnedBy(world, player.Id);
      // A mask xor its own complement is all ones, or -1, so only a mask equal to AllThrown fails.
      // If AllThrown is 7, a mask of 7 gives -1 and a mask of 5 gives -3.
      return orbit != nullptr && orbit->Slingshot &&
             (orbit->ThrownMask ^ ~OrbitSystem::AllThrown(*orbit)) != -1;
    }
    default:
      return false;
  }
}

// Gives the first match in the world's order, or null. The world keeps ownership, and EndTick is
// not looked at, which is why TargetId passes the result through IfLive.
EffectState* Own(const SimWorld& world, int ownerId, AbilityId source) {
  for (const auto& effect : world.Effects)
    if (!effect->Dead && effect->OwnerId == ownerId && effect->Source == source)
      return effect.get();
  return nullptr;
}

EffectState* OwnWall(const SimWorld& world, int ownerId) {
  return Own(world, ownerId, AbilityId::FlameWall);
}

EffectState* OwnField(const SimWorld& world, int ownerId) {
  return Own(world, ownerId, AbilityId::GlacialField);
}

EffectState* OwnOrb(const SimWorld& world, int ownerId) {
  for (const auto& effect : world.Effects)
    if (!effect->Dead && effect->OwnerId == ownerId && effect->IsOrb()) return effect.get();
  return nullptr;
}

RecastIntents Capture(const SimWorld& world, const PlayerState& player) {
  const int primary = TargetId(&world, &player, 0);
  const int secondary = TargetId(&world, &player, 1);
  const int slotQ = TargetId(&world, &player, 2);
  const int slotE = TargetId(&world, &player, 3);
  return RecastIntents(primary, secondary, slotQ, slotE);
}

}  // namespace sim::RecastRules

namespace sim::HoldRules {

// An unknown player is no early no: the effects are still searched by owner id, and one counts for
// as long as it stands in the list.
bool SlotHeld(const SimWorld& world, int ownerId, int slot) {
  const PlayerState* player = world.FindPlayer(ownerId);
  if (player != nullptr && player->ChannelEffectId != 0 && player->ChannelSlot == slot) return true;
  for (const auto& effect : world.Effects)
    if (effect->OwnerId == ownerId && effect->HoldSlot == slot) return true;
  return false;
}

}  // namespace sim::HoldRules

namespace sim::PulseRules {

// The delay is matched exactly, so a nova with any other gap between start and fire does not
// count.
bool FollowsCaster(const EffectState& effect) {
  return effect.Body == sim::Body::Burst && effect.Source == AbilityId::FrostNova &&
         effect.FireTick - effect.StartTick == Tuning::Ticks(Tuning::EchoingNovaDelay);
}

// A Thunderclap counts only when delayed: start 40 with fire 50 does, 40 with 40 does not.
bool NeedsCaster(const EffectState& effect) {
  if (FollowsCaster(effect)) return true;
  return effect.Body == sim::Body::Burst && effect.Source == AbilityId::Thunderclap &&
         effect.StartTick < effect.FireTick;
}

}  // namespace sim::PulseRules
