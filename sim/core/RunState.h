#pragma once
// The run's record inside the world: where the party is, what the current
// room was offered as, what its doors lead to, the door vote, the members'
// records and the run's statistics. Plain mutable records; the run systems
// change them and everything else reads them through SimWorld::Run and For.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/stats/CardOffers.h"

namespace sim {

class PracticeState;
class RoomLayout;
class RoomPoints;
class SkillTree;
class StatSheet;

// What the run counts: kills by kind, damage, reactions and gold.
class RunStats {
 public:
  RunStats() = default;
  std::unique_ptr<RunStats> Clone() const { return std::unique_ptr<RunStats>(new RunStats(*this)); }

  // Indexed by the EnemyKind value 0 to 16; 4, which no kind has, keeps its slot.
  std::array<std::int32_t, 17> Kills{};
  std::int32_t ElitesKilled = 0;
  SimScalar DamageDealt{};
  // Indexed by ReactedState.
  std::array<std::int32_t, 5> Reactions{};
  std::int32_t GoldEarned = 0;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Kills", self.Kills...);
    v("ElitesKilled", self.ElitesKilled...);
    v("DamageDealt", self.DamageDealt...);
    v("Reactions", self.Reactions...);
    v("GoldEarned", self.GoldEarned...);
  }

 private:
  friend class RunState;
  RunStats(const RunStats&) = default;
};
static_assert(sizeof(RunStats) == 104,
              "a field was added: list it in RunStats::Fields, then update this size");

// One member's record for the whole run. A member who leaves is marked Away,
// never removed.
class RunPlayer {
 public:
  static constexpr int KitPositions = 4;

  RunPlayer();
  std::unique_ptr<RunPlayer> Clone() const {
    return std::unique_ptr<RunPlayer>(new RunPlayer(*this));
  }

  std::int32_t PlayerId = 0;  // 1 to 4
  ClassId Class = ClassId::Pyromancer;
  std::int32_t Level = 1;
  // 0 none; 1 or 2 in a run; in the practice room the option part of the choice.
  std::int32_t UltimateFacet = 0;
  std::int32_t PracticeUltimateFacetTier = 0;
  std::int32_t Xp = 0;
  std::int32_t Points = 0;
  std::int32_t Gold = 0;
  std::int32_t HeartsBought = 0;
  // The door zone the member stands in; -1 in none, dead or played by a bot.
  std::int32_t Vote = -1;
  std::int32_t FortifyPercent = 0;
  bool Away = false;
  SimScalar HeldCharge{};
  SimScalar HeldHealth{};
  std::array<AbilityId, 4> HeldSlots{};
  bool Rested = false;
  RestChoice RestedWith = RestChoice::Heal;
  bool ShopVisited = false;
  std::vector<AbilityId> Spellbook;
  // In learning order; the first is the class's start node.
  std::vector<std::int32_t> Learned;
  // A relic's slot is fixed by its definition; None for an empty slot.
  std::array<RelicId, 4> Equipped{};
  std::array<std::int32_t, 4> Tiers{};
  std::int32_t Rerolls = 0;
  std::int32_t LastBreathLeft = 0;
  std::int32_t WardRefillTick = 0;  // practice room only
  std::int32_t ReviverId = 0;
  std::int32_t ReviveTicks = 0;
  // For player ids 1 to 4: when that player entered this member's revive ring; 0 outside.
  std::array<std::int32_t, 4> RingEnteredTick{};
  std::int32_t ImmuneEndTick = 0;
  // Two per kit position: index = position * 2 + 0 or 1.
  std::array<FacetId, 2 * KitPositions> Facets{};
  std::array<std::int32_t, 2 * KitPositions> FacetTiers{};
  std::int32_t PendingCards = 0;
  std::vector<std::int32_t> OverflowLevels;
  std::int32_t HandLevel = 0;  // 0 when no hand is dealt
  bool HandRerolled = false;
  std::array<Card, CardOffers::HandSize> Hand{};
  // None: a choice is owed.
  AbilityId Ultimate = AbilityId::None;
  std::int32_t MightStacks = 0;
  std::int32_t UltimateRewards = 0;
  // A bought offer is set to None in place.
  std::vector<RelicId> RelicOffers;
  // The last deal, unchanged by a purchase.
  std::vector<RelicId> OfferedRelics;
  std::int32_t BasicCasts = 0;
  std::int32_t FireballsCast = 0;
  std::shared_ptr<const StatSheet> Sheet;  // the neutral sheet until composed

