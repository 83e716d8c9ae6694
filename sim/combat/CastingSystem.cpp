// The casting pass: which slot casts, recasts or waits, echoes, channels and
// cooldowns.
#include "sim/combat/CastingSystem.h"

#include <array>
#include <vector>

#include "sim/combat/EffectMovers.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/RecastRules.h"
#include "sim/combat/RelicRules.h"
#include "sim/core/EnumFlags.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::CastingSystem {

namespace {

// No movement, no buttons, no recasts; the aim is not read here.
const PlayerCommand kNoCommand{};

// The first command with the player's id. Looked up in place so that a
// command's action list is not copied each tick.
const PlayerCommand& CommandOf(const PlayerState& player, std::span<const PlayerCommand> commands) {
  // A player without a command this tick counts as holding nothing. The fallback is a constant
  // that outlives the call, so the returned reference stays valid.
  for (const PlayerCommand& command : commands)
    if (command.PlayerId == player.Id) return command;
  return kNoCommand;
}

bool Has(Buttons mask, Buttons button) { return (mask & button) != Buttons::None; }

bool NoCooldowns(const SimWorld& world) { return PracticeRules::NoCooldowns(world); }

// Runs once CastSlots has matched the requested target. The results are ignored: a refused recast
// changes nothing and does not turn into a normal cast.
void Recast(SimWorld& world, PlayerState& player, int slot, AbilityId ability) {
  switch (ability) {
    case AbilityId::FlameWall:
      TryRecastFlameWall(world, player, slot);
      break;
    case AbilityId::GlacialField:
      TryRecastGlacialField(world, player, slot);
      break;
    case AbilityId::LightningOrb:
      TryRecastLightningOrb(world, player, slot);
      break;
    case AbilityId::IceEffigy:
      EffigySystem::TryRecast(world, player, slot);
      break;
    case AbilityId::CinderOrbit:
      OrbitSystem::TryRecast(world, player, slot);
      break;
    default:
      break;
  }
}

// Walks the slots in order and can cast several in one tick. ended is the slot whose channel
// stopped earlier in this tick, or -1.
void CastSlots(SimWorld& world, PlayerState& player, const PlayerCommand& command, int ended) {
  const Buttons held = command.Held;
  for (int slot = 0; slot < PlayerState::SlotCount; ++slot) {
    // Tested per slot, so a root set by a cast earlier in this loop would stop the remaining slots
    // as well. With RootedUntilTick at 50, tick 50 is the first that can cast.
    if (world.Tick < player.RootedUntilTick) return;
    const AbilityId id = player.Slots[static_cast<std::size_t>(slot)];
    const Buttons button = PlayerState::ButtonFor(slot);
    if (id == AbilityId::None || !Has(held, button)) continue;
    // Slot 0 waits while any channel runs. A slot whose own channel has just ended sits out this
    // tick, so the press that released the beam does not start a new one.
    if (slot == 0 ? (player.ChannelEffectId != 0 || ended == 0) : ended == slot) continue;
    const AbilityDef& ability = AbilityCatalog::Get(id);
    const bool wasHeld = Has(player.PreviousHeld, button);
    const int recast = command.Recasts.Item(slot);
    // A command that names a recast target ends here even when the target no longer matches. A
    // press meant for an effect that has just expired therefore does not become a fresh cast.
    if (recast != 0) {
      if (!wasHeld && recast == RecastRules::TargetId(&world, &player, slot))
        Recast(world, player, slot, id);
      continue;
    }
    if (ability.Body == sim::Body::Beam && player.ChannelEffectId != 0) continue;
    if (HoldRules::SlotHeld(world, player.Id, slot)) continue;
    // After a reset, a button that was already down has to be let go and pressed again. Cast
    // clears the bit once the button is up.
    if (wasHeld && Has(player.ResetWaitsForPress, button)) continue;
    // With cooldowns off, the other slots need a new press, or a held button would cast on every
    // tick. Slot 0 keeps its cooldown even then.
    const bool ready = slot != 0 && NoCooldowns(world)
                           ? !wasHeld
                           : world.Tick >= player.CooldownReadyTick[static_cast<std::size_t>(slot)];
    if (!ready) continue;
    CastAbility(world, player, slot, ability);
  }
}

void EmitCast(SimWorld& world, const PlayerState& player, int slot, const AbilityDef& ability) {
  world.Emit(SimEvent{.Type = SimEventType::AbilityCast,
                      .Subject = player.Id,
                      .Other = slot,
                      .Position = player.Position,
                      .Element = KitsQueries::ElementOf(world, player, ability),
                      .Ability = ability.Id});
}

}  // namespace

