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

  friend constexpr bool operator==(const FrostPatch&, const FrostPatch&) = default;
};

struct RimeWall {
  Vec2 Centre{};
  Vec2 Axis{};

  friend constexpr bool operator==(const RimeWall&, const RimeWall&) = default;
};

// A player's recent positions, newest last; once full the oldest is at Head.
struct TraceHistory {
  static constexpr int Capacity = 20;

  int PlayerId = 0;
  std::array<Vec2, Capacity> Points{};
  int Head = 0;  // where the next point goes
  int Count = 0;

  void Write(Vec2 point) {
    Points[static_cast<std::size_t>(Head)] = point;
    Head = (Head + 1) % Capacity;
    if (Count < Capacity) ++Count;
  }

  friend bool operator==(const TraceHistory&, const TraceHistory&) = default;
};

struct TracePath {
  int PlayerId = 0;
  int SourceId = 0;
  std::vector<Vec2> Points{};
  SimScalar Front{};  // how far along the path the trace has come

  friend bool operator==(const TracePath&, const TracePath&) = default;
};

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
  std::array<int, WebPickCount> WebPick{-1, -1, -1, -1, -1, -1};
  std::vector<RimeWall> Walls{};
  Vec2 WinterSeat{};

  LichState() = default;
  std::shared_ptr<LichState> Clone() const { return std::shared_ptr<LichState>(new LichState(*this)); }

  bool TornadoAlive() const { return TornadoId != 0; }
  bool ChainAlive() const { return ChainId != 0; }

  void ClearChain();
  void ClearTornado();
  // Between attacks; the frost, the histories, the tornado and the chain stay.
  void ClearAttack();

 private:
  friend struct BossState;  // holds one directly and copies it with itself
  LichState(const LichState&) = default;
};

}  // namespace sim
