#pragma once
// An ice effigy.
#include <memory>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct EffigyState {
  int Id = 0;
  int OwnerId = 0;
  int CastSlot = 0;
  int StartTick = 0;
  int EndTick = 0;
  int SentinelBonusTime = 0;
  Vec2 Position{};
  SimScalar Health{};
  SimScalar MaxHealth{};
  SimScalar ShatterDamage{};
  SimScalar DamageIncreased{};
  SimScalar ShatterRadius{};
  SimScalar PulseDamage{};
  SimScalar PulseRadius{};
  bool Bursts = false;  // it bursts when it ends
  bool Recastable = false;

  EffigyState() = default;
  std::shared_ptr<EffigyState> Clone() const {
    return std::shared_ptr<EffigyState>(new EffigyState(*this));
  }

  bool Alive() const { return Health > SimScalar::Zero; }

 private:
  EffigyState(const EffigyState&) = default;
};

}  // namespace sim