// For each living player a due echo fires first, then the running channel is kept or ended, and
// then the slots cast. CastSlots depends on that order, since it reads the channel state the
// earlier steps leave behind.
void Cast(SimWorld& world, std::span<const PlayerCommand> commands) {
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    const PlayerCommand& command = CommandOf(player, commands);
    const Buttons held = command.Held;
    if (player.Alive()) {
      // Tick 0 stands for no pending echo. The comparison also accepts a later tick, so an echo
      // that came due while the player was dead fires once they live again.
      if (player.EchoTick != 0 && world.Tick >= player.EchoTick) CastEcho(world, player);
      int ended = -1;
      if (player.ChannelEffectId != 0 && KeepOrEndChannel(world, player, command))
        ended = player.ChannelSlot;
      // A bit survives while its button stays down, and one tick with the button up clears it.
      // This must come before CastSlots, which tests the mask.
      player.ResetWaitsForPress = player.ResetWaitsForPress & held;
      CastSlots(world, player, command, ended);
    }
    // Stored for dead players too, so a button held through a revival does not look like a new
    // press.
    player.PreviousHeld = held;
  }
}

void CastAbility(SimWorld& world, PlayerState& player, int slot, const AbilityDef& ability) {
  // Summons build their own records, so they skip Build and the effect rules below but share the
  // event, cooldown and relic steps.
  if (ability.Body == sim::Body::Summon) {
    if (ability.Id == AbilityId::CinderOrbit)
      OrbitSystem::Cast(world, player, slot, ability);
    else
      EffigySystem::Summon(world, player, slot, ability);
    EmitCast(world, player, slot, ability);
    StartCooldown(world, player, slot, ability);
    RelicRules::AbilityCast(world, player, slot);
    return;
  }
  // Has to come before Build, which reads the player's position, so that a burst centred on the
  // caster goes off where the step ends.
  if (ability.Id == AbilityId::FrostNova) FrostStep(world, player);
  std::shared_ptr<EffectState> built = Build(world, player, ability, slot);
  if (ability.Id == AbilityId::Meteor && built->Body == sim::Body::Burst)
    EffectSystem::MarkMeteorTargets(world, *built);
  EmpowerIfPyroblast(world, player, ability, *built);
  // built is empty after the move, so meteor marking and the Pyroblast boost come before it. Later
  // steps use the returned reference.
  EffectState& effect = AddCast(world, player, ability, slot, std::move(built));

  const SimScalar aftershock = Facet(world, player.Id, FacetId::Aftershock);
  const SimScalar echoingNova = Facet(world, player.Id, FacetId::EchoingNova);
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  const StatContext context(KitsQueries::ElementOf(world, player, ability), ability.Id, slot,
                            ReactedState::None, StatusKind::None);
  // The aftershock is a second complete build with its own damage and a fire tick that replaces
  // the one from the ability's delay. With Feedback it carries the first burst's id as its
  // CastGroup, so it can be built only after that burst has been added.
  if (ability.Id == AbilityId::Thunderclap && aftershock > SimScalar::Zero) {
    std::shared_ptr<EffectState> pulse = Build(world, player, ability, slot);
    pulse->Damage = sheet.Value(StatId::Damage, aftershock, context);
    pulse->FireTick = world.Tick + Tuning::Ticks(Tuning::AftershockDelay);
    if (Facet(world, player.Id, FacetId::Feedback) > SimScalar::Zero) pulse->CastGroup = effect.Id;
    world.AddEffect(std::move(pulse));
  }
  if (ability.Id == AbilityId::FrostNova && echoingNova > SimScalar::Zero) {
    std::shared_ptr<EffectState> pulse = Build(world, player, ability, slot);
    pulse->Damage = sheet.Value(StatId::Damage, echoingNova, context);
    pulse->FireTick = world.Tick + Tuning::Ticks(Tuning::EchoingNovaDelay);
    world.AddEffect(std::move(pulse));
  }

  EmitCast(world, player, slot, ability);
  if (slot == 0) RelicRules::BasicCast(world, player);
  // A beam becomes the player's channel, and Cast checks it on each later tick through this id.
  // Zones with a recast rule take the slot as well but do not count as a channel.
  if (effect.Body == sim::Body::Beam) {
    player.ChannelEffectId = effect.Id;
    player.ChannelSlot = slot;
    effect.HoldSlot = slot;
  } else if (HoldsSlot(world, player, effect)) {
    effect.HoldSlot = slot;
  }
  // The cooldown runs from the cast, for beams as well, not from the end of the channel. It is set
  // before the relic rules, so they see the new ready tick.
  StartCooldown(world, player, slot, ability);
  RelicRules::AbilityCast(world, player, slot);
}

