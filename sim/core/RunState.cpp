#include "sim/core/RunState.h"

#include "sim/core/SimMath.h"

#include <array>
#include <cstddef>
#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/FieldList.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/records/RoomThemes.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

constexpr std::int32_t kMaxSeats = 4;

// Inverted, so Holds is false everywhere; small, so distances to it stay in range.
constexpr Box kNoZone{Vec2(SimScalar::One, SimScalar::One), Vec2(-SimScalar::One, -SimScalar::One)};

// A service without a service box is reached within this much beyond its point.
constexpr SimScalar kServicePointRadius = SimScalar::Decimal("0.5");

}  // namespace

RunPlayer::RunPlayer() : Sheet(StatSheet::Neutral()) {}

RunState::RunState(std::shared_ptr<const RoomPoints> arena, std::shared_ptr<const SkillTree> tree)
    : Arena(std::move(arena)), Tree(std::move(tree)) {}

RunState::~RunState() = default;

// The door-zone cache goes along, so the copy answers DoorZones without a rebuild.
RunState::RunState(const RunState& other)
    : Tree(other.Tree), _doorZones(other._doorZones), _doorZonesArena(other._doorZonesArena) {
  CopyFields(*this, other);
}

void RunState::SetBotActor(std::int32_t actorId) {
  if (actorId < 1 || actorId > kMaxSeats)
    throw ArgumentOutOfRangeException("actorId",
                                      "Specified argument was out of the range of valid values.");
  BotActors |= 1 << (actorId - 1);
}

bool RunState::IsBot(std::int32_t actorId) const noexcept {
  if (actorId < 1 || actorId > kMaxSeats) return false;
  return ((BotActors >> (actorId - 1)) & 1) != 0;
}

RoomType RunState::Type() const noexcept {
  if (Current.Reward == RoomReward::Shop) return RoomType::Shop;
  if (Current.Reward == RoomReward::Rest) return RoomType::Rest;
  if (Practice != nullptr) return RoomType::Combat;
  return Tuning::ServiceAfter(Room);
}

std::int32_t RunState::ScalingFloor() const noexcept {
  return Practice != nullptr ? Practice->Floor : Floor;
}

Vec2 RunState::ServicePoint() const noexcept {
  if (Layout != nullptr && Layout->HasService) return Layout->ServicePoint;
  return Arena != nullptr ? Arena->RewardPoint : Vec2::Zero;
}

std::optional<Box> RunState::PostClearServiceBox() const {
  if (!Generated || Practice != nullptr || Phase != RoomPhase::Cleared) return std::nullopt;
  if (Layout != nullptr && Layout->HasService) return std::nullopt;
  switch (Type()) {
    case RoomType::Shop:
      return Box::FromCentre(ServicePoint(), Vec2(Tuning::StallWidth, Tuning::StallDepth));
    case RoomType::Rest:
      return Box::FromCentre(ServicePoint(), Vec2(Tuning::CampfireWidth, Tuning::CampfireDepth));
    case RoomType::Combat:
    case RoomType::Elite:
    case RoomType::Gauntlet:
      break;
  }
  return std::nullopt;
}

std::optional<Box> RunState::ServiceBounds() const {
  if (Layout != nullptr && Layout->HasService) return Layout->ServiceBox;
  return PostClearServiceBox();
}

bool RunState::InServiceReach(Vec2 point) const {
  if (const std::optional<Box> bounds = ServiceBounds())
    return Geometry::DistanceToBox(*bounds, point) <= Tuning::InteractRange;
  return Vec2::Distance(point, ServicePoint()) - kServicePointRadius <= Tuning::InteractRange;
}

std::int32_t RunState::SlotFor(std::int32_t door, std::int32_t offers) noexcept {
  if (offers == 1) return 1;
  if (offers < 3) return door == 0 ? 0 : 2;
  return door;
}

std::int32_t RunState::DoorSlotOf(std::int32_t door) const noexcept {
  if (Arena == nullptr || Arena->Doors.size() <= 2) return door;
  return SlotFor(door, static_cast<std::int32_t>(Offer.size()));
}

std::span<const Box> RunState::DoorZones() const {
  if (_doorZonesArena == Arena && _doorZones.size() == Offer.size()) return _doorZones;
  // A new array, made before the old one goes, so a span of the old one is
  // never mistaken for the new.
  std::vector<Box> zones;
  zones.reserve(Offer.size());
  for (std::size_t i = 0; i < Offer.size(); ++i) {
    const std::int32_t slot = DoorSlotOf(static_cast<std::int32_t>(i));
    // An offer without a slot in the arena gets a zone that holds no point,
    // so zone indexes stay the offer indexes and nobody votes for it.
    if (Arena != nullptr && slot >= 0 && static_cast<std::size_t>(slot) < Arena->Doors.size())
      zones.push_back(Arena->Doors[static_cast<std::size_t>(slot)].Zone());
    else
      zones.push_back(kNoZone);
  }
  _doorZones = std::move(zones);
  _doorZonesArena = Arena;
  return _doorZones;
}

namespace {

// Entry f is the scale compounded once per floor from 2 to f, each product
// held as the rules take it; many damage rules ask it every tick, so the
// products are taken once, in their order.
constexpr std::array<SimScalar, Tuning::DeepestScaledFloor + 1> FloorMultipliers() {
  std::array<SimScalar, Tuning::DeepestScaledFloor + 1> table{};
  SimScalar multiplier = SimScalar::One;
  for (std::size_t f = 0; f < table.size(); ++f) {
    if (f >= 2) multiplier = SimMath::MultiplyHeld(multiplier, Tuning::FloorScale);
    table[f] = multiplier;
  }
  return table;
}

constexpr auto kFloorMultipliers = FloorMultipliers();

}  // namespace

SimScalar RunState::FloorMultiplier(std::int32_t floor) {
  // Deep floors hold at the largest value rather than fail the run.
  if (floor < 1) return SimScalar::One;
  const std::int32_t last = floor < Tuning::DeepestScaledFloor ? floor : Tuning::DeepestScaledFloor;
  return kFloorMultipliers[static_cast<std::size_t>(last)];
}

std::int32_t RunState::XpToNext(std::int32_t level) noexcept {
  const std::int64_t above = std::int64_t{level} - 1;
  return static_cast<std::int32_t>(above * above / 32 + 100);
}

std::int32_t RunState::UltimateChargeFor(EnemyKind kind) {
  const int price = EnemyCatalog::PriceOf(kind);
  return price < 1 ? Tuning::SmallRunnerCharge : Tuning::UltimateChargePerPrice * price;
}

bool RunState::BossRoom() const {
  return Room == 6 && (!Generated || RoomThemes::BossFor(RunSeed, Floor).has_value());
}

std::int32_t RunState::Encounter() const {
  return Generated ? RoomThemes::Encounter(RunSeed, Floor) : Floor;
}

std::unique_ptr<RunState> RunState::Preview(std::shared_ptr<const SkillTree> tree,
                                            std::int32_t playerId, ClassId cls) {
  if (tree == nullptr) throw ArgumentNullException("tree");
  auto run = std::make_unique<RunState>(nullptr, tree);
  auto member = std::make_unique<RunPlayer>();
  member->PlayerId = playerId;
  member->Class = cls;
  member->Ultimate = AbilityId::None;
  member->Points = static_cast<std::int32_t>(tree->Nodes().size());
  member->Learned = {tree->StartFor(cls)};
  member->Sheet = Builds::Compose(*tree, *member);
  run->Players.push_back(std::move(member));
  return run;
}

}  // namespace sim
