/*
 * Stores one effigy as plain values: its lifetime in ticks, its health, and the figures for its
 * shatter and pulse. The record runs no logic of its own beyond telling whether health is left.
 * Copies come from Clone or from assigning over an existing record, and Fields hands the values to
 * a visitor.
 */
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
  // The world's record pool resets a record by assigning a fresh one.
  EffigyState& operator=(const EffigyState&) = default;
  // The copy shares nothing with the original but keeps its Id.
  std::shared_ptr<EffigyState> Clone() const {
    return std::shared_ptr<EffigyState>(new EffigyState(*this));
  }

  // Goes by health alone and does not look at EndTick. A fresh record has zero health, so it is
  // not alive until Health is set.
  bool Alive() const { return Health > SimScalar::Zero; }

  // Visits the fields in the order written here; a new field needs its own line.
  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("OwnerId", self.OwnerId...);
    v("CastSlot", self.CastSlot...);
    v("StartTick", self.StartTick...);
    v("EndTick", self.EndTick...);
    v("SentinelBonusTime", self.SentinelBonusTime...);
    v("Position", self.Position...);
    v("Health", self.Health...);
    v("MaxHealth", self.MaxHealth...);
    v("ShatterDamage", self.ShatterDamage...);
    v("DamageIncreased", self.DamageIncreased...);
    v("ShatterRadius", self.ShatterRadius...);
    v("PulseDamage", self.PulseDamage...);
    v("PulseRadius", self.PulseRadius...);
    v("Bursts", self.Bursts...);
    v("Recastable", self.Recastable...);
  }

 private:
  EffigyState(const EffigyState&) = default;
};
static_assert(sizeof(EffigyState) == 104,
              "a field was added: list it in EffigyState::Fields, then update this size");

}  // namespace sim
