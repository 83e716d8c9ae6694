/*
 * Builds the discrete actions of a player's command and turns their arguments into the single int
 * each one carries. The factories put a kind, a value and an ability together; where several
 * arguments must share the value, they are packed by multiples of four or by bit fields, and the
 * matching unpackers take them apart again. Out-of-range input is handled in two ways: recast ids,
 * slots and overfull lists throw, while the noexcept card and kit factories answer with value -1
 * instead. The ping code at the end turns a map point into whole steps and back, so a point that
 * has been through it comes back rounded and clamped.
 */
#include "sim/core/PlayerCommand.h"

#include "sim/core/EnumFlags.h"
#include "sim/core/ScalarErrors.h"

namespace sim {

namespace {

constexpr char kSlotRange[] = "Specified argument was out of the range of valid values.";

}  // namespace

std::string_view NameOf(ActionKind value) noexcept {
  switch (value) {
    case ActionKind::LearnNode:
      return "LearnNode";
    case ActionKind::Equip:
      return "Equip";
    case ActionKind::Buy:
      return "Buy";
    case ActionKind::Rest:
      return "Rest";
    case ActionKind::BuyRelic:
      return "BuyRelic";
    case ActionKind::ClaimClass:
      return "ClaimClass";
    case ActionKind::Ready:
      return "Ready";
    case ActionKind::Unready:
      return "Unready";
    case ActionKind::Abandon:
      return "Abandon";
    case ActionKind::Unlearn:
      return "Unlearn";
    case ActionKind::SwapClass:
      return "SwapClass";
    case ActionKind::ToggleCooldowns:
      return "ToggleCooldowns";
    case ActionKind::SpawnEnemies:
      return "SpawnEnemies";
    case ActionKind::ClearEnemies:
      return "ClearEnemies";
    case ActionKind::UpgradeItem:
      return "UpgradeItem";
    case ActionKind::RerollOffers:
      return "RerollOffers";
    case ActionKind::SetItem:
      return "SetItem";
    case ActionKind::SellItem:
      return "SellItem";
    case ActionKind::VisitShop:
      return "VisitShop";
    case ActionKind::SpawnWarden:
      return "SpawnWarden";
    case ActionKind::SetPracticeFloor:
      return "SetPracticeFloor";
    case ActionKind::Ping:
      return "Ping";
    case ActionKind::ChooseUltimateFacet:
      return "ChooseUltimateFacet";
    case ActionKind::PickCard:
      return "PickCard";
    case ActionKind::SetKit:
      return "SetKit";
    case ActionKind::ChooseUltimate:
      return "ChooseUltimate";
    case ActionKind::RerollCard:
      return "RerollCard";
  }
  // Reached only by a number that has no enumerator; the empty view is what tells a caller there
  // is no name.
  return {};
}

std::string_view NameOf(ShopItem value) noexcept {
  switch (value) {
    case ShopItem::Potion:
      return "Potion";
    case ShopItem::Heart:
      return "Heart";
  }
  return {};
}

std::string_view NameOf(Callout value) noexcept {
  switch (value) {
    case Callout::Ping:
      return "Ping";
    case Callout::Rally:
      return "Rally";
    case Callout::Attack:
      return "Attack";
    case Callout::Careful:
      return "Careful";
    case Callout::Retreat:
      return "Retreat";
  }
  // CalloutOf can yield 5 to 7 from a ping's low bits, and those end up here.
  return {};
}

std::string ToString(ActionKind value) { return NameOrNumber(value); }
std::string ToString(ShopItem value) { return NameOrNumber(value); }
std::string ToString(Callout value) { return NameOrNumber(value); }

// ---- RecastIntents ----

RecastIntents::RecastIntents(int primary, int secondary, int slotQ, int slotE)
    : Primary(primary), Secondary(secondary), SlotQ(slotQ), SlotE(slotE) {
  // The or of the four has its sign bit set as soon as one of them is negative, so one test covers
  // them all: 3, 0, -1, 0 gives -1. The error names primary whichever id was at fault.
  if ((primary | secondary | slotQ | slotE) < 0) {
    detail::ThrowArgumentOutOfRange("primary", "Recast IDs cannot be negative.");
  }
}

int RecastIntents::Item(int slot) const {
  switch (slot) {
    case 0:
      return Primary;
    case 1:
      return Secondary;
    case 2:
      return SlotQ;
    case 3:
      return SlotE;
    default:
      detail::ThrowArgumentOutOfRange("slot", kSlotRange);
  }
}

// Leaves this object as it is and returns a changed copy. The copy goes through the checking
// constructor, so a negative id throws here as well as a slot outside 0 to 3.
RecastIntents RecastIntents::With(int slot, int id) const {
  switch (slot) {
    case 0:
      return RecastIntents(id, Secondary, SlotQ, SlotE);
    case 1:
      return RecastIntents(Primary, id, SlotQ, SlotE);
    case 2:
      return RecastIntents(Primary, Secondary, id, SlotE);
    case 3:
      return RecastIntents(Primary, Secondary, SlotQ, id);
    default:
      detail::ThrowArgumentOutOfRange("slot", kSlotRange);
  }
}

// ---- PlayerAction ----

namespace {

// For the kinds that need no ability: it is set to None, so two such actions compare equal when
// kind and value do.
constexpr PlayerAction Make(ActionKind kind, int value) noexcept {
  return PlayerAction(kind, value, AbilityId::None);
}

}  // namespace

PlayerAction PlayerAction::Learn(int node) noexcept { return Make(ActionKind::LearnNode, node); }
PlayerAction PlayerAction::Equip(int slot, AbilityId ability) noexcept {
  return PlayerAction(ActionKind::Equip, slot, ability);
}
PlayerAction PlayerAction::Buy(ShopItem item) noexcept {
  return Make(ActionKind::Buy, static_cast<int>(item));
}
PlayerAction PlayerAction::Rest(RestChoice choice) noexcept {
  return Make(ActionKind::Rest, static_cast<int>(choice));
}
PlayerAction PlayerAction::BuyRelic(int offer) noexcept {
  return Make(ActionKind::BuyRelic, offer);
}
PlayerAction PlayerAction::ClaimClass(ClassId cls) noexcept {
  return Make(ActionKind::ClaimClass, static_cast<int>(cls));
}
PlayerAction PlayerAction::Ready() noexcept { return Make(ActionKind::Ready, 0); }
PlayerAction PlayerAction::Unready() noexcept { return Make(ActionKind::Unready, 0); }
PlayerAction PlayerAction::Abandon() noexcept { return Make(ActionKind::Abandon, 0); }
PlayerAction PlayerAction::Unlearn(int node) noexcept { return Make(ActionKind::Unlearn, node); }
PlayerAction PlayerAction::SwapClass(ClassId cls) noexcept {
  return Make(ActionKind::SwapClass, static_cast<int>(cls));
}
PlayerAction PlayerAction::ToggleCooldowns() noexcept {
  return Make(ActionKind::ToggleCooldowns, 0);
}
PlayerAction PlayerAction::SpawnEnemies(EnemyKind kind, EnemyModifier modifier,
                                        int count) noexcept {
  return Make(ActionKind::SpawnEnemies, PackSpawn(kind, modifier, count));
}
PlayerAction PlayerAction::SpawnEnemies(int packed) noexcept {
  return Make(ActionKind::SpawnEnemies, packed);
}
PlayerAction PlayerAction::ClearEnemies() noexcept { return Make(ActionKind::ClearEnemies, 0); }
PlayerAction PlayerAction::UpgradeItem(int slot) noexcept {
  return Make(ActionKind::UpgradeItem, slot);
}
PlayerAction PlayerAction::RerollOffers() noexcept { return Make(ActionKind::RerollOffers, 0); }
// The tier takes the low two bits and the item the rest, so item 5 at tier 2 is 22, read back as
// 22 / 4 and 22 % 4. That holds for tiers 0 to 3; a larger one would run into the item's part.
PlayerAction PlayerAction::SetItem(RelicId item, int tier) noexcept {
  return Make(ActionKind::SetItem, tier + static_cast<int>(item) * 4);
}
PlayerAction PlayerAction::SellItem(int slot) noexcept { return Make(ActionKind::SellItem, slot); }
PlayerAction PlayerAction::VisitShop() noexcept { return Make(ActionKind::VisitShop, 0); }
PlayerAction PlayerAction::SpawnWarden(int floor) noexcept {
  return Make(ActionKind::SpawnWarden, floor);
}
PlayerAction PlayerAction::SetPracticeFloor(int floor) noexcept {
  return Make(ActionKind::SetPracticeFloor, floor);
}
PlayerAction PlayerAction::Ping(Callout callout, Vec2 point) noexcept {
  return Make(ActionKind::Ping, PingPacking::Pack(callout, point));
}
PlayerAction PlayerAction::Ping(int packed) noexcept { return Make(ActionKind::Ping, packed); }
PlayerAction PlayerAction::ChooseUltimateFacet(int option) noexcept {
  return Make(ActionKind::ChooseUltimateFacet, option);
}
// Option 2 at tier 3 gives 14. At tier 0 the value is the bare option, the same as the
// one-argument form makes.
PlayerAction PlayerAction::ChooseUltimateFacet(int option, int tier) noexcept {
  return Make(ActionKind::ChooseUltimateFacet, option + tier * 4);
}

// Bits 0-1 hold the index, bit 2 the reroll flag and the bits above it the level. The flag can sit
// in the level's lowest bit because only even levels from 2 up are accepted. Level 4, index 1
// gives 17, and 21 when rerolled.
PlayerAction PlayerAction::PickCard(int level, int index, bool rerolled) noexcept {
  // The unsigned cast turns a negative index into a huge number, so one comparison refuses both
  // ends of the range.
  const bool valid = static_cast<unsigned>(index) <= 2u && level >= 2 && (level & 1) == 0;
  if (!valid) return Make(ActionKind::PickCard, -1);
  // level is even, so the or is level + rerolled.
  return Make(ActionKind::PickCard, index | ((level | (rerolled ? 1 : 0)) << 2));
}
PlayerAction PlayerAction::PickCard(int packed) noexcept {
  return Make(ActionKind::PickCard, packed);
}

// The tier is checked because it has only two bits: facet 7 at tier 3 gives 31, while a tier of 4
// would read back as the next facet at tier 0.
PlayerAction PlayerAction::SetKit(AbilityId ability, FacetId facet, int tier) noexcept {
  const int value = static_cast<unsigned>(tier) <= 3u ? tier + static_cast<int>(facet) * 4 : -1;
  return PlayerAction(ActionKind::SetKit, value, ability);
}
PlayerAction PlayerAction::SetKit(AbilityId ability, int packed) noexcept {
  return PlayerAction(ActionKind::SetKit, packed, ability);
}

PlayerAction PlayerAction::ChooseUltimate(AbilityId ultimate) noexcept {
  return PlayerAction(ActionKind::ChooseUltimate, 0, ultimate);
}
PlayerAction PlayerAction::RerollCard(int level) noexcept {
  return Make(ActionKind::RerollCard, level);
}

// Accepts the bare options 0 to 2, and above them only options 1 and 2 at tiers 1 to 3: 5, 6, 9,
// 10, 13 and 14. So 3 fails as no option, and 4 fails because option 0 is allowed only without a
// tier.
bool PlayerAction::ValidUltimateFacetChoice(int value) noexcept {
  if (value < 0) return false;
  if (value <= 2) return true;
  const int option = value % 4;
  return value < 16 && (option == 1 || option == 2);
}

// Stops at the first action that is not a ping; an empty list, or one of pings alone, gives false.
bool PlayerAction::AnyChoice(std::span<const PlayerAction> actions) noexcept {
  for (const PlayerAction& action : actions) {
    if (action.Kind != ActionKind::Ping) return true;
  }
  return false;
}

bool PlayerAction::AnyChoice(const std::optional<ActionList>& actions) noexcept {
  // The span is spelled out because an ActionList converts to the parameter of either overload,
  // and a bare call would be ambiguous.
  return actions.has_value() && AnyChoice(std::span<const PlayerAction>(*actions));
}

namespace {
constexpr char kListFull[] = "a command carries at most 255 actions";
// The message above spells the number out, so a change of capacity must stop the build until the
// text is changed too.
static_assert(ActionList::Capacity == 255);
}  // namespace

void ActionList::push_back(const PlayerAction& action) {
  if (!TryPush(action)) detail::ThrowArgumentOutOfRange("command", kListFull);
}

// Replaces whatever the list held. The size is checked before anything is written, since the copy
// goes straight into the fixed inline array.
void ActionList::Assign(std::span<const PlayerAction> actions) {
  if (actions.size() > Capacity) detail::ThrowArgumentOutOfRange("command", kListFull);
  _size = actions.size();
  std::copy(actions.begin(), actions.end(), _items);
}

// Kind goes in bits 0-7, modifier in 8-15 and count in 16-23, which leaves the sign bit clear.
// Kind 2, modifier 1, count 3 gives 196866. Each part keeps its low byte only, so a count of 300
// travels as 44.
int PlayerAction::PackSpawn(EnemyKind kind, EnemyModifier modifier, int count) noexcept {
  return (static_cast<int>(kind) & 0xFF) | ((static_cast<int>(modifier) & 0xFF) << 8) |
         ((count & 0xFF) << 16);
}

// The inverse of PackSpawn; bits 24 and up are ignored. The casts accept every byte, so a kind or
// modifier may come out with no enumerator to match.
void PlayerAction::UnpackSpawn(int value, EnemyKind& kind, EnemyModifier& modifier,
                               int& count) noexcept {
  kind = static_cast<EnemyKind>(value & 0xFF);
  modifier = static_cast<EnemyModifier>((value >> 8) & 0xFF);
  count = (value >> 16) & 0xFF;
}

// ---- PingPacking ----

namespace PingPacking {

namespace {
constexpr int kMinSteps = -(1 << (CoordBits - 1));     // -8192
constexpr int kMaxSteps = (1 << (CoordBits - 1)) - 1;  // 8191
}  // namespace

// Rounds to the nearest sixteenth by adding the highest bit that the shift drops; an exact half
// goes up, so half a step becomes 1 and minus half a step becomes 0. Far points are clamped, not
// wrapped: 600 metres is 9600 steps and becomes 8191.
int Quantise(SimScalar v) noexcept {
  // (raw + 2^27) >> 28 without the sum, so the far ends of the range cannot wrap.
  const std::int64_t q = (v.Raw >> Shift) + ((v.Raw >> (Shift - 1)) & 1);
  if (q < kMinSteps) return kMinSteps;
  if (q > kMaxSteps) return kMaxSteps;
  return static_cast<int>(q);
}

int Pack(Callout callout, Vec2 point) noexcept {
  const int qx = Quantise(point.X);
  const int qy = Quantise(point.Y);
  // The masks cut off the sign bits of a negative step count, which would otherwise spill from x
  // into y and from y into the int's sign. Minus one metre is -16 steps, stored as 16368.
  return (static_cast<int>(callout) & 7) | ((qx << 3) & 0x1FFF8) | ((qy << 17) & 0x7FFE0000);
}

SimScalar Unpack(int bits) noexcept {
  int steps = bits & CoordMask;
  // Bit 13 is the sign of the 14-bit field, so 16368 becomes 16368 - 16384 = -16.
  if ((steps & (1 << (CoordBits - 1))) != 0) steps -= 1 << CoordBits;
  // Widened to 64 bits first, as 8191 steps times 2^28 does not fit an int.
  return SimScalar::FromRaw(static_cast<std::int64_t>(steps) * (std::int64_t{1} << Shift));
}

Callout CalloutOf(int value) noexcept { return static_cast<Callout>(value & 7); }

// The x argument still has y's bits above it; Unpack masks them off.
Vec2 PointOf(int value) noexcept { return Vec2(Unpack(value >> 3), Unpack(value >> 17)); }

}  // namespace PingPacking

}  // namespace sim
