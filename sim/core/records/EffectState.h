/*
 * Holds the full state of one spell effect, from its cast links and motion to its hit timing and
 * reaction results. The fields are public and carry the state; the methods mostly derive answers
 * from them, such as damage at a tick or the ground covered. Through IReactor the reaction code
 * can read and write the reaction fields without knowing the concrete type. End marks the effect
 * as finished, Clone makes a separate copy, and Fields shows the state to a visitor field by
 * field.
 */
#pragma once
// One live spell effect.
#include <memory>
#include <span>
#include <vector>

#include "sim/core/IdSet.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/IReactor.h"

namespace sim {

struct EffectState final : IReactor {
  static constexpr int ScatteringCapSegments = 12;
  // Two corners at the base plus ScatteringCapSegments + 1 points at the far end: 2 + 13 = 15.
  // Change both constants together, since one drives the writing loop and the other sizes the
  // array it writes to.
  static constexpr int ScatteringOutlinePoints = 15;

  int Id = 0;  // given by the world when added
  AbilityId Source = AbilityId::None;
  // The sim:: is needed because the member takes the type's own name within the struct; the same
  // holds for Body and EndReason.
  sim::Element Element{};
  sim::Body Body = sim::Body::Projectile;
  int OwnerId = 0;
  int CastSlot = -1;
  bool EffigyPulse = false;
  bool Forked = false;  // a fork's child never forks again
  bool FiringLine = false;
  Vec2 HomingHeading{};  // zero when it does not home
  int HomingTargetId = 0;
  int FrostImbuerId = 0;
  SimScalar ImbuedFreezeSeconds{};
  SimScalar BeamSpread{};  // degrees
  int CastGroup = 0;
  int TrailId = 0;
  int ParentEffectId = 0;
  ReactedState Reacted = ReactedState::None;
  // Stays true once any reaction has been stored through SetReacted, even if Reacted later returns
  // to None.
  bool HasReacted = false;
  SimScalar ReactionB{};
  SimScalar ReactionC{};
  Vec2 Position{};
  // Start of a projectile's swept capsule, and the point an Icebreak wave's front is measured
  // from. If it lags or is left unset, the covered ground is wrong even when Position is right.
  Vec2 PreviousPosition{};
  Vec2 Direction{};
  // Offset from the centre to one end of a line-shaped effect; zero for a round one. Shape ignores
  // it for beams, projectiles and Icebreak waves.
  Vec2 LineHalf{};
  SimScalar Speed{};
  SimScalar Radius{};
  // The reach of a beam. For an Icebreak wave, a 24th of it is the half-thickness of the front.
  SimScalar Length{};
  // The amount before the ramp; DamageAt gives the ramped one.
  SimScalar Damage{};
  SimScalar DamageIncreased{};
  SimScalar SplashRadius{};
  SimScalar Knockback{};
  Vec2 Velocity{};
  // Only presentation's drawn overlap regions set these.
  bool IsOverlapRegion = false;
  Capsule OverlapA{};
  Capsule OverlapB{};
  int StartTick = 0;
  bool Bounces = false;  // carried by snapshots only
  bool HitsOnce = false;
  bool Ramps = false;
  // Share of the base amount added per second of age, used only while Ramps is set.
  SimScalar RampRate{};
  // Age at which the ramp stops growing; at 0 a ramping effect stays at its base amount.
  int RampCapTicks = 0;
  // Ticks between hits. Below 1 the effect has no damage rate, unless it is a hit-once area or
  // Icebreak wave.
  int TickIntervalTicks = 0;
  int NextHitTick = 0;
  int EndTick = 0;
  int FireTick = 0;
  int HitsLeft = 0;
  bool Fired = false;
  bool Dead = false;
  bool EndsThisTick = false;
  sim::EndReason EndReason = sim::EndReason::None;
  int HoldSlot = -1;
  bool HoldsUltimateCooldown = false;
  IdSet HitEnemies{};
  std::vector<int> LabelledPartners{};  // kept sorted

  EffectState() = default;
  // The world's record pool resets a record by assigning a fresh one, which keeps its lists' room.
  EffectState& operator=(const EffectState&) = default;
  // Uses new because make_shared cannot reach the private copy constructor. The copy keeps the
  // same Id, so it stands for the same effect and is not a new one.
  std::shared_ptr<EffectState> Clone() const {
    return std::shared_ptr<EffectState>(new EffectState(*this));
  }

  // The first reason sticks.
  void End(sim::EndReason reason) {
    // Dead is what blocks a second call, so EndReason stays as it was even when Dead was set
    // directly.
    if (Dead) return;
    EndReason = reason;
    Dead = true;
  }

  // Leaves beams out, whereas ReactsAsArea counts them.
  bool IsArea() const { return Body == sim::Body::Zone || Body == sim::Body::Aura; }
  bool IsLingeringFrost() const {
    return Source == AbilityId::FrostNova && Body == sim::Body::Zone;
  }
  // Speed tells the rolling zone from one that lies still: a Meteor zone at speed 0 is no boulder.
  // IsOrb draws the same line.
  bool IsBoulder() const {
    return Source == AbilityId::Meteor && Body == sim::Body::Zone && Speed > SimScalar::Zero;
  }
  bool IsOrb() const {
    return Source == AbilityId::LightningOrb && Body == sim::Body::Zone && Speed > SimScalar::Zero;
  }
  bool ReactsAsArea() const;