  // Names the hand a card pick was made for; changes with every deal and reroll.
  std::int32_t HandKey() const noexcept { return HandLevel | (HandRerolled ? 1 : 0); }
  // The tier of the first slot holding relic; 0 when not equipped or for None.
  // Inline: the relic rules ask it per player every tick.
  std::int32_t TierOf(RelicId relic) const noexcept {
    if (relic == RelicId::None) return 0;
    for (std::size_t slot = 0; slot < Equipped.size(); ++slot)
      if (Equipped[slot] == relic) return Tiers[slot];
    return 0;
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("PlayerId", self.PlayerId...);
    v("Class", self.Class...);
    v("Level", self.Level...);
    v("UltimateFacet", self.UltimateFacet...);
    v("PracticeUltimateFacetTier", self.PracticeUltimateFacetTier...);
    v("Xp", self.Xp...);
    v("Points", self.Points...);
    v("Gold", self.Gold...);
    v("HeartsBought", self.HeartsBought...);
    v("Vote", self.Vote...);
    v("FortifyPercent", self.FortifyPercent...);
    v("Away", self.Away...);
    v("HeldCharge", self.HeldCharge...);
    v("HeldHealth", self.HeldHealth...);
    v("HeldSlots", self.HeldSlots...);
    v("Rested", self.Rested...);
    v("RestedWith", self.RestedWith...);
    v("ShopVisited", self.ShopVisited...);
    v("Spellbook", self.Spellbook...);
    v("Learned", self.Learned...);
    v("Equipped", self.Equipped...);
    v("Tiers", self.Tiers...);
    v("Rerolls", self.Rerolls...);
    v("LastBreathLeft", self.LastBreathLeft...);
    v("WardRefillTick", self.WardRefillTick...);
    v("ReviverId", self.ReviverId...);
    v("ReviveTicks", self.ReviveTicks...);
    v("RingEnteredTick", self.RingEnteredTick...);
    v("ImmuneEndTick", self.ImmuneEndTick...);
    v("Facets", self.Facets...);
    v("FacetTiers", self.FacetTiers...);
    v("PendingCards", self.PendingCards...);
    v("OverflowLevels", self.OverflowLevels...);
    v("HandLevel", self.HandLevel...);
    v("HandRerolled", self.HandRerolled...);
    v("Hand", self.Hand...);
    v("Ultimate", self.Ultimate...);
    v("MightStacks", self.MightStacks...);
    v("UltimateRewards", self.UltimateRewards...);
    v("RelicOffers", self.RelicOffers...);
    v("OfferedRelics", self.OfferedRelics...);
    v("BasicCasts", self.BasicCasts...);
    v("FireballsCast", self.FireballsCast...);
    v("Sheet", self.Sheet...);
  }

 private:
  RunPlayer(const RunPlayer&) = default;
};
static_assert(sizeof(RunPlayer) == 456,
              "a field was added: list it in RunPlayer::Fields, then update this size");

class RunState {
 public:
  // arena may be null (a generated run installs each room's points).
  RunState(std::shared_ptr<const RoomPoints> arena, std::shared_ptr<const SkillTree> tree);
  ~RunState();
  std::unique_ptr<RunState> Clone() const { return std::unique_ptr<RunState>(new RunState(*this)); }

  // The current room's points; replaced at each room build in a generated run.
  std::shared_ptr<const RoomPoints> Arena;
  bool Generated = false;
  // Present only in the practice room.
  std::unique_ptr<PracticeState> Practice;
  std::int32_t RunSeed = 0;
  std::shared_ptr<const RoomLayout> Layout;  // null in a fixed-arena run
  std::int32_t LayoutSeed = 0;
  RoomSpec Current{};
  // In door order; empty while the room is fought.
  std::vector<RoomSpec> Offer;
  // Bit (id - 1) for each seat a bot plays.
  std::int32_t BotActors = 0;
  std::int32_t VotedDoor = -1;
  std::int32_t DoorCountdownEndTick = 0;
  bool DoorsLocked = false;
  std::int32_t BossHealTick = 0;
  std::int32_t RoomXp = 0;
  std::int32_t RoomGold = 0;
  // One entry per grid cell of the current room.
  std::vector<std::uint8_t> Frost;
  std::int32_t FrostCells = 0;
  const std::shared_ptr<const SkillTree> Tree;
  std::int32_t Floor = 1;
  std::int32_t Room = 1;  // 1 to 6
  RoomPhase Phase = RoomPhase::Fighting;
  bool Over = false;
  std::int32_t StartTick = 0;
  std::int32_t EndTick = 0;
  std::int32_t PartyGoldCarry = 0;
  std::int32_t MomentumKills = 0;
  std::int32_t MomentumLastKillTick = 0;
  std::int32_t MomentumRecovery = 0;  // thousandths
  // Seat order, then later arrivals; the first is the host.
  std::vector<std::unique_ptr<RunPlayer>> Players;
  RunStats Stats;