// Repeats slot 0 without starting a cooldown or calling the relic rules. The pending tick is
// cleared first and set again while repeats remain: EchoLeft 3 becomes 2 and schedules another,
// EchoLeft 1 becomes 0 and stops.
void CastEcho(SimWorld& world, PlayerState& player) {
  player.EchoTick = 0;
  if (player.EchoLeft > 0) {
    --player.EchoLeft;
    if (player.EchoLeft > 0) player.EchoTick = world.Tick + Tuning::Ticks(Tuning::EchoStoneDelay);
  }
  const AbilityId id = player.Slots[0];
  // An empty slot still uses up the echo, as the counters have already moved.
  if (id == AbilityId::None) return;
  const AbilityDef& ability = AbilityCatalog::Get(id);
  std::shared_ptr<EffectState> effect = Build(world, player, ability, 0);
  // An echoed fireball counts toward Pyroblast like a normal cast and can be the empowered one.
  EmpowerIfPyroblast(world, player, ability, *effect);
  AddCast(world, player, ability, 0, std::move(effect));
  EmitCast(world, player, 0, ability);
}

bool KeepOrEndChannel(SimWorld& world, PlayerState& player, const PlayerCommand& command) {
  const EffectState* beam = world.FindEffect(player.ChannelEffectId);
  const int slot = player.ChannelSlot;
  bool release = false;
  if (slot >= 0 && slot < PlayerState::SlotCount) {
    const Buttons button = PlayerState::ButtonFor(slot);
    // Letting go of the button does not end the beam. Release takes a new press whose command
    // names this very effect, and the recast rules must agree on the target.
    release = Has(command.Held, button) && !Has(player.PreviousHeld, button) &&
              command.Recasts.Item(slot) == player.ChannelEffectId &&
              RecastRules::TargetId(&world, &player, slot) == player.ChannelEffectId;
  }
  // The channel goes on while the beam exists, is not dead, has time left and was not released. If
  // any of these fails, the channel ends here.
  if (beam != nullptr && !beam->Dead && world.Tick < beam->EndTick && !release) return false;
  EndChannel(world, player, true);
  return true;
}

// Does nothing without a channel, so calling it twice does no harm. The lance needs a beam that
// was still alive, which includes one that has just run out of time but not one already dead.
void EndChannel(SimWorld& world, PlayerState& player, bool fireLance) {
  if (player.ChannelEffectId == 0) return;
  EffectState* beam = world.FindEffect(player.ChannelEffectId);
  if (beam != nullptr && !beam->Dead) {
    beam->End(EndReason::Released);
    if (fireLance) Thunderlance(world, *beam);
  }
  player.ChannelEffectId = 0;
}

bool TryRecastFlameWall(SimWorld& world, PlayerState& player, int slot) {
  if (!RecastRules::Available(world, player, slot)) return false;
  EffectState* wall = RecastRules::OwnWall(world, player.Id);
  if (wall == nullptr) return false;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  // The two rules act independently: Firesweep halts the wall where it is and Backdraft ends it on
  // this tick. With both, the wall does both at once.
  if (sheet.Has(RuleId::Firesweep)) wall->Velocity = Vec2::Zero;
  if (sheet.Has(RuleId::Backdraft)) wall->EndTick = world.Tick;
  return true;
}

bool TryRecastGlacialField(SimWorld& world, PlayerState& player, int slot) {
  if (!RecastRules::Available(world, player, slot)) return false;
  EffectState* field = RecastRules::OwnField(world, player.Id);
  if (field == nullptr) return false;
  // Moves the end to this tick instead of marking the field dead, so it finishes like one whose
  // time has run out. From this tick on FrostwindFieldBonus gives zero for it.
  field->EndTick = world.Tick;
  return true;
}

bool TryRecastLightningOrb(SimWorld& world, PlayerState& player, int slot) {
  if (!RecastRules::Available(world, player, slot)) return false;
  EffectState* orb = RecastRules::OwnOrb(world, player.Id);
  if (orb == nullptr) return false;
  orb->EndTick = world.Tick;
  return true;
}

void StartCooldown(SimWorld& world, PlayerState& player, int slot, const AbilityDef& ability) {
  // Each slot keeps its leftover tenths in four bits, so slot 2 uses bits 8 to 11. Clearing them
  // keeps a fraction saved during the last cooldown from shortening the new one.
  player.FrostwindCooldownRemainders &= ~(0xF << (4 * slot));
  int& ready = player.CooldownReadyTick[static_cast<std::size_t>(slot)];
  if (slot != 0 && NoCooldowns(world))
    ready = world.Tick;
  else
    ready = world.Tick + Tuning::Ticks(CooldownOf(world, player, ability, slot));
}