  // Leaves the ramp out; a caller that wants the rate at a tick multiplies by RampAt, as
  // ReactionBFrom does.
  SimScalar DamagePerSecond() const;
  SimScalar HitValue() const;
  SimScalar RampAt(int tick) const;
  // Progress of the ramp from 0 to 1, and 0 when there is none. RampAt is the damage multiplier
  // instead, which starts at 1.
  SimScalar Ramp01(int tick) const;
  SimScalar DamageAt(int tick) const { return Damage * RampAt(tick); }
  SimScalar HitValueAt(int tick) const { return HitValue() * RampAt(tick); }
  // The partner strength this effect takes from other at the tick.
  SimScalar ReactionBFrom(const EffectState& other, int tick) const;

  SimScalar BeamTipRadius() const;
  Capsule Shape() const;
  // A point of an Icebreak wave's front, which bows back toward its ends.
  Vec2 IcebreakPoint(SimScalar side, SimScalar depth) const;
  // On a miss of an Icebreak wave or scattering beam, contact is set to zero, so read it only when
  // this returns true.
  bool OverlapsShape(const Capsule& body, Vec2& contact) const;
  // Whether OverlapsShape is Geometry::Overlaps(body, Shape()): neither an
  // Icebreak wave nor a scattering beam, which measure outlines of their own.
  bool OverlapsByShape() const;

  // Writes ScatteringOutlinePoints points into outline.
  void ScatteringOutline(std::span<Vec2> outline) const;
  // Static and fed a ready outline, so one outline can be tested against many bodies without
  // building it again.
  static bool InsideScatteringOutline(Vec2 point, std::span<const Vec2> outline);
  static bool OverlapsScatteringOutline(const Capsule& body, std::span<const Vec2> outline,
                                        Vec2& contact);

  // IReactor.
  int GetId() const override { return Id; }
  sim::Element GetElement() const override { return Element; }
  ReactedState GetReacted() const override { return Reacted; }
  void SetReacted(ReactedState value) override {
    Reacted = value;
    // Only ever set here, never cleared, so storing None resets the current reaction but keeps the
    // memory of it.
    if (value != ReactedState::None) HasReacted = true;
  }
  SimScalar GetReactionB() const override { return ReactionB; }
  void SetReactionB(SimScalar value) override { ReactionB = value; }
  SimScalar GetReactionC() const override { return ReactionC; }
  void SetReactionC(SimScalar value) override { ReactionC = value; }

  // Calls v once per field with its name and that field of each object passed: one object suits
  // reading or writing, two suit comparing, as in v("Id", a.Id, b.Id). A field left out is
  // invisible to all code that works through here.
  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("Source", self.Source...);
    v("Element", self.Element...);
    v("Body", self.Body...);
    v("OwnerId", self.OwnerId...);
    v("CastSlot", self.CastSlot...);
    v("EffigyPulse", self.EffigyPulse...);
    v("Forked", self.Forked...);
    v("FiringLine", self.FiringLine...);
    v("HomingHeading", self.HomingHeading...);
    v("HomingTargetId", self.HomingTargetId...);
    v("FrostImbuerId", self.FrostImbuerId...);
    v("ImbuedFreezeSeconds", self.ImbuedFreezeSeconds...);
    v("BeamSpread", self.BeamSpread...);
    v("CastGroup", self.CastGroup...);
    v("TrailId", self.TrailId...);
    v("ParentEffectId", self.ParentEffectId...);
    v("Reacted", self.Reacted...);
    v("HasReacted", self.HasReacted...);
    v("ReactionB", self.ReactionB...);
    v("ReactionC", self.ReactionC...);
    v("Position", self.Position...);
    v("PreviousPosition", self.PreviousPosition...);
    v("Direction", self.Direction...);
    v("LineHalf", self.LineHalf...);
    v("Speed", self.Speed...);
    v("Radius", self.Radius...);
    v("Length", self.Length...);
    v("Damage", self.Damage...);
    v("DamageIncreased", self.DamageIncreased...);
    v("SplashRadius", self.SplashRadius...);
    v("Knockback", self.Knockback...);
    v("Velocity", self.Velocity...);
    v("IsOverlapRegion", self.IsOverlapRegion...);
    v("OverlapA", self.OverlapA...);
    v("OverlapB", self.OverlapB...);
    v("StartTick", self.StartTick...);
    v("Bounces", self.Bounces...);
    v("HitsOnce", self.HitsOnce...);
    v("Ramps", self.Ramps...);
    v("RampRate", self.RampRate...);
    v("RampCapTicks", self.RampCapTicks...);
    v("TickIntervalTicks", self.TickIntervalTicks...);
    v("NextHitTick", self.NextHitTick...);
    v("EndTick", self.EndTick...);
    v("FireTick", self.FireTick...);
    v("HitsLeft", self.HitsLeft...);
    v("Fired", self.Fired...);
    v("Dead", self.Dead...);
    v("EndsThisTick", self.EndsThisTick...);
    v("EndReason", self.EndReason...);
    v("HoldSlot", self.HoldSlot...);
    v("HoldsUltimateCooldown", self.HoldsUltimateCooldown...);
    v("HitEnemies", self.HitEnemies...);
    v("LabelledPartners", self.LabelledPartners...);
  }

 private:
  // Private so that passing an effect by value does not compile; a new copy has to be asked for
  // through Clone.
  EffectState(const EffectState&) = default;
};
static_assert(sizeof(EffectState) == 472,
              "a field was added: list it in EffectState::Fields, then update this size");

}  // namespace sim
