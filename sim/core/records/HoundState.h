/*
 * Keeps the Library Hound's share of a boss fight as plain data: movement points, counters, one
 * lightning trail, orbs and books. ClearTrail drops the trail together with both hit lists, and
 * Clear does the same and resets all the other fields. Orbs are values with a field list of their
 * own, so a visitor can recurse into them.
 */
#pragma once
// The Library Hound's part of an element boss fight.
#include <array>
#include <memory>
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct BossState;

struct HoundOrb {
  Vec2 Position{};
  Vec2 PreviousPosition{};
  Vec2 Velocity{};
  int SpawnTick = 0;
  int EndTick = 0;
  // In step: NextHitTicks[i] is when HitPlayers[i] can be hit again.
  std::vector<int> HitPlayers{};
  // Add and remove at the same index in both lists, or one player's wait passes to another.
  std::vector<int> NextHitTicks{};

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Position", self.Position...);
    v("PreviousPosition", self.PreviousPosition...);
    v("Velocity", self.Velocity...);
    v("SpawnTick", self.SpawnTick...);
    v("EndTick", self.EndTick...);
    v("HitPlayers", self.HitPlayers...);
    v("NextHitTicks", self.NextHitTicks...);
  }

  friend bool operator==(const HoundOrb&, const HoundOrb&) = default;
};
// Three vectors of 16 bytes, two ints and two 24-byte lists make 48 + 8 + 48 = 104; a library with
// larger std::vector objects fails here though no field was added.
static_assert(sizeof(HoundOrb) == 104,
              "a field was added: list it in HoundOrb::Fields, then update this size");

struct HoundState {
  static constexpr int RackCount = 4;
  // Half the width of a lightning trail segment; the reaction search reads it too.
  static constexpr SimScalar TrailHalfWidth = SimScalar::Decimal("1.5");

  Vec2 Origin{};
  Vec2 MoveFrom{};
  Vec2 MoveTo{};
  int LinksSinceReposition = 0;
  int EffectIndex = 0;
  int TrailLiveTick = 0;
  int TrailEndTick = 0;
  int TrailGraceTick = 0;
  std::vector<Vec2> TrailStarts{};  // segment i runs from TrailStarts[i] to TrailEnds[i]
  std::vector<Vec2> TrailEnds{};
  std::vector<int> TrailHit{};
  std::vector<int> ImpactHit{};
  // Indexed from 0 to RackCount - 1; a new count can change the size checked below.
  std::array<int, RackCount> RackReturnTick{};
  std::vector<HoundOrb> Orbs{};
  std::vector<Vec2> Books{};
  int SquallWaves = 0;
  int Tomes = 0;

  HoundState() = default;
  // A deep copy: the trail, the books and the orbs with their hit lists are duplicated, so
  // changing the clone leaves this record alone.
  std::shared_ptr<HoundState> Clone() const {
    return std::shared_ptr<HoundState>(new HoundState(*this));
  }

  void ClearTrail();
  void Clear();

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Origin", self.Origin...);
    v("MoveFrom", self.MoveFrom...);
    v("MoveTo", self.MoveTo...);
    v("LinksSinceReposition", self.LinksSinceReposition...);
    v("EffectIndex", self.EffectIndex...);
    v("TrailLiveTick", self.TrailLiveTick...);
    v("TrailEndTick", self.TrailEndTick...);
    v("TrailGraceTick", self.TrailGraceTick...);
    v("TrailStarts", self.TrailStarts...);
    v("TrailEnds", self.TrailEnds...);
    v("TrailHit", self.TrailHit...);
    v("ImpactHit", self.ImpactHit...);
    v("RackReturnTick", self.RackReturnTick...);
    v("Orbs", self.Orbs...);
    v("Books", self.Books...);
    v("SquallWaves", self.SquallWaves...);
    v("Tomes", self.Tomes...);
  }

 private:
  friend struct BossState;  // holds one directly and copies it with itself
  // Without the friend line BossState could not copy this member, and its own defaulted copy
  // constructor would be deleted.
  HoundState(const HoundState&) = default;
};
static_assert(sizeof(HoundState) == 240,
              "a field was added: list it in HoundState::Fields, then update this size");

}  // namespace sim
