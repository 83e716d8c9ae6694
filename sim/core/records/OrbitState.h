#pragma once
// A cinder orbit and the marks its orbs left.
#include <memory>
#include <vector>

#include "sim/core/SimScalar.h"

namespace sim {

struct OrbitMark {
  int Orb = 0;
  int EnemyId = 0;
  int Tick = 0;

  friend constexpr bool operator==(const OrbitMark&, const OrbitMark&) = default;
};

struct OrbitState {
  int Id = 0;
  int OwnerId = 0;
  int CastSlot = 0;
  int StartTick = 0;
  int EndTick = 0;
  int OrbCount = 0;
  int ThrownMask = 0;  // bit i: orb i was thrown
  SimScalar Damage{};
  SimScalar DamageIncreased{};
  SimScalar HitRadius{};
  bool Slingshot = false;
  std::vector<OrbitMark> Marks{};
  std::vector<int> LabelledPartners{};

  OrbitState() = default;
  std::shared_ptr<OrbitState> Clone() const {
    return std::shared_ptr<OrbitState>(new OrbitState(*this));
  }

 private:
  OrbitState(const OrbitState&) = default;
};

}  // namespace sim
