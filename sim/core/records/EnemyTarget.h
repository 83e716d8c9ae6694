#pragma once
// What an enemy chases or attacks: a player or an ice effigy, referred to by
// id so that a target that leaves or dies is simply no longer found.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningShop.h"

namespace sim {

struct EnemyTarget {
  int Id = 0;  // a player seat or an effigy id; 0 for none
  Vec2 Position{};
  SimScalar Radius{};
  bool IsEffigy = false;

  static const EnemyTarget None;

  constexpr EnemyTarget() noexcept = default;
  constexpr EnemyTarget(int id, Vec2 position, SimScalar radius, bool isEffigy) noexcept
      : Id(id), Position(position), Radius(radius), IsEffigy(isEffigy) {}

  static EnemyTarget Of(const PlayerState& p) noexcept {
    return EnemyTarget(p.Id, p.Position, Tuning::PlayerRadius, false);
  }
  static EnemyTarget Of(const EffigyState& e) noexcept {
    return EnemyTarget(e.Id, e.Position, Tuning::EffigyRadius, true);
  }

  constexpr bool IsNone() const noexcept { return Id == 0; }

  friend constexpr bool operator==(const EnemyTarget&, const EnemyTarget&) = default;
};

inline constexpr EnemyTarget EnemyTarget::None{};

}  // namespace sim