SimScalar CooldownOf(const SimWorld& world, const PlayerState& player, const AbilityDef& ability,
                     int slot) {
  const StatContext context(KitsQueries::ElementOf(world, player, ability), ability.Id, slot,
                            ReactedState::None, StatusKind::None);
  return Builds::SheetFor(world, player.Id)
      .Time(StatId::CooldownRecovery, ability.Cooldown, context);
}

// These are the zones that a recast can act on, and only with the matching rule. The rules for the
// flame wall are the same two that TryRecastFlameWall checks.
bool HoldsSlot(const SimWorld& world, const PlayerState& player, const EffectState& effect) {
  if (effect.Body != sim::Body::Zone) return false;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  switch (effect.Source) {
    case AbilityId::FlameWall:
      return sheet.Has(RuleId::Firesweep) || sheet.Has(RuleId::Backdraft);
    case AbilityId::LightningOrb:
      return sheet.Has(RuleId::Detonation);
    case AbilityId::GlacialField:
      return sheet.Has(RuleId::FlashFreeze);
    default:
      return false;
  }
}

int FrostwindFieldBonus(const SimWorld& world, const EffectState& effect) {
  if (effect.Dead || effect.Source != AbilityId::GlacialField || effect.Body != sim::Body::Zone ||
      world.Tick >= effect.EndTick)
    return 0;
  // Works in whole tenths so the cooldown arithmetic stays in integers: a facet value of 0.3 gives
  // 3, while 0.25 gives 2.5, which rounds to the even 2.
  const SimScalar tenths = Facet(world, effect.OwnerId, FacetId::Frostwind) * SimScalar(10);
  return static_cast<int>(SimMath::Round(tenths, MidpointRule::ToEven));
}

bool Covers(const EffectState& field, Vec2 point) {
  // Compares squares to avoid a square root. A point exactly on the edge counts as inside.
  return field.Radius * field.Radius >= (point - field.Position).LengthSquared();
}

int FrostwindBonusTenths(const SimWorld& world, Vec2 point) {
  int best = 0;
  for (const auto& effect : world.Effects) {
    const int bonus = FrostwindFieldBonus(world, *effect);
    // Overlapping fields do not add up; the strongest one covering the point counts. Testing the
    // bonus first skips the distance check for weaker fields.
    if (bonus > best && Covers(*effect, point)) best = bonus;
  }
  return best;
}

// Works in two passes: the first finds the strongest field over each living player, the second
// takes that bonus off their running cooldowns. Reducing inside the first pass would let
// overlapping fields stack.
void RecoverFrostwindCooldowns(SimWorld& world) {
  const std::size_t count = world.Players.size();
  // A party fits on the stack; larger hubs take a list the world keeps.
  std::array<int, 8> local{};
  int* best = local.data();
  if (count > local.size()) {
    std::vector<int>& spill = world.Query.FrostwindBest;
    // Resets every entry to zero, so bonuses left from an earlier tick do not count again.
    spill.assign(count, 0);
    best = spill.data();
  }
  bool any = false;
  for (const auto& effect : world.Effects) {
    const int bonus = FrostwindFieldBonus(world, *effect);
    if (bonus == 0) continue;
    for (std::size_t i = 0; i < count; ++i) {
      const PlayerState& player = *world.Players[i];
      if (best[i] < bonus && player.Alive() && Covers(*effect, player.Position)) {
        best[i] = bonus;
        any = true;
      }
    }
  }
  if (!any) return;
  for (std::size_t i = 0; i < count; ++i) {
    if (best[i] == 0) continue;
    PlayerState& player = *world.Players[i];
    for (int slot = 0; slot < PlayerState::SlotCount; ++slot) {
      const AbilityId id = player.Slots[static_cast<std::size_t>(slot)];
      int& ready = player.CooldownReadyTick[static_cast<std::size_t>(slot)];
      // Glacial Field gains nothing from Frostwind, so a field cannot speed up its own return.
      // Slots that are ready have nothing left to shorten.
      if (id == AbilityId::None || id == AbilityId::GlacialField || ready <= world.Tick) continue;
      const int shift = 4 * slot;
      // Whole ticks come off now and the rest is saved for the next tick. A bonus of 3 with 8
      // tenths saved makes 11: one tick off, 1 tenth kept. The remainder is at most 9, which fits
      // the slot's four bits.
      const int g = best[i] + ((player.FrostwindCooldownRemainders >> shift) & 0xF);
      ready -= g / 10;
      player.FrostwindCooldownRemainders =
          (player.FrostwindCooldownRemainders & ~(0xF << shift)) | ((g % 10) << shift);
    }
  }
}

}  // namespace sim::CastingSystem
