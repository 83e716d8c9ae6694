#pragma once
// One seat's input for one tick, and the discrete actions it carries. The
// numbers and bit layouts here are shared by the input side, the bots, the
// network and recording codecs and the simulation, so none may change.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/core/EnumFlags.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RelicId.h"

namespace sim {

// Defined with the run state; only its number travels in an action.
enum class RestChoice : std::int32_t;
class ActionList;

enum class Buttons : std::int32_t {
  None = 0,
  Primary = 1,
  Secondary = 2,
  SlotQ = 4,
  SlotE = 8,
  Dash = 16,
  Ultimate = 32,
};
SIM_FLAGS(Buttons)

enum class ActionKind : std::int32_t {
  LearnNode = 0,
  Equip = 1,
  Buy = 2,
  Rest = 3,
  BuyRelic = 4,
  ClaimClass = 5,
  Ready = 6,
  Unready = 7,
  Abandon = 8,
  Unlearn = 9,
  SwapClass = 10,
  ToggleCooldowns = 11,
  SpawnEnemies = 12,
  ClearEnemies = 13,
  UpgradeItem = 14,
  RerollOffers = 15,
  SetItem = 16,
  SellItem = 17,
  VisitShop = 18,
  SpawnWarden = 19,
  SetPracticeFloor = 20,
  Ping = 21,
  ChooseUltimateFacet = 22,
  PickCard = 23,
  SetKit = 24,
  ChooseUltimate = 25,
  RerollCard = 26,
};

enum class ShopItem : std::int32_t {
  Potion = 0,
  Heart = 1,
};

// Carried in the low three bits of a ping; 5 to 7 fit but mean nothing.
enum class Callout : std::int32_t {
  Ping = 0,
  Rally = 1,
  Attack = 2,
  Careful = 3,
  Retreat = 4,
};

std::string_view NameOf(ActionKind value) noexcept;
std::string_view NameOf(ShopItem value) noexcept;
std::string_view NameOf(Callout value) noexcept;
std::string ToString(ActionKind value);
std::string ToString(ShopItem value);
std::string ToString(Callout value);

// Per ability slot, the id of the live thing a press means to recast; 0 for
// none. Ids are never negative.
struct RecastIntents {
  int Primary = 0;
  int Secondary = 0;
  int SlotQ = 0;
  int SlotE = 0;

  constexpr RecastIntents() noexcept = default;
  RecastIntents(int primary, int secondary, int slotQ, int slotE);

  // Slot 0 Primary, 1 Secondary, 2 SlotQ, 3 SlotE.
  int Item(int slot) const;
  RecastIntents With(int slot, int id) const;

  friend constexpr bool operator==(const RecastIntents&, const RecastIntents&) = default;
};

struct PlayerAction {
  ActionKind Kind = ActionKind::LearnNode;
  int Value = 0;
  AbilityId Ability = AbilityId::None;

  constexpr PlayerAction() noexcept = default;
  constexpr PlayerAction(ActionKind kind, int value, AbilityId ability) noexcept
      : Kind(kind), Value(value), Ability(ability) {}

  friend constexpr bool operator==(const PlayerAction&, const PlayerAction&) = default;

  static PlayerAction Learn(int node) noexcept;
  static PlayerAction Equip(int slot, AbilityId ability) noexcept;
  static PlayerAction Buy(ShopItem item) noexcept;
  static PlayerAction Rest(RestChoice choice) noexcept;
  static PlayerAction BuyRelic(int offer) noexcept;
  static PlayerAction ClaimClass(ClassId cls) noexcept;
  static PlayerAction Ready() noexcept;
  static PlayerAction Unready() noexcept;
  static PlayerAction Abandon() noexcept;
  static PlayerAction Unlearn(int node) noexcept;
  static PlayerAction SwapClass(ClassId cls) noexcept;
  static PlayerAction ToggleCooldowns() noexcept;
  static PlayerAction SpawnEnemies(EnemyKind kind, EnemyModifier modifier, int count) noexcept;
  static PlayerAction SpawnEnemies(int packed) noexcept;
  static PlayerAction ClearEnemies() noexcept;
  static PlayerAction UpgradeItem(int slot) noexcept;
  static PlayerAction RerollOffers() noexcept;
  static PlayerAction SetItem(RelicId item, int tier) noexcept;
  static PlayerAction SellItem(int slot) noexcept;
  static PlayerAction VisitShop() noexcept;
  static PlayerAction SpawnWarden(int floor) noexcept;
  static PlayerAction SetPracticeFloor(int floor) noexcept;
  static PlayerAction Ping(Callout callout, Vec2 point) noexcept;
  static PlayerAction Ping(int packed) noexcept;
  static PlayerAction ChooseUltimateFacet(int option) noexcept;
  static PlayerAction ChooseUltimateFacet(int option, int tier) noexcept;
  // An invalid pick still has kind PickCard, with value -1 for readers to refuse.
  static PlayerAction PickCard(int level, int index, bool rerolled) noexcept;
  static PlayerAction PickCard(int packed) noexcept;
  // An invalid tier gives value -1; the ability is kept either way.
  static PlayerAction SetKit(AbilityId ability, FacetId facet, int tier) noexcept;
  static PlayerAction SetKit(AbilityId ability, int packed) noexcept;
  static PlayerAction ChooseUltimate(AbilityId ultimate) noexcept;
  static PlayerAction RerollCard(int level) noexcept;

