#pragma once
// The discrete actions a member's command carries besides movement and
// casting: learning nodes, equipping abilities, resting, the shop, level-up
// cards, the ultimate and its facet, abandoning the run and the practice
// room's tools. Each action is checked first; a refused one only emits
// ActionRefused and changes nothing else, an accepted one acts at once, in
// member order and then command order.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/AbilityId.h"

namespace sim {

class RunPlayer;
class RunState;
class SimWorld;
struct PlayerState;

// Why an action was refused; travels as the Other of ActionRefused and is
// shared with the hub and practice actions. Never renumber.
enum class RefuseReason : std::int32_t {
  RunOver = 0,
  Dead = 1,
  WrongPhase = 2,
  WrongRoom = 3,
  UnknownNode = 4,
  AlreadyLearned = 5,
  NoPoint = 6,
  NotReachable = 7,
  NotLearned = 8,
  BadSlot = 9,
  Channelling = 10,
  NotEnoughGold = 11,
  AlreadyRested = 12,
  NotLearnable = 13,  // no rule produces it
  KeystoneLocked = 14,
  BadAction = 15,
  NoSuchOffer = 16,
  ClassOnly = 17,
  SlotActive = 18,
  NoClass = 19,
  NotHost = 20,
  NotPractice = 21,
  StartNode = 22,
  WouldDisconnect = 23,
  EnemyCap = 24,
  SlotEmpty = 25,
  ItemMaxed = 26,
  SlotOccupied = 27,
  OutOfReach = 28,
  Cooldown = 29,
  StaleCard = 30,
  NothingPending = 31,
  PickOrder = 32,
};

// The value's name, or "" for a number without one.
std::string_view NameOf(RefuseReason value) noexcept;
// The value's name, or its number for a value without one.
std::string ToString(RefuseReason value);

namespace RunActions {

// Every member's actions of the tick, members in run order, each member's
// in command order. Pings are left to the ping rules. Nothing without a run.
void Apply(SimWorld& world, std::span<const PlayerCommand> commands);
// One action: refused with an ActionRefused event, or carried out.
void Apply(SimWorld& world, RunState& run, RunPlayer& member, PlayerState& player,
           const PlayerAction& action);
// The first rule the action breaks, or none when it may be carried out.
std::optional<RefuseReason> Check(const SimWorld& world, const RunState& run,
                                  const RunPlayer& member, const PlayerState& player,
                                  const PlayerAction& action);

// The effects; each assumes its check passed.
void Learn(SimWorld& world, RunState& run, RunPlayer& member, const PlayerState& player,
           std::int32_t node);
// Swaps with the slot already holding the ability, if any. Throws
// ArgumentOutOfRangeException ("slot") outside 1 to 3.
void Equip(SimWorld& world, PlayerState& player, std::int32_t slot, AbilityId ability);
// Sets one slot, its cooldown ready at once. Throws ArgumentOutOfRangeException
// ("slot") outside 0 to 3.
void Put(SimWorld& world, PlayerState& player, std::int32_t slot, AbilityId ability);
void Rest(SimWorld& world, RunPlayer& member, PlayerState& player, RestChoice choice);
void BuyRelic(SimWorld& world, RunPlayer& member, const PlayerState& player, std::int32_t offer);
void UpgradeItem(SimWorld& world, RunPlayer& member, const PlayerState& player, std::int32_t slot);
void SellItem(SimWorld& world, RunPlayer& member, const PlayerState& player, std::int32_t slot);
void Reroll(SimWorld& world, RunPlayer& member, const PlayerState& player);
void PickCard(SimWorld& world, RunState& run, RunPlayer& member, PlayerState& player,
              std::int32_t index);
void ChooseUltimate(SimWorld& world, RunPlayer& member, PlayerState& player, AbilityId ultimate);

}  // namespace RunActions

namespace EquipRules {

// Why the ability slot may not change now, or none. The slots involved are
// the target and any slot 1 to 3 already holding the ability.
std::optional<RefuseReason> Blocked(const SimWorld& world, const PlayerState& player,
                                    std::int32_t slot, AbilityId ability);

}  // namespace EquipRules

}  // namespace sim
