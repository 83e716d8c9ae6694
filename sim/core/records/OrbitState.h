/*
 * Stores one orbit with the marks of its orbs, and lets generic code walk both records through
 * their Fields lists. An orbit is copied through Clone or by assignment, since its copy
 * constructor is private.
 */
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

  // Passes v each field's name with that field from every object given: one object is enough to
  // read or write, two allow copying or comparing field by field.
  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Orb", self.Orb...);
    v("EnemyId", self.EnemyId...);
    v("Tick", self.Tick...);
  }

  friend constexpr bool operator==(const OrbitMark&, const OrbitMark&) = default;
};
static_assert(sizeof(OrbitMark) == 12,
              "a field was added: list it in OrbitMark::Fields, then update this size");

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
  // The world's record pool resets a record by assigning a fresh one, which keeps its lists' room.
  OrbitState& operator=(const OrbitState&) = default;
  // make_shared could not reach the private constructor, hence new. The vectors are copied too, so
  // the clone shares no list with the original.
  std::shared_ptr<OrbitState> Clone() const {
    return std::shared_ptr<OrbitState>(new OrbitState(*this));
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("OwnerId", self.OwnerId...);
    v("CastSlot", self.CastSlot...);
    v("StartTick", self.StartTick...);
    v("EndTick", self.EndTick...);
    v("OrbCount", self.OrbCount...);
    v("ThrownMask", self.ThrownMask...);
    v("Damage", self.Damage...);
    v("DamageIncreased", self.DamageIncreased...);
    v("HitRadius", self.HitRadius...);
    v("Slingshot", self.Slingshot...);
    v("Marks", self.Marks...);
    v("LabelledPartners", self.LabelledPartners...);
  }

 private:
  OrbitState(const OrbitState&) = default;
};
// 28 bytes of ints padded to 32, three 8-byte scalars, a bool padded to 8 and two 24-byte vectors
// make 112.
static_assert(sizeof(OrbitState) == 112,
              "a field was added: list it in OrbitState::Fields, then update this size");

}  // namespace sim