  static bool ValidUltimateFacetChoice(int value) noexcept;
  // True when the list exists and holds an action other than a ping.
  static bool AnyChoice(const std::optional<ActionList>& actions) noexcept;
  static bool AnyChoice(std::span<const PlayerAction> actions) noexcept;

  static int PackSpawn(EnemyKind kind, EnemyModifier modifier, int count) noexcept;
  static void UnpackSpawn(int value, EnemyKind& kind, EnemyModifier& modifier, int& count) noexcept;
};

// A command's actions, held inline so that making and copying a tick's
// commands never reaches the heap. The capacity is the most a command can
// carry anywhere: the wire and recording form counts its actions in one byte,
// so every command any peer or file can hold fits, and none can overrun it.
// Copies move only the held actions, not the whole capacity.
class ActionList {
 public:
  static constexpr std::size_t Capacity = 255;

  using value_type = PlayerAction;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = PlayerAction&;
  using const_reference = const PlayerAction&;
  using iterator = PlayerAction*;
  using const_iterator = const PlayerAction*;

  ActionList() noexcept {}
  ActionList(std::initializer_list<PlayerAction> actions) { Assign(actions); }
  // Any contiguous run of actions, such as a vector or a span; more than the
  // capacity throws as push_back does.
  template <class Range>
  requires(!std::same_as<std::remove_cvref_t<Range>, ActionList> &&
           std::ranges::contiguous_range<const Range> &&
           std::same_as<std::ranges::range_value_t<const Range>, PlayerAction>)
      ActionList(const Range& actions) {
    Assign(std::span<const PlayerAction>(std::ranges::data(actions), std::ranges::size(actions)));
  }
  ActionList(const ActionList& other) noexcept : _size(other._size) {
    std::copy_n(other._items, _size, _items);
  }
  ActionList& operator=(const ActionList& other) noexcept {
    _size = other._size;
    std::copy_n(other._items, _size, _items);
    return *this;
  }
  ~ActionList() = default;

  size_type size() const noexcept { return _size; }
  bool empty() const noexcept { return _size == 0; }
  bool full() const noexcept { return _size == Capacity; }
  static constexpr size_type max_size() noexcept { return Capacity; }

  iterator begin() noexcept { return _items; }
  iterator end() noexcept { return _items + _size; }
  const_iterator begin() const noexcept { return _items; }
  const_iterator end() const noexcept { return _items + _size; }
  PlayerAction* data() noexcept { return _items; }
  const PlayerAction* data() const noexcept { return _items; }
  // Unchecked, as a vector's.
  PlayerAction& operator[](size_type i) noexcept { return _items[i]; }
  const PlayerAction& operator[](size_type i) const noexcept { return _items[i]; }
  const PlayerAction& front() const noexcept { return _items[0]; }
  const PlayerAction& back() const noexcept { return _items[_size - 1]; }
  operator std::span<const PlayerAction>() const noexcept { return {_items, _size}; }

  // False, leaving the list as it was, when it is full.
  bool TryPush(const PlayerAction& action) noexcept {
    if (full()) return false;
    _items[_size++] = action;
    return true;
  }
  // Throws ArgumentOutOfRangeException when the list is full.
  void push_back(const PlayerAction& action);
  void clear() noexcept { _size = 0; }

  friend bool operator==(const ActionList& a, const ActionList& b) noexcept {
    return std::ranges::equal(a, b);
  }

 private:
  void Assign(std::span<const PlayerAction> actions);

  size_type _size = 0;
  // Left unmade past _size: a list is made on every tick, and only held
  // actions are ever read.
  union {
    PlayerAction _items[Capacity];
  };
};

struct PlayerCommand {
  int PlayerId = 0;
  Vec2 Move{};
  Vec2 AimPoint{};
  Buttons Held = Buttons::None;
  RecastIntents Recasts{};
  // None and an empty list mean the same to every consumer.
  std::optional<ActionList> Actions{};

  PlayerCommand() = default;
  PlayerCommand(int playerId, Vec2 move, Vec2 aimPoint, Buttons held,
                std::optional<ActionList> actions, RecastIntents recasts)
      : PlayerId(playerId),
        Move(move),
        AimPoint(aimPoint),
        Held(held),
        Recasts(recasts),
        Actions(std::move(actions)) {}

  friend bool operator==(const PlayerCommand&, const PlayerCommand&) = default;
};

// A ping's callout and map point in one non-negative int: callout in bits
// 0-2, x in bits 3-16 and y in bits 17-30, each a 14-bit two's complement
// count of sixteenths of a metre.
namespace PingPacking {

inline constexpr int Steps = 16;
inline constexpr int Shift = 28;
inline constexpr int CoordBits = 14;
inline constexpr int CoordMask = 16383;
inline constexpr SimScalar Reach = SimScalar::FromRaw(0x1FFF0000000);  // 511.9375

int Quantise(SimScalar v) noexcept;
int Pack(Callout callout, Vec2 point) noexcept;
SimScalar Unpack(int bits) noexcept;
Callout CalloutOf(int value) noexcept;
Vec2 PointOf(int value) noexcept;

}  // namespace PingPacking

}  // namespace sim
