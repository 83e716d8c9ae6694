/*
 * Turns simulation state into the shares, flags and short texts the HUD draws, taking the world as
 * const throughout. Slot, ActiveLeft and Dash read ticks, and Input and DashInput pack their
 * results into a SlotInput. Times are measured from the whole world tick or, when given, a
 * fractional render tick, which moves a bar smoothly between simulation steps. Several functions
 * return -1 for nothing to show, which differs from an honest 0. No state is kept here:
 * TempestLeft and Trail rely on values the caller carries from one call to the next.
 */
#include "ui/hud/HudModel.h"

#include <algorithm>
#include <cmath>

#include "game/input/KeyNames.h"
#include "presentation/kit/ElementPalette.h"
#include "sim/combat/BuildsCooldowns.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/combat/RecastRules.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/runs/progression/Kits.h"
#include "sim/runs/waves/WaveDirector.h"

namespace ui::HudModel {

namespace {

// An EndTick of this value marks an effect without an end. It is tested before any division, so
// such an effect shows a full bar and not a share of a huge span.
constexpr int Endless = 2147483647;

float Now(const sim::SimWorld& world, std::optional<float> renderTick) noexcept {
  return renderTick ? *renderTick : static_cast<float>(world.Tick);
}

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

std::string Number(long long value) { return std::to_string(value); }

}  // namespace

// The orbit is looked up by its owner, not by slot, so the slot must first be shown to hold
// CinderOrbit; otherwise every slot of that player would report the same orbit. The range check
// comes before the indexing because callers may pass any slot number.
const sim::OrbitState* OrbitOn(const sim::SimWorld& world, const sim::PlayerState& player,
                               int slot) {
  if (slot < 0 || slot >= static_cast<int>(player.Slots.size())) return nullptr;
  if (player.Slots[static_cast<std::size_t>(slot)] != sim::AbilityId::CinderOrbit) return nullptr;
  return sim::OrbitSystem::OwnedBy(world, player.Id);
}

int Thrown(const sim::OrbitState& orbit) {
  int thrown = 0;
  for (int orb = 0; orb < orbit.OrbCount; ++orb)
    if (sim::OrbitSystem::Thrown(orbit, orb)) ++thrown;
  return thrown;
}

// A slot that is out of range or empty returns early with just its hotkey set, so the key label
// can still be drawn.
SlotView Slot(const sim::SimWorld& world, const sim::PlayerState& player, int slot,
              std::optional<float> renderTick) {
  SlotView view;
  view.Hotkey = game::KeyNames::Slot(slot);
  if (slot < 0 || slot >= static_cast<int>(player.Slots.size())) return view;
  const auto index = static_cast<std::size_t>(slot);
  const sim::AbilityId ability = player.Slots[index];
  if (ability == sim::AbilityId::None) return view;
  view.Ability = ability;
  const int ticks = sim::Tuning::Ticks(sim::Builds::CooldownSeconds(world, player, slot));
  // With ready at 100, a world tick of 99 and a render tick of 100.4, the plain difference is
  // -0.4; the floor of 0.001 keeps the slot cooling until the world tick reaches 100.
  const int ready = player.CooldownReadyTick[index];
  // Less than a tick to go still reads cooling until the ready tick itself.
  const float left = world.Tick < ready
                         ? std::max(0.001f, static_cast<float>(ready) - Now(world, renderTick))
                         : 0.0f;
  // Testing ticks first avoids a division by zero. The clamp matters when the wait is longer than
  // the present cooldown: 90 ticks left of 60 gives 1, while SecondsLeft still counts all 90.
  view.CooldownFraction = ticks < 1 ? 0.0f : Clamp01(left / static_cast<float>(ticks));
  view.SecondsLeft = left * sim::ToSingle(sim::Tuning::TickSeconds);
  view.Channelling = player.ChannelEffectId != 0 && player.ChannelSlot == slot;
  const sim::OrbitState* orbit = OrbitOn(world, player, slot);
  // A CinderOrbit slot counts as active only while its orbit has Slingshot set, unless HoldRules
  // reports the slot as held; an orbit merely existing is not enough.
  view.Active =
      sim::HoldRules::SlotHeld(world, player.Id, slot) || (orbit != nullptr && orbit->Slingshot);
  view.RecastAvailable = sim::RecastRules::Available(world, player, slot);
  const sim::AbilityDef* def = nullptr;
  if (sim::AbilityCatalog::TryGet(ability, def) && def != nullptr) view.Element = def->Element;
  return view;
}

// Share of the active time still left. The player's orbit is tried first, then the first effect in
// world order that the slot holds or channels. An orbit from tick 100 to 200 gives 0.5 at tick
// 150.
float ActiveLeft(const sim::SimWorld& world, const sim::PlayerState& player, int slot,
                 std::optional<float> renderTick) {
  const float t = Now(world, renderTick);
  if (const sim::OrbitState* orbit = OrbitOn(world, player, slot)) {
    // At least 1, so an orbit that starts and ends on the same tick does not divide by zero.
    const float span = static_cast<float>(std::max(1, orbit->EndTick - orbit->StartTick));
    return Clamp01((static_cast<float>(orbit->EndTick) - t) / span);
  }
  for (const auto& entry : world.Effects) {
    const sim::EffectState& effect = *entry;
    const bool held = effect.OwnerId == player.Id && effect.HoldSlot == slot;
    // The test against 0 keeps an effect whose id is 0 from matching a player who is not
    // channelling.
    const bool channelled = effect.Id == player.ChannelEffectId && player.ChannelSlot == slot &&
                            player.ChannelEffectId != 0;
    if (!held && !channelled) continue;
    if (effect.EndTick == Endless || effect.EndTick - effect.StartTick <= 0) return 1.0f;
    return Clamp01((static_cast<float>(effect.EndTick) - t) /
                   static_cast<float>(effect.EndTick - effect.StartTick));
  }
  // No timed source was found for the slot, so the bar stays full instead of looking expired.
  return 1.0f;
}

// ActiveLeft is asked for only when the slot is active, because it answers 1 when it finds nothing
// and an idle slot would then carry a full bar.
SlotInput Input(const sim::SimWorld& world, const sim::PlayerState& player, int slot, bool blocked,
                std::optional<float> renderTick) {
  const SlotView view = Slot(world, player, slot, renderTick);
  SlotInput input{
      .HasAbility = view.Ability != sim::AbilityId::None,
      .Active = view.Active,
      .ActiveLeft = view.Active ? ActiveLeft(world, player, slot, renderTick) : 0.0f,
      .Recastable = view.RecastAvailable,
      .CooldownFraction = view.CooldownFraction,
      .SecondsLeft = view.SecondsLeft,
      .Blocked = blocked,
  };
  if (view.Ability == sim::AbilityId::CinderOrbit &&
      sim::Builds::SheetFor(world, player.Id).Has(sim::RuleId::Slingshot)) {
    if (const sim::OrbitState* orbit = sim::OrbitSystem::OwnedBy(world, player.Id)) {
      // Thrown orbs show as charges that do not come back.
      input.MaxCharges = orbit->OrbCount;
      // With 5 orbs of which 2 are thrown, the slot shows 3 of 5 charges.
      input.ChargesReady = orbit->OrbCount - Thrown(*orbit);
      input.Refills = false;
    }
  }
  return input;
}

// Recharge progress is worked out only while a charge is missing; with all charges ready the view
// returns with its default fraction.
DashView Dash(const sim::SimWorld& world, const sim::PlayerState& player,
              std::optional<float> renderTick) {
  DashView dash;
  dash.Charges = sim::Builds::DashCharges(world, player.Id);
  // The stored count can exceed the present maximum or fall below 0, so it is limited before it is
  // compared and drawn.
  dash.Ready = std::clamp(player.DashCharges, 0, dash.Charges);
  if (dash.Ready >= dash.Charges) return dash;
  const int ticks = sim::Tuning::Ticks(sim::Builds::DashRechargeSeconds(world, player.Id));
  // DashRechargeTicks counts progress upward, and the render tick adds the part of a step since
  // the world tick. With 30 ticks done, a world tick of 100 and a render tick of 100.5, done is
  // 30.5, or about 0.51 of a 60 tick recharge.
  const float done = Now(world, renderTick) - static_cast<float>(world.Tick) +
                     static_cast<float>(player.DashRechargeTicks);
  dash.RechargeFraction = ticks < 1 ? 1.0f : Clamp01(done / static_cast<float>(ticks));
  return dash;
}

// Recharge runs up while a cooldown runs down, so the fraction is inverted: a quarter of a 4
// second recharge done gives a cooldown of 0.75 and 3 seconds left.
SlotInput DashInput(const DashView& dash, float rechargeSeconds, bool blocked) noexcept {
  const float cooldown = dash.Ready >= dash.Charges ? 0.0f : Clamp01(1.0f - dash.RechargeFraction);
  return {.HasAbility = true,
          .CooldownFraction = cooldown,
          .SecondsLeft = cooldown * rechargeSeconds,
          .Blocked = blocked,
          .MaxCharges = dash.Charges,
          .ChargesReady = dash.Ready,
          .Refills = true};
}

// A negative activeLeft means no aura, as UltimateAuraLeft returns it. The sign is read for Active
// before the value is raised to 0, so an aura at exactly 0 still counts as active.
SlotInput UltimateInput(const sim::PlayerState& player, const sim::RunPlayer* member, bool blocked,
                        float activeLeft) {
  return {.HasAbility = member != nullptr && sim::UltimateRules::Held(*member),
          .Active = activeLeft >= 0.0f,
          .ActiveLeft = std::max(0.0f, activeLeft),
          .CooldownFraction = sim::ToSingle(sim::UltimateRules::CooldownFraction(player)),
          .SecondsLeft = 0.0f,
          .Blocked = blocked,
          .MaxCharges = 1,
          .ChargesReady = 0,
          .Refills = true};
}

float UltimateAuraLeft(const sim::SimWorld& world, int playerId, std::optional<float> renderTick) {
  const sim::EffectState* aura = sim::UltimateRules::LiveAura(world, playerId);
  if (aura == nullptr) return -1.0f;
  if (aura->EndTick == Endless || aura->EndTick - aura->StartTick <= 0) return 1.0f;
  return Clamp01((static_cast<float>(aura->EndTick) - Now(world, renderTick)) /
                 static_cast<float>(aura->EndTick - aura->StartTick));
}

// Only the end tick is known, so the length is measured from the first call that sees that end.
// The caller must keep seenEnd and total between calls. First seen at tick 100 with an end of 160,
// total is 60 and tick 130 gives 0.5; if the end then moves to 190, total is measured afresh and
// the bar is full again.
float TempestLeft(int tick, int endTick, int& seenEnd, int& total,
                  std::optional<float> renderTick) noexcept {
  if (tick >= endTick) return -1.0f;
  if (endTick != seenEnd) {
    seenEnd = endTick;
    total = endTick - tick;
  }
  // A newly seen end gives a total of at least 1, so this catches a caller whose seenEnd already
  // matches while its total was not set.
  if (total < 1) return 1.0f;
  const float t = renderTick ? *renderTick : static_cast<float>(tick);
  return Clamp01((static_cast<float>(endTick) - t) / static_cast<float>(total));
}

std::string EmptyUltimateTip(const sim::RunPlayer* member) {
  return std::string(member != nullptr && sim::UltimateRules::UltimateOwed(*member)
                         ? OwedUltimateText
                         : EmptyUltimateText);
}

float Health(const sim::PlayerState& player) {
  if (player.MaxHealth <= 0) return 0.0f;
  return Clamp01(sim::ToSingle(player.Health / player.MaxHealth));
}

// Unlike Health this has no upper limit: a ward of 150 on a maximum health of 100 gives 1.5, and
// the caller must cope with more than a full bar.
float Ward(const sim::PlayerState& player) {
  if (player.MaxHealth <= 0) return 0.0f;
  return std::max(0.0f, sim::ToSingle(player.Ward / player.MaxHealth));
}

// The trail jumps up to the current value at once but drains down at a fixed rate, stopping at the
// current value. From 0.8 towards 0.5, with 0.1 seconds at 1 per second, it becomes 0.7.
float Trail(float trail, float current, float deltaTime, float drainPerSecond) noexcept {
  if (trail <= current) return current;
  return std::max(current, trail - deltaTime * drainPerSecond);
}

float Xp(const sim::RunPlayer* member) {
  if (member == nullptr) return 0.0f;
  const int next = sim::RunState::XpToNext(member->Level);
  if (next <= 0) return 0.0f;
  return Clamp01(static_cast<float>(member->Xp) / static_cast<float>(next));
}

// End ticks are exclusive: a status that ends at tick 200 shows at 199 and is gone at 200.
// Frostwind and Bastion depend on the world and not on a stored tick, so they are left out when
// world is null.
presentation::StatusVisual PlayerStatuses(const sim::PlayerState& player, int tick,
                                          const sim::SimWorld* world) {
  using presentation::StatusVisual;
  StatusVisual set = StatusVisual::None;
  const auto add = [&](bool on, StatusVisual flag) {
    if (on) set |= flag;
  };
  add(player.BurnTicksLeft > 0, StatusVisual::Burning);
  add(tick < player.ChillEndTick, StatusVisual::Chilled);
  add(tick < player.ShockedEndTick, StatusVisual::Shocked);
  add(player.VolatileEndTick != 0 && tick < player.VolatileEndTick, StatusVisual::Volatile);
  add(tick < player.BlindEndTick, StatusVisual::Blind);
  add(tick < player.RootedUntilTick, StatusVisual::Rooted);
  add(tick < player.BrittleEndTick, StatusVisual::Brittle);
  add(tick < player.RallyEndTick, StatusVisual::Rally);
  add(tick < player.UnyieldingEndTick, StatusVisual::Unyielding);
  if (world != nullptr) {
    add(sim::PlayerSystem::InFrostwind(*world, player.Position), StatusVisual::Frostwind);
    add(sim::PlayerSystem::BastionFactor(*world, player) < sim::SimScalar(1),
        StatusVisual::Bastion);
  }
  return set;
}

// Gives the tick at which a status runs out. Statuses without a stored end, such as Frostwind and
// Bastion, return the tick passed in.
int PlayerStatusEnd(const sim::PlayerState& player, presentation::StatusVisual status,
                    int tick) noexcept {
  using presentation::StatusVisual;
  switch (status) {
    case StatusVisual::Burning:
      // The end is the last burn tick, one interval fewer than the ticks left: with the next at
      // 100, an interval of 15 and 3 left, it is 130.
      return player.BurnNextTick +
             sim::Tuning::Ticks(sim::Tuning::BurnTickInterval) * (player.BurnTicksLeft - 1);
    case StatusVisual::Chilled:
      return player.ChillEndTick;
    case StatusVisual::Shocked:
      return player.ShockedEndTick;
    case StatusVisual::Volatile:
      return player.VolatileEndTick;
    case StatusVisual::Blind:
      return player.BlindEndTick;
    case StatusVisual::Rooted:
      return player.RootedUntilTick;
    case StatusVisual::Brittle:
      return player.BrittleEndTick;
    case StatusVisual::Rally:
      return player.RallyEndTick;
    case StatusVisual::Unyielding:
      return player.UnyieldingEndTick;
    default:
      return tick;
  }
}

// Start ticks are not read from the player but worked back from the end by the status's usual
// length. Rooted uses the caller's first sighting instead, so the caller must remember when the
// root appeared.
int PlayerStatusStart(const sim::PlayerState& player, presentation::StatusVisual status, int tick,
                      int seen) noexcept {
  using presentation::StatusVisual;
  switch (status) {
    case StatusVisual::Rooted:
      return seen;
    case StatusVisual::Rally:
      return player.RallyEndTick - sim::Tuning::Ticks(sim::Tuning::RallySeconds);
    case StatusVisual::Unyielding:
      return player.UnyieldingEndTick -
             sim::Tuning::Ticks(sim::Tuning::UnyieldingInvulnerableSeconds);
    default:
      return PlayerStatusEnd(player, status, tick) -
             sim::Tuning::Ticks(sim::Tuning::StatusDuration);
  }
}

// Both numbers round to the nearest whole, halves upward for positive values: 1234.6 and 99.5 read
// as 1235 and 100. The text is empty until some damage is counted.
std::string DummyMeterText(float total, float dps) {
  if (total <= 0.0f) return {};
  return Number(std::llround(total)) + " \u00B7 " + Number(std::llround(dps)) + " DPS";
}

std::string PointsCount(int points) {
  return points == 1 ? std::string("1 point") : Number(points) + " points";
}

std::string PointsBadge(int points) {
  return points < 1 ? std::string() : PointsCount(points) + " \u00B7 Tab";
}

std::string PointsBadge(int points, bool over) {
  return over ? std::string() : PointsBadge(points);
}

// Half a sine wave: 0 at the start, 1 at half of BadgePulseSeconds and back to 0 at the end. A
// negative age, as when the clock is behind the stored rise, gives no pulse.
float BadgePulse(float age) noexcept {
  if (age < 0.0f || age >= BadgePulseSeconds) return 0.0f;
  return std::sin(age / BadgePulseSeconds * 3.14159265f);
}

// Pending cards and points are added into one count, headed by the pick that comes next: 2 cards
// and 1 point read as "Level up ×3 · Tab". With no cards and no ultimate pick the plain points
// text is used.
std::string PickBadge(sim::PickKind next, int pendingCards, int points, bool over,
                      int ultimatePicks) {
  if (over) return {};
  const bool ultimate = next == sim::PickKind::Ultimate || next == sim::PickKind::UltimateFacet;
  if (!ultimate) {
    if (pendingCards < 1) return PointsBadge(points);
    const int n = pendingCards + std::max(0, points);
    return n < 2 ? std::string(LevelUpBadge) : "Level up \u00D7" + Number(n) + " \u00B7 Tab";
  }
  // At least one pick is assumed while one is owed.
  const int n = std::max(1, ultimatePicks) + std::max(0, pendingCards) + std::max(0, points);
  const bool facet = next == sim::PickKind::UltimateFacet;
  if (n < 2) return std::string(facet ? UltimateFacetBadge : UltimateBadge);
  return std::string(facet ? "Ultimate facet \u00D7" : "Ultimate \u00D7") + Number(n) +
         " \u00B7 Tab";
}

// Unlike PickBadge, this does not assume a pick when ultimatePicks is 0, so the two can differ by
// one. With None, pending cards are ignored and points alone count. Negative inputs count as 0 so
// that they cannot cancel the others.
int PickCount(sim::PickKind owed, int ultimatePicks, int pendingCards, int points) noexcept {
  switch (owed) {
    case sim::PickKind::Ultimate:
    case sim::PickKind::UltimateFacet:
      return std::max(0, ultimatePicks) + std::max(0, pendingCards) + std::max(0, points);
    case sim::PickKind::None:
      return std::max(0, points);
    default:
      return std::max(0, pendingCards) + std::max(0, points);
  }
}

// The null checks must come first, since run and the member and player references below are taken
// from those pointers.
bool UltimateWaits(const sim::SimWorld* world, const sim::PlayerState* player,
                   const sim::RunPlayer* member) {
  if (world == nullptr || player == nullptr || member == nullptr || world->Run == nullptr)
    return false;
  const sim::RunState& run = *world->Run;
  return run.Practice == nullptr && !run.Over && run.Phase == sim::RoomPhase::Cleared &&
         sim::UltimateRules::Held(*member) && sim::UltimateRules::Ready(*player);
}

std::string RoomWhere(const sim::RunState* run) {
  if (run == nullptr) return {};
  return "Floor " + Number(run->Floor) + " \u00B7 Room " + Number(run->Room);
}

namespace {

std::string WaveOf(const sim::WaveDirector& director) {
  // Wave() counts from 0 and can be negative before the first wave, which the lower limit shows as
  // wave 1: -1 of 5 gives "1/5" and 2 of 5 gives "3/5".
  return Number(std::max(1, director.Wave() + 1)) + "/" + Number(director.WaveCount());
}

}  // namespace

std::string RoomText(const sim::WaveDirector* director) {
  if (director == nullptr) return {};
  if (director->Cleared()) return "CLEARED";
  return "Room " + Number(director->Room()) + " \u00B7 Wave " + WaveOf(*director);
}

// A cleared room does not always replace the wave text: locked doors in a room that is neither
// Rest nor Shop, or open doors not yet shown, fall through to the wave line.
std::string RoomWave(const sim::RunState* run, const sim::WaveDirector* director, bool doorsShown) {
  if (run == nullptr) return {};
  if (run->Phase == sim::RoomPhase::Cleared) {
    if (run->DoorsLocked) {
      if (run->Type() == sim::RoomType::Rest) return "Party must rest";
      if (run->Type() == sim::RoomType::Shop) return "Party must shop";
    } else if (doorsShown) {
      return "Choose a door";
    }
  }
  return director != nullptr ? "Wave " + WaveOf(*director) : std::string();
}

// Returns -1 when there is no count to show, so 0 can still mean an unfinished wave set with
// nobody left. Without a run the phase test is skipped and the director alone decides.
int RemainingEnemies(const sim::SimWorld* world) {
  if (world == nullptr) return -1;
  const sim::WaveDirector* director = world->Director();
  if (director == nullptr || director->Cleared()) return -1;
  if (world->Run != nullptr && world->Run->Phase != sim::RoomPhase::Fighting) return -1;
  int alive = 0;
  for (const auto& enemy : world->Enemies)
    if (enemy->Alive()) ++alive;
  // Enemies still to spawn are added to those alive, so the number does not drop to 0 between
  // waves.
  return director->PendingCount() + alive;
}

namespace {

// The waiting line written over `line`, so a kept line keeps its storage;
// false when nobody owes a pick.
bool WaitingLine(const sim::SimWorld* world, int localId,
                 const std::function<std::string(int)>& nameOf, std::string& line) {
  if (world == nullptr || world->Run == nullptr) return false;
  const sim::RunState& run = *world->Run;
  if (run.Over || run.Practice != nullptr || run.Phase != sim::RoomPhase::Cleared ||
      !run.DoorsLocked)
    return false;
  // Becomes true once a name is written, and chooses between starting the line and adding to it.
  bool named = false;
  for (const auto& player : world->Players) {
    const sim::RunPlayer* member = run.For(player->Id);
    if (member == nullptr || run.IsBot(player->Id)) continue;
    const int pending = sim::Kits::Pending(*world, *member);
    if (pending == 0) continue;
    if (player->Id == localId) {
      // The local player's own debt outranks the list, so assign throws away any names gathered
      // from earlier players and the search ends.
      line.assign("Finish leveling up to unlock the doors");
      return true;
    }
    if (named) {
      line += ", ";
    } else {
      // The first name must use assign, not append, because line may still hold the text of an
      // earlier call. Two players can give "Waiting for A, B (2 picks) to level up".
      line.assign("Waiting for ");
    }
    if (nameOf) line += nameOf(player->Id);
    if (pending >= 2) line += " (" + Number(pending) + " picks)";
    named = true;
  }
  // Nothing was written here, so line may still hold old text; both PickWaiting forms discard it
  // on false.
  if (!named) return false;
  line += " to level up";
  return true;
}

}  // namespace

std::optional<std::string> PickWaiting(const sim::SimWorld* world, int localId,
                                       const std::function<std::string(int)>& nameOf) {
  std::string line;
  if (!WaitingLine(world, localId, nameOf, line)) return std::nullopt;
  return line;
}

// Reuses the caller's string while the wait lasts and empties the optional when it ends, so a
// stale line does not remain.
void PickWaiting(const sim::SimWorld* world, int localId,
                 const std::function<std::string(int)>& nameOf, std::optional<std::string>& into) {
  if (!into) into.emplace();
  if (!WaitingLine(world, localId, nameOf, *into)) into.reset();
}

// A missing run counts as showing progress; a practice run is what turns it off.
bool ShowsRunProgress(const sim::RunState* run) noexcept {
  return run == nullptr || run->Practice == nullptr;
}

std::string ReactionText(sim::ReactedState state) {
  return std::string(presentation::ElementPalette::Name(state));
}

platform::Color ReactionLabelColour(sim::ReactedState state) noexcept {
  return presentation::ElementPalette::TextTone(sim::Element::None, state);
}

}  // namespace ui::HudModel
