/*
 * Keeps the Catacomb Lich's share of a boss fight as plain data: frost patches, walls, a tornado,
 * a chain, position histories and traced paths. The tornado and the chain exist through their ids,
 * so clearing them sets the id to 0. ClearAttack drops only what belongs to one attack, and the
 * paths' point lists can be handed on for reuse first. The nested records list their fields too,
 * so visitors can walk into them.
 */
#pragma once
// The Catacomb Lich's part of an element boss fight.
#include <array>
#include <memory>
#include <vector>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct BossState;

struct FrostPatch {
  FrostShape Shape = FrostShape::Strip;
  Vec2 A{};
  Vec2 B{};
  SimScalar HalfWidth{};
  int SourceId = 0;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Shape", self.Shape...);
    v("A", self.A...);
    v("B", self.B...);
    v("HalfWidth", self.HalfWidth...);
    v("SourceId", self.SourceId...);
  }

  // SourceId counts as well, so two patches of the same shape and place but from different sources
  // are unequal.
  friend constexpr bool operator==(const FrostPatch&, const FrostPatch&) = default;
};
static_assert(sizeof(FrostPatch) == 56,
              "a field was added: list it in FrostPatch::Fields, then update this size");

// Only a place and a direction; the wall's length and thickness are not part of the record.
struct RimeWall {
  Vec2 Centre{};
  Vec2 Axis{};

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Centre", self.Centre...);
    v("Axis", self.Axis...);
  }

  friend constexpr bool operator==(const RimeWall&, const RimeWall&) = default;
};
static_assert(sizeof(RimeWall) == 32,
              "a field was added: list it in RimeWall::Fields, then update this size");

// A player's recent positions, newest last; once full the oldest is at Head.
struct TraceHistory {
  // The points take 20 * 16 = 320 of the 336 bytes checked below, so a new capacity needs a new
  // size there.
  static constexpr int Capacity = 20;

  int PlayerId = 0;
  std::array<Vec2, Capacity> Points{};
  int Head = 0;  // where the next point goes
  // Stops at Capacity. The newest point is at (Head + Capacity - 1) % Capacity, so at 19 when Head
  // is 0; with Count 0 there is none.
  int Count = 0;

  // Relies on Head staying within 0 to 19. The 20th write brings Head back to 0 and Count to 20;
  // the 21st overwrites the oldest point, at 0, and moves Head to 1.
  void Write(Vec2 point) {
    Points[static_cast<std::size_t>(Head)] = point;
    Head = (Head + 1) % Capacity;
    if (Count < Capacity) ++Count;
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("PlayerId", self.PlayerId...);
    v("Points", self.Points...);
    v("Head", self.Head...);
    v("Count", self.Count...);
  }

  // Compares the raw ring, so the same points stored from a different Head are unequal.
  friend bool operator==(const TraceHistory&, const TraceHistory&) = default;
};
static_assert(sizeof(TraceHistory) == 336,
              "a field was added: list it in TraceHistory::Fields, then update this size");

struct TracePath {
  int PlayerId = 0;
  int SourceId = 0;
  // KeepPaths moves this list out before it drops the path, so the buffer can outlive it.
  std::vector<Vec2> Points{};
  SimScalar Front{};  // how far along the path the trace has come

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("PlayerId", self.PlayerId...);
    v("SourceId", self.SourceId...);
    v("Points", self.Points...);
    v("Front", self.Front...);
  }

  friend bool operator==(const TracePath&, const TracePath&) = default;
};
static_assert(sizeof(TracePath) == 40,
              "a field was added: list it in TracePath::Fields, then update this size");

struct LichState {
  static constexpr int WebPickCount = 6;

  std::vector<FrostPatch> Frost{};
  int AttacksSinceShatter = 0;
  bool Gliding = false;
  Vec2 GlidePoint{};
  int GlideTrailId = 0;
  bool TeleportDue = false;
  Vec2 TeleportTo{};
  Vec2 SpinStart{};
  int SpinSign = 0;
  int LinesFired = 0;
  Vec2 TornadoAt{};
  int TornadoId = 0;  // 0 = none
  int TornadoNextHitTick = 0;
  int TornadoEndTick = 0;
  Vec2 TornadoLastHit{};
  int TornadoSide = 0;
  int ChainId = 0;  // 0 = none
  Vec2 ChainAt{};
  int ChainTargetId = 0;
  int ChainLastId = 0;
  int ChainPauseEndTick = 0;
  std::vector<TraceHistory> History{};
  std::vector<TracePath> Paths{};
  // All six are written out because a shorter list would leave the rest at 0, not -1; change this
  // along with WebPickCount.
  std::array<int, WebPickCount> WebPick{-1, -1, -1, -1, -1, -1};
  std::vector<RimeWall> Walls{};
  Vec2 WinterSeat{};

  LichState() = default;
  // Duplicates the vectors and the point lists inside the paths, so the clone shares nothing with
  // this record.
  std::shared_ptr<LichState> Clone() const {
    return std::shared_ptr<LichState>(new LichState(*this));
  }

  // Only the id decides: a tornado past TornadoEndTick still counts as alive until its id is set
  // to 0.
  bool TornadoAlive() const { return TornadoId != 0; }
  bool ChainAlive() const { return ChainId != 0; }

  void ClearChain();
  void ClearTornado();
  // Between attacks; the frost, the histories, the tornado and the chain stay.
  void ClearAttack();
  // The same, the frozen paths' point lists emptied into `kept` for the next
  // trace to write in.
  void ClearAttack(std::vector<std::vector<Vec2>>& kept);
  // Drops the frozen paths, their point lists emptied into `kept`.
  void KeepPaths(std::vector<std::vector<Vec2>>& kept);

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Frost", self.Frost...);
    v("AttacksSinceShatter", self.AttacksSinceShatter...);
    v("Gliding", self.Gliding...);
    v("GlidePoint", self.GlidePoint...);
    v("GlideTrailId", self.GlideTrailId...);
    v("TeleportDue", self.TeleportDue...);
    v("TeleportTo", self.TeleportTo...);
    v("SpinStart", self.SpinStart...);
    v("SpinSign", self.SpinSign...);
    v("LinesFired", self.LinesFired...);
    v("TornadoAt", self.TornadoAt...);
    v("TornadoId", self.TornadoId...);
    v("TornadoNextHitTick", self.TornadoNextHitTick...);
    v("TornadoEndTick", self.TornadoEndTick...);
    v("TornadoLastHit", self.TornadoLastHit...);
    v("TornadoSide", self.TornadoSide...);
    v("ChainId", self.ChainId...);
    v("ChainAt", self.ChainAt...);
    v("ChainTargetId", self.ChainTargetId...);
    v("ChainLastId", self.ChainLastId...);
    v("ChainPauseEndTick", self.ChainPauseEndTick...);
    v("History", self.History...);
    v("Paths", self.Paths...);
    v("WebPick", self.WebPick...);
    v("Walls", self.Walls...);
    v("WinterSeat", self.WinterSeat...);
  }

 private:
  friend struct BossState;  // holds one directly and copies it with itself
  // BossState's own copy needs access to this; everyone else goes through Clone.
  LichState(const LichState&) = default;
};
static_assert(sizeof(LichState) == 296,
              "a field was added: list it in LichState::Fields, then update this size");

}  // namespace sim