  // The first member with that id, or nullptr. Inline: the per-player rules
  // ask it many times a tick.
  RunPlayer* For(std::int32_t playerId) noexcept {
    for (const auto& player : Players)
      if (player->PlayerId == playerId) return player.get();
    return nullptr;
  }
  const RunPlayer* For(std::int32_t playerId) const noexcept {
    return const_cast<RunState*>(this)->For(playerId);
  }
  // nullptr without a run as well.
  static RunPlayer* For(RunState* run, std::int32_t playerId) noexcept {
    return run != nullptr ? run->For(playerId) : nullptr;
  }
  static const RunPlayer* For(const RunState* run, std::int32_t playerId) noexcept {
    return run != nullptr ? run->For(playerId) : nullptr;
  }

  // Throws ArgumentOutOfRangeException ("actorId") outside 1 to 4.
  void SetBotActor(std::int32_t actorId);
  bool IsBot(std::int32_t actorId) const noexcept;

  std::int32_t SurvivedTicks(std::int32_t tick) const noexcept {
    return (Over ? EndTick : tick) - StartTick;
  }

  RoomType Type() const noexcept;
  bool Finale() const noexcept { return Room == 6; }
  // Room 6 of a fixed-arena run, or of a generated floor whose theme has a boss.
  bool BossRoom() const;
  // Which meeting with the theme's boss this floor is; the floor itself
  // outside a generated run.
  std::int32_t Encounter() const;
  std::int32_t ScalingFloor() const noexcept;

  Vec2 ServicePoint() const noexcept;
  std::optional<Box> PostClearServiceBox() const;
  std::optional<Box> ServiceBounds() const;
  bool InServiceReach(Vec2 point) const;

  // The arena door slot that shows offer door.
  std::int32_t DoorSlotOf(std::int32_t door) const noexcept;
  // One stand zone per offer. The array is kept while the arena object and
  // the offer count stay the same; the span lasts until the next rebuild.
  std::span<const Box> DoorZones() const;

  // A detached run for browsing the skill tree outside a run: one member of
  // the class with every point to spend and only its start node learned.
  // Throws ArgumentNullException ("tree") without a tree.
  static std::unique_ptr<RunState> Preview(std::shared_ptr<const SkillTree> tree,
                                           std::int32_t playerId, ClassId cls);

  static std::int32_t SlotFor(std::int32_t door, std::int32_t offers) noexcept;
  static SimScalar FloorMultiplier(std::int32_t floor);
  static SimScalar BossFloorMultiplier(std::int32_t floor) { return FloorMultiplier(floor); }
  static std::int32_t XpToNext(std::int32_t level) noexcept;
  static std::int32_t UltimateChargeFor(EnemyKind kind);

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Arena", self.Arena...);
    v("Generated", self.Generated...);
    v("Practice", self.Practice...);
    v("RunSeed", self.RunSeed...);
    v("Layout", self.Layout...);
    v("LayoutSeed", self.LayoutSeed...);
    v("Current", self.Current...);
    v("Offer", self.Offer...);
    v("BotActors", self.BotActors...);
    v("VotedDoor", self.VotedDoor...);
    v("DoorCountdownEndTick", self.DoorCountdownEndTick...);
    v("DoorsLocked", self.DoorsLocked...);
    v("BossHealTick", self.BossHealTick...);
    v("RoomXp", self.RoomXp...);
    v("RoomGold", self.RoomGold...);
    v("Frost", self.Frost...);
    v("FrostCells", self.FrostCells...);
    v("Tree", self.Tree...);
    v("Floor", self.Floor...);
    v("Room", self.Room...);
    v("Phase", self.Phase...);
    v("Over", self.Over...);
    v("StartTick", self.StartTick...);
    v("EndTick", self.EndTick...);
    v("PartyGoldCarry", self.PartyGoldCarry...);
    v("MomentumKills", self.MomentumKills...);
    v("MomentumLastKillTick", self.MomentumLastKillTick...);
    v("MomentumRecovery", self.MomentumRecovery...);
    v("Players", self.Players...);
    v("Stats", self.Stats...);
  }

 private:
  RunState(const RunState& other);

  mutable std::vector<Box> _doorZones;
  mutable std::shared_ptr<const RoomPoints> _doorZonesArena;
};
static_assert(sizeof(RunState) == 416,
              "a field was added: list it in RunState::Fields, then update this size");

}  // namespace sim
