/*
 * Holds one enemy shot as plain data and lets the reaction code work on it through IReactor. The
 * interface's getters and setters use the same fields that Fields lists, so the marks a reaction
 * leaves are visited with the rest of the shot. A shot is duplicated through Clone or overwritten
 * by assignment.
 */
#pragma once
// An enemy shot in flight.
#include <memory>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/IReactor.h"

namespace sim {

struct HostileState final : IReactor {
  int Id = 0;
  int OwnerId = 0;  // the firing enemy
  Vec2 Position{};
  Vec2 Direction{};  // unit
  SimScalar Speed{};
  SimScalar Radius{};
  SimScalar Damage{};
  SimScalar Travelled{};
  int TargetId = 0;
  bool Dead = false;
  SimScalar Range{};
  bool Shard = false;  // a Warden shard
  sim::BossShot BossShot = sim::BossShot::None;
  ReactedState Reacted = ReactedState::None;
  sim::Element ReflectedElement = sim::Element::None;  // set when a player reflected it
  int EndTick = 0;
  SimScalar ReactionB{};
  SimScalar ReactionC{};

  HostileState() = default;
  // The world's record pool resets a record by assigning a fresh one.
  HostileState& operator=(const HostileState&) = default;
  // Calls new itself because std::make_shared could not reach the private copy constructor.
  std::shared_ptr<HostileState> Clone() const {
    return std::shared_ptr<HostileState>(new HostileState(*this));
  }

  // IReactor. A shot nobody reflected reacts as frost.
  int GetId() const override { return Id; }
  // None stands for "not reflected", so Frost comes back both for such a shot and for one
  // reflected as frost; only ReflectedElement tells the two apart.
  sim::Element GetElement() const override {
    return ReflectedElement == sim::Element::None ? sim::Element::Frost : ReflectedElement;
  }
  ReactedState GetReacted() const override { return Reacted; }
  void SetReacted(ReactedState value) override { Reacted = value; }
  SimScalar GetReactionB() const override { return ReactionB; }
  void SetReactionB(SimScalar value) override { ReactionB = value; }
  SimScalar GetReactionC() const override { return ReactionC; }
  void SetReactionC(SimScalar value) override { ReactionC = value; }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("OwnerId", self.OwnerId...);
    v("Position", self.Position...);
    v("Direction", self.Direction...);
    v("Speed", self.Speed...);
    v("Radius", self.Radius...);
    v("Damage", self.Damage...);
    v("Travelled", self.Travelled...);
    v("TargetId", self.TargetId...);
    v("Dead", self.Dead...);
    v("Range", self.Range...);
    v("Shard", self.Shard...);
    v("BossShot", self.BossShot...);
    v("Reacted", self.Reacted...);
    v("ReflectedElement", self.ReflectedElement...);
    v("EndTick", self.EndTick...);
    v("ReactionB", self.ReactionB...);
    v("ReactionC", self.ReactionC...);
  }

 private:
  // Private so that a new copy has to be asked for through Clone.
  HostileState(const HostileState&) = default;
};
// The size takes in the vtable pointer from IReactor, which Fields does not list.
static_assert(sizeof(HostileState) == 128,
              "a field was added: list it in HostileState::Fields, then update this size");

}  // namespace sim
